// What fields and function texts print: the value per data type and kind
// with and without a mask, the text functions with a fixed clock, the order
// of OnNewBanda, and the failures.  Under the Brazilian settings unless a
// case says otherwise.
#include "base/datahora.h"
#include "base/erro.h"
#include "base/regional.h"
#include "data/conexao.h"
#include "data/speedquery.h"
#include "data/valor.h"
#include "report/expressao.h"
#include "report/valores.h"

#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Table t holds one row with a column for each type or kind the cases need; NULO stays null, and
// LETRAS keeps 'abc' in a real column, which ConversaoImpossivelPropaga relies on. Table datas
// holds 21 rows, the count DatasIsoComoNaConversaoGeral checks. Its first row, 2024-02-29, is the
// one whose weekday that test checks.
const char *const kScript = R"(
create table t (inteiro integer, real real, negativo real, texto text, sim text, nao text,
                cpf text, logico boolean, falso boolean, data date, momento date, nulo date,
                memo clob, letras real);
insert into t values (1234, 1234.5, -1500, 'Abc', 'S', 'N', '12345678901', 1, 0, '2024-03-15',
                      '2024-03-15 14:05:09', null, 'primeira linha', 'abc');
create table datas (d date);
insert into datas values ('2024-02-29'), ('2023-02-28'), ('0001-01-01'), ('9999-12-31'),
  ('1899-12-30'), ('1900-03-01'), ('2000-02-29'), ('1582-10-10'), ('2023-02-29'),
  ('2024-13-01'), ('0000-01-01'), ('2024-03-15 10:30:00'), ('2024-3-15'), ('15/03/2024'),
  ('2024-0:-15'), ('2024-a1-15'), ('20/4-03-15'), ('2024-03-1x'), ('2024-03-1/'),
  ('2O24-03-15'), ('2024-03_15');
)";

// A field of kind aggregate, which no SQL column is: a dataset of one such
// field holding an integer (or Null).
class CampoAgregado final : public TSpeedField {
public:
    // Every setter ignores its argument, so the value given here is all the field ever returns.
    // DataType reports ftInteger while FieldKind reports fkAggregate, and the cases expect the
    // numeric picture to apply on that kind alone. AsDateTime is fixed at 0.
    CampoAgregado(const QString &nome, QVariant valor) : TSpeedField(nome), m_valor(valor) {}
    QString AsString() const override { return m_valor.toString(); }
    void SetAsString(const QString &) override {}
    int AsInteger() const override { return m_valor.toInt(); }
    void SetAsInteger(int) override {}
    bool AsBoolean() const override { return m_valor.toBool(); }
    void SetAsBoolean(bool) override {}
    double AsFloat() const override { return m_valor.toDouble(); }
    void SetAsFloat(double) override {}
    double AsDateTime() const override { return 0; }
    void SetAsDateTime(double) override {}
    TFieldType DataType() const override { return ftInteger; }
    void SetDataType(TFieldType) override {}
    QVariant AsVariant() const override { return m_valor; }
    void SetAsVariant(const QVariant &) override {}
    QString DisplayText() const override { return m_valor.toString(); }
    TFieldKind FieldKind() const override { return fkAggregate; }
    void Clear() override {}
    // Null follows the QVariant, so VAZIO, built from a default QVariant, is Null and prints "0,0"
    // under the picture "0.0".
    bool IsNull() const override { return m_valor.isNull(); }

private:
    QVariant m_valor;
};

// The dataset sits on its one row for good: navigation does nothing, Eof is always false and
// RecordCount is 1. The fields are pushed into the inherited list, so FieldByName finds TOTAL and
// VAZIO.
class DadosAgregados final : public TSpeedDataset {
public:
    DadosAgregados() {
        m_campos.push_back(std::make_unique<CampoAgregado>("TOTAL", QVariant(qlonglong(1234))));
        m_campos.push_back(std::make_unique<CampoAgregado>("VAZIO", QVariant()));
    }
    bool Active() const override { return true; }
    void SetActive(bool) override {}
    int RecNo() const override { return 1; }
    void SetRecNo(int) override {}
    bool Bof() const override { return true; }
    bool Eof() const override { return false; }
    void Next() override {}
    void Prior() override {}
    int MoveBy(int) override { return 0; }
    void First() override {}
    void Last() override {}
    bool Locate(const QString &, const QVariant &, TLocateOptions) override { return false; }
    int RecordCount() override { return 1; }
};

