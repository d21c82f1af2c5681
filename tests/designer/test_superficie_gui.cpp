// The design surface driven with the mouse and keys as a user drives it:
// bands made with the band tool, texts and fields placed on the cell under
// the pointer, objects dragged within and across bands, bands resized by
// their splitter, and a text edited in the text editor.  The checks look at
// the objects on the surface and at the report file saved afterwards.
#include "app_de_teste.h"
#include "support_janela.h"

#include "base/regini.h"
#include "designer/parametros_gerais.h"
#include "designer/superficie.h"
#include "designer/tfdesigner.h"
#include "widgets/edittext.h"

#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class Superficie : public ::testing::Test {
protected:
    void SetUp() override {
        AppDeTeste();
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Relatorio")));
        janela = janela_teste::NovaJanela(dir.path(), erros, [this] { return arquivo(); });
        // Room for a few bands without scrolling.
        janela_teste::MostraAtiva(*janela, QSize(1400, 1100));
        janela->PageControl->setCurrentWidget(janela->SheetRel);
    }
    void TearDown() override { EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString(); }

    QString arquivo() const { return dir.filePath(QStringLiteral("Relatorio/teste.rel")); }
    TDocumento &doc() { return janela->Documento(); }
    TSuperficie *superficie() { return janela->PBandas; }

    // Brings the point of w into view, as a user scrolls to it.
    void Mostra(QWidget *w, QPoint p) {
        if (w != superficie() && !superficie()->isAncestorOf(w))
            return;
        const QPoint s = w->mapTo(superficie(), p);
        janela->ScrollBox->ensureVisible(s.x(), s.y(), 20, 20);
    }
    void Pressiona(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = {}) {
        Mostra(w, p);
        QTest::mouseClick(w, Qt::LeftButton, mods, p);
    }
    // Presses at p of w, carries the pointer to q of destino and releases
    // it there, through a few points on the way.
    void Arrasta(QWidget *w, QPoint p, QWidget *destino, QPoint q) {
        Mostra(w, p);
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        const QPoint fim = w->mapFromGlobal(destino->mapToGlobal(q));
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(w, p + (fim - p) * i / 4);
        QTest::mouseRelease(w, Qt::LeftButton, {}, fim);
    }
    // A point below the last band: the empty surface.
    QPoint Vazio() {
        int fundo = 0;
        for (TBanda *b : superficie()->Bandas())
            fundo = std::max(fundo, b->geometry().bottom() + 3);
        return QPoint(300, std::min(fundo + 40, superficie()->height() - 5));
    }
    TDocBanda *NovaBanda() {
        Pressiona(janela->btnBanda, QPoint(5, 5));
        const int antes = doc().NumeroBandas();
        Pressiona(superficie(), Vazio());
        EXPECT_EQ(doc().NumeroBandas(), antes + 1);
        return doc().NumeroBandas() > antes ? doc().Banda(antes) : nullptr;
    }
    // Places a text (or field) with the tool at p of the band's widget.
    TDocObjeto *Coloca(TDocBanda *b, QPoint p, bool campo = false) {
        Pressiona(campo ? janela->btnCampo : janela->btnTexto, QPoint(5, 5));
        Pressiona(superficie()->WidgetBanda(b), p);
        const TDocElemento *e = doc().Lead();
        return e && e->Classe() != TClasseElemento::Banda
                   ? static_cast<TDocObjeto *>(const_cast<TDocElemento *>(e))
                   : nullptr;
    }
    QRect Geometria(const TDocObjeto *o) { return QRect(o->Left, o->Top, o->Width, o->Height); }
    TRegIniFile Salva() {
        janela->actSalvarComo->trigger();
        return TRegIniFile(arquivo());
    }
    QStringList Captions() {
        QStringList r;
        for (TBanda *b : superficie()->Bandas())
            r << b->Caption();
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<TFDesigner> janela;
    QStringList erros;
};

