#pragma once
// The design surface PBandas and its objects: each band of the document is a
// TBanda panel stacked from the top with a 2-pixel splitter below it, and
// each text or field a TTexto or TCampo inside its band, at the pixel
// geometry the document holds.  The widgets only show the document: they
// follow its signals and report what the mouse does (a press on a band or an
// object, a press on the empty surface, the drop of a dragged object, the end
// of a splitter drag), so that the window decides what it means and changes
// the document.  While the pointer drags an object or a splitter the surface
// shows the move itself; the document changes only when the drag ends.
#include "widgets/reglabel.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class TDocBanda;
class TDocElemento;
class TDocObjeto;
class TDocumento;

class TBanda : public QWidget {
    Q_OBJECT
public:
    TBanda(TDocBanda *banda, QWidget *parent);
    TDocBanda *Banda() const { return m_banda; }
    // The caption drawn in the band: its kind.
    QString Caption() const;
    bool Destacada() const { return m_destacada; }
    void DefineDestacada(bool v);

signals:
    // ponto: where the press was, in the band's coordinates.
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods, QPoint ponto,
                     Qt::MouseButton botao);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    TDocBanda *m_banda;
    bool m_destacada = false;
};

// The 2-pixel bar below a band; dragging it resizes the band.
class TDivisor : public QWidget {
    Q_OBJECT
public:
    TDivisor(TDocBanda *banda, QWidget *parent);
    TDocBanda *Banda() const { return m_banda; }

signals:
    // dy: how far the pointer has moved down since the press (negative up).
    void arrastado(TDocBanda *banda, int dy);
    void solto(TDocBanda *banda, int dy);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TDocBanda *m_banda;
    int m_inicio = 0;
    bool m_arrastando = false;
};

// A text: the characters of its lines on its own cell grid, in Courier New at
// the size and weight of its print type, red while selected.
class TTexto : public TRegLabel {
    Q_OBJECT
public:
    TTexto(TDocObjeto *objeto, QWidget *parent);
    TDocObjeto *Objeto() const { return m_objeto; }
    // Takes the object's data again; marcarTextos draws a text's outline.
    virtual void Atualiza(bool marcarTextos);
    void DefineSelecionado(bool v);
    bool Selecionado() const { return m_selecionado; }
    // "Nome: ...", "Coluna: ...", "Linha: ...", "Altura: ...", "Largura: ...",
    // counted from 0, joined by CR LF.
    QString Dica() const;

    // While the object is being dragged only its moving image is drawn.
    void DefineEmArrasto(bool v);

signals:
    // ponto: where the press was, in the object's coordinates.
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods, QPoint ponto,
                     Qt::MouseButton botao);
    // The pointer moved or was released after a press on the object (global
    // coordinates): the surface turns these into a drag.
    void ponteiroMovido(QPoint global);
    void ponteiroSolto(QPoint global);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    TDocObjeto *m_objeto;
    bool m_selecionado = false;
    bool m_emArrasto = false;
};

// A field: its caption (normally its name) in a dotted outline.  A caption
// longer than the field's cells is drawn from its first character whatever
// the alignment, so that the name stays readable where it is cut.
class TCampo : public TTexto {
    Q_OBJECT
public:
    TCampo(TDocObjeto *objeto, QWidget *parent);
    void Atualiza(bool marcarTextos) override;
};

class TSuperficie : public QWidget {
    Q_OBJECT
public:
    TSuperficie(TDocumento &doc, QWidget *parent);

    TBanda *WidgetBanda(const TDocBanda *banda) const { return m_bandas.value(banda); }
    TTexto *WidgetObjeto(const TDocObjeto *objeto) const { return m_objetos.value(objeto); }
    TDivisor *Divisor(const TDocBanda *banda) const { return m_divisores.value(banda); }
    QList<TBanda *> Bandas() const;

    bool MarcarTextos() const { return m_marcarTextos; }
    void DefineMarcarTextos(bool v);

    // Lays the bands out again and sizes the surface: the report's columns x
    // 10 by its lines x 19 pixels, taller when the bands need more.
    void Reorganiza();

    // The press being reported by pressionado: the point in the pressed
    // band's or object's coordinates, and the button.
    QPoint PontoPressionado() const { return m_ponto; }
    Qt::MouseButton BotaoPressionado() const { return m_botao; }

    // After a press on the object at ponto (its coordinates): once the
    // pointer has moved the drag distance the object's image follows it,
    // and releasing the button over a band or another object reports
    // soltou.  Released anywhere else, or before the drag began, nothing
    // moves.
    void IniciaArrasto(TDocObjeto *objeto, QPoint ponto);
    bool Arrastando() const { return m_fantasma != nullptr; }

signals:
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods);
    // A press on the surface where there is no band.
    void vazioPressionado(QPoint ponto);
    // A dragged object released over alvo (a band or another object); ponto
    // in alvo's coordinates, deslocamento the point of the object at which
    // the drag began.
    void soltou(TDocObjeto *objeto, TDocElemento *alvo, QPoint ponto, QPoint deslocamento);
    // A splitter drag ended leaving the band altura pixels high (never less
    // than one line).
    void bandaRedimensionada(TDocBanda *banda, int altura);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    void registraPressao(TDocElemento *elemento, Qt::KeyboardModifiers mods, QPoint ponto,
                         Qt::MouseButton botao);
    void arrastaObjeto(QPoint global);
    void soltaObjeto(QPoint global);
    void terminaArrasto();
    void mostraPonto(QPoint p);
    void arrastaDivisor(TDocBanda *banda, int dy);
    void soltaDivisor(TDocBanda *banda, int dy);
    int alturaArrastada(TDocBanda *banda, int dy) const;

    void criaBanda(TDocBanda *banda);
    void removeBanda(TDocBanda *banda);
    void criaObjeto(TDocObjeto *objeto);
    void removeObjeto(TDocObjeto *objeto);
    void atualizaElemento(TDocElemento *elemento);
    void atualizaSelecao();
    void limpa();

    TDocumento &m_doc;
    QHash<const TDocBanda *, TBanda *> m_bandas;
    QHash<const TDocBanda *, TDivisor *> m_divisores;
    QHash<const TDocObjeto *, TTexto *> m_objetos;
    bool m_marcarTextos = false;

    QPoint m_ponto;
    Qt::MouseButton m_botao = Qt::NoButton;

    // The object being dragged, the point inside it where the press was,
    // the press in global coordinates, and its moving image once the drag
    // has begun.
    TDocObjeto *m_arrastado = nullptr;
    QPoint m_deslocamento;
    QPoint m_inicioArrasto;
    QPointer<TTexto> m_fantasma;
    // The band being resized and its height while its splitter is dragged.
    const TDocBanda *m_redimensionada = nullptr;
    int m_alturaProvisoria = 0;
};