// Built once, on first call, as a function-local static. SetUp and the expectations of
// DatasIsoComoNaConversaoGeral share this one configuration.
const TConfigRegional &brasil() {
    static const TConfigRegional c =
        TConfigRegional::DoLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return c;
}

// The date is fixed at 15 March 2024, so the text functions see the same clock whatever the run's
// real time.
QDateTime momento(int h, int m, int s) {
    return QDateTime(QDate(2024, 3, 15), QTime(h, m, s));
}

class Valores : public ::testing::Test {
protected:
    void SetUp() override {
        // The regional settings are global state. Tests that change them rely on this line to
        // restore the Brazilian settings before the next test.
        DefineConfigRegional(brasil());
        ASSERT_TRUE(m_dir.isValid());
        m_banco.SetDataBaseType(dbSqlite);
        // mode=rwc is the SQLite URI parameter that creates the file if it is missing. The file
        // lives in m_dir and goes with it.
        m_banco.SetOraParams(
            {QStringLiteral("ServerName=file:%1?mode=rwc").arg(m_dir.filePath("t.db"))});
        m_banco.ExecutaScript(QString::fromUtf8(kScript));

        // T is the detail instruction. Its Campos list SUMIU, which table t does not have, and
        // ColunaAusenteDaConsulta depends on that.
        m_rel.SqlDetalhe = QStringLiteral("T");
        TRelSql &t = m_rel.NovaSql(QStringLiteral("T"));
        t.Campos =
            QStringList{"INTEIRO", "REAL", "NEGATIVO", "TEXTO", "SIM",  "NAO",    "CPF",  "LOGICO",
                        "FALSO",   "DATA", "MOMENTO",  "NULO",  "MEMO", "LETRAS", "SUMIU"};
        consulta(t, QStringLiteral("select * from t"));

        TRelSql &agregados = m_rel.NovaSql(QStringLiteral("Agregados"));
        agregados.Campos = QStringList{"TOTAL", "VAZIO"};
        // The adapter is given a pointer, not ownership. m_agregados is declared before m_rel, so
        // it outlives the report that points at it.
        agregados.Adaptador().SetDataSet(&m_agregados);

        // Without the compiler set, DefineExpressaoGrupo in textoGrupo would have nothing to
        // compile SUM(REAL) with.
        m_rel.CompiladorExpressao = CompilaExpressaoGrupo;
        m_banda = &m_rel.NovaBanda(4, -1);
        m_banda->Altura = 1;
    }

    // An open query of the test database put in the instruction's place.
    TSpeedQuery *consulta(TRelSql &sql, const QString &select) {
        // The query is opened before it is handed over. The raw pointer is kept first because the
        // move empties q. The pointer stays valid only while the instruction keeps this query, and
        // PreenchimentoSegueMudancasEntreLinhas reassigns it when the query is replaced.
        auto q = std::make_unique<TSpeedQuery>();
        TSpeedQuery *aberta = q.get();
        q->SetDataBase(&m_banco);
        q->SetSql(select);
        q->Open();
        sql.DefineConsulta(std::move(q));
        return aberta;
    }
    // A new instruction listing the columns, with its open query.
    TSpeedQuery *instrucao(const char *nome, const QStringList &colunas, const QString &select) {
        TRelSql &sql = m_rel.NovaSql(QString::fromUtf8(nome));
        sql.Campos = colunas;
        return consulta(sql, select);
    }

