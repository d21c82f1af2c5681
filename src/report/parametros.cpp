/*
 * Turns the text a user typed into a parameter input into the value bound to the query.
 * ValorParametroDigitado picks a reader by the parameter's type: the text, boolean, number or date
 * reader. A date is split on the locale's separators, and ordemData orders its parts by the short
 * date format. numeroCurto reads each part, AnoDeDoisDigitos widens a short year, and
 * CompoeDataHora builds the value. A number is cleaned into a plain decimal string before
 * conversion. Every rejected input raises GeraErro with the typed text in single quotes.
 */
#include "report/parametros.h"

#include "base/datahora.h"
#include "base/erro.h"

#include <QDate>
#include <cmath>

namespace {
QString aspasSimples(const QString &t) {
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

[[noreturn]] void erroData(const QString &texto, bool comHora) {
    GeraErro(aspasSimples(texto) + (comHora ? QStringLiteral(" não é uma data e hora válida")
                                            : QStringLiteral(" não é uma data válida")));
}

// Reads an unsigned decimal number of 1 to 4 digits.
bool numeroCurto(QStringView t, int &valor, int &digitos) {
    // Trimming lets " 5" pass. The four-digit cap keeps valor below 10000, so the sum cannot
    // overflow. digitos lets callers refuse a day, month, hour and so on with three or more
    // digits, and decide whether a year is widened.
    t = t.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return false;
    valor = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        valor = valor * 10 + (c.unicode() - '0');
    }
    digitos = int(t.size());
    return true;
}

// Positions of day, month and year in the short date format: the order in
// which their first letters appear.
void ordemData(const QString &formato, int &posDia, int &posMes, int &posAno) {
    // Index 0, 1, 2 is day, month, year; the value is that part's position. Letters are lowercased
    // and only their first appearance counts. For "yyyy-MM-dd", y gets 0, M gets 1 and d gets 2.
    int ordem[3] = {-1, -1, -1}; // d, m, y
    int proxima = 0;
    for (QChar c : formato) {
        const char l = char(c.toLower().unicode());
        const int i = l == 'd' ? 0 : l == 'm' ? 1 : l == 'y' ? 2 : -1;
        if (i >= 0 && ordem[i] < 0)
            ordem[i] = proxima++;
    }
    // A format missing a part falls back to day, month, year.
    if (ordem[0] < 0 || ordem[1] < 0 || ordem[2] < 0) {
        ordem[0] = 0;
        ordem[1] = 1;
        ordem[2] = 2;
    }
    posDia = ordem[0];
    posMes = ordem[1];
    posAno = ordem[2];
}
} // namespace

QVariant ValorParametroTexto(const QString &digitado) {
    if (digitado.trimmed().isEmpty())
        return QVariant();
    return digitado;
}

QVariant ValorParametroLogico(bool marcado) {
    return marcado ? QStringLiteral("T") : QStringLiteral("F");
}

QVariant ValorParametroNumero(const QString &texto, double valor) {
    if (texto.isEmpty())
        return QVariant();
    return valor;
}

QString TextoVazioData(bool comHora, const TConfigRegional &config) {
    const QString d = QStringLiteral("__") + config.SeparadorData;
    QString t = d + d + QStringLiteral("__");
    if (comHora) {
        const QString h = QStringLiteral("__") + config.SeparadorHora;
        t += QLatin1Char(' ') + h + h + QStringLiteral("__");
    }
    return t;
}

int AnoDeDoisDigitos(int ano, int anoAtual) {
    // The century window starts fifty years back: a year before its start
    // belongs to the next century.
    const int inicio = anoAtual - 50;
    // Trace with anoAtual 2025: inicio is 1975, and 1975 - 75 = 1900. For 24, 1924 is below 1975,
    // so it becomes 2024. For 74, 1974 becomes 2074. For 80, 1980 stays.
    int a = inicio - inicio % 100 + ano;
    if (a < inicio)
        a += 100;
    return a;
}

