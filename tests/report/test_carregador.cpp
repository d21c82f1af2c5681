// The engine's load of report files: the worked example, the conversions from
// design pixels, and every failure with its message.
#include "support_relatorios.h"

#include "base/erro.h"
#include "base/regini.h"
#include "report/modelo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relatorios;

namespace {
// The expectations in ExemploCompleto are the contents of this sample file, read from the source
// tree, so editing the file means editing that test.
const QString kExemplo = QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/dados/exemplo.rel");

// Loads from bytes held in memory through TRegIniFile::DoConteudo, so the tests below never touch
// the disk; a second call on the same TRegRel loads over what the first one built.
void carrega(TRegRel &rel, const QByteArray &bytes) {
    rel.Carrega(TRegIniFile::DoConteudo(bytes));
}

// Only EErro is caught and turned into its message; a load that succeeds returns the sentinel
// text, so a test expecting an error fails with a readable value instead of an uncaught exception.
QString mensagemDe(const QByteArray &bytes) {
    TRegRel rel;
    try {
        carrega(rel, bytes);
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return QStringLiteral("(carregou sem erro)");
}

// One detail band of three lines (57 pixels at 19) holding the given objects.
QByteArray comBanda(const char *objetos, const char *global = "") {
    // The optional global lines are inserted before "[Sqls]" so they land in the [Global] section,
    // and the object sections follow the band section so they belong to it.
    return Arquivo(QStringLiteral("[Global]\nSqlDetalhe=S\n") + QString::fromUtf8(global) +
                   QStringLiteral("[Sqls]\nS=<\n[B]\nClass=TPanel\nHeight=57\nType=Detalhe\n") +
                   QString::fromUtf8(objetos));
}
} // namespace

// After a successful load Relatorio holds the path given, and Carregando is false again.
TEST(Carregador, ExemploCompleto) {
    TRegRel rel;
    rel.Carrega(kExemplo);
    EXPECT_EQ(rel.Relatorio(), kExemplo);
    EXPECT_FALSE(rel.Carregando());
    EXPECT_EQ(rel.Altura, 66);
    EXPECT_EQ(rel.Largura, 80);
    EXPECT_FALSE(rel.E8LinhasPol);
    EXPECT_EQ(rel.SqlDetalhe, "Sql1");
    EXPECT_EQ(rel.SqlGrupo, "");
    EXPECT_TRUE(rel.BaixoRodape);
    EXPECT_FALSE(rel.SumarioRodape || rel.CabColGrupo || rel.Continuo || rel.RelsContinuo);
    // CamposGrupo has two leading entries before the named fields, so CLIENTE, the first name in
    // the file, is index 2; the group header below uses that index as its Grupo.
    ASSERT_EQ(rel.CamposGrupo.size(), 3u);
    EXPECT_EQ(rel.CamposGrupo[2].Nome, "CLIENTE");

    ASSERT_EQ(rel.NumeroSqls(), 1);
    const TRelSql &sql = rel.Sqls(0);
    EXPECT_EQ(sql.Nome(), "Sql1");
    EXPECT_EQ(sql.Texto, QStringList({"select cliente, valor", "from vendas",
                                      "where data >= :DATAINI", "order by cliente"}));
    EXPECT_EQ(sql.Campos, QStringList({"CLIENTE", "VALOR"}));
    // SqlDetalheFonte points at the same TRelSql held in the list, not at a copy.
    EXPECT_EQ(rel.SqlDetalheFonte(), &sql);

    ASSERT_EQ(rel.NumeroBandas(), 2);
    const TRelBanda &grupo = rel.Bandas(0);
    EXPECT_EQ(grupo.Tipo(), tbCabecalhoGrupo);
    EXPECT_EQ(grupo.Grupo, 2);
    EXPECT_EQ(grupo.Altura, 2);
    EXPECT_FALSE(grupo.MudaPagina || grupo.ImpMudaPg);
    ASSERT_EQ(grupo.NumeroCampos(), 1);
    EXPECT_EQ(grupo.NumeroTextos(), 0);
    const TRelCampo &c1 = grupo.Campos(0);
    EXPECT_EQ(c1.Nome(), "Campo1");
    EXPECT_EQ(c1.LigSql(), "Sql1");
    EXPECT_EQ(c1.CampoDb(), "CLIENTE");
    EXPECT_EQ(c1.Linha(), 1);
    EXPECT_EQ(c1.Coluna(), 1);
    EXPECT_EQ(c1.Altura(), 1);
    EXPECT_EQ(c1.Largura(), 30);
    EXPECT_EQ(c1.TipoImpressao(), tiNormal);
    EXPECT_EQ(c1.Alinhamento(), 0);

    const TRelBanda &detalhe = rel.Bandas(1);
    EXPECT_EQ(detalhe.Tipo(), tbDetalhe);
    // Bands that are not group bands carry group -1.
    EXPECT_EQ(detalhe.Grupo, -1);
    EXPECT_EQ(detalhe.Altura, 1);
    ASSERT_EQ(detalhe.NumeroCampos(), 1);
    const TRelCampo &c2 = detalhe.Campos(0);
    EXPECT_EQ(c2.CampoDb(), "VALOR");
    EXPECT_EQ(c2.Coluna(), 61);
    EXPECT_EQ(c2.Largura(), 12);
    EXPECT_EQ(c2.Alinhamento(), 1);
    // Alignment 1 corresponds to the exact text "Direita"; see AlinhamentoETexto.
    EXPECT_EQ(c2.Mascara(), ",0.00");

    ASSERT_EQ(rel.Parametros.size(), 1u);
    const TRecParam &p = rel.Parametros[0];
    EXPECT_EQ(p.Nome, "DATAINI");
    EXPECT_EQ(p.Rotulo, "Data inicial");
    EXPECT_EQ(p.Tipo, tpData);
    EXPECT_EQ(p.Opcoes, "");
    EXPECT_EQ(p.ValorPadrao, "");
    // A parameter's value stays null until the parameters are entered when the report is opened.
    EXPECT_TRUE(p.Valor.isNull());
}

// The copy has LF line ends, and the path asks for it with backslashes and other capitals; the
// load still finds the file and reads both bands.
TEST(Carregador, CaminhoComBarrasInvertidasMaiusculasEFimDeLinhaLF) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Relatorio"));
    QFile f(dir.path() + "/Relatorio/Vendas.rel");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QFile exemplo(kExemplo);
    ASSERT_TRUE(exemplo.open(QIODevice::ReadOnly));
    f.write(exemplo.readAll().replace("\r\n", "\n"));
    f.close();

