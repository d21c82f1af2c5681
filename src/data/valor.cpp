/*
 * Converts a raw driver value into each way a field is read: 64-bit and 32-bit integers, reals,
 * booleans, date-times as day counts, display text, plain text and QVariant. It also fills a raw
 * value from a QVariant. Text values are parsed on demand: integers through QByteArray, reals with
 * '.' or the locale separator, and dates as ISO text first, then in the locale's short date order.
 * Date-times print through picture strings whose names and separators come from ConfigRegional,
 * and reals through a 15-significant-digit general format. Text that cannot be converted raises
 * through GeraErro with the value quoted.
 */
#include "data/valor.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void TValorBruto::defineTexto(const char *dados, qsizetype tamanho) {
    tipo = Texto;
    // resize() keeps the buffer when it is not shared and large enough, so a
    // recycled row slot copies without allocating.
    // A column of one width (dates, codes) keeps the size of the row
    // before: no call into the buffer's resizing.
    if (texto.size() != tamanho)
        texto.resize(tamanho);
    // Empty text only needs the resize to 0, and dados is not read.
    if (tamanho > 0)
        std::memcpy(texto.data(), dados, size_t(tamanho));
}

namespace {

bool tipoInteiro(TFieldType t) {
    return t == ftInteger || t == ftSmallint || t == ftWord || t == ftLargeint;
}
bool tipoReal(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

QString textoBruto(const TValorBruto &v) {
    return QString::fromUtf8(v.texto);
}

[[noreturn]] void erroInteiro(const QString &s) {
    GeraErro(QStringLiteral("'%1' não é um valor inteiro válido").arg(s));
}
[[noreturn]] void erroReal(const QString &s) {
    GeraErro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(s));
}
[[noreturn]] void erroData(const QString &s) {
    GeraErro(QStringLiteral("'%1' não é uma data e hora válida").arg(s));
}

// A decimal number written with "." (as databases print them), or with the
// locale's decimal separator (as users type them).
bool leReal(const QString &s, double &valor) {
    // Blank text is not a number, so a blank numeric value raises instead of reading as 0.
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    valor = t.toDouble(&ok);
    if (ok)
        return true;
    const QChar sep = ConfigRegional().SeparadorDecimal;
    // The locale separator is tried only when the text has no '.'. With ',' as separator, "1234,5"
    // becomes 1234.5, while "1.234,5" is rejected instead of misread.
    if (sep != QLatin1Char('.') && !t.contains(QLatin1Char('.'))) {
        QString u = t;
        u.replace(sep, QLatin1Char('.'));
        valor = u.toDouble(&ok);
    }
    return ok;
}

bool leInteiro64(const QByteArray &b, std::int64_t &valor) {
    // Trimmed, so values padded by fixed-width columns still read. Anything with a non-digit other
    // than the sign fails.
    const QByteArray t = b.trimmed();
    bool ok = false;
    valor = t.toLongLong(&ok);
    return ok;
}

// A date in the locale's short date order, optionally followed by a time,
// numbers separated by any non-digit ("15/03/2024 10:30").
bool leDataLocal(const QString &s, double &valor) {
    QList<int> numeros;
    int atual = -1;
    // Collects each run of digits. "15/03/2024 10:30" gives 15, 3, 2024, 10, 30.
    for (QChar c : s) {
        if (c.isDigit()) {
            atual = (atual < 0 ? 0 : atual * 10) + c.digitValue();
            // A run above 100000 ends the parse, so the int never overflows.
            if (atual > 100000)
                return false;
        } else if (atual >= 0) {
            numeros << atual;
            atual = -1;
        }
    }
    if (atual >= 0)
        numeros << atual;
    // Three numbers for the date, then up to three more for hour, minute and second.
    if (numeros.size() < 3 || numeros.size() > 6)
        return false;
    const QString fmt = ConfigRegional().DataCurta.toLower();
    // The positions of d, m and y in the short date picture set the order. For yyyy-mm-dd they are
    // 8, 5 and 0, so sorting assigns the first number to the year, the second to the month and the
    // third to the day. When any letter is missing, day, month, year is kept.
    const qsizetype pd = fmt.indexOf(QLatin1Char('d')), pm = fmt.indexOf(QLatin1Char('m')),
                    py = fmt.indexOf(QLatin1Char('y'));
    int d = numeros[0], m = numeros[1], a = numeros[2];
    if (pd >= 0 && pm >= 0 && py >= 0) {
        QList<std::pair<qsizetype, int *>> ordem{{pd, &d}, {pm, &m}, {py, &a}};
        std::sort(ordem.begin(), ordem.end());
        for (int i = 0; i < 3; ++i)
            *ordem[i].second = numeros[i];
    }
    // Two-digit years pivot at 50: 24 becomes 2024 and 87 becomes 1987.
    if (a < 100)
        a += a < 50 ? 2000 : 1900;
    // QList::value gives 0 past the end, so absent time parts are midnight.
    const int h = numeros.value(3), n = numeros.value(4), seg = numeros.value(5);
    valor = CompoeDataHora(a, m, d, h, n, seg);
    // A NaN from CompoeDataHora is taken as a date that does not exist.
    return !std::isnan(valor);
}

bool leDataTexto(const TValorBruto &v, double &valor) {
    // The ISO reader gets the raw bytes without building a QString. Only when it fails is the text
    // decoded and tried in the locale order.
    if (IsoParaDataHora(v.texto.constData(), v.texto.size(), valor))
        return true;
    return leDataLocal(textoBruto(v), valor);
}

QString nome(const QStringList &lista, int i, const char *const *padrao) {
    if (i >= 0 && i < lista.size() && !lista[i].isEmpty())
        return lista[i];
    return QString::fromUtf8(padrao[i]);
}

const char *const mesesLongos[] = {"janeiro",  "fevereiro", "março",    "abril",
                                   "maio",     "junho",     "julho",    "agosto",
                                   "setembro", "outubro",   "novembro", "dezembro"};
const char *const mesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};
const char *const diasLongos[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                  "quinta-feira", "sexta-feira",   "sábado"};
const char *const diasCurtos[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

QString doisDigitos(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

void formata(const QString &pic, const TPartesDataHora &p, QString &saida, int profundidade);

void formataRecursivo(const QString &pic, const TPartesDataHora &p, QString &saida,
                      int profundidade) {
    // Whole-format specifiers expand to other pictures; a picture naming
    // itself must not recurse for ever.
    if (profundidade < 3)
        formata(pic, p, saida, profundidade + 1);
}

// Walks the picture in runs of one repeated letter, compared ignoring case, so dd and DD both
// print a two-digit day. Most cases break so the loop advances past the whole run; the others set
// i themselves.
void formata(const QString &pic, const TPartesDataHora &p, QString &saida, int profundidade) {
    const TConfigRegional &cfg = ConfigRegional();
    const QString baixo = pic.toLower();
    // The twelve-hour clock applies to every h once any AM/PM marker appears anywhere in the
    // picture.
    const bool doze = baixo.contains(QLatin1String("am/pm")) ||
                      baixo.contains(QLatin1String("a/p")) || baixo.contains(QLatin1String("ampm"));
    bool depoisDeHora = false;
    const qsizetype n = pic.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pic[i];
        const QChar b = baixo[i];
        qsizetype j = i + 1;
        while (j < n && baixo[j] == b)
            ++j;
        const qsizetype run = j - i;
        switch (b.unicode()) {
        case '"':
        case '\'': {
            // Text between matching quotes is copied as written. An unclosed quote copies to the
            // end.
            qsizetype k = i + 1;
            while (k < n && pic[k] != c)
                saida += pic[k++];
            i = k + 1;
            continue;
        }
        case 'c':
            // Short date, plus the long time when the value is not exactly midnight. Only one c is
            // consumed per step, so cc prints the whole thing twice.
            formataRecursivo(cfg.DataCurta, p, saida, profundidade);
            if (p.hora || p.minuto || p.segundo || p.milissegundo) {
                saida += QLatin1Char(' ');
                formataRecursivo(cfg.HoraLonga, p, saida, profundidade);
            }
            i += 1;
            continue;
        case 'd':
            // For day 5 of a Sunday: d gives 5, dd gives 05, ddd and dddd give the short and long
            // weekday names, ddddd gives the short date, and longer runs give the long date.
            if (run == 1)
                saida += QString::number(p.dia);
            else if (run == 2)
                saida += doisDigitos(p.dia);
            else if (run == 3)
                saida += nome(cfg.DiasCurtos, p.diaSemana - 1, diasCurtos);
            else if (run == 4)
                saida += nome(cfg.DiasLongos, p.diaSemana - 1, diasLongos);
            else if (run == 5)
                formataRecursivo(cfg.DataCurta, p, saida, profundidade);
            else
                formataRecursivo(cfg.DataLonga, p, saida, profundidade);
            break;
        case 'm':
            // An m or mm run after an h run means minutes, so in hh:mm the mm prints minutes and
            // in dd/mm it prints the month. The flag is cleared by the next m run only, so a later
            // run is a month again.
            if (depoisDeHora && run <= 2)
                saida += run == 1 ? QString::number(p.minuto) : doisDigitos(p.minuto);
            else if (run == 1)
                saida += QString::number(p.mes);
            else if (run == 2)
                saida += doisDigitos(p.mes);
            else if (run == 3)
                saida += nome(cfg.MesesCurtos, p.mes - 1, mesesCurtos);
            else
                saida += nome(cfg.MesesLongos, p.mes - 1, mesesLongos);
            depoisDeHora = false;
            i = j;
            continue;
        case 'y':
            // y and yy print the year modulo 100 in two digits. Longer runs print four digits,
            // zero-padded.
            saida += run <= 2 ? doisDigitos(p.ano % 100)
                              : QStringLiteral("%1").arg(p.ano, 4, 10, QLatin1Char('0'));
            break;
        case 'h': {
            int h = p.hora;
            if (doze) {
                // On the twelve-hour clock, hour 0 prints 12, 13 prints 1 and 12 stays 12.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            saida += run == 1 ? QString::number(h) : doisDigitos(h);
            depoisDeHora = true;
            i = j;
            continue;
        }
        case 'n':
            saida += run == 1 ? QString::number(p.minuto) : doisDigitos(p.minuto);
            break;
        case 's':
            saida += run == 1 ? QString::number(p.segundo) : doisDigitos(p.segundo);
            break;
        case 'z':
            // z and zz print milliseconds unpadded; zzz and longer pad them to three digits.
            saida += run < 3 ? QString::number(p.milissegundo)
                             : QStringLiteral("%1").arg(p.milissegundo, 3, 10, QLatin1Char('0'));
            break;
        case 't':
            formataRecursivo(run == 1 ? cfg.HoraCurta : cfg.HoraLonga, p, saida, profundidade);
            break;
        case 'a': {
            const bool tarde = p.hora >= 12;
            // am/pm copies the half of the picture that applies, keeping its case, so AM/PM at 15h
            // prints PM. a/p prints one letter, ampm prints the locale's texts, and a lone a is
            // literal.
            if (baixo.mid(i, 5) == QLatin1String("am/pm")) {
                const QString t = pic.mid(tarde ? i + 3 : i, 2);
                saida += t;
                i += 5;
            } else if (baixo.mid(i, 3) == QLatin1String("a/p")) {
                saida += pic[tarde ? i + 2 : i];
                i += 3;
            } else if (baixo.mid(i, 4) == QLatin1String("ampm")) {
                saida += tarde ? cfg.TextoPM : cfg.TextoAM;
                i += 4;
            } else {
                saida += c;
                i += 1;
            }
            continue;
        }
        case '/':
            // Each / or : becomes one locale separator; other characters are copied as written.
            saida += QString(run, cfg.SeparadorData);
            break;
        case ':':
            saida += QString(run, cfg.SeparadorHora);
            break;
        default:
            saida += pic.mid(i, run);
        }
        i = j;
    }
}

} // namespace

QString FormataDataHora(const QString &picture, double valor) {
    TPartesDataHora p;
    // A value DecompoeDataHora rejects prints as empty text.
    if (!DecompoeDataHora(valor, p))
        return QString();
    QString saida;
    formata(picture, p, saida, 0);
    return saida;
}

QString FormataRealGeral(double valor) {
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (valor == 0)
        return QStringLiteral("0");
    char buf[48];
    // %.14e rounds to 15 significant digits. For example, 1234.5 prints as 1.23450000000000e+03.
    std::snprintf(buf, sizeof buf, "%.14e", valor);
    // buf: [-]d.dddddddddddddde[+-]xx
    const bool negativo = buf[0] == '-';
    const char *p = buf + (negativo ? 1 : 0);
    QByteArray digitos;
    digitos += p[0];
    // The mantissa digits skip the point at p[1]. After trailing zeros are dropped, 1234.5 keeps
    // "12345" with exponent 3.
    digitos += QByteArray(p + 2, 14);
    const int exp = std::atoi(std::strchr(p, 'e') + 1);
    while (digitos.size() > 1 && digitos.endsWith('0'))
        digitos.chop(1);
    const QChar sep = ConfigRegional().SeparadorDecimal;
    QString r;
    if (negativo)
        r += QLatin1Char('-');
    // Exponents from -5 to 14 print without an exponent. 1234.5 gives 1234 plus the separator and
    // 5. 0.00012 (exponent -4) gives 0, the separator, three zeros and 12.
    if (exp < 15 && exp >= -5) {
        if (exp < 0) {
            r += QLatin1Char('0');
            r += sep;
            r += QString(-exp - 1, QLatin1Char('0'));
            r += QString::fromLatin1(digitos);
        } else {
            const int inteiros = exp + 1;
            const QByteArray esq = digitos.left(inteiros);
            r += QString::fromLatin1(esq);
            // Missing integer places are zero-filled: 1e10 keeps digits "1" and needs 11 places,
            // so ten zeros follow.
            if (esq.size() < inteiros)
                r += QString(inteiros - esq.size(), QLatin1Char('0'));
            if (digitos.size() > inteiros) {
                r += sep;
                r += QString::fromLatin1(digitos.mid(inteiros));
            }
        }
    } else {
        // Other magnitudes use one digit before the separator and an E exponent, for example
        // 1.5e20 as 1,5E20 under a ',' separator and 1e-6 as 1E-6.
        r += QLatin1Char(digitos[0]);
        if (digitos.size() > 1) {
            r += sep;
            r += QString::fromLatin1(digitos.mid(1));
        }
        r += QLatin1Char('E');
        r += QString::number(exp);
    }
    return r;
}

bool IsoParaDataHora(const char *s, qsizetype n, double &valor) {
    // The usual DATE column, "yyyy-mm-dd" and nothing more, read at once.
    auto digito = [s](int i) { return static_cast<unsigned>(s[i] - '0') < 10u; };
    auto valorDe = [s](int i) { return s[i] - '0'; };
    if (n == 10 && s[4] == '-' && s[7] == '-' && digito(0) && digito(1) && digito(2) && digito(3) &&
        digito(5) && digito(6) && digito(8) && digito(9)) {
        valor = CompoeDataHora(valorDe(0) * 1000 + valorDe(1) * 100 + valorDe(2) * 10 + valorDe(3),
                               valorDe(5) * 10 + valorDe(6), valorDe(8) * 10 + valorDe(9));
        return !std::isnan(valor);
    }
    // Reads exactly the given number of digits. It fails if the text is shorter or a non-digit
    // appears, and advances i only on success.
    auto num = [&](qsizetype &i, int digitos, int &saida) {
        if (i + digitos > n)
            return false;
        int v = 0;
        for (int k = 0; k < digitos; ++k) {
            const char c = s[i + k];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        saida = v;
        i += digitos;
        return true;
    };
    // Trailing spaces and newlines are trimmed and leading spaces skipped before the general
    // parse.
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\n'))
        --n;
    qsizetype i = 0;
    while (i < n && s[i] == ' ')
        ++i;
    // A time-only value keeps the default day-zero date.
    int a = 1899, m = 12, d = 30, h = 0, mi = 0, seg = 0, ms = 0;
    // Text is time-only when a colon stands third, as in "10:30". Otherwise it must begin
    // yyyy-mm-dd.
    const bool soHora = n - i >= 5 && s[i + 2] == ':';
    if (!soHora) {
        if (!num(i, 4, a) || i >= n || s[i++] != '-' || !num(i, 2, m) || i >= n || s[i++] != '-' ||
            !num(i, 2, d))
            return false;
        // The date and time may be separated by a space or a T, as in 2024-03-15T10:30:00. Text
        // ending after the date is a whole day.
        if (i < n && (s[i] == ' ' || s[i] == 'T'))
            ++i;
        else if (i < n)
            return false;
    }
    if (i < n) {
        if (!num(i, 2, h) || i >= n || s[i++] != ':' || !num(i, 2, mi))
            return false;
        if (i < n && s[i] == ':') {
            ++i;
            if (!num(i, 2, seg))
                return false;
            // Only the first three fraction digits count, then they are scaled: ".5" gives 500 ms
            // and ".123456" gives 123 ms.
            if (i < n && (s[i] == '.' || s[i] == ',')) {
                ++i;
                int casas = 0;
                while (i < n && s[i] >= '0' && s[i] <= '9') {
                    if (casas < 3) {
                        ms = ms * 10 + (s[i] - '0');
                        ++casas;
                    }
                    ++i;
                }
                while (casas++ < 3)
                    ms *= 10;
            }
        }
        // A time zone ("Z", "+03", "-03:00") is the server's rendering of
        // the session zone; the wall clock value is what the user sees.
        if (i < n && s[i] != 'Z' && s[i] != '+' && s[i] != '-' && s[i] != ' ')
            return false;
    }
    if (soHora) {
        // A time-only value never goes through CompoeDataHora, so its ranges are checked here.
        // 12:00:00 gives 0.5 of a day.
        if (h > 23 || mi > 59 || seg > 59)
            return false;
        valor = (h * 3600000.0 + mi * 60000.0 + seg * 1000.0 + ms) / 86400000.0;
        return true;
    }
    valor = CompoeDataHora(a, m, d, h, mi, seg, ms);
    return !std::isnan(valor);
}

QByteArray DataHoraParaIso(double valor, bool soHora) {
    TPartesDataHora p;
    if (!DecompoeDataHora(valor, p))
        return QByteArray();
    char buf[40];
    // The shortest form is chosen: the date alone at midnight, seconds without a fraction when the
    // milliseconds are 0, and three fraction digits otherwise. soHora always drops the
    // milliseconds.
    if (soHora) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hora, p.minuto, p.segundo);
    } else if (!p.hora && !p.minuto && !p.segundo && !p.milissegundo) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.ano, p.mes, p.dia);
    } else if (!p.milissegundo) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.ano, p.mes, p.dia, p.hora,
                      p.minuto, p.segundo);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.ano, p.mes, p.dia,
                      p.hora, p.minuto, p.segundo, p.milissegundo);
    }
    return QByteArray(buf);
}

