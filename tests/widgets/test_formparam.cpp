#include "base/erro.h"
#include "base/regional.h"
#include "app_de_teste.h"
#include "widgets/formparam.h"
#include "widgets/numedit.h"
#include "widgets/tamanhotexto.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fills only the fields the form reads. Tamanho and Precisao default to zero for the types that
// use neither.
TRecParam Param(const char *nome, const char *rotulo, std::uint8_t tipo, int tamanho = 0,
                int precisao = 0) {
    TRecParam p;
    p.Nome = QString::fromUtf8(nome);
    p.Rotulo = QString::fromUtf8(rotulo);
    p.Tipo = tipo;
    p.Tamanho = tamanho;
    p.Precisao = precisao;
    return p;
}

// One record of each type, in row order. "Nome do cliente" is the longest label, so it sets the
// label column width. The unknown type gets a label but no input.
std::vector<TRecParam> Todos() {
    return {Param("NOME", "Nome do cliente", tpTexto, 10), Param("ATIVO", "Ativo", tpBooleano),
            Param("VALOR", "Valor", tpNumero, 8, 2),       Param("DATAINI", "Data inicial", tpData),
            Param("MOMENTO", "Momento", tpDataHora),       Param("X", "Outro", tpDesconhecido)};
}

class FormParamTest : public ::testing::Test {
protected:
    // Runs once for the suite. The application must exist before any widget is built, and the
    // regional settings fix the date placeholders and the decimal comma spelled out below.
    static void SetUpTestSuite() {
        AppDeTeste();
        DefineConfigRegional(TConfigRegional{}); // dd/mm/yyyy, "," decimal
    }
};

// Rows 25 pixels apart: labels right-aligned before the inputs, inputs by
// type, the form m + 216 wide and 25 * (n - 1) + 65 high, OK centred 33
// pixels above its bottom.
TEST_F(FormParamTest, Geometria) {
    std::vector<TRecParam> ps = Todos();
    TFormParam f(ps);
    // m is measured in the form's own font, so the expected geometry follows the platform font
    // rather than a fixed pixel count.
    const int m = TamanhoTexto(f.font(), QStringLiteral("Nome do cliente")).width();
    EXPECT_EQ(f.LarguraRotulos(), m);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Entrada de Parâmetros"));
    // With six rows the height is 25 * 5 + 65 = 190.
    EXPECT_EQ(f.size(), QSize(m + 216, 25 * 5 + 65));
    EXPECT_EQ(f.BotaoOK()->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.BotaoOK()->y(), f.height() - 33);
    EXPECT_EQ(f.BotaoOK()->x(), (f.width() - f.BotaoOK()->width()) / 2);

    // Row j's label sits at y = 25 * j + 6, so the six labels land at 6, 31, 56, 81, 106 and 131.
    const QList<QLabel *> rotulos = f.findChildren<QLabel *>();
    ASSERT_EQ(rotulos.size(), 6);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(rotulos[j]->geometry(), QRect(0, 25 * j + 6, m + 4, 13));
        EXPECT_TRUE(rotulos[j]->alignment() & Qt::AlignRight);
    }
    // Label column m + 4 wide plus a 5-pixel gap gives x = m + 9. Inputs 21 high sit at 25 * j + 2
    // (2, 52, 77). The 16-high checkbox sits at 25 * 1 + 6 = 31.
    const int x = m + 9;
    ASSERT_TRUE(qobject_cast<QLineEdit *>(ps[0].Controle));
    EXPECT_EQ(static_cast<QWidget *>(ps[0].Controle)->geometry(), QRect(x, 2, 202, 21));
    EXPECT_EQ(qobject_cast<QLineEdit *>(ps[0].Controle)->maxLength(), 10);
    ASSERT_TRUE(qobject_cast<QCheckBox *>(ps[1].Controle));
    EXPECT_EQ(static_cast<QWidget *>(ps[1].Controle)->geometry(), QRect(x, 31, 16, 16));
    auto *num = qobject_cast<TNumEdit *>(ps[2].Controle);
    ASSERT_TRUE(num);
    EXPECT_EQ(num->geometry(), QRect(x, 52, 202, 21));
    EXPECT_EQ(num->DisplayFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(num->maxLength(), 9);
    EXPECT_TRUE(num->text().isEmpty());
    auto *data = qobject_cast<QLineEdit *>(ps[3].Controle);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->geometry(), QRect(x, 77, 202, 21));
    EXPECT_EQ(data->displayText(), QStringLiteral("__/__/__"));
    auto *momento = qobject_cast<QLineEdit *>(ps[4].Controle);
    ASSERT_TRUE(momento);
    EXPECT_EQ(momento->displayText(), QStringLiteral("__/__/__ __:__:__"));
    // The unknown type still takes a label row, but its record is left with no control.
    EXPECT_EQ(ps[5].Controle, nullptr);
}

