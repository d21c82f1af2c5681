// Texts and fields without the window: placing at the pointer, names,
// deleting, stacking, the surface's keys and the object clipboard.
#include "base/regini.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"

#include <gtest/gtest.h>

namespace {
// Parses the document's serialized content again on every call, so each read shows what would be
// written to the file rather than the objects in memory.
TRegIniFile arquivo(const TDocumento &doc) {
    return TRegIniFile::DoConteudo(doc.ConteudoArquivo());
}

// A "Normal" text of the given width in pixels at left and top.
TDocObjeto *texto(TDocumento &doc, TDocBanda *b, int left, int top, int width = 100) {
    // Creates the object at point (0, 0) with the current font, replacing the selection, then sets
    // left, top and width directly, so tests get exact pixel positions without the grid snapping
    // that placement applies.
    TDocObjeto *o = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    o->Left = left;
    o->Top = top;
    o->Width = width;
    return o;
}
} // namespace

// Each row gives a pointer point and the left, top and width it must produce. Tops are a 19-pixel
// line plus one, rounded to the nearest line: y 50 gives 3 × 19 + 1 = 58, y 10 gives 20 and y 0
// gives 1. Normal and Expandida lefts follow 10-pixel columns: 37 gives 41 and 55 gives 61.
// Reduzida gives 42 from the same x 37, so its left is not found the same way.
TEST(EdicaoObjetos, CriacaoNoPontoComADuplaGrade) {
    struct Caso {
        int fonte; // toolbar button: 1 Reduzida, 2 Normal, 3 Expandida
        bool campo;
        int x, y;
        int left, top, width;
    } casos[] = {
        {2, false, 37, 50, 41, 58, 105}, {1, false, 37, 50, 42, 58, 105},
        {2, true, 37, 50, 41, 58, 60},   {3, true, 37, 50, 41, 58, 120},
        {1, true, 0, 0, 1, 1, 35},       {3, false, 55, 10, 61, 20, 105},
    };
    for (const Caso &c : casos) {
        TDocumento doc;
        TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
        doc.EscolheFonte(c.fonte);
        TDocObjeto *o = CriaObjetoNoPonto(doc, b, c.campo, c.x, c.y, false);
        EXPECT_EQ(o->Left, c.left) << c.fonte << c.campo << c.x;
        EXPECT_EQ(o->Top, c.top) << c.fonte << c.campo << c.x;
        EXPECT_EQ(o->Width, c.width) << c.fonte << c.campo << c.x;
        EXPECT_EQ(o->Height, 19);
        EXPECT_EQ(o->TypePrint(), c.fonte);
        EXPECT_EQ(doc.Selection, QList<TDocElemento *>{o});
        const TRegIniFile ini = arquivo(doc);
        // The saved file keeps left under the key Colum and top under Line.
        EXPECT_EQ(ini.ReadInteger(o->Nome(), QStringLiteral("Colum"), -1), c.left);
        EXPECT_EQ(ini.ReadInteger(o->Nome(), QStringLiteral("Line"), -1), c.top);
    }
}

// Texto1, Texto2 and Texto3 are created, and Texto2 is deleted. The next text takes the free name
// Texto2, and the one after goes on to Texto4.
TEST(EdicaoObjetos, NomesPreenchemOBuracoDeixadoPorExcluir) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    TDocObjeto *t2 = CriaObjetoNoPonto(doc, b, false, 0, 20, false);
    CriaObjetoNoPonto(doc, b, false, 0, 40, false);
    doc.SelectObject(t2, false);
    ASSERT_TRUE(ExcluiSelecao(doc));
    EXPECT_EQ(CriaObjetoNoPonto(doc, b, false, 0, 0, false)->Nome(), QStringLiteral("Texto2"));
    EXPECT_EQ(CriaObjetoNoPonto(doc, b, false, 0, 0, false)->Nome(), QStringLiteral("Texto4"));
    // A press on an object with the tool places in that object's band.
    TDocObjeto *alvo = b->Objeto(0);
    // Fields are named from their own counter, so the first field is Campo1 even though four texts
    // exist.
    TDocObjeto *c = CriaObjetoSobreObjeto(doc, alvo, true, 3, 2, false);
    EXPECT_EQ(c->Banda(), b);
    EXPECT_EQ(c->Nome(), QStringLiteral("Campo1"));
}