std::int64_t ValorComoInteiro64(const TValorBruto &v, TFieldType tipo) {
    switch (v.tipo) {
    case TValorBruto::Nulo:
        // NULL reads as 0 in every numeric reader.
        return 0;
    case TValorBruto::Inteiro:
        return v.inteiro;
    case TValorBruto::Real:
        // 9.2e18 stays just below the largest 64-bit integer (about 9.22e18), so llround never
        // overflows. Infinite and NaN values raise with their general-format text.
        if (!std::isfinite(v.real) || std::fabs(v.real) > 9.2e18)
            erroInteiro(FormataRealGeral(v.real));
        // Date-times truncate to whole days, so 2.75 gives 2. Other reals round half away from
        // zero, so 2.5 gives 3.
        return TipoDataHora(tipo) ? std::int64_t(std::trunc(v.real)) : std::llround(v.real);
    case TValorBruto::Texto:
        break;
    }
    std::int64_t r = 0;
    // Text is tried as a plain integer first, whatever the field type.
    if (leInteiro64(v.texto, r))
        return r;
    if (tipo == ftBoolean)
        return ValorComoBooleano(v, tipo) ? 1 : 0;
    double d = 0;
    // Decimal text is accepted only for numeric types. "12,6" in an ftInteger column gives 13
    // under a ',' separator.
    if ((tipoReal(tipo) || tipoInteiro(tipo)) && leReal(textoBruto(v), d) && std::fabs(d) < 9.2e18)
        return std::llround(d);
    if (TipoDataHora(tipo) && leDataTexto(v, d))
        return std::int64_t(std::trunc(d));
    erroInteiro(textoBruto(v));
}

