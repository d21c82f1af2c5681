// The data layer against every configured database: SQLite always,
// PostgreSQL when ZIDURIV_PG names a server, and both through ODBC when the
// ODBC drivers are installed.
#include "support_bancos.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"
#include "data/valor.h"

#include <gtest/gtest.h>

namespace {

// Each instance runs against one TBanco. SetUp resets the regional settings, asks ServidorDeTeste
// for a server, and opens a connection through NovaConexao only when one is found.
class Dados : public ::testing::TestWithParam<TBanco> {
protected:
    void SetUp() override {
        DefineConfigRegional(TConfigRegional{});
        QString motivo;
        m_servidor = ServidorDeTeste(GetParam(), motivo);
        if (m_servidor.isEmpty()) {
            // SQLite is expected in every run, so its absence fails the test; the other databases
            // only skip.
            if (GetParam().tipo == dbSqlite)
                FAIL() << motivo.toStdString();
            GTEST_SKIP() << motivo.toStdString();
        }
        m_db = NovaConexao(GetParam(), m_servidor);
    }

    // A lightweight query opened the way the engine opens it.
    std::unique_ptr<TSpeedQuery> Consulta(const QString &sql, bool rolavel = false,
                                          const QVariantList &valores = {}) {
        // Steps run in this order: SetDataBase, SetSql, ReadParams to parse the placeholders,
        // values assigned, WriteParams, then Open. Values are matched to parameters by index, so
        // valores must not hold more entries than the SQL has distinct names.
        auto q = std::make_unique<TSpeedQuery>();
        q->SetDataBase(m_db.get());
        q->SetSql(sql);
        // Queries stay forward-only unless a test asks for a scrollable cursor.
        if (rolavel)
            q->SetUnidirectional(false);
        q->ReadParams();
        for (int i = 0; i < valores.size(); ++i)
            q->Params()[i].SetValue(valores[i]);
        q->WriteParams();
        q->Open();
        return q;
    }

    // Reads the first column of the first row as an integer, for single-value queries such as
    // count(*).
    int Conta(const QString &sql, const QVariantList &valores = {}) {
        auto q = Consulta(sql, false, valores);
        return q->Fields(0)->AsInteger();
    }

    // PostgreSQL rules apply to the native driver and to the ODBC entry whose nome matches
    // BancoOdbcPostgres.
    bool Pg() const {
        return GetParam().tipo == dbPostgres || GetParam().nome == BancoOdbcPostgres.nome;
    }

    QString m_servidor;
    std::unique_ptr<TDataBaseReg> m_db;
};

// Field names match without regard to case. A date with no time displays as the date alone, and a
// whole credit limit of 4850.0 displays without decimals.
TEST_P(Dados, TiposEValoresDaLinha) {
    auto q = Consulta(QStringLiteral("select CODIGO, NOME, DATA_CADASTRO, LIMITE_CREDITO, "
                                     "TELEFONE, UF from clientes where CODIGO = 1"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("codigo")->DataType(), ftInteger);
    EXPECT_EQ(q->FieldByName("NOME")->DataType(), ftString);
    EXPECT_EQ(q->FieldByName("DATA_CADASTRO")->DataType(), ftDateTime);
    EXPECT_EQ(q->FieldByName("LIMITE_CREDITO")->DataType(), ftFloat);
    EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), QStringLiteral("João Silva Araújo"));
    EXPECT_EQ(q->FieldByName("DATA_CADASTRO")->AsDateTime(), CompoeDataHora(2023, 1, 13));
    EXPECT_EQ(q->FieldByName("DATA_CADASTRO")->DisplayText(), QStringLiteral("13/01/2023"));
    EXPECT_EQ(q->FieldByName("DATA_CADASTRO")->AsVariant().toDateTime().date(), QDate(2023, 1, 13));
    EXPECT_DOUBLE_EQ(q->FieldByName("LIMITE_CREDITO")->AsFloat(), 4850.0);
    EXPECT_EQ(q->FieldByName("LIMITE_CREDITO")->DisplayText(), QStringLiteral("4850"));
    EXPECT_EQ(q->FieldByName("UF")->AsString(), QStringLiteral("MG"));
    EXPECT_FALSE(q->FieldByName("TELEFONE")->IsNull());
    EXPECT_EQ(q->FieldByName("CODIGO")->FieldKind(), fkData);

