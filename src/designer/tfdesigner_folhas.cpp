// The SQL, parameter and general-settings sheets in the window: what their
// controls do to the document, the checks that need the database, and the
// size check made when the first sheet is left.
#include "designer/tfdesigner.h"

#include "base/erro.h"
#include "data/conexao.h"
#include "data/queryreg.h"
#include "designer/documento.h"
#include "designer/edicao_sql.h"
#include "designer/folha_parametros.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/parametros_gerais.h"
#include "designer/superficie.h"
#include "widgets/showmsg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <optional>

namespace {
// Delete in a choice box: the box shows no choice.
class TApagaEscolha : public QObject {
public:
    TApagaEscolha(QComboBox *combo, std::function<void()> apaga)
        : QObject(combo), m_apaga(std::move(apaga)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
            static_cast<QComboBox *>(o)->setCurrentIndex(-1);
            m_apaga();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_apaga;
};

// The rows of one column of a look-up on the designer's connection.
QStringList consulta(TDataBaseReg *banco, const QStringList &sql, const QString &campo,
                     const QString &tabela = QString()) {
    if (!banco)
        GeraErro(QStringLiteral("Banco de dados não conectado"));
    TQueryReg q;
    q.SetConnection(banco);
    q.SetSql(sql);
    q.FetchParams();
    if (!tabela.isNull()) {
        TParam &p = q.Params().ParamByName(QStringLiteral("tabela"));
        p.SetDataType(ftString);
        p.SetValue(tabela);
    }
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas << q.FieldByName(campo)->AsString();
    q.Close();
    return linhas;
}

// The wait cursor while the database works, put back whatever happens.
struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};
} // namespace

void TFDesigner::ligaFolhas() {
    // ---- SQL sheet ----
    connect(SheetQuery->BtnCheckInst, &QPushButton::clicked, this, &TFDesigner::checaInstrucao);
    connect(mnChecarInstrucao, &QAction::triggered, this, &TFDesigner::checaInstrucao);
    connect(mnListaTabelas, &QAction::triggered, this, &TFDesigner::listaTabelas);
    connect(SheetQuery, &TFolhaSql::pedeColunas, this, &TFDesigner::listaColunas);
    auto *popParam = new QMenu(SheetQuery);
    popParam->setObjectName(QStringLiteral("popParam"));
    connect(SheetQuery, &TFolhaSql::pedeParametros, this, [this, popParam](TEditorSql *editor) {
        // One item per parameter row, as the grid stands now.
        popParam->clear();
        for (const QString &nome : ItensMenuParametros(m_doc)) {
            if (nome.isEmpty())
                continue;
            QAction *a = popParam->addAction(nome);
            connect(a, &QAction::triggered, this, [this, a] {
                auto *alvo =
                    qobject_cast<TEditorSql *>(SheetQuery->Editor(SheetQuery->Escolhida()));
                if (alvo)
                    alvo->Insere(TextoParametroSql(a->text()));
            });
        }
        popParam->popup(editor->mapToGlobal(QPoint(0, 0)));
    });
    // A report opened or made anew is seen first through the sheet's
    // commands as they then stand.
    connect(&m_doc, &TDocumento::documentoLimpo, this, [this] {
        if (PageControl->currentWidget() == SheetQuery)
            SheetQuery->Entra();
    });

    // ---- Parameter sheet ----
    SheetParametros->Liga(m_doc, m_params, m_textosParams);

    // ---- General settings ----
    ligaConfiguracoes();
}