    TRelCampo &campo(const char *sql, const char *coluna, const char *mascara) {
        // Names come from the current field count: C0, C1 and so on. After RemoveObjeto the count
        // drops, so the next field may reuse a name, as QuebraDeLinhaNaMascaraOuNoSeparador does
        // each case.
        TRelCampo &c = m_banda->NovoCampo(QStringLiteral("C%1").arg(m_banda->NumeroCampos()));
        c.DefineLigSql(QString::fromUtf8(sql));
        c.DefineCampoDb(QString::fromUtf8(coluna));
        c.DefineMascara(QString::fromUtf8(mascara));
        return c;
    }
    TRelTexto &texto(int funcao, const char *mascara) {
        TRelTexto &t = m_banda->NovoTexto(QStringLiteral("T%1").arg(m_banda->NumeroTextos()));
        // The text "escrito" is what fnNormal leaves in place. The other functions overwrite it.
        t.Texto() = QStringList{QStringLiteral("escrito")};
        // The code is cast to a byte, which is why FuncoesDeTexto can pass 255.
        t.DefineFuncao(static_cast<std::uint8_t>(funcao));
        t.DefineMascara(QString::fromUtf8(mascara));
        return t;
    }
    // A group-function text totalling SUM(REAL) over the one row.
    TRelTexto &textoGrupo(const char *mascara) {
        TRelTexto &t = texto(fnFuncaoGrupo, mascara);
        t.DefineExpressaoGrupo(QStringLiteral("SUM(REAL)"));
        // The total is reset before the single accumulation, so the sum reads T's current and only
        // row. SUM(REAL) therefore equals 1234.5.
        t.ExpressaoGrupo()->Zerar();
        t.ExpressaoGrupo()->Acumular();
        return t;
    }

    // Members are destroyed in reverse order. m_rel, which owns the queries, goes before
    // m_agregados and m_banco, which those queries use.
    QTemporaryDir m_dir;
    TDataBaseReg m_banco;
    DadosAgregados m_agregados;
    TRegRel m_rel;
    TRelBanda *m_banda = nullptr;
};

TEST_F(Valores, CampoPorTipoEMascara) {
    const struct {
        const char *sql, *coluna, *mascara, *esperado;
    } casos[] = {
        {"T", "INTEIRO", "", "1234"},
        // The mask does not apply to an integer column.
        {"T", "INTEIRO", ",0.00", "1234"},
        {"T", "REAL", "", "1234,5"},
        {"T", "REAL", ",0.00", "1.234,50"},
        {"T", "REAL", "000000", "001235"},
        {"T", "NEGATIVO", "#,##0.00;(#,##0.00)", "(1.500,00)"},
        {"T", "TEXTO", "", "Abc"},
        {"T", "SIM", "sim|nao", "sim"},
        {"T", "NAO", "sim|nao", "nao"},
        {"T", "LOGICO", "Sim|Não", "Sim"},
        {"T", "FALSO", "Sim|Não", "Não"},
        {"T", "CPF", "999.999.999-99", "123.456.789-01"},
        {"T", "CPF", "!99999-9", "1234567890-1"},
        // One "|" at the end makes an edit mask, not a choice.
        {"T", "TEXTO", "x|", "x|Abc"},
        {"T", "TEXTO", "x|y|z", "x|y|zAbc"},
        {"T", "DATA", "dd/mm/yyyy", "15/03/2024"},
        {"T", "DATA", "", "15/03/2024"},
        {"T", "MOMENTO", "hh:nn", "14:05"},
        {"T", "MOMENTO", "", "15/03/2024 14:05:09"},
        {"T", "NULO", "dd/mm/yyyy", ""},
        {"T", "NULO", "", ""},
        {"T", "MEMO", "", "primeira linha"},
        // Aggregates take the numeric picture whatever their type; Null is 0.
        {"Agregados", "TOTAL", ",0.00", "1.234,00"},
        {"Agregados", "TOTAL", "", "1234"},
        {"Agregados", "VAZIO", "0.0", "0,0"},
    };
    // Each case adds another field to the same band and fills them all, then checks only the
    // newest field. A throw from any earlier field would therefore fail every later case. For
    // example, REAL 1234.5 under ",0.00" gives "1.234,50" with the Brazilian separators.
    for (const auto &c : casos) {
        TRelCampo &f = campo(c.sql, c.coluna, c.mascara);
        PreencheCampos(m_rel, *m_banda);
        EXPECT_EQ(f.Texto().join(QLatin1Char('\n')), QString::fromUtf8(c.esperado))
            << c.coluna << " " << c.mascara;
    }
}