    auto p = Consulta(QStringLiteral("select PRECO from produtos where CODIGO = 3"));
    // PRECO 4.6 displays and reads as text with the regional comma.
    EXPECT_EQ(p->Fields(0)->DisplayText(), QStringLiteral("4,6"));
    EXPECT_EQ(p->Fields(0)->AsString(), QStringLiteral("4,6"));
}

TEST_P(Dados, ExpressoesSemTipoDeclarado) {
    auto q = Consulta(QStringLiteral(
        "select count(*) as N, max(PRECO) as M, 'x' || UNIDADE as T, min(ESTOQUE) as E "
        "from produtos group by UNIDADE order by UNIDADE"));
    // Groups are ordered by UNIDADE, so the first row is unit CX: 'x' || 'CX' gives xCX, with a
    // count of 80.
    EXPECT_EQ(q->FieldByName("N")->DataType(), ftInteger);
    EXPECT_EQ(q->FieldByName("M")->DataType(), ftFloat);
    EXPECT_EQ(q->FieldByName("T")->DataType(), ftString);
    EXPECT_EQ(q->FieldByName("T")->AsString(), QStringLiteral("xCX"));
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 80);

    // SQLite: the first row's NULL does not decide the type, the first value
    // does.  PostgreSQL: numeric(6) * 2 is an unconstrained numeric.  SQLite's
    // ODBC driver types an undeclared column by its first row: NULL, so text.
    auto n = Consulta(QStringLiteral("select case when CODIGO = 1 then null else CODIGO * 2 end as "
                                     "D from produtos order by CODIGO"));
    const TFieldType tipoD = Pg()                                      ? ftFloat
                             : GetParam().nome == BancoOdbcSqlite.nome ? ftString
                                                                       : ftInteger;
    EXPECT_EQ(n->Fields(0)->DataType(), tipoD);
    // Row CODIGO 1 gives NULL, and row 2 gives 2 * 2 = 4.
    EXPECT_TRUE(n->Fields(0)->IsNull());
    n->Next();
    EXPECT_EQ(n->Fields(0)->AsInteger(), 4);
}

TEST_P(Dados, VisaoDeTabelasEConfiguracao) {
    auto q = Consulta(
        QStringLiteral("select lista from vw_tabelas where tabela = 'CLIENTES' order by seq"));
    // Table and column names are written in mixed case here; the results show they are matched
    // without regard to it.
    EXPECT_EQ(q->FieldByName("LISTA")->AsString(), QStringLiteral("CODIGO NUMBER(6)"));
    auto c = Consulta(QStringLiteral("Select Path_Comum from Config where id = 1"));
    EXPECT_EQ(c->FieldByName("path_comum")->AsString(), QStringLiteral("/comum/"));
    // The viewer's device query, as it is written.
    auto d = Consulta(QStringLiteral(
        "select a.id, a.descritivo, a.estacao, a.idempresa, a.dispositivo,\n       a.porta\n"
        "  from dispositivos a\n where upper(porta) like '%LPT%'\n"
        "   and ((estacao is null and idempresa is null)\n    or (idempresa = 0)\n"
        "    or (idempresa = 0\n   and  estacao = 0))"));
    QList<int> ids;
    for (; !d->Eof(); d->Next())
        ids << d->FieldByName("ID")->AsInteger();
    // The device query has no ORDER BY, so ids are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
}

TEST_P(Dados, PlaceholdersLigadosPorNome) {
    // One placeholder written twice in different case; colons inside a
    // literal, a quoted identifier and comments are text.
    auto q = Consulta(QStringLiteral("select NOME, ':nao' as \"x:y\" from clientes -- :comentario\n"
                                     "where CODIGO = :cod /* :bloco */ or CODIGO = :COD * 1000"),
                      false, {7});
    // :cod and :COD make one parameter, named in its first spelling; 7 selects CODIGO 7 or 7000,
    // and just one row must come back.
    ASSERT_EQ(q->Params().Count(), 1);
    EXPECT_EQ(q->Params()[0].Name(), QStringLiteral("cod"));
    EXPECT_EQ(q->FieldByName("x:y")->AsString(), QStringLiteral(":nao"));
    int n = 0;
    for (; !q->Eof(); q->Next())
        ++n;
    EXPECT_EQ(n, 1);
}

