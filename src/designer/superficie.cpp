#include "designer/superficie.h"

#include "base/uutils.h"
#include "designer/documento.h"
#include "designer/edicao_bandas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

namespace {
// The band caption: nearly white, so that it marks the band without covering
// its objects; tinted while the band is the lead of the selection.
const QColor kLegenda(0xF2, 0xF2, 0xF2);
const QColor kLegendaSelecionada(0xF3, 0xE2, 0xE6);
// The surface behind the bands and the splitters between them.
const QColor kFundo(0xD4, 0xD0, 0xC8);
const QColor kDivisor(0x80, 0x80, 0x80);

int arredonda(double v) {
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}

TAlinhamento alinhamento(TAlinhamentoObjeto a) {
    switch (a) {
    case TAlinhamentoObjeto::Centro:
        return taCenter;
    case TAlinhamentoObjeto::Direita:
        return taRightJustify;
    default:
        return taLeftJustify;
    }
}
} // namespace

// ---- TBanda ----

TBanda::TBanda(TDocBanda *banda, QWidget *parent) : QWidget(parent), m_banda(banda) {
    setObjectName(banda->Nome());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QString TBanda::Caption() const {
    return m_banda->Tipo;
}

void TBanda::DefineDestacada(bool v) {
    if (v == m_destacada)
        return;
    m_destacada = v;
    update();
}

void TBanda::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QFont f = font();
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_destacada ? kLegendaSelecionada : kLegenda);
    p.drawText(rect(), Qt::AlignCenter, m_banda->Tipo);
}

void TBanda::mousePressEvent(QMouseEvent *e) {
    emit pressionado(m_banda, e->modifiers(), e->position().toPoint(), e->button());
}

// ---- TDivisor ----

TDivisor::TDivisor(TDocBanda *banda, QWidget *parent) : QWidget(parent), m_banda(banda) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDivisor);
    setPalette(p);
    setCursor(Qt::SizeVerCursor);
}

void TDivisor::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_inicio = qRound(e->globalPosition().y());
    m_arrastando = true;
}

void TDivisor::mouseMoveEvent(QMouseEvent *e) {
    if (m_arrastando)
        emit arrastado(m_banda, qRound(e->globalPosition().y()) - m_inicio);
}

void TDivisor::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_arrastando || e->button() != Qt::LeftButton)
        return;
    m_arrastando = false;
    emit solto(m_banda, qRound(e->globalPosition().y()) - m_inicio);
}

// ---- TTexto and TCampo ----

TTexto::TTexto(TDocObjeto *objeto, QWidget *parent) : TRegLabel(parent), m_objeto(objeto) {
    setObjectName(objeto->Nome());
    SetAutoSize(false);
}

void TTexto::Atualiza(bool marcarTextos) {
    const TDocObjeto &o = *m_objeto;
    setObjectName(o.Nome());
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(o.TamanhoFonte);
    f.setBold(o.Negrito);
    setFont(f);
    SetCharWidth(o.CharWidth);
    SetCharHeight(o.CharHeight);
    SetAligment(alinhamento(o.Alinhamento));
    if (o.EhTexto())
        SetLines(o.Linhas);
    SetBorderStyle(marcarTextos ? Qt::SolidLine : Qt::NoPen);
    setGeometry(o.Left, o.Top, o.Width, o.Height);
}

void TTexto::DefineSelecionado(bool v) {
    m_selecionado = v;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, v ? QColor(Qt::red) : QColor(Qt::black));
    setPalette(p);
}

QString TTexto::Dica() const {
    const TDocObjeto &o = *m_objeto;
    return QStringLiteral("Nome: ") + o.Nome() + QStringLiteral("\r\nColuna: ") +
           QString::number(arredonda(o.Left / o.CharWidth)) + QStringLiteral("\r\nLinha: ") +
           QString::number(arredonda(o.Top / o.CharHeight)) + QStringLiteral("\r\nAltura: ") +
           QString::number(arredonda(o.Height / o.CharHeight)) + QStringLiteral("\r\nLargura: ") +
           QString::number(arredonda(o.Width / o.CharWidth));
}