int ValorComoInteiro(const TValorBruto &v, TFieldType tipo) {
    const std::int64_t r = ValorComoInteiro64(v, tipo);
    // A value outside the 32-bit range, such as 3000000000, raises instead of wrapping.
    if (r < INT32_MIN || r > INT32_MAX)
        erroInteiro(QString::number(r));
    return int(r);
}

double ValorComoReal(const TValorBruto &v, TFieldType tipo) {
    switch (v.tipo) {
    case TValorBruto::Nulo:
        return 0;
    case TValorBruto::Inteiro:
        return double(v.inteiro);
    case TValorBruto::Real:
        return v.real;
    case TValorBruto::Texto:
        break;
    }
    double d = 0;
    // For date-time types the text must parse as a date, so "45000" in an ftDate column raises; it
    // never reaches leReal.
    if (TipoDataHora(tipo)) {
        if (leDataTexto(v, d))
            return d;
        erroData(textoBruto(v));
    }
    if (tipo == ftBoolean)
        return ValorComoBooleano(v, tipo) ? 1 : 0;
    // Every other type, text columns included, reads the text as a decimal number.
    if (leReal(textoBruto(v), d))
        return d;
    erroReal(textoBruto(v));
}

bool ValorComoBooleano(const TValorBruto &v, TFieldType) {
    switch (v.tipo) {
    case TValorBruto::Nulo:
        return false;
    case TValorBruto::Inteiro:
        return v.inteiro != 0;
    case TValorBruto::Real:
        return v.real != 0;
    case TValorBruto::Texto:
        break;
    }
    // "T"/"F" as the engine binds booleans, "t"/"f" as PostgreSQL prints
    // them, "S"/"N" and "Y"/"N" as Brazilian and English tables keep flags.
    if (v.texto.isEmpty())
        return false;
    // The first non-blank character decides, with case ignored. "true", "Sim", "yes" and "1" are
    // true; "f", "N", "0" and blank text are false.
    const char c = v.texto.trimmed().left(1).toUpper().constData()[0];
    return c == 'T' || c == 'S' || c == 'Y' || c == '1';
}