TEST_F(Superficie, BandasPelaFerramentaNaOrdemDosTipos) {
    // With Shift on the button the tool stays for every press; each band
    // takes the next kind missing and goes to its place, wherever pressed.
    EXPECT_FALSE(janela->btnTexto->isEnabled());
    Pressiona(janela->btnBanda, QPoint(5, 5), Qt::ShiftModifier);
    for (int i = 0; i < 3; ++i)
        Pressiona(superficie(), Vazio());
    EXPECT_TRUE(janela->btnBanda->isChecked());
    EXPECT_TRUE(janela->btnTexto->isEnabled());
    EXPECT_EQ(Captions(), (QStringList{"Cabeçalho de Página", "Título", "Cabeçalho de Coluna"}));
    int topo = 0;
    for (TBanda *b : superficie()->Bandas()) {
        EXPECT_EQ(b->geometry(), QRect(0, topo, doc().LarguraSuperficie(), 133));
        EXPECT_EQ(superficie()->Divisor(b->Banda())->geometry().top(), topo + 133);
        topo += 135;
    }

    // "Libera mouse": a press on the empty surface does nothing, and keeps
    // the selection.
    Pressiona(janela->btnSeta, QPoint(5, 5));
    const TDocElemento *lead = doc().Lead();
    Pressiona(superficie(), Vazio());
    EXPECT_EQ(doc().NumeroBandas(), 3);
    EXPECT_EQ(doc().Lead(), lead);

    // The title deleted, the tool chosen once puts it back between the page
    // header and the column header, then is released.
    Pressiona(superficie()->Bandas()[1], QPoint(700, 60));
    QTest::keyClick(janela.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Captions(), (QStringList{"Cabeçalho de Página", "Cabeçalho de Coluna"}));
    TDocBanda *titulo = NovaBanda();
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->Nome(), "Banda4");
    EXPECT_EQ(superficie()->WidgetBanda(titulo)->y(), 135);
    EXPECT_TRUE(janela->btnSeta->isChecked());
    EXPECT_FALSE(janela->mnInserirBanda->isChecked());
    Pressiona(superficie(), Vazio());
    EXPECT_EQ(doc().NumeroBandas(), 3);

    // Once every kind is on the surface the tool, sticky or not, is put down
    // and nothing more is made.
    Pressiona(janela->btnBanda, QPoint(5, 5), Qt::ShiftModifier);
    for (int i = 0; i < 4; ++i)
        Pressiona(superficie(), Vazio());
    EXPECT_EQ(Captions(), (QStringList{"Cabeçalho de Página", "Título", "Cabeçalho de Coluna",
                                       "Detalhe", "Sumário", "Baixo de Página"}));
    EXPECT_TRUE(janela->btnSeta->isChecked());

    // Saved in creation order, each with its kind.
    TRegIniFile ini = Salva();
    EXPECT_EQ(ini.ReadString("Banda4", "Type", ""), "Título");
    EXPECT_EQ(ini.ReadString("Banda4", "Class", ""), "TPanel");
    EXPECT_EQ(ini.ReadInteger("Banda4", "Height", 0), 133);
}

