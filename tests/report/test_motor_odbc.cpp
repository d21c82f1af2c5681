// The sample reports of the demo site run through the ODBC driver give the
// same pages as on the native drivers: 'ziduriv-run executar --banco
// odbc:CONEXAO' over SQLite's ODBC driver (always, when installed) and over
// psqlODBC (when ZIDURIV_PG names a server), the --texto output compared with
// the reference files in tests/report/referencias.
#include "data/support_bancos.cpp" // the demo site loaded per backend

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TAmostra {
    const char *nome;
    QStringList parametros;
};

const TAmostra kAmostras[] = {
    {"clientes", {}},
    {"vendas_por_cliente", {}},
    {"estoque_por_grupo", {}},
    {"produtos_caros", {}},
    {"vendas_parametros",
     {QStringLiteral("VENDEDOR=Beatriz Lopes"), QStringLiteral("VALORMIN=1000,5"),
      QStringLiteral("DATAINI=01/03/23"), QStringLiteral("DATAFIM=31/05/23 23:59:59"),
      QStringLiteral("SOATIVOS=T")}},
};

struct TResultado {
    int codigo = -1;
    QString saida, erro;
};

// The runner under the Brazilian locale the references were made with; the
// ODBC registry of the test (ODBCSYSINI...) goes along in the environment.
TResultado Executa(const QStringList &argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-run"),
            QStringList{QStringLiteral("executar")} + argumentos);
    p.waitForFinished(120000);
    TResultado r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray Le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a sample on the database and compares its pages with the reference.
void ComparaAmostra(const TAmostra &a, const QString &banco, const QTemporaryDir &dir) {
    SCOPED_TRACE(a.nome);
    const QString texto = dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(a.nome)));
    QStringList args{
        QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio/%1.rel").arg(QLatin1String(a.nome)),
        QStringLiteral("--banco"),
        banco,
        QStringLiteral("--saida"),
        dir.path(),
        QStringLiteral("--texto"),
        texto};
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
