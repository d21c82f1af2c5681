/*
 * Builds the object property panel and keeps it in step with the document in both directions.
 * monta lays the groups out inside a scroll area. liga wires the document's signals to Atualiza
 * and each control to an editing rule. Atualiza redraws every control from one EstadoPainel
 * snapshot and records in m_entrada what each text box now holds. Typed text reaches aplica
 * through eventFilter or the application-wide press filter; aplica picks the rule by box, redraws
 * when the edit is accepted, and otherwise calls recusa, which restores the m_entrada value.
 * m_aplicando keeps aplica from running again while one of its messages is showing.
 */
#include "designer/painel_objeto.h"

#include "designer/documento.h"
#include "designer/edicao_bandas.h"
#include "designer/propriedades.h"
#include "widgets/combobtn.h"
#include "widgets/mascara_dialogo.h"
#include "widgets/numedit.h"
#include "widgets/showmsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a named container with a tight vertical layout. rotulo and monta later cast g->layout()
// to QVBoxLayout, so every group passed to them must come from here.
QWidget *grupo(QWidget *pai, const char *nome) {
    auto *g = new QWidget(pai);
    g->setObjectName(QLatin1String(nome));
    auto *l = new QVBoxLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    return g;
}

// A caption above its control, as every box of the panel has.
QLabel *rotulo(QWidget *g, const QString &texto, QWidget *controle) {
    auto *r = new QLabel(texto, g);
    r->setBuddy(controle);
    // The caption is added first, so the layout places it above its control.
    static_cast<QVBoxLayout *>(g->layout())->addWidget(r);
    static_cast<QVBoxLayout *>(g->layout())->addWidget(controle);
    return r;
}

// Creates a named combo box; an empty dica leaves it without a tooltip.
QComboBox *lista(QWidget *g, const char *nome, const QString &dica = {}) {
    auto *c = new QComboBox(g);
    c->setObjectName(QLatin1String(nome));
    c->setToolTip(dica);
    // The lists hold long items ("Num. Páginas dos Relatórios"): the box
    // keeps the panel's width and the popup shows them whole.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Eight characters is the least width the box asks for, whatever its items hold.
    c->setMinimumContentsLength(8);
    return c;
}

// Refills a list only when its items changed, so that a redraw keeps an
// open popup and the current item where it can.
void itens(QComboBox *c, const QStringList &novos) {
    // The whole item list is compared, order included, so a reordered list is refilled too.
    QStringList atuais;
    for (int i = 0; i < c->count(); ++i)
        atuais << c->itemText(i);
    if (atuais != novos) {
        // Signals are blocked so that clearing and refilling emit no index changes while the list
        // is rebuilt.
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(novos);
    }
}

// Selects an item without emitting signals; an index of -1 leaves the box with no current item.
void mostra(QComboBox *c, int indice) {
    const QSignalBlocker b(c);
    c->setCurrentIndex(indice);
}

void mostra(QComboBox *c, const QString &texto) {
    // An empty text, or one not in the list (findText gives -1), leaves the box blank. For
    // example, a lead named "X" that is missing from Cb_Objetos shows nothing.
    mostra(c, texto.isEmpty() ? -1 : c->findText(texto));
}

// The box is rewritten only when needed, so an unchanged and unedited box keeps its cursor and
// selection. A modified box holding the same text is still reset, so it stops counting as typed.
void mostra(QLineEdit *e, const QString &texto) {
    // setText also clears the box's edited state.
    if (e->text() != texto || e->isModified())
        e->setText(texto);
}

// Watches the presses of the whole application for the panel.
class TFiltroCliques : public QObject {
public:
    TFiltroCliques(QObject *pai, std::function<void(QWidget *)> f)
        : QObject(pai), m_f(std::move(f)) {}

protected:
    // Hands every mouse press on a widget to the callback and returns false, so the press still
    // reaches its target.
    bool eventFilter(QObject *obj, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonPress && obj->isWidgetType())
            m_f(static_cast<QWidget *>(obj));
        return false;
    }

