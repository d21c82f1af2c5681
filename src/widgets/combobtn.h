#pragma once
// TCustomComboBtn / TComboBtn: a sunken frame holding a single-line edit and a
// small flat button at its right end (the mask box of the property panel).
// A double click in the box acts like the button.
#include <QFrame>
#include <QIcon>
#include <QString>

class QLineEdit;
class QToolButton;

// Where the parts go in a frame of that size: the button is a square of side
// H - 2 at left W - H - 1, top 2; the edit at 2, 2, as wide as the space left
// of the button less 3 and H - 3 high.
QRect GeometriaBotaoCombo(int largura, int altura);
QRect GeometriaEditCombo(int largura, int altura);

class TCustomComboBtn : public QFrame {
    Q_OBJECT
public:
    explicit TCustomComboBtn(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &texto);
    QIcon Glyph() const;
    void SetGlyph(const QIcon &glyph);
    // The inner edit's colour (its base).
    QColor Color() const;
    void SetColor(const QColor &cor);
    // Focuses the inner edit.
    void SetFocus();

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Botao() const { return m_botao; }

signals:
    void ButtonClick();
    void Change();
    void DblClick();

public slots:
    // What the button does: focus the edit when it can take it, then ButtonClick.
    void ClicaBotao();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void duploClique();

    QLineEdit *m_edit;
    QToolButton *m_botao;
};

class TComboBtn : public TCustomComboBtn {
    Q_OBJECT
public:
    using TCustomComboBtn::TCustomComboBtn;
};
