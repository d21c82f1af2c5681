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

struct sqlite3;
struct sqlite3_stmt;

// The field type a declared column type stands for; ftUnknown when the
// declaration says nothing the layer knows.  tamanho gets the declared
// length of text columns.
TFieldType TipoDeclaradoSqlite(const QString &declarado, int &tamanho);

// Prepares the one statement of sql on an open connection, its ":nome"
// placeholders renumbered ":p1", ":p2", ... in order of appearance.  Raises
// the connection's message, or that the text holds no statement or more than
// one (a second statement is refused rather than ignored).  The caller
// finalizes the statement.  Also used by the designer's check, which opens
// its own read-only connection.
sqlite3_stmt *PreparaComandoSqlite(sqlite3 *db, const QString &sql);
// Raises the connection's last message ("Banco de dados não conectado"
// without one).
[[noreturn]] void ErroSqlite(sqlite3 *db);