private:
    std::function<void(QWidget *)> m_f;
};

// Takes the list by value and returns a case-insensitively sorted copy. It is used for the SQL and
// field lists.
QStringList ordenada(QStringList l) {
    l.sort(Qt::CaseInsensitive);
    return l;
}

} // namespace

TPainelObjeto::TPainelObjeto(TDocumento &doc, QWidget *parent) : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("PObjeto"));
    // Refusals are forwarded to the document's Aviso only when one is set; with none, a refusal
    // shows no message.
    Aviso = [this](const QString &m) {
        if (m_doc.Aviso)
            m_doc.Aviso(m);
    };
    Atencao = [](const QString &m) { MensagemAtencao(m); };
    // The dialog reports a choice through MascaraAplicada. Closing it without that signal leaves
    // mascara untouched and returns false.
    EscolheMascara = [this](QString &mascara) {
        TFMascara dlg(window());
        bool escolhida = false;
        connect(&dlg, &TFMascara::MascaraAplicada, &dlg, [&](const QString &m) {
            mascara = m;
            escolhida = true;
        });
        dlg.exec();
        return escolhida;
    };
    // monta creates the controls that liga connects, and Atualiza then fills them, so the three
    // must run in this order.
    monta();
    liga();
    Atualiza();
}

void TPainelObjeto::monta() {
    // Wide enough for "Somente Primeira Linha Grupo" and the band flags.
    constexpr int largura = 216;
    setFixedWidth(largura);
    // The groups scroll when the window is shorter than they are, instead of
    // holding the whole window to the panel's height.
    auto *fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("RolagemPainel"));
    rolagem->setFrameShape(QFrame::NoFrame);
    // The contents follow the viewport's height, while the fixed width keeps the groups at the
    // panel's width.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fora->addWidget(rolagem);
    auto *conteudo = new QWidget(rolagem);
    conteudo->setFixedWidth(largura);
    rolagem->setWidget(conteudo);
    // The scroll bar, when there is one, comes beside the groups and not
    // over them.
    QScrollBar *barra = rolagem->verticalScrollBar();
    // A maximum above zero means the bar is showing, so the panel widens by the bar's width. For
    // example, a bar hinting 16 pixels makes the panel 232 wide, and the width goes back to 216
    // once the contents fit.
    connect(barra, &QScrollBar::rangeChanged, this, [this, barra](int, int maximo) {
        setFixedWidth(largura + (maximo > 0 ? barra->sizeHint().width() : 0));
    });
    auto *corpo = new QVBoxLayout(conteudo);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(4);

    // Each group is created here, but the groups are only stacked into corpo at the end of monta.
    pFixo = grupo(conteudo, "pFixo");
    Cb_Objetos = lista(pFixo, "Cb_Objetos");
    rotulo(pFixo, QStringLiteral("Objetos"), Cb_Objetos);
    Ed_Nome = new QLineEdit(pFixo);
    Ed_Nome->setObjectName(QStringLiteral("Ed_Nome"));
    Ed_Nome->setToolTip(QStringLiteral("Nome do Objeto"));
    rotulo(pFixo, QStringLiteral("Nome do Objeto"), Ed_Nome);

    pComum = grupo(conteudo, "pComum");
    Cb_TipoImpre = lista(pComum, "Cb_TipoImpre", QStringLiteral("Selecione o Tipo de Impressão"));
    Cb_TipoImpre->addItems(ItensTipoImpressao());
    Cb_TipoImpre->setCurrentIndex(1); // "Normal" at start
    rotulo(pComum, QStringLiteral("Tipo da Impressão"), Cb_TipoImpre);
    Cb_Alignment = lista(pComum, "Cb_Alignment", QStringLiteral("Escolha o Alinhamento"));
    Cb_Alignment->addItems(ItensAlinhamento());
    rotulo(pComum, QStringLiteral("Tipo de Alinhamento"), Cb_Alignment);
    Ed_Masc = new TComboBtn(pComum);
    Ed_Masc->setObjectName(QStringLiteral("Ed_Masc"));
    // The mask control takes the line edit's height so that it lines up with Ed_Nome.
    Ed_Masc->setFixedHeight(Ed_Nome->sizeHint().height());
    rotulo(pComum, QStringLiteral("Máscara"), Ed_Masc);
    chkLinha = new QCheckBox(QStringLiteral("Somente Primeira Linha Grupo"), pComum);
    chkLinha->setObjectName(QStringLiteral("chkLinha"));
    pComum->layout()->addWidget(chkLinha);

    pTexto = grupo(conteudo, "pTexto");
    Cb_Funcao = lista(pTexto, "Cb_Funcao");
    Cb_Funcao->addItems(ItensFuncao());
    rotulo(pTexto, QStringLiteral("Função"), Cb_Funcao);
    Cb_GrupoSistema = lista(pTexto, "Cb_GrupoSistema");
    rotulo(pTexto, QStringLiteral("Grupo de Sistema"), Cb_GrupoSistema);
    Ed_ExpressaoGrupo = new QLineEdit(pTexto);
    Ed_ExpressaoGrupo->setObjectName(QStringLiteral("Ed_ExpressaoGrupo"));
    rotulo(pTexto, QStringLiteral("Expressão de Grupo"), Ed_ExpressaoGrupo);

    pCampo = grupo(conteudo, "pCampo");
    Cb_Sql = lista(pCampo, "Cb_Sql", QStringLiteral("Selecione a Instrução SQL"));
    rotulo(pCampo, QStringLiteral("SQL"), Cb_Sql);
    Cb_CampoDB = lista(pCampo, "Cb_CampoDB", QStringLiteral("Selecione o Campo do Objeto"));
    rotulo(pCampo, QStringLiteral("CampoDB"), Cb_CampoDB);

    pBanda = grupo(conteudo, "pBanda");
    Cb_Banda = lista(pBanda, "Cb_Banda");
    rotulo(pBanda, QStringLiteral("Tipo da Banda"), Cb_Banda);
    ckMudaPagina = new QCheckBox(QStringLiteral("Muda Página"), pBanda);
    ckMudaPagina->setObjectName(QStringLiteral("ckMudaPagina"));
    pBanda->layout()->addWidget(ckMudaPagina);
    ckImpMudaPg = new QCheckBox(QStringLiteral("Imprime ao mudar Página"), pBanda);
    ckImpMudaPg->setObjectName(QStringLiteral("ckImpMudaPg"));
    pBanda->layout()->addWidget(ckImpMudaPg);

    // pDimensoes uses a grid instead of grupo's vertical layout, so rotulo cannot be used on it.
    pDimensoes = new QWidget(conteudo);
    pDimensoes->setObjectName(QStringLiteral("pDimensoes"));
    auto *grade = new QGridLayout(pDimensoes);
    grade->setContentsMargins(4, 2, 4, 4);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(1);
    // Every dimension box is a child of pDimensoes, which is what lets Atualiza reach it through
    // findChildren.
    auto numero = [this](const char *nome, const QString &dica) {
        auto *n = new TNumEdit(pDimensoes);
        n->setObjectName(QLatin1String(nome));
        n->setToolTip(dica);
        return n;
    };
    Ed_Linha = numero("Ed_Linha", QStringLiteral("Linha"));
    Ed_Coluna = numero("Ed_Coluna", QStringLiteral("Coluna"));
    Ed_Altura = numero("Ed_Altura", QStringLiteral("Altura"));
    Ed_Largura = numero("Ed_Largura", QStringLiteral("Largura"));
    LblLinha = new QLabel(QStringLiteral("Linha"), pDimensoes);
    LblColuna = new QLabel(QStringLiteral("Coluna"), pDimensoes);
    LblAltura = new QLabel(QStringLiteral("Altura            lin"), pDimensoes);
    LblLargura = new QLabel(QStringLiteral("Largura            col"), pDimensoes);
    // Line and column side by side; the height and width captions carry
    // their unit at the far end and take the whole row.
    grade->addWidget(LblLinha, 0, 0);
    grade->addWidget(LblColuna, 0, 1);
    grade->addWidget(Ed_Linha, 1, 0);
    grade->addWidget(Ed_Coluna, 1, 1);
    grade->addWidget(LblAltura, 2, 0, 1, 2);
    grade->addWidget(Ed_Altura, 3, 0, 1, 2);
    grade->addWidget(LblLargura, 4, 0, 1, 2);
    grade->addWidget(Ed_Largura, 5, 0, 1, 2);
    // These captions go straight into the grid, so their buddies are set here rather than through
    // rotulo.
    const QList<QPair<QLabel *, TNumEdit *>> pares = {{LblLinha, Ed_Linha},
                                                      {LblColuna, Ed_Coluna},
                                                      {LblAltura, Ed_Altura},
                                                      {LblLargura, Ed_Largura}};
    for (const auto &[r, n] : pares)
        r->setBuddy(n);

    corpo->addWidget(pFixo);
    corpo->addWidget(pComum);
    corpo->addWidget(pTexto);
    corpo->addWidget(pCampo);
    corpo->addWidget(pBanda);
    // The stretch sits above pDimensoes, so spare height pushes the dimension boxes to the bottom
    // of the panel.
    corpo->addStretch(1);
    corpo->addWidget(pDimensoes);
}

