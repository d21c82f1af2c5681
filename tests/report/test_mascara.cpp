// Numeric picture, general format, edit mask and choice, under the Brazilian
// settings and under others, so that no separator is taken for granted.
#include "regionais_teste.h"
#include "report/mascara.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {
using namespace regionais;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct CasoNumero {
    const char *picture;
    double valor;
    const char *brasil; // decimal "," thousands "."
    const char *eua;    // decimal "." thousands ","
};

class PictureNumerica : public testing::TestWithParam<CasoNumero> {};

TEST_P(PictureNumerica, FormataNosDoisLocales) {
    const auto &c = GetParam();
    const QString picture = QString::fromUtf8(c.picture);
    EXPECT_EQ(s(FormataNumero(picture, c.valor, brasil())), c.brasil)
        << c.picture << " / " << c.valor;
    EXPECT_EQ(s(FormataNumero(picture, c.valor, eua())), c.eua) << c.picture << " / " << c.valor;
    // The compiled picture, reused, gives the same text as the one-off call.
    const TPictureNumerica compilada(picture);
    QString saida = QStringLiteral("resto de uma chamada anterior, bem comprido");
    compilada.Formata(c.valor, brasil(), saida);
    EXPECT_EQ(s(saida), c.brasil);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PictureNumerica,
    testing::Values(
        // The examples every report author meets first.
        CasoNumero{",0.00", 1234.5, "1.234,50", "1,234.50"}, CasoNumero{"0.0", 2.26, "2,3", "2.3"},
        CasoNumero{"000", 7, "007", "007"},
        CasoNumero{"#,##0.00;(#,##0.00)", -1500, "(1.500,00)", "(1,500.00)"},
        CasoNumero{"00000000-0", 12345, "00001234-5", "00001234-5"},
        // Halves round away from zero, on the decimal digits.
        CasoNumero{"0.0", 2.25, "2,3", "2.3"}, CasoNumero{"0.0", 2.35, "2,4", "2.4"},
        CasoNumero{"0.00", 0.125, "0,13", "0.13"}, CasoNumero{"0", 2.5, "3", "3"},
        CasoNumero{"0", -2.5, "-3", "-3"}, CasoNumero{"0", 0.5, "1", "1"},
        CasoNumero{"0.00", 1.005, "1,00", "1.00"}, CasoNumero{"0.0", 9.96, "10,0", "10.0"},
        CasoNumero{"#,##0", 999999.5, "1.000.000", "1,000,000"},
        // "#" prints only significant digits; "0" bounds what always prints.
        CasoNumero{"#.##", 0, "", ""}, CasoNumero{"#.##", 0.5, ",5", ".5"},
        CasoNumero{"#.##", 0.05, ",05", ".05"}, CasoNumero{"0.##", 5, "5", "5"},
        CasoNumero{"0.0#", 5, "5,0", "5.0"}, CasoNumero{"0.0#", 5.125, "5,13", "5.13"},
        CasoNumero{".00", 5.25, "5,25", "5.25"}, CasoNumero{".00", 0.25, ",25", ".25"},
        CasoNumero{"0.", 5.5, "6", "6"}, CasoNumero{"0.0.0", 1.25, "1,25", "1.25"},
        // Thousands separators: number and place of the commas do not matter.
        CasoNumero{"#,##0", 1234567, "1.234.567", "1,234,567"}, CasoNumero{"#,##0", 5, "5", "5"},
        CasoNumero{"0,", 1234, "1.234", "1,234"}, CasoNumero{"#,000000", 5, "000.005", "000,005"},
        CasoNumero{",0.00", -1234.5, "-1.234,50", "-1,234.50"},
        CasoNumero{",0.00", 0, "0,00", "0.00"},
        // Sections: negative and zero, empty ones falling back on the positive.
        CasoNumero{"0.00;-0.00;\"zero\"", 0, "zero", "zero"},
        CasoNumero{"0.00;-0.00;\"zero\"", 0.001, "zero", "zero"},
        CasoNumero{"0.00;(0.00);\"zero\"", -0.001, "zero", "zero"},
        CasoNumero{"0.00", -0.001, "0,00", "0.00"}, CasoNumero{"0;;\"zero\"", -5, "-5", "-5"},
        CasoNumero{"0;(0)", 0, "0", "0"}, CasoNumero{";(0)", 5, "5", "5"},
        CasoNumero{";(0)", -5, "(5)", "(5)"}, CasoNumero{"0;(0);", 0, "0", "0"},
        CasoNumero{"0;;;", -3, "-3", "-3"},
        // Scientific notation.
        CasoNumero{"0.00E+00", 1234.5, "1,23E+03", "1.23E+03"},
        CasoNumero{"0.00e-00", 0.000123, "1,23e-04", "1.23e-04"},
        CasoNumero{"0.00E-0", 1234.5, "1,23E3", "1.23E3"},
        CasoNumero{"0.00E+00", 0, "0,00E+00", "0.00E+00"},
        CasoNumero{"0.00E+00", -1234.5, "-1,23E+03", "-1.23E+03"},
        CasoNumero{"##0.0E+0", 1234.5, "123,5E+1", "123.5E+1"},
        CasoNumero{"0.0E+000", 1e300, "1,0E+300", "1.0E+300"}, CasoNumero{"0E", 5, "5E", "5E"},
        CasoNumero{"0 e 0", 12, "1 e 2", "1 e 2"},
        // Quoted text and literals.
        CasoNumero{"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50", "R$ 1,234.50"},
        CasoNumero{"'x;y.0,#'0", 5, "x;y.0,#5", "x;y.0,#5"}, CasoNumero{"0 kg", 5, "5 kg", "5 kg"},
        CasoNumero{"0%", 5, "5%", "5%"}, CasoNumero{"\"sem fim 0", 5, "sem fim 0", "sem fim 0"},
        CasoNumero{"abc", 5, "abc", "abc"}, CasoNumero{"abc", -5, "-abc", "-abc"},
        // Integer digits beyond the picture's positions print before the first.
        CasoNumero{"X0", 123, "X123", "X123"}, CasoNumero{"0X0", 123, "12X3", "12X3"},
        CasoNumero{"00", 12345, "12345", "12345"},
        CasoNumero{"#,##0.00", 12345678.9, "12.345.678,90", "12,345,678.90"},
        // 18 integer digits still fit; more fall back on the general format.
        CasoNumero{"0", 123456789012345678.0, "123456789012345680", "123456789012345680"},
        CasoNumero{"0", 1e20, "1E20", "1E20"}, CasoNumero{"0.00", -1e300, "-1E300", "-1E300"},
        CasoNumero{"0.00", 1e-300, "0,00", "0.00"},
        // Empty picture: general format.  Values that are not numbers.
        CasoNumero{"", 1234.5, "1234,5", "1234.5"}, CasoNumero{",0.00", NaN, "NAN", "NAN"},
        CasoNumero{",0.00", Inf, "INF", "INF"}, CasoNumero{",0.00", -Inf, "-INF", "-INF"}));

