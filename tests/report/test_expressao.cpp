// Group expressions: how a text compiles (entries, children, the text the
// parser gets), what the totals are over the rows of a small SQLite database,
// and every failure with its message.
#include "base/erro.h"
#include "data/conexao.h"
#include "data/speedquery.h"
#include "expr/parser10.h"
#include "report/expressao.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The detail instruction VENDAS has three rows; ITENS stays on its first row,
// as every instruction other than the detail and group ones does in a run.
const char *const kScript = R"(
create table vendas (valor real, qtde integer, preco real, x real, valor2 real, v real, v0 real);
insert into vendas values (10.5, 2, 3.0, -3, 5, 1, 1000);
insert into vendas values (-4, 1, 5.5, -7, 2, 2, 2000);
insert into vendas values (100, 3, 2.0, -1, 9, 3, 3000);
create table itens (peso real);
insert into itens values (2.5);
insert into itens values (40);
)";

// The fixture builds a SQLite file in a temporary directory and a report with two SQLs; queries
// are attached only when a test calls abre or abreTudo.
class Expressao : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_banco.SetDataBaseType(dbSqlite);
        // The SQLite file URI uses mode=rwc, so the database file is created on first use.
        m_banco.SetOraParams(
            {QStringLiteral("ServerName=file:%1?mode=rwc").arg(m_dir.filePath("t.db"))});
        // One transaction: without it every statement waits for the disk.
        m_banco.ExecutaScript(
            QStringLiteral("BEGIN;\n%1\nCOMMIT;").arg(QString::fromUtf8(kScript)));

        // Campos declares the column names that expressions resolve against; Vendas is the detail
        // SQL, and Itens is only reached through the "ITENS:" prefix.
        m_rel.SqlDetalhe = QStringLiteral("Vendas");
        TRelSql &vendas = m_rel.NovaSql(QStringLiteral("Vendas"));
        vendas.Campos = QStringList{"VALOR", "QTDE", "PRECO", "X", "VALOR2", "V", "V0"};
        TRelSql &itens = m_rel.NovaSql(QStringLiteral("Itens"));
        itens.Campos = QStringList{"PESO"};
    }

    // Each call opens a new query and hands its ownership to the named SQL, replacing any query
    // that SQL had before.
    void abre(const char *sql, const char *texto) {
        auto q = std::make_unique<TSpeedQuery>();
        q->SetDataBase(&m_banco);
        q->SetSql(QString::fromUtf8(texto));
        q->Open();
        m_rel.SqlPorNome(QString::fromUtf8(sql)).DefineConsulta(std::move(q));
    }
    void abreTudo() {
        abre("Vendas", "select * from vendas");
        abre("Itens", "select * from itens");
    }

    // Zerar, Acumular on every detail row, Calcular: the group's total.
    long double total(TExpressao &e) {
        abreTudo();
        // Only the detail query is moved through its rows; Itens stays on its first row, so
        // ITENS:PESO reads 2.5 at every row and SUM(ITENS:PESO) is 3 × 2.5 = 7.5.
        TDatasetsAdapter &detalhe = m_rel.SqlPorNome(m_rel.SqlDetalhe).Adaptador();
        e.Zerar();
        for (detalhe.First(); !detalhe.Eof(); detalhe.Next())
            e.Acumular();
        return e.Calcular();
    }
    long double total(const char *texto) {
        TExpressao e(m_rel);
        e.DefineTexto(QString::fromUtf8(texto));
        return total(e);
    }

    // A failed compile must leave the expression with no variables and no parser.
    QString erroDeCompilacao(const char *texto) {
        TExpressao e(m_rel);
        try {
            e.DefineTexto(QString::fromUtf8(texto));
        } catch (const EErro &erro) {
            EXPECT_TRUE(e.Variaveis().empty());
            EXPECT_EQ(e.Parser(), nullptr);
            return erro.mensagem();
        }
        return QStringLiteral("(compilou)");
    }

    QTemporaryDir m_dir;
    TDataBaseReg m_banco;
    TRegRel m_rel;
};

struct CasoValor {
    const char *texto;
    long double esperado;
};
// googletest uses this to print a case by its text instead of its raw bytes.
void PrintTo(const CasoValor &c, std::ostream *os) {
    *os << c.texto;
}

