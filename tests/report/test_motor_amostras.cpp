// The sample reports of the demo site, run with 'ziduriv-run executar' as a
// user runs them, their --texto output compared with the reference files in
// tests/report/referencias.  On SQLite always; on PostgreSQL when ZIDURIV_PG
// names a server (skipped, with the reason, otherwise).  The samples use no
// date or time functions, so the references do not depend on the clock.
#include "amostras_site.h"
#include "data/support_bancos.cpp" // the demo site loaded per backend

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace amostras;

class AmostrasTest : public ::testing::TestWithParam<TBanco> {
protected:
    void SetUp() override {
        QString motivo;
        servidor = ServidorDeTeste(GetParam(), motivo);
        if (servidor.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        banco = GetParam().nome + QLatin1Char(':') + servidor;
    }
    QString servidor, banco;
    QTemporaryDir dir;
};

TEST_P(AmostrasTest, TextoIgualAReferencia) {
    for (const TAmostra &a : kAmostras) {
        SCOPED_TRACE(a.nome);
        const QString texto = dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(a.nome)));
        QStringList args{
            Relatorio(a.nome), QStringLiteral("--banco"), banco, QStringLiteral("--saida"),
            dir.path(),        QStringLiteral("--texto"), texto};
        for (const QString &p : a.parametros)
            args << QStringLiteral("--param") << p;
        const TResultado r = Executa(args);
        ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
        EXPECT_TRUE(r.saida.startsWith(QLatin1String("ok: ")) &&
                    r.saida.endsWith(QLatin1String(" paginas\n")))
            << r.saida.toStdString();
        const QByteArray obtido = Le(texto);
        const QByteArray esperado =
            Le(QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/referencias/%1.txt")
                   .arg(QLatin1String(a.nome)));
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(obtido.count('\f') + 1, r.saida.mid(4).split(QLatin1Char(' '))[0].toInt());
        EXPECT_EQ(QString::fromUtf8(obtido).toStdString(),
                  QString::fromUtf8(esperado).toStdString());
    }
}

// --paginas lays out up to that page: the pages before it are counted but
// not filled; --csv writes the detail rows after them.
TEST_P(AmostrasTest, PaginasECsv) {
    const QString texto = dir.filePath(QStringLiteral("p.txt"));
    const QString csv = dir.filePath(QStringLiteral("p.csv"));
    const TResultado r =
        Executa({Relatorio("clientes"), QStringLiteral("--banco"), banco, QStringLiteral("--saida"),
                 dir.path(), QStringLiteral("--paginas"), QStringLiteral("2"),
                 QStringLiteral("--texto"), texto, QStringLiteral("--csv"), csv});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, QStringLiteral("ok: 2 paginas\n"));
    const QStringList paginas = QString::fromUtf8(Le(texto)).split(QLatin1Char('\f'));
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].isEmpty());
    const QString referencia = QString::fromUtf8(
        Le(QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/referencias/clientes.txt")));
    EXPECT_EQ(paginas[1], referencia.split(QLatin1Char('\f'))[1]);
    const QList<QByteArray> linhas = Le(csv).split('\n');
    ASSERT_EQ(linhas.size(), 602); // names, 600 clients, nothing after the last CR LF
    EXPECT_EQ(linhas[0], QByteArray("CODIGO;NOME;CIDADE;UF;LIMITE_CREDITO\r"));
    EXPECT_EQ(linhas[1], QByteArray("1;Jo\xe3o Silva Ara\xfajo;Belo Horizonte;MG;4.850,00\r"));
}

INSTANTIATE_TEST_SUITE_P(Bancos, AmostrasTest,
                         ::testing::Values(TBanco{QStringLiteral("sqlite"), dbSqlite},
                                           TBanco{QStringLiteral("postgres"), dbPostgres}),
                         [](const auto &info) { return info.param.nome.toStdString(); });

// Failures: the engine's message on standard error, exit 1.
TEST(ExecutarFalhas, MensagemECodigo) {
    QString motivo;
    const QString servidor = ServidorDeTeste(TBanco{QStringLiteral("sqlite"), dbSqlite}, motivo);
    ASSERT_FALSE(servidor.isEmpty()) << motivo.toStdString();
    QTemporaryDir dir;
    const QString banco = QStringLiteral("sqlite:") + servidor;
    struct Caso {
        QStringList args;
        QString mensagem;
    };
    const Caso casos[] = {
        {{Relatorio("vendas_parametros"), QStringLiteral("--param"),
          QStringLiteral("DATAINI=31/02/05")},
         QStringLiteral("'31/02/05' não é uma data válida\n")},
        {{Relatorio("clientes"), QStringLiteral("--param"), QStringLiteral("X=1")},
         QStringLiteral("O relatório não tem o parâmetro \"X\"\n")},
        {{dir.filePath(QStringLiteral("nada.rel"))},
         QStringLiteral("Arquivo Não Existente: ") + dir.filePath(QStringLiteral("nada.rel")) +
             QLatin1Char('\n')},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        const TResultado r = Executa(c.args + QStringList{QStringLiteral("--banco"), banco,
                                                          QStringLiteral("--saida"), dir.path()});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.erro, c.mensagem);
        EXPECT_TRUE(r.saida.isEmpty());
    }
}

} // namespace
