// Opening a report: the user's copy of a system report, the parameter values
// and their binding, Abrir's texts, and the refusals.
#include "support_motor.h"

#include "data/speedquery.h"
#include "report/parametros.h"

#include <QFile>
#include <cmath>

using motor::Mensagem;
using motor::Pagina;
using motor::TAmbiente;
using motor::TRelTeste;
using Linhas = std::vector<std::string>;

namespace {

const char *const kTabelas = R"(
CREATE TABLE numeros (id INTEGER);
INSERT INTO numeros VALUES (1), (2);
)";

TRelTeste Simples(const QString &titulo) {
    TRelTeste r;
    r.Sql(QStringLiteral("D"), QStringLiteral("select id from numeros where id = 1"),
          {QStringLiteral("ID")});
    r.Banda(QStringLiteral("Título"), 1).Texto(QStringLiteral("T"), 1, 1, 10, titulo);
    return r;
}

class AtivacaoTest : public ::testing::Test {
protected:
    TAmbiente amb{QString::fromUtf8(kTabelas)};
};

// A report in a "Sistema" directory (any case) is replaced by the user's
// copy in the parallel "sis_usuario" directory; the rest of the path, capital
// letters included, is kept as given, so it can still be found here.
TEST_F(AtivacaoTest, CopiaDoUsuarioSubstituiRelatorioDoSistema) {
    ASSERT_TRUE(QDir(amb.dir.path()).mkpath(QStringLiteral("Comum/Relatorio/Sistema")));
    ASSERT_TRUE(QDir(amb.dir.path()).mkpath(QStringLiteral("Comum/Relatorio/sis_usuario")));
    const QString sistema = amb.Caminho(QStringLiteral("Comum/Relatorio/Sistema/Vendas.rel"));
    Simples(QStringLiteral("SISTEMA")).Grava(sistema);

    auto rel = amb.Motor();
    rel->DefineRelatorio(sistema);
    EXPECT_TRUE(amb.erros.isEmpty()) << amb.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rel->Relatorio(), sistema);
    EXPECT_EQ(rel->ProcuraTexto(u"T")->Texto(), QStringList{QStringLiteral("SISTEMA")});

    const QString usuario = amb.Caminho(QStringLiteral("Comum/Relatorio/sis_usuario/Vendas.rel"));
    Simples(QStringLiteral("USUARIO")).Grava(usuario);
    rel->DefineRelatorio(sistema);
    EXPECT_EQ(rel->Relatorio(), usuario);
    EXPECT_EQ(rel->ProcuraTexto(u"T")->Texto(), QStringList{QStringLiteral("USUARIO")});

    // Backslashes, as Windows users write the path, lead to the same copy.
    QString windows = sistema;
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(CaminhoRelatorioEfetivo(windows).endsWith(QLatin1String("\\sis_usuario\\Vendas.rel")),
              true);
}

// A load failure is shown, not raised; Relatorio is empty and opening fails.
TEST_F(AtivacaoTest, RelatorioNaoCarregado) {
    auto rel = amb.Motor();
    EXPECT_EQ(Mensagem([&] { rel->Abrir(); }), QStringLiteral("Relatório não carregado!"));
    const QString faltando = amb.Caminho(QStringLiteral("nao_existe.rel"));
    rel->DefineRelatorio(faltando);
    EXPECT_EQ(amb.erros, QStringList{QStringLiteral("Arquivo Não Existente: ") + faltando});
    EXPECT_TRUE(rel->Relatorio().isEmpty());
    EXPECT_EQ(Mensagem([&] { rel->Abrir(); }), QStringLiteral("Relatório não carregado!"));
    EXPECT_FALSE(rel->Ativo());
    EXPECT_EQ(Mensagem([&] { rel->VerificaAberto(); }),
              QStringLiteral("Relatório não está aberto!"));
}