TEST_P(Dados, CastDoPostgres) {
    if (!Pg())
        GTEST_SKIP() << "\"::\" é sintaxe do PostgreSQL";
    // In :cod::integer the name ends before the cast, so only cod is a parameter, set to 5.
    auto q = Consulta(QStringLiteral("select CODIGO::integer as C, 'a:b'::text as T from clientes "
                                     "where CODIGO = :cod::integer"),
                      false, {5});
    ASSERT_EQ(q->Params().Count(), 1);
    EXPECT_EQ(q->Fields(0)->AsInteger(), 5);
    EXPECT_EQ(q->Fields(1)->AsString(), QStringLiteral("a:b"));
}

TEST_P(Dados, NuloETiposDeParametro) {
    // A NULL value makes the first test true for every row, so all 600 clients count; "SP" must
    // match the count filtered by the literal, and a double must compare as the literal 40 does.
    const QString sql =
        QStringLiteral("select count(*) as N from clientes where (:uf is null or UF = :uf)");
    EXPECT_EQ(Conta(sql, {QVariant()}), 600);
    const int sp = Conta(QStringLiteral("select count(*) as N from clientes where UF = 'SP'"));
    EXPECT_GT(sp, 0);
    EXPECT_EQ(Conta(sql, {QStringLiteral("SP")}), sp);
    EXPECT_EQ(Conta(QStringLiteral("select count(*) from produtos where PRECO > :p"), {40.0}),
              Conta(QStringLiteral("select count(*) from produtos where PRECO > 40")));
}

TEST_P(Dados, DatasComoDoublesNosParametros) {
    // The count the database gives for a range equals the count of rows
    // whose value, read as a date-time double, falls in it.
    const double ini = CompoeDataHora(2023, 3, 1), fim = CompoeDataHora(2023, 4, 1);
    // The half-open range [ini, fim) is counted on the client from each row's date-time double;
    // the comparison adds 1 or 0.
    int esperado = 0;
    for (auto q = Consulta(QStringLiteral("select DATA_VENDA from vendas")); !q->Eof(); q->Next()) {
        const double d = q->Fields(0)->AsDateTime();
        esperado += d >= ini && d < fim;
    }
    ASSERT_GT(esperado, 0);
    auto q = std::make_unique<TSpeedQuery>();
    q->SetDataBase(m_db.get());
    q->SetSql(QStringLiteral(
        "select count(*) as N from vendas where DATA_VENDA >= :DATAINI and DATA_VENDA < :datafim"));
    q->ReadParams();
    ASSERT_EQ(q->Params().Count(), 2);
    // Both bounds are declared date-time; the lower one is set as a double and the upper one as a
    // UTC QDateTime for April 1, which must select the same rows as fim.
    q->Params()[0].SetDataType(ftDateTime);
    q->Params()[0].SetValue(ini);
    q->Params()[1].SetDataType(ftDateTime);
    q->Params()[1].SetValue(QDateTime(QDate(2023, 4, 1), QTime(0, 0), Qt::UTC));
    q->WriteParams();
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), esperado);
}

// Forward-only: RecNo follows the row number, since NUMERO runs 1 to 4000 in order. After the
// loop, one Prior step back still works.
TEST_P(Dados, CursorSoParaFrente) {
    auto q = Consulta(QStringLiteral("select NUMERO from vendas order by NUMERO"));
    EXPECT_TRUE(q->Bof());
    int n = 0;
    for (; !q->Eof(); q->Next()) {
        ++n;
        ASSERT_EQ(q->RecNo(), n);
        ASSERT_EQ(q->FieldByName("NUMERO")->AsInteger(), n);
    }
    EXPECT_EQ(n, 4000);
    EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), 4000); // stays on the last row
    q->Prior();
    EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), 3999);
    q->First(); // runs again
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), 1);
}

