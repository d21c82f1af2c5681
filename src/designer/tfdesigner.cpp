// The designer window's frame: toolbars, sheets, menus, status bar, and the
// state of its commands.  The file commands and the trial run are in
// tfdesigner_arquivo.cpp.
#include "designer/tfdesigner.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"
#include "base/uutils.h"
#include "data/conexao.h"
#include "designer/edicao_objetos.h"
#include "designer/folha_parametros.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/superficie.h"
#include "widgets/formparam.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown in the window's title when it opens, with kVersao after it; atualizaLegenda later replaces
// that title with LegendaRelatorio.
const QString kTitulo = QStringLiteral("Tarvo Ziduriv - Manutenção de Relatórios");
const QString kVersao = QStringLiteral("5.00");

// Every button is added to barra in call order and named from nome; that object name joins the
// names NomeExternoEmUso checks, so a report object cannot take the name of a toolbar button.
QToolButton *botao(QToolBar *barra, const char *nome, const QString &texto, const QString &dica,
                   bool marcavel = false) {
    auto *b = new QToolButton(barra);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setCheckable(marcavel);
    b->setAutoRaise(true);
    barra->addWidget(b);
    return b;
}
} // namespace

// For example, reportFile "vendas.rel" gives "Gerador de Relatórios - vendas.rel (v5.00)".
QString LegendaRelatorio(const QString &reportFile) {
    return QStringLiteral("Gerador de Relatórios - ") + reportFile + QStringLiteral(" (v") +
           kVersao + QLatin1Char(')');
}

// The date in the regional short-date format, then the weekday name after " - ".
QString TextoDataDeHoje(const QDate &hoje) {
    const TConfigRegional &cfg = ConfigRegional();
    return FormataDataHora(cfg.DataCurta, DataParaDelphi(hoje), cfg) + QStringLiteral(" - ") +
           NomeDiaSemana(true, hoje);
}

