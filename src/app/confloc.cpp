/*
 * Reads a local settings file into a TConfLoc: the company from [global] (default "1"), then the
 * database kind and server from [banco], with an unknown kind raised as an error through GeraErro.
 */
#include "app/confloc.h"

#include "base/erro.h"
#include "base/regini.h"

#include <QDir>

TConfLoc LeConfLoc(const QString &arquivo, const QString &diretorioPrograma) {
    const TRegIniFile ini(arquivo);
    TConfLoc c;
    c.Empresa =
        ini.ReadString(QStringLiteral("global"), QStringLiteral("empresa"), QStringLiteral("1"));
    const QString tipo =
        ini.ReadString(QStringLiteral("banco"), QStringLiteral("tipo"), QStringLiteral("sqlite"))
            .trimmed();
    // The kind is matched without regard to case, and a blank kind counts as sqlite.
    if (tipo.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 || tipo.isEmpty())
        c.Tipo = dbSqlite;
    else if (tipo.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
        c.Tipo = dbPostgres;
    else if (tipo.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0)
        c.Tipo = dbOracle;
    else if (tipo.compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0)
        c.Tipo = dbOdbc;
    else
        GeraErro(QStringLiteral("Tipo de banco desconhecido em Confloc.ini: ") + tipo);
    QString servidor = ini.ReadString(QStringLiteral("banco"), QStringLiteral("servidor"), {});
    if (c.Tipo == dbSqlite) {
        // A blank server becomes tarvo.db, so a relative name like "dados/x.db" with directory
        // /opt/p resolves to /opt/p/dados/x.db.
        if (servidor.trimmed().isEmpty())
            servidor = QStringLiteral("tarvo.db");
        // A "file:" URI says its own path and mode.
        c.Servidor = servidor.startsWith(QLatin1String("file:"))
                         ? servidor
                         : QDir(diretorioPrograma).absoluteFilePath(servidor);
    } else {
        // Other kinds keep the server text as read, untrimmed.
        c.Servidor = servidor;
    }
    return c;
}