void TPainelObjeto::liga() {
    // The panel follows every change of the objects and of the lists it
    // offers.  Removals are announced before the object goes; the selection
    // or band-order signal that follows draws the panel without it.
    auto desenha = [this] { Atualiza(); };
    connect(&m_doc, &TDocumento::selecaoAlterada, this, desenha);
    connect(&m_doc, &TDocumento::elementoAlterado, this, desenha);
    connect(&m_doc, &TDocumento::elementoRenomeado, this, desenha);
    connect(&m_doc, &TDocumento::objetoCriado, this, desenha);
    connect(&m_doc, &TDocumento::bandaCriada, this, desenha);
    connect(&m_doc, &TDocumento::ordemBandasAlterada, this, desenha);
    connect(&m_doc, &TDocumento::documentoLimpo, this, desenha);
    connect(&m_doc, &TDocumento::sqlsAlteradas, this, desenha);
    connect(&m_doc, &TDocumento::configuracoesAlteradas, this, desenha);

    // Choosing a name selects that element. A name that is no longer found does nothing.
    connect(Cb_Objetos, &QComboBox::textActivated, this, [this](const QString &nome) {
        if (TDocElemento *e = m_doc.ProcuraElemento(nome))
            m_doc.SelectObject(e, false);
    });
    // The panel is redrawn right after the rule runs, so it shows the document as the rule left
    // it.
    connect(Cb_TipoImpre, &QComboBox::activated, this, [this](int i) {
        DefineTipoImpressao(m_doc, i);
        Atualiza();
    });
    connect(Cb_Alignment, &QComboBox::activated, this, [this](int i) {
        DefineAlinhamento(m_doc, i);
        Atualiza();
    });
    // The button opens the mask dialog; text typed into the box's edit goes through aplica
    // instead.
    connect(Ed_Masc, &TComboBtn::ButtonClick, this, &TPainelObjeto::escolheMascara);
    // clicked fires only on user clicks, so the setChecked calls in Atualiza do not apply the
    // value again.
    connect(chkLinha, &QCheckBox::clicked, this, [this](bool v) { DefinePrimeiraLinha(m_doc, v); });
    connect(Cb_Funcao, &QComboBox::activated, this, [this](int i) {
        DefineFuncao(m_doc, i);
        Atualiza();
    });
    connect(Cb_GrupoSistema, &QComboBox::activated, this,
            [this](int i) { DefineGrupoSistema(m_doc, i); });
    // sqlEscolhida is emitted only when the rule accepts the binding. The panel redraws either
    // way, so a refused choice shows the SQL that stands.
    connect(Cb_Sql, &QComboBox::textActivated, this, [this](const QString &nome) {
        if (DefineSqlDoCampo(m_doc, nome))
            emit sqlEscolhida(nome);
        Atualiza();
    });
    connect(Cb_CampoDB, &QComboBox::textActivated, this,
            [this](const QString &c) { DefineCampoDb(m_doc, c); });
    // The warning comes after the redraw, so the band type the document kept is already on screen
    // behind the message.
    connect(Cb_Banda, &QComboBox::textActivated, this, [this](const QString &tipo) {
        const QString msg = MudaTipoBanda(m_doc, tipo);
        Atualiza();
        if (!msg.isEmpty())
            Aviso(msg);
    });
    // Each band flag runs its rule and then shows the state the rule returned, so a refused click
    // unticks the box before the warning appears.
    auto caixaDeBanda = [this](QCheckBox *caixa, TResultadoCaixa (*regra)(TDocumento &, bool)) {
        connect(caixa, &QCheckBox::clicked, this, [this, caixa, regra](bool v) {
            const TResultadoCaixa r = regra(m_doc, v);
            caixa->setChecked(r.marcado);
            if (!r.aviso.isEmpty())
                Atencao(r.aviso);
        });
    };
    caixaDeBanda(ckMudaPagina, &DefineMudaPagina);
    caixaDeBanda(ckImpMudaPg, &DefineImpMudaPg);

    // A press elsewhere in the window that takes no focus (a band on the
    // surface) still leaves the box as far as the user is concerned: what
    // was typed applies to the objects it was typed for, before the press
    // changes the selection.
    qApp->installEventFilter(new TFiltroCliques(this, [this](QWidget *alvo) {
        auto *caixa = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // Only a tracked box holding typed text is applied, and only when the press lands on
        // another widget of the same window. Presses in other windows, such as a message box, are
        // ignored.
        if (caixa && caixa->isModified() && m_entrada.contains(caixa) && alvo != caixa &&
            alvo->window() == caixa->window())
            aplica(caixa);
    }));

    // The panel filters keys and focus on these widgets, and eventFilter tells them apart by
    // pointer.
    for (QObject *o : {static_cast<QObject *>(Cb_Objetos), static_cast<QObject *>(Cb_GrupoSistema),
                       static_cast<QObject *>(Ed_Nome), static_cast<QObject *>(Ed_Masc->Edit()),
                       static_cast<QObject *>(Ed_ExpressaoGrupo), static_cast<QObject *>(Ed_Linha),
                       static_cast<QObject *>(Ed_Coluna), static_cast<QObject *>(Ed_Altura),
                       static_cast<QObject *>(Ed_Largura)})
        o->installEventFilter(this);
}