// A date kept as ISO text prints as the general conversion of the data
// layer reads it, valid or not, whatever the picture asks for.
TEST_F(Valores, DatasIsoComoNaConversaoGeral) {
    instrucao("D", {QStringLiteral("D")}, QStringLiteral("select d from datas"));
    TRelSql &sql = m_rel.SqlPorNome(QStringLiteral("D"));
    // The picture must match the mask at the next line. The expected text is computed from it
    // directly.
    const QString picture = QStringLiteral("ddd dd/mm/yyyy dddd");
    TRelCampo &f = campo("D", "D", "ddd dd/mm/yyyy dddd");
    // Both sides go through this wrapper, so an invalid date compares by the error's message
    // rather than aborting the loop.
    auto mensagem = [](const std::function<QString()> &formata) {
        try {
            return formata();
        } catch (const EErro &e) {
            return QStringLiteral("erro: ") + e.mensagem();
        }
    };
    int linhas = 0;
    // Advancing this adapter moves the same query the field reads. Each fill therefore prints the
    // row whose raw value was just copied.
    for (TDatasetsAdapter &a = sql.Adaptador(); !a.Eof(); a.Next(), ++linhas) {
        TSpeedField *d = a.FieldByName(QStringLiteral("D"));
        // The raw value is copied before filling, so the failure message shows the stored text of
        // the row that differed.
        const TValorBruto bruto = *d->Bruto();
        const QString esperado = mensagem([&] {
            return FormataDataHora(picture, ValorComoDataHora(bruto, d->DataType()), brasil());
        });
        const QString obtido = mensagem([&] {
            PreencheCampos(m_rel, *m_banda);
            return f.Texto().join(QLatin1Char('\n'));
        });
        EXPECT_EQ(obtido, esperado) << bruto.texto.constData();
        if (linhas == 0) { // 29 February 2024 was a Thursday
            EXPECT_TRUE(obtido.endsWith(QStringLiteral("29/02/2024 ") + brasil().DiasLongos[4]))
                << obtido.toStdString();
        }
    }
    EXPECT_EQ(linhas, 21);
}