    QString comoWindows = dir.path() + "\\relatorio\\VENDAS.REL";
    TRegRel rel;
    rel.Carrega(comoWindows);
    EXPECT_EQ(rel.NumeroBandas(), 2);
    EXPECT_EQ(rel.NumeroObjetos(), 2);
    EXPECT_EQ(rel.Bandas(1).Campos(0).Coluna(), 61);
}

// The message carries the path as given; a failed load leaves Relatorio empty and Carregando
// false.
TEST(Carregador, ArquivoAusente) {
    TRegRel rel;
    const QString caminho = QStringLiteral("/nao/existe/rel.rel");
    try {
        rel.Carrega(caminho);
        FAIL() << "carregou";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "Arquivo Não Existente: /nao/existe/rel.rel");
    }
    EXPECT_EQ(rel.Relatorio(), "");
    EXPECT_FALSE(rel.Carregando());
}

// A SqlDetalhe naming no SQL fails, and so does a missing key, which gives the empty name in
// quotes.
TEST(Carregador, SemSqlDetalhe) {
    EXPECT_EQ(mensagemDe(Arquivo("[Global]\nSqlDetalhe=X\n")), "Sql não encontrado: \"X\"");
    EXPECT_EQ(mensagemDe(Arquivo("[Global]\nHeight=66\n")), "Sql não encontrado: \"\"");
}

