/*
 * Tests the mask definition dialog TFMascara and the free functions behind it: the mask kinds with
 * their preset masks and test-field modes, the translation of the system's mask syntax into the
 * platform's input-mask syntax, and the trial formatting that Checar shows. Dialogo keeps a live,
 * active dialog and records every mask emitted through MascaraAplicada. Its helpers pick a kind,
 * type a mask, or press a button while answering any error box that appears. The fixture resets
 * the regional settings before each test, because Pontos changes the separators and the other
 * expectations assume the defaults.
 */
#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"
#include "app_de_teste.h"
#include "widgets/mascara_dialogo.h"
#include "widgets/showmsg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Fixed clock value, 5 March 2024 at 14:07:09. With it, "dd/mm/yyyy hh:mm" must give "05/03/2024
// 14:07".
const QDateTime Momento(QDate(2024, 3, 5), QTime(14, 7, 9));

// Default settings except the date separator '.' and the time separator 'h'. A translated mask
// therefore shows which separator came from the locale.
TConfigRegional Pontos() {
    TConfigRegional c;
    c.SeparadorData = QLatin1Char('.');
    c.SeparadorHora = QLatin1Char('h');
    return c;
}

// The dialog as the designer opens it, shown and active, with what reaches
// the designer through OK recorded.
struct Dialogo {
    // Declared first so the dialog exists before the constructor connects to it.
    TFMascara dlg;
    QStringList aplicadas;

    Dialogo() {
        // Records every emission, including ones where OK then keeps the dialog open because of an
        // error.
        QObject::connect(&dlg, &TFMascara::MascaraAplicada,
                         [this](const QString &m) { aplicadas << m; });
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &dlg; }));
    }
    // Clicks the item's circle.
    void escolhe(int tipo) {
        QAbstractButton *b = dlg.Itens()->button(tipo);
        // The button id is the kind constant, so a kind maps directly to its item. The click lands
        // 6 pixels from the left edge, at half the button's height.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Replaces the mask text by typing, as the author does.
    void digitaMascara(const QString &m) {
        dlg.Ed_Mascara()->setFocus();
        // Select all, then Delete, clears the old mask with one keystroke. The new text then
        // arrives key by key, as a user would type it.
        dlg.Ed_Mascara()->selectAll();
        QTest::keyClick(dlg.Ed_Mascara(), Qt::Key_Delete);
        QTest::keyClicks(dlg.Ed_Mascara(), m);
    }
    // Presses a button and returns the error message it shows ("" for none),
    // answering the message as the author does.
    QString pressiona(QAbstractButton *b) {
        QString mensagem;
        // Polls every 10 ms for the error box. mouseClick does not return while the modal box runs
        // its own event loop, and the timer keeps firing inside that loop.
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto *msg = qobject_cast<TFShowMsg *>(QApplication::activeModalWidget());
            if (!msg)
                return;
            // Stopped before the box is answered, so a later tick cannot read a second modal as
            // this one.
            vigia.stop();
            EXPECT_EQ(msg->windowTitle(), "Erro");
            mensagem = msg->Texto();
            msg->Botoes().value(0)->click();
        });
        vigia.start();
        QTest::mouseClick(b, Qt::LeftButton);
        // Back to the dialog once the message is gone (the offscreen platform
        // has no window manager to give the activation back).
        if (dlg.isVisible() && !mensagem.isEmpty()) {
            // Only needed when a message was shown and the dialog is still open. When OK or Cancel
            // closed the dialog, no reactivation is attempted.
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &dlg; }));
        }
        return mensagem;
    }
    // displayText includes the input mask's blanks and literals. For example, an empty CPF field
    // shows "   .   .   -  ".
    QString teste() const { return dlg.Ed_TesteMasc()->displayText(); }
};

class Mascara : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppDeTeste(); }
    void SetUp() override { DefineConfigRegional(TConfigRegional{}); }
};

} // namespace

