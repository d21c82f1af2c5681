// The report document: lookups, object creation, checked property writes and
// their messages.
#include "base/erro.h"
#include "report/modelo.h"

#include <gtest/gtest.h>

namespace {
// Runs f and returns the message of the EErro it raises ("" when none).
template <typename F> QString erroDe(F &&f) {
    // Only EErro is caught; any other exception escapes to gtest and fails the test.
    try {
        f();
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return QString();
}

// rel is declared before banda, so it is built first; banda's initializer needs it, and the
// reference stays valid only as long as this struct lives.
struct Relatorio80 {
    TRegRel rel;
    TRelBanda &banda;
    Relatorio80() : banda(rel.NovaBanda(tbDetalhe, -1)) {
        rel.Largura = 80;
        rel.Altura = 66;
        banda.Altura = 3;
    }
};
} // namespace

// A fresh report has zero size, the dot-matrix model, no bands, SQLs or parameters, and an empty
// Relatorio().
TEST(Modelo, NovoEngineVazio) {
    TRegRel rel;
    EXPECT_EQ(rel.Altura, 0);
    EXPECT_EQ(rel.Largura, 0);
    EXPECT_EQ(rel.ModeloImpressora, miMatricial);
    EXPECT_EQ(rel.NumeroBandas(), 0);
    EXPECT_EQ(rel.NumeroSqls(), 0);
    EXPECT_TRUE(rel.Parametros.empty());
    EXPECT_EQ(rel.Relatorio(), "");
}

// Texts and fields share one name space across the whole report, not per band, and the comparison
// ignores case for A-Z. The message names the kind being created ("campo" or "Textos") and quotes
// the name as passed. The four objects are Nome1, Valor, Ação and AÇÃO.
TEST(Modelo, TextoECampoNaoDividemNome) {
    Relatorio80 r;
    TRelBanda &outra = r.rel.NovaBanda(tbTitulo, -1);
    r.banda.NovoTexto("Nome1");
    EXPECT_EQ(erroDe([&] { r.banda.NovoCampo("NOME1"); }), "campo já Existe: \"NOME1\"");
    EXPECT_EQ(erroDe([&] { outra.NovoCampo("nome1"); }), "campo já Existe: \"nome1\"");
    outra.NovoCampo("Valor");
    EXPECT_EQ(erroDe([&] { r.banda.NovoTexto("VALOR"); }), "Textos já Existe: \"VALOR\"");
    EXPECT_EQ(erroDe([&] { outra.NovoTexto("Valor"); }), "Textos já Existe: \"Valor\"");
    // Only A-Z are case-blind.
    r.banda.NovoTexto("Ação");
    EXPECT_NO_THROW(r.banda.NovoTexto("AÇÃO"));
    EXPECT_EQ(r.rel.NumeroObjetos(), 4);
}

// ProcuraTexto sees only texts and returns nullptr for a field; ProcuraObjeto finds either kind;
// TextoPorNome raises instead of returning nullptr. The band lookups keep the same split.
TEST(Modelo, ProcuraTextoNaoVeCampos) {
    Relatorio80 r;
    TRelCampo &c = r.banda.NovoCampo("Total");
    TRelTexto &t = r.rel.NovaBanda(tbSumario, -1).NovoTexto("Titulo");
    EXPECT_EQ(r.rel.ProcuraTexto(u"total"), nullptr);
    EXPECT_EQ(r.rel.ProcuraObjeto(u"total"), &c);
    EXPECT_EQ(r.rel.ProcuraTexto(u"TITULO"), &t);
    EXPECT_EQ(&r.rel.TextoPorNome("titulo"), &t);
    EXPECT_EQ(erroDe([&] { r.rel.TextoPorNome("Total"); }), "Texto não encontrado: \"Total\"");
    EXPECT_EQ(r.banda.ProcuraCampo(u"TOTAL"), &c);
    EXPECT_EQ(r.banda.ProcuraTexto(u"Total"), nullptr);
}

// A band is unique per type and group; the second header is accepted because g2 already has group
// 2 when it is created. ExisteBanda looks only at group -1, and after RemoveBanda the later bands
// shift down one index.
TEST(Modelo, BandasPorTipoEGrupo) {
    TRegRel rel;
    TRelBanda &g2 = rel.NovaBanda(tbCabecalhoGrupo, -1);
    g2.Grupo = 2;
    TRelBanda &g3 = rel.NovaBanda(tbCabecalhoGrupo, -1);
    g3.Grupo = 3;
    TRelBanda &d = rel.NovaBanda(tbDetalhe, -1);
    EXPECT_EQ(erroDe([&] { rel.NovaBanda(tbDetalhe, -1); }), "Banda já Existe!");
    EXPECT_EQ(erroDe([&] { rel.NovaBanda(tbCabecalhoGrupo, 3); }), "Banda já Existe!");
    EXPECT_EQ(rel.ProcuraBanda(tbCabecalhoGrupo, 3), &g3);
    EXPECT_EQ(&rel.BandaPorTipo(tbCabecalhoGrupo, 2), &g2);
    EXPECT_EQ(&rel.BandaPorTipo(tbDetalhe, -1), &d);
    EXPECT_EQ(erroDe([&] { rel.BandaPorTipo(tbSumario, -1); }), "Banda não encontrada!");
    EXPECT_TRUE(rel.ExisteBanda(tbDetalhe));
    EXPECT_FALSE(rel.ExisteBanda(tbCabecalhoGrupo)); // only with group -1
    EXPECT_EQ(erroDe([&] { rel.Bandas(3); }), "Índice de lista fora dos limites (3)");
    rel.RemoveBanda(&g2);
    EXPECT_EQ(rel.NumeroBandas(), 2);
    EXPECT_EQ(&rel.Bandas(0), &g3);
}

TEST(Modelo, AlturaELinhaDentroDaBanda) {
    Relatorio80 r;
    TRelTexto &t = r.banda.NovoTexto("T");
    t.DefineLinha(3);
    t.DefineAltura(1);
    EXPECT_EQ(erroDe([&] { t.DefineAltura(2); }), "T: Valor passado para Altura inválido!");
    EXPECT_EQ(t.Altura(), 1);
    EXPECT_EQ(erroDe([&] { t.DefineLinha(4); }), "T: Valor passado para Linha inválido!");
    EXPECT_EQ(erroDe([&] { t.DefineLinha(0); }), "T: Valor passado para Linha inválido!");
    EXPECT_EQ(erroDe([&] { t.DefineAltura(0); }), "T: Valor passado para Altura inválido!");
    EXPECT_EQ(erroDe([&] { t.DefineLinha(2147483647); }), "T: Valor passado para Linha inválido!");
    t.DefineLinha(1);
    t.DefineAltura(3);
    EXPECT_EQ(t.Linha(), 1);
    EXPECT_EQ(t.Altura(), 3);
}

TEST(Modelo, ValorIgualNaoEVerificado) {
    Relatorio80 r;
    TRelTexto &t = r.banda.NovoTexto("T");
    EXPECT_NO_THROW(t.DefineAltura(0));
    EXPECT_NO_THROW(t.DefineLinha(0));
    EXPECT_NO_THROW(t.DefineLargura(0));
    EXPECT_NO_THROW(t.DefineColuna(0));
    t.DefineLinha(3);
    r.banda.Altura = 1; // the band shrank: the object no longer fits, but keeps its line
    EXPECT_NO_THROW(t.DefineLinha(3));
}

// The last column depends on the print type. The numbers agree with 80 normal columns scaled by
// the cell widths checked at the end of this file: 800 / 5.835 ≈ 137.1 gives 137, and 800 / 20
// gives 40. Once the width reaches ultima at column 1, column 2 no longer fits.
TEST(Modelo, ColunasNoLimiteDaPagina) {
    struct Caso {
        std::uint8_t tipo;
        int ultima; // last column an object one cell wide may take on 80 columns
    } casos[] = {{tiReduzido, 137},
                 {tiNormal, 80},
                 {tiNormalNegrito, 80},
                 {tiExpandido, 40},
                 {tiExpandidoNegrito, 40}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        Relatorio80 r;
        TRelTexto &t = r.banda.NovoTexto("T");
        t.DefineTipoImpressao(c.tipo);
        t.DefineLargura(1);
        EXPECT_NO_THROW(t.DefineColuna(c.ultima));
        EXPECT_EQ(erroDe([&] { t.DefineColuna(c.ultima + 1); }),
                  "T: Valor passado para Coluna inválido!");
        t.DefineColuna(1);
        EXPECT_NO_THROW(t.DefineLargura(c.ultima));
        EXPECT_EQ(erroDe([&] { t.DefineLargura(c.ultima + 1); }),
                  "T: Valor passado para Largura inválido!");
        EXPECT_EQ(erroDe([&] { t.DefineColuna(2); }), "T: Valor passado para Coluna inválido!");
        EXPECT_EQ(erroDe([&] { t.DefineLargura(-1); }), "T: Valor passado para Largura inválido!");
    }
}

// DefineCampoDb needs a bound SQL first; without one, the error quotes an empty SQL name. An
// unknown SQL leaves LigSql empty. SQL and field names match ignoring case ("SQL1", "valor"), the
// field name is stored as given, and ContemCampo compares whole names only.
TEST(Modelo, LigacaoDoCampo) {
    Relatorio80 r;
    TRelSql &s = r.rel.NovaSql("Sql1");
    s.Campos = QStringList{"CLIENTE", "VALOR"};
    TRelCampo &c = r.banda.NovoCampo("C");
    EXPECT_EQ(erroDe([&] { c.DefineCampoDb("VALOR"); }), "Sql não encontrado: \"\"");
    EXPECT_EQ(erroDe([&] { c.DefineLigSql("Sql2"); }), "Sql não encontrado: \"Sql2\"");
    EXPECT_EQ(c.LigSql(), "");
    c.DefineLigSql("SQL1");
    EXPECT_EQ(erroDe([&] { c.DefineCampoDb("DATA"); }), "Campo não encontrado: \"DATA\"");
    c.DefineCampoDb("valor");
    EXPECT_EQ(c.CampoDb(), "valor");
    EXPECT_TRUE(s.ContemCampo(u"Cliente"));
    EXPECT_FALSE(s.ContemCampo(u"CLIENTES"));
}

// SQL names are unique ignoring case, Sqls(i) follows creation order, the out-of-range message
// carries the index, and a removal shifts the later SQLs down.
TEST(Modelo, Sqls) {
    TRegRel rel;
    TRelSql &a = rel.NovaSql("Vendas");
    EXPECT_EQ(erroDe([&] { rel.NovaSql("VENDAS"); }), "Sql já Existe: \"VENDAS\"");
    TRelSql &b = rel.NovaSql("Clientes");
    EXPECT_EQ(rel.NumeroSqls(), 2);
    EXPECT_EQ(&rel.Sqls(1), &b);
    EXPECT_EQ(rel.ProcuraSql(u"vendas"), &a);
    EXPECT_EQ(erroDe([&] { rel.SqlPorNome("X"); }), "Sql não encontrado: \"X\"");
    EXPECT_EQ(erroDe([&] { rel.Sqls(-1); }), "Índice de lista fora dos limites (-1)");
    rel.RemoveSql(&a);
    EXPECT_EQ(rel.NumeroSqls(), 1);
    EXPECT_EQ(&rel.Sqls(0), &b);
}

// CRLF, a lone CR and a lone LF each count as one break, but "\n\r" is two breaks. A single final
// empty piece is dropped: "a\r\n" gives {"a"}, "\n\r" gives two empty lines and "" gives none.
// Each call replaces the previous lines entirely.
TEST(Modelo, DefineTextoSeparaLinhas) {
    struct Caso {
        const char *valor;
        QStringList linhas;
    } casos[] = {
        {"a\r\nb", {"a", "b"}}, {"a\rb", {"a", "b"}},           {"a\nb", {"a", "b"}},
        {"a\r\n", {"a"}},       {"a\r\n\r\nb", {"a", "", "b"}}, {"", {}},
        {"\n\r", {"", ""}},     {"a\n\rb", {"a", "", "b"}},     {"sem quebra", {"sem quebra"}},
    };
    Relatorio80 r;
    TRelTexto &t = r.banda.NovoTexto("T");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        t.Texto() = QStringList{"antes"};
        t.DefineTexto(c.valor);
        EXPECT_EQ(t.Texto(), c.linhas);
    }
}

