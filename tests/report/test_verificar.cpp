// "ziduriv-run verificar" on the worked example and on every broken file of
// the loader's table: the counts on standard output with exit code 0, or the
// engine's message on standard error with exit code 1.
#include "executa_runner.h"
#include "support_relatorios.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relatorios;

namespace {
using Resultado = TExecucaoRunner;

Resultado verificar(const QString &arquivo) {
    return ExecutaRunner({QStringLiteral("verificar"), arquivo});
}
} // namespace

TEST(Verificar, ExemploCarrega) {
    const Resultado r =
        verificar(QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/dados/exemplo.rel"));
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida, "ok: 2 bandas, 2 objetos, 1 sqls, 1 parametros\n");
    EXPECT_EQ(r.erro, "");
}

TEST(Verificar, ArquivoAusente) {
    const Resultado r = verificar(QStringLiteral("/nao/existe/Vendas.rel"));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erro, "Arquivo Não Existente: /nao/existe/Vendas.rel\n");
}

TEST(Verificar, CadaFalhaDaTabela) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const CasoFalha &c : CasosFalha()) {
        SCOPED_TRACE(c.nome);
        const QString caminho = tmp.filePath(QString::fromUtf8(c.nome) + ".rel");
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.semCabeca ? Arquivo(QString::fromUtf8(c.secoes)) : ComCabeca(c.secoes));
        f.close();
        const Resultado r = verificar(caminho);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.saida, "");
        EXPECT_EQ(r.erro, QString::fromUtf8(c.mensagem) + "\n");
    }
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
