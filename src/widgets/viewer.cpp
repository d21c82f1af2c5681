/*
 * The report preview dialog: a toolbar, a scroll area holding the page image (Box) and a two-panel
 * status bar. TNavegacaoViewer keeps the current page and calls desenha back, which paints the
 * page into Box's image. Every user action runs through executa, which turns EErro and
 * std::exception into a refreshed status plus MostraErro. The first showEvent loads the registered
 * devices, sizes the image and starts a one-second single-shot timer that draws the first page.
 * Printing copies the chosen model and port into the engine, then goes through a TClienteImpressao
 * created on first use; the CSV item diverts both print buttons to the export.
 */
#include "widgets/viewer.h"

#include "base/erro.h"
#include "output/clienteimpressao.h"
#include "output/desenhapaginas.h"
#include "report/modelo.h"
#include "widgets/numedit.h"
#include "widgets/showmsg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Nothing in the program assigns the company number of the process; the
// device list asks for company 0, as it does for the workstation.
constexpr int kNumeroEmpresa = 0;

// Icone's switch draws one picture per value.
enum TIcone { icPrimeiro, icAnterior, icProximo, icUltimo, icPagina, icRelatorio, icSair };

// The toolbar's pictures, drawn rather than loaded, so that the window needs
// no files or icon theme.
QIcon Icone(TIcone tipo) {
    // 24 x 24 matches the icon size BotaoPlano sets, so no scaling happens.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor azul(0x1f, 0x4e, 0x8c);
    // x is the triangle's left edge. It is 9 wide, spans y 5 to 19 and has its point at y 12:
    // icProximo at x 8 gives (8,5), (17,12), (8,19).
    auto triangulo = [&](qreal x, bool paraDireita) {
        QPainterPath t;
        if (paraDireita) {
            t.moveTo(x, 5);
            t.lineTo(x + 9, 12);
            t.lineTo(x, 19);
        } else {
            t.moveTo(x + 9, 5);
            t.lineTo(x, 12);
            t.lineTo(x + 9, 19);
        }
        t.closeSubpath();
        p.fillPath(t, azul);
    };
    // With varias, a second sheet is drawn first, up and to the right, so the front sheet partly
    // covers it; this is the whole-report picture.
    auto impressora = [&](bool varias) {
        p.setPen(QPen(Qt::black, 1));
        if (varias) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(9.5, 1.5, 10, 9));
        }
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 11, 8));
        p.setBrush(QColor(0x80, 0x80, 0x80));
        p.drawRoundedRect(QRectF(2.5, 10.5, 19, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 15.5, 11, 6));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(8, 18), QPointF(16, 18));
    };
    switch (tipo) {
    case icPrimeiro:
        // A bar at x 4 to 7, then a left-pointing triangle from x 9.
        p.fillRect(QRectF(4, 5, 3, 14), azul);
        triangulo(9, false);
        break;
    case icAnterior:
        triangulo(7, false);
        break;
    case icProximo:
        triangulo(8, true);
        break;
    case icUltimo:
        triangulo(6, true);
        // Mirror of icPrimeiro: triangle from x 6 to 15, bar at x 17 to 20.
        p.fillRect(QRectF(17, 5, 3, 14), azul);
        break;
    case icPagina:
        impressora(false);
        break;
    case icRelatorio:
        impressora(true);
        break;
    case icSair: {
        p.setPen(QPen(QColor(0x60, 0x40, 0x20), 1.5));
        p.setBrush(QColor(0xc8, 0x9a, 0x5c));
        p.drawRect(QRectF(4, 3, 10, 18));
        p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(17, 8), QPointF(21, 12));
        p.drawLine(QPointF(17, 16), QPointF(21, 12));
        break;
    }
    }
    // The painter is ended before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pm);
}

// NoFocus keeps a click from taking the keyboard focus away from the page boxes.
QToolButton *BotaoPlano(QWidget *pai, TIcone icone, const QString &dica) {
    auto *b = new QToolButton(pai);
    b->setAutoRaise(true);
    b->setIcon(Icone(icone));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---- TImagemPagina ----

TImagemPagina::TImagemPagina(QWidget *parent) : QWidget(parent) {}

// Any drawing on the old image is lost. The fixed size lets the scroll area, which does not resize
// its widget, scroll over the whole page.
void TImagemPagina::Redimensiona(const QSize &tamanho) {
    m_imagem = QImage(tamanho, QImage::Format_RGB32);
    m_imagem.fill(Qt::white);
    setFixedSize(tamanho);
}

// Drawn at its own size from the top-left, with no scaling.
void TImagemPagina::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawImage(0, 0, m_imagem);
}

