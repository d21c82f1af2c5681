// The parameter grid's keys and buttons and the general settings' rules,
// without the window, asserted on the document and on the saved file.
#include "base/regini.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"
#include "designer/parametros_gerais.h"
#include "support_designer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace designer_teste;

namespace {
// Builds the ini view from the document's serialized content, so each test reads what saving would
// write without touching the disk.
TRegIniFile arquivo(const TDocumento &doc) {
    return TRegIniFile::DoConteudo(doc.ConteudoArquivo());
}

// Answers yes to every confirmation, for calls where the wording of the question is not checked.
const TConfirma sim = [](const QString &) { return true; };

// Rows named P1..Pn.
void linhas(TDocumento &doc, int n) {
    // Cleared first so the document holds exactly n rows, each ColunasParametro cells wide with
    // the name in cell 1.
    doc.Parametros.clear();
    for (int i = 1; i <= n; ++i) {
        TLinhaParametro l(ColunasParametro);
        l[1] = QStringLiteral("P%1").arg(i);
        doc.Parametros.append(l);
    }
}
} // namespace

// Enter on the last column (7) wraps to the name cell (column 1) of the same row, while on column
// 3 it moves on to column 4.
TEST(Parametros, TeclasEBotoesDaGrade) {
    EXPECT_EQ(TeclaEnterGrade({2, 7}), (TCelulaGrade{2, 1}));
    EXPECT_EQ(TeclaEnterGrade({2, 3}), (TCelulaGrade{2, 4}));
    // One title for each column of a row.
    EXPECT_EQ(TitulosParametros().size(), ColunasParametro);
    EXPECT_EQ(LargurasParametros().at(6), 400);
    // The menu shows the accented label while TipoDoMenu gives the stored name without the accent.
    EXPECT_EQ(TipoDoMenu(0), QStringLiteral("Numerico"));
    EXPECT_EQ(ItensMenuTipo().at(0), QStringLiteral("Numérico"));

    TDocumento doc;
    linhas(doc, 5);
    QStringList perguntas;
    // Records each question and confirms it, so the test can check that exactly one question was
    // asked.
    const TConfirma registra = [&](const QString &p) {
        perguntas << p;
        return true;
    };
    // Grid row 3 is P3; once confirmed, the row goes and the cursor lands on the name cell of the
    // row above, {2, 1}.
    EXPECT_EQ(RemoverLinha(doc, {3, 4}, registra), (TCelulaGrade{2, 1}));
    EXPECT_EQ(perguntas, QStringList{MsgExcluirLinhaParametro});
    // The remaining names in their order; the removed row leaves no gap.
    EXPECT_EQ(ItensMenuParametros(doc), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"),
                                                     QStringLiteral("P4"), QStringLiteral("P5")}));
    // "Não" only moves to the name cell.
    EXPECT_EQ(RemoverLinha(doc, {3, 4}, [](const QString &) { return false; }),
              (TCelulaGrade{3, 1}));
    // The refused removal kept all four rows (P1, P2, P4, P5).
    EXPECT_EQ(doc.Parametros.size(), 4);
    // The first row has no row above, so the cursor stays on row 1, which now holds P2.
    EXPECT_EQ(RemoverLinha(doc, {1, 2}, sim), (TCelulaGrade{1, 1}));
    EXPECT_EQ(doc.Parametros.first().at(1), QStringLiteral("P2"));

    // Inserts an empty row above grid row 2: P2, "", P4, P5, with the cursor on the new row's name
    // cell.
    EXPECT_EQ(InserirLinhaAcima(doc, {2, 5}), (TCelulaGrade{2, 1}));
    EXPECT_TRUE(doc.Parametros.at(1).at(1).isEmpty());
    EXPECT_EQ(doc.Parametros.at(2).at(1), QStringLiteral("P4"));
    // Appends after the four rows, so the new row is 5 and the cursor goes to its name cell.
    EXPECT_EQ(InserirLinha(doc), (TCelulaGrade{5, 1}));
    DefineCelula(doc, {5, 1}, QStringLiteral("data_ini"));
    DefineCelula(doc, {5, 3}, TipoDoMenu(1));
    EXPECT_EQ(doc.Parametros.at(4).at(1), QStringLiteral("DATA_INI"));
    // Choosing index 1 of the predefined lists on row 2 fills both cell 1 (name) and cell 2
    // (label) of the empty row.
    EscolhePredefinido(doc, 2, {QStringLiteral("EMPRESA"), QStringLiteral("FILIAL")},
                       {QStringLiteral("Empresa"), QStringLiteral("Filial")}, 1);
    EXPECT_EQ(doc.Parametros.at(1).mid(1, 2),
              (QStringList{QStringLiteral("FILIAL"), QStringLiteral("Filial")}));

    // Rows are saved in section "Parametros" as list keys Linha1..LinhaN, so Linha5 is the row
    // appended above.
    const TRegIniFile ini = arquivo(doc);
    QStringList l5;
    ini.ReadList(QStringLiteral("Parametros"), QStringLiteral("Linha5"), l5);
    EXPECT_EQ(l5.value(1), QStringLiteral("DATA_INI"));
    EXPECT_EQ(l5.value(3), QStringLiteral("Data"));

    // The only row is emptied, never removed; "Limpar" leaves one empty row.
    EXPECT_EQ(LimparParametros(doc, {3, 3}, sim), (TCelulaGrade{1, 1}));
    EXPECT_EQ(doc.Parametros.size(), 1);
    // A single named row, to see that removing the only row does not shrink the grid.
    linhas(doc, 1);
    RemoverLinha(doc, {1, 1}, sim);
    ASSERT_EQ(doc.Parametros.size(), 1);
    EXPECT_TRUE(doc.Parametros.first().at(1).isEmpty());
}