namespace {
// Counts live expressions through the shared counter, so the tests can see when the report
// destroys one.
struct ExpressaoTeste : TExpressaoBase {
    explicit ExpressaoTeste(int *vivas) : vivas(vivas) { ++*vivas; }
    ~ExpressaoTeste() override { --*vivas; }
    int *vivas;
};
} // namespace

// An expression takes its Grupo from the band, 3 here, unless the text's system group was set, as
// with t2. A redefinition destroys the old expression and appends the new one at the end. A failed
// compile still drops the previous expression, and removing the text destroys its expression.
TEST(Modelo, ExpressoesDeGrupo) {
    int vivas = 0;
    TRegRel rel;
    rel.CompiladorExpressao = [&vivas](TRelTexto &, const QString &texto) {
        if (texto.isEmpty())
            throw EErro("Expressão vazia");
        return std::unique_ptr<TExpressaoBase>(new ExpressaoTeste(&vivas));
    };
    TRelBanda &b = rel.NovaBanda(tbBaixoGrupo, -1);
    b.Grupo = 3;
    TRelTexto &t1 = b.NovoTexto("T1");
    TRelTexto &t2 = b.NovoTexto("T2");
    t1.DefineExpressaoGrupo("SOMA(A)");
    t2.DefineGrupoSistema(0);
    t2.DefineExpressaoGrupo("CONTA");
    ASSERT_EQ(rel.NumeroExpressoes(), 2);
    EXPECT_EQ(rel.Expressoes(0).Grupo, 3);
    EXPECT_EQ(rel.Expressoes(1).Grupo, 0);
    EXPECT_EQ(t1.TextoExpressaoGrupo(), "SOMA(A)");

    t1.DefineExpressaoGrupo("SOMA(B)"); // replaces, moving to the end of the list
    EXPECT_EQ(rel.NumeroExpressoes(), 2);
    EXPECT_EQ(&rel.Expressoes(1), t1.ExpressaoGrupo());
    EXPECT_EQ(vivas, 2);

    EXPECT_EQ(erroDe([&] { t2.DefineExpressaoGrupo(""); }), "Expressão vazia");
    EXPECT_EQ(t2.ExpressaoGrupo(), nullptr);
    EXPECT_EQ(rel.NumeroExpressoes(), 1);
    EXPECT_EQ(vivas, 1);

    b.RemoveObjeto(&t1);
    EXPECT_EQ(rel.NumeroExpressoes(), 0);
    EXPECT_EQ(vivas, 0);
    EXPECT_EQ(b.NumeroTextos(), 1);
}

