/*
 * Prepares test sites for the start-up tests and writes their files. Script holds the SQL that
 * fills Config and paramrel. BancoDoSite runs that SQL either in a SQLite file inside the program
 * directory or in a fresh PostgreSQL schema, and returns the "[banco]" lines that lead TInicio to
 * it. Each schema it creates is recorded in g_esquemasPg, and a global gtest environment drops
 * them all after the last test. ConexaoPgInexistente gives a connection string that the server
 * refuses.
 */
#include "support_site.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// A failed ASSERT here only returns from this helper, so the calling test keeps running and the
// fatal failure is still recorded.
void EscreveArquivo(const QString &caminho, const QByteArray &conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(conteudo);
}

namespace {

QString Script(const QString &comum) {
    QString c = comum;
    // Doubling each quote keeps a directory that contains an apostrophe as one SQL literal: o'x
    // becomes o''x inside '...'.
    c.replace(QLatin1Char('\''), QLatin1String("''"));
    // Company 1's directory ends in "comum/" and company 2's in "semBarra" with no separator. B is
    // inserted before A, so the A, B order the tests expect cannot come from insertion order
    // alone.
    return QStringLiteral("CREATE TABLE Config (id NUMERIC(6) NOT NULL PRIMARY KEY, Path_Comum "
                          "VARCHAR(250));\n"
                          "INSERT INTO Config VALUES (1, '%1comum/');\n"
                          "INSERT INTO Config VALUES (2, '%1semBarra');\n"
                          "CREATE TABLE paramrel (PARAM VARCHAR(60) NOT NULL PRIMARY KEY, TEXTO "
                          "VARCHAR(60));\n"
                          "INSERT INTO paramrel VALUES ('B', 'Texto de B');\n"
                          "INSERT INTO paramrel VALUES ('A', 'Texto de A');\n")
        .arg(c);
}

// Holds each PostgreSQL schema created in this run, for the teardown to drop.
QStringList g_esquemasPg;

struct TLimpezaPg : ::testing::Environment {
    void TearDown() override {
        for (const QString &esquema : g_esquemasPg) {
            // Each drop opens its own connection, and every exception is swallowed, so one schema
            // that fails to drop neither stops the others nor changes the run's result.
            try {
                TDataBaseReg db;
                db.SetDataBaseType(dbPostgres);
                db.SetOraParams(
                    {QStringLiteral("ServerName=") + qEnvironmentVariable("ZIDURIV_PG")});
                db.ExecutaScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
            } catch (...) {
            }
        }
    }
};
// Registering during static initialisation hands the object to gtest, which calls TearDown once
// after all tests.
const auto *g_limpeza = ::testing::AddGlobalTestEnvironment(new TLimpezaPg);

} // namespace

QString BancoDoSite(const TSiteDeTeste &site, const QString &dirPrograma, QString &motivo) {
    // The path is made absolute and given a trailing '/' so that Config stores full paths even
    // when dirPrograma is relative.
    const QString comum = QDir(dirPrograma).absolutePath() + QLatin1Char('/');
    try {
        if (site.tipo == dbSqlite) {
            const QString arquivo = QDir(dirPrograma).filePath(QStringLiteral("dados.db"));
            TDataBaseReg db;
            db.SetDataBaseType(dbSqlite);
            // mode=rwc creates the file. The returned servidor names only "dados.db", which the
            // start-up resolves against the program directory.
            db.SetOraParams({QStringLiteral("ServerName=file:%1?mode=rwc").arg(arquivo)});
            db.ExecutaScript(Script(comum));
            return QStringLiteral("tipo=sqlite\r\nservidor=dados.db\r\n");
        }
        const QString conexao = qEnvironmentVariable("ZIDURIV_PG");
        // An empty return with motivo set tells the caller to skip rather than fail.
        if (conexao.isEmpty()) {
            motivo = QStringLiteral("ZIDURIV_PG não definida: sem servidor PostgreSQL");
            return {};
        }
        // A schema of its own per site, so that tests and runs never meet.
        static int n = 0;
        // The process id, the millisecond time and a counter together keep names apart across runs
        // and between calls within the same millisecond.
        const QString esquema = QStringLiteral("zd_app_%1_%2_%3")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QDateTime::currentMSecsSinceEpoch())
                                    .arg(++n);
        TDataBaseReg db;
        db.SetDataBaseType(dbPostgres);
        db.SetOraParams({QStringLiteral("ServerName=") + conexao});
        // The role is created only when absent, since roles are shared by the whole server. It
        // gets usage on the schema and select on the two tables. search_path makes Script's tables
        // land in the new schema.
        db.ExecutaScript(
            QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles "
                           "WHERE rolname = 'NAUFST') THEN CREATE ROLE \"NAUFST\" "
                           "LOGIN; END IF; END $$;\n"
                           "CREATE SCHEMA %1;\nGRANT USAGE ON SCHEMA %1 TO \"NAUFST\";\n"
                           "SET search_path TO %1;\n%2"
                           "GRANT SELECT ON Config, paramrel TO \"NAUFST\";\n")
                .arg(esquema, Script(comum)));
        // Recorded only after the script has run without an exception.
        g_esquemasPg << esquema;
        // The options clause sets the search path for the program's connection, so its unqualified
        // table names reach this schema.
        return QStringLiteral("tipo=postgres\r\nservidor=%1 options='-c search_path=%2'\r\n")
            .arg(conexao, esquema);
    } catch (const std::exception &e) {
        // Any exception becomes a skip reason that names the site.
        motivo = QStringLiteral("%1 indisponível: %2").arg(site.nome, QString::fromUtf8(e.what()));
        return {};
    }
}

QString ConexaoPgInexistente() {
    // Appends a database name the server lacks, so connecting fails with a server error whose text
    // names it.
    return qEnvironmentVariable("ZIDURIV_PG") + QStringLiteral(" dbname=zd_nao_existe");
}