class ValorExpressao : public Expressao, public ::testing::WithParamInterface<CasoValor> {};

// The long double totals are compared as doubles within 1e-9. "%" is integer division and "|"
// remainder: SUM(VALOR)%100 is 106.5 DIV 100 = 1, and SUM(V0)%7 is 6000 DIV 7.
TEST_P(ValorExpressao, TotalDasLinhas) {
    EXPECT_NEAR(static_cast<double>(total(GetParam().texto)),
                static_cast<double>(GetParam().esperado), 1e-9)
        << GetParam().texto;
}

// Rows: VALOR 10.5 -4 100; QTDE 2 1 3; PRECO 3 5.5 2; X -3 -7 -1;
// VALOR2 5 2 9; V 1 2 3; V0 1000 2000 3000.  ITENS:PESO reads 2.5.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorExpressao,
    ::testing::Values(
        CasoValor{"SUM(VALOR)", 106.5L}, CasoValor{"COUNT(*)", 3}, CasoValor{"COUNT(VALOR)", 3},
        CasoValor{"SUM(QTDE*PRECO)", 2 * 3.0 + 1 * 5.5 + 3 * 2.0},
        CasoValor{"SUM(QTDE*PRECO)/COUNT(*)", (6 + 5.5 + 6) / 3.0},
        CasoValor{"AVG(VALOR)", 106.5L / 3}, CasoValor{"SUM(VALOR)%100", 1},
        CasoValor{"SUM(VALOR)|7", 1}, CasoValor{"SUM(V0)%7", 6000 / 7},
        CasoValor{"SUM(V0)|7", 6000 % 7}, CasoValor{"MAX(X)", -1}, CasoValor{"MIN(X)", -7},
        CasoValor{"MIN(VALOR2)", 2}, CasoValor{"MAX(VALOR2)", 9}, CasoValor{"MAX(X)-MIN(X)", 6},
        // A plain field: its value at the last row.
        CasoValor{"VALOR", 100}, CasoValor{"VALOR*2+1", 201}, CasoValor{" sum ( valor ) ", 106.5L},
        CasoValor{"Sum(Valor)", 106.5L}, CasoValor{"SUM(ITENS:PESO)", 7.5L},
        CasoValor{"sum(itens:peso)", 7.5L}, CasoValor{"MAX(iTeNs:PeSo)-MIN(ITENS:PESO)", 0},
        CasoValor{"ITENS:PESO*VALOR", 250},
        // A power is computed, also when nothing follows it.
        CasoValor{"SUM(VALOR)^2+0", 106.5L * 106.5L}, CasoValor{"SUM(VALOR)^2", 106.5L * 106.5L},
        CasoValor{"SUM(VALOR^2)", 10.5 * 10.5 + 16 + 10000},
        // Brackets around the argument make a child.
        CasoValor{"SUM((VALOR))", 106.5L}, CasoValor{"-SUM(VALOR)", -106.5L},
        CasoValor{"SQRT(SUM(QTDE))+ABS(MIN(X))", std::sqrt(6.0) + 7},
        // Aggregates of aggregates: each child totals its own rows.
        CasoValor{"SUM(COUNT(*))", 1 + 2 + 3},
        // "*" weighs one per row.
        CasoValor{"SUM(*)", 3}, CasoValor{"AVG(*)", 1}, CasoValor{"MAX(*)", 1},
        // Names that look like placeholders are names.
        CasoValor{"SUM(VALOR)+V+V0", 106.5L + 3 + 3000}, CasoValor{"V0+SUM(V)", 3000 + 6},
        CasoValor{"SUM(V0)/SUM(V)", 1000},
        // A name inside another is not replaced there.
        CasoValor{"VALOR+VALOR2", 109}, CasoValor{"VALOR2-VALOR", -91},
        CasoValor{"VALOR+VALOR", 200}, CasoValor{"POWER(VALOR2,2)", 81}));