// LimpaRelatorio destroys bands, SQLs and expressions and clears SqlDetalheFonte, but keeps the
// CamposGrupo and Parametros entries.
TEST(Modelo, LimpaRelatorioMantemGruposEParametros) {
    int vivas = 0;
    TRegRel rel;
    rel.CompiladorExpressao = [&vivas](TRelTexto &, const QString &) {
        return std::unique_ptr<TExpressaoBase>(new ExpressaoTeste(&vivas));
    };
    rel.CamposGrupo.resize(3);
    rel.Parametros.resize(2);
    rel.NovaSql("S");
    rel.NovaBanda(tbSumario, -1).NovoTexto("T").DefineExpressaoGrupo("X");
    rel.LimpaRelatorio();
    EXPECT_EQ(rel.NumeroBandas(), 0);
    EXPECT_EQ(rel.NumeroSqls(), 0);
    EXPECT_EQ(rel.NumeroExpressoes(), 0);
    EXPECT_EQ(vivas, 0);
    EXPECT_EQ(rel.SqlDetalheFonte(), nullptr);
    EXPECT_EQ(rel.CamposGrupo.size(), 3u);
    EXPECT_EQ(rel.Parametros.size(), 2u);
}

// Band type 8 has no name. File codes 1 to 5 map in the order reduced, normal, expanded, normal
// bold, expanded bold, and codes outside that range fall back to reduced. The cell widths are
// compared as exact long doubles.
TEST(Tipos, TabelasDeBandaEImpressao) {
    EXPECT_EQ(NomeTipoBanda(tbCabecalhoPagina), "Cabeçalho de Página");
    EXPECT_EQ(NomeTipoBanda(tbSumario), "Sumário");
    EXPECT_EQ(NomeTipoBanda(8), "");
    EXPECT_EQ(NomeTipoImpressao(tiExpandidoNegrito), "Expandido Negrito");
    const int deArquivo[] = {tiReduzido, tiNormal, tiExpandido, tiNormalNegrito,
                             tiExpandidoNegrito};
    for (int tp = 1; tp <= 5; ++tp)
        EXPECT_EQ(TipoImpressaoDoArquivo(tp), deArquivo[tp - 1]) << tp;
    EXPECT_EQ(TipoImpressaoDoArquivo(0), tiReduzido);
    EXPECT_EQ(TipoImpressaoDoArquivo(6), tiReduzido);
    EXPECT_EQ(LarguraCelula(tiReduzido), 5.835L);
    EXPECT_EQ(LarguraCelula(tiNormalNegrito), 10.0L);
    EXPECT_EQ(LarguraCelula(tiExpandido), 20.0L);
}
