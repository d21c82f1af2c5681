// The SQL instructions without the sheet: names, renaming into every list and
// bound field, deleting, the replace-all rule, and the check against SQLite
// (and PostgreSQL when ZIDURIV_PG names a server).
#include "base/erro.h"
#include "base/regini.h"
#include "data/conexao.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"
#include "designer/edicao_sql.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
// Parses the document's serialized content again, so reads show what would be saved.
TRegIniFile arquivo(const TDocumento &doc) {
    return TRegIniFile::DoConteudo(doc.ConteudoArquivo());
}

const auto sim = [](const QString &) { return true; };
const auto nao = [](const QString &) { return false; };
} // namespace

// Instructions are named SQL1, SQL2 and SQL3 in order. A refused confirmation keeps all three. An
// accepted one asks exactly one question, MsgExcluirSql. The freed name SQL2 is reused before
// SQL4.
TEST(EdicaoSql, NomesSql1Sql2Sql3EReusoDepoisDeExcluir) {
    TDocumento doc;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(NovaInstrucao(doc)->Nome, QStringLiteral("SQL%1").arg(i));
    QStringList perguntas;
    EXPECT_FALSE(ExcluiInstrucao(doc, QStringLiteral("SQL2"), nao));
    EXPECT_EQ(doc.NumeroSqls(), 3);
    EXPECT_TRUE(ExcluiInstrucao(doc, QStringLiteral("SQL2"), [&](const QString &p) {
        perguntas << p;
        return true;
    }));
    EXPECT_EQ(perguntas, QStringList{MsgExcluirSql});
    EXPECT_EQ(NovaInstrucao(doc)->Nome, QStringLiteral("SQL2"));
    EXPECT_EQ(NovaInstrucao(doc)->Nome, QStringLiteral("SQL4"));
}

TEST(EdicaoSql, RenomearChegaAosCamposEAsEscolhasGerais) {
    TDocumento doc;
    NovaInstrucao(doc)->Texto = {QStringLiteral("select nome from clientes")};
    NovaInstrucao(doc);
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *f = CriaObjetoNoPonto(doc, b, true, 0, 0, false);
    f->LigSql = QStringLiteral("SQL1");
    f->CampoDb = QStringLiteral("NOME");
    doc.Config.SqlDetalhe = QStringLiteral("SQL1");
    doc.Config.SqlGrupo = QStringLiteral("SQL1");

    // The name is compared without regard to letter case, so "sql2" collides with SQL2. SQL1 also
    // collides with itself.
    for (const char *existente : {"SQL1", "sql2"}) {
        const TResultadoEdicao r =
            RenomeiaInstrucao(doc, QStringLiteral("SQL1"), QString::fromUtf8(existente));
        EXPECT_EQ(r.mensagem, MsgNomeSqlExiste) << existente;
    }
    EXPECT_EQ(RenomeiaInstrucao(doc, QStringLiteral("SQL1"), QStringLiteral("1X")).mensagem,
              MsgNomeInvalido);
    // A band's name is refused as invalid, just like "1X".
    EXPECT_EQ(RenomeiaInstrucao(doc, QStringLiteral("SQL1"), b->Nome()).mensagem, MsgNomeInvalido);

    // A successful rename reaches every place the instruction is named: bound fields' LigSql, the
    // global SqlDetalhe and SqlGrupo choices, and the key in the Sqls section that holds the
    // instruction's text.
    ASSERT_TRUE(RenomeiaInstrucao(doc, QStringLiteral("SQL1"), QStringLiteral("CLIENTES")));
    EXPECT_EQ(f->LigSql, QStringLiteral("CLIENTES"));
    const TRegIniFile ini = arquivo(doc);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("SqlDetalhe"), {}),
              QStringLiteral("CLIENTES"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("SqlGrupo"), {}),
              QStringLiteral("CLIENTES"));
    QStringList texto;
    ini.ReadList(QStringLiteral("Sqls"), QStringLiteral("CLIENTES"), texto);
    EXPECT_EQ(texto, QStringList{QStringLiteral("select nome from clientes")});
    EXPECT_EQ(ini.ReadString(f->Nome(), QStringLiteral("LigSql"), {}), QStringLiteral("CLIENTES"));

    // Deleting unbinds the fields, which stay.
    ASSERT_TRUE(ExcluiInstrucao(doc, QStringLiteral("CLIENTES"), sim));
    EXPECT_TRUE(f->LigSql.isEmpty());
    EXPECT_TRUE(f->CampoDb.isEmpty());
    EXPECT_EQ(b->NumeroObjetos(), 1);
}

