#pragma once
// The system's message dialog and the routines that ask and inform through it.
//
// TFShowMsg shows a picture and a title per kind of message, the message text
// and a row of buttons whose results are TRsResult values.  Its sizes follow
// fixed pixel rules (250 x 112 at least, a 47-pixel button panel, 15 pixels
// per line of text) that the plain functions below compute, so that they can
// be checked without a screen.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

enum TRsResult {
    rsNull,
    rsNone,
    rsOk,
    rsCancel,
    rsYes,
    rsNo,
    rsAbort,
    rsRetry,
    rsIgnore,
    rsAll,
    rsNoToAll,
    rsYesToAll,
};

// Kinds of message.
enum : int {
    tmAtencao = 0,
    tmInformacao = 1,
    tmConfirmacao = 2,
    tmSemFigura = 3,
    tmErro = 4,
};

// "OK", "Cancelar", "Sim", ...; "" for rsNull and rsNone.
QString LegendaDoResultado(TRsResult r);
// "Atenção", "Informação", "Confirmação", "" (kind 3), "Erro".
QString TituloDoTipo(int tipo);
// Whether the result has a button (rsOk to rsYesToAll).
bool ResultadoTemBotao(TRsResult r);

// Fixed measures of the dialog, in pixels.
namespace MedidasMsg {
constexpr int LarguraInicial = 250;
constexpr int AlturaInicial = 112;
constexpr int AlturaPainel = 47;
constexpr int AlturaBotao = 30;
constexpr int AlturaLinha = 15;
constexpr int TextoEsquerda = 59;
constexpr int TextoTopo = 16;
constexpr int LarguraTextoInicial = LarguraInicial - 70;
constexpr int AcrescimoCheck = 23;
} // namespace MedidasMsg

// The extra width a of every button: the widest custom caption minus 65, or 0
// without custom captions (maiorLegenda < 0).  Buttons are a + 80 wide and
// spaced a + 87 apart.
int AcrescimoBotaoMsg(int maiorLegenda);
// The dialog's width for a text T pixels wide, buttons taking B pixels
// (count x (a + 87)) and a text box of the given width.
int LarguraDialogoMsg(int larguraTexto, int larguraBotoes, int larguraCaixa);
// The dialog's height for a text of that many lines (before the check box).
int AlturaDialogoMsg(int linhas);
// Left of button c (from 0) in a panel of the given width.
int EsquerdaBotaoMsg(int indice, int acrescimo, int larguraPainel, int nBotoes);

class TTextoMsg;

class TFShowMsg : public QDialog {
    Q_OBJECT
public:
    explicit TFShowMsg(QWidget *parent = nullptr);

    // Builds the dialog for one message (everything but showing it).
    // legendas, when not empty, replaces the captions (legenda i for button
    // i) and drops the standard pictures.  padrao rsNull focuses the first
    // button; another value, the button of that result.
    void Prepara(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                 const QStringList &legendas, bool mostraCheck, TRsResult padrao,
                 const QString &titulo);

    TRsResult Resultado() const { return m_resultado; }
    // The check box "Não visualizar mais este diálogo." is checked.
    bool NaoMostraMarcado() const;
    const QList<QPushButton *> &Botoes() const { return m_botoes; }
    QPushButton *BotaoPadrao() const { return m_padrao; }
    // Lines the text box shows (after word wrapping).
    int LinhasDoTexto() const;
    QWidget *CaixaDeTexto() const;
    // The message as shown (line breaks as "\n").
    QString Texto() const;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLabel *m_imagens[4] = {};
    TTextoMsg *m_texto = nullptr;
    QWidget *m_painel = nullptr;
    QCheckBox *m_ckNaoMostra = nullptr;
    QList<QPushButton *> m_botoes;
    QPushButton *m_padrao = nullptr;
    TRsResult m_resultado = rsNone;
};

// Shows the dialog modally; returns the result of the button pressed, rsNone
// when it was closed otherwise.  When mostraCheck is true on entry the check
// box is shown, and on return it is false when the user checked it.  An
// empty title gives the kind's title.
TRsResult MostraMensagem(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                         const QStringList &legendas, bool &mostraCheck, TRsResult padrao,
                         const QString &titulo);
// MostraMensagem without the check box.
TRsResult Pergunta(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                   const QStringList &legendas = {}, TRsResult padrao = rsNull,
                   const QString &titulo = {});
// One "OK" button, kind "Erro", "Atenção" and "Informação".
void MensagemErro(const QString &mensagem);
void MensagemAtencao(const QString &mensagem);
void MensagemInformacao(const QString &mensagem);
