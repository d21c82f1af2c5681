#pragma once
// TFEditText: the modal dialog in which the author edits the lines of a text
// object of the design surface.  One instance lives for the whole run and is
// reused for every edit, so closing it puts its status back as it was built.
//
// The dialog knows nothing of the designer's objects: on OK it hands over the
// text with its size in columns and lines (Confirmado), and the designer sizes
// every selected object with TamanhoDoTexto and that object's cell size.  The
// status texts, the empty-text rule and the sizes are plain functions below,
// so they can be checked without a window.
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Measures of the dialog, in pixels.
namespace MedidasEditText {
constexpr int Largura = 750;
constexpr int Altura = 296;
constexpr int AlturaStatus = 33;
constexpr int AlturaBotoes = 41;
} // namespace MedidasEditText

// Initial captions of the status labels.
namespace LegendasEditText {
inline const QString Posicao = QStringLiteral("Posição do cursor:");
inline const QString Posicao2 = QStringLiteral("Lin.    Col.");
inline const QString Largura = QStringLiteral("Largura da seleção:");
inline const QString Largura2 = QStringLiteral("caracter(es)");
inline const QString Linhas = QStringLiteral("Linha(s)");
inline const QString Linhas2 = QStringLiteral("Linhas");
} // namespace LegendasEditText

// "Lin. " + line + " Col. " + column: the line counted from 1 (linha is the
// 0-based line), the column from 0.
QString TextoPosicaoCursor(int linha, int coluna);
// n + " caracter(es)".
QString TextoLarguraSelecao(int n);

// A text that holds nothing once blanks and control characters (everything up
// to U+0020) are taken from both ends.
bool TextoEditadoVazio(const QString &texto);

// Columns (the longest line, in characters) and lines of a text, its lines
// read the way a text object reads its caption (CR LF, CR or LF; a final line
// break starts no other line).
struct TDimensoesTexto {
    int colunas = 0;
    int linhas = 0;
};
TDimensoesTexto DimensoesDoTexto(const QString &texto);

// The pixel size of an object holding that many columns and lines of cells of
// the given size, each side rounded to the nearest pixel, halves to even.
QSize TamanhoDoTexto(TDimensoesTexto d, double charWidth, double charHeight);

class TFEditText : public QDialog {
    Q_OBJECT
public:
    explicit TFEditText(QWidget *parent = nullptr);

    // Loads the memo with the caption of the object to edit and its font size
    // in points; the dialog is then shown with exec().
    void Abre(const QString &caption, int tamanhoFonte);
    // The widget that gets the focus back when the dialog closes (the
    // designer's keyboard control); none by default.
    void DefineControleTeclado(QWidget *controle) { m_controleTeclado = controle; }

    // The memo's text with CR LF line breaks.
    QString Texto() const;

    QPlainTextEdit *Editor() const { return m_editor; }
    QLabel *Posicao2() const { return m_posicao2; }
    QLabel *Largura2() const { return m_largura2; }
    QLabel *Linhas2() const { return m_linhas2; }
    QPushButton *BtnOk() const { return m_btnOk; }
    QPushButton *BtnCancel() const { return m_btnCancel; }

signals:
    // The memo's text changed (also when Abre loads it): the report is
    // modified.
    void TextoAlterado();
    // OK accepted the text: every selected object takes it, sized to
    // dimensoes; emitted before the dialog closes.
    void Confirmado(const QString &texto, TDimensoesTexto dimensoes);

public slots:
    // OK - F8: refuses an empty text with a message and stays open.
    void Confirma();
    // Cancelar - F9, Escape and the close button are reject(): the dialog
    // closes and nothing changes.

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void atualizaStatus();
    void atualizaLargura();
    void devolveFoco();

    QLabel *m_posicao2 = nullptr;
    QLabel *m_largura2 = nullptr;
    QLabel *m_linhas2 = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPointer<QWidget> m_controleTeclado;
};