// Each row gives the text, the search text, the replacement and the expected result. An empty
// search text leaves the text unchanged. Removing "&" from "R&&D" takes out both ampersands.
TEST(EdicaoSql, SubstituirTodos) {
    struct Caso {
        const char *t, *a, *b, *r;
    } casos[] = {
        // Pieces made by a replacement are replaced again: "aabb" gives
        // "aab", then "aa".
        {"aabb", "ab", "a", "aa"},
        {"aa", "a", "ab", "abab"},
        {"xyz", "", "q", "xyz"},
        {"a.b.c", ".", "..", "a..b..c"},
        // A text that holds the marker keeps it.
        {"[*$%#@] x", "x", "xx", "[*$%#@] xx"},
        {"where a = :A and b = :B", ":B", ":COD", "where a = :A and b = :COD"},
        {"R&&D", "&", "", "RD"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            SubstituirTexto(QString::fromUtf8(c.t), QString::fromUtf8(c.a), QString::fromUtf8(c.b)),
            QString::fromUtf8(c.r))
            << c.t << " " << c.a << " " << c.b;
    // "ab" by "bbaa" makes new occurrences for ever, "ba" by "aab" doubles
    // the a's for every b: stopped.
    EXPECT_THROW(
        SubstituirTexto(QStringLiteral("aab"), QStringLiteral("ab"), QStringLiteral("bbaa")),
        EErro);
    // Thirty b's then an a: each "ba" becomes "aab", which sets up another "ba" and keeps adding
    // a's, so the call throws EErro.
    EXPECT_THROW(
        SubstituirTexto(QString(30, u'b') + u'a', QStringLiteral("ba"), QStringLiteral("aab")),
        EErro);
    // "ba" by "ab" ends, after one swap per pair: the text comes out sorted.
    for (int k : {3, 100, 400})
        EXPECT_EQ(SubstituirTexto(QString(k, u'b') + QString(k, u'a'), QStringLiteral("ba"),
                                  QStringLiteral("ab")),
                  QString(k, u'a') + QString(k, u'b'))
            << k;

    TDocumento doc;
    TDocSql *s = NovaInstrucao(doc);
    s->Texto = {QStringLiteral("select a"), QStringLiteral("from t where a = :X")};
    doc.ClearModified();
    // Replacing a text with itself reports false and does not mark the document modified.
    EXPECT_FALSE(Substituir(doc, s->Nome, QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_FALSE(doc.Modified());
    // Replacement works line by line: the instruction keeps its two lines and only the second one
    // changes.
    EXPECT_TRUE(Substituir(doc, s->Nome, QStringLiteral(":X"), QStringLiteral(":CODIGO")));
    EXPECT_EQ(s->Texto.last(), QStringLiteral("from t where a = :CODIGO"));
    EXPECT_EQ(s->Texto.size(), 2);
    EXPECT_TRUE(doc.Modified());
    // A parameter name written with & becomes a :-prefixed placeholder.
    EXPECT_EQ(TextoParametroSql(QStringLiteral("&DATA_INI")), QStringLiteral(":DATA_INI"));
    // Only the first word of a list entry is used: it is lowercased and followed by ", ".
    EXPECT_EQ(TextoColunaDaLista(QStringLiteral("CODIGO NUMBER(10)")), QStringLiteral("codigo, "));
}

// ---- Checking against a database ----

namespace {
// Two rows go in, so contaClientes returning 2 shows that no check changed the table.
const char *kEsquema = "create table clientes (codigo integer primary key, nome varchar(40), "
                       "cidade varchar(30));"
                       "insert into clientes values (1, 'Ana', 'Recife');"
                       "insert into clientes values (2, 'Bruno', 'Natal');";

// A document with one instruction and a parameter row CODIGO (Numerico).
struct Relatorio {
    // Campos is preset to ANTIGA so tests can tell whether a check replaced the column list. The
    // parameter row declares CODIGO with type Numerico, for placeholders to match.
    TDocumento doc;
    TDocSql *sql;
    Relatorio(const QString &texto) {
        sql = NovaInstrucao(doc);
        sql->Texto = texto.split(QLatin1Char('\n'));
        sql->Campos = {QStringLiteral("ANTIGA")};
        doc.Parametros = {TLinhaParametro{QString(), QStringLiteral("CODIGO"),
                                          QStringLiteral("Código"), QStringLiteral("Numerico"),
                                          QStringLiteral("10"), QString(), QString(), QString()}};
    }
};

// Every check test runs once per database type. The PostgreSQL run is skipped unless ZIDURIV_PG is
// set.
class ChecagemSql : public ::testing::TestWithParam<TDataBaseType> {
protected:
    void SetUp() override {
        db = std::make_unique<TDataBaseReg>();
        db->SetDataBaseType(GetParam());
        if (GetParam() == dbSqlite) {
            ASSERT_TRUE(dir.isValid());
            const QString arquivo = dir.filePath(QStringLiteral("check.db"));
            // The SQLite file lives in a temporary directory, so each test starts from a new
            // database.
            db->SetOraParams({QStringLiteral("ServerName=file:") + arquivo});
            db->ExecutaScript(QString::fromUtf8(kEsquema));
        } else {
            const QString pg = qEnvironmentVariable("ZIDURIV_PG");
            if (pg.isEmpty())
                GTEST_SKIP() << "ZIDURIV_PG não definida: checagem em PostgreSQL não testada";
            db->SetOraParams({QStringLiteral("ServerName=") + pg});
            // Real tables (writes to temporary ones are allowed even in a
            // read-only transaction), in a schema of this test alone.
            esquema = QStringLiteral("zd_checagem_%1").arg(QCoreApplication::applicationPid());
            db->ExecutaScript(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; "
                                             "SET search_path = %1")
                                  .arg(esquema));
            db->ExecutaScript(QString::fromUtf8(kEsquema));
        }
    }

    // esquema is empty for SQLite and for a skipped PostgreSQL run, so only a schema that was
    // created is dropped.
    void TearDown() override {
        if (!esquema.isEmpty())
            db->ExecutaScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
    }

    // The count is read on the designer's connected session. The driver may return it as an
    // integer or as text, so both cases are read.
    int contaClientes() {
        TDriverSessao &s = db->SessaoConectada();
        auto cmd = s.NovoComando();
        cmd->Prepara(QStringLiteral("select count(*) from clientes"));
        cmd->Executa({});
        TLinha linha;
        EXPECT_TRUE(cmd->Proxima(linha));
        const int n = linha.at(0).tipo == TValorBruto::Inteiro ? int(linha.at(0).inteiro)
                                                               : linha.at(0).texto.toInt();
        cmd->Fecha();
        return n;
    }

    QTemporaryDir dir;
    QString esquema;
    std::unique_ptr<TDataBaseReg> db;
};
} // namespace

// The :Codigo placeholder matches the CODIGO row even though the case differs. The columns come
// back uppercased, with the alias Cliente as CLIENTE, and are saved under SqlsLists.
TEST_P(ChecagemSql, PreencheAsColunasComOParametroDaGrade) {
    // The placeholder is written in other letter case than the grid's row.
    Relatorio r(QStringLiteral("select codigo, nome as Cliente\nfrom clientes\nwhere codigo = "
                               ":Codigo"));
    EXPECT_EQ(ChecaInstrucao(r.doc, r.sql->Nome, *db), QString());
    EXPECT_EQ(r.sql->Campos, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("CLIENTE")}));
    QStringList lista;
    arquivo(r.doc).ReadList(QStringLiteral("SqlsLists"), r.sql->Nome, lista);
    EXPECT_EQ(lista, r.sql->Campos);
}

