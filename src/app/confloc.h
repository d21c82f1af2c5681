#pragma once
// The site configuration file "ConfLoc.ini" beside the program: the company
// served (section "global", key "empresa", default "1") and the database
// (section "banco": "tipo" sqlite, the default, postgres, oracle (Oracle
// through its ODBC driver) or odbc (any other ODBC source); "servidor" the
// SQLite file, relative to the program's directory, default "tarvo.db", a
// libpq connection string, or an ODBC connection string such as
// "DSN=tarvo").
#include "data/conexao.h"

#include <QString>

struct TConfLoc {
    QString Empresa = QStringLiteral("1");
    TDataBaseType Tipo = dbSqlite;
    // The SQLite file as an absolute path, or the connection string (libpq
    // or ODBC).
    QString Servidor;
};

// The file's name as the program looks for it and as its messages spell it.
inline const char *NomeConfLoc = "ConfLoc.ini";

// Reads the file (which must exist).  An unknown "tipo" raises
// "Tipo de banco desconhecido em Confloc.ini: " and the value.
TConfLoc LeConfLoc(const QString &arquivo, const QString &diretorioPrograma);
