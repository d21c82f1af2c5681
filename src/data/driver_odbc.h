#pragma once
// The ODBC driver: Oracle through Oracle's own ODBC driver, or any other ODBC
// source, through the platform's driver manager (unixODBC on Linux).
//
// The server name is an ODBC connection string ("DSN=tarvo",
// "Driver=/path/driver.so;Database=..."); the login's user and password are
// added to it as UID and PWD unless the string names them itself.
//
// Text crosses the driver manager as UTF-16 (the "W" calls and SQL_C_WCHAR):
// the narrow calls would carry text in whatever code page the driver was
// configured with (NLS_LANG for Oracle), while UTF-16 means the same thing to
// every Unicode driver.  Rows reach the layer above as UTF-8, like the other
// drivers'.
//
// Column types follow the ODBC description: NUMERIC/DECIMAL with scale 0 and
// up to 9 digits, INTEGER, SMALLINT, TINYINT and BIGINT are integers; other
// NUMERIC/DECIMAL, REAL, FLOAT, DOUBLE are floats; DATE and TIMESTAMP are
// date and time (Oracle's DATE carries a time); TIME is time; the character
// types are text; LONGVARCHAR/WLONGVARCHAR (Oracle's CLOB) are memo; BIT is
// boolean; the binary types are blob.
//
// Parameters: every colon placeholder occurrence becomes a "?" marker, so a
// name written twice is bound twice.  A date-time without a time of day is
// bound as a DATE, so that a source keeping dates as text (SQLite) compares
// it with what it stores, as the native SQLite driver does.
#include "data/driver.h"

// The field type of a column as SQLDescribeCol gives it (SQL type, column
// size, decimal digits); tamanho gets the length of text columns.
TFieldType TipoOdbc(int tipoSql, unsigned long long tamanhoColuna, int decimais, int &tamanho);

// The connection string handed to the driver manager: the server name with
// UID and PWD appended for a non-empty user and password, unless the string
// already has those keys.  Values are braced when they hold ';', '{', '}' or
// blanks at the ends.
QString CadeiaConexaoOdbc(const QString &servidor, const QString &usuario, const QString &senha);