// A bare aggregate of one field keeps the field's name in its variable, with no child and no
// parser; the total is that variable.
TEST_F(Expressao, SomaDeUmCampoNaoPrecisaDeParser) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)"));
    ASSERT_EQ(e.Variaveis().size(), 1u);
    EXPECT_EQ(e.Variaveis()[0].Tipo, tvSum);
    EXPECT_EQ(e.Variaveis()[0].Nome, "VALOR");
    EXPECT_EQ(e.Variaveis()[0].Expressao, nullptr);
    EXPECT_EQ(e.Parser(), nullptr);
    EXPECT_EQ(e.NumeroFilhas(), 0);
    EXPECT_EQ(e.Texto(), "SUM(VALOR)");
}

// The name is stored in upper case, and a lone field becomes a tvCampo variable.
TEST_F(Expressao, CampoSozinhoNaoPrecisaDeParser) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("valor"));
    ASSERT_EQ(e.Variaveis().size(), 1u);
    EXPECT_EQ(e.Variaveis()[0].Tipo, tvCampo);
    EXPECT_EQ(e.Variaveis()[0].Nome, "VALOR");
    EXPECT_EQ(e.Parser(), nullptr);
}

// An argument that is not a single field becomes a child expression with its own variables and
// parser text; the outer variable has no name and points at that child.
TEST_F(Expressao, ArgumentoComContaCriaFilha) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(QTDE*PRECO)"));
    ASSERT_EQ(e.Variaveis().size(), 1u);
    EXPECT_EQ(e.Variaveis()[0].Tipo, tvSum);
    EXPECT_EQ(e.Variaveis()[0].Nome, "");
    ASSERT_EQ(e.NumeroFilhas(), 1);
    TExpressao &filha = e.Filhas(0);
    EXPECT_EQ(e.Variaveis()[0].Expressao, &filha);
    ASSERT_EQ(filha.Variaveis().size(), 2u);
    EXPECT_EQ(filha.Variaveis()[0].Nome, "QTDE");
    EXPECT_EQ(filha.Variaveis()[1].Nome, "PRECO");
    EXPECT_EQ(filha.TextoParser(), "V0*V1");
    EXPECT_EQ(e.Parser(), nullptr);
}

// Variables are numbered V0, V1… in order of first appearance, and a repeated field reuses its
// number ("VALOR+VALOR" gives "V0+V0"). "%" becomes DIV and "|" MOD, and names such as SQRT pass
// through. Longer names are not broken up by shorter ones: VALOR2 is not read as VALOR followed by
// 2.
TEST_F(Expressao, TextoReescritoParaOParser) {
    const struct {
        const char *texto, *reescrito;
    } casos[] = {
        {"SUM(VALOR)%100", "V0DIV100"},
        {"SUM(VALOR)|7", "V0MOD7"},
        {"SUM(VALOR)^2+0", "V0^2+0"},
        {"SUM(VALOR)^2", "V0^2"},
        {"SUM(QTDE*PRECO)/COUNT(*)", "V0/V1"},
        {"MAX(ITENS:PESO)-MIN(ITENS:PESO)", "V0-V1"},
        {"SUM(VALOR)+V+V0", "V0+V1+V2"},
        {"V0+V", "V0+V1"},
        {"VALOR+VALOR2", "V0+V1"},
        {"VALOR+VALOR", "V0+V0"},
        {"(VALOR)", "(V0)"},
        {"VALOR%QTDE|X", "V0DIVV1MODV2"},
        {"SQRT(SUM(QTDE))+ABS(VALOR)", "SQRT(V0)+ABS(V1)"},
    };
    for (const auto &c : casos) {
        TExpressao e(m_rel);
        e.DefineTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(e.TextoParser(), QString::fromUtf8(c.reescrito)) << c.texto;
        EXPECT_EQ(e.Parser()->Variables().size(), e.Variaveis().size()) << c.texto;
    }
}

