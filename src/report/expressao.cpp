#include "report/expressao.h"

#include "base/erro.h"
#include "expr/parser10.h"

#include <QHash>
#include <limits>

namespace {
// Index = the entry's Tipo; 0 stands for a plain field.
constexpr QStringView kPalavras[] = {u"", u"COUNT", u"SUM", u"MIN", u"MAX", u"AVG"};

// Aggregates inside aggregate arguments nest by recursion; a hostile text
// must not run the stack out.  The numeric parser allows 20 levels of
// brackets, and no report needs more levels of totals of totals.
constexpr int kMaxAninhamento = 20;

const QString &inconsistente() {
    static const QString m = QStringLiteral("Expressão Inconsistente");
    return m;
}

// The operator characters of the language: they end an operand.
bool operador(QChar c) {
    switch (c.unicode()) {
    case u'%':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'|':
        return true;
    default:
        return false;
    }
}

// Where a field reference may end: the operators and the parser's power and
// argument separators ("A^2", "POWER(A,3)").
bool separador(QChar c) {
    return operador(c) || c == QLatin1Char('^') || c == QLatin1Char(',');
}

bool temSeparador(QStringView texto) {
    for (QChar c : texto)
        if (separador(c))
            return true;
    return false;
}

// A piece of the text being compiled: literal text, or the placeholder of an
// entry.  Placeholders are kept apart from the text until the very end, so
// that a field whose name looks like a placeholder (V, V0, V12) can never be
// taken for one, nor a placeholder be replaced again as if it were a name.
struct Peca {
    QString texto;
    int variavel = -1;
};

void acrescentaTexto(std::vector<Peca> &pecas, QStringView texto) {
    if (texto.isEmpty())
        return;
    if (!pecas.empty() && pecas.back().variavel < 0)
        pecas.back().texto += texto;
    else
        pecas.push_back({texto.toString(), -1});
}

QString placeholder(int i) {
    return QLatin1Char('V') + QString::number(i);
}

// The instruction and column a field reference names: SQL:CAMPO, or a column
// of the detail instruction.  An instruction the report does not have fails
// with "Sql não encontrado".
TRelSql &instrucaoDe(const TRegRel &rel, const QString &referencia, QString &campo) {
    const qsizetype dois = referencia.indexOf(QLatin1Char(':'));
    if (dois < 0) {
        campo = referencia;
        return rel.SqlPorNome(rel.SqlDetalhe);
    }
    campo = referencia.mid(dois + 1);
    return rel.SqlPorNome(referencia.left(dois));
}

[[noreturn]] void erroDoParser(const std::exception &e) {
    GeraErro(QString::fromUtf8(e.what()));
}
} // namespace

TExpressao::TExpressao(TRegRel &relatorio) : m_relatorio(&relatorio) {}

TExpressao::~TExpressao() {
    Limpa();
}

TExpressao &TExpressao::Filhas(int i) const {
    if (i < 0 || i >= NumeroFilhas())
        ErroIndiceLista(i);
    return *m_filhas[static_cast<size_t>(i)];
}

QString TExpressao::TextoParser() const {
    return m_parser ? QString::fromStdString(m_parser->Expression()) : QString();
}

void TExpressao::Limpa() {
    // The parser reads the entries' cells: it goes first.
    m_parser.reset();
    m_variaveis.clear();
    m_filhas.clear();
}

void TExpressao::DefineTexto(const QString &texto) {
    if (texto == m_texto)
        return;
    Limpa();
    m_texto = texto;
    try {
        Compila(texto, 0);
    } catch (...) {
        // Nothing half compiled may stay usable, and setting the same text
        // again must compile it again.
        Limpa();
        m_texto.clear();
        throw;
    }
    // An expression whose group is never reset still totals correctly from
    // its first row.
    Zerar();
}