// Abrir fills "NomeRel" with the file name in lower case and "UserRel" with
// the user and workstation; the report is then active until Fechar.
TEST_F(AtivacaoTest, AbrirPreencheNomeRelEUserRel) {
    TRelTeste r = Simples(QStringLiteral("x"));
    r.Banda(QStringLiteral("Cabeçalho de Página"), 1)
        .Texto(QStringLiteral("NomeRel"), 1, 1, 20, QStringLiteral("?"))
        .Texto(QStringLiteral("UserRel"), 1, 21, 20, QStringLiteral("?"));
    auto rel = amb.Motor();
    amb.Abre(*rel, r, QStringLiteral("Vendas.rel"));
    EXPECT_TRUE(rel->Ativo());
    rel->GeraTodas();
    EXPECT_EQ(Pagina(*rel->Paginas(), 1),
              (Linhas{"0 1 1 20 1 0 vendas.rel", "0 21 1 20 1 0 Usr/Est: 0/0", "1 1 1 10 1 0 x"}));
    rel->Fechar();
    EXPECT_FALSE(rel->Ativo());
    EXPECT_EQ(rel->Paginas(), nullptr);
    // Opened again, the queries are reused and the run starts over.
    rel->Abrir();
    rel->GeraTodas();
    EXPECT_EQ(rel->NumeroPaginas(), 1);
}

// The binding: names compare without regard to case (DATAINI binds :dataini),
// a boolean travels as the text "T" or "F", a date as a date and time, an
// untouched input as Null.
TEST_F(AtivacaoTest, LigacaoDosParametros) {
    TRelTeste r;
    r.Sql(
        QStringLiteral("D"),
        QStringLiteral("select :dataini as d, :ativo as a, :nome as n, :valor as v, :momento as m"),
        {QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("V"),
         QStringLiteral("M")});
    r.Parametro(QStringLiteral("DATAINI"), QStringLiteral("Data inicial"), QStringLiteral("Data"))
        .Parametro(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), QStringLiteral("Booleano"))
        .Parametro(QStringLiteral("NOME"), QStringLiteral("Nome"), QStringLiteral("Texto"), 10)
        .Parametro(QStringLiteral("VALOR"), QStringLiteral("Valor"), QStringLiteral("Numerico"), 8,
                   2)
        .Parametro(QStringLiteral("MOMENTO"), QStringLiteral("Momento"),
                   QStringLiteral("Data / Hora"));
    auto rel = amb.Motor();
    int chamadas = 0;
    rel->EntradaParametros = [&](std::vector<TRecParam> &ps) {
        ++chamadas;
        ASSERT_EQ(ps.size(), 5u);
        ps[0].Valor =
            ValorParametroData(QStringLiteral("15/03/24"), false, TConfigRegional{}, 2025);
        ps[1].Valor = ValorParametroLogico(true);
        ps[2].Valor = ValorParametroTexto(QStringLiteral("   "));
        ps[3].Valor = ValorParametroNumero(QStringLiteral("12,5"), 12.5);
        ps[4].Valor =
            ValorParametroData(TextoVazioData(true, TConfigRegional{}), true, TConfigRegional{});
    };
    amb.Abre(*rel, r);
    EXPECT_EQ(chamadas, 1);
    const TParams &params = rel->SqlPorNome(QStringLiteral("D")).Consulta()->Params();
    ASSERT_EQ(params.Count(), 5);
    EXPECT_EQ(params[0].DataType(), ftDateTime);
    EXPECT_EQ(params[0].Value().toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(params[1].DataType(), ftString);
    EXPECT_EQ(params[1].Value(), QVariant(QStringLiteral("T")));
    EXPECT_EQ(params[2].DataType(), ftString);
    EXPECT_TRUE(params[2].IsNull());
    EXPECT_EQ(params[3].DataType(), ftFloat);
    EXPECT_EQ(params[3].Value().toDouble(), 12.5);
    EXPECT_EQ(params[4].DataType(), ftDateTime);
    EXPECT_TRUE(params[4].IsNull());
    TDatasetsAdapter &d = rel->SqlPorNome(QStringLiteral("D")).Adaptador();
    EXPECT_EQ(d.FieldByName(QStringLiteral("A"))->AsString(), QStringLiteral("T"));
    EXPECT_TRUE(d.FieldByName(QStringLiteral("N"))->IsNull());
}

// Parameters whose prompt texts are all blank are not asked for: Null.
TEST_F(AtivacaoTest, SemTextoDePerguntaNaoPergunta) {
    TRelTeste r;
    r.Sql(QStringLiteral("D"), QStringLiteral("select :x as x, :b as b"),
          {QStringLiteral("X"), QStringLiteral("B")});
    r.Parametro(QStringLiteral("X"), QStringLiteral("  "), QStringLiteral("Texto"), 5)
        .Parametro(QStringLiteral("B"), QString(), QStringLiteral("Booleano"));
    auto rel = amb.Motor();
    bool chamou = false;
    rel->EntradaParametros = [&](std::vector<TRecParam> &) { chamou = true; };
    amb.Abre(*rel, r);
    EXPECT_FALSE(chamou);
    const TParams &params = rel->SqlPorNome(QStringLiteral("D")).Consulta()->Params();
    EXPECT_TRUE(params[0].IsNull());
    EXPECT_TRUE(params[1].IsNull());
}