// The rows P2 and P3 still have names, yet an empty name in the first row leaves the whole
// "Parametros" section without keys.
TEST(Parametros, NomeVazioNaPrimeiraLinhaNaoGravaNenhuma) {
    TDocumento doc;
    linhas(doc, 3);
    doc.Parametros[0][1].clear();
    QStringList chaves;
    arquivo(doc).ReadSection(QStringLiteral("Parametros"), chaves);
    EXPECT_TRUE(chaves.isEmpty());
}

// A named paper sets its own size (A4: 67 lines by 81 columns) and locks it. "Personalizado" keeps
// the size in force and unlocks it, so 70 by 132 can then be set and saved under Global.
TEST(ConfiguracoesGerais, PapeisETamanhos) {
    TDocumento doc;
    doc.EscolhePapel(QStringLiteral("A4"));
    EXPECT_EQ(doc.ReportLines, 67);
    EXPECT_EQ(doc.ReportColumns, 81);
    EXPECT_FALSE(TamanhoEditavel(doc));
    doc.EscolhePapel(QStringLiteral("Personalizado"));
    EXPECT_EQ(doc.ReportLines, 67);
    EXPECT_TRUE(TamanhoEditavel(doc));
    DefineAlturaRelatorio(doc, 70);
    DefineLarguraRelatorio(doc, 132);
    const TRegIniFile ini = arquivo(doc);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Height"), 0), 70);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Width"), 0), 132);
}

// Each case writes a file of 70 lines by 90 columns. Carta and A4 replace that size with their own
// (64x81, 67x81). An unknown paper or a missing key falls back to "Personalizado" and keeps 70x90.
TEST(ConfiguracoesGerais, PapelDoArquivoAoAbrir) {
    struct Caso {
        const char *tamDoc; // nullptr: no key
        int linhas, colunas;
        const char *escolhido;
    } casos[] = {
        {"Carta", 64, 81, "Carta"},
        {"A4", 67, 81, "A4"},
        {"Personalizado", 70, 90, "Personalizado"},
        {"Oficio", 70, 90, "Personalizado"},
        {nullptr, 70, 90, "Personalizado"},
    };
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        // Rewritten for each case, with the TamDoc key appended only when the case has one.
        QByteArray rel = "[Global]\r\nHeight=70\r\nWidth=90\r\n";
        if (c.tamDoc)
            rel += QByteArray("TamDoc=") + c.tamDoc + "\r\n";
        ASSERT_TRUE(Grava(dir.filePath(QStringLiteral("r.rel")), rel));
        TDocumento doc;
        ASSERT_EQ(doc.AbreRelatorio(dir.path() + QLatin1Char('/'), QStringLiteral("r.rel"), false),
                  TResultadoCarga::Carregado);
        // The chosen paper is applied without marking the document modified, and the size it gives
        // is what a save would write.
        AplicaPapelDoArquivo(doc);
        EXPECT_EQ(doc.ReportLines, c.linhas) << (c.tamDoc ? c.tamDoc : "(nenhum)");
        EXPECT_EQ(doc.ReportColumns, c.colunas) << (c.tamDoc ? c.tamDoc : "(nenhum)");
        EXPECT_EQ(doc.Config.TamDoc, QString::fromUtf8(c.escolhido));
        EXPECT_FALSE(doc.Modified());
        const TRegIniFile ini = arquivo(doc);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Height"), 0), c.linhas);
    }
}