// With EntreLinhas=15 a line is 15 pixels: Line=30 gives 30 div 15 = 2, plus one for the first
// line, 3. Without it a line is 19 pixels: 30 div 19 = 1, plus one, 2. The second load on the same
// object clears E8LinhasPol again.
TEST(Carregador, EntreLinhasConverteLinhas) {
    TRegRel rel;
    carrega(rel, comBanda("[T]\nClass=TTexto\nLine=30\n", "EntreLinhas=15\n"));
    EXPECT_TRUE(rel.E8LinhasPol);
    EXPECT_EQ(rel.Bandas(0).Altura, 3); // 57 div 15
    EXPECT_EQ(rel.Bandas(0).Textos(0).Linha(), 3);
    carrega(rel, comBanda("[T]\nClass=TTexto\nLine=30\n"));
    EXPECT_FALSE(rel.E8LinhasPol);
    EXPECT_EQ(rel.Bandas(0).Textos(0).Linha(), 2);
}

// Normal print takes 10 pixels per column and expanded print 20, and columns count from 1:
// Colum=25 gives 25/10 + 1 = 3.5, rounded to 4; Width=25 gives 2.5, rounded to 2. Unknown
// TypePrint values (0 and 9) give reduced print, while no TypePrint gives normal print. With no
// Colum or Width the text sits at column 1 with width 0.
TEST(Carregador, ColunasArredondamMetadesParaPar) {
    struct Caso {
        const char *objeto;
        int coluna, largura, tipo;
    } casos[] = {
        {"TypePrint=1\nColum=117\nWidth=117\n", 21, 20, tiReduzido},
        {"Colum=25\nWidth=25\n", 4, 2, tiNormal},                 // 3.5 -> 4, 2.5 -> 2
        {"Colum=15\nWidth=35\n", 2, 4, tiNormal},                 // 2.5 -> 2, 3.5 -> 4
        {"TypePrint=3\nColum=30\nWidth=50\n", 2, 2, tiExpandido}, // 2.5 -> 2
        {"TypePrint=4\nColum=0\nWidth=10\n", 1, 1, tiNormalNegrito},
        {"TypePrint=5\n", 1, 0, tiExpandidoNegrito},
        {"TypePrint=9\n", 1, 0, tiReduzido},
        {"TypePrint=0\n", 1, 0, tiReduzido},
        {"", 1, 0, tiNormal},
    };
    // Each case starts from a new TRegRel, so nothing carries over from the case before.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.objeto);
        TRegRel rel;
        carrega(rel, comBanda((QByteArray("[T]\nClass=TTexto\n") + c.objeto).constData()));
        const TRelTexto &t = rel.Bandas(0).Textos(0);
        EXPECT_EQ(t.Coluna(), c.coluna);
        EXPECT_EQ(t.Largura(), c.largura);
        EXPECT_EQ(t.TipoImpressao(), c.tipo);
    }
}

// Alignment compares whole words with exact case ("Centro" gives 2, "Direita" 1, anything else 0).
// The Text value is split into lines at its separator character, and its trailing separator adds
// no empty line.
TEST(Carregador, AlinhamentoETexto) {
    TRegRel rel;
    carrega(rel, comBanda("[TA]\nClass=TTexto\nAlignment=Centro\nText=<umÿdoisÿ\nFuncao=3\n"
                          "Mascara=##\n[TB]\nClass=TTexto\nAlignment=direita\n"
                          "[TC]\nClass=ttexto\nAlignment=Direita\n"));
    const TRelBanda &b = rel.Bandas(0);
    ASSERT_EQ(b.NumeroTextos(), 2); // "ttexto" is an object, and a field
    ASSERT_EQ(b.NumeroCampos(), 1);
    EXPECT_EQ(b.Textos(0).Alinhamento(), 2);
    EXPECT_EQ(b.Textos(0).Texto(), QStringList({"um", "dois"}));
    EXPECT_EQ(b.Textos(0).Funcao(), 3);
    EXPECT_EQ(b.Textos(0).Mascara(), "##");
    EXPECT_EQ(b.Textos(1).Alinhamento(), 0); // the comparison is exact
    EXPECT_EQ(b.Campos(0).Nome(), "TC");
    EXPECT_EQ(b.Campos(0).Alinhamento(), 1);
}