// Row after row a band's fields take shortcuts learnt at their first row;
// every row must still print what the general route prints, through Nulls,
// integers in a number column and dates that are not plain ISO text, and
// after the mask, the column or the query's fields change.
TEST_F(Valores, PreenchimentoSegueMudancasEntreLinhas) {
    // The rows mix Nulls, an integer in the number column (3) and dates with and without a time.
    // These are the shapes that can break a shortcut learnt on the first row.
    m_banco.ExecutaScript(
        QStringLiteral("create table mistura (x number(9,2), i integer, d date);"
                       "insert into mistura values (1.5, 7, '2024-03-15'), (null, null, null),"
                       " (3, 8, '2024-03-16 10:00:00'), (2.25, -9, '2024-02-29');"));
    TSpeedQuery *q = instrucao("M", {QStringLiteral("X"), QStringLiteral("I"), QStringLiteral("D")},
                               QStringLiteral("select x, i, d from mistura"));
    TRelCampo *campos[] = {&campo("M", "X", ",0.00"), &campo("M", "I", ""),
                           &campo("M", "D", "dd/mm/yyyy")};
    // Every row is compared against ValorCampo, the general route, and exactly 4 rows must pass.
    auto percorre = [&](const char *etapa) {
        int linhas = 0;
        for (q->First(); !q->Eof(); q->Next(), ++linhas) {
            PreencheCampos(m_rel, *m_banda);
            for (TRelCampo *c : campos)
                EXPECT_EQ(c->Texto().join(QLatin1Char('\n')), ValorCampo(m_rel, *c))
                    << etapa << " " << c->CampoDb().toStdString() << " " << linhas;
        }
        EXPECT_EQ(linhas, 4) << etapa;
    };
    percorre("primeira");
    // percorre leaves the query at Eof, so it is rewound before the spot check of the first row.
    // For example, 1.5 under "0.000" gives "1,500".
    q->First();
    PreencheCampos(m_rel, *m_banda);
    EXPECT_EQ(campos[0]->Texto(), QStringList{QStringLiteral("1,50")});
    campos[0]->DefineMascara(QStringLiteral("0.000"));
    percorre("outra máscara");
    q->First();
    PreencheCampos(m_rel, *m_banda);
    EXPECT_EQ(campos[0]->Texto(), QStringList{QStringLiteral("1,500")});
    campos[1]->DefineCampoDb(QStringLiteral("X"));
    campos[1]->DefineMascara(QStringLiteral("0.0"));
    percorre("outra coluna");
    q->First();
    PreencheCampos(m_rel, *m_banda);
    EXPECT_EQ(campos[1]->Texto(), QStringList{QStringLiteral("1,5")});
    // Opened again, the query has new fields: nothing of the old ones is read.
    q->Close();
    q->Open();
    percorre("consulta reaberta");
    // A new query in the instruction's place, the old one destroyed.
    q = consulta(m_rel.SqlPorNome(QStringLiteral("M")),
                 QStringLiteral("select x * 2 as x, i, d from mistura"));
    percorre("outra consulta");
    q->First();
    PreencheCampos(m_rel, *m_banda);
    EXPECT_EQ(campos[0]->Texto(), QStringList{QStringLiteral("3,000")});
}

// The plan follows the band's fields between rows: a field moved to another
// instruction, one removed and one added print what the general route
// prints, and nothing is read of the one removed.
TEST_F(Valores, PreenchimentoSegueOsCamposDaBanda) {
    // Both tables have the same columns with different values. Moving a field between the
    // instructions therefore shows up in the text.
    m_banco.ExecutaScript(QStringLiteral("create table um (x real, z real, d date);"
                                         "insert into um values (1.5, 7.125, '2024-03-15');"
                                         "create table dois (x real, z real, d date);"
                                         "insert into dois values (2.25, 8.5, '2023-01-02');"));
    const QStringList colunas{QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("D")};
    instrucao("U", colunas, QStringLiteral("select x, z, d from um"));
    instrucao("Dois", colunas, QStringLiteral("select x, z, d from dois"));
    TRelCampo &x = campo("U", "X", ",0.00");
    TRelCampo &d = campo("U", "D", "dd/mm/yyyy");
    auto textos = [&] {
        PreencheCampos(m_rel, *m_banda);
        QStringList t;
        for (int i = 0; i < m_banda->NumeroCampos(); ++i)
            t << m_banda->Campos(i).Texto().join(QLatin1Char('\n'));
        return t;
    };
    EXPECT_EQ(textos(), (QStringList{"1,50", "15/03/2024"}));
    x.DefineCampoDb(QStringLiteral("Z"));
    // Z holds 7.125, which ",0.00" rounds to "7,13".
    EXPECT_EQ(textos(), (QStringList{"7,13", "15/03/2024"}));
    x.DefineLigSql(QStringLiteral("Dois"));
    d.DefineLigSql(QStringLiteral("Dois"));
    EXPECT_EQ(textos(), (QStringList{"8,50", "02/01/2023"}));
    m_banda->RemoveObjeto(&x);
    EXPECT_EQ(textos(), QStringList{"02/01/2023"});
    // A field not yet bound to an instruction is looked up like any other.
    TRelCampo &y = m_banda->NovoCampo(QStringLiteral("Novo"));
    // The new field has no instruction bound, so filling throws EErro until DefineLigSql gives it
    // one.
    EXPECT_THROW(textos(), EErro);
    y.DefineLigSql(QStringLiteral("U"));
    y.DefineCampoDb(QStringLiteral("X"));
    y.DefineMascara(QStringLiteral("0.0"));
    EXPECT_EQ(textos(), (QStringList{"02/01/2023", "1,5"}));
}