// The table follows the kind index from 0 to NumeroTiposMascara - 1. Its third column is the mode
// the test field takes for that kind.
TEST(MascaraTexto, TiposEPredefinidas) {
    struct Caso {
        const char *item, *mascara;
        TCampoTeste campo;
    } casos[] = {
        {"Número", ",0.00", ctLimpo},
        {"Data", "dd/mm/yyyy", ctLimpo},
        {"Hora", "hh:mm", ctLimpo},
        {"Data e Hora", "dd/mm/yyyy hh:mm", ctLimpo},
        {"CPF", "999.999.999-99", ctMascaraEntrada},
        {"CNPJ", "99.999.999/9999-99", ctMascaraEntrada},
        {"ID Produto", "00000000-0", ctLimpoComMascara},
        {"Telefone", "(999)9999-9999", ctMascaraEntrada},
        {"Lógicas", "sim|nao", ctLimpo},
        {"Outras", "Digite sua máscara...", ctMascaraEntrada},
    };
    const QStringList itens = ItensTipoMascara();
    ASSERT_EQ(itens.size(), NumeroTiposMascara);
    for (int i = 0; i < NumeroTiposMascara; ++i) {
        EXPECT_EQ(itens[i], QString::fromUtf8(casos[i].item));
        EXPECT_EQ(MascaraPreDefinida(i), QString::fromUtf8(casos[i].mascara)) << i;
        EXPECT_EQ(CampoTesteDoTipo(i), casos[i].campo) << i;
    }
    EXPECT_EQ(MascaraPreDefinida(mcNenhum), "");
    EXPECT_EQ(MascaraDeEntrada("999.999.999-99"), "999.999.999-99;0; ");
}

TEST(MascaraTexto, MascaraDaPlataforma) {
    struct Caso {
        const char *sistema, *plataforma;
    } casos[] = {
        {"999.999.999-99", "000.000.000-00; "}, // optional digits
        {"00000000-0", "99999999-9; "},         // required digits
        {"(999)9999-9999", "(000)0000-0000; "},
        {"LlAaCc#", "AaNnXx#; "},
        {"99/99 99:99", "00.00 00\\h00; "}, // the locale's separators
        {"\\9\\\\x", "\\9\\\\\\x; "},       // escaped and plain literals
        {">L<l<>c!", ">A<a!x; "},           // case directives; no right fill
        {"D", "\\D; "},
        {"9;9", "00; "},
        {"", ""},
        {"!", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MascaraEntradaPlataforma(QString::fromUtf8(c.sistema), Pontos()),
                  QString::fromUtf8(c.plataforma))
            << c.sistema;

    // Only characters in input slots are kept; literals and blanks are dropped, so "123.45 .   -
    // " gives "12345". An escaped literal such as \D is not an input slot, so "D" yields nothing.
    // With no mask, only the blanks go.
    EXPECT_EQ(CaracteresDigitados("000.000.000-00; ", "123.45 .   -  "), "12345");
    EXPECT_EQ(CaracteresDigitados("\\D00; ", "D  "), "");
    EXPECT_EQ(CaracteresDigitados("", " ab "), "ab");
}

TEST(MascaraTexto, Checagem) {
    // The checks take the time as a Delphi-style day number converted from the fixed moment.
    const double agora = DataHoraParaDelphi(Momento);
    const TConfigRegional br;
    struct Caso {
        int tipo;
        const char *mascara, *resultado;
    } casos[] = {
        {mcNumero, ",0.00", "1,23"},
        {mcNumero, "0.0000 'kg'", "1,2346 kg"},
        {mcData, "dd/mm/yyyy", "05/03/2024"},
        {mcHora, "hh:mm", "14:07"},
        {mcDataHora, "dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {mcIdProduto, "00000000-0", "00001234-5"},
        {mcIdProduto, "#,##0", "12.345"},
        {mcLogica, "sim|nao", "sim  nao"},
        {mcLogica, "|nao", "  nao"},
    };
    // The trial values can be read off the results: about 1.2346 for numbers and 12345 for the
    // product id. A two-piece logic mask shows both pieces separated by two blanks, so an empty
    // first piece leaves "  nao".
    for (const auto &c : casos) {
        // An empty optional means the dialog formats nothing for that kind. The error cases
        // instead throw EErro.
        const auto r = ResultadoDaChecagem(c.tipo, QString::fromUtf8(c.mascara), agora, br);
        ASSERT_TRUE(r.has_value()) << c.mascara;
        EXPECT_EQ(*r, QString::fromUtf8(c.resultado)) << c.mascara;
    }
    // The kinds whose trial is the test field's own check, and no kind.
    for (int tipo : {mcCpf, mcCnpj, mcTelefone, mcOutras, mcNenhum})
        EXPECT_FALSE(ResultadoDaChecagem(tipo, "99", agora, br).has_value()) << tipo;
    // A choice that is not exactly two pieces.
    for (const char *m : {"sim", "sim|", "a|b|c", ""}) {
        // An empty first piece is accepted above, but "sim|" with an empty second piece must
        // throw, as must a missing bar, three pieces or an empty mask.
        try {
            ResultadoDaChecagem(mcLogica, m, agora, br);
            ADD_FAILURE() << m;
        } catch (const EErro &e) {
            EXPECT_EQ(e.mensagem(), "Máscara de campo lógica está incompleta!") << m;
        }
    }
}

TEST_F(Mascara, AbreSemTipoEComOsComponentes) {
    Dialogo d;
    EXPECT_EQ(d.dlg.windowTitle(), "Gerador de Relatório -  Definição da Máscara");
    EXPECT_EQ(d.dlg.size(), QSize(370, 256));
    EXPECT_EQ(d.dlg.Rg_Mascara()->title(), "Máscara");
    EXPECT_EQ(d.dlg.Btn_Checar()->toolTip(), "Checar máscar");
    EXPECT_EQ(LegendasDosBotoes(&d.dlg), QStringList({"OK", "Cancelar"}));
    EXPECT_EQ(d.dlg.Tipo(), mcNenhum);
    EXPECT_EQ(d.dlg.Ed_Mascara()->text(), "");
    EXPECT_EQ(d.dlg.Ed_TesteMasc()->text(), "");
    // Two columns of five, filled column by column.
    QAbstractButton *cpf = d.dlg.Itens()->button(mcCpf);
    QAbstractButton *cnpj = d.dlg.Itens()->button(mcCnpj);
    EXPECT_LT(cpf->x(), cnpj->x());
    EXPECT_EQ(d.dlg.Itens()->button(mcNumero)->y(), cnpj->y());
    EXPECT_EQ(d.dlg.Itens()->button(mcOutras)->y(), cpf->y());
    // Checking with no kind shows nothing.
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "");
    EXPECT_EQ(d.teste(), "");
}

TEST_F(Mascara, ChecarMostraOValorFormatado) {
    Dialogo d;
    // Replaces the dialog's clock so the date and hour trials always see the fixed moment.
    d.dlg.Relogio = [] { return Momento; };
    struct Caso {
        int tipo;
        const char *mostra;
    } casos[] = {
        {mcNumero, "1,23"},          {mcData, "05/03/2024"},
        {mcHora, "14:07"},           {mcDataHora, "05/03/2024 14:07"},
        {mcIdProduto, "00001234-5"}, {mcLogica, "sim  nao"},
    };
    for (const auto &c : casos) {
        d.escolhe(c.tipo);
        EXPECT_EQ(d.dlg.Tipo(), c.tipo);
        EXPECT_EQ(d.dlg.Ed_Mascara()->text(), MascaraPreDefinida(c.tipo));
        // For these kinds the field only shows what Checar writes, so the user cannot type into
        // it.
        EXPECT_TRUE(d.dlg.Ed_TesteMasc()->isReadOnly());
        EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "");
        EXPECT_EQ(d.teste(), QString::fromUtf8(c.mostra)) << c.tipo;
    }
    // An edited mask is tried as typed, without the input mask of the kind.
    d.escolhe(mcIdProduto);
    // The product trial 12345 under "000-0" drops the leading zeros that the preset "00000000-0"
    // added.
    d.digitaMascara("000-0");
    d.pressiona(d.dlg.Btn_Checar());
    EXPECT_EQ(d.teste(), "1234-5");
    d.escolhe(mcNumero);
    // The number trial, 1,2346 at four places, rounds to 1,235 at three. It is positive, so the
    // first section of the format applies.
    d.digitaMascara("#,##0.000;(#,##0.000)");
    d.pressiona(d.dlg.Btn_Checar());
    EXPECT_EQ(d.teste(), "1,235");
}