TEST_F(Superficie, NomesDosTextosPreenchemOMenorNumeroLivre) {
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    // Chosen without Shift the tool places one text; the next press selects.
    TDocObjeto *t1 = Coloca(b, QPoint(15, 10));
    ASSERT_NE(t1, nullptr);
    EXPECT_TRUE(janela->btnSeta->isChecked());
    Pressiona(superficie()->WidgetBanda(b), QPoint(500, 100));
    EXPECT_EQ(doc().Lead(), b);
    EXPECT_EQ(b->NumeroObjetos(), 1);

    Pressiona(janela->btnTexto, QPoint(5, 5), Qt::ShiftModifier);
    for (int y : {30, 50})
        Pressiona(superficie()->WidgetBanda(b), QPoint(15, y));
    QStringList nomes;
    for (int k = 0; k < b->NumeroObjetos(); ++k)
        nomes << b->Objeto(k)->Nome();
    EXPECT_EQ(nomes, (QStringList{"Texto1", "Texto2", "Texto3"}));
    EXPECT_TRUE(janela->btnTexto->isChecked());
    Pressiona(janela->btnSeta, QPoint(5, 5));

    // The hint names the object and counts its cells from 0.
    TTexto *w2 = superficie()->WidgetObjeto(b->Objeto(1));
    QHelpEvent dica(QEvent::ToolTip, QPoint(3, 3), w2->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(w2, &dica);
    EXPECT_EQ(QToolTip::text(), "Nome: Texto2\nColuna: 2\nLinha: 2\nAltura: 1\nLargura: 10");
    QToolTip::hideText();

    Pressiona(w2, QPoint(3, 3));
    QTest::keyClick(janela.get(), Qt::Key_D, Qt::ControlModifier);
    Pressiona(janela->btnTexto, QPoint(5, 5), Qt::ShiftModifier);
    for (int y : {70, 90})
        Pressiona(superficie()->WidgetBanda(b), QPoint(15, y));
    nomes.clear();
    for (int k = 0; k < b->NumeroObjetos(); ++k)
        nomes << b->Objeto(k)->Nome();
    EXPECT_EQ(nomes, (QStringList{"Texto1", "Texto3", "Texto2", "Texto4"}));

    // "Inserir" > "Campo" from the menu chooses the field tool for one press.
    Pressiona(janela->btnSeta, QPoint(5, 5));
    janela->mnInserirCampo->trigger();
    Pressiona(superficie()->WidgetBanda(b), QPoint(400, 100));
    ASSERT_EQ(b->NumeroObjetos(), 5);
    EXPECT_EQ(b->Objeto(4)->Nome(), "Campo1");
    EXPECT_TRUE(b->Objeto(4)->EhCampo());
    EXPECT_FALSE(janela->mnInserirCampo->isChecked());
    EXPECT_TRUE(janela->btnSeta->isChecked());
}

TEST_F(Superficie, SelecaoMarcacaoEOrdemPeloMouseEMenus) {
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    TDocObjeto *t1 = Coloca(b, QPoint(15, 10));
    TDocObjeto *c1 = Coloca(b, QPoint(200, 10), true);
    TDocObjeto *t2 = Coloca(b, QPoint(15, 50));
    TDocObjeto *t3 = Coloca(b, QPoint(15, 90));
    ASSERT_TRUE(t1 && c1 && t2 && t3);
    auto w = [&](const TDocObjeto *o) { return superficie()->WidgetObjeto(o); };

    // Shift adds texts; a Shift-press on the field leaves the texts alone;
    // a plain press on one of three selected keeps all three.
    Pressiona(w(t1), QPoint(3, 3));
    Pressiona(w(t2), QPoint(3, 3), Qt::ShiftModifier);
    Pressiona(w(t3), QPoint(3, 3), Qt::ShiftModifier);
    const QList<TDocElemento *> tres{t1, t2, t3};
    EXPECT_EQ(doc().Selection, tres);
    Pressiona(w(c1), QPoint(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(doc().Selection, tres);
    Pressiona(w(t2), QPoint(3, 3));
    EXPECT_EQ(doc().Selection, tres);
    for (const TDocObjeto *o : {t1, t2, t3})
        EXPECT_TRUE(w(o)->Selecionado());
    EXPECT_FALSE(w(c1)->Selecionado());

    // "Marcar Textos" outlines the texts; fields keep their dots.
    Pressiona(janela->btnDestaca1, QPoint(5, 5));
    EXPECT_EQ(w(t1)->BorderStyle(), Qt::SolidLine);
    EXPECT_EQ(w(c1)->BorderStyle(), Qt::DotLine);
    Pressiona(janela->btnDestaca2, QPoint(5, 5));
    EXPECT_EQ(w(t1)->BorderStyle(), Qt::NoPen);
    EXPECT_TRUE(janela->btnDestaca2->isChecked());
    EXPECT_FALSE(janela->btnDestaca1->isChecked());

    // "Enviar Para Traz" on the lead text: first in the band's saved order
    // and lowest on the surface.
    Pressiona(superficie()->WidgetBanda(b), QPoint(700, 120));
    Pressiona(w(t3), QPoint(3, 3));
    ASSERT_EQ(doc().Selection, QList<TDocElemento *>{t3});
    janela->mnEnviarTraz->trigger();
    EXPECT_EQ(b->Objeto(0), t3);
    const QObjectList filhos = superficie()->WidgetBanda(b)->children();
    EXPECT_LT(filhos.indexOf(w(t3)), filhos.indexOf(w(t1)));

    // "Excluir Todos" > "Campos" with a text selected keeps the text
    // selected; > "Textos" then empties the selection.
    janela->mnExcluirCampos->trigger();
    EXPECT_EQ(doc().ProcuraElemento(u"Campo1"), nullptr);
    EXPECT_EQ(doc().Lead(), t3);
    janela->mnExcluirTextos->trigger();
    EXPECT_EQ(b->NumeroObjetos(), 0);
    EXPECT_TRUE(doc().Selection.isEmpty());
    EXPECT_TRUE(superficie()->WidgetBanda(b)->findChildren<TTexto *>().isEmpty());
}

TEST_F(Superficie, CaixaDoPainelValeParaQuemEstavaSelecionado) {
    // A line typed into the panel and left by pressing the surface moves the
    // object that was selected, not the band the press selects.
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    TDocObjeto *t = Coloca(b, QPoint(15, 5));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Top, 1);
    auto *linha = janela->findChild<QLineEdit *>(QStringLiteral("Ed_Linha"));
    ASSERT_NE(linha, nullptr);
    QTest::mouseClick(linha, Qt::LeftButton);
    linha->selectAll();
    QTest::keyClicks(linha, "3");
    Pressiona(superficie()->WidgetBanda(b), QPoint(700, 100));
    EXPECT_EQ(t->Top, 39);
    EXPECT_EQ(doc().Lead(), b);

    // Pressed again, the object has the keyboard: Right moves it one cell
    // (from 21).
    Pressiona(superficie()->WidgetObjeto(t), QPoint(3, 3));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(t->Left, 31);
}

// A press of the text or field tool at (37, 50) of a band, with a print
// type button down and a line spacing.
struct CasoColocacao {
    const char *nome;
    const char *fonte; // the print-type button
    bool campo;
    bool comprimido;
    QRect esperado;
    int typePrint;
};

class Colocacao : public Superficie, public ::testing::WithParamInterface<CasoColocacao> {};

TEST_P(Colocacao, NaCelulaSobOPonteiro) {
    const CasoColocacao &c = GetParam();
    if (c.comprimido)
        janela->mnComprimido->trigger();
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    Pressiona(janela->findChild<QToolButton *>(QLatin1String(c.fonte)), QPoint(5, 5));
    TDocObjeto *o = Coloca(b, QPoint(37, 50), c.campo);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Nome(), c.campo ? "Campo1" : "Texto1");
    EXPECT_EQ(Geometria(o), c.esperado);
    EXPECT_EQ(superficie()->WidgetObjeto(o)->geometry(), c.esperado);
    EXPECT_EQ(superficie()->WidgetObjeto(o)->parentWidget(), superficie()->WidgetBanda(b));

    if (c.campo) { // a field is saved only with its link
        o->LigSql = QStringLiteral("Sql1");
        o->CampoDb = QStringLiteral("X");
    }
    TRegIniFile ini = Salva();
    const QString s = o->Nome();
    EXPECT_EQ(ini.ReadInteger(s, "Colum", 0), c.esperado.left());
    EXPECT_EQ(ini.ReadInteger(s, "Line", 0), c.esperado.top());
    EXPECT_EQ(ini.ReadInteger(s, "Width", 0), c.esperado.width());
    EXPECT_EQ(ini.ReadInteger(s, "Height", 0), c.esperado.height());
    EXPECT_EQ(ini.ReadInteger(s, "TypePrint", 0), c.typePrint);
    EXPECT_EQ(ini.ReadString(s, "Parent", ""), b->Nome());
}

// Column 5, line 4: the first snap to the 10-pixel columns gives 41, the
// second in the object's own cells 41 again (Round(7 x 5.835) + 1 = 42 in
// "Reduzido", Round(2 x 20) + 1 in "Expandido").  In compressed spacing the
// lines are 15 pixels, the ones the report prints: line 4 starts at 46.
const CasoColocacao kColocacoes[] = {
    {"TextoNormal", "btnNormal", false, false, QRect(41, 58, 105, 19), 2},
    {"TextoReduzido", "btnReduzido", false, false, QRect(42, 58, 105, 19), 1},
    {"CampoNormal", "btnNormal", true, false, QRect(41, 58, 60, 19), 2},
    {"CampoExpandido", "btnExpandido", true, false, QRect(41, 58, 120, 19), 3},
    {"TextoComprimido", "btnNormal", false, true, QRect(41, 46, 105, 15), 2},
};
INSTANTIATE_TEST_SUITE_P(Superficie, Colocacao, ::testing::ValuesIn(kColocacoes),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Superficie, ArrastarMoveSoOObjetoPressionado) {
    TDocBanda *b1 = NovaBanda();
    TDocBanda *b2 = NovaBanda();
    ASSERT_TRUE(b1 && b2);
    TDocObjeto *a = Coloca(b1, QPoint(15, 10));
    TDocObjeto *c = Coloca(b2, QPoint(205, 40));
    ASSERT_TRUE(a && c);
    ASSERT_EQ(Geometria(c), QRect(201, 39, 105, 19));
    TTexto *wa = superficie()->WidgetObjeto(a);
    const QRect antes = Geometria(a);

    // A click without moving is no drag: nothing moves, nothing changes.
    doc().ClearModified();
    Pressiona(wa, QPoint(12, 5));
    EXPECT_EQ(Geometria(a), antes);
    EXPECT_FALSE(doc().Modified());

    // While carried its image follows the pointer; the document is unchanged
    // until the drop.
    TBanda *wb1 = superficie()->WidgetBanda(b1);
    Mostra(wa, QPoint(12, 5));
    QTest::mousePress(wa, Qt::LeftButton, {}, QPoint(12, 5));
    QTest::mouseMove(wa, wa->mapFromGlobal(wb1->mapToGlobal(QPoint(300, 90))));
    ASSERT_TRUE(superficie()->Arrastando());
    QList<TTexto *> imagens =
        superficie()->findChildren<TTexto *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(imagens.size(), 1);
    EXPECT_EQ(imagens[0]->pos(), wb1->mapTo(superficie(), QPoint(300, 90)) - QPoint(12, 5));
    EXPECT_EQ(Geometria(a), antes);
    // Dropped on the band: on the cell under the pointer, less the point at
    // which it was taken (288, 85: column 30, line 5).
    QTest::mouseRelease(wa, Qt::LeftButton, {},
                        wa->mapFromGlobal(wb1->mapToGlobal(QPoint(300, 90))));
    EXPECT_FALSE(superficie()->Arrastando());
    EXPECT_EQ(Geometria(a), QRect(291, 77, 105, 19));
    EXPECT_EQ(wa->geometry(), Geometria(a));
    EXPECT_TRUE(doc().Modified());

    // Dropped onto the object of the other band: into that band, on the cell
    // under the pointer (201 + 30 - 12, 39 + 10 - 5 in the band).
    Arrasta(wa, QPoint(12, 5), superficie()->WidgetObjeto(c), QPoint(30, 10));
    EXPECT_EQ(a->Banda(), b2);
    EXPECT_EQ(Geometria(a), QRect(221, 39, 105, 19));
    EXPECT_EQ(wa->parentWidget(), superficie()->WidgetBanda(b2));
    EXPECT_EQ(Geometria(c), QRect(201, 39, 105, 19));

    // Released on the empty surface the drag is abandoned.
    Arrasta(wa, QPoint(12, 5), superficie(), Vazio());
    EXPECT_EQ(a->Banda(), b2);
    EXPECT_EQ(Geometria(a), QRect(221, 39, 105, 19));

    TRegIniFile ini = Salva();
    EXPECT_EQ(ini.ReadString(a->Nome(), "Parent", ""), b2->Nome());
    EXPECT_EQ(ini.ReadInteger(a->Nome(), "Colum", 0), 221);
    EXPECT_EQ(ini.ReadInteger(a->Nome(), "Line", 0), 39);
}

TEST_F(Superficie, ArrastarEmEspacamentoComprimidoCaiNasLinhasDe15) {
    janela->mnComprimido->trigger();
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Height, 105);
    TDocObjeto *o = Coloca(b, QPoint(15, 10));
    ASSERT_NE(o, nullptr);
    TTexto *w = superficie()->WidgetObjeto(o);
    // 70 - 3 is nearest to line 5 (top 61) in 15-pixel lines.
    Arrasta(w, QPoint(3, 3), superficie()->WidgetBanda(b), QPoint(100, 70));
    EXPECT_EQ(o->Top, 61);
    EXPECT_EQ(o->Left, 101);
}