// A placeholder with no parameter row stops before running: the message names it, and the column
// list stays ANTIGA.
TEST_P(ChecagemSql, PlaceholderSemLinhaDeParametroNaoExecuta) {
    Relatorio r(QStringLiteral("select nome from clientes where cidade = :CIDADE"));
    EXPECT_EQ(ChecaInstrucao(r.doc, r.sql->Nome, *db),
              QStringLiteral("Parâmetro \"CIDADE\" não foi encontrado!"));
    EXPECT_EQ(r.sql->Campos, QStringList{QStringLiteral("ANTIGA")});
}

// An error from the server is thrown as EErro, and the previous column list is kept.
TEST_P(ChecagemSql, ErroDoServidorDeixaAListaComoEstava) {
    Relatorio r(QStringLiteral("select nada from tabela_que_nao_existe"));
    EXPECT_THROW(ChecaInstrucao(r.doc, r.sql->Nome, *db), EErro);
    EXPECT_EQ(r.sql->Campos, QStringList{QStringLiteral("ANTIGA")});
}

// Delete, update and insert each throw, and the table still has its two rows afterwards.
TEST_P(ChecagemSql, InstrucaoQueAlteraDadosNaoAltera) {
    for (const char *sql : {"delete from clientes", "update clientes set nome = 'X'",
                            "insert into clientes values (3, 'C', 'D')"}) {
        Relatorio r(QString::fromUtf8(sql));
        EXPECT_THROW(ChecaInstrucao(r.doc, r.sql->Nome, *db), EErro) << sql;
        EXPECT_EQ(contaClientes(), 2) << sql;
    }
    // The designer's session goes on working after a refused check.
    Relatorio r(QStringLiteral("select cidade from clientes"));
    EXPECT_EQ(ChecaInstrucao(r.doc, r.sql->Nome, *db), QString());
    EXPECT_EQ(r.sql->Campos, QStringList{QStringLiteral("CIDADE")});
}