// A group band's Grupo is the index of the named field in CamposGrupo (CLIENTE 2, DATA 3), and
// "Total" bands load as group footers. A name that differs in case finds no field and leaves -1.
TEST(Carregador, BandasDeGrupo) {
    TRegRel rel;
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=CLIENTE,DATA\n[Sqls]\nS=<\n"
                         "[B1]\nClass=TPanel\nType=Baixo de Grupo/CLIENTE\n"
                         "[B2]\nClass=TPanel\nType=Cabeçalho de Grupo/cliente\n"
                         "[B3]\nClass=TPanel\nType=Total/DATA\n"));
    ASSERT_EQ(rel.NumeroBandas(), 3);
    EXPECT_EQ(rel.Bandas(0).Tipo(), tbBaixoGrupo);
    EXPECT_EQ(rel.Bandas(0).Grupo, 2);
    EXPECT_EQ(rel.Bandas(1).Tipo(), tbCabecalhoGrupo);
    EXPECT_EQ(rel.Bandas(1).Grupo, -1); // case matters
    EXPECT_EQ(rel.Bandas(2).Tipo(), tbBaixoGrupo);
    EXPECT_EQ(rel.Bandas(2).Grupo, 3);
    EXPECT_EQ(&rel.BandaPorTipo(tbBaixoGrupo, 3), &rel.Bandas(2));
    // A group band is created as if its group were -1: after a header of an
    // unknown field, a header of a known one is a second band of that kind.
    EXPECT_EQ(mensagemDe(Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=DATA\n[Sqls]\nS=<\n"
                                 "[B1]\nClass=TPanel\nType=Cabeçalho de Grupo/cliente\n"
                                 "[B2]\nClass=TPanel\nType=Cabeçalho de Grupo/DATA\n")),
              "Banda já Existe!");
}

// With a name repeated in CamposGrupo, the band takes the index of the last one: A,B,A occupies
// indices 2, 3 and 4, so A gives 4.
TEST(Carregador, UltimoCampoDeGrupoIgualVence) {
    TRegRel rel;
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=A,B,A\n[Sqls]\nS=<\n"
                         "[B1]\nClass=TPanel\nType=Cabeçalho de Grupo/A\n"));
    EXPECT_EQ(rel.Bandas(0).Grupo, 4);
}

// Traces of the count: "A,,B" gives 2 + 3 = 5 entries, the inner empty name kept at index 3; "A,"
// gives 3, so the trailing empty name is not kept; no CamposGrupo key leaves only the two leading
// entries.
TEST(Carregador, ListaDeCamposDeGrupo) {
    TRegRel rel;
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=A,,B\n[Sqls]\nS=<\n"));
    ASSERT_EQ(rel.CamposGrupo.size(), 5u);
    EXPECT_EQ(rel.CamposGrupo[3].Nome, "");
    EXPECT_EQ(rel.CamposGrupo[4].Nome, "B");
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=A,\n[Sqls]\nS=<\n"));
    EXPECT_EQ(rel.CamposGrupo.size(), 3u);
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\n[Sqls]\nS=<\n"));
    EXPECT_EQ(rel.CamposGrupo.size(), 2u);
}

// Parent=B is not consulted: the text is placed in B2, the band whose section comes just before
// it.
TEST(Carregador, ObjetoPertenceABandaAnterior) {
    TRegRel rel;
    carrega(rel, comBanda("[B2]\nClass=TPanel\nType=Título\nHeight=19\n"
                          "[T]\nClass=TTexto\nParent=B\n"));
    EXPECT_EQ(rel.Bandas(0).NumeroTextos(), 0);
    EXPECT_EQ(rel.Bandas(1).NumeroTextos(), 1);
}

