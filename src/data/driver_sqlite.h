#pragma once
// The SQLite 3 driver: the embedded default, a site database in one file.
// The server name is the file path (or a "file:" URI); the file must exist
// unless a URI asks for creation ("file:x.db?mode=rwc").
//
// Column types come from the declared type, so that a site may declare
// Oracle-style columns: NUMBER(p)/NUMBER(p,0) with p <= 9 and the INTEGER
// family are integers; other NUMBER, NUMERIC, DECIMAL, FLOAT, REAL, DOUBLE
// are floats; DATE, DATETIME and TIMESTAMP are date and time (kept as ISO
// text); TIME is time; CHAR, VARCHAR, VARCHAR2, TEXT are text; CLOB is memo;
// BOOLEAN is boolean.  A column without a declared type (an expression) takes
// the type of its first non-null value among the first rows.
#include "data/driver.h"

// The field type a declared column type stands for; ftUnknown when the
// declaration says nothing the layer knows.  tamanho gets the declared
// length of text columns.
TFieldType TipoDeclaradoSqlite(const QString &declarado, int &tamanho);
