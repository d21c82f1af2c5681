/*
 * Lays out and paints the label's lines either on a grid of CharWidth by CharHeight cells, one
 * character per cell, or as proportional text in the widget's font; in both modes the rows are
 * CharHeight apart. The free functions hold the text splitting and the geometry, and the widget
 * calls them from Ajusta and paintEvent. A setter that can change the size goes through mudou,
 * which refits before it repaints, while alignment and border only repaint.
 */
#include "widgets/reglabel.h"

#include "base/erro.h"
#include "base/uutils.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Every pixel coordinate on the grid passes through this one rounding, so cell edges and sizes are
// worked out the same way throughout the file.
int Arredonda(long double v) {
    return int(ArredondaPar(v));
}
} // namespace

// Example: "a\r\nb\n" gives ["a","b"] and "a\n\nb" gives ["a","","b"]; "a\n\n" gives ["a",""],
// because at the end only a non-empty remainder is added; "" gives an empty list.
QStringList SeparaLinhasTexto(const QString &texto) {
    QStringList linhas;
    QString atual;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            linhas << atual;
            atual.clear();
            // A CR directly followed by LF is a single break, so the LF is skipped rather than
            // ending an empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}

QString TextoDasLinhas(const QStringList &linhas) {
    QString t;
    for (const QString &l : linhas)
        t += l + QLatin1String("\r\n");
    return t;
}

// The offset uses the control's width in cells without truncating it. Example: n=3, largura=40,
// charWidth=8 gives 5 cells; right alignment gives o=(5-3)*8=16 and xs 16,24,32, centre gives o=8
// and xs 8,16,24.
QList<int> PosicoesNaGrade(int n, int largura, double charWidth, TAlinhamento alinhamento) {
    long double o = 0;
    if (alinhamento == taRightJustify)
        o = (largura / (long double)charWidth - n) * charWidth;
    else if (alinhamento == taCenter)
        o = (largura / (long double)charWidth - n) / 2 * charWidth;
    QList<int> xs;
    xs.reserve(n);
    for (int j = 0; j < n; ++j)
        xs << Arredonda(j * (long double)charWidth + o);
    return xs;
}

int PosicaoProporcional(int largura, int larguraTexto, TAlinhamento alinhamento) {
    if (alinhamento == taRightJustify)
        return largura - larguraTexto;
    if (alinhamento == taCenter)
        return (largura - larguraTexto) / 2;
    return 0;
}

// m starts at 1, so an empty list or empty lines still take one cell. Example: ["abc","de"] with 8
// and 16 gives 24 by 32.
QSize TamanhoNaGrade(const QStringList &linhas, double charWidth, double charHeight) {
    qsizetype m = 1;
    for (const QString &l : linhas)
        m = qMax(m, l.size());
    return QSize(Arredonda(m * (long double)charWidth),
                 qMax(8, Arredonda(linhas.size() * (long double)charHeight)));
}

// There are no lines yet, so this Ajusta makes the label one 8-pixel cell wide and 8 pixels high.
TRegLabel::TRegLabel(QWidget *parent) : QWidget(parent) {
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(10);
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);
    Ajusta();
}

QString TRegLabel::Caption() const {
    // Each line carries a CR LF, so chopping two characters drops only the last one; with no lines
    // there is nothing to chop.
    return TextoDasLinhas(m_lines).chopped(m_lines.isEmpty() ? 0 : 2);
}

void TRegLabel::SetCaption(const QString &caption) {
    if (caption == TextoDasLinhas(m_lines))
        return;
    m_lines = SeparaLinhasTexto(caption);
    mudou();
}

// The lines are taken as given and not split, so a string that holds a line break stays a single
// row.
void TRegLabel::SetLines(const QStringList &lines) {
    m_lines = lines;
    mudou();
}

void TRegLabel::SetCharWidth(double x) {
    // The check comes before the equality test and before the store, so a rejected value leaves
    // CharWidth and the size as they were.
    if (x < 4)
        GeraErro(QStringLiteral("Não é permitido valor menor que 4 para CharWidth."));
    if (x == m_charWidth)
        return;
    m_charWidth = x;
    mudou();
}

void TRegLabel::SetCharHeight(double x) {
    if (x < 8)
        GeraErro(QStringLiteral("Não é permitido valor menor que 8 para CharHeight."));
    if (x == m_charHeight)
        return;
    m_charHeight = x;
    mudou();
}

void TRegLabel::SetAutoSize(bool v) {
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    mudou();
}

void TRegLabel::SetHasCharWidth(bool v) {
    if (v == m_hasCharWidth)
        return;
    m_hasCharWidth = v;
    mudou();
}

void TRegLabel::SetBorderStyle(Qt::PenStyle estilo) {
    if (estilo == m_borderStyle)
        return;
    m_borderStyle = estilo;
    // The old frame goes with the repaint: the parent's background shows
    // through wherever this label does not draw.
    update();
}

void TRegLabel::SetAligment(TAlinhamento a) {
    if (a == m_aligment)
        return;
    m_aligment = a;
    // Alignment only moves text within the current size, so it repaints without refitting.
    update();
}

void TRegLabel::Ajusta() {
    if (!m_autoSize)
        return;
    // On the grid the width counts characters; otherwise each line is measured in the font, with 4
    // pixels as the least width. In both cases the height is CharHeight per line.
    if (m_hasCharWidth) {
        resize(TamanhoNaGrade(m_lines, m_charWidth, m_charHeight));
        return;
    }
    const QFontMetrics fm(font());
    int w = 4;
    for (const QString &l : m_lines)
        w = qMax(w, fm.horizontalAdvance(l));
    resize(w, qMax(8, Arredonda(m_lines.size() * (long double)m_charHeight)));
}

void TRegLabel::mudou() {
    Ajusta();
    update();
}

void TRegLabel::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    // Proportional widths depend on the font, so a font change refits as well as repaints.
    if (e->type() == QEvent::FontChange)
        mudou();
}

void TRegLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(font());
    const QColor cor = palette().color(QPalette::WindowText);
    p.setPen(cor);
    const QFontMetrics fm(font());
    // Accents on capitals reach the top of the font's ascent, where a frame
    // is drawn: the baseline goes low enough for them to stay clear of it.
    const int ascent = qMax(fm.ascent(), -fm.tightBoundingRect(QStringLiteral("ÁÓÊÇ")).top() + 1);
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &linha = m_lines[i];
        const int topo = Arredonda(i * (long double)m_charHeight);
        if (m_hasCharWidth) {
            const QList<int> xs =
                PosicoesNaGrade(int(linha.size()), width(), m_charWidth, m_aligment);
            // Each character is drawn alone at its cell's left edge, so the widths of the glyphs
            // never shift the characters after it.
            for (int j = 0; j < linha.size(); ++j)
                p.drawText(xs[j], topo + ascent, QString(linha[j]));
        } else {
            const int x = PosicaoProporcional(width(), fm.horizontalAdvance(linha), m_aligment);
            p.drawText(x, topo + ascent, linha);
        }
    }
    if (m_borderStyle != Qt::NoPen) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(cor, 1, m_borderStyle));
        // Shrinking the rectangle by one pixel keeps the right and bottom lines of the frame
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