// A parameter line has, in order, its index, name, label, type, size, precision, options and
// default value. The type name matches with any case, and an unknown one gives tpDesconhecido. A
// precision that is blank or not a number gives 0.
TEST(Carregador, ParametrosDeTodosOsTipos) {
    TRegRel rel;
    carrega(rel, ComCabeca("[Parametros]\n"
                           "Linha1=<1ÿVALORÿValorÿnumericoÿ 10ÿ 2ÿa;bÿ5ÿ\n"
                           "Linha2=<2ÿNOMEÿNomeÿTextoÿ30ÿ\n"
                           "Linha3=<3ÿQUANDOÿQuandoÿData / Horaÿ\n"
                           "Linha4=<4ÿOKÿOk?ÿBooleanoÿ\n"
                           "Linha5=<5ÿXÿXÿMoedaÿ\n"
                           "Linha6=<6ÿVÿVÿNumericoÿ3ÿ  ÿ\n"
                           "Linha7=<7ÿWÿWÿNumericoÿ3ÿ2xÿ\n"));
    ASSERT_EQ(rel.Parametros.size(), 7u);
    const auto &p = rel.Parametros;
    EXPECT_EQ(p[0].Tipo, tpNumero);
    EXPECT_EQ(p[0].Tamanho, 10);
    EXPECT_EQ(p[0].Precisao, 2); // leading blanks are allowed
    EXPECT_EQ(p[0].Opcoes, "a;b");
    EXPECT_EQ(p[0].ValorPadrao, "5");
    EXPECT_EQ(p[1].Tipo, tpTexto);
    EXPECT_EQ(p[1].Tamanho, 30);
    EXPECT_EQ(p[1].Opcoes, "");
    EXPECT_EQ(p[2].Tipo, tpDataHora);
    EXPECT_EQ(p[3].Tipo, tpBooleano);
    EXPECT_EQ(p[4].Tipo, tpDesconhecido);
    EXPECT_EQ(p[5].Precisao, 0);
    EXPECT_EQ(p[6].Precisao, 0);
}

// Continuacao is set when the load before, on the same object, had Rels_Continuo, and is cleared
// when the load before did not; Rels_Continuo itself does not make the current report a
// continuation.
TEST(Carregador, ContinuacaoVemDoRelatorioAnterior) {
    TRegRel rel;
    const char *continuo = "[Global]\nSqlDetalhe=S\nRels_Continuo=1\n[Sqls]\nS=<\n";
    carrega(rel, Arquivo(continuo));
    EXPECT_TRUE(rel.RelsContinuo);
    EXPECT_FALSE(rel.Continuacao);
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\n[Sqls]\nS=<\n"));
    EXPECT_TRUE(rel.Continuacao);
    EXPECT_FALSE(rel.RelsContinuo);
    carrega(rel, Arquivo(continuo));
    EXPECT_FALSE(rel.Continuacao);
}

namespace {
// The test hook has to return some TExpressaoBase, so this subclass records only the text it was
// given.
struct ExpressaoTeste : TExpressaoBase {
    QString texto;
};
} // namespace