// The text is selected when ExcluiTodos runs with true. Both fields go, the text stays, and the
// copied field is dropped from the clipboard.
TEST(EdicaoObjetos, ExcluirEExcluirTodosEsvaziamAAreaDeTransferencia) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *t = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    TDocObjeto *c1 = CriaObjetoNoPonto(doc, b, true, 0, 20, false);
    CriaObjetoNoPonto(doc, b, true, 0, 40, false);
    doc.SelectObject(c1, false);
    ASSERT_TRUE(Copiar(doc));
    doc.SelectObject(t, false);
    // With two fields created and both deleted, the field counter is expected to be 1.
    ExcluiTodos(doc, true);
    EXPECT_EQ(b->NumeroObjetos(), 1);
    EXPECT_EQ(doc.Selection, QList<TDocElemento *>{t}); // the text stays selected
    EXPECT_TRUE(doc.ObjectClipboard.isEmpty());
    EXPECT_EQ(doc.FieldCounter, 1);

    // Deleting a band takes its objects; the clipboard never keeps them.
    doc.SelectObject(t, false);
    Copiar(doc);
    // Selecting the band and deleting removes the band with its object. The clipboard is emptied
    // even though it held a copy of that object.
    doc.SelectObject(b, false);
    ASSERT_TRUE(ExcluiSelecao(doc));
    EXPECT_EQ(doc.NumeroBandas(), 0);
    EXPECT_TRUE(doc.ObjectClipboard.isEmpty());
    EXPECT_TRUE(doc.Selection.isEmpty());
    // With nothing selected, deleting reports false.
    EXPECT_FALSE(ExcluiSelecao(doc));
}

// Bringing t1 to the front moves it to the last index in the band. The saved file writes sections
// in stacking order, so t2's section comes before t1's.
TEST(EdicaoObjetos, OrdemDeEmpilhamentoEOrdemGravada) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *t1 = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    TDocObjeto *t2 = CriaObjetoNoPonto(doc, b, false, 0, 20, false);
    doc.SelectObject(t1, false);
    TrazerSelecaoParaFrente(doc);
    EXPECT_EQ(b->Objeto(1), t1);
    QStringList secoes;
    arquivo(doc).ReadSections(secoes);
    EXPECT_LT(secoes.indexOf(t2->Nome()), secoes.indexOf(t1->Nome()));
    EnviarSelecaoParaTraz(doc);
    EXPECT_EQ(b->Objeto(0), t1);
}

// In Reduzida the width comes from the longest line: "Geral do mês" has 12 characters, and 12 ×
// 5.835 = 70.02 becomes 70. The height is two lines of 19, which is 38.
TEST(EdicaoObjetos, EditarTextoRedimensionaPelasLinhas) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    doc.EscolheFonte(1);
    TDocObjeto *t = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    EditaTexto(doc, {QStringLiteral("Total"), QStringLiteral("Geral do mês")});
    EXPECT_EQ(t->Linhas.size(), 2);
    EXPECT_EQ(t->Width, 70); // 12 x 5.835
    EXPECT_EQ(t->Height, 38);
    // A field is never edited this way.
    TDocObjeto *c = CriaObjetoNoPonto(doc, b, true, 0, 40, false);
    // The new field is the selection when EditaTexto runs, and its caption stays equal to its
    // name.
    EditaTexto(doc, {QStringLiteral("x")});
    EXPECT_EQ(c->Caption, c->Nome());
}

