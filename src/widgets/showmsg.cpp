/*
 * Builds and runs the program's message dialog: a picture for the kind, a word-wrapped text box, a
 * row of result buttons and an optional "do not show again" check box. Prepara takes the contents
 * and works out every size with the pure measurement functions at the top. It must be called
 * before exec, and it can be called again because it deletes the old buttons. A clicked button
 * stores its result and accepts the dialog. MostraMensagem and the helpers below it wrap the
 * sequence of constructing the dialog, calling Prepara, calling exec and reading the result.
 */
#include "widgets/showmsg.h"

#include "base/uutils.h"
#include "widgets/tamanhotexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

using namespace MedidasMsg;

// rsNull and rsNone have no caption and give "".
QString LegendaDoResultado(TRsResult r) {
    switch (r) {
    case rsOk:
        return QStringLiteral("OK");
    case rsCancel:
        return QStringLiteral("Cancelar");
    case rsYes:
        return QStringLiteral("Sim");
    case rsNo:
        return QStringLiteral("Não");
    case rsAbort:
        return QStringLiteral("Abortar");
    case rsRetry:
        return QStringLiteral("Repetir");
    case rsIgnore:
        return QStringLiteral("Ignorar");
    case rsAll:
        return QStringLiteral("Todos");
    case rsNoToAll:
        return QStringLiteral("Não Todos");
    case rsYesToAll:
        return QStringLiteral("Sim Todos");
    case rsNull:
    case rsNone:
        break;
    }
    return {};
}

QString TituloDoTipo(int tipo) {
    switch (tipo) {
    case tmAtencao:
        return QStringLiteral("Atenção");
    case tmInformacao:
        return QStringLiteral("Informação");
    case tmConfirmacao:
        return QStringLiteral("Confirmação");
    case tmErro:
        return QStringLiteral("Erro");
    default:
        return {};
    }
}

// The range relies on the enum's order; rsNull, rsNone and any value outside it produce no button.
bool ResultadoTemBotao(TRsResult r) {
    return r >= rsOk && r <= rsYesToAll;
}

// 65 is the caption width a standard button fits, so the increase is zero or less. Example: a
// widest caption of 100 gives 35, and -1 (no custom captions) gives 0.
int AcrescimoBotaoMsg(int maiorLegenda) {
    return maiorLegenda < 0 ? 0 : maiorLegenda - 65;
}

int LarguraDialogoMsg(int larguraTexto, int larguraBotoes, int larguraCaixa) {
    const int t = larguraTexto;
    const int b = larguraBotoes;
    // Wide texts simply get 70 pixels of margin, whatever the buttons need.
    if (t > 350)
        return t + 70;
    // A button row clearly wider than the text decides the width, with 13 pixels to spare, but
    // only when that is more than the initial width.
    if (t + 40 < b - 7 && b + 13 > LarguraInicial)
        return b + 13;
    if (larguraCaixa < t && t + 70 > LarguraInicial)
        return t + 70;
    return LarguraInicial;
}

// Up to three lines fit the initial height. Example with the 15-pixel pitch: 5 lines give
// 5*15+85=160.
int AlturaDialogoMsg(int linhas) {
    return linhas > 3 ? linhas * AlturaLinha + 85 : AlturaInicial;
}

int EsquerdaBotaoMsg(int indice, int acrescimo, int larguraPainel, int nBotoes) {
    // Each button is a+80 wide and buttons are 7 apart. Example: a=0, panel 300, 2 buttons:
    // (300-174+7)/2=66, so the lefts are 66 and 153.
    const int passo = acrescimo + 87;
    // Integer division truncates toward zero, as the centring wants.
    return indice * passo + (larguraPainel - nBotoes * passo + 7) / 2;
}

