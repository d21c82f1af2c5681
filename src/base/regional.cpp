/*
 * Builds the engine's locale settings from a Qt locale, translating Qt's date and time formats
 * into the engine's picture notation. The settings in force live in one function-local optional:
 * ConfigRegional fills it from the system on first read, and DefineConfigRegional overwrites it.
 */
#include "base/regional.h"

#include <QLocale>
#include <optional>

namespace {
// Empty until the first read or an explicit set. It is assigned but never reset, so the reference
// that ConfigRegional returns stays valid and shows any later DefineConfigRegional.
std::optional<TConfigRegional> &atual() {
    static std::optional<TConfigRegional> config;
    return config;
}

// Returns the first character that is neither a letter, a digit nor a blank: "dd/MM/yyyy" gives
// '/' and "HH:mm:ss" gives ':'. A format made only of letters gives padrao.
QChar primeiroNaoDigito(const QString &texto, QChar padrao) {
    for (QChar c : texto)
        if (!c.isLetterOrNumber() && !c.isSpace())
            return c;
    return padrao;
}
} // namespace

// Works on runs of one repeated character, keeping each run's length: M becomes m, m becomes n, H
// becomes h, and the rest (d, y, h, separators) pass unchanged. So "dd/MM/yyyy HH:mm:ss" becomes
// "dd/mm/yyyy hh:nn:ss", and "'de'" becomes "\"de\"". An unclosed quote takes the rest of the
// text, and i = n + 1 ends the loop.
QString FormatoQtParaPicture(const QString &formatoQt) {
    QString saida;
    const int n = formatoQt.size();
    for (int i = 0; i < n;) {
        const QChar c = formatoQt[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text passes through; '' is a literal quote in Qt.
            int j = i + 1;
            QString texto;
            while (j < n) {
                if (formatoQt[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && formatoQt[j + 1] == QLatin1Char('\'')) {
                        texto += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                texto += formatoQt[j++];
            }
            if (!texto.isEmpty())
                saida += QLatin1Char('"') + texto + QLatin1Char('"');
            i = j + 1;
            continue;
        }
        int j = i;
        while (j < n && formatoQt[j] == c)
            ++j;
        const int run = j - i;
        switch (c.unicode()) {
        case 'M':
            saida += QString(run, QLatin1Char('m'));
            break;
        case 'm':
            saida += QString(run, QLatin1Char('n'));
            break;
        case 'H':
            saida += QString(run, QLatin1Char('h'));
            break;
        // The whole run of A or a, plus one following P or p, becomes a single "ampm": "h:mm AP"
        // gives "h:nn ampm".
        case 'A':
        case 'a':
            // "AP" and "ap" are one field.
            if (j < n && (formatoQt[j] == QLatin1Char('P') || formatoQt[j] == QLatin1Char('p')))
                ++j;
            saida += QStringLiteral("ampm");
            break;
        // "HH:mm:ss t" gives "hh:nn:ss".
        case 't':
            // The time zone is never printed by the engine: drop it with the
            // blank that separated it from the time.
            while (saida.endsWith(QLatin1Char(' ')))
                saida.chop(1);
            break;
        default:
            saida += formatoQt.mid(i, run);
        }
        i = j;
    }
    // Removes the blank left at the start by a leading zone: "t HH:mm" gives "hh:nn".
    return saida.trimmed();
}

TConfigRegional TConfigRegional::DoLocale(const QLocale &locale) {
    TConfigRegional c;
    // Only the first character of the locale's separator is kept, with '.' and ',' when the locale
    // gives none.
    c.SeparadorDecimal = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint()[0];
    c.SeparadorMilhar = locale.groupSeparator().isEmpty() ? QLatin1Char(',') : locale.groupSeparator()[0];
    const QString dataCurtaQt = locale.dateFormat(QLocale::ShortFormat);
    const QString horaLongaQt = locale.timeFormat(QLocale::LongFormat);
    // Quote marks are removed so they are not taken as the separator. The date separator comes
    // from the short date format, and the time separator from the long time format.
    c.SeparadorData = primeiroNaoDigito(QString(dataCurtaQt).remove(QLatin1Char('\'')), QLatin1Char('/'));
    c.SeparadorHora = primeiroNaoDigito(QString(horaLongaQt).remove(QLatin1Char('\'')), QLatin1Char(':'));
    c.DataCurta = FormatoQtParaPicture(dataCurtaQt);
    // The engine prints four-digit years in the short date, as users expect of
    // a report (Qt's short formats often carry two).
    if (!c.DataCurta.contains(QLatin1String("yyyy")) && c.DataCurta.contains(QLatin1String("yy")))
        c.DataCurta.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    c.DataLonga = FormatoQtParaPicture(locale.dateFormat(QLocale::LongFormat));
    c.HoraCurta = FormatoQtParaPicture(locale.timeFormat(QLocale::ShortFormat));
    c.HoraLonga = FormatoQtParaPicture(horaLongaQt);
    c.TextoAM = locale.amText();
    c.TextoPM = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        c.MesesCurtos << locale.monthName(m, QLocale::ShortFormat);
        c.MesesLongos << locale.monthName(m, QLocale::LongFormat);
    }
    // Qt numbers weekdays from Monday (1) to Sunday (7); the engine from Sunday.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {
        c.DiasCurtos << locale.dayName(d, QLocale::ShortFormat);
        c.DiasLongos << locale.dayName(d, QLocale::LongFormat);
    }
    return c;
}

TConfigRegional TConfigRegional::DoSistema() { return DoLocale(QLocale::system()); }

const TConfigRegional &ConfigRegional() {
    auto &c = atual();
    if (!c)
        c = TConfigRegional::DoSistema();
    return *c;
}

void DefineConfigRegional(const TConfigRegional &config) { atual() = config; }
