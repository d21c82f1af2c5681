/*
 * Turns a chosen kind of mask into a preset text, a test-field behaviour and, where the field
 * takes typing, an input mask translated from the system's edit-mask notation into the platform's.
 * Choosing a kind, by click or DefineTipo, goes through escolheTipo, which writes the preset,
 * clears the test field and sets its input mask and read-only state from CampoTesteDoTipo. Later
 * edits of the mask carry into the input mask only for typing kinds. Checa is shared by Btn_Checar
 * and OK: typing kinds check that the entry fills its mask, and the others show a formatted
 * sample. Errors travel as EErro and are shown by the button handlers and the deferred focus-out
 * check.
 */
#include "widgets/mascara_dialogo.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "report/mascara.h"
#include "widgets/showmsg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

QStringList ItensTipoMascara() {
    return {QStringLiteral("Número"),      QStringLiteral("Data"),     QStringLiteral("Hora"),
            QStringLiteral("Data e Hora"), QStringLiteral("CPF"),      QStringLiteral("CNPJ"),
            QStringLiteral("ID Produto"),  QStringLiteral("Telefone"), QStringLiteral("Lógicas"),
            QStringLiteral("Outras")};
}

QString MascaraPreDefinida(int tipo) {
    switch (tipo) {
    case mcNumero:
        return QStringLiteral(",0.00");
    case mcData:
        return QStringLiteral("dd/mm/yyyy");
    case mcHora:
        return QStringLiteral("hh:mm");
    case mcDataHora:
        return QStringLiteral("dd/mm/yyyy hh:mm");
    case mcCpf:
        return QStringLiteral("999.999.999-99");
    case mcCnpj:
        return QStringLiteral("99.999.999/9999-99");
    case mcIdProduto:
        return QStringLiteral("00000000-0");
    case mcTelefone:
        return QStringLiteral("(999)9999-9999");
    case mcLogica:
        return QStringLiteral("sim|nao");
    case mcOutras:
        return QStringLiteral("Digite sua máscara...");
    default:
        // Any number outside the kinds, mcNenhum included, gives an empty mask.
        return {};
    }
}

TCampoTeste CampoTesteDoTipo(int tipo) {
    switch (tipo) {
    case mcCpf:
    case mcCnpj:
    case mcTelefone:
    case mcOutras:
        return ctMascaraEntrada;
    case mcIdProduto:
        // ID Produto keeps an input mask but stays read-only, because its trial in Checa is a
        // formatted number rather than typing.
        return ctLimpoComMascara;
    default:
        return ctLimpo;
    }
}

QString MascaraDeEntrada(const QString &mascara) {
    return mascara + QStringLiteral(";0; ");
}

namespace {
// Characters with a meaning in the platform's input masks; as literals they
// are escaped.
bool EspecialNaPlataforma(QChar c) {
    return QStringLiteral("AaNnXx90Dd#HhBb<>![]{}\\;").contains(c);
}

// Appends c as a literal, escaped with a backslash when the platform would read it as a mask
// command.
void literal(QString &r, QChar c) {
    if (c == QLatin1Char(';'))
        return;
    if (EspecialNaPlataforma(c))
        r += QLatin1Char('\\');
    r += c;
}
} // namespace

QString MascaraEntradaPlataforma(const QString &mascara, const TConfigRegional &config) {
    QString r;
    const qsizetype n = mascara.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = mascara[i];
        // Input positions of the system's notation and their counterparts.
        static const QString entrada = QStringLiteral("0LAC9lac#");
        static const QString plataforma = QStringLiteral("9ANX0anx#");
        // Both strings have nine characters, so the index k of a system input letter picks its
        // platform letter. "999.999.999-99" (CPF) becomes "000.000.000-00; " and "00000000-0" (ID
        // Produto) becomes "99999999-9; ".
        if (const qsizetype k = entrada.indexOf(c); k >= 0) {
            r += plataforma[k];
            continue;
        }
        switch (c.unicode()) {
        case u'/':
            literal(r, config.SeparadorData);
            break;
        case u':':
            literal(r, config.SeparadorHora);
            break;
        case u'\\':
            // A backslash at the very end of the mask has nothing to escape and gives nothing.
            if (i + 1 < n)
                literal(r, mascara[++i]);
            break;
        case u'!':
            break;
        case u'<':
            // Only "<" directly followed by ">" is the stop-converting pair; it becomes the
            // platform's "!" and both characters are consumed.
            if (i + 1 < n && mascara[i + 1] == QLatin1Char('>')) {
                r += QLatin1Char('!');
                ++i;
            } else {
                r += QLatin1Char('<');
            }
            break;
        case u'>':
            r += QLatin1Char('>');
            break;
        default:
            literal(r, c);
        }
    }
    // Appending "; " makes the space the blank character, which CaracteresDigitados relies on to
    // tell typed positions from empty ones.
    if (r.isEmpty())
        return {};
    return r + QStringLiteral("; ");
}

