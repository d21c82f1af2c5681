/*
 * Builds the combo box with a button: the constructor creates the inner edit and the flat button,
 * sends the edit's text changes to Change and the button's clicks to ClicaBotao, and each resize
 * lays both out from the two geometry functions. A double click on the frame, or on the edit
 * through the event filter, goes to duploClique, which emits DblClick and then clicks the button,
 * so ButtonClick follows. Text, colour and glyph are read and written straight on the inner
 * widgets.
 */
#include "widgets/combobtn.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

QRect GeometriaBotaoCombo(int largura, int altura) {
    // For the default 121 by 21 frame this gives a 19 by 19 square at 99, 2.
    return QRect(largura - altura - 1, 2, altura - 2, altura - 2);
}

QRect GeometriaEditCombo(int largura, int altura) {
    // For the same 121 by 21 frame the edit is at 2, 2, 96 wide (99 - 3) and 18 high, so it ends
    // one pixel before the button.
    return QRect(2, 2, GeometriaBotaoCombo(largura, altura).left() - 3, altura - 3);
}

namespace {

// The button's own small picture: three dots, as an ellipsis button shows.
QIcon GlyphPadrao() {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int i = 0; i < 3; ++i)
        p.drawRect(1 + i * 4, 8, 2, 2);
    return QIcon(pm);
}

} // namespace

TCustomComboBtn::TCustomComboBtn(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setFrame(false);
    m_botao = new QToolButton(this);
    m_botao->setObjectName(QStringLiteral("Botao"));
    m_botao->setAutoRaise(true);
    m_botao->setFocusPolicy(Qt::NoFocus);
    m_botao->setCursor(Qt::ArrowCursor);
    m_botao->setIcon(GlyphPadrao());
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // The edit takes double clicks itself, so without this filter the frame's
    // mouseDoubleClickEvent would never see a double click inside the edit.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TCustomComboBtn::Change);
    connect(m_botao, &QToolButton::clicked, this, &TCustomComboBtn::ClicaBotao);
    resize(121, 21);
}

QString TCustomComboBtn::Text() const {
    return m_edit ? m_edit->text() : QString();
}

void TCustomComboBtn::SetText(const QString &texto) {
    m_edit->setText(texto);
}

QIcon TCustomComboBtn::Glyph() const {
    return m_botao->icon();
}

void TCustomComboBtn::SetGlyph(const QIcon &glyph) {
    m_botao->setIcon(glyph.isNull() ? GlyphPadrao() : glyph);
}

QColor TCustomComboBtn::Color() const {
    return m_edit->palette().color(QPalette::Base);
}

void TCustomComboBtn::SetColor(const QColor &cor) {
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, cor);
    m_edit->setPalette(p);
}

void TCustomComboBtn::SetFocus() {
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TCustomComboBtn::ClicaBotao() {
    if (m_edit->isEnabled() && m_edit->isVisible())
        m_edit->setFocus(Qt::MouseFocusReason);
    emit ButtonClick();
}

void TCustomComboBtn::duploClique() {
    if (!m_edit->isEnabled())
        return;
    emit DblClick();
    // click() emits clicked, which runs ClicaBotao and so ButtonClick; with a disabled edit
    // neither DblClick nor the click happens.
    m_botao->click();
}

void TCustomComboBtn::resizeEvent(QResizeEvent *e) {
    QFrame::resizeEvent(e);
    m_botao->setGeometry(GeometriaBotaoCombo(width(), height()));
    m_edit->setGeometry(GeometriaEditCombo(width(), height()));
}

void TCustomComboBtn::mouseDoubleClickEvent(QMouseEvent *e) {
    QFrame::mouseDoubleClickEvent(e);
    duploClique();
}

bool TCustomComboBtn::eventFilter(QObject *obj, QEvent *e) {
    if (obj == m_edit && e->type() == QEvent::MouseButtonDblClick) {
        duploClique();
        // Consuming the event keeps the edit from its own double-click handling.
        return true;
    }
    return QFrame::eventFilter(obj, e);
}
