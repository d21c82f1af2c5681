// The designer document without its window: names, grid snapping, line
// spacing, band order, selection, field links and clearing.
#include "base/erro.h"
#include "designer/documento.h"

#include <gtest/gtest.h>

namespace {
// Lists the kinds of the bands in the order the surface shows them, which can differ from the
// order of creation.
QStringList ordem(const TDocumento &doc) {
    QStringList nomes;
    for (const TDocBanda *b : doc.BandasNaSuperficie())
        nomes.append(b->Tipo);
    return nomes;
}
} // namespace

TEST(Documento, NextNamePreencheONumeroLivreMaisBaixo) {
    TDocumento doc;
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    EXPECT_EQ(b->Nome(), QStringLiteral("Banda1"));
    TDocObjeto *t1 = doc.NovoObjeto(b, false);
    TDocObjeto *t2 = doc.NovoObjeto(b, false);
    doc.NovoObjeto(b, false);
    EXPECT_EQ(t1->Nome(), QStringLiteral("Texto1"));
    EXPECT_EQ(t2->Nome(), QStringLiteral("Texto2"));
    EXPECT_EQ(t1->Linhas, QStringList{QStringLiteral("Texto1")});
    // After Texto2 is removed and the counter set back to 1, the next name fills the lowest free
    // number, 2. The one after skips the used 3 and gives Texto4, leaving TextCounter at 4.
    doc.RemoveObjeto(t2);
    doc.TextCounter = 1; // as "Excluir" leaves it
    EXPECT_EQ(doc.NovoObjeto(b, false)->Nome(), QStringLiteral("Texto2"));
    EXPECT_EQ(doc.NovoObjeto(b, false)->Nome(), QStringLiteral("Texto4"));
    EXPECT_EQ(doc.TextCounter, 4);

    // Names compare ignoring the case of A-Z; a field's caption is its name.
    doc.NovoObjeto(b, true, QStringLiteral("campo1"));
    // "campo1" counts as taken against "Campo1", so the first free field name is Campo2.
    TDocObjeto *c = doc.NovoObjeto(b, true);
    EXPECT_EQ(c->Nome(), QStringLiteral("Campo2"));
    EXPECT_EQ(c->Caption, QStringLiteral("Campo2"));

    // The window's own controls share the namespace.
    doc.NomeExternoEmUso = [](QStringView n) { return n == u"Banda2"; };
    // Banda1 is in the document and the hook reports Banda2 as used by the window, so the next
    // band name is Banda3.
    EXPECT_EQ(doc.NextName(TTipoNome::Banda), QStringLiteral("Banda3"));
}

TEST(Documento, NomesDeSqlERemocao) {
    TDocumento doc;
    EXPECT_EQ(doc.NovaSql()->Nome, QStringLiteral("SQL1"));
    TDocSql *s2 = doc.NovaSql();
    EXPECT_EQ(doc.NovaSql()->Nome, QStringLiteral("SQL3"));
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *c = doc.NovoObjeto(b, true);
    c->LigSql = QStringLiteral("SQL2");
    c->CampoDb = QStringLiteral("X");
    doc.Config.SqlDetalhe = QStringLiteral("SQL2");
    // Removing SQL2 clears every link to it: the field's SQL and column, and the detail
    // instruction. The name becomes free again, so the next new instruction is SQL2.
    doc.RemoveSql(s2);
    EXPECT_TRUE(c->LigSql.isEmpty());
    EXPECT_TRUE(c->CampoDb.isEmpty());
    EXPECT_TRUE(doc.Config.SqlDetalhe.isEmpty());
    EXPECT_EQ(doc.NovaSql()->Nome, QStringLiteral("SQL2"));
    // "banda1" clashes with the existing Banda1 regardless of case, so creating an instruction
    // under that name throws EErro.
    EXPECT_THROW(doc.NovaSql(QStringLiteral("banda1")), EErro);
}

