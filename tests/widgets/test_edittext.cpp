#include "app_de_teste.h"
#include "widgets/edittext.h"
#include "widgets/reglabel.h"
#include "widgets/showmsg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The designer's side of an edit: a window with its keyboard control and two
// selected text objects of different print types ("Normal" at 6 lines per
// inch and "Reduzido" at 8), sized from the dialog's result the way the
// designer sizes its selection.
struct Designer {
    QWidget janela;
    QLineEdit *teclado = new QLineEdit(&janela);
    TRegLabel normal, reduzido;
    TFEditText dlg{&janela};
    int confirmacoes = 0;
    int alteracoes = 0;

    Designer() {
        normal.SetAutoSize(false);
        reduzido.SetAutoSize(false);
        normal.SetCharWidth(10);
        normal.SetCharHeight(19);
        reduzido.SetCharWidth(5.835);
        reduzido.SetCharHeight(15);
        dlg.DefineControleTeclado(teclado);
        QObject::connect(&dlg, &TFEditText::TextoAlterado, [this] { ++alteracoes; });
        QObject::connect(&dlg, &TFEditText::Confirmado,
                         [this](const QString &texto, TDimensoesTexto d) {
                             ++confirmacoes;
                             for (TRegLabel *o : {&normal, &reduzido}) {
                                 o->SetCaption(texto);
                                 o->resize(TamanhoDoTexto(d, o->CharWidth(), o->CharHeight()));
                             }
                         });
        janela.show();
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    // Opens the dialog as the designer does and waits until the user can type.
    void abre(const QString &caption, int tamanhoFonte = 10) {
        dlg.Abre(caption, tamanhoFonte);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &dlg; }));
        ASSERT_EQ(QApplication::focusWidget(), dlg.Editor());
    }

    QStringList status() const {
        return {dlg.Posicao2()->text(), dlg.Largura2()->text(), dlg.Linhas2()->text()};
    }
};

class EditText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppDeTeste(); }
};

} // namespace

TEST(EditTextTexto, StatusEDimensoes) {
    EXPECT_EQ(TextoPosicaoCursor(0, 0), "Lin. 1 Col. 0");
    EXPECT_EQ(TextoPosicaoCursor(11, 37), "Lin. 12 Col. 37");
    EXPECT_EQ(TextoLarguraSelecao(4), "4 caracter(es)");

    struct Caso {
        const char *texto;
        int colunas, linhas;
    } casos[] = {
        {"12345\r\n123456789012\r\n1234567", 12, 3},
        {"abc\r\n", 3, 1}, // a final line break starts no line
        {"abc\n\nde", 3, 3},
        {"  x  ", 5, 1}, // blanks count
        {"", 0, 0},
    };
    for (const auto &c : casos) {
        const TDimensoesTexto d = DimensoesDoTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(d.colunas, c.colunas) << c.texto;
        EXPECT_EQ(d.linhas, c.linhas) << c.texto;
    }
    // Rounded to the nearest pixel, halves to even.
    EXPECT_EQ(TamanhoDoTexto({12, 3}, 5.835, 15), QSize(70, 45));
    EXPECT_EQ(TamanhoDoTexto({1, 1}, 10.5, 12.5), QSize(10, 12));
    EXPECT_EQ(TamanhoDoTexto({3, 3}, 10.5, 12.5), QSize(32, 38));
}

TEST(EditTextTexto, TextoVazio) {
    for (const char *t : {"", "   ", " \r\n\r\n  ", "\t\x01 \x1f"})
        EXPECT_TRUE(TextoEditadoVazio(QString::fromUtf8(t))) << t;
    for (const char *t : {" a ", "\r\n.\r\n", "\x01x"})
        EXPECT_FALSE(TextoEditadoVazio(QString::fromUtf8(t))) << t;
}