void TFDesigner::ligaConfiguracoes() {
    TFolhaRelatorios *f = SheetInicial;
    connect(f->Cb_SqlDetalhe, &QComboBox::textActivated, this,
            [this](const QString &nome) { EscolheSqlDetalhe(m_doc, nome); });
    connect(f->cb_SqlGrupo, &QComboBox::textActivated, this,
            [this](const QString &nome) { EscolheSqlGrupo(m_doc, nome); });
    f->Cb_SqlDetalhe->installEventFilter(
        new TApagaEscolha(f->Cb_SqlDetalhe, [this] { EscolheSqlDetalhe(m_doc, QString()); }));
    f->cb_SqlGrupo->installEventFilter(
        new TApagaEscolha(f->cb_SqlGrupo, [this] { EscolheSqlGrupo(m_doc, QString()); }));
    connect(f->Ed_CampoGrupo, &QLineEdit::textEdited, this,
            [this](const QString &texto) { DefineCamposGrupo(m_doc, texto); });
    connect(f->Cb_TamDoc, &QComboBox::textActivated, this,
            [this](const QString &papel) { m_doc.EscolhePapel(papel); });
    connect(f->Ed_AlturaRel, &QSpinBox::valueChanged, this,
            [this](int v) { DefineAlturaRelatorio(m_doc, v); });
    connect(f->Ed_LarguraRel, &QSpinBox::valueChanged, this,
            [this](int v) { DefineLarguraRelatorio(m_doc, v); });
    connect(f->chk_DesBanda, &QCheckBox::clicked, this,
            [this](bool v) { MarcaCabColGrupo(m_doc, v); });
    connect(f->chk_AlinharS, &QCheckBox::clicked, this,
            [this](bool v) { MarcaSumarioRodape(m_doc, v); });
    connect(f->chkCont, &QCheckBox::clicked, this, [this](bool v) { MarcaRelContinuo(m_doc, v); });
    connect(f->chkConts, &QCheckBox::clicked, this,
            [this](bool v) { MarcaRelsContinuo(m_doc, v); });
    connect(f->chk_AlinharBP, &QCheckBox::clicked, this, [this](bool v) {
        const QString aviso = MarcaBaixoRodape(m_doc, v);
        if (!aviso.isEmpty())
            MensagemAtencao(aviso);
    });
    connect(f->MMObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = SheetInicial->MMObservacao->toPlainText();
        DefineObservacao(m_doc, texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n')));
    });
    connect(f->BtnCancel, &QPushButton::clicked, this, &TFDesigner::cancelaAlteracoes);
}

void TFDesigner::atualizaComandosFolhas() {
    const bool sql = PageControl->currentWidget() == SheetQuery;
    mnChecarInstrucao->setEnabled(sql);
    // Whether there is an instruction to write into is asked when the key
    // comes, since instructions come and go without a change of sheet.
    mnListaTabelas->setEnabled(sql);
}

void TFDesigner::mostraConfiguracoes() {
    SheetInicial->MostraConfiguracoes(m_doc);
    mnComprimido->setChecked(m_doc.EspacamentoComprimido());
    mnNormal->setChecked(!m_doc.EspacamentoComprimido());
    if (QAbstractButton *b = m_fontes->button(m_doc.FonteDefault))
        b->setChecked(true);
    aplicaPermissoesNasFolhas();
    PBandas->Reorganiza();
}

void TFDesigner::folhaMudou(int indice) {
    const int anterior = m_folhaAnterior;
    m_folhaAnterior = indice;
    if (anterior == PageControl->indexOf(SheetInicial) && indice != anterior) {
        const TFolhaRelatorios *f = SheetInicial;
        const TResultadoEdicao r =
            VerificaTamanho(m_doc, f->Ed_LarguraRel->value(), f->Ed_AlturaRel->value(),
                            f->Ed_CampoGrupo->text().toUpper());
        if (!r) {
            // Refused: the user stays on the settings to put them right.
            PageControl->setCurrentIndex(anterior);
            if (m_doc.Aviso)
                m_doc.Aviso(r.mensagem);
            return;
        }
    }
    UpdateCommands();
    if (PageControl->currentWidget() == SheetRel) {
        ScrollBox->horizontalScrollBar()->setValue(0);
        ScrollBox->verticalScrollBar()->setValue(0);
        Editor->setFocus();
    } else if (PageControl->currentWidget() == SheetQuery) {
        SheetQuery->Entra();
    }
}

