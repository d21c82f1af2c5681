/*
 * Checks the message dialog TFShowMsg. It first tests the pure measuring and caption functions
 * with worked numbers. It then tests whole dialogs opened by Pergunta, MostraMensagem and the
 * one-type shortcuts, and dialogs only prepared with Prepara and never shown. Opened dialogs are
 * driven by callbacks registered with AoAbrirModal before the blocking call; these press a button
 * or key to close the dialog, and the call's result is checked afterwards. Prepared dialogs expose
 * their buttons, text box and line count for geometry checks.
 */
#include "app_de_teste.h"
#include "widgets/showmsg.h"
#include "widgets/tamanhotexto.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ShowMsg : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppDeTeste(); }
};

TFShowMsg *Msg(QDialog *d) {
    auto *m = qobject_cast<TFShowMsg *>(d);
    // Uses EXPECT rather than ASSERT because googletest's ASSERT macros work only in functions
    // returning void; on a mismatch the helper records a failure and returns nullptr.
    EXPECT_NE(m, nullptr);
    return m;
}

QPushButton *BotaoDeLegenda(QDialog *d, const QString &legenda) {
    // Returns the first button whose text matches, in findChildren order; when none matches it
    // records a failure and returns nullptr.
    for (auto *b : d->findChildren<QPushButton *>())
        if (b->text() == legenda)
            return b;
    ADD_FAILURE() << "sem botão " << legenda.toStdString();
    return nullptr;
}

} // namespace

// Taken together, the cases fit the largest of three values: 250, text + 70 when the text is wider
// than the box, and buttons + 13. So 100 and 348 give 361, 302 and 348 give 372, and a text of 180
// against a box of 180 stays at 250.
TEST(MedidasMsg, LarguraSegueTextoEBotoes) {
    struct Caso {
        int texto, botoes, caixa, largura;
    } casos[] = {
        {400, 87, 180, 470},  // a wide text sets the width
        {351, 87, 180, 421},  // just over 350
        {350, 87, 180, 420},  // not over 350, but wider than the box
        {100, 87, 180, 250},  // short text, one button: the initial width
        {100, 348, 180, 361}, // four buttons wider than the text
        {302, 348, 180, 372}, // text too wide for the buttons' rule
        {180, 87, 180, 250},  // text exactly as wide as the box
    };
    for (const auto &c : casos)
        EXPECT_EQ(LarguraDialogoMsg(c.texto, c.botoes, c.caixa), c.largura)
            << c.texto << " " << c.botoes;
}

TEST(MedidasMsg, AlturaBotoesELegendas) {
    // Up to three lines keep 112; four lines give 145 and five give 160.
    EXPECT_EQ(AlturaDialogoMsg(1), 112);
    EXPECT_EQ(AlturaDialogoMsg(3), 112);
    EXPECT_EQ(AlturaDialogoMsg(4), 145);
    EXPECT_EQ(AlturaDialogoMsg(5), 160);
    EXPECT_EQ(AcrescimoBotaoMsg(-1), 0);
    EXPECT_EQ(AcrescimoBotaoMsg(100), 35);
    // One standard button in 250 pixels: (250 - 87 + 7) / 2.
    EXPECT_EQ(EsquerdaBotaoMsg(0, 0, 250, 1), 85);
    // Three buttons: the step is 87; an odd remainder truncates toward zero.
    EXPECT_EQ(EsquerdaBotaoMsg(2, 0, 274, 3), 174 + 10);
    // Buttons wider than the dialog start left of it: (250 - 261 + 7) / 2 = -2.
    EXPECT_EQ(EsquerdaBotaoMsg(0, 0, 250, 3), -2);
}

TEST(MedidasMsg, LegendasETitulos) {
    const QStringList esperadas = {"",        "",      "OK",        "Cancelar",
                                   "Sim",     "Não",   "Abortar",   "Repetir",
                                   "Ignorar", "Todos", "Não Todos", "Sim Todos"};
    // Indexing esperadas by r needs rsNull to be 0 and the twelve results from rsNull to
    // rsYesToAll to be consecutive.
    for (int r = rsNull; r <= rsYesToAll; ++r)
        EXPECT_EQ(LegendaDoResultado(TRsResult(r)), esperadas[r]) << r;
    EXPECT_EQ(TituloDoTipo(0), "Atenção");
    EXPECT_EQ(TituloDoTipo(1), "Informação");
    EXPECT_EQ(TituloDoTipo(2), "Confirmação");
    EXPECT_EQ(TituloDoTipo(3), "");
    EXPECT_EQ(TituloDoTipo(4), "Erro");
}

