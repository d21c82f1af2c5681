#pragma once
// The design surface PBandas and its objects: each band of the document is a
// TBanda panel stacked from the top with a 2-pixel splitter below it, and
// each text or field a TTexto or TCampo inside its band, at the pixel
// geometry the document holds.  The widgets only show the document: they
// follow its signals and report mouse presses, so that the window decides
// what a press means.
#include "widgets/reglabel.h"

#include <QHash>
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
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    TDocBanda *m_banda;
    bool m_destacada = false;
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

signals:
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    TDocObjeto *m_objeto;
    bool m_selecionado = false;
};

// A field: its caption (normally its name) in a dotted outline.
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
    QWidget *Divisor(const TDocBanda *banda) const { return m_divisores.value(banda); }
    QList<TBanda *> Bandas() const;

    bool MarcarTextos() const { return m_marcarTextos; }
    void DefineMarcarTextos(bool v);

    // Lays the bands out again and sizes the surface: the report's columns x
    // 10 by its lines x 19 pixels, taller when the bands need more.
    void Reorganiza();

signals:
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods);

private:
    void criaBanda(TDocBanda *banda);
    void removeBanda(TDocBanda *banda);
    void criaObjeto(TDocObjeto *objeto);
    void removeObjeto(TDocObjeto *objeto);
    void atualizaElemento(TDocElemento *elemento);
    void atualizaSelecao();
    void limpa();

    TDocumento &m_doc;
    QHash<const TDocBanda *, TBanda *> m_bandas;
    QHash<const TDocBanda *, QWidget *> m_divisores;
    QHash<const TDocObjeto *, TTexto *> m_objetos;
    bool m_marcarTextos = false;
};