// Checking the summary in the footer also checks the bottom-of-page option. Unchecking the bottom
// option clears the summary too and returns the warning. A second uncheck, with the summary
// already off, warns of nothing.
TEST(ConfiguracoesGerais, OpcoesAcopladasEAviso) {
    TDocumento doc;
    MarcaSumarioRodape(doc, true);
    EXPECT_TRUE(doc.Config.BaixoRodape);
    EXPECT_EQ(MarcaBaixoRodape(doc, false), MsgSumarioSemBaixo);
    EXPECT_FALSE(doc.Config.BaixoRodape);
    EXPECT_FALSE(doc.Config.SumarioRodape);
    EXPECT_EQ(MarcaBaixoRodape(doc, false), QString());

    // The continuous options share the rule.
    MarcaRelContinuo(doc, true);
    EXPECT_FALSE(doc.Config.BaixoRodape);
    doc.Config.SumarioRodape = true;
    MarcaRelsContinuo(doc, true);
    EXPECT_TRUE(doc.Config.BaixoRodape);
    MarcaCabColGrupo(doc, true);
    const TRegIniFile ini = arquivo(doc);
    // All five options are saved as booleans in the Global section.
    for (const char *k :
         {"Baixo_Rodape", "Sumario_Rodape", "Rel_Continuo", "Rels_Continuo", "CabColGrupo"})
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("Global"), QString::fromUtf8(k), false)) << k;
}

// One text spans pixels 601 to 700 on an 80-column report, and the group fields start as VELHO, so
// changes to both can be seen.
TEST(ConfiguracoesGerais, ChecagemDeTamanhoAoSairDaPrimeiraFolha) {
    TDocumento doc;
    doc.ReportColumns = 80;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *t = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    t->Left = 601;
    t->Width = 100; // ends at pixel 700
    doc.GroupFields = {QStringLiteral("VELHO")};
    ASSERT_TRUE(doc.Modified());

    struct Caso {
        int largura, altura;
        QString mensagem;
    } casos[] = {
        {0, 64, MsgLarguraRelatorioInvalida},
        {181, 64, MsgLarguraRelatorioInvalida},
        {60, 64, MsgLarguraMenorQueComponentes},
        {70, 6, MsgAlturaMenorQueComponentes},
    };
    // Widths of 0 and 181 are out of range. At 10 pixels per column, 60 columns end at 600, before
    // the text's 700, while 70 reach it. Six lines are refused for the height.
    for (const Caso &c : casos) {
        const TResultadoEdicao r = VerificaTamanho(doc, c.largura, c.altura, QStringLiteral("A"));
        EXPECT_FALSE(r.aceito) << c.largura << "x" << c.altura;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.largura << "x" << c.altura;
        // A refused check leaves both the size and the group fields as they were.
        EXPECT_EQ(doc.ReportColumns, 80);
        EXPECT_EQ(doc.GroupFields, QStringList{QStringLiteral("VELHO")});
    }
    // Accepted: the size is applied and the group list "A,B" adds a group header for B to the band
    // kinds.
    ASSERT_TRUE(VerificaTamanho(doc, 70, 7, QStringLiteral("A,B")));
    EXPECT_EQ(doc.ReportColumns, 70);
    EXPECT_EQ(doc.ReportLines, 7);
    EXPECT_EQ(BuildBandKinds(doc).at(3), QStringLiteral("Cabeçalho de Grupo/B"));

    // Unmodified: only the group fields are read again.
    doc.ClearModified();
    ASSERT_TRUE(VerificaTamanho(doc, 0, 0, QStringLiteral("C")));
    EXPECT_EQ(doc.ReportColumns, 70);
    EXPECT_EQ(doc.GroupFields, QStringList{QStringLiteral("C")});
}

// Reloads the saved file over unsaved edits: Carta replaces the file's 70x90 with 64x81, and
// RelContinuo, absent from the file, returns to false. A missing file gives
// MsgArquivoNaoExistente.
TEST(ConfiguracoesGerais, CancelarAlteracoesLeDeNovoDoArquivo) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.rel"));
    ASSERT_TRUE(Grava(caminho, "[Global]\r\nHeight=70\r\nWidth=90\r\nTamDoc=Carta\r\n"
                               "SqlDetalhe=SQL1\r\nCamposGrupo=A,B\r\nSumario_Rodape=1\r\n"
                               "Baixo_Rodape=1\r\nTipoPermissaoU=2\r\n"));
    TDocumento doc;
    doc.ReportColumns = 50;
    doc.Config.TamDoc = QStringLiteral("Personalizado");
    doc.Config.RelContinuo = true;
    doc.MarkModified();
    ASSERT_TRUE(CancelarAlteracoes(doc, caminho));
    EXPECT_EQ(doc.ReportLines, 64);
    EXPECT_EQ(doc.ReportColumns, 81);
    EXPECT_EQ(doc.Config.TamDoc, QStringLiteral("Carta"));
    EXPECT_EQ(doc.Config.SqlDetalhe, QStringLiteral("SQL1"));
    EXPECT_EQ(doc.GroupFields, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(doc.Config.SumarioRodape);
    EXPECT_FALSE(doc.Config.RelContinuo);
    EXPECT_EQ(doc.TipoPermissaoU, 2);
    EXPECT_EQ(CancelarAlteracoes(doc, dir.filePath(QStringLiteral("falta.rel"))).mensagem,
              MsgArquivoNaoExistente);
}