// Each pass checks row i, steps back to i - 1 and forward again for i > 1, then moves on, so after
// 100 passes the cursor sits on row 101.
TEST_P(Dados, CursorRolavel) {
    auto q =
        Consulta(QStringLiteral("select NUMERO, VALOR_TOTAL from vendas order by NUMERO"), true);
    // The engine's walk: one row back for the group footers, then on.
    for (int i = 1; i <= 100; ++i) {
        ASSERT_EQ(q->Fields(0)->AsInteger(), i);
        if (i > 1) {
            q->Prior();
            ASSERT_EQ(q->Fields(0)->AsInteger(), i - 1);
            q->Next();
        }
        q->Next();
    }
    // From row 101, MoveBy(-50) lands on 51 and MoveBy(10) on 61; each returns the distance moved.
    EXPECT_EQ(q->MoveBy(-50), -50);
    EXPECT_EQ(q->Fields(0)->AsInteger(), 51);
    EXPECT_EQ(q->MoveBy(10), 10);
    EXPECT_EQ(q->RecNo(), 61);
    EXPECT_EQ(q->RecordCount(), 4000);
    EXPECT_EQ(q->RecNo(), 61); // counting leaves the position
    // Last reports Eof while its fields show row 4000.
    q->Last();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->Fields(0)->AsInteger(), 4000);
    q->SetRecNo(2);
    EXPECT_EQ(q->Fields(0)->AsInteger(), 2);
    q->First();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 1);
    q->Prior();
    EXPECT_TRUE(q->Bof());
    // From row 1 only 3999 rows remain ahead, so MoveBy(5000) returns 3999 and stops at the end
    // with Eof set.
    EXPECT_EQ(q->MoveBy(5000), 3999);
    EXPECT_TRUE(q->Eof());
    // A scrollable query opened through Consulta keeps a window of rows, unlike the Todas
    // retention FetchAll gives below.
    EXPECT_EQ(q->Statement()->Cursor().Retencao(), TCursor::TRetencao::Janela);
}

// An empty result is at both ends at once; its field still exists, reads as null with empty text,
// and moving past either end does not throw.
TEST_P(Dados, ResultadoVazio) {
    auto q = Consulta(QStringLiteral("select NOME from clientes where CODIGO < 0"), true);
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecordCount(), 0);
    EXPECT_EQ(q->FieldCount(), 1);
    EXPECT_TRUE(q->FieldByName("NOME")->IsNull());
    EXPECT_EQ(q->FieldByName("NOME")->DisplayText(), QString());
    q->Next();
    q->Last();
    EXPECT_TRUE(q->Eof());
}

TEST_P(Dados, Locate) {
    auto q = Consulta(
        QStringLiteral("select CODIGO, NOME, UF, ATIVO from clientes order by CODIGO"), true);
    // Row i holds CODIGO i, so locating 77 puts RecNo at 77, and a failed Locate leaves it there.
    q->Next();
    EXPECT_TRUE(q->Locate(QStringLiteral("CODIGO"), 77, {}));
    EXPECT_EQ(q->RecNo(), 77);
    EXPECT_FALSE(q->Locate(QStringLiteral("codigo"), 9999, {}));
    EXPECT_EQ(q->RecNo(), 77);
    const QString nome = [&] {
        auto c = Consulta(QStringLiteral("select NOME from clientes where CODIGO = 450"));
        return c->Fields(0)->AsString();
    }();
    // Matching is case-sensitive unless loCaseInsensitive is given.
    EXPECT_FALSE(q->Locate(QStringLiteral("NOME"), nome.toUpper(), {}));
    EXPECT_TRUE(q->Locate(QStringLiteral("NOME"), nome.toUpper(), loCaseInsensitive));
    // The found row passes when its code leaves the same remainder mod 16 as 450, which is 2, not
    // only when it is 450.
    EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger() % 16, 450 % 16);
    // loPartialKey matches the first five characters as a prefix.
    EXPECT_TRUE(q->Locate(QStringLiteral("NOME"), nome.left(5), loPartialKey));
    // Several fields with an array of values, as the group instruction does.
    EXPECT_TRUE(q->Locate(QStringLiteral("UF;ATIVO"),
                          QVariantList{QStringLiteral("RS"), QStringLiteral("N")}, {}));
    EXPECT_EQ(q->FieldByName("UF")->AsString(), QStringLiteral("RS"));
    EXPECT_EQ(q->FieldByName("ATIVO")->AsString(), QStringLiteral("N"));
    EXPECT_FALSE(q->Locate(QStringLiteral("UF;ATIVO"),
                           QVariantList{QStringLiteral("XX"), QStringLiteral("N")}, {}));
}