bool TTexto::event(QEvent *e) {
    if (e->type() == QEvent::ToolTip) {
        // The hint is built when it is due, so that it tells where the object is now.
        auto *h = static_cast<QHelpEvent *>(e);
        QString dica = Dica();
        dica.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QToolTip::showText(h->globalPos(), dica, this);
        return true;
    }
    return TRegLabel::event(e);
}

void TTexto::DefineEmArrasto(bool v) {
    if (v == m_emArrasto)
        return;
    m_emArrasto = v;
    update();
}

void TTexto::mousePressEvent(QMouseEvent *e) {
    emit pressionado(m_objeto, e->modifiers(), e->position().toPoint(), e->button());
}

void TTexto::mouseMoveEvent(QMouseEvent *e) {
    if (e->buttons() & Qt::LeftButton)
        emit ponteiroMovido(e->globalPosition().toPoint());
}

void TTexto::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit ponteiroSolto(e->globalPosition().toPoint());
}

void TTexto::paintEvent(QPaintEvent *e) {
    if (!m_emArrasto)
        TRegLabel::paintEvent(e);
}

TCampo::TCampo(TDocObjeto *objeto, QWidget *parent) : TTexto(objeto, parent) {}

void TCampo::Atualiza(bool marcarTextos) {
    TTexto::Atualiza(marcarTextos);
    const TDocObjeto &o = *Objeto();
    SetCaption(o.Caption);
    // A caption is normally the field's name and often longer than the
    // column it prints; right-aligned or centred it would lose its first
    // letters at the left edge ("LIENTE" for CLIENTE).  Cut at the right
    // instead, where the start of the name still tells which field it is.
    // Half a pixel of slack: a width rounded from whole cells is no overflow.
    qsizetype maior = 0;
    for (const QString &l : Lines())
        maior = std::max(maior, l.size());
    if (maior * o.CharWidth > o.Width + 0.5)
        SetAligment(taLeftJustify);
    // Fields always show their dotted outline.
    SetBorderStyle(Qt::DotLine);
}

// ---- TSuperficie ----

TSuperficie::TSuperficie(TDocumento &doc, QWidget *parent) : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("PBandas"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kFundo);
    setPalette(p);

    connect(&doc, &TDocumento::bandaCriada, this, &TSuperficie::criaBanda);
    connect(&doc, &TDocumento::bandaRemovida, this, &TSuperficie::removeBanda);
    connect(&doc, &TDocumento::objetoCriado, this, &TSuperficie::criaObjeto);
    connect(&doc, &TDocumento::objetoRemovido, this, &TSuperficie::removeObjeto);
    connect(&doc, &TDocumento::elementoAlterado, this, &TSuperficie::atualizaElemento);
    connect(&doc, &TDocumento::elementoRenomeado, this,
            [this](TDocElemento *e, const QString &) { atualizaElemento(e); });
    connect(&doc, &TDocumento::ordemBandasAlterada, this, &TSuperficie::Reorganiza);
    connect(&doc, &TDocumento::configuracoesAlteradas, this, &TSuperficie::Reorganiza);
    connect(&doc, &TDocumento::documentoLimpo, this, &TSuperficie::limpa);
    connect(&doc, &TDocumento::selecaoAlterada, this, &TSuperficie::atualizaSelecao);

    for (int i = 0; i < doc.NumeroBandas(); ++i) {
        TDocBanda *b = doc.Banda(i);
        criaBanda(b);
        for (int k = 0; k < b->NumeroObjetos(); ++k)
            criaObjeto(b->Objeto(k));
    }
    Reorganiza();
}

QList<TBanda *> TSuperficie::Bandas() const {
    QList<TBanda *> r;
    for (TDocBanda *b : m_doc.BandasNaSuperficie())
        if (TBanda *w = m_bandas.value(b))
            r.append(w);
    return r;
}

void TSuperficie::DefineMarcarTextos(bool v) {
    m_marcarTextos = v;
    for (TTexto *t : std::as_const(m_objetos))
        t->Atualiza(v);
}

void TSuperficie::criaBanda(TDocBanda *banda) {
    auto *w = new TBanda(banda, this);
    connect(w, &TBanda::pressionado, this, &TSuperficie::registraPressao);
    // Unnamed: the window's names are shared with the report's objects.
    auto *d = new TDivisor(banda, this);
    connect(d, &TDivisor::arrastado, this, &TSuperficie::arrastaDivisor);
    connect(d, &TDivisor::solto, this, &TSuperficie::soltaDivisor);
    m_bandas.insert(banda, w);
    m_divisores.insert(banda, d);
    w->show();
    d->show();
    Reorganiza();
}