double LeDataDigitada(const QString &texto, bool comHora, const TConfigRegional &config,
                      int anoAtual) {
    if (anoAtual == 0)
        anoAtual = QDate::currentDate().year();
    const QString t = texto.trimmed();
    QString parteData = t;
    QString parteHora;
    if (comHora) {
        // The first space separates date from time. Further spaces before the time are trimmed
        // away.
        const qsizetype espaco = t.indexOf(QLatin1Char(' '));
        if (espaco < 0)
            erroData(texto, true);
        parteData = t.left(espaco);
        parteHora = t.mid(espaco + 1).trimmed();
    }
    const QStringList pd = parteData.split(config.SeparadorData);
    // Exactly three date parts are required, whatever the format's order.
    if (pd.size() != 3)
        erroData(texto, comHora);
    int posDia, posMes, posAno;
    ordemData(config.DataCurta, posDia, posMes, posAno);
    int dia, mes, ano, digitos;
    // The year is checked last, so afterwards digitos holds the year's digit count for the test
    // below. The year may have up to four digits.
    if (!numeroCurto(pd[posDia], dia, digitos) || digitos > 2 ||
        !numeroCurto(pd[posMes], mes, digitos) || digitos > 2 ||
        !numeroCurto(pd[posAno], ano, digitos))
        erroData(texto, comHora);
    // Only years of one or two digits are widened; "025" or "2025" are taken as written.
    if (digitos <= 2)
        ano = AnoDeDoisDigitos(ano, anoAtual);
    int hora = 0, minuto = 0, segundo = 0;
    if (comHora) {
        const QStringList ph = parteHora.split(config.SeparadorHora);
        // Hours and minutes are required and seconds are optional.
        if (ph.size() < 2 || ph.size() > 3 || !numeroCurto(ph[0], hora, digitos) || digitos > 2 ||
            !numeroCurto(ph[1], minuto, digitos) || digitos > 2 ||
            (ph.size() == 3 && (!numeroCurto(ph[2], segundo, digitos) || digitos > 2)))
            erroData(texto, true);
    }
    // A NaN result is treated as an impossible date or time, such as 31 in a 30-day month, and
    // reported like a malformed text.
    const double v = CompoeDataHora(ano, mes, dia, hora, minuto, segundo);
    if (std::isnan(v))
        erroData(texto, comHora);
    return v;
}

QVariant ValorParametroData(const QString &texto, bool comHora, const TConfigRegional &config,
                            int anoAtual) {
    // Empty text, or text made only of mask blanks, spaces and separators, gives Null.
    bool vazio = true;
    for (QChar c : texto)
        if (c != QLatin1Char('_') && c != QLatin1Char(' ') && c != config.SeparadorData &&
            c != config.SeparadorHora)
            vazio = false;
    if (vazio)
        return QVariant();
    return DelphiParaDataHora(LeDataDigitada(texto, comHora, config, anoAtual));
}

double LeNumeroDigitado(const QString &texto, const TConfigRegional &config) {
    const QString t = texto.trimmed();
    QString limpo;
    bool digito = false, decimal = false;
    // Only ASCII digits are kept, and a sign only as the first character. The first decimal
    // separator becomes '.'. Thousands separators are dropped only before the decimal separator.
    // Anything else clears digito and stops, so the whole text fails. Example: "1.234,5" with '.'
    // for thousands and ',' for decimals becomes "1234.5".
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            limpo += c;
            digito = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            limpo += c;
        } else if (c == config.SeparadorDecimal && !decimal) {
            limpo += QLatin1Char('.');
            decimal = true;
        } else if (c == config.SeparadorMilhar && !decimal) {
            // grouping only; it carries no value
        } else {
            digito = false;
            break;
        }
    }
    bool ok = false;
    // A text without any digit, such as "-", fails here. So does any value that does not convert
    // or is not finite.
    const double v = digito ? limpo.toDouble(&ok) : 0;
    if (!digito || !ok || !std::isfinite(v))
        GeraErro(aspasSimples(texto) + QStringLiteral(" não é um valor numérico válido"));
    return v;
}

QVariant ValorParametroDigitado(const TRecParam &p, const QString &texto,
                                const TConfigRegional &config, int anoAtual) {
    switch (p.Tipo) {
    case tpTexto:
        // When Tamanho is positive, the text is cut to that length before the blank test.
        return ValorParametroTexto(p.Tamanho > 0 ? texto.left(p.Tamanho) : texto);
    case tpBooleano: {
        const QString t = texto.trimmed().toUpper();
        if (t.isEmpty() || t == QLatin1String("F") || t == QLatin1String("N") ||
            t == QLatin1String("0"))
            return ValorParametroLogico(false);
        if (t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("1"))
            return ValorParametroLogico(true);
        GeraErro(QStringLiteral("Valor lógico inválido para o parâmetro \"%1\" (use T ou F): %2")
                     .arg(p.Nome, texto));
    }
    case tpNumero: {
        // One extra character is allowed for the decimal separator. With Tamanho 5 and Precisao 2,
        // up to 6 characters are read.
        const int maximo = p.Precisao > 0 ? p.Tamanho + 1 : p.Tamanho;
        const QString t = maximo > 0 ? texto.left(maximo) : texto;
        // An empty cut text gives Null instead of a parse error.
        if (t.isEmpty())
            return QVariant();
        return ValorParametroNumero(t, LeNumeroDigitado(t, config));
    }
    case tpData:
        return ValorParametroData(texto, false, config, anoAtual);
    case tpDataHora:
        return ValorParametroData(texto, true, config, anoAtual);
    default:
        return QVariant();
    }
}