TEST(Documento, RenomeiaRecusaNomesInvalidosOuUsados) {
    TDocumento doc;
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *t = doc.NovoObjeto(b, false);
    TDocObjeto *c = doc.NovoObjeto(b, true);
    doc.NovaSql();
    // Rejected are a leading digit, an empty name, a name already used in any case (including an
    // SQL's), a space, and the names "Global" and "SqlsLists".
    for (const char *ruim : {"1abc", "", "Texto1", "TEXTO1", "sql1", "a b", "Global", "SqlsLists"})
        EXPECT_FALSE(doc.Renomeia(c, QString::fromUtf8(ruim))) << ruim;
    EXPECT_EQ(c->Nome(), QStringLiteral("Campo1"));
    EXPECT_TRUE(doc.Renomeia(c, QStringLiteral("ValorTotal")));
    EXPECT_EQ(c->Caption, QStringLiteral("ValorTotal"));
    EXPECT_EQ(doc.ProcuraElemento(u"valortotal"), c);
    EXPECT_EQ(doc.ProcuraElemento(u"Campo1"), nullptr);
    // A leading underscore is accepted. A text's lines are not tied to its name, unlike a field's
    // caption.
    EXPECT_TRUE(doc.Renomeia(t, QStringLiteral("_Titulo2")));
    EXPECT_EQ(t->Linhas, QStringList{QStringLiteral("Texto1")}); // a text keeps its content
}

TEST(Documento, SnapToGridArredondaParaOPar) {
    struct Caso {
        double v, passo;
        int esperado;
    } casos[] = {{37, 10, 40},      {25, 10, 20}, {35, 10, 40}, {41, 5.835, 41},
                 {117, 5.835, 117}, {50, 19, 57}, {0, 19, 0},   {-12, 10, -10}};
    // The value is divided by the step, rounded to the nearest integer with halves going to the
    // even one, and multiplied back. 25/10 = 2.5 gives 20 and 35/10 = 3.5 gives 40. 50/19 ≈ 2.63
    // gives 3 × 19 = 57. 41/5.835 ≈ 7.03 gives 40.845, which rounds to 41. -12/10 gives -10.
    for (const Caso &c : casos)
        EXPECT_EQ(SnapToGrid(c.v, c.passo), c.esperado) << c.v << " / " << c.passo;
}

TEST(Documento, AlignToGridNaCelulaDoProprioObjeto) {
    // A press at (37, 50): first snapped to the 10 x 19 grid, then aligned in
    // the object's own cell.
    struct Caso {
        int typePrint, left, top;
    } casos[] = {{2, 41, 58}, {1, 42, 58}, {3, 41, 58}};
    for (const Caso &c : casos) {
        TDocumento doc;
        TDocObjeto *o = doc.NovoObjeto(doc.NovaBanda(QStringLiteral("Detalhe")), false);
        o->DefineTypePrint(c.typePrint);
        // The press becomes Left 41 and Top 58. Only type 1, with its 5.835-wide cells, moves
        // Left, to 42. The Top of 58 is kept for all three types.
        o->Left = SnapToGrid(37, 10) + 1;
        o->Top = SnapToGrid(50, 19) + 1;
        TDocumento::AlignToGrid(*o);
        EXPECT_EQ(o->Left, c.left) << c.typePrint;
        EXPECT_EQ(o->Top, c.top) << c.typePrint;
    }
}

TEST(Documento, TypePrintDaFonte) {
    TDocumento doc;
    TDocObjeto *o = doc.NovoObjeto(doc.NovaBanda(QStringLiteral("Detalhe")), false);
    // Indexed by type: 1 gives 5.835, 2 and 4 give 10, 3 and 5 give 20. Index 0 is never read.
    const double celulas[] = {0, 5.835, 10, 20, 10, 20};
    for (int tp = 1; tp <= 5; ++tp) {
        o->DefineTypePrint(tp);
        EXPECT_EQ(o->TypePrint(), tp);
        EXPECT_DOUBLE_EQ(o->CharWidth, celulas[tp]);
    }
    // A font size that matches no type makes TypePrint 0, and the saved contents then carry no
    // TypePrint key.
    o->TamanhoFonte = 9;
    EXPECT_EQ(o->TypePrint(), 0);
    EXPECT_FALSE(doc.ConteudoArquivo().contains("TypePrint"));
}

TEST(Documento, EspacamentoComprimidoEVolta) {
    TDocumento doc;
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *o = doc.NovoObjeto(b, false);
    o->Top = 39;
    o->Height = 19;
    doc.ClearModified();
    doc.DefineEspacamento(false); // already normal: nothing happens
    EXPECT_FALSE(doc.Modified());
    // Compressed spacing scales line heights from 19 to 15. The band goes from 133 to 133 × 15 /
    // 19 = 105, and Top from 39 to 30.8, rounded to 31. The object's Height stays 19.
    doc.DefineEspacamento(true);
    EXPECT_EQ(b->Height, 105);
    EXPECT_EQ(o->Top, 31);
    EXPECT_EQ(o->CharHeight, 15);
    EXPECT_EQ(o->Height, 19);
    EXPECT_TRUE(doc.Modified());
    // Going back scales by 19/15: 105 returns to 133, and 31 × 19 / 15 ≈ 39.27 rounds to 39.
    doc.DefineEspacamento(false);
    EXPECT_EQ(b->Height, 133);
    EXPECT_EQ(o->Top, 39);
}