void TSuperficie::removeBanda(TDocBanda *banda) {
    // The band's objects go with it (the document announces each of them too).
    for (int k = 0; k < banda->NumeroObjetos(); ++k)
        removeObjeto(banda->Objeto(k));
    if (m_redimensionada == banda)
        m_redimensionada = nullptr;
    delete m_bandas.take(banda);
    delete m_divisores.take(banda);
}

void TSuperficie::criaObjeto(TDocObjeto *objeto) {
    TBanda *pai = m_bandas.value(objeto->Banda());
    if (!pai)
        return;
    TTexto *w = objeto->EhCampo() ? new TCampo(objeto, pai) : new TTexto(objeto, pai);
    connect(w, &TTexto::pressionado, this, &TSuperficie::registraPressao);
    connect(w, &TTexto::ponteiroMovido, this, &TSuperficie::arrastaObjeto);
    connect(w, &TTexto::ponteiroSolto, this, &TSuperficie::soltaObjeto);
    m_objetos.insert(objeto, w);
    w->Atualiza(m_marcarTextos);
    w->DefineSelecionado(m_doc.Selection.contains(objeto));
    w->show();
}

void TSuperficie::removeObjeto(TDocObjeto *objeto) {
    if (objeto == m_arrastado)
        terminaArrasto();
    delete m_objetos.take(objeto);
}

void TSuperficie::atualizaElemento(TDocElemento *elemento) {
    if (elemento->Classe() == TClasseElemento::Banda) {
        Reorganiza();
        return;
    }
    auto *o = static_cast<TDocObjeto *>(elemento);
    TTexto *w = m_objetos.value(o);
    if (!w)
        return;
    // The object may have changed band.
    TBanda *pai = m_bandas.value(o->Banda());
    if (pai && w->parentWidget() != pai) {
        w->setParent(pai);
        w->show();
    }
    w->Atualiza(m_marcarTextos);
    // Stacking order inside the band: back to front as the document keeps it.
    if (TDocBanda *b = o->Banda())
        for (int k = 0; k < b->NumeroObjetos(); ++k)
            if (TTexto *t = m_objetos.value(b->Objeto(k)))
                t->raise();
}

void TSuperficie::atualizaSelecao() {
    const TDocElemento *lead = m_doc.Lead();
    for (auto it = m_bandas.cbegin(); it != m_bandas.cend(); ++it)
        it.value()->DefineDestacada(it.key() == lead);
    for (auto it = m_objetos.cbegin(); it != m_objetos.cend(); ++it)
        it.value()->DefineSelecionado(m_doc.Selection.contains(
            const_cast<TDocElemento *>(static_cast<const TDocElemento *>(it.key()))));
}

void TSuperficie::limpa() {
    // The document's elements are gone already: only the widgets are touched.
    terminaArrasto();
    m_redimensionada = nullptr;
    qDeleteAll(m_objetos);
    m_objetos.clear();
    qDeleteAll(m_bandas);
    m_bandas.clear();
    qDeleteAll(m_divisores);
    m_divisores.clear();
    Reorganiza();
}

void TSuperficie::Reorganiza() {
    const int largura = m_doc.LarguraSuperficie();
    int topo = 0;
    for (TDocBanda *b : m_doc.BandasNaSuperficie()) {
        TBanda *w = m_bandas.value(b);
        QWidget *d = m_divisores.value(b);
        if (!w || !d)
            continue;
        const int altura = b == m_redimensionada ? m_alturaProvisoria : b->Height;
        w->setGeometry(0, topo, largura, altura);
        topo += altura;
        d->setGeometry(0, topo, largura, 2);
        topo += 2;
        for (int k = 0; k < b->NumeroObjetos(); ++k)
            if (TTexto *t = m_objetos.value(b->Objeto(k))) {
                t->Atualiza(m_marcarTextos);
                t->raise();
            }
    }
    setFixedSize(largura, std::max(m_doc.AlturaSuperficie(), topo));
}