namespace {

// The picture of a button of that result, in the platform's style; a few
// kinds have no picture of their own in every style and borrow a near one.
QIcon IconeDoResultado(TRsResult r, const QStyle *estilo) {
    QList<QStyle::StandardPixmap> opcoes;
    switch (r) {
    case rsOk:
        opcoes = {QStyle::SP_DialogOkButton};
        break;
    case rsCancel:
        opcoes = {QStyle::SP_DialogCancelButton};
        break;
    case rsYes:
        opcoes = {QStyle::SP_DialogYesButton};
        break;
    case rsNo:
    case rsNoToAll:
        opcoes = {QStyle::SP_DialogNoButton};
        break;
    case rsAbort:
        opcoes = {QStyle::SP_DialogAbortButton, QStyle::SP_DialogCloseButton,
                  QStyle::SP_DialogCancelButton};
        break;
    case rsRetry:
        opcoes = {QStyle::SP_DialogRetryButton, QStyle::SP_BrowserReload};
        break;
    case rsIgnore:
        opcoes = {QStyle::SP_DialogIgnoreButton, QStyle::SP_ArrowForward};
        break;
    case rsAll:
    case rsYesToAll:
        opcoes = {QStyle::SP_DialogYesToAllButton, QStyle::SP_DialogApplyButton,
                  QStyle::SP_DialogYesButton};
        break;
    default:
        break;
    }
    // The first choice the style actually provides wins; when none does, the icon is null and the
    // button shows only its caption.
    for (auto p : opcoes) {
        QIcon i = estilo->standardIcon(p);
        if (!i.isNull())
            return i;
    }
    return {};
}

// The order matches m_imagens: index 0 to 3 gives warning, information, question and critical.
QStyle::StandardPixmap FiguraDaImagem(int i) {
    static const QStyle::StandardPixmap figuras[4] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxCritical};
    return figuras[i];
}

// The font of the text box: the dialog's family at the largest size whose
// lines fit the 15-pixel pitch, so that wrapped lines never overlap or get cut.
QFont FonteDoTexto(QFont f) {
    // Shrinking stops at 6 points even if the spacing is still above AlturaLinha.
    while (f.pointSize() > 6 && QFontMetrics(f).lineSpacing() > AlturaLinha)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

} // namespace

// The read-only message text: word-wrapped to its width, one line every 15
// pixels, over the dialog's background.  Ctrl+C in the dialog copies it.
class TTextoMsg : public QWidget {
public:
    explicit TTextoMsg(QWidget *parent) : QWidget(parent) {}

    // Line breaks become a single "\n" so that Linhas can split the text into paragraphs on one
    // character.
    void DefineTexto(const QString &texto) {
        m_texto = texto;
        m_texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        update();
    }
    const QString &Texto() const { return m_texto; }

    // The text broken into the lines shown in that width.
    QStringList Linhas(int largura) const {
        QStringList linhas;
        const QStringList paragrafos = m_texto.split(QLatin1Char('\n'));
        for (const QString &p : paragrafos) {
            // An empty paragraph still takes one row, so blank lines in the message keep their
            // space.
            if (p.isEmpty()) {
                linhas << QString();
                continue;
            }
            QTextLayout layout(p, font());
            QTextOption opcao;
            opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(opcao);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                // Each line must have a positive width, or the layout could not place any text.
                l.setLineWidth(qMax(1, largura));
                linhas << p.mid(l.textStart(), l.textLength());
            }
            layout.endLayout();
        }
        return linhas;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        // The font's height is centred in each AlturaLinha row, and the baseline sits one ascent
        // below that.
        const int base = (AlturaLinha - fm.height()) / 2 + fm.ascent();
        const QStringList linhas = Linhas(width());
        for (int i = 0; i < linhas.size(); ++i)
            p.drawText(0, i * AlturaLinha + base, linhas[i]);
    }

private:
    QString m_texto;
};

TFShowMsg::TFShowMsg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FShowMsg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(11);
    setFont(f);
    resize(LarguraInicial, AlturaInicial);

    // The four pictures are stacked on the same spot, and Prepara shows at most one of them.
    for (int i = 0; i < 4; ++i) {
        m_imagens[i] = new QLabel(this);
        m_imagens[i]->setObjectName(QStringLiteral("ImageMsg%1").arg(i));
        m_imagens[i]->setGeometry(11, 13, 38, 38);
        m_imagens[i]->setAlignment(Qt::AlignCenter);
        m_imagens[i]->setPixmap(style()->standardIcon(FiguraDaImagem(i)).pixmap(32, 32));
        m_imagens[i]->hide();
    }
    m_texto = new TTextoMsg(this);
    m_texto->setObjectName(QStringLiteral("meTexto"));
    m_texto->setFont(FonteDoTexto(f));
    // Three rows tall at first, matching the three lines AlturaDialogoMsg fits in the initial
    // height.
    m_texto->setGeometry(TextoEsquerda, TextoTopo, LarguraTextoInicial, 3 * AlturaLinha);

    m_painel = new QWidget(this);
    m_painel->setObjectName(QStringLiteral("pnButtons"));
    // The button panel fills the bottom AlturaPainel pixels, and Prepara moves and widens it once
    // the final size is known.
    m_painel->setGeometry(0, AlturaInicial - AlturaPainel, LarguraInicial, AlturaPainel);
    m_ckNaoMostra = new QCheckBox(QStringLiteral("Não visualizar mais este diálogo."), m_painel);
    m_ckNaoMostra->setObjectName(QStringLiteral("ckNaoMostra"));
    // In the 23 pixels the panel grows by when the box is wanted.
    m_ckNaoMostra->setGeometry(11, AlturaPainel, m_ckNaoMostra->sizeHint().width(),
                               qMin(m_ckNaoMostra->sizeHint().height(), AcrescimoCheck - 1));
}