TEST(Documento, BandasNaOrdemDosTipos) {
    TDocumento doc;
    doc.GroupFields = {QStringLiteral("A"), QStringLiteral("B")};
    // Group headers follow GroupFields in order and group footers in reverse, so the outer group
    // wraps the inner one.
    EXPECT_EQ(TiposBanda(doc.GroupFields),
              (QStringList{"Cabeçalho de Página", "Título", "Cabeçalho de Grupo/A",
                           "Cabeçalho de Grupo/B", "Cabeçalho de Coluna", "Detalhe",
                           "Baixo de Grupo/B", "Baixo de Grupo/A", "Sumário", "Baixo de Página"}));
    doc.NovaBanda(QStringLiteral("Detalhe"));
    doc.NovaBanda(QStringLiteral("Sumário"));
    doc.NovaBanda(QStringLiteral("Cabeçalho de Coluna"));
    doc.NovaBanda(QStringLiteral("Cabeçalho de Página"));
    doc.NovaBanda(QStringLiteral("Baixo de Grupo/A"));
    // A kind missing from the list sorts before all the others.
    doc.NovaBanda(QStringLiteral("Baixo de Grupo/Z")); // kind not in the list: top
    EXPECT_EQ(ordem(doc),
              (QStringList{"Baixo de Grupo/Z", "Cabeçalho de Página", "Cabeçalho de Coluna",
                           "Detalhe", "Baixo de Grupo/A", "Sumário"}));
    // Each band above the third is 133 pixels high with a 2-pixel gap, so the third band starts at
    // 2 × 135.
    EXPECT_EQ(doc.TopoBanda(doc.BandasNaSuperficie()[2]), 2 * (133 + 2));
    EXPECT_EQ(doc.NumeroBandas(), 6);
    EXPECT_EQ(doc.Banda(0)->Tipo, QStringLiteral("Detalhe")); // creation order kept
}

TEST(Documento, SelecaoNaoMisturaClasses) {
    TDocumento doc;
    int avisos = 0;
    QObject::connect(&doc, &TDocumento::selecaoAlterada, [&] { ++avisos; });
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *t1 = doc.NovoObjeto(b, false);
    TDocObjeto *t2 = doc.NovoObjeto(b, false);
    TDocObjeto *t3 = doc.NovoObjeto(b, false);
    TDocObjeto *c = doc.NovoObjeto(b, true);
    doc.LimpaSelecao();
    // Shift-adding to an empty selection does nothing. A selection holds one class only, so fields
    // and bands are refused while texts are selected.
    doc.SelectObject(t1, true); // add on an empty selection: ignored
    EXPECT_TRUE(doc.Selection.isEmpty());
    doc.SelectObject(t1, false);
    doc.SelectObject(t2, true);
    doc.SelectObject(t3, true);
    doc.SelectObject(c, true); // a field among texts: ignored
    doc.SelectObject(b, true); // a band too
    EXPECT_EQ(doc.Selection, (QList<TDocElemento *>{t1, t2, t3}));
    // A plain press on a selected member keeps the whole group, while Shift takes that member out.
    // A plain press on another class replaces the selection.
    doc.SelectObject(t2, false); // pressing a member keeps the multi-selection
    EXPECT_EQ(doc.Selection.size(), 3);
    doc.SelectObject(t2, true); // Shift on a member takes it out
    EXPECT_EQ(doc.Selection, (QList<TDocElemento *>{t1, t3}));
    doc.SelectObject(c, false);
    EXPECT_EQ(doc.Selection, QList<TDocElemento *>{c});
    EXPECT_GT(avisos, 0);

    // Deleting objects never leaves them in the selection or the clipboard.
    doc.ObjectClipboard = {t1, c};
    // Removing the band deletes its objects, which must also leave the selection and the
    // clipboard.
    doc.RemoveBanda(b);
    EXPECT_TRUE(doc.Selection.isEmpty());
    EXPECT_TRUE(doc.ObjectClipboard.isEmpty());
    EXPECT_EQ(doc.ProcuraElemento(u"Texto1"), nullptr);
}

