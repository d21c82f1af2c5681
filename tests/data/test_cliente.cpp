// The parts of the client layer that need no database: placeholders, the
// mapping of declared and server types, value formatting and the messages of
// the server products without a driver.
#include "base/erro.h"
#include "base/regional.h"
#include "data/driver_postgres.h"
#include "data/driver_sqlite.h"
#include "data/sqlparams.h"
#include "data/uprodata.h"
#include "data/valor.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One placeholder case: the SQL text, the distinct names it should yield in their first-seen
// spelling, and how many places in the text use any of them.
struct CasoSql {
    const char *sql;
    QStringList nomes;
    int ocorrencias;
};

// Names match without regard to case, so the first case yields a and B with three occurrences, :A
// being a second use of a. Quoted text, dollar-quoted bodies, comments, "::" casts, ":=", array
// slices, a lone colon and an unterminated literal yield nothing, while $ and # may be part of a
// name.
TEST(Placeholders, SoForaDeLiteraisComentariosECasts) {
    const CasoSql casos[] = {
        {"select * from t where a = :a and b = :B and c = :A", {"a", "B"}, 3},
        {"select ':x', \"c:y\" from t where a = :real", {"real"}, 1},
        {"select a -- :comentario\n from t /* :bloco\n :mais */ where b=:b", {"b"}, 1},
        {"select a::integer, b :: text from t where c = :c::date", {"c"}, 1},
        {"select E'it\\'s :nao' from t where x = :sim", {"sim"}, 1},
        {"select $$ :nao $$, $tag$ :nao $tag$ from t where y = :sim", {"sim"}, 1},
        {"select a[1:2], v := 1 from t where d = :d_1$#", {"d_1$#"}, 1},
        {"select 'it''s :nao' from t where e = :DATAINI or f = :dataini", {"DATAINI"}, 2},
        {"select : from t", {}, 0},
        {"select 'sem fim :nao", {}, 0},
    };
    for (const CasoSql &c : casos) {
        const TSqlAnalisado a = AnalisaSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(a.nomes, c.nomes) << c.sql;
        EXPECT_EQ(a.ocorrencias.size(), c.ocorrencias) << c.sql;
    }
    const QString sql = QStringLiteral("a = :x or b = :y or c = :X");
    const TSqlAnalisado a = AnalisaSql(sql);
    // ReescreveSql asks the callback for each occurrence by the index of its name in nomes, so :X,
    // a use of x, becomes $1 again.
    EXPECT_EQ(ReescreveSql(sql, a, [](int i) { return QStringLiteral("$%1").arg(i + 1); }),
              QStringLiteral("a = $1 or b = $2 or c = $1"));
}

// Leading blanks, both comment forms and an opening parenthesis are passed over; a WITH prefix
// counts as returning rows, INSERT ... SELECT does not, and the keyword must stand alone, as
// "selected" shows.
TEST(Placeholders, ComandosQueRetornamLinhas) {
    EXPECT_TRUE(SqlRetornaLinhas(QStringLiteral("  -- c\n /* x */ (SELECT 1)")));
    EXPECT_TRUE(SqlRetornaLinhas(QStringLiteral("with a as (select 1) select * from a")));
    EXPECT_FALSE(SqlRetornaLinhas(QStringLiteral("insert into t select 1")));
    EXPECT_FALSE(SqlRetornaLinhas(QStringLiteral("selected")));
}