struct CasoGeral {
    double valor;
    const char *brasil;
};

TEST(FormatoGeral, QuinzeDigitosSignificativos) {
    const CasoGeral casos[] = {
        {1234.5, "1234,5"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0,1"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {-2.5, "-2,5"},
        {100, "100"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {0.00001, "0,00001"},
        {0.000012345, "0,000012345"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1,5E-7"},
        {1e300, "1E300"},
        {NaN, "NAN"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(FormatoGeral(c.valor, brasil())), c.brasil) << c.valor;
    EXPECT_EQ(s(FormatoGeral(1234.5, eua())), "1234.5");
    EXPECT_EQ(s(FormatoGeral(1.5e-7, eua())), "1.5E-7");
}

TEST(PictureNumerica, SeparadoresVemDaConfiguracao) {
    EXPECT_EQ(s(FormataNumero(QStringLiteral(",0.00"), 1234567.891, inventado())), "1_234_567d89");
    EXPECT_EQ(s(FormatoGeral(0.25, inventado())), "0d25");
    TConfigRegional semMilhar = brasil();
    semMilhar.SeparadorMilhar = QChar();
    EXPECT_EQ(s(FormataNumero(QStringLiteral(",0.00"), 1234.5, semMilhar)), "1234,50");
}

TEST(PictureNumerica, PicturesEnormesNaoEstouram) {
    // A picture asking for a million decimals prints them, one per position.
    const QString milhao = QStringLiteral("0.") + QString(1000000, QLatin1Char('0'));
    const QString texto = FormataNumero(milhao, 0.5, brasil());
    ASSERT_EQ(texto.size(), 1000002);
    EXPECT_TRUE(texto.startsWith(QLatin1String("0,5000")));
    // As many exponent digits as zeros asked for.
    const QString exp =
        FormataNumero(QStringLiteral("0E+") + QString(50, QLatin1Char('0')), 1e300, brasil());
    EXPECT_EQ(exp.size(), 2 + 1 + 50);
    EXPECT_TRUE(exp.endsWith(QLatin1String("300")));
    // Long runs of "#" on a tiny number still round it to zero.
    EXPECT_EQ(s(FormataNumero(QString(5000, QLatin1Char('#')), 1e-300, brasil())), "");
}

// Fixed-point pictures take an integer shortcut; it must print what the
// general route prints for every value, above all for those that lie at or
// next to a half of the last place, where the two roundings could part.
TEST(PictureNumerica, AtalhoInteiroIgualAoCaminhoGeral) {
    const char *pictures[] = {
        ",0.00", ",0.000", "0.0", "0", "#.##", "0.0#", "#,##0.00;(#,##0.00)", "0.00;-0.00;\"zero\"",
        "0.00000", "0.000000000000000000", "\"R$ \"#,##0.0000 x", ",0", "#,##0.0##",
        "000000000000.0", ",0000000.00000000", "#,###.#",
        // A literal on one side only; 9 and 10 places, either
        // side of what 32-bit units can hold.
        "\"US$\"0.00", "#,##0.00 \"kg\"", "0.000000000", ",0.0000000000", "#,##0"};
    std::mt19937_64 g(2024);
    std::vector<double> valores{0.125,  1.005,           2.675,           0.045,  999.995, -0.004,
                                -0.005, 1099511627.7755, 1099511627775.5, 1e-300, 5e-324};
    // Halves of the last place for every number of places, with their
    // neighbours, and the products of a half and a cent that a report's
    // totals are full of.
    for (int casas = 0; casas <= 18; ++casas)
        for (double base : {0.5, 1.5, 12345.5, 999999.5}) {
            const double v = base / std::pow(10.0, casas);
            valores.insert(valores.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0e6)});
        }
    for (int k = 0; k < 97; ++k)
        for (int cent = 1; cent < 10000; cent += 37)
            valores.push_back((k + 0.5) * (cent / 100.0));
    for (int i = 0; i < 20000; ++i) {
        const double escala = std::pow(10.0, double(g() % 19));
        const double meio =
            (double(std::int64_t(g() % 2000000000000) - 1000000000000) + 0.5) / escala;
        valores.push_back(meio);
        valores.push_back(std::nextafter(meio, 0.0));
        valores.push_back(std::nextafter(meio, meio * 2));
        valores.push_back(std::ldexp(double(g() >> 11), int(g() % 120) - 110));
    }
    // The made-up settings, without a thousands separator.
    TConfigRegional semMilhar = inventado();
    semMilhar.SeparadorMilhar = QChar();
    QString atalho, geral;
    const TConfigRegional *configs[] = {&brasil(), &semMilhar};
    for (const TConfigRegional *config : configs)
        for (const char *p : pictures) {
            const TPictureNumerica picture(QString::fromUtf8(p));
            for (double v : valores) {
                picture.Formata(v, *config, atalho);
                picture.FormataSemAtalho(v, *config, geral);
                ASSERT_EQ(s(atalho), s(geral)) << p << " / " << std::setprecision(17) << v;
            }
        }
    // 999.995 is stored a hair above the half and 2.675 a hair below it.
    EXPECT_EQ(s(FormataNumero(QStringLiteral(",0.00"), 999.995, brasil())), "1.000,00");
    EXPECT_EQ(s(FormataNumero(QStringLiteral("0.00"), 2.675, brasil())), "2,67");
}

// The text is written into the output's own storage: a string sharing its
// storage with the output, or a literal's, is left as it was.
TEST(PictureNumerica, SaidaCompartilhadaFicaIntacta) {
    const TPictureNumerica picture(QStringLiteral(",0.00"));
    // As long as "1.234,50", so that the output keeps its size.
    for (const QString &original : {QStringLiteral("abcdefgh"), QString::fromLatin1("abcdefgh")}) {
        QString saida = original;
        picture.Formata(1234.5, brasil(), saida);
        EXPECT_EQ(s(saida), "1.234,50");
        EXPECT_EQ(s(original), "abcdefgh");
    }
}

// ---------------------------------------------------------------------------
// Edit mask

struct CasoEdicao {
    const char *mascara, *valor, *esperado;
};

TEST(MascaraEdicao, InsereLiteraisECompletaComBrancos) {
    const CasoEdicao casos[] = {
        {"999.999.999-99", "12345678901", "123.456.789-01"},
        {"999.999.999-99", "123", "123.   .   -  "},
        {"999.999.999-99", "123456789012", "123.456.789-012"},
        {"99.999.999/9999-99", "12345678000199", "12.345.678/0001-99"},
        {"(999)9999-9999", "1133334444", "(113)3334-444 "},
        {"00000000-0", "123456789", "12345678-9"},
        {"LLL-0000", "abc1234", "abc-1234"},
        // No check of the character's kind and no change of case.
        {"<000>", "xY", "xY "},
        {"\\999", "12", "912"},
        {"9\\\\9", "12", "1\\2"},
        {"99\\", "12", "12"},
        // A ";" of the author's mask is a literal like any other.
        {"99;1;_", "1234", "12;1;_34"},
        {"", "abc", "abc"},
        {"99", "", "  "},
        // "!" fills from the right: blanks go to the front.
        {"!999.999.999-99", "123", "   .   .  1-23"},
        {"!999-99", "1234", " 12-34"},
        {"999-99!", "1234567", "12345-67"},
        {"\\!99", "12", "!12"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(AplicaMascaraEdicao(QString::fromUtf8(c.mascara), QString::fromUtf8(c.valor),
                                        brasil())),
                  c.esperado)
            << c.mascara << " / " << c.valor;
}

TEST(MascaraEdicao, BarraEDoisPontosSaoOsSeparadoresDoSistema) {
    EXPECT_EQ(
        s(AplicaMascaraEdicao(QStringLiteral("99/99/9999"), QStringLiteral("05032024"), brasil())),
        "05/03/2024");
    EXPECT_EQ(s(AplicaMascaraEdicao(QStringLiteral("99/99/9999 99:99"),
                                    QStringLiteral("050320241407"), inventado())),
              "05-03-2024 14h07");
    EXPECT_EQ(s(AplicaMascaraEdicao(QStringLiteral("!99:99"), QStringLiteral("7"), inventado())),
              "  h 7");
}

TEST(MascaraEdicao, MascaraLongaELinear) {
    // Literals are inserted in one pass: a long mask costs its length.
    const QString mascara = QString(200000, QLatin1Char('-')) + QStringLiteral("999");
    const QString r = AplicaMascaraEdicao(mascara, QStringLiteral("12"), brasil());
    EXPECT_EQ(r.size(), 200003);
    EXPECT_TRUE(r.endsWith(QLatin1String("-12 ")));
}

// ---------------------------------------------------------------------------
// Choice

TEST(MascaraEscolha, ExatamenteDuasPartes) {
    struct Caso {
        const char *mascara;
        bool escolha;
        const char *sim, *nao;
    } casos[] = {
        {"sim|nao", true, "sim", "nao"},
        {"|vazio", true, "", "vazio"},
        {"Sim, pago|Não", true, "Sim, pago", "Não"},
        // A "|" at the end gives one piece, so does a lone "|".
        {"sim|", false, "", ""},
        {"|", false, "", ""},
        {"sim", false, "", ""},
        {"a|b|c", false, "", ""},
        // Splitting drops what follows a last "|": two pieces, a choice.
        {"sim|nao|", true, "sim", "nao"},
        {"", false, "", ""},
    };
    for (const auto &c : casos) {
        QString sim, nao;
        EXPECT_EQ(MascaraEscolha(QString::fromUtf8(c.mascara), &sim, &nao), c.escolha) << c.mascara;
        if (c.escolha) {
            EXPECT_EQ(s(sim), c.sim);
            EXPECT_EQ(s(nao), c.nao);
        }
    }
}

TEST(MascaraEscolha, CampoDeTextoOuLogico) {
    const QString m = QStringLiteral("sim|nao");
    EXPECT_EQ(s(FormataTextoMascara(m, QStringLiteral("T"), true, brasil())), "sim");
    EXPECT_EQ(s(FormataTextoMascara(m, QStringLiteral("F"), false, brasil())), "nao");
    // Not a choice: the edit mask, whose letters are literals or positions.
    EXPECT_EQ(
        s(FormataTextoMascara(QStringLiteral("sim|"), QStringLiteral("True"), true, brasil())),
        "sim|True");
    EXPECT_EQ(
        s(FormataTextoMascara(QStringLiteral("999-99"), QStringLiteral("12345"), false, brasil())),
        "123-45");
}
} // namespace