TEST(Documento, CheckFieldLinksNomeiaOPrimeiroCampoSemLigacao) {
    TDocumento doc;
    TDocBanda *b1 = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocBanda *b2 = doc.NovaBanda(QStringLiteral("Cabeçalho de Página"));
    TDocObjeto *ok = doc.NovoObjeto(b1, true);
    ok->LigSql = QStringLiteral("SQL1");
    ok->CampoDb = QStringLiteral("A");
    TDocObjeto *semColuna = doc.NovoObjeto(b1, true);
    semColuna->LigSql = QStringLiteral("SQL1");
    // A column of blanks counts as no column. The field in the page header has no link at all.
    semColuna->CampoDb = QStringLiteral("  ");
    doc.NovoObjeto(b2, true);
    doc.NovoObjeto(b2, false); // texts need no link
    try {
        doc.CheckFieldLinks();
        FAIL() << "no error";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Ligação para o campo \"Campo2\" é inválida!"));
    }
    // With Campo2 repaired, the error moves on to the next field in the document, Campo3 in the
    // second band.
    semColuna->CampoDb = QStringLiteral("B");
    try {
        doc.CheckFieldLinks();
        FAIL() << "no error";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Ligação para o campo \"Campo3\" é inválida!"));
    }
}

TEST(Documento, ClearDocumentZeraTudo) {
    TDocumento doc;
    int limpezas = 0;
    QObject::connect(&doc, &TDocumento::documentoLimpo, [&] { ++limpezas; });
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *t = doc.NovoObjeto(b, false);
    doc.NovaSql();
    doc.ObjectClipboard = {t};
    doc.CutMode = true;
    doc.Parametros = {{"", "A"}, {"", "B"}};
    // Clearing emits documentoLimpo once. It leaves a single empty parameter row of
    // ColunasParametro columns, the four counters adding up to 4, and band names starting again at
    // Banda1.
    doc.ClearDocument();
    EXPECT_EQ(limpezas, 1);
    EXPECT_EQ(doc.NumeroBandas(), 0);
    EXPECT_EQ(doc.NumeroSqls(), 0);
    EXPECT_TRUE(doc.ObjectClipboard.isEmpty());
    EXPECT_TRUE(doc.Selection.isEmpty());
    ASSERT_EQ(doc.Parametros.size(), 1);
    EXPECT_EQ(doc.Parametros[0], TLinhaParametro(ColunasParametro));
    EXPECT_EQ(doc.TextCounter + doc.FieldCounter + doc.BandCounter + doc.SqlCounter, 4);
    EXPECT_EQ(doc.NextName(TTipoNome::Banda), QStringLiteral("Banda1"));
}

TEST(Documento, ModificadoAvisaSoNaMudanca) {
    TDocumento doc;
    QList<bool> estados;
    QObject::connect(&doc, &TDocumento::modificadoAlterado, [&](bool m) { estados.append(m); });
    doc.MarkModified();
    doc.MarkModified();
    doc.ClearModified();
    // The signal fires only when the state changes: the second MarkModified adds nothing.
    // ApplyPermissions marks the document modified and keeps the permission type.
    doc.ApplyPermissions(2);
    EXPECT_EQ(estados, (QList<bool>{true, false, true}));
    EXPECT_EQ(doc.TipoPermissaoU, 2);
}

TEST(Documento, PapelDefineOTamanhoDoRelatorio) {
    TDocumento doc;
    doc.EscolhePapel(QStringLiteral("A4"));
    EXPECT_EQ(doc.ReportLines, 67);
    EXPECT_EQ(doc.ReportColumns, 81);
    // "Personalizado" leaves the current line count as it is.
    doc.EscolhePapel(QStringLiteral("Personalizado"));
    EXPECT_EQ(doc.ReportLines, 67);
    doc.ReportLines = 70;
    // A named paper sets its own size over a hand-set one: 70 lines become 64 for "Carta". It also
    // records the paper in Config.TamDoc and marks the document modified.
    doc.EscolhePapel(QStringLiteral("Carta"));
    EXPECT_EQ(doc.ReportLines, 64);
    EXPECT_EQ(doc.ReportColumns, 81);
    EXPECT_EQ(doc.Config.TamDoc, QStringLiteral("Carta"));
    EXPECT_TRUE(doc.Modified());
}
