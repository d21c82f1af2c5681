/*
 * Checks that TConfigRegional::DoLocale takes its separators, date and time pictures, AM text and
 * day and month names from the QLocale it is given. It also checks that FormatoQtParaPicture
 * rewrites Qt format strings as picture strings, and that TextoParaAnsi and AnsiParaTexto turn
 * text into single bytes and back.
 */
#include "base/ansi.h"
#include "base/regional.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(ConfigRegional, BrasilUsaVirgulaPontoEHoraSemFuso) {
    const auto c = TConfigRegional::DoLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(c.SeparadorDecimal, QLatin1Char(','));
    EXPECT_EQ(c.SeparadorMilhar, QLatin1Char('.'));
    EXPECT_EQ(c.SeparadorData, QLatin1Char('/'));
    EXPECT_EQ(c.SeparadorHora, QLatin1Char(':'));
    EXPECT_EQ(c.DataCurta, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(c.HoraLonga, QStringLiteral("hh:nn:ss"));
    // ASSERT rather than EXPECT: if either list had the wrong size, the indexing below would go
    // out of range.
    ASSERT_EQ(c.DiasLongos.size(), 7);
    ASSERT_EQ(c.MesesLongos.size(), 12);
    // Index 0 is Sunday and index 2 is the third month. toLower keeps the check independent of the
    // locale's capitalisation.
    EXPECT_EQ(c.DiasLongos[0].toLower(), QStringLiteral("domingo"));
    EXPECT_EQ(c.MesesLongos[2].toLower(), QStringLiteral("março"));
}

TEST(ConfigRegional, OutroLocaleNaoHerdaOBrasileiro) {
    const auto c = TConfigRegional::DoLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(c.SeparadorDecimal, QLatin1Char('.'));
    EXPECT_EQ(c.SeparadorMilhar, QLatin1Char(','));
    // Only the month-first start and the four-digit year are checked, so small differences in the
    // US short pattern still pass. The picture is printed on failure.
    EXPECT_TRUE(c.DataCurta.startsWith(QLatin1Char('m'))) << c.DataCurta.toStdString();
    EXPECT_TRUE(c.DataCurta.contains(QLatin1String("yyyy")));
    EXPECT_FALSE(c.TextoAM.isEmpty());
}

TEST(ConfigRegional, ConverteFormatosDoQt) {
    struct Caso {
        const char *qt, *picture;
    } casos[] = {
        {"dd/MM/yyyy", "dd/mm/yyyy"},
        {"HH:mm:ss t", "hh:nn:ss"},
        {"h:mm AP", "h:nn ampm"},
        {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d \"de\" mmmm \"de\" yyyy"},
    };
    // Traced from the cases: Qt's MM (month) becomes mm, Qt's mm (minutes) becomes nn, HH becomes
    // hh, the zone mark t is dropped, AP becomes ampm, and single-quoted literals become
    // double-quoted.
    for (const auto &c : casos)
        EXPECT_EQ(FormatoQtParaPicture(QString::fromUtf8(c.qt)), QString::fromUtf8(c.picture)) << c.qt;
}

TEST(Ansi, IdaEVolta) {
    const QString texto = QStringLiteral("Ação º € “x” ÿ");
    const QByteArray bytes = TextoParaAnsi(texto);
    EXPECT_EQ(bytes, QByteArray("A\xe7\xe3o \xba \x80 \x93x\x94 \xff"));
    EXPECT_EQ(AnsiParaTexto(bytes), texto);
    // A character with no single-byte code becomes '?'.
    EXPECT_EQ(TextoParaAnsi(QStringLiteral("日")), QByteArray("?"));
}
