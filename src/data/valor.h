#pragma once
// Reading a raw row value as the typed accessors of a field ask for it, and
// the display text of a value under the locale settings in force.  Conversion
// failures raise EErro with the message the user reads.
#include "data/tipos.h"

QString ValorComoTexto(const TValorBruto &v, TFieldType tipo);
std::int64_t ValorComoInteiro64(const TValorBruto &v, TFieldType tipo);
int ValorComoInteiro(const TValorBruto &v, TFieldType tipo);
double ValorComoReal(const TValorBruto &v, TFieldType tipo);
bool ValorComoBooleano(const TValorBruto &v, TFieldType tipo);
double ValorComoDataHora(const TValorBruto &v, TFieldType tipo);
// Null gives an invalid QVariant; dates give a QDateTime (UTC wall clock),
// integers qlonglong, floats double, booleans bool, texts QString.
QVariant ValorComoVariant(const TValorBruto &v, TFieldType tipo);
QString ValorTextoExibicao(const TValorBruto &v, TFieldType tipo);

// Stores a variant in a slot as a value of a column of that type: dates as
// date-time doubles, booleans as 1/0, text converted to the column's type
// (failing with the conversion message when it cannot be).
void VariantParaValor(const QVariant &valor, TFieldType tipo, TValorBruto &destino);

// Number in the general format: up to 15 significant digits, no thousands
// separator, the locale's decimal separator, scientific when very large or
// very small.
QString FormataRealGeral(double valor);
// A date-time value under a date picture ("dd/mm/yyyy", "hh:nn:ss", "c"...).
QString FormataDataHora(const QString &picture, double valor);

// ISO-8601 text ("2024-03-15", "2024-03-15 10:30:00", "10:30:00", with "T" or
// a blank between date and time; fractions of seconds and a trailing time zone
// are accepted, the zone is ignored) to a date-time value.
bool IsoParaDataHora(const char *texto, qsizetype tamanho, double &valor);
// The value as ISO text: the date alone when the time is midnight, else
// "yyyy-mm-dd hh:mm:ss" with ".zzz" when there are milliseconds.  For a time
// column (soHora) "hh:mm:ss" only.
QByteArray DataHoraParaIso(double valor, bool soHora = false);
