#pragma once
// The databases the data-layer tests run against: SQLite always (a temporary
// file loaded with the demo site), PostgreSQL when ZIDURIV_PG names a server
// (a fresh schema per run, loaded with the demo site and dropped at the end).
#include "data/uprodata.h"

#include <QString>
#include <memory>
#include <ostream>

struct TBanco {
    QString nome;       // "sqlite" or "postgres"
    TDataBaseType tipo; // dbSqlite or dbPostgres
};

// Test names and failures show the backend by name.
inline void PrintTo(const TBanco &banco, std::ostream *os) { *os << banco.nome.toStdString(); }

// The connection's server name for the backend, loading the demo site on
// first use; empty with motivo filled when the backend is not available.
QString ServidorDeTeste(const TBanco &banco, QString &motivo);

// A new connection on the backend's test database (not yet connected).
std::unique_ptr<TDataBaseReg> NovaConexao(const TBanco &banco, const QString &servidor);

// The demo script as the given database runs it.
QString ScriptDoSite(TDataBaseType tipo, const QString &caminhoComum);
