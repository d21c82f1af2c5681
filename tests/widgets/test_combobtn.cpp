/*
 * Tests TComboBtn. The geometry of the edit and the button follows the widget's size through the
 * same GeometriaBotaoCombo and GeometriaEditCombo functions the tests call. A click on the button
 * focuses the edit and emits ButtonClick. A double click on the edit emits DblClick and one more
 * ButtonClick. Disabling the widget disables both parts, and SetText emits Change once.
 */
#include "app_de_teste.h"
#include "widgets/combobtn.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class ComboBtn : public ::testing::Test {
protected:
    // The test application is set up once for the whole suite, before any widget is created.
    static void SetUpTestSuite() { AppDeTeste(); }
};
} // namespace

TEST_F(ComboBtn, PartesSeguemOTamanho) {
    TComboBtn c;
    EXPECT_EQ(c.height(), 21);
    c.show();
    struct Caso {
        int w, h;
        QRect botao, edit;
    } casos[] = {{100, 21, {78, 2, 19, 19}, {2, 2, 75, 18}},
                 {200, 30, {169, 2, 28, 28}, {2, 2, 166, 27}}};
    for (const auto &k : casos) {
        EXPECT_EQ(GeometriaBotaoCombo(k.w, k.h), k.botao);
        EXPECT_EQ(GeometriaEditCombo(k.w, k.h), k.edit);
        c.resize(k.w, k.h);
        EXPECT_EQ(c.Botao()->geometry(), k.botao);
        EXPECT_EQ(c.Edit()->geometry(), k.edit);
    }
    EXPECT_FALSE(c.Glyph().isNull());
}

TEST_F(ComboBtn, BotaoFocaOEditEAvisa) {
    QWidget janela;
    auto *outro = new QLineEdit(&janela);
    auto *c = new TComboBtn(&janela);
    c->move(0, 40);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    outro->setFocus();
    QSignalSpy clique(c, &TCustomComboBtn::ButtonClick);
    QTest::mouseClick(c->Botao(), Qt::LeftButton);
    EXPECT_EQ(clique.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), c->Edit());

    QSignalSpy duplo(c, &TCustomComboBtn::DblClick);
    QTest::mouseDClick(c->Edit(), Qt::LeftButton);
    EXPECT_EQ(duplo.count(), 1);
    // The double click on the edit also counted one more ButtonClick.
    EXPECT_EQ(clique.count(), 2);

    c->setEnabled(false);
    EXPECT_FALSE(c->Edit()->isEnabled());
    EXPECT_FALSE(c->Botao()->isEnabled());
    // Once disabled, the edit passes on no double click, and the count stays at 1.
    QTest::mouseDClick(c->Edit(), Qt::LeftButton);
    EXPECT_EQ(duplo.count(), 1);
}

TEST_F(ComboBtn, TextoEMudanca) {
    TComboBtn c;
    QSignalSpy mudou(&c, &TCustomComboBtn::Change);
    c.SetText("##0,00");
    EXPECT_EQ(c.Text(), "##0,00");
    EXPECT_EQ(mudou.count(), 1);
}
