/*
 * Tests TNumEdit, a line edit for numbers, and its free helpers: counting decimals in a display
 * format, reading a value from text, formatting a value by a format string, and filtering each
 * typed key. Janela is a shown, active window with a second input, so the focus can leave the
 * edit. Leaving the edit rewrites its text, empties it on zero, or shows a range message and takes
 * the focus back. The tests that read or write text set a comma decimal and a dot thousands
 * separator first, because the helpers read those settings.
 */
#include "base/erro.h"
#include "base/regional.h"
#include "app_de_teste.h"
#include "widgets/numedit.h"
#include "widgets/showmsg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class NumEdit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AppDeTeste();
        // Runs once for the suite, before any widget is built.
        DefineConfigRegional(TConfigRegional{}); // "," decimal, "." thousands
    }
};

// A shown, active window holding the edit and a second control to leave to.
struct Janela {
    QWidget w;
    TNumEdit *ed = new TNumEdit(&w);
    QLineEdit *outro = new QLineEdit(&w);
    // The second input is moved below the edit so the two do not overlap. The edit receives the
    // focus last, so typing goes to it.
    Janela() {
        outro->move(0, 40);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        ed->setFocus();
    }
};
} // namespace

TEST(NumEditTexto, CasasDecimais) {
    // Decimals are the digits after the format's '.': "#,##0.00" has 2. A format with no '.' or an
    // empty format has 0.
    EXPECT_EQ(CasasDecimaisDoFormato(""), 0);
    EXPECT_EQ(CasasDecimaisDoFormato("#,##0.00"), 2);
    EXPECT_EQ(CasasDecimaisDoFormato("0.000"), 3);
    EXPECT_EQ(CasasDecimaisDoFormato("0"), 0);
}