TEST_F(ShowMsg, ErroDeUmaLinhaTemTituloFiguraEOkComFoco) {
    // Set in the callback to prove that the dialog was opened and checked.
    bool visto = false;
    AoAbrirModal([&](QDialog *d) {
        auto *m = Msg(d);
        EXPECT_EQ(d->windowTitle(), "Erro");
        EXPECT_FALSE(d->findChild<QLabel *>("ImageMsg0")->isVisible());
        EXPECT_TRUE(d->findChild<QLabel *>("ImageMsg3")->isVisible());
        EXPECT_EQ(LegendasDosBotoes(d), QStringList{"OK"});
        EXPECT_EQ(QApplication::focusWidget(), m->Botoes().value(0));
        // The initial width of 250 and the minimum height of 112 for up to three lines.
        EXPECT_EQ(d->size(), QSize(250, 112));
        // Enter presses the button with the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        visto = true;
    });
    EXPECT_EQ(Pergunta("Arquivo não encontrado.", tmErro, {rsOk}), rsOk);
    EXPECT_TRUE(visto);
}

TEST_F(ShowMsg, PerguntaSimNaoCancelarComFocoNoPadrao) {
    AoAbrirModal([&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Confirmação");
        EXPECT_TRUE(d->findChild<QLabel *>("ImageMsg2")->isVisible());
        EXPECT_EQ(LegendasDosBotoes(d), (QStringList{"Sim", "Não", "Cancelar"}));
        // The last argument, rsCancel, picks the button that starts with the focus.
        EXPECT_EQ(QApplication::focusWidget(), BotaoDeLegenda(d, "Cancelar"));
        // Three buttons of 80 pixels, 87 apart, centred: the dialog is B + 13.
        EXPECT_EQ(d->width(), 3 * 87 + 13);
        // The first button's left, (274 - 261 + 7) / 2 = 10, matches EsquerdaBotaoMsg; the next
        // button is one step of 87 further.
        EXPECT_EQ(BotaoDeLegenda(d, "Sim")->geometry(), QRect(10, 8, 80, 30));
        EXPECT_EQ(BotaoDeLegenda(d, "Não")->geometry(), QRect(97, 8, 80, 30));
        QTest::mouseClick(BotaoDeLegenda(d, "Não"), Qt::LeftButton);
    });
    EXPECT_EQ(Pergunta("Salvar?", tmConfirmacao, {rsYes, rsNo, rsCancel}, {}, rsCancel), rsNo);
}