void TFDesigner::checaInstrucao() {
    if (PageControl->currentWidget() != SheetQuery)
        return;
    const QString nome = SheetQuery->Escolhida();
    // One check at a time: a key or a click that comes while the window
    // waits for one does nothing.
    if (nome.isEmpty() || m_checando)
        return;
    // A check that has handed over its result may still be closing its
    // connection on its thread: a moment, worth waiting for rather than
    // refusing the new check.
    if (m_checagem && !m_checagem->Terminou()) {
        const QDeadlineTimer prazo(300);
        while (!m_checagem->Terminou() && !prazo.hasExpired())
            QThread::msleep(2);
    }
    // A cancelled check on PostgreSQL goes on until the server's time limit
    // stops it; a second one is not stacked on the server meanwhile.
    if (m_checagem && !m_checagem->Terminou()) {
        if (m_doc.Aviso)
            m_doc.Aviso(QStringLiteral("A checagem anterior ainda está terminando. "
                                       "Tente novamente em instantes."));
        return;
    }
    TPedidoChecagem pedido;
    QString aviso;
    if (!executa([&] {
            if (!m_banco)
                GeraErro(QStringLiteral("Banco de dados não conectado"));
            const TCursorEspera espera;
            aviso = PreparaChecagem(m_doc, nome, *m_banco, SheetQuery->LimiteChecagemMs, pedido);
        }))
        return;
    if (!aviso.isEmpty()) {
        if (m_doc.Aviso)
            m_doc.Aviso(aviso);
        return;
    }

    // The query runs on a thread of its own while the window goes on
    // painting; the document is touched again only here, once it is over.
    auto checagem = std::make_shared<TChecagemSql>(std::move(pedido));
    m_checagem = checagem;
    m_checando = true;
    const QPointer<TFDesigner> viva(this);
    const bool ativa = isActiveWindow();
    const QPointer<QWidget> foco = QApplication::focusWidget();
    // The dialog is the window's child: should the window go away while the
    // query runs, the dialog goes with it and takes the check along.
    QPointer<TDlgChecagem> dlg = new TDlgChecagem(nome, this);
    QEventLoop laco;
    std::optional<TResultadoChecagem> resultado;
    const auto abandona = [checagem, &laco] {
        checagem->Abandona();
        laco.quit();
    };
    connect(dlg, &QObject::destroyed, &laco, abandona);
    // "Cancelar": SQLite stops at once, and the wait goes on for the moment
    // that takes, so that the check has ended when the window is given back.
    // The PostgreSQL driver's session has no cancel: the statement goes on
    // until the server's time limit ends it, on the check's own connection,
    // and the window is given back at once.
    const bool paraJa = checagem->Pedido().tipo == dbSqlite;
    connect(dlg, &QDialog::rejected, &laco, [checagem, paraJa, abandona] {
        if (paraJa)
            checagem->Cancela();
        else
            abandona();
    });
    checagem->Inicia(dlg, [&resultado, &laco](const TResultadoChecagem &r) {
        resultado = r;
        laco.quit();
    });
    {
        // A check that ends at once shows no dialog: for a moment the wait
        // cursor is enough, and what is typed meanwhile waits for it.
        const TCursorEspera espera;
        QTimer mostra;
        mostra.setSingleShot(true);
        connect(&mostra, &QTimer::timeout, &laco, &QEventLoop::quit);
        mostra.start(250);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Ended just now: its result is already on its way.
    if (viva && dlg && !resultado && checagem->Terminou())
        QCoreApplication::sendPostedEvents(dlg, QEvent::MetaCall);
    if (viva && dlg && !resultado) {
        dlg->show();
        laco.exec();
    }
    if (!viva)
        return; // the window is gone; the check went with its dialog
    m_checando = false;
    // Nothing is handed to the dialog once it is gone.
    checagem->Abandona();
    if (dlg) {
        disconnect(dlg, nullptr, &laco, nullptr);
        delete dlg;
    }
    // The window is given back as it was before the check: the wait may
    // have handed the activation to the dialog or to a menu closed just
    // before, and the keys typed next are the window's.  The request is
    // carried out at once, before those keys come.
    if (ativa && !isActiveWindow()) {
        activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (foco && foco->window() == this)
        foco->setFocus();
    if (!resultado)
        return; // cancelled, or the program is quitting: the list stays as it was
    switch (resultado->fim) {
    case TResultadoChecagem::Concluida:
        AplicaChecagem(m_doc, nome, resultado->colunas);
        break;
    case TResultadoChecagem::Falhou:
        executa([&] { GeraErro(resultado->erro); });
        break;
    case TResultadoChecagem::Cancelada:
        break;
    }
}

void TFDesigner::listaTabelas() {
    if (PageControl->currentWidget() != SheetQuery || SheetQuery->Atual().isEmpty() ||
        SheetQuery->Lista->isVisible())
        return;
    QStringList tabelas;
    if (!executa([&] {
            const TCursorEspera espera;
            tabelas = consulta(m_banco.get(), SqlListaTabelas(), QStringLiteral("TABELA"));
        }))
        return;
    SheetQuery->MostraLista(TListaTabelas::Tabelas, tabelas, SheetQuery->UltimaTabela);
}

void TFDesigner::listaColunas(const QString &tabela) {
    QStringList colunas;
    if (!executa([&] {
            const TCursorEspera espera;
            colunas =
                consulta(m_banco.get(), SqlColunasDaTabela(), QStringLiteral("LISTA"), tabela);
        })) {
        if (TEditorSql *ed = SheetQuery->EditorAtual())
            ed->setFocus();
        return;
    }
    SheetQuery->MostraLista(TListaTabelas::Colunas, colunas, SheetQuery->UltimaColuna);
}

void TFDesigner::cancelaAlteracoes() {
    const QListWidgetItem *linha = SheetInicial->LBRelatorios->currentItem();
    if (!linha || TListaRelatorios::EhCabecalho(linha))
        return;
    const TResultadoEdicao r = CancelarAlteracoes(m_doc, m_doc.DiretorioRelatorios + linha->text());
    if (!r && !r.mensagem.isEmpty() && m_doc.Aviso)
        m_doc.Aviso(r.mensagem);
}
