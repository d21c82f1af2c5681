// Band layout over small SQLite tables: the records of every page, compared
// with what the layout rules put there.
#include "support_motor.h"

#include "data/speedquery.h"

#include <QFile>
#include <QtEndian>

using motor::Mensagem;
using motor::Pagina;
using motor::TAmbiente;
using motor::TRelTeste;
using Linhas = std::vector<std::string>;

namespace {

const char *const kNumeros = R"(
CREATE TABLE numeros (id INTEGER);
WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 200)
INSERT INTO numeros SELECT n FROM s;
CREATE TABLE vendas (cliente TEXT, data TEXT, valor INTEGER);
INSERT INTO vendas VALUES ('A', 'd1', 1), ('A', 'd1', 2), ('A', 'd2', 4), ('B', 'd1', 8);
CREATE TABLE grupo (cliente TEXT, nome TEXT, valor INTEGER);
INSERT INTO grupo VALUES ('A', 'Ana', 1), ('A', 'Ana', 2), ('A', 'Ana', 3), ('A', 'Ana', 4),
  ('A', 'Ana', 5), ('A', 'Ana', 6), ('B', 'Bia', 10);
CREATE TABLE nomes (cliente TEXT, nome TEXT);
INSERT INTO nomes VALUES ('A', 'Ana');
)";