TEST_F(EditText, JanelaEBotoes) {
    Designer d;
    EXPECT_EQ(d.dlg.windowTitle(), "Gerador de Relatório - Editor de Textos");
    EXPECT_EQ(d.dlg.size(), QSize(750, 296));
    EXPECT_EQ(d.dlg.minimumSize(), d.dlg.maximumSize()); // fixed border
    EXPECT_EQ(LegendasDosBotoes(&d.dlg), QStringList({"OK - F8", "Cancelar - F9"}));
    EXPECT_EQ(d.dlg.Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(d.dlg.Editor()->font().family(), "Courier New");
    // Before the first show: the captions the dialog was built with.
    EXPECT_EQ(d.status(), QStringList({"Lin.    Col.", "caracter(es)", "Linhas"}));
}

TEST_F(EditText, StatusSegueTeclasECliques) {
    Designer d;
    d.abre("12345\r\n123456789012\r\n1234567");
    // On show: cursor at the very start.
    EXPECT_EQ(d.status(), QStringList({"Lin. 1 Col. 0", "0 caracter(es)", "3"}));

    QTest::keyClick(d.dlg.Editor(), Qt::Key_Down);
    QTest::keyClick(d.dlg.Editor(), Qt::Key_End);
    EXPECT_EQ(d.dlg.Posicao2()->text(), "Lin. 2 Col. 12");

    QTest::keyClick(d.dlg.Editor(), Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(d.dlg.Editor(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.status(), QStringList({"Lin. 2 Col. 4", "4 caracter(es)", "3"}));

    // Typing a line break adds a line as soon as the key is released.
    QTest::keyClick(d.dlg.Editor(), Qt::Key_End);
    QTest::keyClick(d.dlg.Editor(), Qt::Key_Return);
    EXPECT_EQ(d.status(), QStringList({"Lin. 3 Col. 0", "0 caracter(es)", "4"}));

    // Pressing and dragging the mouse show the selection at once; the click
    // (the release) moves the position too.
    QPlainTextEdit *ed = d.dlg.Editor();
    const QTextBlock ultima = ed->document()->lastBlock();
    QTextCursor c(ultima);
    const QPoint inicio = ed->cursorRect(c).center();
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    const QPoint fim = ed->cursorRect(c).center();
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, inicio);
    EXPECT_EQ(d.status(), QStringList({"Lin. 3 Col. 0", "0 caracter(es)", "4"}));
    QMouseEvent arrasto(QEvent::MouseMove, fim, ed->viewport()->mapToGlobal(fim), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed->viewport(), &arrasto);
    EXPECT_EQ(d.status(), QStringList({"Lin. 3 Col. 0", "5 caracter(es)", "4"}));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, fim);
    EXPECT_EQ(d.status(), QStringList({"Lin. 4 Col. 5", "5 caracter(es)", "4"}));
}

TEST_F(EditText, OkRedimensionaOsObjetosSelecionados) {
    Designer d;
    d.abre("velho");
    QTest::keyClick(d.dlg.Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.dlg.Editor(), "12345");
    QTest::keyClick(d.dlg.Editor(), Qt::Key_Return);
    QTest::keyClicks(d.dlg.Editor(), "123456789012");
    QTest::keyClick(d.dlg.Editor(), Qt::Key_Return);
    QTest::keyClicks(d.dlg.Editor(), "1234567");
    EXPECT_GT(d.alteracoes, 0);
    QTest::keyClick(d.dlg.Editor(), Qt::Key_F8);

    EXPECT_EQ(d.confirmacoes, 1);
    EXPECT_FALSE(d.dlg.isVisible());
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    // 12 columns by 3 lines, in each object's own cells.
    EXPECT_EQ(d.normal.size(), QSize(120, 57));
    EXPECT_EQ(d.reduzido.size(), QSize(70, 45));
    EXPECT_EQ(d.normal.Lines(), QStringList({"12345", "123456789012", "1234567"}));
    EXPECT_EQ(d.dlg.Texto(), "12345\r\n123456789012\r\n1234567");
    EXPECT_EQ(d.janela.focusWidget(), d.teclado);
}

TEST_F(EditText, TextoVazioERecusado) {
    Designer d;
    d.abre("  \r\n\r\n   ");
    QString titulo, mensagem;
    AoAbrirModal([&](QDialog *m) {
        titulo = m->windowTitle();
        mensagem = static_cast<TFShowMsg *>(m)->Texto();
        static_cast<TFShowMsg *>(m)->Botoes().value(0)->click();
    });
    QTest::mouseClick(d.dlg.BtnOk(), Qt::LeftButton);
    EXPECT_EQ(titulo, "Informação");
    EXPECT_EQ(mensagem, "Texto não pode conter um valor nulo !");
    EXPECT_EQ(d.confirmacoes, 0);
    EXPECT_TRUE(d.dlg.isVisible());
    EXPECT_EQ(d.dlg.focusWidget(), d.dlg.Editor());
    d.dlg.reject();
}

TEST_F(EditText, CancelarNaoMudaNadaEOReusoRecomecaOStatus) {
    Designer d;
    d.normal.SetCaption("antes");
    d.abre("abc\r\ndef");
    QTest::keyClick(d.dlg.Editor(), Qt::Key_End);
    QTest::keyClicks(d.dlg.Editor(), "xyz");
    EXPECT_EQ(d.dlg.Posicao2()->text(), "Lin. 1 Col. 6");
    QTest::keyClick(d.dlg.Editor(), Qt::Key_F9);
    EXPECT_FALSE(d.dlg.isVisible());
    EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
    EXPECT_EQ(d.confirmacoes, 0);
    EXPECT_EQ(d.normal.Caption(), "antes");
    EXPECT_EQ(d.janela.focusWidget(), d.teclado);
    // Closed: the initial captions until the next show refreshes them.
    EXPECT_EQ(d.status(), QStringList({"Lin.    Col.", "caracter(es)", "Linhas"}));

    // The same dialog edits the next object, in that object's font size.
    d.dlg.Abre("um\r\ndois\r\ntres\r\nquatro", 7);
    EXPECT_EQ(d.status(), QStringList({"Lin.    Col.", "caracter(es)", "Linhas"}));
    EXPECT_EQ(d.dlg.Editor()->font().pointSize(), 7);

    // Modal, as the designer runs it; the window's menu key closes it too.
    AoAbrirModal([&](QDialog *) {
        EXPECT_EQ(d.status(), QStringList({"Lin. 1 Col. 0", "0 caracter(es)", "4"}));
        QTest::keyClick(d.dlg.Editor(), Qt::Key_F8);
    });
    EXPECT_EQ(d.dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(d.normal.size(), QSize(60, 76));
}
