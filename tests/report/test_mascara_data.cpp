// Date picture under the Brazilian settings and under others.
#include "regionais_teste.h"
#include "report/mascara.h"

#include "base/erro.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
using namespace regionais;

// Tuesday, 5 March 2024, 14:07:09.045.
const double Tarde = CompoeDataHora(2024, 3, 5, 14, 7, 9, 45);
const double Meia = CompoeDataHora(2024, 3, 5);
const double Madrugada = CompoeDataHora(2024, 3, 5, 0, 30, 5);

struct Caso {
    const char *picture;
    double valor;
    const char *brasil, *eua;
};

TEST(PictureData, CadaEspecificador) {
    const Caso casos[] = {
        {"dd/mm/yyyy", Tarde, "05/03/2024", "05/03/2024"},
        {"DD/MM/YYYY", Tarde, "05/03/2024", "05/03/2024"},
        {"d/m/yy", Tarde, "5/3/24", "5/3/24"},
        {"hh:mm", Tarde, "14:07", "14:07"},
        {"dd/mm/yyyy hh:mm", Tarde, "05/03/2024 14:07", "05/03/2024 14:07"},
        {"hh:nn:ss", Tarde, "14:07:09", "14:07:09"},
        {"h:n:s", Madrugada, "0:30:5", "0:30:5"},
        // "m" is minutes right after an hour, the month elsewhere.
        {"h m", Tarde, "14 7", "14 7"},
        {"mm hh", Tarde, "03 14", "03 14"},
        {"hh dd mm", Tarde, "14 05 03", "14 05 03"},
        {"hh'x'mm", Tarde, "14x07", "14x07"},
        {"ddd dddd", Tarde, "ter. terça-feira", "Tue Tuesday"},
        {"mmm mmmm", Tarde, "mar. março", "Mar March"},
        {"ddddd", Tarde, "05/03/2024", "3/5/2024"},
        {"dddddd", Tarde, "terça-feira, 5 de março de 2024", "Tuesday, March 5, 2024"},
        {"c", Tarde, "05/03/2024 14:07:09", "3/5/2024 2:07:09 PM"},
        {"c", Meia, "05/03/2024", "3/5/2024"},
        {"t", Tarde, "14:07", "2:07 PM"},
        {"tt", Tarde, "14:07:09", "2:07:09 PM"},
        {"z zz zzz zzzz", Tarde, "45 45 045 045", "45 45 045 045"},
        {"yyyy", CompoeDataHora(5, 1, 1), "0005", "0005"},
        {"yy", CompoeDataHora(2005, 1, 1), "05", "05"},
        // 12-hour clock with the texts in the case written.
        {"h:nn am/pm", Tarde, "2:07 pm", "2:07 pm"},
        {"h:nn AM/PM", Tarde, "2:07 PM", "2:07 PM"},
        {"h:nn Am/Pm", Madrugada, "12:30 Am", "12:30 Am"},
        {"hh a/p", Tarde, "02 p", "02 p"},
        {"hh A/P", Madrugada, "12 A", "12 A"},
        {"hh ampm", Tarde, "02 PM", "02 PM"},
        {"am/pm hh", Tarde, "pm 02", "pm 02"},
        // Quoted, the am/pm text does not switch the clock.
        {"hh 'am/pm'", Tarde, "14 am/pm", "14 am/pm"},
        {"hh \"h\" nn", Tarde, "14 h 07", "14 h 07"},
        {"'dd/mm' dd", Tarde, "dd/mm 05", "dd/mm 05"},
        {"\"sem fim dd", Tarde, "sem fim dd", "sem fim dd"},
        // Anything else prints as it is.
        {"[dd] x, a#", Tarde, "[05] x, a#", "[05] x, a#"},
        {"", Tarde, "", ""},
    };
    for (const auto &c : casos) {
        const QString picture = QString::fromUtf8(c.picture);
        EXPECT_EQ(s(FormataDataHora(picture, c.valor, brasil())), c.brasil) << c.picture;
        EXPECT_EQ(s(FormataDataHora(picture, c.valor, eua())), c.eua) << c.picture;
    }
}

TEST(PictureData, SeparadoresETextosVemDaConfiguracao) {
    EXPECT_EQ(s(FormataDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), Tarde, inventado())),
              "05-03-2024 14h07");
    EXPECT_EQ(s(FormataDataHora(QStringLiteral("hh ampm"), Madrugada, inventado())), "12 manhã");
}

TEST(PictureData, FormatoDoSistemaQueSeCitaNaoRecursa) {
    // A locale format that names itself is formatted one level down only.
    TConfigRegional c = brasil();
    c.DataCurta = QStringLiteral("ddddd/mm");
    c.HoraLonga = QStringLiteral("c|hh");
    EXPECT_EQ(s(FormataDataHora(QStringLiteral("ddddd"), Tarde, c)), "/03");
    EXPECT_EQ(s(FormataDataHora(QStringLiteral("c"), Tarde, c)), "/03  |14");
}