TEST_F(Superficie, ArrastarAteABordaRolaASuperficie) {
    // Two group fields: ten band kinds.
    DefineCamposGrupo(doc(), QStringLiteral("A,B"));
    TDocBanda *b1 = NovaBanda();
    for (int i = 0; i < 6; ++i)
        NovaBanda();
    TDocBanda *b3 = NovaBanda();
    ASSERT_TRUE(b1 && b3);
    TDocObjeto *o = Coloca(b1, QPoint(15, 10));
    ASSERT_NE(o, nullptr);
    // Eight bands of seven lines in a window that fits the screen (pointer
    // moves past the screen's edge are not delivered): the last band is out
    // of sight.
    janela->resize(1400, 560);
    QApplication::processEvents();
    janela->ScrollBox->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    TTexto *w = superficie()->WidgetObjeto(o);
    const QWidget *vista = janela->ScrollBox->viewport();
    ASSERT_GT(superficie()->WidgetBanda(b3)->mapTo(superficie(), QPoint()).y(), vista->height());

    // Moved down past the view's lower edge a step at a time, the surface
    // scrolls until the last band is under the pointer.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
    const QPoint borda = vista->mapToGlobal(QPoint(100, vista->height() - 2));
    for (int i = 0; i < 150 && !superficie()->WidgetBanda(b3)->rect().contains(
                                   superficie()->WidgetBanda(b3)->mapFromGlobal(borda));
         ++i)
        QTest::mouseMove(w, w->mapFromGlobal(borda + QPoint(0, i % 2)));
    EXPECT_GT(janela->ScrollBox->verticalScrollBar()->value(), 0);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(borda));
    EXPECT_EQ(o->Banda(), b3);
}