void TExpressao::Compila(const QString &texto, int nivel) {
    // Blanks carry no meaning, and keywords and names are read in upper case.
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto) {
        if (c == QLatin1Char(' '))
            continue;
        const char16_t u = c.unicode();
        s += (u >= u'a' && u <= u'z') ? QChar(u - 32) : c;
    }

    // Aggregate calls become placeholders.  A keyword is recognised wherever
    // it is directly followed by "(", also at the end of a longer word.
    std::vector<Peca> pecas;
    const QStringView sv(s);
    const qsizetype n = sv.size();
    qsizetype inicioTexto = 0;
    qsizetype p = 0;
    while (p < n) {
        std::uint8_t tipo = 0;
        for (std::uint8_t k = tvCount; k <= tvAvg; ++k) {
            const QStringView palavra = kPalavras[k];
            if (sv.sliced(p).startsWith(palavra) && p + palavra.size() < n &&
                sv[p + palavra.size()] == QLatin1Char('(')) {
                tipo = k;
                break;
            }
        }
        if (!tipo) {
            ++p;
            continue;
        }
        const qsizetype abre = p + kPalavras[tipo].size();
        qsizetype fecha = abre + 1;
        for (int abertos = 1; fecha < n; ++fecha) {
            if (sv[fecha] == QLatin1Char('('))
                ++abertos;
            else if (sv[fecha] == QLatin1Char(')') && --abertos == 0)
                break;
        }
        // Without its ")" the call has no end: the rest of the text cannot
        // be read, and saying so is clearer than any guess.
        if (fecha >= n)
            GeraErro(inconsistente() + QStringLiteral(": falta o \")\" que fecha \"%1(\"")
                                           .arg(kPalavras[tipo].toString()));
        const QStringView argumento = sv.sliced(abre + 1, fecha - abre - 1);

        TVarParse v;
        v.Tipo = tipo;
        if (argumento.isEmpty())
            GeraErro(inconsistente());
        if (argumento == u"*" || !temSeparador(argumento)) {
            v.Nome = argumento.toString();
        } else {
            // Arithmetic in the argument ("A*B", "(A)", "A+") is an expression
            // of its own, totalled row by row.  A stray operator therefore
            // reaches the parser and fails there instead of being dropped.
            if (nivel >= kMaxAninhamento)
                GeraErro(inconsistente() +
                         QStringLiteral(": agregados aninhados em mais de %1 níveis")
                             .arg(kMaxAninhamento));
            auto filha = std::make_unique<TExpressao>(*m_relatorio);
            filha->m_texto = argumento.toString();
            filha->Compila(filha->m_texto, nivel + 1);
            v.Expressao = filha.get();
            m_filhas.push_back(std::move(filha));
        }
        acrescentaTexto(pecas, sv.sliced(inicioTexto, p - inicioTexto));
        pecas.push_back({QString(), static_cast<int>(m_variaveis.size())});
        m_variaveis.push_back(std::move(v));
        p = fecha + 1;
        inicioTexto = p;
    }
    acrescentaTexto(pecas, sv.sliced(inicioTexto));

    // Field references become placeholders.  Names are replaced as whole
    // names: a column A does not touch the A of AB, nor of a placeholder, and
    // a column called V or V0 is one more name.  The same reference written
    // twice shares its entry.
    std::vector<Peca> campos;
    QHash<QString, int> vistos;
    for (const Peca &peca : pecas) {
        if (peca.variavel >= 0) {
            campos.push_back(peca);
            continue;
        }
        const QStringView t(peca.texto);
        qsizetype i = 0;
        while (i < t.size()) {
            qsizetype j = i;
            while (j < t.size() && !separador(t[j]))
                ++j;
            if (j > i) {
                const QString nome = t.sliced(i, j - i).toString();
                int indice = vistos.value(nome, -1);
                if (indice < 0) {
                    QString campo;
                    if (instrucaoDe(*m_relatorio, nome, campo).ContemCampo(campo)) {
                        indice = static_cast<int>(m_variaveis.size());
                        TVarParse v;
                        v.Tipo = tvCampo;
                        v.Nome = nome;
                        m_variaveis.push_back(std::move(v));
                        vistos.insert(nome, indice);
                    }
                }
                if (indice >= 0)
                    campos.push_back({QString(), indice});
                else
                    acrescentaTexto(campos, t.sliced(i, j - i));
            }
            if (j < t.size())
                acrescentaTexto(campos, t.sliced(j, 1));
            i = j + 1;
        }
    }

    // Only numbers, names that are not fields, or nothing: there is nothing
    // to total.
    if (m_variaveis.empty())
        GeraErro(inconsistente());

    // A digit right after an aggregate would join its placeholder into the
    // name of another one (the V1 of SUM(B)0 would read V10).
    for (size_t k = 0; k + 1 < campos.size(); ++k)
        if (campos[k].variavel >= 0 && campos[k + 1].variavel < 0 &&
            campos[k + 1].texto.front().isDigit())
            GeraErro(inconsistente());

    // A text that is one placeholder needs no arithmetic.  Anything more, even
    // a single operand such as V0^2, goes to the parser, so that it is
    // computed (or refused) instead of silently dropped.
    if (campos.size() == 1 && campos[0].variavel >= 0)
        return;

    QString reescrito;
    for (const Peca &peca : campos) {
        if (peca.variavel >= 0) {
            reescrito += placeholder(peca.variavel);
            continue;
        }
        for (QChar c : peca.texto) {
            if (c == QLatin1Char('%'))
                reescrito += QStringLiteral("DIV");
            else if (c == QLatin1Char('|'))
                reescrito += QStringLiteral("MOD");
            else
                reescrito += c;
        }
    }
    m_parser = std::make_unique<TCustomParser>();
    for (size_t k = 0; k < m_variaveis.size(); ++k)
        m_parser->DefineVariable(placeholder(static_cast<int>(k)).toStdString(),
                                 &m_variaveis[k].Valor);
    try {
        m_parser->SetExpression(reescrito.toStdString());
    } catch (const EMathParserError &e) {
        erroDoParser(e);
    }
}