// Arrow keys step by one column of 10 pixels. From left 11 one Left gives 1, and a second Left is
// refused at the first column.
TEST(EdicaoObjetos, SetasMovemASelecaoInteiraOuNada) {
    TDocumento doc;
    doc.ReportColumns = 80;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *o = texto(doc, b, 11, 1);
    doc.SelectObject(o, false);
    EXPECT_EQ(TeclaSuperficie(doc, TTeclaSuperficie::Esquerda), o);
    EXPECT_EQ(o->Left, 1);
    TeclaSuperficie(doc, TTeclaSuperficie::Esquerda);
    EXPECT_EQ(o->Left, 1);

    // Right until column 71 on 80 columns, and no further.
    o->Left = 681;
    // The object is 100 pixels, or 10 columns, wide. On 80 columns it may start at column 71 at
    // most, which is left 701. From 681 two steps reach 701, and a third would end past column 80.
    TeclaSuperficie(doc, TTeclaSuperficie::Direita);
    TeclaSuperficie(doc, TTeclaSuperficie::Direita);
    EXPECT_EQ(o->Left, 701);
    TeclaSuperficie(doc, TTeclaSuperficie::Direita);
    EXPECT_EQ(o->Left, 701);

    // Two objects on lines 1 and 3: Up moves neither.
    TDocObjeto *p = texto(doc, b, 1, 39);
    o->Top = 1;
    doc.SelectObject(o, false);
    doc.SelectObject(p, true);
    TeclaSuperficie(doc, TTeclaSuperficie::Cima);
    EXPECT_EQ(o->Top, 1);
    EXPECT_EQ(p->Top, 39);
    // Down both, until the lower one reaches the band's last line (7 lines).
    for (int i = 0; i < 10; ++i)
        TeclaSuperficie(doc, TTeclaSuperficie::Baixo);
    // The Detalhe band is 133 high, which is 7 lines, so its last line starts at 115. p gets there
    // after 4 steps, from 39 to 115, and o moves the same 76 pixels, from 1 to 77.
    EXPECT_EQ(p->Top, 115);
    EXPECT_EQ(o->Top, 77);

    // A band as lead object: keys do nothing.
    doc.SelectObject(b, false);
    // When a band leads the selection, TeclaSuperficie returns null and nothing moves.
    EXPECT_EQ(TeclaSuperficie(doc, TTeclaSuperficie::Baixo), nullptr);
}

TEST(EdicaoObjetos, ReduzidoVaiADireitaEnquantoONovoLeftFicaAbaixoDe742) {
    TDocumento doc;
    doc.ReportColumns = 80;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    doc.EscolheFonte(1);
    TDocObjeto *o = CriaObjetoNoPonto(doc, b, false, 0, 0, false);
    o->Width = 58;
    doc.SelectObject(o, false);
    // Two hundred presses is more than enough to reach the limit.
    for (int i = 0; i < 200; ++i)
        TeclaSuperficie(doc, TTeclaSuperficie::Direita);
    EXPECT_LT(o->Left, 742);
    // This recomputes the next Reduzida position from the current left. The check requires it to
    // reach 742, so the object stopped at the last allowed step.
    EXPECT_GE(SnapToGrid(o->Left + 6, 5.835) + 1, 742);
}

TEST(EdicaoObjetos, AltAlinhaTodaASelecao) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    QList<TDocObjeto *> ts;
    for (int i = 0; i < 3; ++i)
        ts.append(CriaObjetoNoPonto(doc, b, false, 0, i * 19, i > 0));
    ASSERT_EQ(doc.Selection.size(), 3);
    TeclaSuperficie(doc, TTeclaSuperficie::AltC);
    for (const TDocObjeto *t : ts)
        EXPECT_EQ(arquivo(doc).ReadString(t->Nome(), QStringLiteral("Alignment"), {}),
                  QStringLiteral("Centro"));
    // AltH is expected to set right alignment on every selected object, including the last one.
    TeclaSuperficie(doc, TTeclaSuperficie::AltH);
    EXPECT_EQ(ts[2]->Alinhamento, TAlinhamentoObjeto::Direita);
}

