/*
 * Runs the text editor dialog: Abre loads a caption into a monospaced, unwrapped memo with its
 * line breaks turned into "\n", and the status panel follows the cursor line and column, the
 * selection length and the line count as keys are released or the mouse is used. Confirma hands
 * the text back with "\r\n" breaks and its line and column counts through Confirmado, unless the
 * text is blank. OK and Cancel also answer to F8 and F9. Every close passes through done, which
 * resets the status captions and gives focus back to m_controleTeclado, so the same dialog can be
 * opened again.
 */
#include "widgets/edittext.h"

#include "base/uutils.h"
#include "widgets/reglabel.h"
#include "widgets/showmsg.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <algorithm>
#include <functional>

using namespace MedidasEditText;

QString TextoPosicaoCursor(int linha, int coluna) {
    return QStringLiteral("Lin. ") + QString::number(linha + 1) + QStringLiteral(" Col. ") +
           QString::number(coluna);
}

QString TextoLarguraSelecao(int n) {
    return QString::number(n) + QStringLiteral(" caracter(es)");
}

bool TextoEditadoVazio(const QString &texto) {
    // Every character at or below the space code counts as blank, so an empty text or one made
    // only of spaces, tabs and "\r\n" pairs is empty.
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

TDimensoesTexto DimensoesDoTexto(const QString &texto) {
    // colunas ends as the length of the longest line: two lines of 2 and 4 characters give linhas
    // 2 and colunas 4.
    const QStringList linhas = SeparaLinhasTexto(texto);
    TDimensoesTexto d;
    d.linhas = int(linhas.size());
    for (const QString &l : linhas)
        d.colunas = std::max(d.colunas, int(l.size()));
    return d;
}

QSize TamanhoDoTexto(TDimensoesTexto d, double charWidth, double charHeight) {
    // Each product passes through ArredondaPar before it is cut to an int.
    return {int(ArredondaPar(d.colunas * charWidth)), int(ArredondaPar(d.linhas * charHeight))};
}

namespace {
QLabel *rotulo(const QString &texto, const QString &nome, bool negrito, QWidget *pai) {
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The memo, telling the dialog after it has handled a key release or a mouse
// event, so that the status shows where the cursor and selection now are.
class TMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // All three must be set before the memo gets any event, since calling an empty std::function
    // throws; the dialog's constructor sets them straight after creating the memo.
    std::function<void()> aoSoltarTecla, aoMoverMouse, aoSoltarMouse;

protected:
    void keyReleaseEvent(QKeyEvent *e) override {
        // The base handler runs first, so the cursor has already moved when the dialog reads it.
        QPlainTextEdit::keyReleaseEvent(e);
        aoSoltarTecla();
    }
    void mousePressEvent(QMouseEvent *e) override {
        QPlainTextEdit::mousePressEvent(e);
        aoMoverMouse();
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        QPlainTextEdit::mouseMoveEvent(e);
        aoMoverMouse();
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        QPlainTextEdit::mouseReleaseEvent(e);
        aoSoltarMouse();
    }
};
} // namespace

TFEditText::TFEditText(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FEditText"));
    setWindowTitle(QStringLiteral("Gerador de Relatório - Editor de Textos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Largura, Altura);

    // Status panel: cursor position, selection length and line count.
    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("Panel1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setGeometry(0, 0, Largura, AlturaStatus);
    // Centres the 20-pixel-high labels vertically in the status panel.
    const int meio = (AlturaStatus - 20) / 2;
    rotulo(LegendasEditText::Posicao, QStringLiteral("Posicao"), false, status)
        ->setGeometry(10, meio, 125, 20);
    m_posicao2 = rotulo(LegendasEditText::Posicao2, QStringLiteral("Posicao2"), true, status);
    m_posicao2->setGeometry(138, meio, 170, 20);
    rotulo(LegendasEditText::Largura, QStringLiteral("Largura"), false, status)
        ->setGeometry(320, meio, 130, 20);
    m_largura2 = rotulo(LegendasEditText::Largura2, QStringLiteral("Largura2"), true, status);
    m_largura2->setGeometry(453, meio, 150, 20);
    rotulo(LegendasEditText::Linhas, QStringLiteral("Linhas"), false, status)
        ->setGeometry(615, meio, 60, 20);
    m_linhas2 = rotulo(LegendasEditText::Linhas2, QStringLiteral("Linhas2"), true, status);
    m_linhas2->setGeometry(678, meio, 66, 20);

    // The memo fills what the two panels leave.
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("Gb_EditText"));
    // Starts 2 pixels below the status panel and ends 2 above the button panel, with a 4-pixel
    // margin on each side.
    grupo->setGeometry(4, AlturaStatus + 2, Largura - 8, Altura - AlturaStatus - AlturaBotoes - 4);
    auto *memo = new TMemo(grupo);
    // A key released or a click refreshes the whole status; pressing and
    // dragging the mouse only the selection length.  The release of F8 or F9
    // comes after the dialog has closed, and must not undo the closing's
    // reset of the status.
    memo->aoSoltarTecla = [this] {
        if (isVisible())
            atualizaStatus();
    };
    memo->aoSoltarMouse = [this] { atualizaStatus(); };
    memo->aoMoverMouse = [this] { atualizaLargura(); };
    m_editor = memo;
    m_editor->setObjectName(QStringLiteral("Editor"));
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setPointSize(10);
    m_editor->setFont(fonte);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setTabChangesFocus(false);
    m_editor->setGeometry(6, 6, grupo->width() - 12, grupo->height() - 12);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &TFEditText::TextoAlterado);

    auto *botoes = new QFrame(this);
    botoes->setObjectName(QStringLiteral("Panel2"));
    botoes->setGeometry(0, Altura - AlturaBotoes, Largura, AlturaBotoes);
    m_btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK - F8"), botoes);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setGeometry(Largura - 250, 6, 115, 30);
    // No button becomes the default when it has focus, so confirming takes a click, F8 or the
    // menu.
    m_btnOk->setAutoDefault(false);
    connect(m_btnOk, &QPushButton::clicked, this, &TFEditText::Confirma);
    m_btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                  QStringLiteral("Cancelar - F9"), botoes);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setGeometry(Largura - 128, 6, 120, 30);
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFEditText::reject);

    // The window's pop-up menu, whose shortcuts work wherever the focus is.
    auto *ok1 = new QAction(QStringLiteral("OK"), this);
    ok1->setObjectName(QStringLiteral("ok1"));
    ok1->setShortcut(Qt::Key_F8);
    connect(ok1, &QAction::triggered, this, &TFEditText::Confirma);
    auto *cancelar1 = new QAction(QStringLiteral("Cancelar"), this);
    cancelar1->setObjectName(QStringLiteral("Cancelar1"));
    cancelar1->setShortcut(Qt::Key_F9);
    connect(cancelar1, &QAction::triggered, this, &TFEditText::reject);
    addAction(ok1);
    addAction(cancelar1);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFEditText::Abre(const QString &caption, int tamanhoFonte) {
    QString texto = caption;
    // "\r\n" must be replaced before a lone "\r"; in the other order each "\r\n" would become two
    // line breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_editor->setPlainText(texto);
    // A size of 0 or less keeps the font the memo already has, which is 10 points or whatever an
    // earlier Abre set.
    if (tamanhoFonte > 0) {
        QFont f = m_editor->font();
        f.setPointSize(tamanhoFonte);
        m_editor->setFont(f);
    }
}

QString TFEditText::Texto() const {
    QString t = m_editor->toPlainText();
    // Gives back the "\r\n" breaks that Abre removed.
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void TFEditText::atualizaLargura() {
    const QTextCursor c = m_editor->textCursor();
    // The number of selected characters, 0 when nothing is selected.
    m_largura2->setText(TextoLarguraSelecao(c.selectionEnd() - c.selectionStart()));
}

void TFEditText::atualizaStatus() {
    const QTextCursor c = m_editor->textCursor();
    // Without word wrap a block of the memo is one line of the text.
    m_posicao2->setText(TextoPosicaoCursor(c.blockNumber(), c.positionInBlock()));
    // The count is taken from the whole text again on every refresh.
    m_linhas2->setText(QString::number(DimensoesDoTexto(m_editor->toPlainText()).linhas));
    atualizaLargura();
}

void TFEditText::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Uses the dialog's own screen, else the primary one, and leaves the position alone when there
    // is neither.
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = tela->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    activateWindow();
    // Replaces the constructor's captions with the real values as soon as the dialog appears.
    atualizaStatus();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TFEditText::Confirma() {
    const QString texto = Texto();
    // A blank text keeps the dialog open with focus in the memo, and Confirmado is not emitted.
    if (TextoEditadoVazio(texto)) {
        MensagemInformacao(QStringLiteral("Texto não pode conter um valor nulo !"));
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Confirmado is emitted before accept, so its receivers run while the dialog is still open and
    // before done resets the status.
    emit Confirmado(texto, DimensoesDoTexto(texto));
    accept();
}

void TFEditText::done(int r) {
    // The dialog is reused: the next edit starts from the captions it was
    // built with.
    m_posicao2->setText(LegendasEditText::Posicao2);
    m_largura2->setText(LegendasEditText::Largura2);
    m_linhas2->setText(LegendasEditText::Linhas2);
    // Focus is handed back only after QDialog::done has closed the dialog.
    QDialog::done(r);
    devolveFoco();
}

void TFEditText::devolveFoco() {
    // With no control set, focus stays where Qt puts it after the close.
    if (m_controleTeclado)
        m_controleTeclado->setFocus(Qt::OtherFocusReason);
}