// What the inputs give, typed as a user types them (Brazilian settings).
TEST(ParametrosDigitados, RegrasDoFormulario) {
    TConfigRegional br; // "," decimal, "." thousands, dd/mm/yyyy
    struct Caso {
        const char *tipo;
        const char *digitado;
        QVariant esperado;
        int tamanho = 0, precisao = 0;
    };
    const QDateTime d24(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC);
    const QDateTime d80(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime dh(QDate(2005, 2, 28), QTime(13, 45, 10), Qt::UTC);
    const Caso casos[] = {
        {"Texto", "", QVariant()},
        {"Texto", "   ", QVariant()},
        {"Texto", " Ana ", QStringLiteral(" Ana ")},
        {"Texto", "abcdefgh", QStringLiteral("abcde"), 5},
        {"Booleano", "", QStringLiteral("F")},
        {"Booleano", "t", QStringLiteral("T")},
        {"Booleano", "F", QStringLiteral("F")},
        {"Numerico", "", QVariant()},
        {"Numerico", "1.234,5", 1234.5, 8, 2},
        {"Numerico", "-7", -7.0, 4},
        {"Data", "__/__/__", QVariant()},
        {"Data", "", QVariant()},
        {"Data", "31/12/24", d24},
        {"Data", "01/01/80", d80},
        {"Data / Hora", "__/__/__ __:__:__", QVariant()},
        {"Data / Hora", "28/02/05 13:45:10", dh},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.digitado);
        TRecParam p;
        p.Tipo = QString::fromUtf8(c.tipo) == QLatin1String("Texto")      ? tpTexto
                 : QString::fromUtf8(c.tipo) == QLatin1String("Booleano") ? tpBooleano
                 : QString::fromUtf8(c.tipo) == QLatin1String("Numerico") ? tpNumero
                 : QString::fromUtf8(c.tipo) == QLatin1String("Data")     ? tpData
                                                                          : tpDataHora;
        p.Tamanho = c.tamanho;
        p.Precisao = c.precisao;
        const QVariant v = ValorParametroDigitado(p, QString::fromUtf8(c.digitado), br, 2025);
        EXPECT_EQ(v.isValid(), c.esperado.isValid());
        if (c.esperado.isValid()) {
            EXPECT_EQ(v, c.esperado);
        }
    }

    // Impossible or partly typed dates fail as the conversion fails.
    TRecParam data;
    data.Tipo = tpData;
    EXPECT_EQ(Mensagem([&] { ValorParametroDigitado(data, QStringLiteral("31/02/05"), br, 2025); }),
              QStringLiteral("'31/02/05' não é uma data válida"));
    EXPECT_EQ(Mensagem([&] { ValorParametroDigitado(data, QStringLiteral("12/0_/24"), br, 2025); }),
              QStringLiteral("'12/0_/24' não é uma data válida"));
    TRecParam numero;
    numero.Tipo = tpNumero;
    EXPECT_EQ(Mensagem([&] { ValorParametroDigitado(numero, QStringLiteral("12a"), br); }),
              QStringLiteral("'12a' não é um valor numérico válido"));

    // Two-digit years fall within fifty years of the current one.
    EXPECT_EQ(AnoDeDoisDigitos(24, 2025), 2024);
    EXPECT_EQ(AnoDeDoisDigitos(80, 2025), 1980);
    EXPECT_EQ(AnoDeDoisDigitos(75, 2025), 1975);
    EXPECT_EQ(AnoDeDoisDigitos(74, 2025), 2074);
    // The order of day, month and year follows the short date format.
    TConfigRegional us = br;
    us.DataCurta = QStringLiteral("m/d/yyyy");
    EXPECT_EQ(LeDataDigitada(QStringLiteral("12/31/24"), false, us, 2025),
              LeDataDigitada(QStringLiteral("31/12/24"), false, br, 2025));
}

} // namespace