// A band of 7 lines with a text on line 5 (top 77, bottom edge 95), its
// splitter dragged by dy.
struct CasoDivisor {
    int dy;
    int alturaDuranteArrasto;
    int alturaFinal;
};

class Divisor : public Superficie, public ::testing::WithParamInterface<CasoDivisor> {};

TEST_P(Divisor, RedimensionaABandaEmLinhasInteiras) {
    const CasoDivisor &c = GetParam();
    TDocBanda *b = NovaBanda();
    TDocBanda *outra = NovaBanda();
    ASSERT_TRUE(b && outra);
    TDocObjeto *o = Coloca(b, QPoint(15, 80));
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Top, 77);

    // The splitter moves with the pointer: each point is where the pointer
    // is on the screen, taken in the splitter's place at that moment.
    TDivisor *d = superficie()->Divisor(b);
    Mostra(d, QPoint(50, 1));
    const QPoint inicio = d->mapToGlobal(QPoint(50, 1));
    auto em = [&](int desce) { return d->mapFromGlobal(inicio + QPoint(0, desce)); };
    QTest::mousePress(d, Qt::LeftButton, {}, em(0));
    QTest::mouseMove(d, em(c.dy / 2));
    QTest::mouseMove(d, em(c.dy));
    // The band follows the pointer (never below one line) and the bands
    // below it close up.
    EXPECT_EQ(superficie()->WidgetBanda(b)->height(), c.alturaDuranteArrasto);
    EXPECT_EQ(superficie()->WidgetBanda(outra)->y(), c.alturaDuranteArrasto + 2);
    QTest::mouseRelease(d, Qt::LeftButton, {}, em(c.dy));
    EXPECT_EQ(b->Height, c.alturaFinal);
    EXPECT_EQ(superficie()->WidgetBanda(b)->height(), c.alturaFinal);
    EXPECT_EQ(superficie()->WidgetBanda(outra)->y(), c.alturaFinal + 2);
    EXPECT_EQ(Salva().ReadInteger(b->Nome(), "Height", 0), c.alturaFinal);
}