void TFShowMsg::Prepara(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                        const QStringList &legendas, bool mostraCheck, TRsResult padrao,
                        const QString &titulo) {
    // 1. The kind's picture; kind 3 has none, kind 4 shows the fourth one.
    for (auto *img : m_imagens)
        img->hide();
    // Indices 0 to 2 show the picture of the same index; any other kind except tmErro shows none.
    if (tipo >= 0 && tipo <= 2)
        m_imagens[tipo]->show();
    else if (tipo == tmErro)
        m_imagens[3]->show();

    // 2. Title, text, result.
    setWindowTitle(titulo.isEmpty() ? TituloDoTipo(tipo) : titulo);
    m_texto->DefineTexto(mensagem);
    // It stays rsNone unless a button is clicked, which is what Escape or closing without a Cancel
    // button leave.
    m_resultado = rsNone;

    // 3. Button width, from the widest custom caption.
    int maior = -1;
    for (const QString &l : legendas)
        maior = qMax(maior, TamanhoTexto(font(), l).width());
    // Without custom captions the increase is 0, so the buttons keep their standard width of 80.
    const int a = AcrescimoBotaoMsg(legendas.isEmpty() ? -1 : maior);

    // 4. One button per entry that has a result of its own.
    qDeleteAll(m_botoes);
    // Old buttons are deleted so that calling Prepara again does not pile them up in the panel.
    m_botoes.clear();
    m_padrao = nullptr;
    for (qsizetype i = 0; i < botoes.size(); ++i) {
        const TRsResult r = botoes[i];
        if (!ResultadoTemBotao(r))
            continue;
        auto *b = new QPushButton(m_painel);
        b->setObjectName(QStringLiteral("btn%1").arg(m_botoes.size()));
        // Icons go only with the standard captions; custom captions show text alone.
        if (legendas.isEmpty()) {
            b->setText(LegendaDoResultado(r));
            b->setIcon(IconeDoResultado(r, style()));
        } else {
            // A caption list shorter than the buttons leaves the rest with
            // their standard captions rather than reading past its end.
            b->setText(i < legendas.size() ? legendas[i] : LegendaDoResultado(r));
        }
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(true);
        // The result is kept on the button so that keyPressEvent can find the Cancel button.
        b->setProperty("resultado", int(r));
        connect(b, &QPushButton::clicked, this, [this, r] {
            m_resultado = r;
            accept();
        });
        m_botoes << b;
        // With rsNull the first button is the default; otherwise the first button with that result
        // is. When no button matches, m_padrao stays null and no button is made the default.
        if ((padrao == rsNull && m_botoes.size() == 1) ||
            (padrao != rsNull && r == padrao && m_padrao == nullptr))
            m_padrao = b;
    }

    // 5. Size.
    const int n = int(m_botoes.size());
    const int larguraBotoes = n * (a + 87);
    // The text is measured unwrapped, as one width, to decide how wide the dialog wants to be.
    const int t = TamanhoTexto(m_texto->font(), m_texto->Texto()).width();
    int largura = LarguraDialogoMsg(t, larguraBotoes, LarguraTextoInicial);
    // A text wider than the screen would put the dialog's edges out of reach:
    // keep it on the screen and let the text wrap instead.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const int maximo = tela->availableGeometry().width();
        // The screen limit is applied only when the screen is wider than the initial width, so the
        // dialog never gets narrower than that width.
        if (maximo > LarguraInicial && largura > maximo)
            largura = maximo;
    }
    // Minus 70 mirrors the margin LarguraDialogoMsg adds, so the box spans the dialog less its
    // margins.
    const int larguraCaixa = largura > LarguraInicial ? largura - 70 : LarguraTextoInicial;
    // The wrapped line count at the final box width gives the height, with at least one row.
    const int linhas = qMax(1, int(m_texto->Linhas(larguraCaixa).size()));
    int altura = AlturaDialogoMsg(linhas);
    m_texto->setGeometry(TextoEsquerda, TextoTopo, larguraCaixa, linhas * AlturaLinha);

    // 7. The check box, below the buttons.
    int alturaPainel = AlturaPainel;
    m_ckNaoMostra->setChecked(false);
    m_ckNaoMostra->setVisible(mostraCheck);
    if (mostraCheck) {
        altura += AcrescimoCheck;
        alturaPainel += AcrescimoCheck;
        // Wide enough for the box's whole caption.
        largura = qMax(largura, m_ckNaoMostra->x() + m_ckNaoMostra->width() + 11);
    }
    // setFixedSize runs after the check box may have widened the dialog, so that the panel and the
    // buttons can use the final width.
    setFixedSize(largura, altura);
    // The check box sits at y=AlturaPainel inside the panel, so it becomes visible only in the
    // AcrescimoCheck pixels the panel grows by.
    m_painel->setGeometry(0, altura - alturaPainel, largura, alturaPainel);

    // 6. Buttons centred in the panel, vertically centred in its first 47 pixels.
    const int topoBotao = int(ArredondaPar((AlturaPainel - AlturaBotao) / 2.0L));
    // The buttons are centred on the final width, which may come from the screen limit or the
    // check box.
    for (int c = 0; c < n; ++c)
        m_botoes[c]->setGeometry(EsquerdaBotaoMsg(c, a, largura, n), topoBotao, a + 80,
                                 AlturaBotao);

    // 8. Centred on the screen.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        // The final size is used here because move runs before the dialog is shown.
        const QRect g = tela->geometry();
        move(g.left() + (g.width() - largura) / 2, g.top() + (g.height() - altura) / 2);
    }
}

