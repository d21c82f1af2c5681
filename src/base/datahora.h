#pragma once
// Date-time values as the engine and its data sources exchange them: a double
// counting days since 30 December 1899, the time of day as the fraction.  For
// days before that origin the integer part counts backwards and the fraction
// still counts forwards within the day (-1.25 is 29 December 1899, 06:00).
//
// The QDateTime side carries the wall-clock value in UTC, so that no
// daylight-saving gap of the local zone moves a stored time.
#include <QDateTime>

// Civil parts of a date-time, the way the formatting code needs them.
struct TPartesDataHora {
    int ano = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    int diaSemana = 7; // 1 = Sunday ... 7 = Saturday
};

// Days from the origin to 1 January 0001 and to 31 December 9999: the range of
// dates a date-time value may hold.
constexpr double DataHoraMinima = -693593.0;
constexpr double DataHoraMaxima = 2958465.0 + 86399999.0 / 86400000.0;

// Splits a value into its parts, rounding to the millisecond.  Returns false
// (and leaves the parts alone) for NaN, infinities and values outside the
// range above.
bool DecompoeDataHora(double valor, TPartesDataHora &partes);

// The value of a date and time.  Dates outside 0001-01-01 .. 9999-12-31 and
// parts out of their range give NaN.
double CompoeDataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0,
                      int milissegundo = 0);

// Conversions with Qt.  An invalid QDateTime gives NaN; NaN or a value out of
// range gives an invalid QDateTime.
double DataHoraParaDelphi(const QDateTime &dataHora);
double DataParaDelphi(const QDate &data);
QDateTime DelphiParaDataHora(double valor);