// A text with no field or aggregate ("100+2") is rejected as inconsistent, as is an unknown plain
// field (NADA+1). The parser's own English messages pass through unchanged, with "\r" between
// their parts, and show the rewritten text.
TEST_F(Expressao, ErrosDeCompilacao) {
    const struct {
        const char *texto, *mensagem;
    } casos[] = {
        {"100+2", "Expressão Inconsistente"},
        {"", "(compilou)"}, // a new expression with no text has nothing to compile
        {"NADA+1", "Expressão Inconsistente"},
        {"SUM()", "Expressão Inconsistente"},
        {"SUM(1+2)", "Expressão Inconsistente"},
        {"SUM(VALOR", "Expressão Inconsistente: falta o \")\" que fecha \"SUM(\""},
        {"AVG((VALOR)+1", "Expressão Inconsistente: falta o \")\" que fecha \"AVG(\""},
        {"SUM(VALOR)2", "Expressão Inconsistente"},
        {"X9:PESO", "Sql não encontrado: \"X9\""},
        {"VALOR+PEDIDOS:TOTAL", "Sql não encontrado: \"PEDIDOS\""},
        {"(SUM(VALOR)", "Missing brackets in expression (\")\")"},
        {"SUM(VALOR)+", "Error parsing expression:\rV0+"},
        {"SUM(VALOR+)", "Error parsing expression:\rV0+"},
        {"2*-SUM(VALOR)", "Error parsing expression:\r2\r-V0"},
        {"YSUM(VALOR)", "Error parsing expression:\rYV0"},
        {"SUM(VALOR).5", "Error parsing expression:\rV0.5"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(erroDeCompilacao(c.texto), QString::fromUtf8(c.mensagem)) << c.texto;
}

// A plain field is checked against the detail SQL at compile time, so a missing detail SQL fails
// there.
TEST_F(Expressao, DetalheAusenteFalhaNaCompilacao) {
    m_rel.SqlDetalhe = QStringLiteral("Sumiu");
    EXPECT_EQ(erroDeCompilacao("VALOR"), "Sql não encontrado: \"Sumiu\"");
}

// Nesting is limited to 20 levels of aggregates, so 5000 levels fail with that message instead of
// recursing.
TEST_F(Expressao, AninhamentoSemFimFalhaComMensagem) {
    QString texto;
    for (int i = 0; i < 5000; ++i)
        texto += QStringLiteral("SUM(1+");
    texto += QStringLiteral("VALOR");
    texto += QString(5000, QLatin1Char(')'));
    TExpressao e(m_rel);
    try {
        e.DefineTexto(texto);
        FAIL() << "compilou";
    } catch (const EErro &erro) {
        EXPECT_EQ(
            erro.mensagem(),
            QStringLiteral("Expressão Inconsistente: agregados aninhados em mais de 20 níveis"));
    }
}

// Unlike a plain field, the SQL and field inside an aggregate are resolved only on the first
// Acumular, so these texts compile and fail there.
TEST_F(Expressao, ArgumentoDeAgregadoEVistoSoAoAcumular) {
    const struct {
        const char *texto, *mensagem;
    } casos[] = {
        {"SUM(NADA)", "Campo não encontrado: \"NADA\""},
        {"SUM(X9:PESO)", "Sql não encontrado: \"X9\""},
        {"MAX(ITENS:VALOR)", "Campo não encontrado: \"VALOR\""},
    };
    abreTudo();
    for (const auto &c : casos) {
        TExpressao e(m_rel);
        e.DefineTexto(QString::fromUtf8(c.texto));
        e.Zerar();
        try {
            e.Acumular();
            ADD_FAILURE() << c.texto;
        } catch (const EErro &erro) {
            EXPECT_EQ(erro.mensagem(), QString::fromUtf8(c.mensagem)) << c.texto;
        }
    }
}

// A field reference reads the column of the detail instruction in force
// and of its query as it is now: another detail instruction, or its query
// opened again on other rows, is read from the next row on.
TEST_F(Expressao, ColunaSegueODetalheEASuaConsulta) {
    abreTudo();
    TRelSql &outra = m_rel.NovaSql(QStringLiteral("Outra"));
    outra.Campos = QStringList{"VALOR"};
    // Outra reads VALOR doubled on the same rows; Next is never called, so every Acumular below
    // reads the first row.
    abre("Outra", "select valor * 2 as valor from vendas");
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)"));
    e.Acumular(); // Vendas, first row: 10.5
    EXPECT_DOUBLE_EQ(static_cast<double>(e.Calcular()), 10.5);
    // The same name in another string is the same instruction.
    m_rel.SqlDetalhe = QString::fromLatin1("Vendas");
    e.Acumular();
    EXPECT_DOUBLE_EQ(static_cast<double>(e.Calcular()), 21);
    m_rel.SqlDetalhe = QStringLiteral("Outra");
    e.Acumular(); // 21
    EXPECT_DOUBLE_EQ(static_cast<double>(e.Calcular()), 42);
    abre("Outra", "select valor * 10 as valor from vendas");
    e.Acumular(); // 105
    EXPECT_DOUBLE_EQ(static_cast<double>(e.Calcular()), 147);
}

// The 4 accumulations give 4 without any query being open.
TEST_F(Expressao, CountDeAsteriscoNaoLeCampo) {
    // No query is open: reading any field would fail.
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("COUNT(*)"));
    e.Zerar();
    for (int i = 0; i < 4; ++i)
        e.Acumular();
    EXPECT_EQ(e.Calcular(), 4);
}

