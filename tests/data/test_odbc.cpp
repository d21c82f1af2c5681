// The ODBC driver's own rules: the connection string it builds, the field
// types of column descriptions (as Oracle's driver reports them), typed and
// null parameter values and long texts through real ODBC drivers, and the
// driver manager's diagnostics in its errors.
#include "support_bancos.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"
#include "data/driver_odbc.h"

#include <gtest/gtest.h>

namespace {

TEST(Odbc, CadeiaDeConexao) {
    const struct {
        const char *servidor, *usuario, *senha, *esperado;
    } casos[] = {
        {"DSN=tarvo", "NAUFST", "segredo", "DSN=tarvo;UID=NAUFST;PWD=segredo"},
        {"DSN=tarvo;", "NAUFST", "", "DSN=tarvo;UID=NAUFST"},
        {"  DSN=tarvo  ", "", "", "DSN=tarvo"},
        // The string's own user or password wins, in any case of the key.
        {"DSN=tarvo;uid=outro", "NAUFST", "x", "DSN=tarvo;uid=outro;PWD=x"},
        {"DSN=tarvo; Pwd = {a;b}", "NAUFST", "y", "DSN=tarvo; Pwd = {a;b};UID=NAUFST"},
        // A key inside a braced value is not a key.
        {"DSN=x;Description={UID=y;PWD=z}", "NAUFST", "s",
         "DSN=x;Description={UID=y;PWD=z};UID=NAUFST;PWD=s"},
        // Values that would end or open a field are braced.
        {"Driver={Oracle ODBC};DBQ=tarvo", "NAUFST", "p;w}d",
         "Driver={Oracle ODBC};DBQ=tarvo;UID=NAUFST;PWD={p;w}}d}"},
        {"DSN=tarvo", "NAUFST", " com espaço ", "DSN=tarvo;UID=NAUFST;PWD={ com espaço }"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CadeiaConexaoOdbc(QString::fromUtf8(c.servidor), QString::fromUtf8(c.usuario),
                                    QString::fromUtf8(c.senha)),
                  QString::fromUtf8(c.esperado))
            << c.servidor;
}

// The ODBC type codes, as every driver manager numbers them.
enum : int {
    sqlChar = 1,
    sqlNumeric = 2,
    sqlDecimal = 3,
    sqlInteger = 4,
    sqlSmallint = 5,
    sqlFloat = 6,
    sqlDouble = 8,
    sqlVarchar = 12,
    sqlTypeDate = 91,
    sqlTypeTime = 92,
    sqlTypeTimestamp = 93,
    sqlLongvarchar = -1,
    sqlLongvarbinary = -4,
    sqlBigint = -5,
    sqlBit = -7,
    sqlWchar = -8,
    sqlWvarchar = -9,
    sqlWlongvarchar = -10,
};

TEST(Odbc, TiposDasColunas) {
    const struct {
        int tipoSql;
        unsigned long long tamanho;
        int decimais;
        TFieldType esperado;
        int tamanhoTexto;
    } casos[] = {
        // Oracle NUMBER(p,s) as its ODBC driver describes it.
        {sqlDecimal, 9, 0, ftInteger, 0},
        {sqlNumeric, 6, 0, ftInteger, 0},
        {sqlDecimal, 10, 0, ftFloat, 0},
        {sqlDecimal, 12, 2, ftFloat, 0},
        {sqlNumeric, 38, 0, ftFloat, 0}, // NUMBER without precision
        {sqlNumeric, 0, 0, ftFloat, 0},
        {sqlDouble, 15, 0, ftFloat, 0},
        {sqlFloat, 15, 0, ftFloat, 0},
        {sqlInteger, 10, 0, ftInteger, 0},
        {sqlSmallint, 5, 0, ftInteger, 0},
        {sqlBigint, 19, 0, ftInteger, 0},
        // Oracle DATE and TIMESTAMP both carry a time.
        {sqlTypeTimestamp, 19, 0, ftDateTime, 0},
        {sqlTypeDate, 10, 0, ftDateTime, 0},
        {sqlTypeTime, 8, 0, ftTime, 0},
        {sqlVarchar, 60, 0, ftString, 60},
        {sqlWvarchar, 4000, 0, ftString, 4000},
        {sqlChar, 2, 0, ftString, 2},
        {sqlWchar, 1, 0, ftString, 1},
        // CLOB.
        {sqlWlongvarchar, 2147483647, 0, ftMemo, 0},
        {sqlLongvarchar, 0, 0, ftMemo, 0},
        {sqlBit, 1, 0, ftBoolean, 0},
        {sqlLongvarbinary, 0, 0, ftBlob, 0},
    };
    for (const auto &c : casos) {
        int tamanho = -1;
        EXPECT_EQ(TipoOdbc(c.tipoSql, c.tamanho, c.decimais, tamanho), c.esperado)
            << "tipo " << c.tipoSql << " (" << c.tamanho << "," << c.decimais << ")";
        EXPECT_EQ(tamanho, c.tamanhoTexto) << "tipo " << c.tipoSql;
    }
}

TEST(Odbc, OracleEOdbcSaoSessoesOdbc) {
    for (TDataBaseType tipo : {dbOracle, dbOdbc}) {
        TDataBaseReg db;
        db.SetDataBaseType(tipo);
        ASSERT_NE(db.Session(), nullptr);
        EXPECT_TRUE(db.objectName().startsWith(QLatin1String("Database")));
        // A data source that does not exist: the driver manager's own words.
        db.SetOraParams({QStringLiteral("ServerName=DSN=zd_fonte_inexistente")});
        try {
            db.SetConnected(true);
            ADD_FAILURE() << "conectou a uma fonte inexistente";
        } catch (const EErro &e) {
            EXPECT_TRUE(e.mensagem().contains(QLatin1String("Data source name not found")))
                << e.what();
        }
        EXPECT_FALSE(db.Connected());
        db.SetOraParams({QStringLiteral("ServerName=")});
        try {
            db.SetConnected(true);
            ADD_FAILURE() << "conectou sem cadeia de conexão";
        } catch (const EErro &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Cadeia de conexão ODBC não informada"));
        }
    }
}

class OdbcValores : public ::testing::TestWithParam<TBanco> {
protected:
    void SetUp() override {
        DefineConfigRegional(TConfigRegional{});
        QString motivo;
        const QString servidor = ServidorDeTeste(GetParam(), motivo);
        if (servidor.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        m_db = NovaConexao(GetParam(), servidor);
    }
    bool Sqlite() const { return GetParam().nome == BancoOdbcSqlite.nome; }

    std::unique_ptr<TDataBaseReg> m_db;
};

TEST_P(OdbcValores, ValoresTipadosNulosETextoLongo) {
    m_db->ExecutaScript(
        QStringLiteral("DROP TABLE IF EXISTS zd_valores;\n"
                       "CREATE TABLE zd_valores (ID INTEGER, I INTEGER, R %1, "
                       "D TIMESTAMP, T VARCHAR(20), M TEXT);")
            .arg(Sqlite() ? QStringLiteral("DOUBLE") : QStringLiteral("DOUBLE PRECISION")));
    // Characters of one to four UTF-8 bytes, four-byte ones being UTF-16
    // surrogate pairs that the pieces of a long read may cut in half.
    QString longo;
    for (int i = 0; i < 3000; ++i)
        longo += QStringLiteral("aç€😀");
    const double quando = CompoeDataHora(2024, 2, 29, 13, 45, 10);
    const double dia = CompoeDataHora(2024, 3, 1);

    auto ins = m_db->SessaoConectada().NovoComando();
    ins->Prepara(QStringLiteral("insert into zd_valores (ID, I, R, D, T, M) "
                                "values (:id, :i, :r, :d, :t, :m);"));
    EXPECT_EQ(ins->Parametros().size(), 6);
    ins->Executa({{ftInteger, 1},
                  {ftInteger, 42},
                  {ftFloat, 2.5},
                  {ftDateTime, quando},
                  {ftString, QStringLiteral("Ação Única")},
                  {ftMemo, longo}});
    ins->Executa({{ftInteger, 2},
                  {ftInteger, QVariant()},
                  {ftFloat, QVariant()},
                  {ftDateTime, QVariant()},
                  {ftString, QVariant()},
                  {ftMemo, QVariant()}});
    // Text typed into the prompt for typed parameters; a date without time.
    ins->Executa({{ftInteger, QStringLiteral("3")},
                  {ftInteger, QStringLiteral("-7")},
                  {ftFloat, QStringLiteral("1,25")},
                  {ftDateTime, QDate(2024, 3, 1)},
                  {ftString, QString()},
                  {ftMemo, QStringLiteral("curto")}});

    TSpeedQuery q;
    q.SetDataBase(m_db.get());
    // One name written twice binds twice.
    q.SetSql(QStringLiteral(
        "select I, R, D, T, M from zd_valores where ID = :id or ID = :id + 100 order by ID"));
    q.ReadParams();
    ASSERT_EQ(q.Params().Count(), 1);
    q.Params()[0].SetValue(1);
    q.WriteParams();
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("I")->DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName("R")->DataType(), ftFloat);
    EXPECT_EQ(q.FieldByName("D")->DataType(), ftDateTime);
    EXPECT_EQ(q.FieldByName("T")->DataType(), ftString);
    // SQLite's driver reports TEXT as long text; the test DSN asks psqlODBC
    // for text as plain text.
    EXPECT_EQ(q.FieldByName("M")->DataType(), Sqlite() ? ftMemo : ftString);
    EXPECT_EQ(q.FieldByName("I")->AsInteger(), 42);
    EXPECT_DOUBLE_EQ(q.FieldByName("R")->AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(q.FieldByName("D")->AsDateTime(), quando);
    EXPECT_EQ(q.FieldByName("T")->AsString(), QStringLiteral("Ação Única"));
    EXPECT_EQ(q.FieldByName("M")->AsString(), longo);
    q.Next();
    EXPECT_TRUE(q.Eof());

    q.Close();
    q.Params()[0].SetValue(2);
    q.WriteParams();
    q.Open();
    ASSERT_FALSE(q.Eof());
    for (const char *c : {"I", "R", "D", "T", "M"})
        EXPECT_TRUE(q.FieldByName(c)->IsNull()) << c;

    // The day bound as a date finds the row stored from a QDate.
    TSpeedQuery d;
    d.SetDataBase(m_db.get());
    d.SetSql(QStringLiteral("select ID, I, R from zd_valores where D = :dia"));
    d.ReadParams();
    d.Params()[0].SetDataType(ftDateTime);
    d.Params()[0].SetValue(dia);
    d.WriteParams();
    d.Open();
    ASSERT_FALSE(d.Eof());
    EXPECT_EQ(d.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(d.FieldByName("I")->AsInteger(), -7);
    EXPECT_DOUBLE_EQ(d.FieldByName("R")->AsFloat(), 1.25);
}

INSTANTIATE_TEST_SUITE_P(Bancos, OdbcValores, ::testing::Values(BancoOdbcSqlite, BancoOdbcPostgres),
                         [](const auto &info) { return info.param.nome.toStdString(); });

} // namespace
