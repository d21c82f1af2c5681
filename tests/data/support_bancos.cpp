/*
 * Builds the test databases and the connection settings the data-layer suites use, and rewrites
 * the demo SQL script for each dialect. ServidorDeTeste keeps one TEstado per backend name in a
 * static map. Its first call builds that backend and records either the server or the reason it is
 * unavailable, and later calls repeat that result. The ODBC PostgreSQL backend reuses the
 * PostgreSQL schema through file-level globals, and TLimpeza drops that schema when the run ends.
 */
#include "support_bancos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>

// Returns an empty string if the script file cannot be opened.
QString ScriptDoSite(TDataBaseType tipo, const QString &caminhoComum) {
    QFile f(QStringLiteral(ZIDURIV_SOURCE_DIR "/site/tarvo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const bool pg = tipo == dbPostgres;
    const bool odbc = tipo == dbOdbc;
    // Matches indented column declarations: leading spaces, a column name, spaces, then an
    // uppercase type name. Type rewrites only apply to such lines, so other SQL keeps its text.
    static const QRegularExpression declaracao(QStringLiteral("^ +[A-Za-z_0-9]+ +[A-Z]"));
    static const QRegularExpression data(QStringLiteral(" DATE( |,|$)"));
    static const QRegularExpression inteiro(QStringLiteral("NUMBER\\([1-9](,0)?\\)"));
    QStringList saida;
    for (QString linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // Lines ending in "-- SQLITE" are dropped for PostgreSQL, and lines ending in "-- PG" for
        // every other type.
        if (linha.endsWith(pg ? QLatin1String("-- SQLITE") : QLatin1String("-- PG")))
            continue;
        linha.replace(QLatin1String("@PATH_COMUM@"), caminhoComum);
        if (pg && declaracao.match(linha).hasMatch()) {
            linha.replace(QLatin1String("NUMBER("), QLatin1String("NUMERIC("));
            linha.replace(QLatin1String("VARCHAR2("), QLatin1String("VARCHAR("));
            linha.replace(QLatin1String(" CLOB"), QLatin1String(" TEXT"));
            // " DATE" followed by a space, a comma or the end of the line becomes TIMESTAMP(0),
            // keeping that character through \1. For example, " D DATE," becomes " D
            // TIMESTAMP(0),".
            linha.replace(data, QStringLiteral(" TIMESTAMP(0)\\1"));
        }
        if (odbc && declaracao.match(linha).hasMatch()) {
            // This must run before NUMBER( is renamed, or the pattern could no longer match.
            // NUMBER(5) and NUMBER(9,0) become INTEGER; NUMBER(10) does not match and becomes
            // NUMERIC(10).
            linha.replace(inteiro, QStringLiteral("INTEGER"));
            linha.replace(QLatin1String("NUMBER("), QLatin1String("NUMERIC("));
            linha.replace(QLatin1String("VARCHAR2("), QLatin1String("VARCHAR("));
            linha.replace(QLatin1String(" CLOB"), QLatin1String(" TEXT"));
        }
        saida << linha;
    }
    return saida.join(QLatin1Char('\n'));
}

namespace {

// The cached outcome for one backend. pronto is set before the first attempt, so a failed setup is
// not retried.
struct TEstado {
    QString servidor;
    QString motivo;
    bool pronto = false;
};

// Keyed by TBanco::nome, because both ODBC backends share the type dbOdbc.
std::map<QString, TEstado> &estados() {
    static std::map<QString, TEstado> e;
    return e;
}

// A single temporary directory for the run. It holds the SQLite files and the ODBC ini files.
QTemporaryDir &diretorio() {
    static QTemporaryDir d;
    return d;
}

// Set only once the schema exists. While it is empty, TLimpeza has nothing to drop.
QString esquemaPg;
// The value of ZIDURIV_PG. It is set by the PostgreSQL branch and later read by the ODBC
// PostgreSQL branch and by TLimpeza.
QString conexaoPg;

// Drops the PostgreSQL schema of the run when the program ends.
class TLimpeza : public ::testing::Environment {
public:
    // Any error is swallowed, so a failed cleanup does not change the run's result. CASCADE also
    // removes the tables inside the schema.
    void TearDown() override {
        if (esquemaPg.isEmpty())
            return;
        try {
            TDataBaseReg db;
            db.SetDataBaseType(dbPostgres);
            db.SetOraParams({QStringLiteral("ServerName=") + conexaoPg});
            db.ExecutaScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquemaPg));
        } catch (...) {
        }
    }
};
// gtest takes ownership of the environment. The pointer is kept only so the registration happens
// during static initialisation.
const auto *registro = ::testing::AddGlobalTestEnvironment(new TLimpeza);

} // namespace