void TExpressao::Zerar() {
    for (TVarParse &v : m_variaveis) {
        v.Minimo = std::numeric_limits<long double>::max();
        v.Maximo = std::numeric_limits<long double>::lowest();
        v.Soma = 0;
        v.Contagem = 0;
    }
    for (auto &filha : m_filhas)
        filha->Zerar();
}

namespace {
// The name kept is a copy of the report's, sharing its characters: equal
// without comparing them, which is the usual case row after row.
bool mesmoNome(const QString &a, const QString &b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
} // namespace

inline TSpeedField *TExpressao::colunaDe(TVarParse &v) const {
    const TRegRel &rel = *m_relatorio;
    if (v.Campo && v.VersaoSqls == rel.VersaoSqls() && mesmoNome(v.SqlDetalhe, rel.SqlDetalhe)) {
        const TSpeedDataset *d = v.Sql->Adaptador().Speed();
        if (d && d->GeracaoCampos() == v.GeracaoCampos)
            return v.Campo;
    }
    return resolveColuna(v);
}

// The column looked up by name, and kept with what vouches for it; apart
// from colunaDe, whose usual row then calls nothing.
[[gnu::noinline]] TSpeedField *TExpressao::resolveColuna(TVarParse &v) const {
    const TRegRel &rel = *m_relatorio;
    QString campo;
    TRelSql &sql = instrucaoDe(rel, v.Nome, campo);
    TSpeedField *f = sql.Adaptador().FieldByName(campo);
    const TSpeedDataset *d = sql.Adaptador().Speed();
    v.Campo = d && d->GeracaoCampos() != 0 ? f : nullptr;
    v.Sql = &sql;
    v.SqlDetalhe = rel.SqlDetalhe;
    v.VersaoSqls = rel.VersaoSqls();
    v.GeracaoCampos = d ? d->GeracaoCampos() : 0;
    return f;
}

void TExpressao::Acumular() {
    if (!Habilitada)
        return;
    for (TVarParse &v : m_variaveis) {
        long double x = 0;
        if (v.Expressao) {
            v.Expressao->Acumular();
            x = v.Expressao->Calcular();
        } else if (v.Nome.size() == 1 && v.Nome.front() == QLatin1Char('*')) {
            // A row read as "*" has no value of its own: every row weighs
            // one, so SUM(*) counts like COUNT(*) and AVG(*) is 1.
            x = 1;
        } else {
            // A real column's value is read as it is; anything else is
            // converted by the field.
            TSpeedField *f = colunaDe(v);
            const TValorBruto *bruto = f->Bruto();
            x = bruto && bruto->tipo == TValorBruto::Real ? bruto->real : f->AsFloat();
        }
        switch (v.Tipo) {
        case tvCampo:
            v.Valor = static_cast<double>(x);
            break;
        case tvSum:
            v.Soma += x;
            break;
        case tvMin:
            if (x < v.Minimo)
                v.Minimo = x;
            break;
        case tvMax:
            if (x > v.Maximo)
                v.Maximo = x;
            break;
        case tvAvg:
            v.Soma += x;
            break;
        default:
            break;
        }
        // Every aggregate counts its rows, so that MIN and MAX also know
        // whether anything was accumulated.
        if (v.Contagem < std::numeric_limits<std::int32_t>::max())
            ++v.Contagem;
    }
}

long double TExpressao::Calcular() {
    for (TVarParse &v : m_variaveis) {
        // A group that has had no row yet prints 0 for its average, minimum
        // and maximum: there is nothing to divide by, and the start values
        // of the minimum and maximum are no total a reader could use.
        const bool vazio = v.Contagem == 0;
        switch (v.Tipo) {
        case tvCount:
            v.Valor = v.Contagem;
            break;
        case tvSum:
            v.Valor = static_cast<double>(v.Soma);
            break;
        case tvMin:
            v.Valor = vazio ? 0.0 : static_cast<double>(v.Minimo);
            break;
        case tvMax:
            v.Valor = vazio ? 0.0 : static_cast<double>(v.Maximo);
            break;
        case tvAvg:
            v.Valor = vazio ? 0.0 : static_cast<double>(v.Soma / v.Contagem);
            break;
        default:
            break;
        }
    }
    if (m_parser) {
        try {
            return m_parser->Value();
        } catch (const EMathEvalError &e) {
            erroDoParser(e);
        }
    }
    // An expression whose text was never set has no entries.
    return m_variaveis.empty() ? 0.0L : static_cast<long double>(m_variaveis.back().Valor);
}

std::unique_ptr<TExpressaoBase> CompilaExpressaoGrupo(TRelTexto &texto, const QString &expressao) {
    auto e = std::make_unique<TExpressao>(texto.Banda().Relatorio());
    e->DefineTexto(expressao);
    return e;
}