// ---- TFViewer ----

TFViewer::TFViewer(TRegRel &rel, QWidget *parent)
    : QDialog(parent), m_rel(rel), m_navegacao(rel, [this](int n) { desenha(n); }),
      m_timer(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Visualizador"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    // Default hooks; they are public members, so they can be replaced after construction.
    MostraErro = [](const QString &m) { MensagemErro(m); };
    MostraAviso = [](const QString &m) { MensagemAtencao(m); };
    // Returns an empty name on cancel; exportaCsv takes that as giving up.
    EscolheArquivoCsv = [this] {
        QFileDialog dlg(this, QStringLiteral("Save"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setNameFilter(QStringLiteral("CSV (*.csv)"));
        dlg.setDefaultSuffix(QStringLiteral("csv"));
        // Asking before overwriting is the dialog's default.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must follow the layout's creation: montaBarra fetches it through layout() and adds the
    // toolbar first, so the toolbar sits above the scroll area.
    montaBarra();

    SBViewer = new QScrollArea(this);
    SBViewer->setObjectName(QStringLiteral("SBViewer"));
    // Not widget-resizable, so Box keeps the page's size and scroll bars appear.
    SBViewer->setWidgetResizable(false);
    SBViewer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SBViewer->setBackgroundRole(QPalette::Dark);
    Box = new TImagemPagina;
    Box->setObjectName(QStringLiteral("Box"));
    // Sized again in showEvent.
    Box->Redimensiona(TamanhoImagemPagina(m_rel.Largura, m_rel.Altura));
    SBViewer->setWidget(Box);
    layout->addWidget(SBViewer, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    Painel0 = new QLabel(StatusBar);
    Painel0->setFixedWidth(120);
    Painel0->setAlignment(Qt::AlignCenter);
    Painel1 = new QLabel(StatusBar);
    StatusBar->addWidget(Painel0);
    StatusBar->addWidget(Painel1, 1);
    layout->addWidget(StatusBar);

    Painel1->setText(TextoDataStatus(QDate::currentDate()));
    Painel0->setText(TextoPagina(m_navegacao.Atual()));

    // The first page is drawn one second after showing, so the window appears before any page is
    // laid out.
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { timerTimer(); });

    // What the engine says about the destination: its port and model.
    ed_Porta->setEditText(m_rel.Porta);
    // The model's value is used directly as the item index; values above miFile select the first
    // item.
    cb_Impressora->setCurrentIndex(m_rel.ModeloImpressora <= miFile ? m_rel.ModeloImpressora : 0);
    btnImprimePagina->setEnabled(m_rel.CriadoDeFormulario);
    btnImprimeRelatorio->setEnabled(m_rel.CriadoDeFormulario);

    // The page keys work whichever control has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

TFViewer::~TFViewer() = default;

void TFViewer::montaBarra() {
    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("Barra"));
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(4, 3, 4, 3);
    h->setSpacing(4);

    btnPrimeiro = BotaoPlano(barra, icPrimeiro, QStringLiteral("Primeira Página - Ctrl+PgUp"));
    btnAnterior = BotaoPlano(barra, icAnterior, QString());
    btnProximo = BotaoPlano(barra, icProximo, QStringLiteral("Próxima Página - PgDown"));
    btnUltimo = BotaoPlano(barra, icUltimo, QStringLiteral("Última Página - Ctrl+PgDown"));
    // ed_Ir and ed_PagF together give the start and end of the page range for Ir and for page
    // printing.
    ed_Ir = new TNumEdit(barra);
    ed_Ir->setFixedWidth(47);
    Label3 = new QLabel(QStringLiteral("até"), barra);
    ed_PagF = new TNumEdit(barra);
    ed_PagF->setFixedWidth(47);
    // autoDefault off, so Enter in a page box does not press this button as the dialog's default.
    btnIr = new QPushButton(QStringLiteral("<-- Ir"), barra);
    QFont negrito = btnIr->font();
    negrito.setBold(true);
    btnIr->setFont(negrito);
    btnIr->setAutoDefault(false);
    btnImprimePagina = BotaoPlano(barra, icPagina, QStringLiteral("Imprimir Página"));
    btnImprimeRelatorio = BotaoPlano(barra, icRelatorio, QStringLiteral("Imprimir Relatório"));
    Label4 = new QLabel(QStringLiteral("Copias"), barra);
    sQtde = new QSpinBox(barra);
    // Copies run from 1 to 999.
    sQtde->setMinimum(1);
    sQtde->setMaximum(999);
    sQtde->setValue(1);
    Label1 = new QLabel(QStringLiteral("Impressora"), barra);
    cb_Impressora = new QComboBox(barra);
    // ModeloDoIndice relies on this order: items 0 to 2 are models, and the last is the CSV
    // export.
    cb_Impressora->addItems(ItensImpressora());
    cb_Impressora->setCurrentIndex(0);
    Label2 = new QLabel(QStringLiteral("Porta"), barra);
    ed_Porta = new QComboBox(barra);
    // Editable, so any port can be typed; NoInsert keeps typed text out of the device items.
    ed_Porta->setEditable(true);
    ed_Porta->setInsertPolicy(QComboBox::NoInsert);
    ed_Porta->setMaxVisibleItems(15);
    ed_Porta->setMinimumContentsLength(18);
    ed_Porta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BtnSair = BotaoPlano(barra, icSair, QStringLiteral("Sair do Visualizador"));

    for (QWidget *w : {static_cast<QWidget *>(btnPrimeiro), static_cast<QWidget *>(btnAnterior),
                       static_cast<QWidget *>(btnProximo), static_cast<QWidget *>(btnUltimo)})
        h->addWidget(w);
    h->addSpacing(6);
    h->addWidget(ed_Ir);
    h->addWidget(Label3);
    h->addWidget(ed_PagF);
    h->addWidget(btnIr);
    h->addSpacing(6);
    h->addWidget(btnImprimePagina);
    h->addWidget(btnImprimeRelatorio);
    h->addSpacing(6);
    h->addWidget(Label4);
    h->addWidget(sQtde);
    h->addSpacing(6);
    h->addWidget(Label1);
    h->addWidget(cb_Impressora);
    h->addSpacing(6);
    h->addWidget(Label2);
    h->addWidget(ed_Porta);
    h->addStretch(1);
    h->addWidget(BtnSair);
    static_cast<QVBoxLayout *>(layout())->addWidget(barra);

    connect(btnPrimeiro, &QToolButton::clicked, this, &TFViewer::btnPrimeiroClick);
    connect(btnAnterior, &QToolButton::clicked, this, &TFViewer::btnAnteriorClick);
    connect(btnProximo, &QToolButton::clicked, this, &TFViewer::btnProximoClick);
    connect(btnUltimo, &QToolButton::clicked, this, &TFViewer::btnUltimoClick);
    connect(btnIr, &QPushButton::clicked, this, &TFViewer::btnIrClick);
    // Enter in either page box acts like Ir.
    connect(ed_Ir, &QLineEdit::returnPressed, this, &TFViewer::btnIrClick);
    connect(ed_PagF, &QLineEdit::returnPressed, this, &TFViewer::btnIrClick);
    connect(btnImprimePagina, &QToolButton::clicked, this, &TFViewer::btnImprimePaginaClick);
    connect(btnImprimeRelatorio, &QToolButton::clicked, this, &TFViewer::btnImprimeRelatorioClick);
    // activated fires only on a user's choice, not on setCurrentIndex, so the constructor's
    // selection is not written back to the engine.
    connect(cb_Impressora, &QComboBox::activated, this, &TFViewer::cb_ImpressoraClick);
    connect(ed_Porta, &QComboBox::activated, this, &TFViewer::ed_PortaClick);
    connect(BtnSair, &QToolButton::clicked, this, &QDialog::reject);
}

const QImage &TFViewer::ImagemPagina() const {
    return Box->Imagem();
}

void TFViewer::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only the first showing does the set-up; later show events, such as a restore, skip it.
    if (m_mostrado)
        return;
    m_mostrado = true;
    carregaDispositivos();
    Box->Redimensiona(TamanhoImagemPagina(m_rel.Largura, m_rel.Altura));
    Box->move(0, 0);
    m_timer->start();
}

void TFViewer::carregaDispositivos() {
    // Items must not replace the port text the engine gave.
    const QString porta = ed_Porta->currentText();
    try {
        m_dispositivos = LeDispositivos(m_rel.Connection, kNumeroEmpresa, NumeroEstacao);
    } catch (const EErro &) {
        // A site without the table still previews and prints to the first port.
        m_dispositivos.clear();
        ed_Porta->clear();
        ed_Porta->setEditText(QStringLiteral("LPT1"));
        return;
    }
    // Items carry the device Id as data; ed_PortaClick looks the device up by it.
    ed_Porta->clear();
    for (const TDispositivo &d : m_dispositivos)
        ed_Porta->addItem(d.Descritivo, d.Id);
    // Adding the first item makes it current and replaces the edit text; clearing the index and
    // restoring the saved text keeps the engine's port.
    ed_Porta->setCurrentIndex(-1);
    ed_Porta->setEditText(porta);
}

// If the current page is not 1 when the timer fires, it goes through btnIrClick. That lays out
// every page on the way and warns when the page lies past the end.
void TFViewer::timerTimer() {
    m_timer->stop();
    executa([this] {
        if (m_navegacao.Atual() == 1) {
            m_navegacao.Mostra(1);
        } else {
            ed_Ir->SetAsInteger(m_navegacao.Atual());
            btnIrClick();
        }
    });
}

// Runs through executa, so a failure is shown rather than thrown to the caller.
void TFViewer::MostraPagina(int n) {
    executa([this, n] { m_navegacao.Mostra(n); });
}

// Called back by m_navegacao. The painter lives in an inner block so it has ended before update
// repaints Box. The view then scrolls back to the top-left.
void TFViewer::desenha(int n) {
    QImage &img = Box->Imagem();
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(FontePagina());
        p.setPen(Qt::black);
        ::MostraPagina(m_rel, p, n);
    }
    Box->update();
    Painel0->setText(TextoPagina(n));
    SBViewer->horizontalScrollBar()->setValue(0);
    SBViewer->verticalScrollBar()->setValue(0);
}

void TFViewer::mostraStatus() {
    Painel0->setText(TextoPagina(m_navegacao.Atual()));
    SBViewer->horizontalScrollBar()->setValue(0);
    SBViewer->verticalScrollBar()->setValue(0);
}

// mostraStatus runs before the message, so the page label matches the navigation's page even when
// drawing failed part way.
void TFViewer::executa(const std::function<void()> &acao) {
    try {
        acao();
    } catch (const EErro &e) {
        mostraStatus();
        MostraErro(e.mensagem());
    } catch (const std::exception &e) {
        mostraStatus();
        MostraErro(QString::fromLocal8Bit(e.what()));
    }
}

void TFViewer::btnPrimeiroClick() {
    executa([this] { m_navegacao.Primeira(); });
}
void TFViewer::btnAnteriorClick() {
    executa([this] { m_navegacao.Anterior(); });
}
void TFViewer::btnProximoClick() {
    executa([this] { m_navegacao.Proxima(); });
}
void TFViewer::btnUltimoClick() {
    executa([this] { m_navegacao.Ultima(); });
}

// If ed_Ir is 0 and ed_PagF is 5, PaginaIr gives 5 and ed_Ir is set to 5. A target of 0 or less,
// or behind the current page, draws nothing (irNada), but the status is still refreshed.
void TFViewer::btnIrClick() {
    executa([this] {
        const int ir = PaginaIr(ed_Ir->AsInteger(), ed_PagF->AsInteger());
        if (ir != ed_Ir->AsInteger())
            ed_Ir->SetAsInteger(ir);
        const auto r = m_navegacao.IrPara(ir);
        mostraStatus();
        if (r == TNavegacaoViewer::irForaDoMaximo)
            MostraAviso(QStringLiteral("Página fora do valor máximo!"));
    });
}

void TFViewer::preparaImpressao() {
    m_rel.ModeloImpressora = ModeloDoIndice(cb_Impressora->currentIndex());
    m_rel.Porta = ed_Porta->currentText();
}

// Created on the first print and kept for later ones.
TClienteImpressao &TFViewer::cliente() {
    if (!m_cliente)
        m_cliente = std::make_unique<TClienteImpressao>(MotorImpressaoDoRelatorio(m_rel));
    return *m_cliente;
}

// If ed_PagF is below 1, only the current page prints: IntervaloImpressao gives {atual, atual}.
// Otherwise the range is max(ir,1) to pagF, so ir 0 and pagF 4 give 1 to 4. All pages are laid out
// first, so the range check uses the final page count.
void TFViewer::btnImprimePaginaClick() {
    executa([this] {
        if (cb_Impressora->currentIndex() == IndiceArquivoCsv) {
            exportaCsv();
            return;
        }
        preparaImpressao();
        const int copias = sQtde->value();
        const int pagF = ed_PagF->AsInteger();
        const TIntervaloPaginas intervalo =
            IntervaloImpressao(ed_Ir->AsInteger(), pagF, m_navegacao.Atual());
        if (pagF < 1) {
            cliente().Imprimir(intervalo.Inicio, intervalo.Fim, copias);
            return;
        }
        m_rel.GeraTodas();
        m_navegacao.Mostra(intervalo.Inicio);
        if (m_rel.NumeroPaginas() < intervalo.Fim || m_rel.NumeroPaginas() < intervalo.Inicio)
            GeraErro(QStringLiteral("Página fora do valor máximo!"));
        cliente().Imprimir(intervalo.Inicio, intervalo.Fim, copias);
    });
}

// With fewer than 2 copies, ImprimirTudo is used; otherwise ImprimirCopias is given the count.
void TFViewer::btnImprimeRelatorioClick() {
    executa([this] {
        if (cb_Impressora->currentIndex() == IndiceArquivoCsv) {
            exportaCsv();
            return;
        }
        preparaImpressao();
        const int copias = sQtde->value();
        if (copias < 2)
            cliente().ImprimirTudo();
        else
            cliente().ImprimirCopias(copias);
    });
}

// An empty name writes nothing.
void TFViewer::exportaCsv() {
    const QString arquivo = EscolheArquivoCsv();
    if (!arquivo.isEmpty())
        m_rel.ExportaCsv(arquivo);
}

// Index -1 (no selection) and the CSV item leave the engine's model unchanged.
void TFViewer::cb_ImpressoraClick(int indice) {
    // "Arquivo CSV" is no printer model: the engine's model stays.
    if (indice >= 0 && indice < IndiceArquivoCsv)
        m_rel.ModeloImpressora = ModeloDoIndice(indice);
}

// When the chosen device maps to a model item, the model box follows it. dispositivo 2 gives index
// 1, which is Laser. cb_ImpressoraClick is called directly because setCurrentIndex does not emit
// activated.
void TFViewer::ed_PortaClick(int indice) {
    const int id = ed_Porta->itemData(indice).toInt();
    for (const TDispositivo &d : m_dispositivos) {
        if (d.Id != id)
            continue;
        ed_Porta->setEditText(d.Porta);
        const int modelo = IndiceDoDispositivo(d.Dispositivo);
        if (modelo >= 0) {
            cb_Impressora->setCurrentIndex(modelo);
            cb_ImpressoraClick(modelo);
        }
        return;
    }
}

// Ctrl+PgDown goes to the last page and Ctrl+PgUp to the first; without Ctrl, the keys move one
// page. Returns true when the key was used, so callers stop the event.
bool TFViewer::trataTecla(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown:
        ctrl ? btnUltimoClick() : btnProximoClick();
        return true;
    case Qt::Key_PageUp:
        ctrl ? btnPrimeiroClick() : btnAnteriorClick();
        return true;
    default:
        return false;
    }
}

void TFViewer::keyPressEvent(QKeyEvent *e) {
    if (trataTecla(e))
        return;
    // Enter in a box of the toolbar must not close the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// Keys sent to the dialog itself reach keyPressEvent instead. The window() test leaves out widgets
// in other windows.
bool TFViewer::eventFilter(QObject *obj, QEvent *e) {
    if (e->type() == QEvent::KeyPress && obj != this) {
        auto *w = qobject_cast<QWidget *>(obj);
        // Keys of the port box's open list stay with the list.
        if (w && w->window() == this && trataTecla(static_cast<QKeyEvent *>(e)))
            return true;
    }
    return QDialog::eventFilter(obj, e);
}

// VerificaAberto runs first, so no window is built for a report that is not running. The viewer
// lives on the stack and is freed when exec returns.
void Visualizar(TRegRel &rel, QWidget *parent) {
    rel.VerificaAberto();
    TFViewer viewer(rel, parent);
    // The whole screen even where no window manager maximizes the window.
    if (QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen())
        viewer.setGeometry(tela->availableGeometry());
    // Set after the geometry, so a window manager that does maximize still gets the request.
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    viewer.exec();
}