namespace {

// The ODBC registry of the run: psqlODBC registered in an odbcinst.ini and
// the test schema as the DSN "tarvo_pg" in an odbc.ini, both in a temporary
// directory that ODBCSYSINI points the driver manager at.
QString dsnPostgres(const QString &conexao, const QString &esquema, QString &motivo) {
    // A null result means ZIDURIV_PG could not be parsed as a libpq connection string.
    PQconninfoOption *opcoes = PQconninfoParse(conexao.toUtf8().constData(), nullptr);
    if (!opcoes) {
        motivo = QStringLiteral("ZIDURIV_PG não é uma conexão libpq válida");
        return QString();
    }
    std::map<QString, QString> v;
    // The option array ends at the entry whose keyword is null. Only options with a value are
    // kept.
    for (PQconninfoOption *o = opcoes; o->keyword; ++o)
        if (o->val)
            v[QString::fromUtf8(o->keyword)] = QString::fromUtf8(o->val);
    // The values were already copied into QStrings, so the libpq array can be freed here.
    PQconninfoFree(opcoes);
    const QString dir = diretorio().filePath(QStringLiteral("odbc"));
    QDir().mkpath(dir);
    QFile inst(dir + QStringLiteral("/odbcinst.ini"));
    QFile dsn(dir + QStringLiteral("/odbc.ini"));
    if (!inst.open(QIODevice::WriteOnly) || !dsn.open(QIODevice::WriteOnly)) {
        motivo = QStringLiteral("não foi possível escrever o odbc.ini de teste");
        return QString();
    }
    inst.write(QStringLiteral("[PostgreSQL Unicode]\nDriver=%1\n")
                   .arg(QString::fromLatin1(DriverOdbcPostgres))
                   .toUtf8());
    // Text columns as text rather than long text (memo), parameters written
    // into the statement so that the server infers their types as it does
    // for the native driver, and the run's schema first on the path.
    QString ini = QStringLiteral("[tarvo_pg]\nDriver=PostgreSQL Unicode\n");
    // Maps libpq keywords to psqlODBC keys. Empty or missing ones are left out of the DSN.
    const std::pair<const char *, const char *> chaves[] = {{"host", "Servername"},
                                                            {"port", "Port"},
                                                            {"dbname", "Database"},
                                                            {"user", "Username"},
                                                            {"password", "Password"}};
    for (const auto &[pq, odbcChave] : chaves)
        if (!v[QString::fromLatin1(pq)].isEmpty())
            ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(odbcChave),
                                                 v[QString::fromLatin1(pq)]);
    ini += QStringLiteral("TextAsLongVarchar=0\nUseServerSidePrepare=0\n"
                          "ConnSettings=SET search_path TO %1\n")
               .arg(esquema);
    dsn.write(ini.toUtf8());
    // Points the ODBC driver manager at the two files written above, in the temporary directory.
    qputenv("ODBCSYSINI", dir.toUtf8());
    qputenv("ODBCINSTINI", "odbcinst.ini");
    qputenv("ODBCINI", (dir + QStringLiteral("/odbc.ini")).toUtf8());
    // Names the [tarvo_pg] section written to odbc.ini.
    return QStringLiteral("DSN=tarvo_pg");
}

} // namespace

// The server is passed as a single ServerName= entry in the OraParams list.
std::unique_ptr<TDataBaseReg> NovaConexao(const TBanco &banco, const QString &servidor) {
    auto db = std::make_unique<TDataBaseReg>();
    db->SetDataBaseType(banco.tipo);
    db->SetOraParams({QStringLiteral("ServerName=") + servidor});
    return db;
}