double ValorComoDataHora(const TValorBruto &v, TFieldType tipo) {
    switch (v.tipo) {
    case TValorBruto::Nulo:
        return 0;
    case TValorBruto::Inteiro:
        // Stored numbers are taken directly as day counts.
        return double(v.inteiro);
    case TValorBruto::Real:
        return v.real;
    case TValorBruto::Texto:
        break;
    }
    double d = 0;
    if (leDataTexto(v, d))
        return d;
    Q_UNUSED(tipo);
    erroData(textoBruto(v));
}

QString ValorTextoExibicao(const TValorBruto &v, TFieldType tipo) {
    // A memo never shows its content: lower-case (memo) for NULL and (MEMO) otherwise.
    if (tipo == ftMemo)
        return v.tipo == TValorBruto::Nulo ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
    if (v.tipo == TValorBruto::Nulo)
        return QString();
    const TConfigRegional &cfg = ConfigRegional();
    switch (tipo) {
    case ftDate:
        return FormataDataHora(cfg.DataCurta, ValorComoDataHora(v, tipo));
    case ftTime:
        return FormataDataHora(cfg.HoraLonga, ValorComoDataHora(v, tipo));
    case ftDateTime:
    case ftTimeStamp:
        // The c picture prints the short date, plus the long time when the time is not midnight.
        return FormataDataHora(QStringLiteral("c"), ValorComoDataHora(v, tipo));
    case ftBoolean:
        return ValorComoBooleano(v, tipo) ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        // Every numeric type converts first, so text values are also printed in the general format
        // or as integers.
        return FormataRealGeral(ValorComoReal(v, tipo));
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftLargeint:
        return QString::number(ValorComoInteiro64(v, tipo));
    default:
        break;
    }
    // Types outside the switch print by the stored kind.
    switch (v.tipo) {
    case TValorBruto::Inteiro:
        return QString::number(v.inteiro);
    case TValorBruto::Real:
        return FormataRealGeral(v.real);
    default:
        return textoBruto(v);
    }
}