const CasoDivisor kDivisores[] = {
    {30, 163, 171},  // 163 is nearest to 9 lines
    {-100, 33, 95},  // below the text: back to its bottom edge, 5 lines
    {-500, 19, 95},  // never below one line while dragging
    {-20, 113, 114}, // 6 lines
};
INSTANTIATE_TEST_SUITE_P(Superficie, Divisor, ::testing::ValuesIn(kDivisores));

TEST_F(Superficie, EditarTextoUsaOMesmoEditorERedimensiona) {
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    Pressiona(janela->btnCampo, QPoint(5, 5));
    Pressiona(superficie()->WidgetBanda(b), QPoint(400, 10));
    // Bound, so that the report can be saved.
    b->Objeto(0)->LigSql = QStringLiteral("Sql1");
    b->Objeto(0)->CampoDb = QStringLiteral("X");
    TDocObjeto *t = Coloca(b, QPoint(15, 10));
    ASSERT_NE(t, nullptr);
    TDocObjeto *t2 = Coloca(b, QPoint(15, 60));
    ASSERT_NE(t2, nullptr);
    // Two texts selected; the editor opens on the lead one's lines.
    Pressiona(superficie()->WidgetObjeto(t), QPoint(3, 3));
    Pressiona(superficie()->WidgetObjeto(t2), QPoint(3, 3), Qt::ShiftModifier);
    ASSERT_EQ(doc().Selection.size(), 2);
    EXPECT_TRUE(janela->mnEditarTexto->isEnabled());
    doc().ClearModified();

    TFEditText *editor = nullptr;
    QString carregado;
    AoAbrirModal([&](QDialog *dlg) {
        editor = qobject_cast<TFEditText *>(dlg);
        if (!editor)
            return;
        carregado = editor->Editor()->toPlainText();
        editor->Editor()->selectAll();
        QTest::keyClicks(editor->Editor(), "12345");
        QTest::keyClick(editor->Editor(), Qt::Key_Return);
        QTest::keyClicks(editor->Editor(), "123456789012");
        QTest::keyClick(editor->Editor(), Qt::Key_Return);
        QTest::keyClicks(editor->Editor(), "1234567");
        QTest::keyClick(editor, Qt::Key_F8);
    });
    QTest::keyClick(janela.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(editor, janela->FEditText);
    EXPECT_EQ(carregado, "Texto1");
    // Both texts take the lines and 12 columns by 3 lines of their cells.
    for (const TDocObjeto *o : {t, t2}) {
        EXPECT_EQ(o->Linhas, (QStringList{"12345", "123456789012", "1234567"}));
        EXPECT_EQ(superficie()->WidgetObjeto(o)->size(), QSize(120, 57));
    }
    EXPECT_TRUE(doc().Modified());
    QStringList salvas;
    Salva().ReadList(t->Nome(), "Text", salvas);
    EXPECT_EQ(salvas, (QStringList{"12345", "123456789012", "1234567"}));

    // Cancel: the same dialog again, nothing changes, nothing is modified.
    // (The offscreen platform does not hand activation back by itself.)
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    doc().ClearModified();
    TFEditText *segundo = nullptr;
    AoAbrirModal([&](QDialog *dlg) {
        segundo = qobject_cast<TFEditText *>(dlg);
        if (!segundo)
            return;
        QTest::keyClicks(segundo->Editor(), "xyz");
        QTest::keyClick(segundo, Qt::Key_F9);
    });
    QTest::keyClick(janela.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(segundo, editor);
    EXPECT_EQ(t->Linhas, (QStringList{"12345", "123456789012", "1234567"}));
    EXPECT_FALSE(doc().Modified());
    EXPECT_EQ(janela->findChildren<TFEditText *>().size(), 1);

    // A field as lead object: the command is off and Ctrl+E opens nothing
    // (a dialog that did open is closed again, so the test cannot hang).
    Pressiona(superficie()->WidgetObjeto(b->Objeto(0)), QPoint(3, 3));
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    ASSERT_TRUE(doc().Lead()->Classe() == TClasseElemento::Campo);
    EXPECT_FALSE(janela->mnEditarTexto->isEnabled());
    bool abriu = false;
    QTimer::singleShot(100, [&abriu] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            abriu = true;
            static_cast<QDialog *>(m)->reject();
        }
    });
    QTest::keyClick(janela.get(), Qt::Key_E, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_FALSE(abriu);
}

TEST_F(Superficie, LegendaDoCampoMaiorQueOCampoMostraOInicio) {
    TDocBanda *b = NovaBanda();
    ASSERT_NE(b, nullptr);
    TDocObjeto *o = Coloca(b, QPoint(15, 10), true);
    ASSERT_NE(o, nullptr);
    // A right-aligned field one cell narrower than its caption "CLIENTE".
    ASSERT_TRUE(doc().Renomeia(o, QStringLiteral("CLIENTE")));
    o->Alinhamento = TAlinhamentoObjeto::Direita;
    o->Width = 60;
    doc().Notifica(o);
    TTexto *w = superficie()->WidgetObjeto(o);
    TBanda *wb = superficie()->WidgetBanda(b);
    auto primeiraCelula = [&] { return wb->grab(QRect(w->pos(), QSize(10, 19))).toImage(); };
    const QImage cortada = primeiraCelula();
    // The first cell shows the C, as the same field wide enough and aligned
    // left shows it.
    o->Alinhamento = TAlinhamentoObjeto::Esquerda;
    o->Width = 70;
    doc().Notifica(o);
    EXPECT_EQ(cortada, primeiraCelula());
    bool tinta = false;
    for (int y = 2; y < cortada.height() - 2; ++y)
        for (int x = 2; x < 9; ++x)
            tinta = tinta || cortada.pixelColor(x, y).lightness() < 160;
    EXPECT_TRUE(tinta);
    // Where the caption fits, the alignment is the field's own.
    o->Alinhamento = TAlinhamentoObjeto::Direita;
    doc().Notifica(o);
    EXPECT_EQ(w->Aligment(), taRightJustify);
}

} // namespace
