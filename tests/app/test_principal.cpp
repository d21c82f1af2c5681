// The main window of a started program: the designer on the site's report
// directory, with the connection and the predefined parameters.
#include "app/inicio.h"
#include "app/principal.h"
#include "base/regional.h"
#include "designer/folha_relatorios.h"
#include "support_site.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Default regional settings make the expected text independent of the machine's locale.
TEST(Principal, DataDeHojeComDiaDaSemana) {
    DefineConfigRegional(TConfigRegional{});
    EXPECT_EQ(TextoDataDeHoje(QDate(2024, 3, 5)), "05/03/2024 - Terça-Feira");
    EXPECT_EQ(TextoDataDeHoje(QDate(2023, 12, 31)), "31/12/2023 - Domingo");
}

TEST(Principal, JanelaListaOsRelatoriosDoDiretorio) {
    // The window's widgets need the application object.
    AppDeTeste();
    QTemporaryDir dir;
    QString motivo;
    const QString banco = BancoDoSite({"sqlite", dbSqlite}, dir.path(), motivo);
    ASSERT_FALSE(banco.isEmpty()) << motivo.toStdString();
    EscreveArquivo(dir.filePath("ConfLoc.ini"), ("[banco]\r\n" + banco).toUtf8());
    // The "sistema" subdirectory and leia.txt are expected to stay out of the list: only .rel
    // files in the report directory itself appear.
    ASSERT_TRUE(QDir(dir.path()).mkpath("comum/Relatorio/sistema"));
    for (const char *n : {"vendas.rel", "Clientes.rel", "abc.rel", "leia.txt"})
        EscreveArquivo(dir.filePath(QString("comum/Relatorio/") + n), "");

    TInicio inicio;
    inicio.DiretorioPrograma = dir.path();
    inicio.PedeSenha = [](const QString &) { return QStringLiteral("x"); };
    inicio.MostraErro = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    ASSERT_TRUE(inicio.Executa());
    // CriaJanelaPrincipal takes over the connection from inicio.
    const std::unique_ptr<TFDesigner> designer = CriaJanelaPrincipal(inicio);
    TFDesigner &janela = *designer;
    EXPECT_EQ(inicio.Banco(), nullptr); // the window owns the connection now
    EXPECT_NE(janela.Banco(), nullptr);
    EXPECT_EQ(janela.windowTitle(), "Tarvo Ziduriv - Manutenção de Relatórios - Versão 5.00");
    QStringList linhas;
    TListaRelatorios *lista = janela.SheetInicial->LBRelatorios;
    for (int i = 0; i < lista->count(); ++i)
        linhas << lista->item(i)->text();
    // Names are grouped by first letter without regard to case. Each group is preceded by a header
    // line, which EhCabecalho recognises.
    EXPECT_EQ(linhas, (QStringList{"[A]--------------------------", "abc.rel",
                                   "[C]--------------------------", "Clientes.rel",
                                   "[V]--------------------------", "vendas.rel"}));
    EXPECT_TRUE(TListaRelatorios::EhCabecalho(lista->item(0)));
    // Panel 3 of the status bar shows today's date in TextoDataDeHoje's format.
    EXPECT_EQ(janela.Painel[3]->text(), TextoDataDeHoje(QDate::currentDate()));
    EXPECT_EQ(janela.Documento().DiretorioRelatorios, inicio.DiretorioRelatorios());
    EXPECT_EQ(janela.ParamsPredefinidos(), (QStringList{"A", "B"}));
}