TEST(PictureData, ValorQueNaoEDataFalhaComMensagem) {
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e10, -1e10}) {
        try {
            FormataDataHora(QStringLiteral("dd/mm/yyyy"), v, brasil());
            ADD_FAILURE() << v;
        } catch (const EErro &e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Valor de data e hora inválido")))
                << s(e.mensagem());
        }
    }
}

// Pictures of fixed-width numbers, literals and separators take a writer of
// their own; it must print what the general step loop prints, for every date
// and time, whatever the separators (none at all included).
TEST(PictureData, AtalhoDeLarguraFixaIgualAoCaminhoGeral) {
    const char *pictures[] = {
        "dd/mm/yyyy", "dd/mm/yy", "DD/MM/YYYY", "yyyy-mm-dd", "yyyymmdd", "hh:nn:ss", "hh:mm",
        "dd/mm/yyyy hh:nn:ss", "'Data: 'dd.mm.yyyy", "yy/mm/dd hh\"h\"nn", "yyy mm",
        // A quote the am/pm search reads differently: a 12-hour hour alone.
        "hh\"'\"'a/p'",
        // Not of fixed widths: the general loop on both sides.
        "d/m/yyyy", "dd/mm/yyyy zzz", "hh am/pm", "dddd dd", "ddddd", "c", "h:n:s", ""};
    TConfigRegional semSeparadores = brasil();
    semSeparadores.SeparadorData = QChar();
    semSeparadores.SeparadorHora = QChar();
    const TConfigRegional *configs[] = {&brasil(), &inventado(), &semSeparadores};
    std::vector<TPartesDataHora> partes;
    for (int ano : {1, 1999, 2000, 2024, 9999})
        for (double dia = CompoeDataHora(ano, 1, 1); dia <= CompoeDataHora(ano, 12, 31); ++dia) {
            const int i = static_cast<int>(dia) + 700000; // positive from year 1 on
            TPartesDataHora p;
            ASSERT_TRUE(DecompoeDataHora(dia, p));
            p.hora = i % 24;
            p.minuto = i % 60;
            p.segundo = i * 7 % 60;
            partes.push_back(p);
        }
    // Parts that no date gives, handed in by a caller.
    for (auto muda :
         {+[](TPartesDataHora &p) { p.ano = 10000; }, +[](TPartesDataHora &p) { p.ano = -5; },
          +[](TPartesDataHora &p) { p.ano = 0; }, +[](TPartesDataHora &p) { p.hora = 100; },
          +[](TPartesDataHora &p) { p.dia = 150; }, +[](TPartesDataHora &p) { p.minuto = -1; },
          +[](TPartesDataHora &p) { p.segundo = 99; }, +[](TPartesDataHora &p) { p.mes = 100; },
          +[](TPartesDataHora &p) { p.dia = -3; }}) {
        TPartesDataHora p;
        p.hora = 13;
        muda(p);
        partes.push_back(p);
    }
    QString atalho, geral;
    for (const TConfigRegional *config : configs)
        for (const char *p : pictures) {
            const TPictureData picture(QString::fromUtf8(p));
            for (const TPartesDataHora &d : partes) {
                picture.Formata(d, *config, atalho);
                picture.FormataSemAtalho(d, *config, geral);
                ASSERT_EQ(s(atalho), s(geral)) << p << " / " << d.ano << "-" << d.mes << "-"
                                               << d.dia << " " << d.hora << ":" << d.minuto;
            }
        }
}

// The text is written into the output's own storage: a string sharing its
// storage with the output, or a literal's, is left as it was.
TEST(PictureData, SaidaCompartilhadaFicaIntacta) {
    const TPictureData picture(QStringLiteral("dd/mm/yyyy"));
    TPartesDataHora d;
    d.ano = 2024;
    d.mes = 3;
    d.dia = 15;
    for (const QString &original :
         {QStringLiteral("abcdefghij"), QString::fromLatin1("abcdefghij")}) {
        QString saida = original;
        picture.Formata(d, brasil(), saida);
        EXPECT_EQ(s(saida), "15/03/2024");
        EXPECT_EQ(s(original), "abcdefghij");
    }
}

TEST(PictureData, CompiladaReaproveitaASaida) {
    const TPictureData picture(QStringLiteral("dd/mm/yyyy"));
    QString saida;
    for (int dia = 1; dia <= 28; ++dia) {
        picture.Formata(CompoeDataHora(2023, 2, dia), brasil(), saida);
        EXPECT_EQ(saida, QStringLiteral("%1/02/2023").arg(dia, 2, 10, QLatin1Char('0')));
    }
}
} // namespace