TEST_F(Mascara, DataComOsSeparadoresEORelogioDoSistema) {
    // Set before the dialog is built. SetUp restores the default settings for the next test.
    DefineConfigRegional(Pontos());
    Dialogo d;
    // The real clock is used here. Reading the date before and after the check accepts either day
    // if midnight passes in between.
    const QString antes = QDate::currentDate().toString("dd.MM.yyyy");
    d.escolhe(mcData);
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "");
    const QString depois = QDate::currentDate().toString("dd.MM.yyyy");
    EXPECT_TRUE(d.teste() == antes || d.teste() == depois) << d.teste().toStdString();
}

TEST_F(Mascara, LogicaIncompletaAplicaEFicaAberto) {
    Dialogo d;
    d.escolhe(mcLogica);
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "");
    EXPECT_EQ(d.teste(), "sim  nao");

    // With no bar, Checar and OK both report the same error. OK still emits "sim" before the check
    // stops it from closing.
    d.digitaMascara("sim");
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "Máscara de campo lógica está incompleta!");
    EXPECT_EQ(d.pressiona(d.dlg.BtnOk()), "Máscara de campo lógica está incompleta!");
    EXPECT_EQ(d.aplicadas, QStringList({"sim"}));
    EXPECT_TRUE(d.dlg.isVisible());

    // "S|N" has two pieces, so OK emits it, closes the dialog and accepts.
    d.digitaMascara("S|N");
    EXPECT_EQ(d.pressiona(d.dlg.BtnOk()), "");
    EXPECT_EQ(d.aplicadas, QStringList({"sim", "S|N"}));
    EXPECT_FALSE(d.dlg.isVisible());
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
}

