#include "widgets/numedit.h"

#include "base/erro.h"
#include "base/regional.h"
#include "base/uutils.h"
#include "widgets/showmsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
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

namespace {

QString FormatoGeral(double valor) {
    QString s = QString::number(valor, 'g', 15);
    s.replace(QLatin1Char('.'), ConfigRegional().SeparadorDecimal);
    return s;
}

// Splits the picture at the ";" that are outside quotes.
QStringList SecoesDoFormato(const QString &formato) {
    QStringList secoes;
    QString atual;
    QChar aspa;
    for (QChar c : formato) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspa = c;
        } else if (c == QLatin1Char(';')) {
            secoes << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    secoes << atual;
    return secoes;
}

QString FormataSecao(double valor, const QString &secao) {
    QString prefixo, sufixo;
    int zerosInteiros = 0, casas = 0, casasMinimas = 0;
    bool agrupa = false, temDigito = false, depoisDoPonto = false;
    QChar aspa;
    for (QChar c : secao) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                (temDigito ? sufixo : prefixo) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspa = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            temDigito = true;
            if (depoisDoPonto) {
                ++casas;
                if (c == QLatin1Char('0'))
                    casasMinimas = casas;
            } else if (c == QLatin1Char('0')) {
                ++zerosInteiros;
            }
        } else if (c == QLatin1Char('.') && !depoisDoPonto) {
            depoisDoPonto = true;
            temDigito = true;
        } else if (c == QLatin1Char(',')) {
            agrupa = true;
        } else {
            (temDigito ? sufixo : prefixo) += c;
        }
    }
    if (!temDigito)
        return prefixo + sufixo;

    const QString fixo = QString::number(std::fabs(valor), 'f', casas);
    const qsizetype ponto = fixo.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? fixo : fixo.left(ponto);
    QString fracao = ponto < 0 ? QString() : fixo.mid(ponto + 1);
    while (fracao.size() > casasMinimas && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    inteiro.remove(QRegularExpression(QStringLiteral("^0+")));
    while (inteiro.size() < zerosInteiros)
        inteiro.prepend(QLatin1Char('0'));
    const TConfigRegional &cfg = ConfigRegional();
    if (agrupa)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, cfg.SeparadorMilhar);
    QString numero = inteiro;
    if (!fracao.isEmpty())
        numero += cfg.SeparadorDecimal + fracao;
    return prefixo + numero + sufixo;
}

} // namespace

QString FormataNumero(double valor, const QString &formato) {
    if (formato.isEmpty())
        return FormatoGeral(valor);
    const QStringList secoes = SecoesDoFormato(formato);
    if (valor == 0 && secoes.size() > 2 && !secoes[2].isEmpty())
        return FormataSecao(0, secoes[2]);
    if (valor < 0 && secoes.size() > 1 && !secoes[1].isEmpty())
        return FormataSecao(valor, secoes[1]);
    const QString s = FormataSecao(valor, secoes[0]);
    // A negative number that shows as zero digits keeps no sign.
    const bool temDigitoNaoNulo = s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return valor < 0 && temDigitoNaoNulo ? QLatin1Char('-') + s : s;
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
