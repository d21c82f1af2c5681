#pragma once
// TFViewer: the preview window of a running report.  It shows one page at a
// time as characters on a white page image, moves between pages (laying them
// out on demand, so the first pages of a long report appear before the rest
// exists), and prints the shown page, a range or the whole report through the
// print server, or exports the detail rows to a CSV file.
//
// The window never owns the engine: it is created for one showing and freed
// when closed.  Its message, error and save-dialog steps are replaceable, so
// that it can be driven without a user.
#include "widgets/viewer_logica.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolButton;
class TClienteImpressao;
class TNumEdit;
class TRegRel;

// The page image: a white image of the report's page that the renderer draws
// on, shown at its own size.
class TImagemPagina : public QWidget {
    Q_OBJECT
public:
    explicit TImagemPagina(QWidget *parent = nullptr);
    QImage &Imagem() { return m_imagem; }
    // A new white image of that size; the widget takes the same size.
    void Redimensiona(const QSize &tamanho);
    QSize sizeHint() const override { return m_imagem.size(); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_imagem;
};

class TFViewer : public QDialog {
    Q_OBJECT
public:
    // Sets the port box to the engine's Porta and the model box to its
    // ModeloImpressora; the print buttons are enabled only for an engine
    // created from a stored form.
    explicit TFViewer(TRegRel &rel, QWidget *parent = nullptr);
    ~TFViewer() override;

    // Errors of an action (generation, printing, export); MensagemErro unless
    // replaced.
    std::function<void(const QString &mensagem)> MostraErro;
    // A notice such as "Página fora do valor máximo!"; MensagemAtencao unless
    // replaced.
    std::function<void(const QString &mensagem)> MostraAviso;
    // The save dialog of the CSV export: the chosen file name, empty when the
    // user gave up.
    std::function<QString()> EscolheArquivoCsv;

    int PaginaAtual() const { return m_navegacao.Atual(); }
    const QImage &ImagemPagina() const;
    QTimer *Timer() const { return m_timer; }

    // Clears the image and shows page n (the current page becomes n).
    void MostraPagina(int n);

    // Toolbar, left to right.
    QToolButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    TNumEdit *ed_Ir;
    QLabel *Label3;
    TNumEdit *ed_PagF;
    QPushButton *btnIr;
    QToolButton *btnImprimePagina, *btnImprimeRelatorio;
    QLabel *Label4;
    QSpinBox *sQtde;
    QLabel *Label1;
    QComboBox *cb_Impressora;
    QLabel *Label2;
    QComboBox *ed_Porta;
    QToolButton *BtnSair;
    // Below it.
    QScrollArea *SBViewer;
    TImagemPagina *Box;
    QStatusBar *StatusBar;
    QLabel *Painel0, *Painel1;

public slots:
    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();
    void btnIrClick();
    void btnImprimePaginaClick();
    void btnImprimeRelatorioClick();
    void cb_ImpressoraClick(int indice);
    void ed_PortaClick(int indice);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void montaBarra();
    void carregaDispositivos();
    void timerTimer();
    void desenha(int n);
    void mostraStatus();
    bool trataTecla(QKeyEvent *e);
    void exportaCsv();
    void preparaImpressao();
    TClienteImpressao &cliente();
    // Runs an action, showing its error instead of letting it escape.
    void executa(const std::function<void()> &acao);

    TRegRel &m_rel;
    TNavegacaoViewer m_navegacao;
    QTimer *m_timer;
    QList<TDispositivo> m_dispositivos;
    std::unique_ptr<TClienteImpressao> m_cliente;
    bool m_mostrado = false;
};

// Shows the viewer modally for the running report ("Relatório não está
// aberto!" when it is not active), maximized.
void Visualizar(TRegRel &rel, QWidget *parent = nullptr);