TEST_P(Dados, FetchAllEInclusaoNoCache) {
    // The group instruction: all rows fetched, one empty row appended.
    auto q = std::make_unique<TSpeedQuery>();
    q->SetDataBase(m_db.get());
    q->SetSql(QStringLiteral(
        "select /*fetchall*/ UF, count(*) as N from clientes group by UF order by UF"));
    // FetchAll is set before Open, and the statement is made writable with cached updates and
    // inserts allowed; Open then keeps every row.
    q->FetchAll();
    q->SetUnidirectional(false);
    q->Statement()->SetReadOnly(false);
    q->Statement()->SetCachedUpdates(true);
    q->Statement()->SetUpdatingAllowed(TComandoSql::opLock | TComandoSql::opUnlock |
                                       TComandoSql::opInsert);
    q->Open();
    EXPECT_EQ(q->Statement()->Cursor().Retencao(), TCursor::TRetencao::Todas);
    const int n = q->RecordCount();
    // Append and Post add one empty row to RecordCount; the second Last lands on it, so UF and N
    // read as null.
    q->Last();
    q->Append();
    q->Post();
    EXPECT_EQ(q->RecordCount(), n + 1);
    EXPECT_TRUE(q->FieldByName("UF")->IsNull());
    EXPECT_FALSE(q->Locate(QStringLiteral("UF"), QStringLiteral("ZZ"), {}));
    EXPECT_TRUE(q->Locate(QStringLiteral("UF"), QStringLiteral("BA"), {}));
    EXPECT_GT(q->FieldByName("N")->AsInteger(), 0);
    q->Last();
    EXPECT_TRUE(q->FieldByName("N")->IsNull());
    EXPECT_EQ(q->FieldByName("N")->DisplayText(), QString());

    // A query opened through Consulta, without those settings, refuses Append with the read-only
    // message.
    auto r = Consulta(QStringLiteral("select UF from cidades"));
    try {
        r->Append();
        FAIL() << "inclusão numa consulta somente leitura";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("Não é possível alterar um conjunto de dados somente leitura"));
    }
}

TEST_P(Dados, ErroDoServidorNaoDerrubaOutrosCursores) {
    // Open stands on row 1 and Next moves to row 2 before the failing queries run.
    auto a = Consulta(QStringLiteral("select NUMERO from vendas order by NUMERO"));
    a->Next();
    try {
        Consulta(QStringLiteral("select * from tabela_inexistente"));
        FAIL() << "a consulta deveria falhar";
    } catch (const EErro &e) {
        EXPECT_TRUE(e.mensagem().contains(QLatin1String("tabela_inexistente"))) << e.what();
    }
    try {
        Consulta(QStringLiteral("select NOME fron clientes"));
        FAIL() << "erro de sintaxe aceito";
    } catch (const EErro &e) {
        EXPECT_TRUE(e.mensagem().contains(QLatin1String("syntax error"))) << e.what();
    }
    // n starts at 1 for the row already passed, so counting rows 2 through 4000 reaches 4000,
    // showing the errors left this cursor open.
    int n = 1;
    for (; !a->Eof(); a->Next())
        ++n;
    EXPECT_EQ(n, 4000);
    // A new query on the same connection still works after the errors.
    EXPECT_EQ(Conta(QStringLiteral("select count(*) from produtos")), 240);
}

TEST_P(Dados, CamposPorNome) {
    auto q = Consulta(QStringLiteral("select ID, DESCRITIVO from dispositivos order by ID"));
    // FindField answers null for an unknown name, where FieldByName throws with the name in
    // quotes.
    EXPECT_EQ(q->FindField("id"), q->Fields(0));
    EXPECT_EQ(q->FindField("nada"), nullptr);
    try {
        q->FieldByName("nada");
        FAIL();
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Campo não encontrado: \"nada\""));
    }
    // Names that differ only in case answer with the first of them, also when
    // asked in column order again and again (the lookup tries the next field
    // first).
    auto d = Consulta(QStringLiteral(
        "select ID, DESCRITIVO, ID as id, DESCRITIVO as Descritivo from dispositivos"));
    for (int volta = 0; volta < 2; ++volta)
        for (const char *nome : {"ID", "DESCRITIVO", "id", "Descritivo", "descritivo"})
            EXPECT_EQ(d->FieldByName(nome), d->Fields(nome[0] == 'I' || nome[0] == 'i' ? 0 : 1))
                << nome;
    // Opening again while open keeps the wrappers; after Close they are new.
    TSpeedField *antes = q->Fields(0);
    q->Open();
    EXPECT_EQ(q->Fields(0), antes);
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldCount(), 2);
    // The reopened query stands again on the first row, ID 1 by the ORDER BY.
    EXPECT_EQ(q->Fields(0)->AsInteger(), 1);
}

