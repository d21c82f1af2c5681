/*
 * Checks the conversion between day-count serial doubles and calendar parts or QDateTime. It
 * covers known values, the ends of the accepted range, values that cannot be composed, and round
 * trips through Qt.
 */
#include "base/datahora.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

TEST(DataHora, ValoresConhecidos) {
    struct Caso {
        double valor;
        int a, m, d, h, n, s, z, diaSemana;
    } casos[] = {
        {0.0, 1899, 12, 30, 0, 0, 0, 0, 7},
        {1.5, 1899, 12, 31, 12, 0, 0, 0, 1},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0, 6},
        {36526.0, 2000, 1, 1, 0, 0, 0, 0, 7},
        {45000.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0, 2023, 3, 15, 14, 5, 9, 0, 4},
        {-693593.0, 1, 1, 1, 0, 0, 0, 0, 2},
        {2958465.0, 9999, 12, 31, 0, 0, 0, 0, 6},
        // A fraction a hair below the next day rounds to its midnight.
        {36526.0 - 1e-10, 2000, 1, 1, 0, 0, 0, 0, 7},
    };
    for (const auto &c : casos) {
        TPartesDataHora p;
        ASSERT_TRUE(DecompoeDataHora(c.valor, p)) << c.valor;
        EXPECT_EQ(p.ano, c.a) << c.valor;
        EXPECT_EQ(p.mes, c.m) << c.valor;
        EXPECT_EQ(p.dia, c.d) << c.valor;
        EXPECT_EQ(p.hora, c.h) << c.valor;
        EXPECT_EQ(p.minuto, c.n) << c.valor;
        EXPECT_EQ(p.segundo, c.s) << c.valor;
        EXPECT_EQ(p.milissegundo, c.z) << c.valor;
        EXPECT_EQ(p.diaSemana, c.diaSemana) << c.valor;
    }
}

// -693593 and 2958465 are the first and last accepted values. One day beyond either end fails, as
// do NaN and infinities.
TEST(DataHora, ForaDoIntervaloNaoDecompoe) {
    TPartesDataHora p;
    for (double v :
         {double(NAN), double(INFINITY), -double(INFINITY), -693594.0, 2958466.0, 1e300, -1e300})
        EXPECT_FALSE(DecompoeDataHora(v, p)) << v;
    // Composing a day the month lacks, a year above 9999 or hour 24 gives NaN instead of a serial.
    EXPECT_TRUE(std::isnan(CompoeDataHora(2023, 2, 29)));
    EXPECT_TRUE(std::isnan(CompoeDataHora(10000, 1, 1)));
    EXPECT_TRUE(std::isnan(CompoeDataHora(2023, 1, 1, 24)));
    EXPECT_FALSE(DelphiParaDataHora(NAN).isValid());
    EXPECT_TRUE(std::isnan(DataHoraParaDelphi(QDateTime())));
}

TEST(DataHora, IdaEVoltaComQt) {
    const QDateTime casos[] = {
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1800, 6, 1), QTime(18, 30, 15, 250), Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC),
        // Midnight of a day-light saving change in Brazil: must not move.
        QDateTime(QDate(2018, 11, 4), QTime(0, 0), Qt::UTC),
    };
    for (const auto &dt : casos) {
        const double v = DataHoraParaDelphi(dt);
        EXPECT_EQ(DelphiParaDataHora(v), dt) << dt.toString(Qt::ISODateWithMs).toStdString();
    }
    // A moment before the zero day maps to minus its whole distance: 36371 days plus 66615.25 of
    // 86400 seconds, negated.
    EXPECT_DOUBLE_EQ(DataHoraParaDelphi(casos[1]),
                     -(36371.0 + (18 * 3600 + 30 * 60 + 15.25) / 86400.0));
}
