#pragma once
// Sites for the start-up tests: a program directory (temporary) with a small
// database holding Config and paramrel, on SQLite always and on PostgreSQL
// when ZIDURIV_PG names a server.
#include "data/conexao.h"

#include "app_de_teste.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

struct TSiteDeTeste {
    QString nome; // "sqlite" or "postgres"
    TDataBaseType tipo;
};
// Test names and messages show the database's name.
inline void PrintTo(const TSiteDeTeste &site, std::ostream *os) {
    *os << site.nome.toStdString();
}

// The "[banco]" lines of a ConfLoc.ini that reach the test database of the
// site; empty with motivo filled when that database is not available.
// Company 1 has a common directory under dirPrograma ("comum/"), company 2
// one without a trailing separator; paramrel holds PARAM B and A.
QString BancoDoSite(const TSiteDeTeste &site, const QString &dirPrograma, QString &motivo);

// A connection string of the PostgreSQL server naming a database that does
// not exist (a server error while connecting).
QString ConexaoPgInexistente();

void EscreveArquivo(const QString &caminho, const QByteArray &conteudo);