TEST_F(ShowMsg, EscapeCancelaOuFechaSemResposta) {
    // Escape answers rsCancel when a Cancel button is offered, and rsNone when it is not.
    AoAbrirModal([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(Pergunta("Continuar?", tmAtencao, {rsOk, rsCancel}), rsCancel);
    AoAbrirModal([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(Pergunta("Continuar?", tmAtencao, {rsYes, rsNo}), rsNone);
}

TEST_F(ShowMsg, CincoLinhasDao160Pixels) {
    TFShowMsg m;
    // Five LF-separated lines; the dialog is built with Prepara and never shown, so no callback is
    // needed.
    m.Prepara("um\ndois\ntrês\nquatro\ncinco", tmInformacao, {rsOk}, {}, false, rsNull, {});
    EXPECT_EQ(m.height(), 160);
    EXPECT_EQ(m.LinhasDoTexto(), 5);
    // The button panel runs from y 113 down to the dialog's bottom at 160.
    EXPECT_EQ(m.findChild<QWidget *>("pnButtons")->geometry(), QRect(0, 113, 250, 47));
}

TEST_F(ShowMsg, TextoLargoAlargaODialogoEACaixa) {
    TFShowMsg m;
    // The phrase is repeated so its width passes 350; the ASSERT below stops the test if the font
    // makes it narrower.
    const QString texto = QString("Não existe configuração para a empresa: ").repeated(2) + "7";
    m.Prepara(texto, tmErro, {rsOk}, {}, false, rsNull, {});
    const int t = TamanhoTexto(m.CaixaDeTexto()->font(), texto).width();
    ASSERT_GT(t, 350);
    EXPECT_EQ(m.width(), t + 70);
    // The text box grows to the text's full width, which keeps the text on one line.
    EXPECT_EQ(m.CaixaDeTexto()->width(), t);
    EXPECT_EQ(m.LinhasDoTexto(), 1);
    // The one button is centred in the wider panel.
    EXPECT_EQ(m.Botoes().value(0)->x(), (t + 70 - 87 + 7) / 2);
}

TEST_F(ShowMsg, TextoLongoQuebraEmLinhasQueCabem) {
    TFShowMsg m;
    QString texto;
    // Sixty words are far wider than any screen when set on one line.
    for (int i = 0; i < 60; ++i)
        texto += "palavra ";
    m.Prepara(texto, tmAtencao, {rsOk}, {}, false, rsNull, {});
    // Wider than any screen: kept on the screen and wrapped.
    EXPECT_LE(m.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_GT(m.LinhasDoTexto(), 1);
    // The height follows the wrapped line count by the same rule as AlturaDialogoMsg.
    EXPECT_EQ(m.height(), AlturaDialogoMsg(m.LinhasDoTexto()));
}

TEST_F(ShowMsg, LegendasPropriasDefinemALarguraDosBotoes) {
    TFShowMsg m;
    const QStringList legendas = {"Substituir o arquivo", "Manter"};
    m.Prepara("Arquivo existe.", tmConfirmacao, {rsYes, rsNo}, legendas, false, rsNo, "Copiar");
    EXPECT_EQ(m.windowTitle(), "Copiar");
    // Both buttons take the width derived from the wider caption: its text width minus 65, plus
    // the standard 80.
    const int a = TamanhoTexto(m.font(), legendas[0]).width() - 65;
    ASSERT_EQ(m.Botoes().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.Botoes()[i]->text(), legendas[i]);
        EXPECT_TRUE(m.Botoes()[i]->icon().isNull());
        EXPECT_EQ(m.Botoes()[i]->width(), a + 80);
    }
    // The step grows by the same amount as the width, which keeps the 7-pixel gap between buttons.
    EXPECT_EQ(m.Botoes()[1]->x() - m.Botoes()[0]->x(), a + 87);
    // rsNo as the default result makes the second button the default one.
    EXPECT_EQ(m.BotaoPadrao(), m.Botoes()[1]);
}

TEST_F(ShowMsg, CaixaDeMarcarAumentaODialogoEDevolveAEscolha) {
    bool mostra = true;
    AoAbrirModal([](QDialog *d) {
        // The check box adds 23 to the one-line height of 112.
        EXPECT_EQ(d->height(), 112 + 23);
        auto *ck = d->findChild<QCheckBox *>("ckNaoMostra");
        ASSERT_TRUE(ck->isVisible());
        EXPECT_EQ(ck->text(), "Não visualizar mais este diálogo.");
        EXPECT_LE(ck->geometry().bottom(), ck->parentWidget()->height());
        EXPECT_LE(ck->geometry().right(), ck->parentWidget()->width());
        // Clicked 5 pixels from its left edge, at mid-height, to toggle it; the dialog's result is
        // still rsOk.
        QTest::mouseClick(ck, Qt::LeftButton, {}, QPoint(5, ck->height() / 2));
        QTest::mouseClick(BotaoDeLegenda(d, "OK"), Qt::LeftButton);
    });
    // mostra is passed by reference and comes back false because the box was ticked.
    EXPECT_EQ(MostraMensagem("Aviso.", tmInformacao, {rsOk}, {}, mostra, rsNull, {}), rsOk);
    EXPECT_FALSE(mostra);

    mostra = true;
    AoAbrirModal([](QDialog *d) { QTest::mouseClick(BotaoDeLegenda(d, "OK"), Qt::LeftButton); });
    // Without a click the box stays clear, so mostra stays true.
    MostraMensagem("Aviso.", tmInformacao, {rsOk}, {}, mostra, rsNull, {});
    EXPECT_TRUE(mostra);
}

TEST_F(ShowMsg, AtalhosUsamTipoEBotaoOk) {
    struct Caso {
        // Each shortcut takes only the text and fixes both the type and the single OK button.
        void (*f)(const QString &);
        QString titulo;
        const char *imagem;
    } casos[] = {{MensagemErro, "Erro", "ImageMsg3"},
                 {MensagemAtencao, "Atenção", "ImageMsg0"},
                 {MensagemInformacao, "Informação", "ImageMsg1"}};
    for (const auto &c : casos) {
        bool visto = false;
        AoAbrirModal([&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), c.titulo);
            EXPECT_TRUE(d->findChild<QLabel *>(c.imagem)->isVisible());
            EXPECT_EQ(LegendasDosBotoes(d), QStringList{"OK"});
            visto = true;
            QTest::mouseClick(BotaoDeLegenda(d, "OK"), Qt::LeftButton);
        });
        c.f("Texto.");
        EXPECT_TRUE(visto) << c.titulo.toStdString();
    }
}

TEST_F(ShowMsg, TipoSemFiguraEResultadosSemBotao) {
    TFShowMsg m;
    // rsNull and rsNone get no button; only rsOk gets one.
    m.Prepara("x", tmSemFigura, {rsNull, rsNone, rsOk}, {}, false, rsNull, {});
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m.findChild<QLabel *>(QString("ImageMsg%1").arg(i))->isHidden());
    // The type without a figure also has no title.
    EXPECT_EQ(m.windowTitle(), "");
    ASSERT_EQ(m.Botoes().size(), 1);
    EXPECT_EQ(m.Botoes()[0]->text(), "OK");
}
