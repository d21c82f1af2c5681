#pragma once
// The client layer's driver interface.  A driver gives sessions and
// forward-only statements; everything else (scrolling, record numbers,
// counts, locate, cached appends, fields) is built once above it, in
// TCursor and the components, so that a new server product needs only this.
#include "data/tipos.h"

#include <QStringList>
#include <memory>

class TDriverComando {
public:
    virtual ~TDriverComando() = default;
    // Prepares the SQL text.  Placeholders are found with AnalisaSql and bound
    // the driver's own way; the names come back from Parametros().
    virtual void Prepara(const QString &sql) = 0;
    virtual const QStringList &Parametros() const = 0;
    // Runs the prepared statement with one value per placeholder (missing
    // values are NULL).  Afterwards Colunas() describes the result (empty for
    // a statement that returns no rows).
    virtual void Executa(const QList<TValorParametro> &valores) = 0;
    virtual const QList<TColunaDesc> &Colunas() const = 0;
    // Fills linha (resized to the column count; its slots are reused) with
    // the next row.  False, with linha untouched, when there are no more.
    virtual bool Proxima(TLinha &linha) = 0;
    // Ends the running result; the statement may be executed again.
    virtual void Fecha() = 0;
};

class TDriverSessao {
public:
    // What a driver can do, for the layers above to choose their way.
    enum Capacidade {
        // Several statements of the session may have open results at once.
        CursoresSimultaneos = 1,
        // Column types come from declarations in the database (so a result
        // can be described before its first row).
        TiposDeclarados = 2,
    };

    virtual ~TDriverSessao() = default;
    virtual int Capacidades() const = 0;
    // servidor: the SQLite file path, the libpq connection string, or the
    // ODBC connection string.
    virtual void Conecta(const QString &servidor, const QString &usuario, const QString &senha) = 0;
    virtual void Desconecta() = 0;
    virtual bool Conectada() const = 0;
    virtual std::unique_ptr<TDriverComando> NovoComando() = 0;
    // Runs a script of several statements separated by ";" (site creation,
    // tests); returns nothing.
    virtual void ExecutaScript(const QString &script) = 0;
};

std::unique_ptr<TDriverSessao> NovaSessaoSqlite();
std::unique_ptr<TDriverSessao> NovaSessaoPostgres();
std::unique_ptr<TDriverSessao> NovaSessaoOdbc();