void TPainelObjeto::Atualiza() {
    // Every value comes from one EstadoPainel snapshot; Lead supplies the name shown as current in
    // the object list.
    const TEstadoPainel p = EstadoPainel(m_doc);
    const TDocElemento *lead = m_doc.Lead();

    // Only the group matching the mode is shown; any other mode hides all three.
    pTexto->setVisible(p.Modo == TModoPainel::Texto);
    pCampo->setVisible(p.Modo == TModoPainel::Campo);
    pBanda->setVisible(p.Modo == TModoPainel::Banda);

    itens(Cb_Objetos, p.Objetos);
    mostra(Cb_Objetos, lead ? lead->Nome() : QString());
    mostra(Ed_Nome, p.Nome);
    Ed_Nome->setEnabled(p.NomeHabilitado);

    // A cleared panel keeps the print type last shown.
    if (p.Modo != TModoPainel::Nenhum)
        mostra(Cb_TipoImpre, p.TipoImpressao);
    Cb_TipoImpre->setEnabled(p.TipoImpressaoHabilitado);
    mostra(Cb_Alignment, p.Alinhamento);
    Cb_Alignment->setEnabled(p.AlinhamentoHabilitado);
    mostra(Ed_Masc->Edit(), p.Mascara);
    Ed_Masc->setEnabled(p.MascaraHabilitada);
    chkLinha->setChecked(p.PrimeiraLinha);
    chkLinha->setEnabled(p.PrimeiraLinhaHabilitada);

    mostra(Cb_Funcao, p.Funcao);
    itens(Cb_GrupoSistema, p.ItensGrupoSistema);
    // A disabled system-group list shows no item instead of a stale one.
    mostra(Cb_GrupoSistema, p.GrupoSistemaHabilitado ? p.GrupoSistema : -1);
    Cb_GrupoSistema->setEnabled(p.GrupoSistemaHabilitado);
    mostra(Ed_ExpressaoGrupo, p.ExpressaoGrupo);
    Ed_ExpressaoGrupo->setEnabled(p.ExpressaoGrupoHabilitada);

    // The SQL names come straight from the document and are sorted, so their order can differ from
    // the document's own.
    QStringList sqls;
    for (int i = 0; i < m_doc.NumeroSqls(); ++i)
        sqls << m_doc.Sql(i)->Nome;
    itens(Cb_Sql, ordenada(sqls));
    mostra(Cb_Sql, p.Sql);
    itens(Cb_CampoDB, ordenada(p.CamposDb));
    mostra(Cb_CampoDB, p.CampoDb);

    itens(Cb_Banda, p.TiposBanda);
    mostra(Cb_Banda, p.TipoBanda);
    ckMudaPagina->setChecked(p.MudaPagina);
    ckImpMudaPg->setChecked(p.ImpMudaPg);

    mostra(Ed_Linha, p.Linha);
    mostra(Ed_Coluna, p.Coluna);
    mostra(Ed_Altura, p.Altura);
    mostra(Ed_Largura, p.Largura);
    // The line and column captions and boxes hide together, while the height and width stay
    // visible.
    for (QWidget *w : {static_cast<QWidget *>(Ed_Linha), static_cast<QWidget *>(Ed_Coluna),
                       static_cast<QWidget *>(LblLinha), static_cast<QWidget *>(LblColuna)})
        w->setVisible(p.LinhaColunaVisiveis);
    // findChildren reaches every caption and box under pDimensoes, so they all share one enabled
    // state.
    for (QWidget *w : pDimensoes->findChildren<QWidget *>())
        w->setEnabled(p.DimensoesHabilitadas);
    Ed_Largura->setReadOnly(p.LarguraSomenteLeitura);

    // After each redraw, the text now shown becomes the value recusa restores, and it also
    // registers the box with the press filter.
    for (QLineEdit *e : {Ed_Nome, Ed_Masc->Edit(), Ed_ExpressaoGrupo,
                         static_cast<QLineEdit *>(Ed_Linha), static_cast<QLineEdit *>(Ed_Coluna),
                         static_cast<QLineEdit *>(Ed_Altura), static_cast<QLineEdit *>(Ed_Largura)})
        m_entrada[e] = e->text();
    // posicaoAlterada carries the status text of the snapshot.
    emit posicaoAlterada(p.Status);
}

