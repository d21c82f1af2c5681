// Start-up of the program against SQLite, and PostgreSQL when ZIDURIV_PG
// names a server: every way it can end, with the message the user reads.
#include "app/confloc.h"
#include "app/inicio.h"
#include "data/speedquery.h"
#include "support_site.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs each start-up test once per site. SetUp builds the site's database in a fresh temporary
// directory and skips the test when that database is unavailable.
class Inicio : public ::testing::TestWithParam<TSiteDeTeste> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_banco = BancoDoSite(GetParam(), m_dir.path(), m_motivo);
        if (m_banco.isEmpty())
            GTEST_SKIP() << m_motivo.toStdString();
        m_inicio.DiretorioPrograma = m_dir.path() + QLatin1Char('/');
        // Records every prompt and answers with m_senha. Clearing m_senha plays a user who enters
        // nothing or cancels.
        m_inicio.PedeSenha = [this](const QString &prompt) {
            m_pedidos << prompt;
            return m_senha;
        };
        // Messages are collected instead of shown, so tests compare their exact text and count.
        m_inicio.MostraErro = [this](const QString &m) { m_mensagens << m; };
    }

    void ConfLoc(const QString &global, const QString &banco) {
        // The global text goes before "[banco]"; passing "" gives a file with no global section.
        EscreveArquivo(m_dir.filePath("ConfLoc.ini"), (global + "[banco]\r\n" + banco).toUtf8());
    }

    QTemporaryDir m_dir;
    QString m_banco, m_motivo;
    TInicio m_inicio;
    QString m_senha = QStringLiteral("segredo");
    QStringList m_pedidos, m_mensagens;
};

// No ConfLoc.ini exists, so the start-up ends before asking for the password and holds no
// connection.
TEST_P(Inicio, SemConfLocTerminaComAMensagem) {
    EXPECT_FALSE(m_inicio.Executa());
    EXPECT_EQ(m_mensagens, QStringList{"Faltando arquivo de configuração: Confloc.ini"});
    EXPECT_TRUE(m_pedidos.isEmpty());
    EXPECT_EQ(m_inicio.Banco(), nullptr);
}

// With no company given, company 1's Config row supplies the common directory. The report
// directory appends "Relatorio" and a backslash to it.
TEST_P(Inicio, SemEmpresaUsaAUmEPedeASenha) {
    ConfLoc("", m_banco);
    ASSERT_TRUE(m_inicio.Executa()) << m_mensagens.join("|").toStdString();
    EXPECT_TRUE(m_mensagens.isEmpty());
    EXPECT_EQ(m_pedidos, QStringList{"Login no banco"});
    EXPECT_EQ(m_inicio.Empresa(), "1");
    const QString comum = QDir(m_dir.path()).absolutePath() + "/comum/";
    EXPECT_EQ(m_inicio.DiretorioComum(), comum);
    EXPECT_EQ(m_inicio.DiretorioRelatorios(), comum + "Relatorio\\");
    EXPECT_EQ(m_inicio.ParamsPredefinidos(), (QStringList{"A", "B"}));
    EXPECT_EQ(m_inicio.TextosParams(), (QStringList{"Texto de A", "Texto de B"}));
    // The session logged in as the fixed user with the typed password.
    ASSERT_NE(m_inicio.Banco(), nullptr);
    EXPECT_TRUE(m_inicio.Banco()->Connected());
    EXPECT_EQ(m_inicio.Banco()->Session()->UserName, "NAUFST");
    EXPECT_EQ(m_inicio.Banco()->Session()->Password, "segredo");
    // Only PostgreSQL has a server-side user to check. It is the role that BancoDoSite created.
    if (GetParam().tipo == dbPostgres) {
        TSpeedQuery q;
        q.SetDataBase(m_inicio.Banco());
        q.SetSql(QStringLiteral("select current_user as usuario"));
        q.Open();
        EXPECT_EQ(q.FieldByName("usuario")->AsString(), "NAUFST");
    }
}