// The checking limit is 300, and the interruption must raise EErro with exactly the message
// MensagemTempoEsgotado builds for that limit. No columns are kept and no row changes.
TEST_P(ChecagemSql, InstrucaoSemFimEInterrompidaComMensagem) {
    // A recursive query that never ends.
    Relatorio r(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                               "select count(*) as total from n"));
    try {
        ChecaInstrucao(r.doc, r.sql->Nome, *db, 300);
        ADD_FAILURE() << "a checagem deveria ter sido interrompida";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), MensagemTempoEsgotado(300));
    }
    EXPECT_EQ(r.sql->Campos, QStringList{QStringLiteral("ANTIGA")});
    EXPECT_EQ(contaClientes(), 2);
}

TEST_P(ChecagemSql, CanceladaDeOutraLinhaNaoTrazColunas) {
    // Cancelled from another thread while the query runs: SQLite stops at
    // once; PostgreSQL when its time limit ends the statement.  Either way
    // the result says cancelled, without columns and without an error.
    Relatorio r(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                               "select count(*) as total from n"));
    // SQLite gets a limit of 60000 so that only the cancel can stop it. PostgreSQL gets 1000 and
    // ends through that limit.
    TPedidoChecagem pedido;
    ASSERT_EQ(
        PreparaChecagem(r.doc, r.sql->Nome, *db, GetParam() == dbSqlite ? 60000 : 1000, pedido),
        QString());
    TChecagemSql checagem(pedido);
    std::thread cancela([&checagem] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        checagem.Cancela();
    });
    // Executa blocks until the query stops. join then waits for the cancelling thread before the
    // result is checked.
    const TResultadoChecagem res = checagem.Executa();
    cancela.join();
    EXPECT_EQ(res.fim, TResultadoChecagem::Cancelada);
    EXPECT_TRUE(res.colunas.isEmpty());
    EXPECT_TRUE(res.erro.isEmpty()) << res.erro.toStdString();
    EXPECT_TRUE(checagem.Terminou());
    EXPECT_EQ(r.sql->Campos, QStringList{QStringLiteral("ANTIGA")});
}

// The name generator gives each run a readable suffix, Sqlite or Postgres.
INSTANTIATE_TEST_SUITE_P(Bancos, ChecagemSql, ::testing::Values(dbSqlite, dbPostgres),
                         [](const auto &info) {
                             return info.param == dbSqlite ? std::string("Sqlite")
                                                           : std::string("Postgres");
                         });