// Updates only the line and column boxes and their restore values, without a full redraw. For
// example, 5 and 12 show "5" and "12" and emit "5 : 12".
void TPainelObjeto::MostraPosicao(int linha, int coluna) {
    mostra(Ed_Linha, QString::number(linha));
    mostra(Ed_Coluna, QString::number(coluna));
    m_entrada[Ed_Linha] = Ed_Linha->text();
    m_entrada[Ed_Coluna] = Ed_Coluna->text();
    emit posicaoAlterada(QStringLiteral("%1 : %2").arg(linha).arg(coluna));
}

bool TPainelObjeto::eventFilter(QObject *obj, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Delete with no modifier asks for a deletion when pressed in the object list. In the
        // system-group list it clears the choice both on screen and in the document. The key is
        // consumed in both cases.
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            if (obj == Cb_Objetos) {
                emit excluirPedido();
                return true;
            }
            if (obj == Cb_GrupoSistema) {
                mostra(Cb_GrupoSistema, -1);
                DefineGrupoSistema(m_doc, -1);
                return true;
            }
        }
        // Enter applies the box, then selects its text, which after a refusal is the restored
        // text. The key is consumed so that the line edit does not see it.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (auto *caixa = qobject_cast<QLineEdit *>(obj)) {
                aplica(caixa);
                caixa->selectAll();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusIn) {
        // Another window giving the focus back is not entering the box.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // The restore value is taken when the box is entered, so a refused edit goes back to what
        // the box held when the user came into it.
        if (auto *caixa = qobject_cast<QLineEdit *>(obj);
            caixa && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_entrada[caixa] = caixa->text();
    } else if (e->type() == QEvent::FocusOut) {
        // A message or a menu taking over is not leaving the box either.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Leaving the box applies it. A refusal restores the text but does not keep the focus in
        // the box.
        if (auto *caixa = qobject_cast<QLineEdit *>(obj);
            caixa && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            aplica(caixa);
    }
    // Events are passed on, so the widgets still receive every event not consumed above.
    return QWidget::eventFilter(obj, e);
}

bool TPainelObjeto::aplica(QLineEdit *caixa) {
    // Only what the user typed is applied; a message shown while applying
    // must not apply the box a second time.
    if (m_aplicando || !caixa->isModified())
        return true;
    // The flag stays set through the rule and the redraw, so a focus-out caused by a message
    // opened there returns early.
    m_aplicando = true;
    bool aceito = true;
    // TNumEdit is tested first because the dimension boxes are line edits as well.
    if (auto *n = qobject_cast<TNumEdit *>(caixa)) {
        aceito = aplicaNumero(n);
    } else if (caixa == Ed_Nome) {
        const TResultadoEdicao r = RenomeiaObjeto(m_doc, caixa->text());
        aceito = r.aceito;
        if (!aceito)
            recusa(caixa, r.mensagem);
    } else if (caixa == Ed_Masc->Edit()) {
        // Mask and group-expression edits are not checked for refusal, so aceito stays true.
        DefineMascara(m_doc, caixa->text());
    } else if (caixa == Ed_ExpressaoGrupo) {
        DefineExpressaoGrupo(m_doc, caixa->text());
    }
    // Only an accepted edit clears the modified state and refreshes m_entrada. A refused box was
    // already reset by recusa's setText.
    if (aceito) {
        Atualiza();
        caixa->setModified(false);
    }
    m_aplicando = false;
    return aceito;
}

bool TPainelObjeto::aplicaNumero(TNumEdit *caixa) {
    // The box is read as a whole number, and the chain below picks the rule by box. The width rule
    // runs only while Ed_Largura is editable.
    const int v = caixa->AsInteger();
    TResultadoEdicao r;
    if (caixa == Ed_Linha)
        r = DefineLinha(m_doc, v);
    else if (caixa == Ed_Coluna)
        r = DefineColuna(m_doc, v);
    else if (caixa == Ed_Altura)
        r = DefineAltura(m_doc, v);
    else if (!Ed_Largura->isReadOnly())
        r = DefineLargura(m_doc, v);
    if (!r.aceito)
        recusa(caixa, r.mensagem);
    return r.aceito;
}

void TPainelObjeto::recusa(QLineEdit *caixa, const QString &mensagem) {
    // The box is put back before the message, so that what the user sees
    // behind the message is what stands.
    caixa->setText(m_entrada.value(caixa));
    // For the name box, the lead object's current name takes the place of the saved text whenever
    // there is a lead.
    if (caixa == Ed_Nome && m_doc.Lead())
        caixa->setText(m_doc.Lead()->Nome());
    // An empty message restores the box without showing anything.
    if (!mensagem.isEmpty())
        Aviso(mensagem);
}

void TPainelObjeto::escolheMascara() {
    QString mascara;
    // With no EscolheMascara set, or a cancelled dialog, nothing changes. Otherwise the mask is
    // shown in the box and given to the document before the redraw.
    if (!EscolheMascara || !EscolheMascara(mascara))
        return;
    Ed_Masc->SetText(mascara);
    DefineMascara(m_doc, mascara);
    Atualiza();
}
