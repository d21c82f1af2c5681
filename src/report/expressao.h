#pragma once
// Group expressions: the totals that a "Função de Grupo" text prints, such as
// SUM(VALOR), SUM(QTDE*PRECO)/COUNT(*) or MAX(ITENS:PESO)-MIN(ITENS:PESO).
//
// The text is compiled once.  Every aggregate call (COUNT, SUM, MIN, MAX, AVG)
// and every plain field reference becomes one entry of Variaveis with its own
// accumulators; an aggregate whose argument is itself arithmetic gets a child
// expression.  What is left of the text is plain arithmetic over the
// placeholders V0, V1, ... (one per entry), which the numeric parser compiles
// with each placeholder bound to its entry's Valor.  The layout engine then
// calls Zerar at the start of the expression's group, Acumular for every row
// and Calcular when the text is printed.
//
// Field references: NOME is a column of the report's detail instruction,
// SQL:NOME a column of the instruction SQL; names are compared without regard
// to case.  "%" is integer division and "|" the remainder.
#include "report/modelo.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TCustomParser;
class TExpressao;

// Kind of an entry, in the order of the aggregate keywords.
enum TTipoVariavel : std::uint8_t {
    tvCampo = 0, // the value of a field at the last Acumular
    tvCount = 1,
    tvSum = 2,
    tvMin = 3,
    tvMax = 4,
    tvAvg = 5,
};

// One aggregate call or plain field reference of an expression.
struct TVarParse {
    std::uint8_t Tipo = tvCampo;
    QString Nome;                    // the field reference, "*", or empty for a child
    double Valor = 0;                // what the parser's placeholder reads
    TExpressao *Expressao = nullptr; // the child of an arithmetic argument (owned by the parent)
    long double Minimo = 0;
    long double Maximo = 0;
    long double Soma = 0;
    std::int32_t Contagem = 0; // rows accumulated since Zerar

    // The column a field reference read last, with what vouches for it: the
    // instruction (alive while the report's VersaoSqls is unchanged; for a
    // reference without one, the detail instruction named SqlDetalhe) and
    // its query's GeracaoCampos.  Acumular looks the column up by name only
    // when one of them has changed.
    const TRelSql *Sql = nullptr;
    QString SqlDetalhe;
    std::uint64_t VersaoSqls = 0;
    std::uint64_t GeracaoCampos = 0;
    TSpeedField *Campo = nullptr;
};

class TExpressao final : public TExpressaoBase {
public:
    explicit TExpressao(TRegRel &relatorio);
    ~TExpressao() override;
    TExpressao(const TExpressao &) = delete;
    TExpressao &operator=(const TExpressao &) = delete;

    TRegRel &Relatorio() const { return *m_relatorio; }

    // The text as it was set (before upper-casing).
    const QString &Texto() const { return m_texto; }
    // Compiles a new text; the same text again changes nothing (the
    // accumulators are kept).  A compile failure raises EErro with the
    // message and leaves the expression empty, without text.
    void DefineTexto(const QString &texto);

    void Zerar() override;
    void Acumular() override;
    long double Calcular() override;

    const std::vector<TVarParse> &Variaveis() const { return m_variaveis; }
    int NumeroFilhas() const { return static_cast<int>(m_filhas.size()); }
    TExpressao &Filhas(int i) const;
    // The parser, built only when the rewritten text is more than one
    // placeholder; nullptr otherwise.
    const TCustomParser *Parser() const { return m_parser.get(); }
    // The rewritten text given to the parser ("V0DIV100"); empty without one.
    QString TextoParser() const;

private:
    void Limpa();
    void Compila(const QString &texto, int nivel);
    TSpeedField *colunaDe(TVarParse &v) const;
    TSpeedField *resolveColuna(TVarParse &v) const;

    TRegRel *m_relatorio;
    QString m_texto;
    std::vector<std::unique_ptr<TExpressao>> m_filhas;
    std::vector<TVarParse> m_variaveis;
    std::unique_ptr<TCustomParser> m_parser;
};

// The compiler the report engine installs in TRegRel::CompiladorExpressao:
// the compiled expression of a group-function text of that report.
std::unique_ptr<TExpressaoBase> CompilaExpressaoGrupo(TRelTexto &texto, const QString &expressao);
