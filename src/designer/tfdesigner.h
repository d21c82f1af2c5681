#pragma once
// TFDesigner: the program's main window.  It holds one report at a time, the
// document TDocumento, and shows it on four sheets: the report list with the
// general settings, the design surface, the SQL instructions and the
// parameters.  The main toolbar and the "Arquivo" menu carry the file
// commands and the trial run; the "Editar" menu (PopEditar) and the
// "Configurações" menu (PopConfig) are in the menu bar, and the right-click
// menu PopupTexto carries the surface commands, whose shortcuts work anywhere
// in the window while they are enabled.
//
// Dialogs that need a user (file choice, the page viewer, the error display)
// are replaceable, so that tests drive the window as a user would.
#include "designer/documento.h"
#include "report/modelo.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataBaseReg;
class TFolhaParametros;
class TFolhaRelatorios;
class TFolhaSql;
class TFEditText;
class TRegRel;
class TSuperficie;

// What the start-up hands the window.
struct TInicioDesigner {
    QString DiretorioComum;      // Path_Comum as stored
    QString DiretorioRelatorios; // the report directory, ending with a separator
    QStringList ParamsPredefinidos;
    QStringList TextosParams;
};

// "Gerador de Relatórios - x.rel (v5.00)".
QString LegendaRelatorio(const QString &reportFile);
// Today's date in the locale's short format, " - " and the weekday's name.
QString TextoDataDeHoje(const QDate &hoje);

class TFDesigner : public QMainWindow {
    Q_OBJECT
public:
    // Owns the connection (nullptr runs without a database: the trial run
    // then fails with the engine's message).
    TFDesigner(std::unique_ptr<TDataBaseReg> banco, const TInicioDesigner &inicio,
               QWidget *parent = nullptr);
    ~TFDesigner() override;

    TDocumento &Documento() { return m_doc; }
    TRegRel &RegRel() { return *m_rel; }
    TDataBaseReg *Banco() const { return m_banco.get(); }
    const QStringList &ParamsPredefinidos() const { return m_params; }
    const QStringList &TextosParams() const { return m_textosParams; }

    // ---- Replaceable dialogs ----
    // The file dialog of "Abrir relatórios" and "Salvar Como", starting in
    // the directory: the chosen path, "" when cancelled.
    std::function<QString(const QString &diretorio, bool salvar)> EscolheArquivo;
    // Shows the pages of the opened report; Visualizar by default.
    std::function<void(TRegRel &rel)> MostraPaginas;
    // The application's error display; MensagemErro by default.
    std::function<void(const QString &mensagem)> MostraErro;

    // ---- Commands ----
    void BtnNovoClick();       // "Novo Relatório"
    void BtnSalvarClick();     // "Salvar"
    void BtnSalvarComoClick(); // "Salvar Como"
    void BtnExcluirClick();    // "Excluir Relatório"
    void BtnVisualizarClick(); // "Visualizar"
    void BtnAbrirClick();      // "Abrir relatórios"
    void AbreDaLista(const QString &nome);
    // Lists the report directory again and shows the open report's row.
    void ListaRelatorios();
    void UpdateCommands();
    void ApplyPermissions(int t);
    void ProximaFolha(); // "Mudar Página"

    // ---- Controls ----
    // Surface editing: the text editor dialog, made once and reused.
    TFEditText *FEditText = nullptr;
    QToolBar *ToolBar1;
    QAction *actNovo, *actSalvar, *actSalvarComo, *actExcluirRel, *actVisualizar, *actSair,
        *actAbrir;
    QTabWidget *PageControl;
    TFolhaRelatorios *SheetInicial;
    QWidget *SheetRel;
    TFolhaSql *SheetQuery;
    TFolhaParametros *SheetParametros;

