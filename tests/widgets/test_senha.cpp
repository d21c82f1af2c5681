/*
 * Drives the password dialog TFSenha through PedeSenha, which returns only once the dialog closes.
 * Each test first registers with AoAbrirModal a callback that receives the open dialog, checks it,
 * and then types and clicks to close it. The text PedeSenha returns is checked afterwards.
 */
#include "app_de_teste.h"
#include "widgets/senha.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class Senha : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppDeTeste(); }
};
} // namespace

TEST_F(Senha, DialogoTemTituloDoPedidoFocoNaCaixaEMascara) {
    AoAbrirModal([](QDialog *d) {
        auto *s = qobject_cast<TFSenha *>(d);
        // An ASSERT inside the callback returns from the lambda only, so the rest of the test
        // still runs.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(d->windowTitle(), "Login no banco");
        EXPECT_EQ(d->size(), QSize(239, 92));
        EXPECT_NE(d->findChild<QLabel *>()->text().indexOf("Digite a senha:"), -1);
        EXPECT_EQ(QApplication::focusWidget(), s->edSenha());
        EXPECT_EQ(s->edSenha()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(s->btnOk()->text(), "OK");
        EXPECT_EQ(s->btnCancelar()->text(), "Cancelar");
        QTest::keyClicks(s->edSenha(), "segredo");
        QTest::keyClick(s->edSenha(), Qt::Key_Return);
    });
    EXPECT_EQ(PedeSenha("Login no banco"), "segredo");
}

// Cancel by button, cancel by Escape, and OK on an empty box all give an empty string, so the
// caller cannot tell them apart.
TEST_F(Senha, CanceladoOuVazioDevolveTextoVazio) {
    struct Caso {
        const char *digitado;
        bool confirma;
        bool porTecla;
    } casos[] = {{"abc", false, false}, {"abc", false, true}, {"", true, false}};
    for (const auto &c : casos) {
        AoAbrirModal([&](QDialog *d) {
            auto *s = qobject_cast<TFSenha *>(d);
            QTest::keyClicks(s->edSenha(), c.digitado);
            if (c.porTecla)
                QTest::keyClick(s->edSenha(), Qt::Key_Escape);
            else
                QTest::mouseClick(c.confirma ? s->btnOk() : s->btnCancelar(), Qt::LeftButton);
        });
        EXPECT_EQ(PedeSenha("Senha"), "") << c.digitado << c.confirma;
    }
}

TEST_F(Senha, OkPeloMouseDevolveODigitado) {
    AoAbrirModal([](QDialog *d) {
        auto *s = qobject_cast<TFSenha *>(d);
        // The space is kept as typed.
        QTest::keyClicks(s->edSenha(), "x y");
        QTest::mouseClick(s->btnOk(), Qt::LeftButton);
    });
    EXPECT_EQ(PedeSenha("Senha"), "x y");
}
