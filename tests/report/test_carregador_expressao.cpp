// A report's group-function texts get their compiled expressions when the
// report loads, and an expression that does not compile fails the load (and
// "ziduriv-run verificar") with the expression's message.
#include "executa_runner.h"
#include "support_relatorios.h"

#include "base/erro.h"
#include "base/regini.h"
#include "report/expressao.h"
#include "report/modelo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relatorios;

namespace {
// A group footer of CLIENTE and a summary, each with one group-function text.
QByteArray comExpressoes(const char *rodape, const char *sumario) {
    // The two texts are placed into the template with arg and passed on as UTF-8. T2's
    // GrupoSistema=0 ties the summary text to the report group.
    return ComCabeca(QStringLiteral("[B1]\nClass=TPanel\nHeight=19\nType=Baixo de Grupo/CLIENTE\n"
                                    "[T1]\nClass=TTexto\nFuncao=6\nExpressaoGrupo=%1\n"
                                    "[B2]\nClass=TPanel\nHeight=19\nType=Sumário\n"
                                    "[T2]\nClass=TTexto\nFuncao=6\nGrupoSistema=0\n"
                                    "ExpressaoGrupo=%2\n")
                         .arg(QString::fromUtf8(rodape), QString::fromUtf8(sumario))
                         .toUtf8()
                         .constData());
}

// NumeroExpressoes can be 1 here, when the summary's text fails after the footer's has already
// been compiled.
QString mensagemDe(const QByteArray &bytes) {
    TRegRel rel;
    try {
        rel.Carrega(TRegIniFile::DoConteudo(bytes));
    } catch (const EErro &e) {
        // The text whose expression failed keeps none; the one before it,
        // already loaded, stays until the next load.
        EXPECT_LE(rel.NumeroExpressoes(), 1);
        return e.mensagem();
    }
    return QStringLiteral("(carregou)");
}

using Execucao = TExecucaoRunner;

// The report is written to a temporary file and checked through the runner's "verificar" command;
// if the file cannot be opened, a default-built result is returned, which the checks below do not
// accept.
Execucao verificar(const QByteArray &bytes) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.rel"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    f.close();
    return ExecutaRunner({QStringLiteral("verificar"), caminho});
}
} // namespace

// Each aggregate in the summary's text becomes a numbered variable, so SUM(VALOR)/COUNT(*) reaches
// the parser as "V0/V1"; a lower-case max(valor) still gives a tvMax variable.
TEST(CarregadorExpressao, TextosDeGrupoRecebemExpressaoCompilada) {
    TRegRel rel;
    rel.Carrega(TRegIniFile::DoConteudo(comExpressoes("max(valor)", "SUM(VALOR)/COUNT(*)")));
    ASSERT_EQ(rel.NumeroExpressoes(), 2);

    auto *rodape = dynamic_cast<TExpressao *>(&rel.Expressoes(0));
    ASSERT_NE(rodape, nullptr);
    EXPECT_EQ(rodape, rel.TextoPorNome("T1").ExpressaoGrupo());
    EXPECT_EQ(rodape->Texto(), "max(valor)");
    EXPECT_EQ(rodape->Grupo, 2); // the footer's group level
    ASSERT_EQ(rodape->Variaveis().size(), 1u);
    EXPECT_EQ(rodape->Variaveis()[0].Tipo, tvMax);

    auto *sumario = dynamic_cast<TExpressao *>(&rel.Expressoes(1));
    ASSERT_NE(sumario, nullptr);
    EXPECT_EQ(sumario->Grupo, 0); // the report group
    EXPECT_EQ(sumario->TextoParser(), "V0/V1");
}

// Each bad text is tried both in the summary and in the group footer, and both loads must fail
// with the same message.
TEST(CarregadorExpressao, ExpressaoInvalidaFalhaACarga) {
    const struct {
        const char *expressao, *mensagem;
    } casos[] = {
        {"100+2", "Expressão Inconsistente"},
        {"SUM()", "Expressão Inconsistente"},
        {"SUM(VALOR", "Expressão Inconsistente: falta o \")\" que fecha \"SUM(\""},
        {"ITENS:PESO", "Sql não encontrado: \"ITENS\""},
        {"(VALOR", "Missing brackets in expression (\")\")"},
        {"VALOR+", "Error parsing expression:\rV0+"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(mensagemDe(comExpressoes("SUM(VALOR)", c.expressao)),
                  QString::fromUtf8(c.mensagem))
            << c.expressao;
        EXPECT_EQ(mensagemDe(comExpressoes(c.expressao, "SUM(VALOR)")),
                  QString::fromUtf8(c.mensagem))
            << c.expressao;
    }
}

// A valid report exits with code 0 and a one-line count on standard output; a failing one exits
// with 1 and only the expression's message, plus a newline, on standard error.
TEST(CarregadorExpressao, VerificarMostraAMensagemDaExpressao) {
    const Execucao ok = verificar(comExpressoes("SUM(VALOR)", "COUNT(*)"));
    EXPECT_EQ(ok.codigo, 0);
    EXPECT_EQ(ok.saida, "ok: 2 bandas, 2 objetos, 1 sqls, 0 parametros\n");
    EXPECT_EQ(ok.erro, "");

    const Execucao ruim = verificar(comExpressoes("SUM(VALOR)", "100+2"));
    EXPECT_EQ(ruim.codigo, 1);
    EXPECT_EQ(ruim.saida, "");
    EXPECT_EQ(ruim.erro, "Expressão Inconsistente\n");
}