QString ValorComoTexto(const TValorBruto &v, TFieldType tipo) {
    if (v.tipo == TValorBruto::Nulo)
        return QString();
    // Text-like types return the value as stored, with no locale formatting. Other types fall back
    // to display text, so an ftDate value comes back in the short date format.
    if (tipo == ftMemo || tipo == ftString || tipo == ftBlob || tipo == ftUnknown) {
        switch (v.tipo) {
        case TValorBruto::Inteiro:
            return QString::number(v.inteiro);
        case TValorBruto::Real:
            return FormataRealGeral(v.real);
        default:
            return textoBruto(v);
        }
    }
    return ValorTextoExibicao(v, tipo);
}

QVariant ValorComoVariant(const TValorBruto &v, TFieldType tipo) {
    if (v.tipo == TValorBruto::Nulo)
        return QVariant();
    // The field type, not the stored kind, picks the variant type, so "42" in an ftInteger column
    // becomes qlonglong 42.
    if (tipoInteiro(tipo))
        return QVariant(qlonglong(ValorComoInteiro64(v, tipo)));
    if (tipoReal(tipo))
        return QVariant(ValorComoReal(v, tipo));
    if (tipo == ftBoolean)
        return QVariant(ValorComoBooleano(v, tipo));
    if (TipoDataHora(tipo))
        return QVariant(DelphiParaDataHora(ValorComoDataHora(v, tipo)));
    return QVariant(ValorComoTexto(v, tipo));
}