// Page header 2 lines, detail 1 line, page footer 2 lines; ids 1..n.
TRelTeste Listagem(int altura, int n) {
    TRelTeste r;
    r.Altura = altura;
    r.Sql(QStringLiteral("D"),
          QStringLiteral("select id from numeros where id <= %1 order by id").arg(n),
          {QStringLiteral("ID")});
    r.Banda(QStringLiteral("Cabeçalho de Página"), 2)
        .Texto(QStringLiteral("T1"), 1, 1, 10, QStringLiteral("CAB"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C1"), 1, 1, 5, QStringLiteral("ID"));
    r.Banda(QStringLiteral("Baixo de Página"), 2)
        .Texto(QStringLiteral("T2"), 1, 1, 10, QStringLiteral("ROD"));
    return r;
}

class MotorTest : public ::testing::Test {
protected:
    TAmbiente amb{QString::fromUtf8(kNumeros)};
};

// Altura 10, header 2, footer 2, detail 1: details on lines 3 to 7; the
// footer follows them, or sits on the last two lines with Baixo_Rodape.
TEST_F(MotorTest, CabimentoEEspacoReservado) {
    for (const bool baixo : {false, true}) {
        SCOPED_TRACE(baixo);
        TRelTeste r = Listagem(10, 8);
        r.BaixoRodape = baixo;
        auto rel = amb.Motor();
        amb.Abre(*rel, r);
        rel->GeraTodas();
        EXPECT_TRUE(rel->Terminado);
        ASSERT_EQ(rel->NumeroPaginas(), 2);
        const std::string rod = baixo ? "8 1 1 10 1 0 ROD" : "7 1 1 10 1 0 ROD";
        EXPECT_EQ(Pagina(*rel->Paginas(), 1),
                  (Linhas{"0 1 1 10 1 0 CAB", "2 1 1 5 1 0 1", "3 1 1 5 1 0 2", "4 1 1 5 1 0 3",
                          "5 1 1 5 1 0 4", "6 1 1 5 1 0 5", rod}));
        EXPECT_EQ(Pagina(*rel->Paginas(), 2),
                  (Linhas{"0 1 1 10 1 0 CAB", "2 1 1 5 1 0 6", "3 1 1 5 1 0 7", "4 1 1 5 1 0 8",
                          baixo ? "8 1 1 10 1 0 ROD" : "5 1 1 10 1 0 ROD"}));
    }
}

TEST_F(MotorTest, ConsultaDeDetalheVazia) {
    TRelTeste r;
    r.CamposGrupo = QStringLiteral("ID");
    r.Sql(QStringLiteral("D"), QStringLiteral("select id from numeros where id < 0"),
          {QStringLiteral("ID")});
    r.Banda(QStringLiteral("Cabeçalho de Página"), 1)
        .Texto(QStringLiteral("PH"), 1, 1, 5, QStringLiteral("PH"));
    r.Banda(QStringLiteral("Título"), 1).Texto(QStringLiteral("TI"), 1, 1, 5, QStringLiteral("TI"));
    r.Banda(QStringLiteral("Cabeçalho de Coluna"), 1)
        .Texto(QStringLiteral("CC"), 1, 1, 5, QStringLiteral("CC"));
    r.Banda(QStringLiteral("Cabeçalho de Grupo/ID"), 1)
        .Texto(QStringLiteral("GH"), 1, 1, 5, QStringLiteral("GH"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C1"), 1, 1, 5, QStringLiteral("ID"));
    r.Banda(QStringLiteral("Baixo de Grupo/ID"), 1)
        .Texto(QStringLiteral("GF"), 1, 1, 5, QStringLiteral("GF"));
    r.Banda(QStringLiteral("Sumário"), 1)
        .Texto(QStringLiteral("SU"), 1, 1, 5, QStringLiteral("SU"));
    r.Banda(QStringLiteral("Baixo de Página"), 1)
        .Texto(QStringLiteral("PF"), 1, 1, 5, QStringLiteral("PF"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 1);
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 5 1 0 PH", "1 1 1 5 1 0 TI", "2 1 1 5 1 0 SU", "3 1 1 5 1 0 PF"}));
}

// Two levels, CLIENTE then DATA: the footers of both levels come with the
// previous row's values, inner first; then the headers, outer first.  Totals
// per level and the line counter that restarts at every group header.
TEST_F(MotorTest, DoisNiveisDeGrupoComTotais) {
    TRelTeste r;
    r.Altura = 30;
    r.CamposGrupo = QStringLiteral("CLIENTE,DATA");
    r.Sql(QStringLiteral("D"),
          QStringLiteral("select cliente, data, valor from vendas order by 1, 2"),
          {QStringLiteral("CLIENTE"), QStringLiteral("DATA"), QStringLiteral("VALOR")});
    r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1)
        .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    r.Banda(QStringLiteral("Cabeçalho de Grupo/DATA"), 1)
        .Campo(QStringLiteral("HD"), 1, 3, 3, QStringLiteral("DATA"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Texto(QStringLiteral("N"), 1, 1, 3, QString(), 2)
        .Campo(QStringLiteral("V"), 1, 5, 4, QStringLiteral("VALOR"), QStringLiteral("Direita"));
    r.Banda(QStringLiteral("Baixo de Grupo/DATA"), 1)
        .Texto(QStringLiteral("TD"), 1, 10, 4, QString(), 6, QStringLiteral("SUM(VALOR)"))
        .Campo(QStringLiteral("FD"), 1, 3, 3, QStringLiteral("DATA"));
    r.Banda(QStringLiteral("Baixo de Grupo/CLIENTE"), 1)
        .Texto(QStringLiteral("TC"), 1, 10, 4, QString(), 6, QStringLiteral("SUM(VALOR)"))
        .Campo(QStringLiteral("FC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    r.Banda(QStringLiteral("Sumário"), 1)
        .Texto(QStringLiteral("TG"), 1, 10, 4, QString(), 6, QStringLiteral("SUM(VALOR)"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 1);
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 3 1 0 A",   "1 3 1 3 1 0 d1",  "2 1 1 3 1 0 1",  "2 5 1 4 1 1 1",
                      "3 1 1 3 1 0 2",   "3 5 1 4 1 1 2",   "4 10 1 4 1 0 3", "4 3 1 3 1 0 d1",
                      "5 3 1 3 1 0 d2",  "6 1 1 3 1 0 1",   "6 5 1 4 1 1 4",  "7 10 1 4 1 0 4",
                      "7 3 1 3 1 0 d2",  "8 10 1 4 1 0 7",  "8 1 1 3 1 0 A",  "9 1 1 3 1 0 B",
                      "10 3 1 3 1 0 d1", "11 1 1 3 1 0 1",  "11 5 1 4 1 1 8", "12 10 1 4 1 0 8",
                      "12 3 1 3 1 0 d1", "13 10 1 4 1 0 8", "13 1 1 3 1 0 B", "14 10 1 4 1 0 15"}));
}

// Rows are in one group while their group field reads as the same value:
// Nulls together, and an integer 1 with a real 1.0 (a column typed by its
// first value, here a real).
TEST_F(MotorTest, GrupoDeNulosEDeNumerosIguais) {
    TRelTeste r;
    r.CamposGrupo = QStringLiteral("K");
    r.Sql(QStringLiteral("D"),
          QStringLiteral("select k, v from (select null as k, 1 as v union all select null, 2"
                         " union all select 1.0, 4 union all select 1, 8"
                         " union all select 2.5, 16 union all select 2.5, 32)"),
          {QStringLiteral("K"), QStringLiteral("V")});
    r.Banda(QStringLiteral("Cabeçalho de Grupo/K"), 1)
        .Campo(QStringLiteral("HK"), 1, 1, 4, QStringLiteral("K"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("V"), 1, 3, 4, QStringLiteral("V"), QStringLiteral("Direita"));
    r.Banda(QStringLiteral("Baixo de Grupo/K"), 1)
        .Texto(QStringLiteral("TK"), 1, 10, 4, QString(), 6, QStringLiteral("SUM(V)"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 1);
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 4 1 0 ", "1 3 1 4 1 1 1", "2 3 1 4 1 1 2", "3 10 1 4 1 0 3",
                      "4 1 1 4 1 0 1", "5 3 1 4 1 1 4", "6 3 1 4 1 1 8", "7 10 1 4 1 0 12",
                      "8 1 1 4 1 0 2.5", "9 3 1 4 1 1 16", "10 3 1 4 1 1 32", "11 10 1 4 1 0 48"}));
}

// A group footer that does not fit ends the page; the next page starts with
// it (after the page header, no group header repeated before it).
TEST_F(MotorTest, BaixoDeGrupoQueNaoCabe) {
    TRelTeste r;
    r.Altura = 6;
    r.CamposGrupo = QStringLiteral("CLIENTE");
    r.Sql(QStringLiteral("D"), QStringLiteral("select cliente, valor from vendas order by 1"),
          {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    r.Banda(QStringLiteral("Cabeçalho de Página"), 1)
        .Texto(QStringLiteral("PH"), 1, 1, 3, QStringLiteral("PH"));
    r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1, false, true)
        .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("V"), 1, 5, 3, QStringLiteral("VALOR"));
    r.Banda(QStringLiteral("Baixo de Grupo/CLIENTE"), 2)
        .Texto(QStringLiteral("TC"), 2, 10, 4, QString(), 6, QStringLiteral("SUM(VALOR)"))
        .Campo(QStringLiteral("FC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 3);
    TArquivoPaginas &p = *rel->Paginas();
    EXPECT_EQ(Pagina(p, 1), (Linhas{"0 1 1 3 1 0 PH", "1 1 1 3 1 0 A", "2 5 1 3 1 0 1",
                                    "3 5 1 3 1 0 2", "4 5 1 3 1 0 4"}));
    EXPECT_EQ(Pagina(p, 2), (Linhas{"0 1 1 3 1 0 PH", "2 10 1 4 1 0 7", "1 1 1 3 1 0 A",
                                    "3 1 1 3 1 0 B", "4 5 1 3 1 0 8"}));
    // At the end of the rows a footer that does not fit leaves the group
    // headers free: the header with ImpMudaPg comes again above it.
    EXPECT_EQ(Pagina(p, 3),
              (Linhas{"0 1 1 3 1 0 PH", "1 1 1 3 1 0 B", "3 10 1 4 1 0 8", "2 1 1 3 1 0 B"}));
}

// ImpMudaPg on the group footer: a running subtotal after the last detail of
// every page inside the group, before the page footer, which still prints.
TEST_F(MotorTest, SubtotaisComImpMudaPg) {
    TRelTeste r;
    r.Altura = 8;
    r.CamposGrupo = QStringLiteral("CLIENTE");
    r.Sql(QStringLiteral("D"), QStringLiteral("select cliente, valor from grupo order by 1, 2"),
          {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1)
        .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("V"), 1, 5, 3, QStringLiteral("VALOR"));
    r.Banda(QStringLiteral("Baixo de Grupo/CLIENTE"), 1, false, true)
        .Texto(QStringLiteral("TC"), 1, 10, 4, QString(), 6, QStringLiteral("SUM(VALOR)"));
    r.Banda(QStringLiteral("Baixo de Página"), 1)
        .Texto(QStringLiteral("PF"), 1, 1, 3, QStringLiteral("PF"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 2);
    TArquivoPaginas &p = *rel->Paginas();
    EXPECT_EQ(Pagina(p, 1),
              (Linhas{"0 1 1 3 1 0 A", "1 5 1 3 1 0 1", "2 5 1 3 1 0 2", "3 5 1 3 1 0 3",
                      "4 5 1 3 1 0 4", "5 10 1 4 1 0 10", "6 1 1 3 1 0 PF"}));
    EXPECT_EQ(Pagina(p, 2),
              (Linhas{"0 5 1 3 1 0 5", "1 5 1 3 1 0 6", "2 10 1 4 1 0 21", "3 1 1 3 1 0 B",
                      "4 5 1 3 1 0 10", "5 10 1 4 1 0 10", "6 1 1 3 1 0 PF"}));
}

// MudaPagina on the group header starts every group but the first on a new
// page; on the footer it ends the page right after the footer.
TEST_F(MotorTest, MudaPagina) {
    struct Caso {
        bool noCabecalho;
        std::vector<Linhas> paginas;
    };
    const Caso casos[] = {
        {true,
         {{"0 1 1 3 1 0 A", "1 5 1 3 1 0 1", "2 5 1 3 1 0 2", "3 5 1 3 1 0 4", "4 10 1 4 1 0 FIM"},
          {"0 1 1 3 1 0 B", "1 5 1 3 1 0 8", "2 10 1 4 1 0 FIM"}}},
        {false,
         {{"0 1 1 3 1 0 A", "1 5 1 3 1 0 1", "2 5 1 3 1 0 2", "3 5 1 3 1 0 4", "4 10 1 4 1 0 FIM"},
          {"0 1 1 3 1 0 B", "1 5 1 3 1 0 8", "2 10 1 4 1 0 FIM"},
          {}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.noCabecalho);
        TRelTeste r;
        r.CamposGrupo = QStringLiteral("CLIENTE");
        r.Sql(QStringLiteral("D"), QStringLiteral("select cliente, valor from vendas order by 1"),
              {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
        r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1, c.noCabecalho)
            .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"));
        r.Banda(QStringLiteral("Detalhe"), 1)
            .Campo(QStringLiteral("V"), 1, 5, 3, QStringLiteral("VALOR"));
        r.Banda(QStringLiteral("Baixo de Grupo/CLIENTE"), 1, !c.noCabecalho)
            .Texto(QStringLiteral("TC"), 1, 10, 4, QStringLiteral("FIM"));
        auto rel = amb.Motor();
        amb.Abre(*rel, r);
        rel->GeraTodas();
        ASSERT_EQ(rel->NumeroPaginas(), int(c.paginas.size()));
        for (size_t i = 0; i < c.paginas.size(); ++i)
            EXPECT_EQ(Pagina(*rel->Paginas(), int(i) + 1), c.paginas[i]) << "página " << i + 1;
    }
}

// A header with both flags: every group on a new page, and the header again
// at the top of each further page of its group (once, not twice).
TEST_F(MotorTest, CabecalhoComMudaPaginaEImpMudaPg) {
    TRelTeste r;
    r.Altura = 5;
    r.CamposGrupo = QStringLiteral("CLIENTE");
    r.Sql(QStringLiteral("D"), QStringLiteral("select cliente, valor from grupo order by 1, 2"),
          {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1, true, true)
        .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"));
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("V"), 1, 5, 3, QStringLiteral("VALOR"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 3);
    TArquivoPaginas &p = *rel->Paginas();
    EXPECT_EQ(Pagina(p, 1),
              (Linhas{"0 1 1 3 1 0 A", "1 5 1 3 1 0 1", "2 5 1 3 1 0 2", "3 5 1 3 1 0 3"}));
    EXPECT_EQ(Pagina(p, 2),
              (Linhas{"0 1 1 3 1 0 A", "1 5 1 3 1 0 4", "2 5 1 3 1 0 5", "3 5 1 3 1 0 6"}));
    EXPECT_EQ(Pagina(p, 3), (Linhas{"0 1 1 3 1 0 B", "1 5 1 3 1 0 10"}));
}

// Sumario_Rodape: the summary sits right above the page footer, which takes
// the last line.
TEST_F(MotorTest, SumarioERodapeNoPeDaPagina) {
    TRelTeste r = Listagem(10, 2);
    r.SumarioRodape = true;
    r.Banda(QStringLiteral("Sumário"), 1)
        .Texto(QStringLiteral("SU"), 1, 1, 3, QStringLiteral("SU"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 10 1 0 CAB", "2 1 1 5 1 0 1", "3 1 1 5 1 0 2", "7 1 1 3 1 0 SU",
                      "8 1 1 10 1 0 ROD"}));
}

// A report after one with Rels_Continuo goes on below that run's last band:
// no page header on its first page, rows counted from its own start, the
// page not counted again, header byte 8 set.
TEST_F(MotorTest, ExecucaoContinuada) {
    TRelTeste r1;
    r1.RelsContinuo = true;
    r1.Sql(QStringLiteral("D"), QStringLiteral("select id from numeros where id <= 3"),
           {QStringLiteral("ID")});
    r1.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C1"), 1, 1, 5, QStringLiteral("ID"));
    TRelTeste r2;
    r2.Sql(QStringLiteral("D"), QStringLiteral("select id from numeros where id <= 2"),
           {QStringLiteral("ID")});
    r2.Banda(QStringLiteral("Cabeçalho de Página"), 1)
        .Texto(QStringLiteral("PH"), 1, 1, 3, QStringLiteral("PH"));
    r2.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C2"), 1, 1, 5, QStringLiteral("ID"))
        .Texto(QStringLiteral("NP"), 1, 10, 3, QString(), 7);
    auto rel = amb.Motor();
    amb.Abre(*rel, r1, QStringLiteral("r1.rel"));
    rel->GeraTodas();
    EXPECT_EQ(rel->LinhaAtual, 4);
    rel->Fechar();
    amb.Abre(*rel, r2, QStringLiteral("r2.rel"));
    EXPECT_TRUE(rel->Continuacao);
    EXPECT_EQ(rel->DeslocamentoLinha, 3);
    rel->GeraTodas();
    ASSERT_EQ(rel->NumeroPaginas(), 1);
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 10 1 3 1 0 1", "0 1 1 5 1 0 1", "1 10 1 3 1 0 1", "1 1 1 5 1 0 2"}));
    EXPECT_EQ(rel->Paginas()->LeCabecalho().Continuacao, true);
    EXPECT_EQ(rel->ContadorPaginas, 1);
}

// Pages before the target get their index entry and no records; asking for
// page 1 of a long report reads only the rows page 1 shows: the query fails
// from row 100 on, and page 1 is laid out all the same.
TEST_F(MotorTest, GeracaoPreguicosa) {
    TRelTeste r = Listagem(10, 20);
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraAtePagina(3);
    EXPECT_EQ(rel->NumeroPaginas(), 3);
    EXPECT_EQ(rel->PaginaAlvo, 0);
    TArquivoPaginas &p = *rel->Paginas();
    const QByteArray idx = p.LeIndice();
    ASSERT_EQ(idx.size(), 12);
    EXPECT_EQ(qFromLittleEndian<quint32>(idx.constData()), 80u);
    EXPECT_EQ(qFromLittleEndian<quint32>(idx.constData() + 4), 80u);
    EXPECT_EQ(qFromLittleEndian<quint32>(idx.constData() + 8), 80u);
    EXPECT_TRUE(Pagina(p, 1).empty());
    EXPECT_TRUE(Pagina(p, 2).empty());
    EXPECT_EQ(Pagina(p, 3).front(), "0 1 1 10 1 0 CAB");
    EXPECT_EQ(Pagina(p, 3)[1], "2 1 1 5 1 0 11");
    rel->Fechar(); // the page store is the engine's alone while it is open

    TRelTeste l2;
    l2.Altura = 10;
    l2.SqlDetalhe = QStringLiteral("X");
    l2.Sql(QStringLiteral("X"),
           QStringLiteral("select case when id >= 100 then json(id || 'x') else id end as id "
                          "from numeros order by rowid"),
           {QStringLiteral("ID")});
    l2.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C1"), 1, 1, 5, QStringLiteral("ID"), QStringLiteral("Esquerda"), {},
               QStringLiteral("X"));
    auto rel2 = amb.Motor();
    amb.Abre(*rel2, l2, QStringLiteral("longo.rel"));
    rel2->GeraPagina();
    EXPECT_EQ(rel2->NumeroPaginas(), 1);
    EXPECT_FALSE(rel2->Terminado);
    EXPECT_EQ(Pagina(*rel2->Paginas(), 1).back(), "8 1 1 5 1 0 9");
    EXPECT_FALSE(Mensagem([&] { rel2->GeraTodas(); }).isEmpty());
}

// A detail of 10,000 rows, most of them read ahead by the data layer: every
// row is printed once and in order, and the group totals and the summary
// count each row once.
TEST_F(MotorTest, DetalheLongoLidoAdiante) {
    TRelTeste r;
    r.Altura = 200;
    r.CamposGrupo = QStringLiteral("G");
    r.Sql(QStringLiteral("D"),
          QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s"
                         " where n < 10000) select (n - 1) / 1000 as g, n from s"),
          {QStringLiteral("G"), QStringLiteral("N")});
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("CN"), 1, 1, 6, QStringLiteral("N"), QStringLiteral("Direita"));
    r.Banda(QStringLiteral("Baixo de Grupo/G"), 1)
        .Texto(QStringLiteral("TG"), 1, 10, 10, QString(), 6, QStringLiteral("SUM(N)"));
    r.Banda(QStringLiteral("Sumário"), 1)
        .Texto(QStringLiteral("TS"), 1, 25, 10, QString(), 6, QStringLiteral("SUM(N)"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    std::vector<long long> detalhes, grupos, sumario;
    for (int p = 1; p <= rel->NumeroPaginas(); ++p)
        for (const TRegistroPagina &reg : rel->Paginas()->LePagina(p)) {
            const long long v = QByteArray(reg.Texto).trimmed().toLongLong();
            (reg.Coluna == 1 ? detalhes : reg.Coluna == 10 ? grupos : sumario).push_back(v);
        }
    ASSERT_EQ(detalhes.size(), 10000u);
    for (size_t i = 0; i < detalhes.size(); ++i)
        ASSERT_EQ(detalhes[i], static_cast<long long>(i + 1));
    ASSERT_EQ(grupos.size(), 10u);
    for (size_t k = 0; k < grupos.size(); ++k)
        EXPECT_EQ(grupos[k], static_cast<long long>(1000000 * k + 500500)) << k;
    EXPECT_EQ(sumario, std::vector<long long>{50005000});
}

// The group instruction is located on the detail's group values; a group
// with no row of its own prints the empty row appended at activation.
TEST_F(MotorTest, InstrucaoDeGrupo) {
    TRelTeste r;
    r.CamposGrupo = QStringLiteral("CLIENTE");
    r.SqlGrupo = QStringLiteral("G");
    r.Sql(QStringLiteral("D"), QStringLiteral("select cliente, valor from vendas order by 1"),
          {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    r.Sql(QStringLiteral("G"), QStringLiteral("select cliente, nome from nomes"),
          {QStringLiteral("CLIENTE"), QStringLiteral("NOME")});
    r.Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"), 1)
        .Campo(QStringLiteral("HC"), 1, 1, 3, QStringLiteral("CLIENTE"))
        .Campo(QStringLiteral("HN"), 1, 5, 5, QStringLiteral("NOME"), QStringLiteral("Esquerda"),
               {}, QStringLiteral("G"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraTodas();
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 3 1 0 A", "0 5 1 5 1 0 Ana", "1 1 1 3 1 0 B", "1 5 1 5 1 0 "}));
}

// A detail band taller than the room a page has for it would give the same
// empty page forever: the run stops with a message instead.
TEST_F(MotorTest, BandaMaiorQueAPagina) {
    TRelTeste r = Listagem(10, 3);
    r.Banda(QStringLiteral("Cabeçalho de Coluna"), 5)
        .Texto(QStringLiteral("CC"), 1, 1, 3, QStringLiteral("CC"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    const QString m = Mensagem([&] { rel->GeraTodas(); });
    EXPECT_TRUE(m.contains(QStringLiteral("\"Cabeçalho de Coluna\" não cabe"))) << m.toStdString();
}

// The CSV export: detail fields by column, names then values, ";" inside a
// value turned into ","; the run goes on after it as if nothing happened.
TEST_F(MotorTest, ExportaCsvGuardaAPosicao) {
    TRelTeste r;
    r.Altura = 3;
    r.Sql(QStringLiteral("D"),
          QStringLiteral("select cliente || ';x' as cliente, valor from vendas order by valor"),
          {QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("V"), 1, 10, 3, QStringLiteral("VALOR"))
        .Campo(QStringLiteral("C"), 1, 1, 5, QStringLiteral("CLIENTE"));
    auto semExport = amb.Motor();
    amb.Abre(*semExport, r);
    semExport->GeraTodas();
    std::vector<Linhas> esperado;
    for (int i = 1; i <= semExport->NumeroPaginas(); ++i)
        esperado.push_back(Pagina(*semExport->Paginas(), i));
    semExport->Fechar();

    auto rel = amb.Motor();
    amb.Abre(*rel, r);
    rel->GeraPagina();
    const QString csv = amb.Caminho(QStringLiteral("x.csv"));
    rel->ExportaCsv(csv);
    rel->GeraTodas();
    std::vector<Linhas> obtido;
    for (int i = 1; i <= rel->NumeroPaginas(); ++i)
        obtido.push_back(Pagina(*rel->Paginas(), i));
    EXPECT_EQ(obtido, esperado);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CLIENTE;VALOR\r\nA,x;1\r\nA,x;2\r\nA,x;4\r\nB,x;8\r\n"));

    rel->Fechar();
    EXPECT_EQ(Mensagem([&] { rel->ExportaCsv(csv); }),
              QStringLiteral("Relatório não está aberto!"));
}

} // namespace