// NUMBER or NUMERIC with up to 9 digits and no scale maps to integer; 10 digits, any scale or no
// precision maps to float. Of these cases only VARCHAR2(60) and CHAR(2) report a length.
TEST(Tipos, DeclaracoesDoSqliteAoEstiloOracle) {
    const struct {
        const char *decl;
        TFieldType tipo;
        int tamanho;
    } casos[] = {
        {"NUMBER(9)", ftInteger, 0},
        {"number(9,0)", ftInteger, 0},
        {"NUMBER(10)", ftFloat, 0},
        {"NUMBER(12,2)", ftFloat, 0},
        {"NUMBER", ftFloat, 0},
        {"INTEGER", ftInteger, 0},
        {"NUMERIC(5)", ftInteger, 0},
        {"DECIMAL(8,3)", ftFloat, 0},
        {"FLOAT", ftFloat, 0},
        {"DOUBLE PRECISION", ftFloat, 0},
        {"REAL", ftFloat, 0},
        {"DATE", ftDateTime, 0},
        {"TIMESTAMP(3)", ftDateTime, 0},
        {"TIME", ftTime, 0},
        {"VARCHAR2(60)", ftString, 60},
        {"CHAR(2)", ftString, 2},
        {"TEXT", ftString, 0},
        {"CLOB", ftMemo, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"GEOMETRIA", ftUnknown, 0},
    };
    for (const auto &c : casos) {
        // Seeded with -1 so each case proves the function writes 0 for types that carry no length.
        int tamanho = -1;
        EXPECT_EQ(TipoDeclaradoSqlite(QString::fromLatin1(c.decl), tamanho), c.tipo) << c.decl;
        EXPECT_EQ(tamanho, c.tamanho) << c.decl;
    }
}

TEST(Tipos, TiposDoPostgres) {
    int t = 0;
    EXPECT_EQ(TipoPostgres(16, -1, t), ftBoolean);
    EXPECT_EQ(TipoPostgres(20, -1, t), ftInteger);
    // The modifier is precision shifted left 16 bits, or'ed with scale, plus 4: 9 digits and scale
    // 0 give integer, 10 digits or scale 2 give float, and -1 also gives float.
    EXPECT_EQ(TipoPostgres(1700, ((9 << 16) | 0) + 4, t), ftInteger);
    EXPECT_EQ(TipoPostgres(1700, ((10 << 16) | 0) + 4, t), ftFloat);
    EXPECT_EQ(TipoPostgres(1700, ((12 << 16) | 2) + 4, t), ftFloat);
    EXPECT_EQ(TipoPostgres(1700, -1, t), ftFloat);
    EXPECT_EQ(TipoPostgres(1082, -1, t), ftDate);
    EXPECT_EQ(TipoPostgres(1114, -1, t), ftDateTime);
    EXPECT_EQ(TipoPostgres(1043, 64, t), ftString);
    // The string length is the modifier less 4: 64 yields 60, left in t by the last call.
    EXPECT_EQ(t, 60);
}