TEST(NumEditTexto, LeValor) {
    DefineConfigRegional(TConfigRegional{});
    struct Caso {
        const char *texto;
        double valor;
    } casos[] = {{"", 0},
                 {"-", 0},
                 {",", 0},
                 {".", 0},
                 {"12", 12},
                 {"-3,5", -3.5},
                 {"1.234,5", 1234.5},
                 {"R$ 10", 10},
                 {"50%", 50},
                 {"abc", 0},
                 {"1,2,3", 0},
                 {"1.5", 15}};
    // A lone sign or separator, or letters, read as 0, and so does "1,2,3" with two decimal
    // commas. "R$" and "%" are ignored. "1.5" reads 15 because '.' is the thousands separator here
    // and is dropped.
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(LeValorNumEdit(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

// The format's '.' and ',' come out as the locale's comma and dot. A second section formats
// negatives without adding the sign, and a third section formats zero. 2.675 under "0" rounds to
// 3.
TEST(NumEditTexto, FormataNumero) {
    DefineConfigRegional(TConfigRegional{});
    struct Caso {
        double valor;
        const char *formato;
        const char *texto;
    } casos[] = {{1234.5, "#,##0.00", "1.234,50"},
                 {1234.5, "", "1234,5"},
                 {0.5, "#.##", ",5"},
                 {-2, "0.0", "-2,0"},
                 {-2, "0;(0)", "(2)"},
                 {0, "0;-0;zero", "zero"},
                 {7, "0 'kg'", "7 kg"},
                 {1234567, "#,##0", "1.234.567"},
                 {2.675, "0", "3"},
                 {12, "000", "012"}};
    for (const auto &c : casos)
        EXPECT_EQ(FormataNumero(c.valor, c.formato), QString::fromUtf8(c.texto))
            << c.valor << " " << c.formato;
}

TEST(NumEditTexto, FiltroDeTeclas) {
    DefineConfigRegional(TConfigRegional{});
    struct Caso {
        char c;
        const char *texto;
        int cursor;
        bool tudo;
        int casas;
        TTeclaNumEdit decisao;
        char vira;
    } casos[] = {
        {'5', "12", 2, true, 0, tnAceita, '5'},    // replaces the whole text
        {'.', "12", 2, true, 0, tnAceita, ','},    // as the decimal separator
        {'2', "1,", 2, false, 0, tnDescarta, '2'}, // no decimals allowed
        {'2', "1,5", 3, false, 2, tnNormal, '2'},  // a second decimal is fine
        {'2', "1,55", 4, false, 2, tnDescarta, '2'},
        {'2', "1,55", 0, false, 2, tnNormal, '2'}, // before the separator
        {'-', "", 0, false, 0, tnAceita, '-'},
        {'-', "5", 0, false, 0, tnAceita, '-'},
        {'-', "5", 1, false, 0, tnDescarta, '-'},  // not at the start
        {'-', "-5", 0, false, 0, tnDescarta, '-'}, // already signed
        {'.', "5", 1, false, 2, tnAceita, ','},
        {',', "5,1", 1, false, 2, tnDescarta, ','},
        {'a', "5", 1, false, 2, tnNormal, 'a'},
        {'\b', "1,55", 4, false, 2, tnNormal, '\b'},
    };
    // Copied into a QChar because the filter takes the key by reference and may rewrite it. For
    // example, '.' comes back as the decimal comma.
    for (const auto &k : casos) {
        QChar c = QLatin1Char(k.c);
        EXPECT_EQ(FiltraTeclaNumEdit(c, k.texto, k.cursor, k.tudo, k.casas), k.decisao)
            << k.c << " em " << k.texto;
        EXPECT_EQ(c, QLatin1Char(k.vira)) << k.c << " em " << k.texto;
    }
}

TEST_F(NumEdit, DigitarSemFormatoNaoAceitaDecimais) {
    Janela j;
    // With no format, zero decimals are allowed, so the '2' after the comma is filtered out and
    // 'x' never gets in. "1," reads as 1.
    QTest::keyClicks(j.ed, "1,2x");
    EXPECT_EQ(j.ed->text(), "1,");
    EXPECT_DOUBLE_EQ(j.ed->Value(), 1);
    EXPECT_EQ(j.ed->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(NumEdit, DigitarComFormatoLeOValor) {
    Janela j;
    j.ed->SetDisplayFormat("#,##0.00");
    // With two decimals, '.' becomes the comma and the third decimal '7' is refused, leaving
    // -1234,56. Leaving the edit adds the thousands dot, and AsInteger rounds to -1235.
    QTest::keyClicks(j.ed, "-1234.567");
    EXPECT_EQ(j.ed->text(), "-1234,56");
    EXPECT_DOUBLE_EQ(j.ed->Value(), -1234.56);
    j.outro->setFocus();
    EXPECT_EQ(j.ed->text(), "-1.234,56");
    EXPECT_DOUBLE_EQ(j.ed->Value(), -1234.56);
    EXPECT_EQ(j.ed->AsInteger(), -1235);
}

TEST_F(NumEdit, SairComZeroEsvazia) {
    Janela j;
    // While focused, "0" stays. On leaving, a zero value empties the text, yet Value still reads
    // 0.
    QTest::keyClicks(j.ed, "0");
    EXPECT_EQ(j.ed->text(), "0");
    j.outro->setFocus();
    EXPECT_EQ(j.ed->text(), "");
    EXPECT_EQ(j.ed->Value(), 0);
}

TEST_F(NumEdit, SeparadorDeMilharDoProgramaELido) {
    // Works with no window. Text set by the program may hold thousands dots, and SetValue(0)
    // empties the text by the same zero rule.
    TNumEdit ed;
    ed.setText("12.345.678");
    EXPECT_DOUBLE_EQ(ed.Value(), 12345678);
    ed.SetValue(0);
    EXPECT_EQ(ed.text(), "");
    ed.SetAsInteger(3);
    EXPECT_EQ(ed.text(), "3");
}

TEST_F(NumEdit, EscapeVoltaAoValor) {
    Janela j;
    j.ed->SetValue(42);
    QTest::keyClicks(j.ed, "9");
    EXPECT_EQ(j.ed->text(), "429");
    // Escape restores the value last written by the program, not the typed "429", and selects it.
    j.ed->SetValue(42); // a program write while typing
    QTest::keyClick(j.ed, Qt::Key_Escape);
    EXPECT_EQ(j.ed->text(), "42");
    EXPECT_EQ(j.ed->selectedText(), "42");
}

TEST_F(NumEdit, ForaDaFaixaMantemFocoEMostraMensagem) {
    Janela j;
    // The range is 1..10.5, so "20" is out.
    j.ed->SetMinValue(1);
    j.ed->SetMaxValue(10.5);
    QString mensagem;
    AoAbrirModal([&](QDialog *d) {
        auto *m = qobject_cast<TFShowMsg *>(d);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(d->windowTitle(), "Erro");
        mensagem = m->Texto();
        m->Botoes().value(0)->click();
    });
    QTest::keyClicks(j.ed, "20");
    j.outro->setFocus();
    // The message comes once the focus change is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mensagem.isEmpty(); }));
    EXPECT_EQ(mensagem, "Valor fora da faixa especificada! [ 1..10,5 ]");
    // After the message the focus comes back to the edit. The out-of-range text is kept and
    // selected, and Value still reads 20.
    EXPECT_EQ(j.w.focusWidget(), j.ed);
    EXPECT_EQ(j.ed->text(), "20");
    EXPECT_EQ(j.ed->selectedText(), "20");
    EXPECT_DOUBLE_EQ(j.ed->Value(), 20);

    // Within the range the text is rewritten and the focus moves on.
    j.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j.w));
    j.ed->setFocus();
    j.ed->selectAll();
    QTest::keyClicks(j.ed, "7");
    j.outro->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), j.outro);
    EXPECT_EQ(j.ed->text(), "7");
}
