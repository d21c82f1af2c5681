#include "widgets/numedit.h"

#include "base/erro.h"
#include "base/regional.h"
#include "base/uutils.h"
#include "report/mascara.h"
#include "widgets/showmsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

int CasasDecimaisDoFormato(const QString &formato) {
    const qsizetype p = formato.indexOf(QLatin1Char('.'));
    return p < 0 ? 0 : int(formato.size() - (p + 1));
}

double LeValorNumEdit(const QString &texto) {
    if (texto.isEmpty() || texto == QLatin1String("-") || texto == QLatin1String(".") ||
        texto == QLatin1String(","))
        return 0;
    const TConfigRegional &cfg = ConfigRegional();
    QString t = RemoveCaracteres(texto, QString(cfg.SeparadorMilhar) + QLatin1String("%RUS$"));
    t = t.trimmed();
    // Only the locale's separator marks the decimals; a "." left over when the
    // locale uses another one makes the text not a number.
    if (cfg.SeparadorDecimal != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return 0;
        t.replace(cfg.SeparadorDecimal, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString FormataNumero(double valor, const QString &formato) {
    // The display format is the engine's numeric picture, so a TNumEdit shows
    // a number exactly as a page prints it with the same mask.
    return FormataNumero(formato, valor, ConfigRegional());
}

TTeclaNumEdit FiltraTeclaNumEdit(QChar &c, const QString &texto, int cursor, bool tudoSelecionado,
                                 int casas) {
    const QChar decimal = ConfigRegional().SeparadorDecimal;
    const bool separador = c == QLatin1Char(',') || c == QLatin1Char('.');
    if (tudoSelecionado && !texto.isEmpty() &&
        (c.isDigit() || separador || c == QLatin1Char('-'))) {
        if (separador)
            c = decimal;
        return tnAceita;
    }
    if (c != QChar(8)) {
        const qsizetype p = texto.indexOf(decimal);
        if (p >= 0 && cursor > p && texto.size() - (p + 1) >= casas)
            return tnDescarta;
    }
    if (c == QLatin1Char('-')) {
        if ((!texto.isEmpty() && texto.contains(QLatin1Char('-'))) || cursor != 0)
            return tnDescarta;
        return tnAceita;
    }
    if (separador) {
        c = decimal;
        return texto.contains(decimal) ? tnDescarta : tnAceita;
    }
    return tnNormal;
}

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &TNumEdit::textoMudou);
}

void TNumEdit::SetValue(double v) {
    if (v == m_value)
        return;
    m_value = v;
    mostraValor();
}

void TNumEdit::SetDisplayFormat(const QString &formato) {
    if (formato == m_displayFormat)
        return;
    m_casas = CasasDecimaisDoFormato(formato);
    m_displayFormat = formato;
    mostraValor();
}

int TNumEdit::AsInteger() const {
    return int(ArredondaPar(m_value));
}

void TNumEdit::mostraValor() {
    setText(m_value == 0 ? QString() : FormataNumero(m_value, m_displayFormat));
}

void TNumEdit::textoMudou() {
    m_value = LeValorNumEdit(text());
    emit Change();
}

void TNumEdit::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape takes back what was typed: the text of Value, all selected.
        setText(FormataNumero(m_value, m_displayFormat));
        selectAll();
        return;
    }
    const QString t = e->text();
    if (t.size() != 1 || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
        e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = t[0];
    const bool tudo = hasSelectedText() && selectedText() == text();
    switch (FiltraTeclaNumEdit(c, text(), cursorPosition(), tudo, m_casas)) {
    case tnDescarta:
        QApplication::beep();
        return;
    case tnAceita:
        insert(QString(c));
        return;
    case tnNormal:
        break;
    }
    if (c.isPrint() && !c.isDigit() && c != QLatin1Char('-')) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TNumEdit::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    setModified(false);
}

void TNumEdit::VerificaSaida() {
    if (!(m_minValue == 0 && m_maxValue == 0) && (m_value < m_minValue || m_value > m_maxValue))
        GeraErro(QStringLiteral("Valor fora da faixa especificada! [ ") +
                 FormataNumero(m_minValue, QString()) + QStringLiteral("..") +
                 FormataNumero(m_maxValue, QString()) + QStringLiteral(" ]"));
    if (text() == QLatin1String("0") || text() == QLatin1String("-"))
        setText(QString());
    mostraValor();
}

void TNumEdit::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    // Another window taking over (a message, a menu) is not leaving the
    // control: the check runs only when the focus moves within the window.
    if (!isModified() || e->reason() == Qt::ActiveWindowFocusReason ||
        e->reason() == Qt::PopupFocusReason)
        return;
    try {
        VerificaSaida();
        setModified(false);
    } catch (const EErro &erro) {
        // The value stays as typed, selected, with the focus, and the message
        // is shown once the focus change has run its course.
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        selectAll();
        const QString msg = erro.mensagem();
        QTimer::singleShot(0, this, [msg] { MensagemErro(msg); });
    }
}