TEST(Valores, FormatosDeExibicao) {
    // The default regional settings give the comma decimal separator and the day/month/year dates
    // every expectation below assumes.
    DefineConfigRegional(TConfigRegional{});
    EXPECT_EQ(FormataRealGeral(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FormataRealGeral(-0.25), QStringLiteral("-0,25"));
    EXPECT_EQ(FormataRealGeral(0.00001), QStringLiteral("0,00001"));
    // Fixed notation holds down to 0.00001; one more zero switches to the E form, as does 1e15,
    // while the 15-digit integer just below stays fixed.
    EXPECT_EQ(FormataRealGeral(0.000001), QStringLiteral("1E-6"));
    EXPECT_EQ(FormataRealGeral(1e15), QStringLiteral("1E15"));
    EXPECT_EQ(FormataRealGeral(123456789012345.0), QStringLiteral("123456789012345"));
    EXPECT_EQ(FormataRealGeral(0.1 + 0.2), QStringLiteral("0,3"));

    TValorBruto v;
    const QByteArray iso("2024-03-15 14:05:09");
    v.defineTexto(iso.constData(), iso.size());
    EXPECT_EQ(ValorTextoExibicao(v, ftDateTime), QStringLiteral("15/03/2024 14:05:09"));
    EXPECT_EQ(ValorTextoExibicao(v, ftDate), QStringLiteral("15/03/2024"));
    const QByteArray meiaNoite("2024-03-15");
    v.defineTexto(meiaNoite.constData(), meiaNoite.size());
    // A date-time at midnight displays, and converts back to ISO, as the date alone.
    EXPECT_EQ(ValorTextoExibicao(v, ftDateTime), QStringLiteral("15/03/2024"));
    EXPECT_EQ(DataHoraParaIso(ValorComoDataHora(v, ftDateTime)), QByteArray("2024-03-15"));
    const QByteArray ruim("abc");
    v.defineTexto(ruim.constData(), ruim.size());
    EXPECT_THROW(ValorComoReal(v, ftString), EErro);
    EXPECT_THROW(ValorComoDataHora(v, ftDateTime), EErro);
    // Unlike the real and date-time conversions, the boolean one answers false for unreadable text
    // instead of throwing; "Sim" reads as true.
    EXPECT_FALSE(ValorComoBooleano(v, ftString));
    const QByteArray sim("Sim");
    v.defineTexto(sim.constData(), sim.size());
    EXPECT_TRUE(ValorComoBooleano(v, ftString));
    v.defineNulo();
    EXPECT_EQ(ValorTextoExibicao(v, ftDateTime), QString());
    // 5000000000 is above 2147483647, and the integer conversion is expected to throw.
    v.defineInteiro(5000000000LL);
    EXPECT_THROW(ValorComoInteiro(v, ftInteger), EErro);
}

// A product without a driver is refused with its message and leaves the type at dbNone, after
// which setting its parameters or connecting also throws.
TEST(Conexao, ProdutosSemDriver) {
    TDataBaseReg db;
    const struct {
        TDataBaseType tipo;
        QString mensagem;
    } casos[] = {{dbInterbase, QStringLiteral("Falta Implementar o Código!")}};
    for (const auto &c : casos) {
        try {
            db.SetDataBaseType(c.tipo);
            ADD_FAILURE() << "tipo aceito: " << c.tipo;
        } catch (const EErro &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
        EXPECT_EQ(db.DataBaseType(), dbNone);
    }
    EXPECT_THROW(db.SetIBParams({QStringLiteral("x=1")}), EErro);
    EXPECT_THROW(db.SetConnected(true), EErro);
}

TEST(Conexao, ParametrosDoServidorENome) {
    TDataBaseReg db;
    db.SetDataBaseType(dbSqlite);
    EXPECT_TRUE(db.objectName().startsWith(QLatin1String("Database")));
    db.SetOraParams({QStringLiteral("ServerName=/nao/existe.db"), QStringLiteral("Password=x")});
    EXPECT_EQ(db.Session()->ServerName, QStringLiteral("/nao/existe.db"));
    // After this second call, the session's Password is expected empty.
    db.SetOraParams({QStringLiteral("ServerName=/nao/existe.db"), QStringLiteral("Password=y")});
    EXPECT_TRUE(db.Session()->Password.isEmpty());
    // A plain path must exist: no empty database is left behind.
    try {
        db.SetConnected(true);
        FAIL();
    } catch (const EErro &e) {
        EXPECT_TRUE(e.mensagem().contains(QLatin1String("unable to open database file")))
            << e.what();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nao/existe.db")));
}

// The query outlives the connection: destroying the connection must reset the query's link to
// null.
TEST(Conexao, DestruirConexaoLimpaAsConsultas) {
    auto db = std::make_unique<TDataBaseReg>();
    TQueryReg q;
    q.SetConnection(db.get());
    EXPECT_EQ(q.Connection(), db.get());
    db.reset();
    EXPECT_EQ(q.Connection(), nullptr);
}

// Only dataset classes are accepted; a plain QObject is refused with the message and the earlier
// dataset stays set.
TEST(Adaptador, SoConjuntosDeDados) {
    TDatasetsAdapter ad;
    QObject outro;
    TQueryReg q;
    ad.SetDataSet(&q);
    try {
        ad.SetDataSet(&outro);
        FAIL();
    } catch (const EErro &e) {
        EXPECT_EQ(
            e.mensagem(),
            QStringLiteral("TDatasetsAdapter só suporta as classes TDataset e TSpeedDataset"));
    }
    EXPECT_EQ(ad.DataSet(), &q);
}

} // namespace
