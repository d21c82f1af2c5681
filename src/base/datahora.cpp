#include "base/datahora.h"

#include <cmath>
#include <limits>

namespace {
constexpr long long MsPorDia = 86400000LL;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual
// era-based arithmetic; exact for every date of the range).
long long diasDesdeCivil(long long a, unsigned m, unsigned d) {
    a -= m <= 2;
    const long long era = (a >= 0 ? a : a - 399) / 400;
    const unsigned ae = static_cast<unsigned>(a - era * 400);
    const unsigned dy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned de = ae * 365 + ae / 4 - ae / 100 + dy;
    return era * 146097 + static_cast<long long>(de) - 719468;
}

void civilDeDias(long long z, int &a, int &m, int &d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned de = static_cast<unsigned>(z - era * 146097);
    const unsigned ae = (de - de / 1460 + de / 36524 - de / 146096) / 365;
    const long long y = static_cast<long long>(ae) + era * 400;
    const unsigned dy = de - (365 * ae + ae / 4 - ae / 100);
    const unsigned mp = (5 * dy + 2) / 153;
    d = static_cast<int>(dy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    a = static_cast<int>(y + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long OrigemUnix = -25569;

bool dataValida(int a, int m, int d) {
    if (a < 1 || a > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    return d <= dias[m - 1] + (m == 2 && bissexto ? 1 : 0);
}
} // namespace

bool DecompoeDataHora(double valor, TPartesDataHora &partes) {
    if (!std::isfinite(valor) || valor < DataHoraMinima - 1 || valor > DataHoraMaxima + 1)
        return false;
    // The integer part is the day; the fraction, whatever the sign, the time.
    double inteiro = std::trunc(valor);
    long long dia = static_cast<long long>(inteiro);
    long long ms = std::llround(std::fabs(valor - inteiro) * static_cast<double>(MsPorDia));
    if (ms >= MsPorDia) {
        // Rounding reached the next day, counted away from the origin.
        ms -= MsPorDia;
        dia += valor < 0 ? -1 : 1;
    }
    if (dia < static_cast<long long>(DataHoraMinima) || dia > static_cast<long long>(2958465))
        return false;
    const long long unix = dia + OrigemUnix;
    civilDeDias(unix, partes.ano, partes.mes, partes.dia);
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    partes.diaSemana = static_cast<int>(((unix % 7) + 7 + 4) % 7) + 1;
    partes.hora = static_cast<int>(ms / 3600000);
    partes.minuto = static_cast<int>(ms / 60000 % 60);
    partes.segundo = static_cast<int>(ms / 1000 % 60);
    partes.milissegundo = static_cast<int>(ms % 1000);
    return true;
}

double CompoeDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo,
                      int milissegundo) {
    if (!dataValida(ano, mes, dia) || hora < 0 || hora > 23 || minuto < 0 || minuto > 59 ||
        segundo < 0 || segundo > 59 || milissegundo < 0 || milissegundo > 999)
        return std::numeric_limits<double>::quiet_NaN();
    const long long d =
        diasDesdeCivil(ano, static_cast<unsigned>(mes), static_cast<unsigned>(dia)) - OrigemUnix;
    const double fracao =
        static_cast<double>(((hora * 60LL + minuto) * 60 + segundo) * 1000 + milissegundo) /
        static_cast<double>(MsPorDia);
    return d >= 0 ? static_cast<double>(d) + fracao : static_cast<double>(d) - fracao;
}

double DataParaDelphi(const QDate &data) {
    if (!data.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return CompoeDataHora(data.year(), data.month(), data.day());
}

double DataHoraParaDelphi(const QDateTime &dataHora) {
    if (!dataHora.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    return CompoeDataHora(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime DelphiParaDataHora(double valor) {
    TPartesDataHora p;
    if (!DecompoeDataHora(valor, p))
        return {};
    return QDateTime(QDate(p.ano, p.mes, p.dia), QTime(p.hora, p.minuto, p.segundo, p.milissegundo),
                     Qt::UTC);
}