// The band is selected as the paste target. Each paste makes a new field, Campo2 and then Campo3,
// with its caption set to the new name and the SQL binding, database field and mask copied. It is
// placed one line (58 + 19 = 77) and one column (41 + 10 = 51) past the source.
TEST(EdicaoObjetos, CopiarEColarCampoLigado) {
    TDocumento doc;
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *c = CriaObjetoNoPonto(doc, b, true, 37, 50, false);
    c->LigSql = QStringLiteral("SQL1");
    c->CampoDb = QStringLiteral("NOME");
    c->Mascara = QStringLiteral("###");
    ASSERT_TRUE(Copiar(doc));
    doc.SelectObject(b, false);
    for (int vez = 0; vez < 2; ++vez) {
        const QList<TDocObjeto *> novos = Colar(doc);
        ASSERT_EQ(novos.size(), 1);
        TDocObjeto *n = novos.first();
        EXPECT_EQ(n->Nome(), QStringLiteral("Campo%1").arg(vez + 2));
        EXPECT_EQ(n->Caption, n->Nome());
        EXPECT_EQ(n->LigSql, QStringLiteral("SQL1"));
        EXPECT_EQ(n->CampoDb, QStringLiteral("NOME"));
        EXPECT_EQ(n->Mascara, QStringLiteral("###"));
        EXPECT_EQ(n->Top, 77);  // one line lower
        EXPECT_EQ(n->Left, 51); // one column right
        EXPECT_EQ(n->Width, c->Width);
        EXPECT_EQ(doc.Selection, QList<TDocElemento *>{b}); // copies are not selected
    }
    const TRegIniFile ini = arquivo(doc);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Campo3"), QStringLiteral("LigSql"), {}),
              QStringLiteral("SQL1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Campo3"), QStringLiteral("Field"), {}),
              QStringLiteral("Campo3"));

    // A copy of an object on the band's last line lies below the band.
    c->Top = 115;
    doc.SelectObject(c, false);
    Copiar(doc);
    EXPECT_EQ(Colar(doc).first()->Top, 134);
}

// The texts start at x 0, 30 and 60 and y 0, 19 and 38, which snap to lefts 1, 31 and 61 and tops
// 1, 20 and 39. All three are selected when they are cut.
TEST(EdicaoObjetos, RecortarMoveEntreBandasEDepoisCopiarVoltaACopiar) {
    TDocumento doc;
    TDocBanda *b1 = CreateBand(doc, QStringLiteral("Título"));
    TDocBanda *b2 = CreateBand(doc, QStringLiteral("Detalhe"));
    QList<TDocObjeto *> ts;
    for (int i = 0; i < 3; ++i)
        ts.append(CriaObjetoNoPonto(doc, b1, false, 30 * i, 19 * i, i > 0));
    ASSERT_TRUE(Recortar(doc));
    // Paste in cut mode onto a text does nothing.
    doc.SelectObject(ts[0], false);
    EXPECT_TRUE(Colar(doc).isEmpty());
    EXPECT_EQ(ts[0]->Banda(), b1);

    // Pasting a cut onto a band moves the same objects, keeping their positions, and rewrites
    // their Parent in the file. The clipboard still holds all three afterwards.
    doc.SelectObject(b2, false);
    Colar(doc);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ts[i]->Banda(), b2);
        EXPECT_EQ(ts[i]->Left, 30 * i + 1);
        EXPECT_EQ(ts[i]->Top, 19 * i + 1);
        EXPECT_EQ(arquivo(doc).ReadString(ts[i]->Nome(), QStringLiteral("Parent"), {}), b2->Nome());
    }
    EXPECT_EQ(doc.ObjectClipboard.size(), 3);

    // A later Copiar changes the mode back to copying. The paste into b1 makes one new object and
    // leaves b2's three in place.
    doc.SelectObject(ts[0], false);
    Copiar(doc);
    doc.SelectObject(b1, false);
    ASSERT_EQ(Colar(doc).size(), 1);
    EXPECT_EQ(b1->NumeroObjetos(), 1);
    EXPECT_EQ(b2->NumeroObjetos(), 3);
}