bool TFShowMsg::NaoMostraMarcado() const {
    return m_ckNaoMostra->isChecked();
}

// Prepara sets the box to a whole number of AlturaLinha rows, so this gives back its line count.
int TFShowMsg::LinhasDoTexto() const {
    return m_texto->height() / AlturaLinha;
}

QWidget *TFShowMsg::CaixaDeTexto() const {
    return m_texto;
}

QString TFShowMsg::Texto() const {
    return m_texto->Texto();
}

void TFShowMsg::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    activateWindow();
    // The default is set on show, so Enter picks m_padrao and it starts with the focus.
    if (m_padrao) {
        m_padrao->setDefault(true);
        m_padrao->setFocus(Qt::OtherFocusReason);
    }
}

void TFShowMsg::keyPressEvent(QKeyEvent *e) {
    // The copied text has its line breaks as "\n", as DefineTexto left them.
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(m_texto->Texto());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape is the Cancel button when there is one; otherwise it closes
        // the dialog with no answer.
        for (auto *b : m_botoes)
            if (b->property("resultado").toInt() == rsCancel) {
                // Clicking the button stores rsCancel through its own handler, exactly as a mouse
                // click would.
                b->click();
                return;
            }
    }
    // Without a Cancel button, QDialog's handling of Escape rejects the dialog and the result
    // stays rsNone.
    QDialog::keyPressEvent(e);
}

// mostraCheck works both ways: true on entry shows the box, and on return it becomes false if the
// user ticked it. When it is false on entry it stays false.
TRsResult MostraMensagem(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                         const QStringList &legendas, bool &mostraCheck, TRsResult padrao,
                         const QString &titulo) {
    TFShowMsg dlg(QApplication::activeWindow());
    dlg.Prepara(mensagem, tipo, botoes, legendas, mostraCheck, padrao, titulo);
    dlg.exec();
    if (mostraCheck)
        mostraCheck = !dlg.NaoMostraMarcado();
    return dlg.Resultado();
}

TRsResult Pergunta(const QString &mensagem, int tipo, const QList<TRsResult> &botoes,
                   const QStringList &legendas, TRsResult padrao, const QString &titulo) {
    // No check box is offered, so the caller gets only the result.
    bool mostra = false;
    return MostraMensagem(mensagem, tipo, botoes, legendas, mostra, padrao, titulo);
}

// A single OK button with the error picture, and OK as the default.
void MensagemErro(const QString &mensagem) {
    Pergunta(mensagem, tmErro, {rsOk}, {}, rsNull);
}

void MensagemAtencao(const QString &mensagem) {
    Pergunta(mensagem, tmAtencao, {rsOk}, {}, rsNull);
}

void MensagemInformacao(const QString &mensagem) {
    Pergunta(mensagem, tmInformacao, {rsOk}, {}, rsNull);
}