// A field's text kept by someone (a copy shares its storage) stays as it was
// when the next row is printed into the field's line.
TEST_F(Valores, TextoGuardadoNaoMudaNaLinhaSeguinte) {
    m_banco.ExecutaScript(QStringLiteral(
        "create table duas (i integer, x real, d date);"
        "insert into duas values (1234, 1.5, '2024-03-15'), (5678, 2.5, '2023-01-02');"));
    TSpeedQuery *q =
        instrucao("Duas", {QStringLiteral("I"), QStringLiteral("X"), QStringLiteral("D")},
                  QStringLiteral("select i, x, d from duas"));
    TRelCampo *campos[] = {&campo("Duas", "I", ""), &campo("Duas", "X", ",0.00"),
                           &campo("Duas", "D", "dd/mm/yyyy")};
    // The first fill gives each field its lines. The second writes into the one line now present,
    // which is the route the next checks exercise.
    PreencheCampos(m_rel, *m_banda);
    PreencheCampos(m_rel, *m_banda); // now into each field's one line
    QList<QStringList> guardados;
    // Each QStringList copy shares storage with the field's text under Qt's implicit sharing.
    // Writing the next row in place would show up in these copies.
    for (TRelCampo *c : campos)
        guardados << c->Texto();
    q->Next();
    PreencheCampos(m_rel, *m_banda);
    EXPECT_EQ(guardados, (QList<QStringList>{{"1234"}, {"1,50"}, {"15/03/2024"}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(campos[i]->Texto(), (QStringList{QStringList{"5678", "2,50", "02/01/2023"}[i]}));
}

// Integers print their digits, whatever their length and sign.
TEST_F(Valores, InteirosDeTodosOsTamanhos) {
    QList<qint64> valores{0, -1, std::numeric_limits<qint64>::min(),
                          std::numeric_limits<qint64>::max()};
    // The loop covers 10^0 through 10^18, which is 19 powers and 76 values, plus the 4 before it,
    // for 80 in all. It stops at 10^18 because one more multiplication would pass the qint64
    // maximum of about 9.22·10^18.
    for (qint64 p = 1;; p *= 10) { // every power of ten up to 10^18
        valores << p - 1 << p << -p << p + 1;
        if (p == 1000000000000000000)
            break;
    }
    QString script = QStringLiteral("create table inteiros (i integer);");
    for (qint64 v : valores)
        script += QStringLiteral("insert into inteiros values (%1);").arg(v);
    m_banco.ExecutaScript(script);
    TSpeedQuery *q =
        instrucao("I", {QStringLiteral("I")}, QStringLiteral("select i from inteiros"));
    TRelCampo &f = campo("I", "I", "");
    int i = 0;
    for (; !q->Eof(); q->Next(), ++i) {
        PreencheCampos(m_rel, *m_banda);
        // QString::number writes plain digits with no group separator, so this expects none under
        // the Brazilian settings either.
        EXPECT_EQ(f.Texto(), QStringList{QString::number(valores[i])});
    }
    EXPECT_EQ(i, valores.size());
}

// A value that breaks a line, wherever the break falls in it, becomes the
// field's lines; one that does not stays the field's one line.
TEST_F(Valores, QuebraDeLinhaEmQualquerPosicao) {
    QString script = QStringLiteral("create table quebras (t text);");
    QStringList textos;
    // Each prefix of 1 to 20 letters is kept as is. It is then repeated with each position in turn
    // replaced by "\r" at even positions and "\n" at odd ones. That gives 20 + 210 = 230 rows.
    for (int n = 1; n <= 20; ++n) {
        const QString base = QStringLiteral("abcdefghijklmnopqrst").left(n);
        textos << base;
        for (int k = 0; k < n; ++k)
            textos << QString(base).replace(k, 1, QLatin1Char(k % 2 ? '\n' : '\r'));
    }
    for (const QString &t : textos)
        script += QStringLiteral("insert into quebras values ('%1');").arg(t);
    m_banco.ExecutaScript(script);
    TSpeedQuery *q = instrucao("Q", {QStringLiteral("T")}, QStringLiteral("select t from quebras"));
    TRelCampo &f = campo("Q", "T", "");
    int i = 0;
    for (; !q->Eof(); q->Next(), ++i) {
        PreencheCampos(m_rel, *m_banda);
        const QString &t = textos[i];
        const bool quebra = t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n'));
        // For a breaking value only inequality with the single line is checked, so any split into
        // lines passes.
        if (quebra)
            EXPECT_NE(f.Texto(), QStringList{t}) << i;
        else
            EXPECT_EQ(f.Texto(), QStringList{t}) << i;
    }
    EXPECT_EQ(i, textos.size());
}

// A line break in a picture's own text, or in a separator of the locale,
// makes the field's lines, through the routes a field printed row after row
// takes.
TEST_F(Valores, QuebraDeLinhaNaMascaraOuNoSeparador) {
    const struct {
        const char *coluna, *mascara;
        QChar separadorData;
        QStringList esperado;
    } casos[] = {
        {"DATA", "dd\nmm", QLatin1Char('/'), {"15", "03"}},
        {"DATA", "dd/mm\r\nyyyy", QLatin1Char('/'), {"15/03", "2024"}},
        {"DATA", "dd/mm/yyyy", QLatin1Char('\n'), {"15", "03", "2024"}},
        {"DATA", "dd/mm/yyyy", QLatin1Char('-'), {"15-03-2024"}},
        {"REAL", ",0.00\n!", QLatin1Char('/'), {"1.234,50", "!"}},
    };
    for (const auto &c : casos) {
        // Each case starts from a copy of the Brazilian settings with only the date separator
        // changed. A "\n" separator splits "15/03/2024" into three lines.
        TConfigRegional config = brasil();
        config.SeparadorData = c.separadorData;
        DefineConfigRegional(config);
        TRelCampo &f = campo("T", c.coluna, c.mascara);
        // Printed into a field without text, and into a field of one line.
        for (const QStringList &antes : {QStringList(), QStringList{QStringLiteral("antes")}}) {
            f.Texto() = antes;
            PreencheCampos(m_rel, *m_banda);
            EXPECT_EQ(f.Texto(), c.esperado) << c.mascara << " " << antes.size();
        }
        // The field is removed so the next case's field is the only one in the band. A failure
        // from an earlier case's mask cannot leak into the next.
        m_banda->RemoveObjeto(&f);
    }
}

TEST_F(Valores, ColunaAusenteDaConsulta) {
    campo("T", "SUMIU", "");
    try {
        PreencheCampos(m_rel, *m_banda);
        // Reaching here means no error was thrown. The message must then name the missing column
        // exactly.
        FAIL() << "preencheu";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "Campo não encontrado: \"SUMIU\"");
    }
}

TEST_F(Valores, ConversaoImpossivelPropaga) {
    // The picture forces a numeric reading of 'abc', and the resulting EErro must reach the
    // caller.
    campo("T", "LETRAS", ",0.00");
    EXPECT_THROW(PreencheCampos(m_rel, *m_banda), EErro);
}

TEST_F(Valores, FuncoesDeTexto) {
    // These counters feed the page, line and pages-of-report functions: 3, 12 and 4 in the cases
    // below.
    m_rel.Pagina = 3;
    m_rel.ContadorLinhas = 12;
    m_rel.ContadorPaginas = 4;
    // The clock is fixed at 14:05:09 on 15 March 2024. The date function under "hh:nn" therefore
    // gives "00:00", since it keeps the date only.
    const TRelogio relogio = [] { return momento(14, 5, 9); };
    const struct {
        int funcao;
        const char *mascara, *esperado;
    } casos[] = {
        {fnNormal, "", "escrito"},
        {fnNumeroPagina, "", "3"},
        {fnNumeroPagina, "000", "003"},
        {fnNumeroLinha, "", "12"},
        {fnNumeroLinha, "#,##0.0", "12,0"},
        {fnPaginasRelatorios, "", "4"},
        {fnData, "", "15/03/2024"},
        {fnData, "dd 'de' mmmm", "15 de março"},
        {fnData, "hh:nn", "00:00"},
        {fnHora, "", "14:05:09"},
        {fnHora, "hh:nn", "14:05"},
        {fnDataHora, "", "15/03/2024 14:05:09"},
        {fnDataHora, "yyyy-mm-dd hh.nn", "2024-03-15 14.05"},
        {8, "", ""},
        {255, "000", ""},
    };
    for (const auto &c : casos) {
        TRelTexto &t = texto(c.funcao, c.mascara);
        CalculaFuncao(m_rel, t, relogio);
        EXPECT_EQ(t.Texto().join(QLatin1Char('\n')), QString::fromUtf8(c.esperado))
            << c.funcao << " " << c.mascara;
    }
}

TEST_F(Valores, DataEHoraAMeiaNoiteSemHora) {
    TRelTexto &t = texto(fnDataHora, "");
    // At exactly midnight the date-time function prints the date alone.
    CalculaFuncao(m_rel, t, [] { return momento(0, 0, 0); });
    EXPECT_EQ(t.Texto(), QStringList{"15/03/2024"});
}

TEST_F(Valores, RelogioDoRelatorio) {
    m_rel.Relogio = [] { return momento(9, 8, 7); };
    TRelTexto &t = texto(fnHora, "");
    // With no clock argument, the report's own Relogio is used. The cast selects the overload that
    // takes the base object.
    CalculaFuncao(m_rel, static_cast<TRelObj &>(t));
    EXPECT_EQ(t.Texto(), QStringList{"09:08:07"});
}

TEST_F(Valores, FuncaoDeGrupo) {
    // ValorGrupo formats the accumulated 1234.5. Each textoGrupo call adds and accumulates a new
    // text.
    EXPECT_EQ(ValorGrupo(textoGrupo("")), "1234,5");
    EXPECT_EQ(ValorGrupo(textoGrupo(",0.00")), "1.234,50");
    TRelTexto &t = textoGrupo("#,##0");
    // Through CalculaFuncao the text takes the value, and "#,##0" rounds 1234.5 up to "1.235".
    CalculaFuncao(m_rel, t);
    EXPECT_EQ(t.Texto(), QStringList{"1.235"});

    // Nothing is hard-wired to the Brazilian separators.
    DefineConfigRegional(
        TConfigRegional::DoLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(ValorGrupo(textoGrupo("")), "1234.5");
    EXPECT_EQ(ValorGrupo(textoGrupo(",0.00")), "1,234.50");
}

TEST_F(Valores, OnNewBandaDepoisDosCamposEAntesDasFuncoes) {
    TRelCampo &valor = campo("T", "REAL", ",0.00");
    TRelTexto &pagina = texto(fnNumeroPagina, "");
    TRelTexto &normal = texto(fnNormal, "");
    m_rel.Pagina = 2;
    QString visto;
    // The handler runs inside PreencheCampos once the fields hold their values, so it sees
    // "1.234,50". Its replacements stick for the field and for the fnNormal text. The page text is
    // recomputed afterwards by CalculaFuncao and ends as "2".
    m_rel.OnNewBanda = [&](TRelBanda &banda) {
        EXPECT_EQ(&banda, m_banda);
        visto = valor.Texto().join(QString());
        valor.DefineTexto(QStringLiteral("trocado"));
        pagina.DefineTexto(QStringLiteral("99"));
        normal.DefineTexto(QStringLiteral("novo"));
    };
    PreencheCampos(m_rel, *m_banda);
    for (int i = 0; i < m_banda->NumeroTextos(); ++i)
        CalculaFuncao(m_rel, m_banda->Textos(i));
    EXPECT_EQ(visto, "1.234,50");
    EXPECT_EQ(valor.Texto(), QStringList{"trocado"});
    EXPECT_EQ(pagina.Texto(), QStringList{"2"});
    EXPECT_EQ(normal.Texto(), QStringList{"novo"});
}

} // namespace