QString ServidorDeTeste(const TBanco &banco, QString &motivo) {
    // operator[] creates a default entry, with pronto false, the first time a backend name is
    // seen.
    TEstado &e = estados()[banco.nome];
    if (!e.pronto) {
        e.pronto = true;
        try {
            // Names are compared before types because both ODBC backends are dbOdbc. The dbSqlite
            // test therefore comes after them.
            if (banco.nome == BancoOdbcSqlite.nome) {
                if (!QFileInfo::exists(QString::fromLatin1(DriverOdbcSqlite))) {
                    e.motivo = QStringLiteral("driver ODBC do SQLite não instalado: %1")
                                   .arg(QString::fromLatin1(DriverOdbcSqlite));
                } else {
                    // A file separate from tarvo.db, because it is loaded with the dbOdbc variant
                    // of the script.
                    const QString arquivo = diretorio().filePath(QStringLiteral("tarvo_odbc.db"));
                    // Created and loaded through the native SQLite backend; only the finished file
                    // is then opened through ODBC.
                    auto db =
                        NovaConexao(BancoSqlite, QStringLiteral("file:%1?mode=rwc").arg(arquivo));
                    db->ExecutaScript(QStringLiteral("BEGIN;\n%1\nCOMMIT;")
                                          .arg(ScriptDoSite(dbOdbc, QStringLiteral("/comum/"))));
                    // The connection string names the driver library directly, so no DSN is
                    // needed.
                    e.servidor = QStringLiteral("Driver=%1;Database=%2")
                                     .arg(QString::fromLatin1(DriverOdbcSqlite), arquivo);
                }
            } else if (banco.nome == BancoOdbcPostgres.nome) {
                QString motivoPg;
                if (!QFileInfo::exists(QString::fromLatin1(DriverOdbcPostgres)))
                    e.motivo = QStringLiteral("driver ODBC do PostgreSQL não instalado: %1")
                                   .arg(QString::fromLatin1(DriverOdbcPostgres));
                else if (ServidorDeTeste(BancoPostgres, motivoPg).isEmpty())
                    e.motivo = motivoPg;
                else
                    e.servidor = dsnPostgres(conexaoPg, esquemaPg, e.motivo);
            } else if (banco.tipo == dbSqlite) {
                const QString arquivo = diretorio().filePath(QStringLiteral("tarvo.db"));
                // mode=rwc creates the file if it does not exist.
                auto db = NovaConexao(banco, QStringLiteral("file:%1?mode=rwc").arg(arquivo));
                // One transaction: without it every statement waits for the disk.
                db->ExecutaScript(QStringLiteral("BEGIN;\n%1\nCOMMIT;")
                                      .arg(ScriptDoSite(dbSqlite, QStringLiteral("/comum/"))));
                // For native SQLite, the server is just the file path.
                e.servidor = arquivo;
            } else {
                // Only dbPostgres reaches this branch.
                conexaoPg = qEnvironmentVariable("ZIDURIV_PG");
                if (conexaoPg.isEmpty()) {
                    e.motivo = QStringLiteral("ZIDURIV_PG não definida: sem servidor PostgreSQL");
                } else {
                    // A schema of its own, so that runs never meet.
                    const QString esquema = QStringLiteral("zd_teste_%1_%2")
                                                .arg(QCoreApplication::applicationPid())
                                                .arg(QDateTime::currentMSecsSinceEpoch());
                    auto db = NovaConexao(banco, conexaoPg);
                    db->ExecutaScript(QStringLiteral("CREATE SCHEMA %1").arg(esquema));
                    // Recorded right after CREATE, so TLimpeza drops the schema even if loading
                    // the script fails below.
                    esquemaPg = esquema;
                    // The options make every connection built from this server use the run's
                    // schema.
                    e.servidor =
                        QStringLiteral("%1 options='-c search_path=%2'").arg(conexaoPg, esquema);
                    // A second connection is needed because the first has no search_path and would
                    // load the tables outside the schema.
                    auto carga = NovaConexao(banco, e.servidor);
                    carga->ExecutaScript(ScriptDoSite(dbPostgres, QStringLiteral("/comum/")));
                }
            }
        } catch (const std::exception &x) {
            e.servidor.clear();
            e.motivo =
                QStringLiteral("%1 indisponível: %2").arg(banco.nome, QString::fromUtf8(x.what()));
        }
    }
    // Every call, first or later, answers from the cached entry.
    motivo = e.motivo;
    return e.servidor;
}