// Calcular gives 0 before Zerar and after it, even for a difference of aggregates or an average of
// a child.
TEST_F(Expressao, GrupoVazioDaZero) {
    abreTudo();
    for (const char *texto : {"AVG(VALOR)", "MIN(VALOR)", "MAX(VALOR)", "SUM(VALOR)", "COUNT(*)",
                              "MAX(X)-MIN(X)", "AVG(QTDE*PRECO)"}) {
        TExpressao e(m_rel);
        e.DefineTexto(QString::fromUtf8(texto));
        EXPECT_EQ(e.Calcular(), 0) << texto << " antes de Zerar";
        e.Zerar();
        EXPECT_EQ(e.Calcular(), 0) << texto;
    }
}

// A quotient of two aggregates over zero rows is not 0: the parser's division by zero surfaces as
// EErro.
TEST_F(Expressao, DivisaoPorZeroDoParserViraErro) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)/COUNT(*)"));
    e.Zerar();
    EXPECT_THROW(e.Calcular(), EErro);
}

// total reopens the queries and runs all three rows: 17.5 + (-7) = 10.5. After Zerar, the first
// row alone gives 6 + (-3) = 3.
TEST_F(Expressao, ZerarRecomecaOsTotais) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(QTDE*PRECO)+MIN(X)"));
    EXPECT_NEAR(static_cast<double>(total(e)), 17.5 - 7, 1e-12);
    TDatasetsAdapter &detalhe = m_rel.SqlPorNome(QStringLiteral("Vendas")).Adaptador();
    e.Zerar();
    detalhe.First();
    e.Acumular(); // first row only: 2*3 + (-3)
    EXPECT_NEAR(static_cast<double>(e.Calcular()), 3, 1e-12);
}

// The second Acumular adds nothing, so the result is the first row's 10.5 plus a count of 1.
TEST_F(Expressao, DesabilitadaNaoAcumula) {
    abreTudo();
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)+COUNT(*)"));
    e.Zerar();
    e.Acumular();
    e.Habilitada = false;
    e.Acumular();
    EXPECT_NEAR(static_cast<double>(e.Calcular()), 10.5 + 1, 1e-12);
}

// Setting the same text again keeps the running totals; a different text compiles anew with totals
// at 0.
TEST_F(Expressao, MesmoTextoMantemOsTotais) {
    abreTudo();
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)"));
    e.Zerar();
    e.Acumular();
    e.DefineTexto(QStringLiteral("SUM(VALOR)"));
    EXPECT_NEAR(static_cast<double>(e.Calcular()), 10.5, 1e-12);
    e.DefineTexto(QStringLiteral("COUNT(*)+SUM(VALOR)"));
    EXPECT_EQ(e.Variaveis().size(), 2u);
    EXPECT_EQ(e.Calcular(), 0);
}

// A failed compile also clears the text, so repeating the same bad text does not match the old one
// and fails once more.
TEST_F(Expressao, FalhaDeixaAExpressaoVazia) {
    TExpressao e(m_rel);
    e.DefineTexto(QStringLiteral("SUM(VALOR)"));
    EXPECT_THROW(e.DefineTexto(QStringLiteral("SUM(")), EErro);
    EXPECT_TRUE(e.Variaveis().empty());
    EXPECT_EQ(e.Texto(), "");
    EXPECT_EQ(e.Calcular(), 0);
    // The same text again is compiled again, and fails again.
    EXPECT_THROW(e.DefineTexto(QStringLiteral("SUM(")), EErro);
}

} // namespace
