#pragma once
// The databases the data-layer tests run against: SQLite always (a temporary
// file loaded with the demo site), PostgreSQL when ZIDURIV_PG names a server
// (a fresh schema per run, loaded with the demo site and dropped at the end),
// and both again through ODBC when their ODBC drivers are installed: an SQLite
// file through libsqliteodbc (named in the connection string) and the same
// PostgreSQL schema through psqlODBC (a DSN in an odbc.ini and odbcinst.ini
// of the test's own, found through ODBCSYSINI; nothing system-wide).
#include "data/uprodata.h"

#include <QString>
#include <memory>
#include <ostream>

struct TBanco {
    QString nome;       // "sqlite", "postgres", "odbc_sqlite" or "odbc_postgres"
    TDataBaseType tipo; // dbSqlite, dbPostgres or dbOdbc
};

// Test names and failures show the backend by name.
inline void PrintTo(const TBanco &banco, std::ostream *os) {
    *os << banco.nome.toStdString();
}

// The connection's server name for the backend, loading the demo site on
// first use; empty with motivo filled when the backend is not available.
QString ServidorDeTeste(const TBanco &banco, QString &motivo);

// A new connection on the backend's test database (not yet connected).
std::unique_ptr<TDataBaseReg> NovaConexao(const TBanco &banco, const QString &servidor);

// The ODBC drivers the tests use.
inline constexpr const char *DriverOdbcSqlite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
inline constexpr const char *DriverOdbcPostgres = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";

// The backends, for the parameterised suites.
inline const TBanco BancoSqlite{QStringLiteral("sqlite"), dbSqlite};
inline const TBanco BancoPostgres{QStringLiteral("postgres"), dbPostgres};
inline const TBanco BancoOdbcSqlite{QStringLiteral("odbc_sqlite"), dbOdbc};
inline const TBanco BancoOdbcPostgres{QStringLiteral("odbc_postgres"), dbOdbc};

// The demo script as the given database runs it; dbOdbc means SQLite with
// the declarations its ODBC driver reads as the site's types (INTEGER for
// NUMBER(p) up to 9 digits, NUMERIC, VARCHAR and TEXT for NUMBER, VARCHAR2
// and CLOB).
QString ScriptDoSite(TDataBaseType tipo, const QString &caminhoComum);