// The hook is called only for T1 (function 6) and T2 (function 262), in file order; T3, with
// function 5, keeps neither text nor expression. T1 takes its band's group, B's index 3, and T2
// takes GrupoSistema=1. When the hook throws, its EErro ends the load unchanged, no expression is
// kept, and Carregando is false again.
TEST(Carregador, ExpressaoDeGrupoPassaPeloCompilador) {
    TRegRel rel;
    QStringList compiladas;
    rel.CompiladorExpressao = [&](TRelTexto &t, const QString &expr) {
        if (expr == "ruim")
            throw EErro("Expressão inválida: ruim");
        compiladas << t.Nome() + "=" + expr;
        auto e = std::make_unique<ExpressaoTeste>();
        e->texto = expr;
        return std::unique_ptr<TExpressaoBase>(std::move(e));
    };
    carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\nCamposGrupo=A,B\n[Sqls]\nS=<\n"
                         "[B1]\nClass=TPanel\nType=Baixo de Grupo/B\nHeight=19\n"
                         "[T1]\nClass=TTexto\nFuncao=6\nExpressaoGrupo=SOMA(X)\n"
                         "[T2]\nClass=TTexto\nFuncao=262\nGrupoSistema=1\nExpressaoGrupo=CONTA\n"
                         "[T3]\nClass=TTexto\nFuncao=5\nExpressaoGrupo=NADA\n"));
    EXPECT_EQ(compiladas, QStringList({"T1=SOMA(X)", "T2=CONTA"}));
    ASSERT_EQ(rel.NumeroExpressoes(), 2);
    EXPECT_EQ(rel.Expressoes(0).Grupo, 3); // the band's group
    EXPECT_EQ(rel.Expressoes(1).Grupo, 1); // the page group
    EXPECT_EQ(rel.Bandas(0).Textos(2).TextoExpressaoGrupo(), "");
    EXPECT_EQ(rel.Bandas(0).Textos(2).ExpressaoGrupo(), nullptr);

    try {
        carrega(rel, Arquivo("[Global]\nSqlDetalhe=S\n[Sqls]\nS=<\n[B1]\nClass=TPanel\n"
                             "Type=Sumário\n[T1]\nClass=TTexto\nFuncao=6\nExpressaoGrupo=ruim\n"));
        FAIL() << "carregou";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "Expressão inválida: ruim");
    }
    EXPECT_EQ(rel.NumeroExpressoes(), 0);
    EXPECT_FALSE(rel.Carregando());
}

// No hook is set here, so the engine's own compiler runs; the load must end with some error
// message, whatever its text.
TEST(Carregador, ExpressaoQueNaoCompilaFalhaACarga) {
    // The engine's own compiler: its error ends the load as raised.
    const QString msg =
        mensagemDe(Arquivo("[Global]\nSqlDetalhe=S\n[Sqls]\nS=<\n[B1]\nClass=TPanel\n"
                           "Type=Sumário\nHeight=19\n[T1]\nClass=TTexto\nFuncao=6\n"
                           "ExpressaoGrupo=SOMA(((\n"));
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_NE(msg, "(carregou sem erro)");
}

TEST(Carregador, NovaCargaEsvaziaODocumento) {
    TRegRel rel;
    rel.Carrega(kExemplo);
    // The second detail band is rejected, because only one band of each type and group may exist.
    EXPECT_THROW(carrega(rel, ComCabeca("[B1]\nClass=TPanel\nType=Detalhe\n[B2]\nClass=TPanel\n"
                                        "Type=Detalhe\n")),
                 EErro);
    // What the failed load built stays until the next load; nothing of the
    // report before it does.
    EXPECT_EQ(rel.NumeroBandas(), 1);
    EXPECT_EQ(rel.Parametros.size(), 0u);
    EXPECT_EQ(rel.Relatorio(), "");
}

// Each CasoFalha decides whether its sections are wrapped with ComCabeca or given as a whole file
// to Arquivo, and the message must match exactly.
class FalhaDeCarga : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(FalhaDeCarga, DaAMensagem) {
    const CasoFalha &c = GetParam();
    const QByteArray bytes =
        c.semCabeca ? Arquivo(QString::fromUtf8(c.secoes)) : ComCabeca(c.secoes);
    EXPECT_EQ(mensagemDe(bytes), QString::fromUtf8(c.mensagem));
}

// The case's nome becomes the test's name, so each name in CasosFalha must be unique and valid as
// a googletest name.
INSTANTIATE_TEST_SUITE_P(Tabela, FalhaDeCarga, ::testing::ValuesIn(CasosFalha()),
                         [](const auto &info) { return std::string(info.param.nome); });