TEST_P(Dados, ConsultaBufferizadaEAdaptador) {
    TQueryReg qr;
    qr.SetConnection(m_db.get());
    // The SQL is given as a list of lines; the buffered query counts all 6 rows and starts on the
    // first in param order.
    qr.SetSql(
        QStringList{QStringLiteral("select * from paramrel"), QStringLiteral("order by param")});
    qr.Open();
    EXPECT_EQ(qr.RecordCount(), 6);
    EXPECT_EQ(qr.FieldByName("PARAM")->AsString(), QStringLiteral("CLIENTE"));
    qr.Last();
    EXPECT_EQ(qr.FieldByName("TEXTO")->AsString(), QStringLiteral("Nome do vendedor"));

    TQueryReg p;
    p.SetConnection(m_db.get());
    p.SetSql(
        QStringLiteral("select NOME from clientes where CODIGO = :c and UF <> :uf or CODIGO = :C"));
    // FetchParams finds two parameters, :c and :C being one; ParamByName("C") reaches it without
    // regard to case, and code 3 with UF other than ZZ gives one row.
    p.FetchParams();
    ASSERT_EQ(p.Params().Count(), 2);
    p.Params().ParamByName(QStringLiteral("C")).SetValue(3);
    p.Params().ParamByName(QStringLiteral("uf")).SetValue(QStringLiteral("ZZ"));
    p.Open();
    EXPECT_EQ(p.RecordCount(), 1);

    TDatasetsAdapter ad;
    ad.SetDataSet(&qr);
    // EhSpeed is false for the buffered TQueryReg and true once a TSpeedQuery is set; navigation,
    // Locate and field lookups work through the adapter for either.
    EXPECT_FALSE(ad.EhSpeed());
    ad.First();
    EXPECT_EQ(ad.FieldByName("param")->AsString(), QStringLiteral("CLIENTE"));
    EXPECT_TRUE(ad.Locate(QStringLiteral("PARAM"), QStringLiteral("UF")));
    EXPECT_EQ(ad.FieldByName("TEXTO")->AsString(), QStringLiteral("Unidade da federação"));
    auto sq = Consulta(QStringLiteral("select CODIGO from produtos order by CODIGO"), true);
    ad.SetDataSet(sq.get());
    EXPECT_TRUE(ad.EhSpeed());
    // Next moves from code 1 to 2 and Prior returns to 1.
    ad.Next();
    EXPECT_EQ(ad.FieldByName("CODIGO")->AsInteger(), 2);
    ad.Prior();
    EXPECT_TRUE(ad.FindField("codigo") != nullptr);
    EXPECT_EQ(ad.FindField("codigo")->AsInteger(), 1);
    EXPECT_EQ(ad.FindField("outro"), nullptr);
}

TEST_P(Dados, ConexaoSobDemandaComLogin) {
    QStringList chamadas;
    // With the login prompt off, the OnLogin callback supplies credentials; only the SQLite
    // entries get a fixed user and password here.
    m_db->SetLoginPrompt(false);
    m_db->SetBeforeConnect([&](TDataBaseReg *) { chamadas << QStringLiteral("antes"); });
    m_db->SetOnLogin([&](TDataBaseReg *, QString &usuario, QString &senha) {
        chamadas << QStringLiteral("login");
        if (GetParam().tipo == dbSqlite || GetParam().nome == BancoOdbcSqlite.nome) {
            usuario = QStringLiteral("NAUFST");
            senha = QStringLiteral("qualquer");
        }
    });
    // The connection opens on demand: the first query connects, calling BeforeConnect and then
    // OnLogin once each.
    EXPECT_FALSE(m_db->Connected());
    Consulta(QStringLiteral("select 1 as UM from Config"));
    EXPECT_TRUE(m_db->Connected());
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("antes"), QStringLiteral("login")}));
    // The same type again keeps the session and its connection.
    m_db->SetDataBaseType(GetParam().tipo);
    EXPECT_TRUE(m_db->Connected());
    m_db->SetConnected(false);
    EXPECT_FALSE(m_db->Connected());
}

// Each case is named after its TBanco's nome, so results show which database ran.
INSTANTIATE_TEST_SUITE_P(Bancos, Dados,
                         ::testing::Values(BancoSqlite, BancoPostgres, BancoOdbcSqlite,
                                           BancoOdbcPostgres),
                         [](const auto &info) { return info.param.nome.toStdString(); });

} // namespace