TEST_P(Inicio, SecaoGlobalSemChaveEmpresaTambemUsaAUm) {
    ConfLoc("[global]\r\noutra=5\r\n", m_banco);
    ASSERT_TRUE(m_inicio.Executa()) << m_mensagens.join("|").toStdString();
    EXPECT_EQ(m_inicio.Empresa(), "1");
}

// Company 2's directory has no trailing separator, and the report directory is appended to it as
// is.
TEST_P(Inicio, DiretorioSemSeparadorEConcatenado) {
    ConfLoc("[global]\r\nempresa=2\r\n", m_banco);
    ASSERT_TRUE(m_inicio.Executa()) << m_mensagens.join("|").toStdString();
    EXPECT_EQ(m_inicio.DiretorioRelatorios(),
              QDir(m_dir.path()).absolutePath() + "/semBarraRelatorio\\");
}

// Company 3 has no Config row.
TEST_P(Inicio, EmpresaSemConfiguracaoTerminaComAMensagem) {
    ConfLoc("[global]\r\nempresa=3\r\n", m_banco);
    EXPECT_FALSE(m_inicio.Executa());
    EXPECT_EQ(m_mensagens, QStringList{"Não existe configuração para a empresa: 3"});
    EXPECT_EQ(m_inicio.Banco(), nullptr);
}

TEST_P(Inicio, EmpresaComSqlNaoEntraNoComando) {
    // Pasted into the SQL, this text would select company 1 (or every row).
    for (const QString empresa : {"3 or 1=1", "0 union select '/etc/'"}) {
        // The loop shares one fixture, so messages are cleared and ConfLoc.ini is rewritten on
        // each pass.
        m_mensagens.clear();
        ConfLoc("[global]\r\nempresa=" + empresa + "\r\n", m_banco);
        EXPECT_FALSE(m_inicio.Executa()) << empresa.toStdString();
        ASSERT_EQ(m_mensagens.size(), 1);
        // SQLite compares the text with no row; PostgreSQL refuses the text
        // as a number.  Either way the program ends with a message.
        if (GetParam().tipo == dbSqlite)
            EXPECT_EQ(m_mensagens[0], "Não existe configuração para a empresa: " + empresa);
        else
            EXPECT_TRUE(m_mensagens[0].contains(empresa)) << m_mensagens[0].toStdString();
        EXPECT_EQ(m_inicio.Banco(), nullptr);
    }
}

// An empty password ends the start-up as abandoned, with no message and a single prompt.
TEST_P(Inicio, SenhaVaziaOuCanceladaTerminaSemMensagem) {
    ConfLoc("[global]\r\nempresa=1\r\n", m_banco);
    m_senha.clear();
    EXPECT_FALSE(m_inicio.Executa());
    EXPECT_TRUE(m_inicio.LoginAbandonado());
    EXPECT_TRUE(m_mensagens.isEmpty());
    EXPECT_EQ(m_pedidos, QStringList{"Login no banco"});
    EXPECT_EQ(m_inicio.Banco(), nullptr);
}

// For SQLite a missing file is named, and the message must carry its path resolved against the
// program directory.
TEST_P(Inicio, ErroDoServidorAoConectarTerminaComAMensagemDele) {
    const QString banco = GetParam().tipo == dbSqlite
                              ? QStringLiteral("tipo=sqlite\r\nservidor=nao_existe.db\r\n")
                              : "tipo=postgres\r\nservidor=" + ConexaoPgInexistente() + "\r\n";
    ConfLoc("", banco);
    EXPECT_FALSE(m_inicio.Executa());
    ASSERT_EQ(m_mensagens.size(), 1);
    if (GetParam().tipo == dbSqlite)
        EXPECT_TRUE(m_mensagens[0].contains(m_dir.filePath("nao_existe.db")))
            << m_mensagens[0].toStdString();
    else
        EXPECT_TRUE(m_mensagens[0].contains("zd_nao_existe")) << m_mensagens[0].toStdString();
    EXPECT_FALSE(m_inicio.LoginAbandonado());
    // Connecting must not create the missing file.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("nao_existe.db")));
}