    // Design toolbar.
    QToolBar *ToolBarDesign;
    QToolButton *btnSeta, *btnCampo, *btnTexto, *btnBanda;
    QToolButton *SpeedButton1, *SpeedButton2;
    QToolButton *btnDestaca2, *btnDestaca1;
    QToolButton *btnReduzido, *btnNormal, *btnExpandido;
    QToolButton *btnRecortar, *btnCopiar, *btnColar;
    QToolButton *SpeedButton8;

    QWidget *PObjeto;
    QComboBox *Cb_Objetos;
    QLineEdit *Ed_Nome;
    QScrollArea *ScrollBox;
    TSuperficie *PBandas;
    QLineEdit *Editor; // the hidden keyboard sink

    QStatusBar *Status;
    QLabel *Painel[4];

    QMenu *PopupTexto, *PopEditar, *PopConfig;
    QMenu *mnInserir, *mnExcluirTodos;
    QAction *mnInserirCampo, *mnInserirTexto, *mnInserirBanda;
    QAction *mnExcluirCampos, *mnExcluirTextos;
    QAction *mnExcluir, *mnEditarTexto, *mnMudarPagina, *mnListaTabelas;
    QAction *mnRecortar, *mnCopiar, *mnColar, *mnTrazerFrente, *mnEnviarTraz;
    QAction *mnChecarInstrucao;
    QAction *mnComprimido, *mnNormal;
    QAction *mnPermNenhuma, *mnPermTotal, *mnPermParcial;

protected:
    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void montaBarraPrincipal();
    void montaMenus();
    QWidget *montaFolhaDesign();
    void montaBarraDesign(QToolBar *barra);
    void montaStatus();
    void ligaDocumento();
    void folhaMudou(int indice);
    void selecaoMudou();
    void atualizaLegenda();
    void mostraConfiguracoes();
    void atualizaObjetos();
    void aplicaPermissoesNasFolhas();
    void atualizaPopup();
    void escolheFerramenta(QToolButton *botao);
    void marcaTextos(bool marcar);
    void pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods);
    // Runs a command, showing its failure in the error display.
    bool executa(const std::function<void()> &comando);
    QString escolheArquivo(bool salvar);
    TResposta perguntaSalvar(const QString &pergunta);

    // Each editing area connects its controls to the document in its own
    // file; the constructor calls these once the controls exist.
    // ---- Surface editing (tfdesigner_superficie.cpp) ----
    void ligaSuperficie();
    void atualizaComandosSuperficie();
    void vazioPressionado();
    void colocaObjeto(TDocElemento *alvo, bool campo, QPoint ponto, bool shift);
    void fimDeColocacao(QToolButton *ferramenta);
    void atualizaCursorSuperficie();
    void editaTexto(); // "Editar Texto"
    // ---- Property panel, keys and clipboard (tfdesigner_painel.cpp) ----
    void ligaPainel();
    QWidget *montaPainel(QWidget *folha); // builds PObjeto
    // ---- SQL, parameter and settings sheets (tfdesigner_folhas.cpp) ----
    void ligaFolhas();
    void atualizaComandosFolhas();
    void ligaConfiguracoes();
    void checaInstrucao();
    void listaTabelas();
    void listaColunas(const QString &tabela);
    void cancelaAlteracoes();
    int m_folhaAnterior = 0;
    // The check last started (it may still be ending on the server after a
    // cancel) and whether the window is waiting for one.
    std::shared_ptr<class TChecagemSql> m_checagem;
    bool m_checando = false;

    std::unique_ptr<TDataBaseReg> m_banco;
    TDocumento m_doc;
    std::unique_ptr<TRegRel> m_rel;
    QStringList m_errosMotor;
    QString m_comum;
    QStringList m_params, m_textosParams;
    QButtonGroup *m_ferramentas = nullptr;
    QButtonGroup *m_espacamento = nullptr;
    QButtonGroup *m_destaque = nullptr;
    QButtonGroup *m_fontes = nullptr;
    bool m_fechando = false;
};