void TSuperficie::mousePressEvent(QMouseEvent *e) {
    // The right button opens the window's menu; only the left one acts on
    // the empty surface.
    if (e->button() == Qt::LeftButton)
        emit vazioPressionado(e->position().toPoint());
}

void TSuperficie::registraPressao(TDocElemento *elemento, Qt::KeyboardModifiers mods, QPoint ponto,
                                  Qt::MouseButton botao) {
    m_ponto = ponto;
    m_botao = botao;
    emit pressionado(elemento, mods);
}

// ---- Dragging an object ----

void TSuperficie::IniciaArrasto(TDocObjeto *objeto, QPoint ponto) {
    terminaArrasto();
    TTexto *w = m_objetos.value(objeto);
    if (!w)
        return;
    m_arrastado = objeto;
    m_deslocamento = ponto;
    m_inicioArrasto = w->mapToGlobal(ponto);
}

void TSuperficie::arrastaObjeto(QPoint global) {
    TTexto *w = m_arrastado ? m_objetos.value(m_arrastado) : nullptr;
    if (!w)
        return;
    if (!m_fantasma) {
        // A press that barely moves is a click, not a move.
        if ((global - m_inicioArrasto).manhattanLength() < QApplication::startDragDistance())
            return;
        // The object's image follows the pointer above every band, since the
        // object itself is clipped by its own band; the object is not drawn
        // meanwhile, so the user sees it being carried.
        m_fantasma =
            m_arrastado->EhCampo() ? new TCampo(m_arrastado, this) : new TTexto(m_arrastado, this);
        m_fantasma->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fantasma->Atualiza(m_marcarTextos);
        m_fantasma->DefineSelecionado(true);
        m_fantasma->show();
        w->DefineEmArrasto(true);
    }
    const QPoint p = mapFromGlobal(global);
    m_fantasma->move(p - m_deslocamento);
    m_fantasma->raise();
    mostraPonto(p);
}

void TSuperficie::mostraPonto(QPoint p) {
    // Carried to the edge of the view, the surface scrolls so that bands out
    // of sight can be reached; positions come from the pointer's place on
    // the screen, so the carried image stays under it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureVisible(p.x(), p.y(), 10, 10);
            return;
        }
}

void TSuperficie::terminaArrasto() {
    if (TTexto *w = m_arrastado ? m_objetos.value(m_arrastado) : nullptr)
        w->DefineEmArrasto(false);
    delete m_fantasma;
    m_arrastado = nullptr;
}

void TSuperficie::soltaObjeto(QPoint global) {
    TDocObjeto *objeto = m_arrastado;
    const bool arrastou = m_fantasma != nullptr;
    terminaArrasto();
    if (!objeto || !arrastou)
        return;
    // Dropped on another object, the object goes to that object's band; on
    // itself (its own place, which the pointer may still be over) or on a
    // bare band, to the band under the pointer.  Anywhere else the drag is
    // abandoned and the object stays where it was.
    const QPoint p = mapFromGlobal(global);
    QWidget *w = childAt(p);
    auto *t = qobject_cast<TTexto *>(w);
    if (t && t->Objeto() != objeto) {
        emit soltou(objeto, t->Objeto(), t->mapFrom(this, p), m_deslocamento);
        return;
    }
    if (t)
        w = t->parentWidget();
    if (auto *b = qobject_cast<TBanda *>(w))
        emit soltou(objeto, b->Banda(), b->mapFrom(this, p), m_deslocamento);
}

// ---- Resizing a band ----

int TSuperficie::alturaArrastada(TDocBanda *banda, int dy) const {
    // Never below one line, so that a band cannot collapse.
    return std::max(banda->Height + dy, AlturaLinha(m_doc));
}

void TSuperficie::arrastaDivisor(TDocBanda *banda, int dy) {
    m_redimensionada = banda;
    m_alturaProvisoria = alturaArrastada(banda, dy);
    Reorganiza();
    if (const TDivisor *d = m_divisores.value(banda))
        mostraPonto(d->geometry().center());
}

void TSuperficie::soltaDivisor(TDocBanda *banda, int dy) {
    const int altura = alturaArrastada(banda, dy);
    m_redimensionada = nullptr;
    Reorganiza();
    emit bandaRedimensionada(banda, altura);
}
