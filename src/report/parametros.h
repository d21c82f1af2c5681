#pragma once
// The values of report parameters as the prompt reads them from its inputs.
// The windowed prompt (TFormParam) and the runner's --param option share these
// rules, so a value typed in either gives the same SQL binding.
#include "base/regional.h"
#include "report/modelo.h"

#include <QString>
#include <QVariant>

// Text input: the text as typed, or Null when it is blank after trimming.
QVariant ValorParametroTexto(const QString &digitado);
// Check box: the text "T" when checked, "F" otherwise (never a boolean).
QVariant ValorParametroLogico(bool marcado);
// Numeric input: its value when its text is not empty, otherwise Null.
QVariant ValorParametroNumero(const QString &texto, double valor);

// The text of a date input (edit mask "!99/99/99") or a date-and-time input
// ("!99/99/99 99:99:99") that nobody touched: "__/__/__" and
// "__/__/__ __:__:__" with the locale's separators.
QString TextoVazioData(bool comHora, const TConfigRegional &config = ConfigRegional());

// A two-digit year as the year within fifty years of the current one: with
// 2025 as the current year, 24 is 2024, 75 is 1975 and 80 is 1980.
int AnoDeDoisDigitos(int ano, int anoAtual);

// A date (or date and time) typed in the locale's short date order (day,
// month and year as the short date format orders them, separated by the
// date separator; the time as hours, minutes and seconds separated by the
// time separator).  Years of one or two digits are read with
// AnoDeDoisDigitos.  anoAtual 0 means this year.  A text that is not such a
// date fails with "'X' não é uma data válida" ("... data e hora válida").
double LeDataDigitada(const QString &texto, bool comHora,
                      const TConfigRegional &config = ConfigRegional(), int anoAtual = 0);

// Date input: Null when untouched (its empty text, or nothing but blanks and
// separators), otherwise the date as a QDateTime (wall clock in UTC).
QVariant ValorParametroData(const QString &texto, bool comHora,
                            const TConfigRegional &config = ConfigRegional(), int anoAtual = 0);

// A number typed under the locale: an optional sign, digits with the
// locale's thousands separators, the locale's decimal separator.  Anything
// else fails with "'X' não é um valor numérico válido".
double LeNumeroDigitado(const QString &texto, const TConfigRegional &config = ConfigRegional());

// The value of parameter p for the text a user would type into its input
// (for a boolean: "T" or "F", also "S"/"N", "1"/"0", case-blind; an empty
// text is an unchecked box).  Text inputs take at most Tamanho characters
// (when Tamanho > 0), as the input would; a number's text at most Tamanho
// (Tamanho + 1 with decimals).  Types without an input give Null.
QVariant ValorParametroDigitado(const TRecParam &p, const QString &texto,
                                const TConfigRegional &config = ConfigRegional(), int anoAtual = 0);