// Walks the mask and the displayed text in step: every mask character except "<", ">", "!" and the
// backslash of an escape takes one displayed position. Only input positions holding something
// other than a space are collected, and positions past the end of the text are skipped. For
// "000.000.000-00; " shown as "123.4  .   -  " the result is "1234".
QString CaracteresDigitados(const QString &mascaraPlataforma, const QString &texto) {
    // With no input mask, what the field holds is its text, trimmed.
    if (mascaraPlataforma.isEmpty())
        return texto.trimmed();
    // The mask proper ends at its ";" (the blank character follows).
    const qsizetype fim = mascaraPlataforma.lastIndexOf(QLatin1Char(';'));
    const QString m = fim < 0 ? mascaraPlataforma : mascaraPlataforma.left(fim);
    QString r;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('\\')) {
            // Skips the escaped character; the shared ++pos below counts its one displayed
            // position.
            ++i; // a literal
        } else if (QStringLiteral("AaNnXx90Dd#HhBb").contains(c) && pos < texto.size() &&
                   texto[pos] != QLatin1Char(' ')) {
            r += texto[pos];
        }
        ++pos;
    }
    return r;
}

std::optional<QString> ResultadoDaChecagem(int tipo, const QString &mascara, double agora,
                                           const TConfigRegional &config) {
    switch (tipo) {
    case mcNumero:
        // Numbers are tried on 1.234567 and ID Produto on 12345, formatted as a page would print
        // them.
        return FormataNumero(mascara, 1.234567, config);
    case mcData:
    case mcHora:
    case mcDataHora:
        return FormataDataHora(mascara, agora, config);
    case mcIdProduto:
        return FormataNumero(mascara, 12345, config);
    case mcLogica: {
        QString sim, nao;
        // The choice mask is split into its yes and no texts, and the trial shows them side by
        // side with two spaces between.
        if (!MascaraEscolha(mascara, &sim, &nao))
            GeraErro(QStringLiteral("Máscara de campo lógica está incompleta!"));
        return sim + QStringLiteral("  ") + nao;
    }
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------

TFMascara::TFMascara(QWidget *parent) : QDialog(parent), Relogio(&QDateTime::currentDateTime) {
    setObjectName(QStringLiteral("FMascara"));
    setWindowTitle(QStringLiteral("Gerador de Relatório -  Definição da Máscara"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(370, 256);

    // The kinds, in two columns of five, filled column by column.
    m_rgMascara = new QGroupBox(QStringLiteral("Máscara"), this);
    m_rgMascara->setObjectName(QStringLiteral("Rg_Mascara"));
    m_rgMascara->setGeometry(8, 4, 354, 134);
    m_itens = new QButtonGroup(this);
    const QStringList itens = ItensTipoMascara();
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens[i], m_rgMascara);
        b->setObjectName(QStringLiteral("Rg_Mascara_%1").arg(i));
        // The ids equal the TTipoMascara values, so checkedId() is the kind and its -1 with
        // nothing checked is mcNenhum. Item 7 (Telefone), for example, lands at x 184, y 24+2*21 =
        // 66.
        b->setGeometry(i < 5 ? 12 : 184, 24 + (i % 5) * 21, 160, 20);
        m_itens->addButton(b, i);
    }
    connect(m_itens, &QButtonGroup::idClicked, this, &TFMascara::escolheTipo);

    auto *label1 = new QLabel(QStringLiteral("Máscara"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(8, 144, 200, 18);
    m_edMascara = new QLineEdit(this);
    m_edMascara->setObjectName(QStringLiteral("Ed_Mascara"));
    m_edMascara->setGeometry(8, 163, 322, 25);
    connect(m_edMascara, &QLineEdit::textChanged, this, &TFMascara::mascaraMudou);
    label1->setBuddy(m_edMascara);

    // A flat button that never takes the focus, so that pressing it does not
    // by itself make the test field check its entry.
    m_btnChecar = new QToolButton(this);
    m_btnChecar->setObjectName(QStringLiteral("Btn_Checar"));
    m_btnChecar->setAutoRaise(true);
    m_btnChecar->setFocusPolicy(Qt::NoFocus);
    m_btnChecar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_btnChecar->setToolTip(QStringLiteral("Checar máscar"));
    m_btnChecar->setGeometry(335, 163, 27, 25);
    connect(m_btnChecar, &QToolButton::clicked, this, &TFMascara::btnChecarClick);

    auto *label4 = new QLabel(QStringLiteral("Testar Máscara"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setGeometry(8, 196, 180, 18);
    m_edTeste = new QLineEdit(this);
    m_edTeste->setObjectName(QStringLiteral("Ed_TesteMasc"));
    m_edTeste->setGeometry(8, 215, 182, 25);
    // Read-only until a kind whose test field takes typing is chosen; the event filter watches
    // this field for losing the focus.
    m_edTeste->setReadOnly(true);
    m_edTeste->installEventFilter(this);
    label4->setBuddy(m_edTeste);

    m_btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setGeometry(198, 213, 80, 29);
    m_btnOk->setAutoDefault(false);
    connect(m_btnOk, &QPushButton::clicked, this, &TFMascara::btnOkClick);
    m_btnCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    m_btnCancelar->setGeometry(282, 213, 80, 29);
    m_btnCancelar->setAutoDefault(false);
    connect(m_btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFMascara::Tipo() const {
    return m_itens->checkedId();
}

void TFMascara::DefineTipo(int tipo) {
    if (QAbstractButton *b = m_itens->button(tipo)) {
        // setChecked emits no idClicked, so escolheTipo is called directly; an id with no button
        // changes nothing.
        b->setChecked(true);
        escolheTipo(tipo);
    }
}

QString TFMascara::Mascara() const {
    return m_edMascara->text();
}

void TFMascara::defineMascaraEntrada(const QString &mascara) {
    // The platform mask is kept so checaEntrada can tell whether any mask is set and read the
    // typed characters under it. An empty mask removes the field's input mask.
    m_mascaraPlataforma = MascaraEntradaPlataforma(mascara);
    m_edTeste->setInputMask(m_mascaraPlataforma);
}

void TFMascara::escolheTipo(int tipo) {
    const TCampoTeste campo = CampoTesteDoTipo(tipo);
    const QString mascara = MascaraPreDefinida(tipo);
    m_edMascara->setText(mascara);
    // Clearing before the new mask keeps the old entry from being fitted into it, and clearing
    // after leaves the field empty under the new one.
    m_edTeste->clear();
    // ctLimpo passes an empty mask, so Número, Data, Hora, Data e Hora and Lógicas get no input
    // mask, while ID Produto gets its preset translated.
    defineMascaraEntrada(campo == ctLimpo ? QString() : mascara);
    m_edTeste->clear();
    m_edTeste->setReadOnly(campo != ctMascaraEntrada);
}

void TFMascara::mascaraMudou() {
    // Only the kinds whose test field takes typing follow the mask as it is
    // edited; the others show a trial only when asked.
    if (CampoTesteDoTipo(Tipo()) != ctMascaraEntrada)
        return;
    m_edTeste->clear();
    defineMascaraEntrada(m_edMascara->text());
    m_edTeste->clear();
}

void TFMascara::checaEntrada() {
    // An empty field, a field with no input mask, or an entry that fills the mask passes. Only a
    // partly typed entry, such as "123" under the CPF mask, raises.
    if (m_mascaraPlataforma.isEmpty() ||
        CaracteresDigitados(m_mascaraPlataforma, m_edTeste->displayText()).isEmpty() ||
        m_edTeste->hasAcceptableInput())
        return;
    GeraErro(QStringLiteral("Valor incompleto para a máscara: \"") + m_edMascara->text() +
             QLatin1Char('"'));
}

void TFMascara::Checa() {
    const int tipo = Tipo();
    if (tipo == mcNenhum)
        return;
    if (CampoTesteDoTipo(tipo) == ctMascaraEntrada) {
        // The test field's own check, as when the focus leaves it.
        checaEntrada();
        return;
    }
    const std::optional<QString> texto =
        ResultadoDaChecagem(tipo, m_edMascara->text(),
                            DataHoraParaDelphi(Relogio ? Relogio() : QDateTime::currentDateTime()));
    // The field shows the trial exactly as a page prints it: an input mask
    // left from choosing the kind would recast a mask the author has edited
    // since.
    defineMascaraEntrada(QString());
    m_edTeste->setText(texto.value_or(QString()));
}

void TFMascara::btnChecarClick() {
    try {
        Checa();
    } catch (const EErro &e) {
        MensagemErro(e.mensagem());
        // For typing kinds the focus goes back to the test field so the entry can be completed.
        if (CampoTesteDoTipo(Tipo()) == ctMascaraEntrada)
            m_edTeste->setFocus(Qt::OtherFocusReason);
    }
}

void TFMascara::btnOkClick() {
    emit MascaraAplicada(m_edMascara->text());
    try {
        Checa();
    } catch (const EErro &e) {
        MensagemErro(e.mensagem());
        // A failing trial leaves the dialog open after the message.
        return;
    }
    accept();
}

bool TFMascara::eventFilter(QObject *obj, QEvent *e) {
    if (obj == m_edTeste && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        QWidget *proximo = QApplication::focusWidget();
        // Another window taking over is not leaving the field, and a click on
        // OK or Cancelar decides for itself (OK checks, Cancelar drops it all).
        const bool botao =
            reason == Qt::MouseFocusReason && (proximo == m_btnOk || proximo == m_btnCancelar);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !botao &&
            !m_edTeste->isReadOnly()) {
            // The message waits until the focus change is over; by then a
            // click that chose another kind may have emptied the field.
            QTimer::singleShot(0, this, [this] {
                try {
                    checaEntrada();
                } catch (const EErro &erro) {
                    // A failing entry pulls the focus back into the field before the message is
                    // shown.
                    m_edTeste->setFocus(Qt::OtherFocusReason);
                    MensagemErro(erro.mensagem());
                }
            });
        }
    }
    // The event is passed on rather than consumed, so the field still loses the focus as usual.
    return QDialog::eventFilter(obj, e);
}
