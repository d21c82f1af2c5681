// The sample reports of the demo site run through the ODBC driver give the
// same pages as on the native drivers: 'ziduriv-run executar --banco
// odbc:CONEXAO' over SQLite's ODBC driver (always, when installed) and over
// psqlODBC (when ZIDURIV_PG names a server), the --texto output compared with
// the reference files in tests/report/referencias.
#include "amostras_site.h"
#include "data/support_bancos.cpp" // the demo site loaded per backend

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace amostras;

// Runs a sample on the database and compares its pages with the reference.
void ComparaAmostra(const TAmostra &a, const QString &banco, const QTemporaryDir &dir) {
    SCOPED_TRACE(a.nome);
    const QString texto = dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(a.nome)));
    QStringList args{Relatorio(a.nome), QStringLiteral("--banco"), banco, QStringLiteral("--saida"),
                     dir.path(),        QStringLiteral("--texto"), texto};
    for (const QString &p : a.parametros)
        args << QStringLiteral("--param") << p;
    const TResultado r = Executa(args);
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    const QByteArray esperado =
        Le(QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/referencias/%1.txt")
               .arg(QLatin1String(a.nome)));
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(r.saida, QStringLiteral("ok: %1 paginas\n").arg(esperado.count('\f') + 1));
    EXPECT_EQ(QString::fromUtf8(Le(texto)).toStdString(),
              QString::fromUtf8(esperado).toStdString());
}

class AmostrasOdbc : public ::testing::TestWithParam<TBanco> {
protected:
    void SetUp() override {
        QString motivo;
        servidor = ServidorDeTeste(GetParam(), motivo);
        if (servidor.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
    }
    QString servidor;
    QTemporaryDir dir;
};

TEST_P(AmostrasOdbc, MesmasPaginasQueAReferencia) {
    for (const TAmostra &a : kAmostras)
        ComparaAmostra(a, QStringLiteral("odbc:") + servidor, dir);
}

INSTANTIATE_TEST_SUITE_P(Bancos, AmostrasOdbc,
                         ::testing::Values(BancoOdbcSqlite, BancoOdbcPostgres),
                         [](const auto &info) { return info.param.nome.toStdString(); });

// "oracle:" is the same ODBC driver, logging in as NAUFST (which SQLite's
// driver accepts and ignores).
TEST(AmostrasOracle, TipoOracleUsaOOdbc) {
    QString motivo;
    const QString servidor = ServidorDeTeste(BancoOdbcSqlite, motivo);
    if (servidor.isEmpty())
        GTEST_SKIP() << motivo.toStdString();
    QTemporaryDir dir;
    ComparaAmostra(kAmostras[0], QStringLiteral("oracle:") + servidor, dir);
    // A data source that does not exist: the driver manager's message.
    const TResultado r =
        Executa({QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio/clientes.rel"),
                 QStringLiteral("--banco"), QStringLiteral("oracle:DSN=zd_fonte_inexistente"),
                 QStringLiteral("--saida"), dir.path()});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains(QLatin1String("Data source name not found")))
        << r.erro.toStdString();
}

} // namespace
