// Compiles arbitrary text as a group expression of a small in-memory report
// (detail instruction VENDAS, instruction ITENS), then totals three rows and
// computes the value.  The rows come from a tiny dataset in memory, so no
// database is needed.  A failure must be an EErro with a message that leaves
// the expression empty; a compiled expression must have entries, a parser
// variable per entry, and a finite value or an EErro; anything else (crash,
// hang, sanitizer report, another exception) is a finding.
#include "base/erro.h"
#include "expr/parser10.h"
#include "report/expressao.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
class Campo final : public TSpeedField {
public:
    Campo(const QString &nome, const double *valor) : TSpeedField(nome), m_valor(valor) {}
    QString AsString() const override { return QString::number(*m_valor); }
    void SetAsString(const QString &) override {}
    int AsInteger() const override { return static_cast<int>(*m_valor); }
    void SetAsInteger(int) override {}
    bool AsBoolean() const override { return *m_valor != 0; }
    void SetAsBoolean(bool) override {}
    double AsFloat() const override { return *m_valor; }
    void SetAsFloat(double) override {}
    double AsDateTime() const override { return *m_valor; }
    void SetAsDateTime(double) override {}
    TFieldType DataType() const override { return ftFloat; }
    void SetDataType(TFieldType) override {}
    QVariant AsVariant() const override { return *m_valor; }
    void SetAsVariant(const QVariant &) override {}
    QString DisplayText() const override { return AsString(); }
    TFieldKind FieldKind() const override { return fkData; }
    void Clear() override {}
    bool IsNull() const override { return false; }

private:
    const double *m_valor;
};

// One row whose values the target changes between Acumular calls.
class Linha final : public TSpeedDataset {
public:
    explicit Linha(std::initializer_list<const char *> nomes) : valores(nomes.size(), 0.0) {
        // The values never move after this: the fields point at them.
        size_t i = 0;
        for (const char *n : nomes)
            m_campos.push_back(std::make_unique<Campo>(QString::fromLatin1(n), &valores[i++]));
    }
    std::vector<double> valores;

    bool Active() const override { return true; }
    void SetActive(bool) override {}
    int RecNo() const override { return 1; }
    void SetRecNo(int) override {}
    bool Bof() const override { return true; }
    bool Eof() const override { return false; }
    void Next() override {}
    void Prior() override {}
    int MoveBy(int) override { return 0; }
    void First() override {}
    void Last() override {}
    bool Locate(const QString &, const QVariant &, TLocateOptions) override { return false; }
    int RecordCount() override { return 1; }
};

// Entries, parser variables and rewritten text agree, in the whole tree.
void verifica(const TExpressao &e) {
    if (e.Variaveis().empty())
        std::abort();
    if (const TCustomParser *p = e.Parser()) {
        if (p->Variables().size() != e.Variaveis().size())
            std::abort();
        const QString t = e.TextoParser();
        if (t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('|')) ||
            t.contains(QLatin1Char(' ')))
            std::abort();
    }
    int filhas = 0;
    for (const TVarParse &v : e.Variaveis()) {
        if (v.Tipo > tvAvg || (v.Expressao && !v.Nome.isEmpty()))
            std::abort();
        filhas += v.Expressao != nullptr;
        if (v.Expressao)
            verifica(*v.Expressao);
    }
    if (filhas != e.NumeroFilhas())
        std::abort();
}

bool calcula(TExpressao &e) {
    try {
        const long double v = e.Calcular();
        if (!std::isfinite(static_cast<double>(v)) && e.Parser())
            std::abort();
        return true;
    } catch (const EErro &erro) {
        if (erro.mensagem().isEmpty())
            std::abort();
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho) {
    if (tamanho > 64 * 1024)
        return 0;
    static Linha vendas{"VALOR", "QTDE", "PRECO", "V", "V0", "A", "AB"};
    static Linha itens{"PESO"};

    TRegRel rel;
    rel.SqlDetalhe = QStringLiteral("Vendas");
    TRelSql &sqlVendas = rel.NovaSql(QStringLiteral("Vendas"));
    sqlVendas.Campos = QStringList{"VALOR", "QTDE", "PRECO", "V", "V0", "A", "AB"};
    sqlVendas.Adaptador().SetDataSet(&vendas);
    TRelSql &sqlItens = rel.NovaSql(QStringLiteral("Itens"));
    sqlItens.Campos = QStringList{"PESO"};
    sqlItens.Adaptador().SetDataSet(&itens);

    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    TExpressao e(rel);
    try {
        e.DefineTexto(texto);
    } catch (const EErro &erro) {
        if (erro.mensagem().isEmpty() || !e.Variaveis().empty() || e.Parser() ||
            e.NumeroFilhas() != 0 || !e.Texto().isEmpty())
            std::abort();
        return 0;
    }
    if (texto.isEmpty()) {
        // A new expression given no text stays empty and totals 0.
        if (!e.Variaveis().empty() || e.Calcular() != 0)
            std::abort();
        return 0;
    }
    verifica(e);
    e.DefineTexto(texto); // the same text: nothing changes
    verifica(e);

    e.Zerar();
    calcula(e);
    const double linhas[][2] = {{-3.5, 2}, {1e300, -1e-300}, {0, 7}};
    for (const auto &l : linhas) {
        for (size_t i = 0; i < vendas.valores.size(); ++i)
            vendas.valores[i] = l[i % 2] + static_cast<double>(i);
        itens.valores[0] = l[1];
        try {
            e.Acumular();
        } catch (const EErro &erro) {
            // A field or instruction of an aggregate argument that does not
            // exist, or arithmetic of a child that cannot be computed.
            if (erro.mensagem().isEmpty())
                std::abort();
            break;
        }
    }
    calcula(e);
    e.Habilitada = false;
    e.Acumular(); // disabled: reads nothing
    calcula(e);
    return 0;
}