// The order of the setup steps matters: PageControl must exist before montaFolhaDesign parents the
// design sheet to it, and the status panels must exist before ClearModified can emit
// modificadoAlterado.
TFDesigner::TFDesigner(std::unique_ptr<TDataBaseReg> banco, const TInicioDesigner &inicio,
                       QWidget *parent)
    : QMainWindow(parent), m_banco(std::move(banco)), m_rel(std::make_unique<TRegRel>()),
      m_comum(inicio.DiretorioComum), m_params(inicio.ParamsPredefinidos),
      m_textosParams(inicio.TextosParams) {
    setObjectName(QStringLiteral("FDesigner"));
    setWindowTitle(kTitulo + QStringLiteral(" - Versão ") + kVersao);

    m_doc.DiretorioComum = inicio.DiretorioComum;
    m_doc.DiretorioRelatorios = inicio.DiretorioRelatorios;
    // The window's own controls share the names' namespace with the report's
    // objects.
    m_doc.NomeExternoEmUso = [this](QStringView nome) {
        const QString n = nome.toString();
        for (const QObject *o : findChildren<QObject *>())
            if (o->objectName().compare(n, Qt::CaseInsensitive) == 0 &&
                !qobject_cast<const TBanda *>(o) && !qobject_cast<const TTexto *>(o) &&
                !o->objectName().isEmpty())
                return true;
        return false;
    };

    m_rel->Connection = m_banco.get();
    m_rel->CriadoDeFormulario = true;
    // Engine errors are only collected in m_errosMotor here, not shown.
    m_rel->OnErro = [this](const QString &m) { m_errosMotor << m; };
    m_rel->EntradaParametros = [](std::vector<TRecParam> &p) { PedeParametros(p); };

    // The toolbar actions are created before the sheets, and the menus built later reuse them.
    montaBarraPrincipal();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    SheetInicial = new TFolhaRelatorios(PageControl);
    // Also builds the surface PBandas and the properties panel, and forwards the surface's presses
    // to pressionado.
    SheetRel = montaFolhaDesign();
    SheetQuery = new TFolhaSql(m_doc, PageControl);
    SheetParametros = new TFolhaParametros(PageControl);
    // Tabs are added in the order Relatórios, Designer, SQL, Parâmetros. Code elsewhere finds a
    // sheet through indexOf, not by a fixed index.
    PageControl->addTab(SheetInicial, QStringLiteral("     Relatórios     "));
    PageControl->addTab(SheetRel, QStringLiteral("     Designer     "));
    PageControl->addTab(SheetQuery, QStringLiteral("     SQL´s     "));
    PageControl->addTab(SheetParametros, QStringLiteral("     Parâmetros     "));

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // The keyboard sink sits behind the page control: it takes the focus
    // for the surface's keys but is never seen.
    Editor = new QLineEdit(centro);
    Editor->setObjectName(QStringLiteral("Editor"));
    // One pixel at the origin, lowered under the page control so that the page control covers it.
    Editor->setGeometry(0, 0, 1, 1);
    Editor->lower();
    setCentralWidget(centro);

    montaMenus();
    montaStatus();
    // Each liga* step wires signals between parts already built above, so these steps come after
    // every montaXxx call.
    ligaDocumento();
    ligaSuperficie();
    ligaPainel();
    ligaFolhas();

    SheetInicial->Ed_Path->setText(CaminhoNoDisco(m_doc.DiretorioRelatorios));
    ListaRelatorios();
    mostraConfiguracoes();
    SheetParametros->Mostra(m_doc);
    // Connected only after the tabs are added. The first addTab already made index 0 current, so
    // setCurrentIndex(0) below emits nothing, and UpdateCommands is called directly instead of
    // through folhaMudou.
    connect(PageControl, &QTabWidget::currentChanged, this, &TFDesigner::folhaMudou);
    connect(SheetInicial->LBRelatorios, &TListaRelatorios::abrir, this, &TFDesigner::AbreDaLista);
    connect(SheetInicial->BtnAbrir, &QToolButton::clicked, this, &TFDesigner::BtnAbrirClick);
    PageControl->setCurrentIndex(0);
    // Done last, so the window opens with the document unmodified whatever the setup calls above
    // did to it.
    m_doc.ClearModified();
    UpdateCommands();

    // Maximised; where no window manager maximises, as large as the screen.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    // The geometry set first is the fallback size; the maximised state is requested on top of it.
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFDesigner::~TFDesigner() {
    // The surface widgets refer to the document's objects: they go first.
    delete PBandas;
    PBandas = nullptr;
    // Deactivation errors are swallowed: an exception escaping a destructor would end the program.
    if (m_rel && m_rel->Ativo()) {
        try {
            m_rel->DefineAtivo(false);
        } catch (const EErro &) {
        }
    }
}

// ---- Building ----

void TFDesigner::montaBarraPrincipal() {
    ToolBar1 = addToolBar(QStringLiteral("Relatório"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Fixed in place, with each action's text under its icon.
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action gets a standard style icon, an object name, and its text as tooltip; the call
    // order sets the button order on ToolBar1.
    auto acao = [this](const char *nome, const QString &texto, QStyle::StandardPixmap icone) {
        auto *a = new QAction(style()->standardIcon(icone), texto, this);
        a->setObjectName(QLatin1String(nome));
        a->setToolTip(texto);
        ToolBar1->addAction(a);
        return a;
    };
    actNovo = acao("BtnNovo", QStringLiteral("Novo Relatório"), QStyle::SP_FileIcon);
    actSalvar = acao("BtnSalvar", QStringLiteral("Salvar"), QStyle::SP_DialogSaveButton);
    actSalvarComo = acao("BtnSalvarComo", QStringLiteral("Salvar Como"), QStyle::SP_DriveFDIcon);
    actExcluirRel =
        acao("BtnExcluirRel", QStringLiteral("Excluir Relatório"), QStyle::SP_TrashIcon);
    ToolBar1->addSeparator();
    actVisualizar =
        acao("BtnVisualizar", QStringLiteral("Visualizar"), QStyle::SP_FileDialogContentsView);
    ToolBar1->addSeparator();
    actSair = acao("BtnSair", QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    // Not put on ToolBar1: it appears only in the Arquivo menu, beside the BtnAbrir button of the
    // reports sheet, which calls the same slot.
    actAbrir = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                           QStringLiteral("Abrir relatórios"), this);
    actAbrir->setObjectName(QStringLiteral("actAbrir"));
    connect(actNovo, &QAction::triggered, this, &TFDesigner::BtnNovoClick);
    connect(actSalvar, &QAction::triggered, this, &TFDesigner::BtnSalvarClick);
    connect(actSalvarComo, &QAction::triggered, this, &TFDesigner::BtnSalvarComoClick);
    connect(actExcluirRel, &QAction::triggered, this, &TFDesigner::BtnExcluirClick);
    connect(actVisualizar, &QAction::triggered, this, &TFDesigner::BtnVisualizarClick);
    // Goes through the widget's normal close, so the window's close handling runs as it does for
    // the title-bar button.
    connect(actSair, &QAction::triggered, this, &QWidget::close);
    connect(actAbrir, &QAction::triggered, this, &TFDesigner::BtnAbrirClick);
}

void TFDesigner::montaBarraDesign(QToolBar *barra) {
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSeta = botao(barra, "btnSeta", QStringLiteral("Seta"), QStringLiteral("Libera mouse"), true);
    btnCampo =
        botao(barra, "btnCampo", QStringLiteral("Campo"), QStringLiteral("Novo Campo"), true);
    btnTexto =
        botao(barra, "btnTexto", QStringLiteral("Texto"), QStringLiteral("Novo Texto"), true);
    btnBanda =
        botao(barra, "btnBanda", QStringLiteral("Banda"), QStringLiteral("Nova Banda"), true);
    barra->addSeparator();
    SpeedButton1 = botao(barra, "SpeedButton1", QStringLiteral("Esp. Normal"),
                         QStringLiteral("Espaçamento Normal"), true);
    SpeedButton2 = botao(barra, "SpeedButton2", QStringLiteral("Esp. Reduzido"),
                         QStringLiteral("Espaçamento Reduzido"), true);
    barra->addSeparator();
    btnDestaca2 = botao(barra, "btnDestaca2", QStringLiteral("Desmarcar"),
                        QStringLiteral("Desmarcar Textos"), true);
    btnDestaca1 = botao(barra, "btnDestaca1", QStringLiteral("Marcar"),
                        QStringLiteral("Marcar Textos"), true);
    barra->addSeparator();
    btnReduzido = botao(barra, "btnReduzido", QStringLiteral("Reduzida"),
                        QStringLiteral("Fonte Reduzida"), true);
    btnNormal =
        botao(barra, "btnNormal", QStringLiteral("Normal"), QStringLiteral("Fonte Normal"), true);
    btnExpandido = botao(barra, "btnExpandido", QStringLiteral("Expandida"),
                         QStringLiteral("Fonte Expandida"), true);
    barra->addSeparator();
    btnRecortar =
        botao(barra, "btnRecortar", QStringLiteral("Recortar"), QStringLiteral("Recortar"));
    btnCopiar = botao(barra, "btnCopiar", QStringLiteral("Copiar"), QStringLiteral("Copiar"));
    btnColar = botao(barra, "btnColar", QStringLiteral("Colar"), QStringLiteral("Colar"));
    barra->addSeparator();
    SpeedButton8 = botao(barra, "SpeedButton8", QStringLiteral("Propriedades"),
                         QStringLiteral("Abre/Fecha Propriedades"), true);

    // The four tools are exclusive, so exactly one is down, starting with Seta.
    m_ferramentas = new QButtonGroup(this);
    for (QToolButton *b : {btnSeta, btnCampo, btnTexto, btnBanda})
        m_ferramentas->addButton(b);
    btnSeta->setChecked(true);
    m_espacamento = new QButtonGroup(this);
    m_espacamento->addButton(SpeedButton1);
    m_espacamento->addButton(SpeedButton2);
    SpeedButton1->setChecked(true);
    // Neither marking button is down at start.
    m_destaque = new QButtonGroup(this);
    m_destaque->setExclusive(false);
    m_destaque->addButton(btnDestaca2);
    m_destaque->addButton(btnDestaca1);
    m_fontes = new QButtonGroup(this);
    // The ids are what EscolheFonte receives: Reduzida 1, Normal 2, Expandida 3.
    m_fontes->addButton(btnReduzido, 1);
    m_fontes->addButton(btnNormal, 2);
    m_fontes->addButton(btnExpandido, 3);
    btnNormal->setChecked(true);
    // Checked before the toggled connection below is made, because PObjeto is built only later, by
    // montaPainel in montaFolhaDesign; connecting first would run the lambda at this point.
    SpeedButton8->setChecked(true);

    for (QToolButton *b : {btnCampo, btnTexto, btnBanda, btnSeta})
        connect(b, &QToolButton::clicked, this, [this, b] { escolheFerramenta(b); });
    connect(btnDestaca1, &QToolButton::clicked, this, [this] { marcaTextos(true); });
    connect(btnDestaca2, &QToolButton::clicked, this, [this] { marcaTextos(false); });
    connect(m_fontes, &QButtonGroup::idClicked, this, [this](int id) { m_doc.EscolheFonte(id); });
    connect(SpeedButton8, &QToolButton::toggled, this, [this](bool v) { PObjeto->setVisible(v); });
}

QWidget *TFDesigner::montaFolhaDesign() {
    auto *folha = new QWidget(PageControl);
    folha->setObjectName(QStringLiteral("SheetRel"));
    auto *layout = new QVBoxLayout(folha);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBarDesign = new QToolBar(folha);
    ToolBarDesign->setObjectName(QStringLiteral("ToolBarDesign"));
    montaBarraDesign(ToolBarDesign);
    layout->addWidget(ToolBarDesign);

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(montaPainel(folha));

    ScrollBox = new QScrollArea(folha);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    PBandas = new TSuperficie(m_doc, ScrollBox);
    ScrollBox->setWidget(PBandas);
    // Not resizable, so the scroll area keeps the surface at the size Reorganiza gives it and
    // scrolls, instead of stretching or shrinking it to the viewport.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    corpo->addWidget(ScrollBox, 1);
    layout->addLayout(corpo, 1);
    connect(PBandas, &TSuperficie::pressionado, this, &TFDesigner::pressionado);
    return folha;
}

void TFDesigner::montaMenus() {
    // Unlike the toolbar actions, these get no object name, so the name check skips them; the
    // default shortcut is none.
    auto acao = [this](const QString &texto, const QKeySequence &atalho = {}) {
        auto *a = new QAction(texto, this);
        a->setShortcut(atalho);
        return a;
    };
    mnInserirCampo = acao(QStringLiteral("Campo"));
    mnInserirTexto = acao(QStringLiteral("Texto"));
    mnInserirBanda = acao(QStringLiteral("Banda"));
    // Only the Inserir entries are checkable.
    for (QAction *a : {mnInserirCampo, mnInserirTexto, mnInserirBanda})
        a->setCheckable(true);
    mnExcluirCampos = acao(QStringLiteral("Campos"));
    mnExcluirTextos = acao(QStringLiteral("Textos"));
    mnExcluir = acao(QStringLiteral("Excluir"), QKeySequence(Qt::CTRL | Qt::Key_D));
    mnEditarTexto = acao(QStringLiteral("Editar Texto"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnMudarPagina = acao(QStringLiteral("Mudar Página"), QKeySequence(Qt::Key_F10));
    mnListaTabelas = acao(QStringLiteral("Lista de Tabelas/Campos"), QKeySequence(Qt::Key_F8));
    mnRecortar = acao(QStringLiteral("Recortar"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnCopiar = acao(QStringLiteral("Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnColar = acao(QStringLiteral("Colar"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnTrazerFrente = acao(QStringLiteral("T&razer Para Frente"));
    mnEnviarTraz = acao(QStringLiteral("E&nviar Para Traz"));
    mnChecarInstrucao = acao(QStringLiteral("Checar Instrução"), QKeySequence(Qt::Key_F9));

    // The right-click menu.  Its actions belong to the window, so that their
    // shortcuts work anywhere in it while they are enabled.
    PopupTexto = new QMenu(this);
    PopupTexto->setObjectName(QStringLiteral("PopupTexto"));
    mnInserir = PopupTexto->addMenu(QStringLiteral("Inserir"));
    mnInserir->addActions({mnInserirCampo, mnInserirTexto, mnInserirBanda});
    mnExcluirTodos = PopupTexto->addMenu(QStringLiteral("Excluir Todos"));
    mnExcluirTodos->addActions({mnExcluirCampos, mnExcluirTextos});
    PopupTexto->addActions({mnExcluir, mnEditarTexto, mnMudarPagina, mnListaTabelas});
    PopupTexto->addSeparator();
    PopupTexto->addActions({mnRecortar, mnCopiar, mnColar});
    PopupTexto->addSeparator();
    PopupTexto->addActions({mnTrazerFrente, mnEnviarTraz});
    addActions({mnExcluir, mnEditarTexto, mnMudarPagina, mnListaTabelas, mnRecortar, mnCopiar,
                mnColar, mnChecarInstrucao});
    // The menu's enabled states are worked out again each time just before it opens, because the
    // selection and sheet may have changed since the last UpdateCommands.
    connect(PopupTexto, &QMenu::aboutToShow, this, &TFDesigner::atualizaPopup);

    // The same commands as a menu of the menu bar, kept in step with the
    // selection, with "Checar Instrução" added.
    PopEditar = new QMenu(QStringLiteral("&Editar"), this);
    PopEditar->setObjectName(QStringLiteral("PopEditar"));
    QMenu *todos = PopEditar->addMenu(QStringLiteral("Excluir Todos"));
    todos->addActions({mnExcluirCampos, mnExcluirTextos});
    PopEditar->addActions({mnExcluir, mnEditarTexto, mnMudarPagina});
    PopEditar->addSeparator();
    PopEditar->addActions({mnRecortar, mnCopiar, mnColar});
    PopEditar->addSeparator();
    PopEditar->addActions({mnTrazerFrente, mnEnviarTraz});
    PopEditar->addSeparator();
    PopEditar->addAction(mnChecarInstrucao);

    PopConfig = new QMenu(QStringLiteral("&Configurações"), this);
    PopConfig->setObjectName(QStringLiteral("PopConfig"));
    QMenu *entreLinhas = PopConfig->addMenu(QStringLiteral("Entre Linhas"));
    mnComprimido = entreLinhas->addAction(QStringLiteral("Comprimido"));
    mnNormal = entreLinhas->addAction(QStringLiteral("Normal"));
    // The two spacing entries exclude each other, starting at Normal.
    auto *grupoLinhas = new QActionGroup(this);
    for (QAction *a : {mnComprimido, mnNormal}) {
        a->setCheckable(true);
        grupoLinhas->addAction(a);
    }
    mnNormal->setChecked(true);
    QMenu *outras = PopConfig->addMenu(QStringLiteral("Outras configurações"));
    QMenu *perm = outras->addMenu(QStringLiteral("Permissões do Usuário"));
    mnPermNenhuma = perm->addAction(QStringLiteral("Nenhuma"));
    mnPermTotal = perm->addAction(QStringLiteral("Total"));
    mnPermParcial = perm->addAction(QStringLiteral("Parcial"));

    // Reuses the toolbar's actions, so enabling or disabling one updates both the button and the
    // menu entry.
    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->addActions({actNovo, actAbrir, actSalvar, actSalvarComo, actExcluirRel});
    arquivo->addSeparator();
    arquivo->addAction(actVisualizar);
    arquivo->addSeparator();
    arquivo->addAction(actSair);
    menuBar()->addMenu(PopEditar);
    menuBar()->addMenu(PopConfig);

    connect(mnMudarPagina, &QAction::triggered, this, &TFDesigner::ProximaFolha);
    // The selection commands act through the document's editing rules; the
    // surface follows the document's signals.
    // Choosing the spacing in effect does nothing; the other one rescales.
    connect(mnComprimido, &QAction::triggered, this, [this] { m_doc.DefineEspacamento(true); });
    connect(mnNormal, &QAction::triggered, this, [this] { m_doc.DefineEspacamento(false); });
    // The codes line up with aplicaPermissoesNasFolhas: 1 (Total) opens the SQL and parameter
    // sheets, 2 (Parcial) only SQL, and 0 neither.
    connect(mnPermNenhuma, &QAction::triggered, this, [this] { ApplyPermissions(0); });
    connect(mnPermTotal, &QAction::triggered, this, [this] { ApplyPermissions(1); });
    connect(mnPermParcial, &QAction::triggered, this, [this] { ApplyPermissions(2); });
}

void TFDesigner::montaStatus() {
    Status = statusBar();
    Status->setObjectName(QStringLiteral("Status"));
    // Four panels: 70, 70 and 500 pixels with centred text, the last taking the rest.
    const int larguras[3] = {70, 70, 500};
    // larguras is read only for the first three panels; the fourth is added with stretch 1
    // instead.
    for (int i = 0; i < 4; ++i) {
        Painel[i] = new QLabel(this);
        Painel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 3) {
            Painel[i]->setFixedWidth(larguras[i]);
            Painel[i]->setAlignment(Qt::AlignCenter);
            Status->addWidget(Painel[i]);
        } else {
            Status->addWidget(Painel[i], 1);
        }
    }
    // Set once, from the date when the window is built.
    Painel[3]->setText(TextoDataDeHoje(QDate::currentDate()));
}

void TFDesigner::ligaDocumento() {
    // The document asks its questions and warnings through these callbacks, so it never opens
    // dialogs itself.
    m_doc.Pergunta = [this](const QString &p) { return perguntaSalvar(p); };
    m_doc.Aviso = [this](const QString &m) {
        // A modal box titled with the application name, with no icon and a single OK button.
        QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(), m, QMessageBox::Ok,
                          this);
        caixa.exec();
    };
    // A design never saved is named as "Salvar Como" names it.
    m_doc.PedeNomeArquivo = [this] { return escolheArquivo(true); };

    connect(&m_doc, &TDocumento::modificadoAlterado, this,
            [this](bool m) { Painel[1]->setText(m ? QStringLiteral("Modificado") : QString()); });
    connect(&m_doc, &TDocumento::selecaoAlterada, this, &TFDesigner::selecaoMudou);
    connect(&m_doc, &TDocumento::configuracoesAlteradas, this, &TFDesigner::mostraConfiguracoes);
    connect(&m_doc, &TDocumento::sqlsAlteradas, this, &TFDesigner::mostraConfiguracoes);
    connect(&m_doc, &TDocumento::parametrosAlterados, this,
            [this] { SheetParametros->Mostra(m_doc); });
    // After the document is emptied, the parameters sheet and the object views are refreshed from
    // it again.
    connect(&m_doc, &TDocumento::documentoLimpo, this, [this] {
        SheetParametros->Mostra(m_doc);
        atualizaObjetos();
    });
}

// ---- State of the window ----

void TFDesigner::aplicaPermissoesNasFolhas() {
    // For example, t = 2 enables SQL and disables Parâmetros; any value other than 1 or 2 disables
    // both.
    const int t = m_doc.TipoPermissaoU;
    PageControl->setTabEnabled(PageControl->indexOf(SheetQuery), t == 1 || t == 2);
    PageControl->setTabEnabled(PageControl->indexOf(SheetParametros), t == 1);
}

void TFDesigner::ApplyPermissions(int t) {
    // The document takes the permission first, so the tabs reflect the new value.
    m_doc.ApplyPermissions(t);
    aplicaPermissoesNasFolhas();
}

void TFDesigner::atualizaLegenda() {
    setWindowTitle(LegendaRelatorio(m_doc.ReportFile));
}

// For example, on the Designer sheet with a band as lead, Recortar, Copiar, Trazer and Enviar are
// disabled, but Excluir is enabled because any lead enables it. On any other sheet the lead is
// treated as null, so all of these are off.
void TFDesigner::UpdateCommands() {
    const bool design = PageControl->currentWidget() == SheetRel;
    const bool temBanda = m_doc.NumeroBandas() > 0;
    btnBanda->setEnabled(design);
    btnTexto->setEnabled(design && temBanda);
    btnCampo->setEnabled(design && temBanda);

    const TDocElemento *lead = design ? m_doc.Lead() : nullptr;
    const bool objeto = lead && lead->Classe() != TClasseElemento::Banda;
    for (QAction *a : {mnTrazerFrente, mnEnviarTraz, mnRecortar, mnCopiar})
        a->setEnabled(objeto);
    btnRecortar->setEnabled(objeto);
    btnCopiar->setEnabled(objeto);
    atualizaComandosSuperficie();
    for (QAction *a : {mnExcluir, mnExcluirCampos, mnExcluirTextos})
        a->setEnabled(lead != nullptr);
    // Pasting needs the Designer sheet and a non-empty object clipboard.
    const bool colar = design && !m_doc.ObjectClipboard.isEmpty();
    mnColar->setEnabled(colar);
    btnColar->setEnabled(colar);
    atualizaComandosFolhas();
}

void TFDesigner::atualizaPopup() {
    // Refreshes the shared commands first, then the entries that only this popup has.
    UpdateCommands();
    const bool design = PageControl->currentWidget() == SheetRel;
    mnInserirBanda->setEnabled(design);
    const bool temBanda = design && m_doc.NumeroBandas() > 0;
    // Campo and Texto need a band to go into; Banda needs only the Designer sheet.
    mnInserirCampo->setEnabled(temBanda);
    mnInserirTexto->setEnabled(temBanda);
    mnInserir->setEnabled(design);
    mnExcluirTodos->setEnabled(design && m_doc.Lead());
}

void TFDesigner::ProximaFolha() {
    // The next sheet the user may enter, wrapping round.
    const int n = PageControl->count();
    // k runs from 1 to n−1, so the current sheet itself is never chosen. For example, with n = 4,
    // the current index 1, and tabs 2 and 3 disabled: index 2 (k=1) and index 3 (k=2) are skipped,
    // and k=3 wraps round to index 0. If no other tab is enabled, nothing changes.
    for (int k = 1; k < n; ++k) {
        const int i = (PageControl->currentIndex() + k) % n;
        if (PageControl->isTabEnabled(i)) {
            PageControl->setCurrentIndex(i);
            return;
        }
    }
}

void TFDesigner::contextMenuEvent(QContextMenuEvent *e) {
    // Opens at the pointer and blocks until closed; aboutToShow has already refreshed its entries.
    PopupTexto->exec(e->globalPos());
}
