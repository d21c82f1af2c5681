#include "support_bancos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

QString ScriptDoSite(TDataBaseType tipo, const QString &caminhoComum) {
    QFile f(QStringLiteral(ZIDURIV_SOURCE_DIR "/site/tarvo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const bool pg = tipo == dbPostgres;
    static const QRegularExpression declaracao(QStringLiteral("^ +[A-Za-z_0-9]+ +[A-Z]"));
    static const QRegularExpression data(QStringLiteral(" DATE( |,|$)"));
    QStringList saida;
    for (QString linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (linha.endsWith(pg ? QLatin1String("-- SQLITE") : QLatin1String("-- PG")))
            continue;
        linha.replace(QLatin1String("@PATH_COMUM@"), caminhoComum);
        if (pg && declaracao.match(linha).hasMatch()) {
            linha.replace(QLatin1String("NUMBER("), QLatin1String("NUMERIC("));
            linha.replace(QLatin1String("VARCHAR2("), QLatin1String("VARCHAR("));
            linha.replace(QLatin1String(" CLOB"), QLatin1String(" TEXT"));
            linha.replace(data, QStringLiteral(" TIMESTAMP(0)\\1"));
        }
        saida << linha;
    }
    return saida.join(QLatin1Char('\n'));
}

namespace {

struct TEstado {
    QString servidor;
    QString motivo;
    bool pronto = false;
};

std::map<QString, TEstado> &estados() {
    static std::map<QString, TEstado> e;
    return e;
}

QTemporaryDir &diretorio() {
    static QTemporaryDir d;
    return d;
}

QString esquemaPg;
QString conexaoPg;

// Drops the PostgreSQL schema of the run when the program ends.
class TLimpeza : public ::testing::Environment {
public:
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
const auto *registro = ::testing::AddGlobalTestEnvironment(new TLimpeza);

} // namespace

std::unique_ptr<TDataBaseReg> NovaConexao(const TBanco &banco, const QString &servidor) {
    auto db = std::make_unique<TDataBaseReg>();
    db->SetDataBaseType(banco.tipo);
    db->SetOraParams({QStringLiteral("ServerName=") + servidor});
    return db;
}

QString ServidorDeTeste(const TBanco &banco, QString &motivo) {
    TEstado &e = estados()[banco.nome];
    if (!e.pronto) {
        e.pronto = true;
        try {
            if (banco.tipo == dbSqlite) {
                const QString arquivo = diretorio().filePath(QStringLiteral("tarvo.db"));
                auto db = NovaConexao(banco, QStringLiteral("file:%1?mode=rwc").arg(arquivo));
                // One transaction: without it every statement waits for the disk.
                db->ExecutaScript(QStringLiteral("BEGIN;\n%1\nCOMMIT;")
                                      .arg(ScriptDoSite(dbSqlite, QStringLiteral("/comum/"))));
                e.servidor = arquivo;
            } else {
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
                    esquemaPg = esquema;
                    e.servidor =
                        QStringLiteral("%1 options='-c search_path=%2'").arg(conexaoPg, esquema);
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
    motivo = e.motivo;
    return e.servidor;
}