TEST_F(Mascara, CpfDigitadoSegueAMascaraDeEntrada) {
    Dialogo d;
    d.escolhe(mcCpf);
    QLineEdit *t = d.dlg.Ed_TesteMasc();
    EXPECT_FALSE(t->isReadOnly());
    // The CPF field is editable and starts as the blanks and literals of its input mask.
    EXPECT_EQ(d.teste(), "   .   .   -  ");
    t->setFocus();
    // home(false) moves the cursor to the first slot without selecting, so the typing fills the
    // slots in order.
    t->home(false);
    QTest::keyClicks(t, "12345678901");
    EXPECT_EQ(d.teste(), "123.456.789-01");
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), "");

    // Editing the mask empties the field and applies the new mask at once.
    d.digitaMascara("999.999.999");
    EXPECT_EQ(d.teste(), "   .   .   ");
    t->setFocus();
    t->home(false);
    // Only nine digit slots remain, so "xyz" finds no place and is dropped.
    QTest::keyClicks(t, "123456789xyz");
    EXPECT_EQ(d.teste(), "123.456.789");

    // Letters do not go into digit positions.
    d.escolhe(mcTelefone);
    t->setFocus();
    t->home(false);
    // 'a' and 'b' are refused, so the two 1s take the first two slots: "(11 )".
    QTest::keyClicks(t, "a11b");
    EXPECT_EQ(d.teste(), "(11 )    -    ");
}

TEST_F(Mascara, EntradaIncompletaEAvisada) {
    Dialogo d;
    // The presets only hold optional digits ("9"); required ones are "0".
    d.escolhe(mcOutras);
    // A custom mask of six required digits. The field is left incomplete on purpose.
    d.digitaMascara("000-000");
    QLineEdit *t = d.dlg.Ed_TesteMasc();
    t->setFocus();
    t->home(false);
    // Two of the six slots are filled. Checar then reports the mask in quotes and returns the
    // focus to the field.
    QTest::keyClicks(t, "12");
    EXPECT_EQ(d.teste(), "12 -   ");
    const QString msg = "Valor incompleto para a máscara: \"000-000\"";
    EXPECT_EQ(d.pressiona(d.dlg.Btn_Checar()), msg);
    EXPECT_EQ(d.dlg.focusWidget(), t);

    // Leaving the field with Tab reports it too, and brings the focus back.
    QString aoSair;
    // The message raised on leaving the field is shown as a modal, so it is answered through the
    // modal hook instead of the polling timer.
    AoAbrirModal([&](QDialog *m) {
        aoSair = static_cast<TFShowMsg *>(m)->Texto();
        static_cast<TFShowMsg *>(m)->Botoes().value(0)->click();
    });
    QTest::keyClick(t, Qt::Key_Tab);
    // The message only comes after the focus change completes, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !aoSair.isEmpty(); }));
    EXPECT_EQ(aoSair, msg);
    EXPECT_EQ(d.dlg.focusWidget(), t);

    // OK applies the mask and stays open; completed, it closes.
    EXPECT_EQ(d.pressiona(d.dlg.BtnOk()), msg);
    EXPECT_TRUE(d.dlg.isVisible());
    t->setFocus();
    // From slot 2, "3456" fills the remaining slots, passing over the '-' literal, to give
    // "123-456".
    t->setCursorPosition(2);
    QTest::keyClicks(t, "3456");
    EXPECT_EQ(d.teste(), "123-456");
    EXPECT_EQ(d.pressiona(d.dlg.BtnOk()), "");
    EXPECT_EQ(d.aplicadas, QStringList({"000-000", "000-000"}));
    EXPECT_FALSE(d.dlg.isVisible());
}

TEST_F(Mascara, OkSemTipoECancelar) {
    {
        // With no kind, OK emits an empty mask and accepts. Cancel below emits nothing, even after
        // a kind was chosen.
        Dialogo d;
        EXPECT_EQ(d.pressiona(d.dlg.BtnOk()), "");
        EXPECT_EQ(d.aplicadas, QStringList({""}));
        EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    }
    {
        Dialogo d;
        d.escolhe(mcData);
        d.pressiona(d.dlg.BtnCancelar());
        EXPECT_TRUE(d.aplicadas.isEmpty());
        EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(d.dlg.isVisible());
    }
}