// An unknown type ends the start-up before any prompt.
TEST_P(Inicio, TipoDeBancoDesconhecidoTerminaComMensagem) {
    ConfLoc("", "tipo=interbase\r\n");
    EXPECT_FALSE(m_inicio.Executa());
    EXPECT_EQ(m_mensagens, QStringList{"Tipo de banco desconhecido em Confloc.ini: interbase"});
    EXPECT_TRUE(m_pedidos.isEmpty());
}

// The generator names each instance after the site, so results read like ".../sqlite" and
// ".../postgres".
INSTANTIATE_TEST_SUITE_P(Bancos, Inicio,
                         ::testing::Values(TSiteDeTeste{"sqlite", dbSqlite},
                                           TSiteDeTeste{"postgres", dbPostgres}),
                         [](const auto &info) { return info.param.nome.toStdString(); });

// Section names, key names and the type value are matched without regard to case. Without a banco
// section, the default database file in the directory is used. An absolute path is kept, a
// relative one becomes absolute against the directory, and "file:" URIs, Oracle and ODBC strings
// pass through unchanged.
TEST(ConfLoc, LeEmpresaTipoEServidor) {
    QTemporaryDir dir;
    const QString arq = dir.filePath("ConfLoc.ini");
    struct Caso {
        QByteArray conteudo;
        QString empresa;
        TDataBaseType tipo;
        QString servidor;
    } casos[] = {
        {"[global]\r\nempresa=7\r\n", "7", dbSqlite, dir.filePath("tarvo.db")},
        {"[GLOBAL]\r\nEmpresa=8\r\n[Banco]\r\nTipo=Postgres\r\nservidor=host=x dbname=y\r\n", "8",
         dbPostgres, "host=x dbname=y"},
        {"[banco]\r\nservidor=/abs/site.db\r\n", "1", dbSqlite, "/abs/site.db"},
        {"[banco]\r\nservidor=../site/t.db\r\n", "1", dbSqlite,
         QDir(dir.path()).absoluteFilePath("../site/t.db")},
        {"[banco]\r\nservidor=file:x.db?mode=ro\r\n", "1", dbSqlite, "file:x.db?mode=ro"},
        {"[banco]\r\ntipo=oracle\r\nservidor=DSN=tarvo\r\n", "1", dbOracle, "DSN=tarvo"},
        {"[banco]\r\ntipo=ODBC\r\nservidor=Driver=/d.so;Database=t.db\r\n", "1", dbOdbc,
         "Driver=/d.so;Database=t.db"},
    };
    for (const auto &c : casos) {
        EscreveArquivo(arq, c.conteudo);
        // The second argument is the directory that relative SQLite paths are resolved against.
        const TConfLoc conf = LeConfLoc(arq, dir.path());
        EXPECT_EQ(conf.Empresa, c.empresa) << c.conteudo.constData();
        EXPECT_EQ(conf.Tipo, c.tipo) << c.conteudo.constData();
        EXPECT_EQ(conf.Servidor, c.servidor) << c.conteudo.constData();
    }
}

// The database file exists but lacks Config, so the server's error on the Config query reaches
// MostraErro.
TEST(InicioSqlite, BancoSemTabelaConfigTerminaComOErroDoServidor) {
    QTemporaryDir dir;
    {
        TDataBaseReg db;
        db.SetDataBaseType(dbSqlite);
        db.SetOraParams({"ServerName=file:" + dir.filePath("vazio.db") + "?mode=rwc"});
        db.ExecutaScript("CREATE TABLE outra (x INTEGER);");
    }
    EscreveArquivo(dir.filePath("ConfLoc.ini"), "[banco]\r\nservidor=vazio.db\r\n");
    TInicio inicio;
    inicio.DiretorioPrograma = dir.path();
    QStringList mensagens;
    inicio.PedeSenha = [](const QString &) { return QStringLiteral("x"); };
    inicio.MostraErro = [&](const QString &m) { mensagens << m; };
    EXPECT_FALSE(inicio.Executa());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains("Config", Qt::CaseInsensitive)) << mensagens[0].toStdString();
    EXPECT_EQ(inicio.Banco(), nullptr);
}

} // namespace