void VariantParaValor(const QVariant &valor, TFieldType tipo, TValorBruto &destino) {
    if (!valor.isValid() || valor.isNull()) {
        destino.defineNulo();
        return;
    }
    const int id = valor.metaType().id();
    // Dates and times are stored as real day counts. A bare QTime becomes the fraction of a day,
    // so 06:00 is 0.25.
    if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime) {
        double d = 0;
        if (id == QMetaType::QDateTime)
            d = DataHoraParaDelphi(valor.toDateTime());
        else if (id == QMetaType::QDate)
            d = DataParaDelphi(valor.toDate());
        else
            d = valor.toTime().msecsSinceStartOfDay() / 86400000.0;
        destino.defineReal(d);
        return;
    }
    if (id == QMetaType::Bool) {
        // Stored as 1 or 0, which ValorComoBooleano reads back through the Inteiro case.
        destino.defineInteiro(valor.toBool() ? 1 : 0);
        return;
    }
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
        id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::Long) {
        destino.defineInteiro(valor.toLongLong());
        return;
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        destino.defineReal(valor.toDouble());
        return;
    }
    // Text goes in as text; reading it as the column's type converts it, so
    // an impossible value fails where it is read, with the value named.
    const QByteArray b = valor.toString().toUtf8();
    // For numeric and date-time columns the text is parsed now through a temporary slot, so the
    // stored kind is Inteiro or Real. "12" for ftInteger is stored as 12, and text that cannot be
    // read raises with the value named.
    if (TipoDataHora(tipo) || tipoInteiro(tipo) || tipoReal(tipo)) {
        TValorBruto t;
        t.defineTexto(b.constData(), b.size());
        if (TipoDataHora(tipo))
            destino.defineReal(ValorComoDataHora(t, tipo));
        else if (tipoInteiro(tipo))
            destino.defineInteiro(ValorComoInteiro64(t, tipo));
        else
            destino.defineReal(ValorComoReal(t, tipo));
        return;
    }
    // All other types keep the UTF-8 text.
    destino.defineTexto(b.constData(), b.size());
}
