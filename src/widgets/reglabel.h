#pragma once
// TRegLabel: text painted on a grid of fixed-size character cells, so that the
// design surface shows a report the way a character printer prints it,
// whatever font draws it.  It never fills its background: it is transparent
// over the band that holds it.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

enum TAlinhamento { taLeftJustify, taRightJustify, taCenter };

// The lines of a text as a string list reads them: split at CR LF, CR or LF;
// a final line break does not start another line.
QStringList SeparaLinhasTexto(const QString &texto);
// The text of a string list: every line followed by CR LF.
QString TextoDasLinhas(const QStringList &linhas);

// Left of each character of a line of n characters drawn on the grid in a
// control that wide.
QList<int> PosicoesNaGrade(int n, int largura, double charWidth, TAlinhamento alinhamento);
// Left of a line drawn as proportional text.
int PosicaoProporcional(int largura, int larguraTexto, TAlinhamento alinhamento);
// The size the label takes with AutoSize on the grid: at least one cell wide
// and 8 pixels high.
QSize TamanhoNaGrade(const QStringList &linhas, double charWidth, double charHeight);

class TRegLabel : public QWidget {
    Q_OBJECT
public:
    explicit TRegLabel(QWidget *parent = nullptr);

    // The lines joined with CR LF, without a final line break.
    QString Caption() const;
    void SetCaption(const QString &caption);
    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines);

    double CharWidth() const { return m_charWidth; }
    // Below 4 raises "Não é permitido valor menor que 4 para CharWidth.".
    void SetCharWidth(double x);
    double CharHeight() const { return m_charHeight; }
    // Below 8 raises "Não é permitido valor menor que 8 para CharHeight.".
    void SetCharHeight(double x);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    bool HasCharWidth() const { return m_hasCharWidth; }
    void SetHasCharWidth(bool v);
    Qt::PenStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(Qt::PenStyle estilo);
    TAlinhamento Aligment() const { return m_aligment; }
    void SetAligment(TAlinhamento a);

    // Sizes the label to its text (with AutoSize).
    void Ajusta();

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void mudou();

    QStringList m_lines;
    double m_charWidth = 8;
    double m_charHeight = 16;
    bool m_autoSize = true;
    bool m_hasCharWidth = true;
    Qt::PenStyle m_borderStyle = Qt::NoPen;
    TAlinhamento m_aligment = taLeftJustify;
};