// The first input starts focused; Enter moves to the next input and never
// closes the prompt.  Values are read by the prompt's rules.
TEST_F(FormParamTest, EnterAvancaEValores) {
    std::vector<TRecParam> ps = Todos();
    TFormParam f(ps);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *nome = qobject_cast<QLineEdit *>(ps[0].Controle);
    EXPECT_TRUE(nome->hasFocus());
    QTest::keyClicks(nome, QStringLiteral("Ana Lima Souza"));
    // Return is sent to the form, not to the input. It moves the focus from the text input to the
    // checkbox and the prompt stays open.
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_TRUE(static_cast<QWidget *>(ps[1].Controle)->hasFocus());
    EXPECT_TRUE(f.isVisible());
    // Space ticks the checkbox, which LeValores later reads as "T".
    QTest::keyClick(static_cast<QWidget *>(ps[1].Controle), Qt::Key_Space);
    // The keypad Enter advances exactly like Return.
    QTest::keyClick(&f, Qt::Key_Enter);
    auto *num = static_cast<QWidget *>(ps[2].Controle);
    EXPECT_TRUE(num->hasFocus());
    QTest::keyClicks(num, QStringLiteral("12,5"));
    QTest::keyClick(&f, Qt::Key_Return);
    auto *data = qobject_cast<QLineEdit *>(ps[3].Controle);
    EXPECT_TRUE(data->hasFocus());
    // The cursor starts at the first slot so the six digits fill the mask in order: "150324" shows
    // as 15/03/24.
    data->setCursorPosition(0);
    QTest::keyClicks(data, QStringLiteral("150324"));
    EXPECT_EQ(data->displayText(), QStringLiteral("15/03/24"));

    f.LeValores();
    // The input's maxLength of 10 stops the typing after "Ana Lima S", so the last four characters
    // never arrive.
    EXPECT_EQ(ps[0].Valor, QVariant(QStringLiteral("Ana Lima S"))); // at most Tamanho
    EXPECT_EQ(ps[1].Valor, QVariant(QStringLiteral("T")));
    EXPECT_EQ(ps[2].Valor.toDouble(), 12.5);
    // The two-digit year 24 reads as 2024, and a date alone becomes midnight UTC.
    EXPECT_EQ(ps[3].Valor.toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(ps[4].Valor.isValid()); // untouched
    EXPECT_FALSE(ps[5].Valor.isValid());
}

// A date partly typed fails as the conversion fails; however the prompt is
// closed (there is no cancel), the values are read.
TEST_F(FormParamTest, DataIncompletaEFechamento) {
    // The form lives only inside the inner block, so the later checks can see what it leaves
    // behind after destruction.
    std::vector<TRecParam> ps{Param("D", "Data", tpData), Param("B", "Booleano", tpBooleano)};
    {
        TFormParam f(ps);
        auto *data = qobject_cast<QLineEdit *>(ps[0].Controle);
        data->setCursorPosition(0);
        // Only day and month are typed, leaving the year slots blank. LeValores must throw EErro
        // quoting the displayed text, and reaching ADD_FAILURE means it did not throw.
        QTest::keyClicks(data, QStringLiteral("1203"));
        try {
            f.LeValores();
            ADD_FAILURE() << "sem erro";
        } catch (const EErro &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("'12/03/__' não é uma data válida"));
        }
    }
    // The form's destructor has cleared the control pointer that it had stored in the record.
    EXPECT_EQ(ps[0].Controle, nullptr);

    // The handler closes the next modal dialog, here the prompt itself. PedeParametros still reads
    // the values: the untouched date stays invalid and the unticked box reads "F".
    AoAbrirModal([](QDialog *d) { d->reject(); });
    PedeParametros(ps);
    EXPECT_FALSE(ps[0].Valor.isValid());
    EXPECT_EQ(ps[1].Valor, QVariant(QStringLiteral("F")));
}

} // namespace
