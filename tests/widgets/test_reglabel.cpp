/*
 * Checks the register label TRegLabel and its free layout helpers: where characters sit on a grid
 * of cells, how a caption splits into lines and is joined again, how the label sizes itself from
 * its lines, which cell sizes it refuses, and what it inks when rendered. Widget tests render the
 * label onto a white image through Desenha and look for dark pixels with ColunasEscuras, so they
 * judge only the painted result. The grid cases carry worked numbers, so a change in rounding or
 * alignment shows up here first.
 */
#include "base/erro.h"
#include "app_de_teste.h"
#include "widgets/reglabel.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
class RegLabel : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so AppDeTeste has run before any TRegLabel is
    // built.
    static void SetUpTestSuite() { AppDeTeste(); }
};

// Columns of the image that hold a dark pixel.
QList<int> ColunasEscuras(const QImage &img) {
    QList<int> r;
    // Scans column by column and stops at the first pixel darker than mid-grey (qGray below 128),
    // so each column is listed at most once and in ascending order.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                r << x;
                break;
            }
    return r;
}

QImage Desenha(TRegLabel &l) {
    QImage img(l.size(), QImage::Format_RGB32);
    // The label does not fill its own background (checked below), and a freshly built QImage holds
    // undefined pixels, so the image is filled first.
    img.fill(Qt::white);
    l.render(&img);
    return img;
}
} // namespace

TEST(RegLabelGrade, PosicoesDosCaracteres) {
    // Two cells of 10 in 50 pixels: right alignment starts at 50 - 20 = 30, and centring starts at
    // (50 - 20) / 2 = 15.
    EXPECT_EQ(PosicoesNaGrade(2, 50, 10, taRightJustify), (QList<int>{30, 40}));
    EXPECT_EQ(PosicoesNaGrade(2, 50, 10, taLeftJustify), (QList<int>{0, 10}));
    EXPECT_EQ(PosicoesNaGrade(2, 50, 10, taCenter), (QList<int>{15, 25}));
    // Fractional cells round halves to even: 2.5 -> 2, 7.5 -> 8.
    EXPECT_EQ(PosicoesNaGrade(3, 8, 2.5, taLeftJustify), (QList<int>{0, 2, 5}));
    // One cell of 5 in 10 gives (10 - 5) / 2 = 2.5, which rounds to even 2; likewise (11 - 2) / 2
    // = 4.5 gives 4 on the next line.
    EXPECT_EQ(PosicoesNaGrade(1, 10, 5, taCenter).value(0), 2);
    EXPECT_EQ(PosicoesNaGrade(1, 11, 2, taCenter).value(0), 4);
    // The second cell of width 3.5 starts at 3.5, which rounds to even 4.
    EXPECT_EQ(PosicoesNaGrade(2, 10, 3.5, taLeftJustify), (QList<int>{0, 4}));
    // Proportional text 21 pixels wide in 50: centred at 29 / 2 = 14.5, rounded to 14;
    // right-justified at 50 - 21 = 29.
    EXPECT_EQ(PosicaoProporcional(50, 21, taCenter), 14);
    EXPECT_EQ(PosicaoProporcional(50, 21, taRightJustify), 29);
    EXPECT_EQ(PosicaoProporcional(50, 21, taLeftJustify), 0);
}

TEST(RegLabelGrade, LinhasDoTexto) {
    // Lines end at CR LF, and a final terminator adds no empty line; a bare LF followed by a bare
    // CR counts as two breaks and leaves an empty line between A and B. TextoDasLinhas writes CR
    // LF after every line, the last one included.
    EXPECT_EQ(SeparaLinhasTexto("AB\r\nC"), (QStringList{"AB", "C"}));
    EXPECT_EQ(SeparaLinhasTexto("AB\r\n"), (QStringList{"AB"}));
    EXPECT_EQ(SeparaLinhasTexto("A\n\rB\r\n\r\n"), (QStringList{"A", "", "B", ""}));
    EXPECT_EQ(SeparaLinhasTexto(""), QStringList{});
    EXPECT_EQ(TextoDasLinhas({"A", "B"}), "A\r\nB\r\n");
}

// Auto size is the widest line times CharWidth by the line count times CharHeight, rounded half to
// even: 3 x 5.835 = 17.505 gives 18 and 3 x 9.5 = 28.5 gives 28. No lines at all still give 8 x 8.
TEST_F(RegLabel, AutoTamanhoNaGrade) {
    struct Caso {
        QStringList linhas;
        double cw, ch;
        QSize tamanho;
    } casos[] = {
        {{"AB", "C"}, 10, 16, {20, 32}}, {{"AB", "C"}, 10, 8, {20, 16}},
        {{"X"}, 8, 8, {8, 8}},           {{}, 8, 16, {8, 8}},
        {{"ABC"}, 5.835, 19, {18, 19}},  {{"A", "B", "C"}, 4, 9.5, {4, 28}},
    };
    for (const auto &c : casos) {
        TRegLabel l;
        l.SetCharWidth(c.cw);
        l.SetCharHeight(c.ch);
        l.SetLines(c.linhas);
        // The lines joined with '|' name the failing case.
        EXPECT_EQ(l.size(), c.tamanho) << c.linhas.join('|').toStdString();
    }
}

// Each setter throws EErro below its minimum (8 for the height, 4 for the width) and keeps the
// previous value, so the defaults 16 and 8 still size "AB" to 2 x 8 by 16.
TEST_F(RegLabel, CelulaMinimaRecusadaSemMudar) {
    TRegLabel l;
    l.SetCaption("AB");
    try {
        l.SetCharHeight(3.5);
        // Reached only when the setter returned without throwing.
        ADD_FAILURE() << "sem erro";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "Não é permitido valor menor que 8 para CharHeight.");
    }
    try {
        l.SetCharWidth(3.9);
        ADD_FAILURE() << "sem erro";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "Não é permitido valor menor que 4 para CharWidth.");
    }
    EXPECT_EQ(l.CharHeight(), 16);
    EXPECT_EQ(l.CharWidth(), 8);
    EXPECT_EQ(l.size(), QSize(16, 16));
}

TEST_F(RegLabel, CaptionELinhas) {
    TRegLabel l;
    EXPECT_EQ(l.Caption(), "");
    // Caption and Lines are one text: setting either one updates the other.
    l.SetCaption("AB\r\nC");
    EXPECT_EQ(l.Lines(), (QStringList{"AB", "C"}));
    EXPECT_EQ(l.Caption(), "AB\r\nC");
    l.SetLines({"longa linha"});
    // A single line comes back without a trailing CR LF.
    EXPECT_EQ(l.Caption(), "longa linha");
    // Eleven characters times the default CharWidth of 8.
    EXPECT_EQ(l.width(), 11 * 8);
}

TEST_F(RegLabel, DesenhaNaFonteMonoEspacadaSemFundo) {
    TRegLabel l;
    // QFontInfo reports the font actually resolved, so this checks that a fixed-pitch family was
    // found, not only asked for.
    const QFontInfo fi(l.font());
    EXPECT_TRUE(fi.fixedPitch()) << fi.family().toStdString();
    EXPECT_FALSE(l.autoFillBackground());
    l.SetCaption("I");
    const QImage img = Desenha(l);
    EXPECT_FALSE(ColunasEscuras(img).isEmpty());
}

TEST_F(RegLabel, AlinhadoADireitaDesenhaCadaCaractereNaSuaCelula) {
    TRegLabel l;
    // With auto size off, the 50 x 16 size set next is kept, so the two cells fall at 30 and 40 as
    // in the grid test.
    l.SetAutoSize(false);
    l.resize(50, 16);
    l.SetCharWidth(10);
    l.SetAligment(taRightJustify);
    l.SetCaption("II");
    const QList<int> colunas = ColunasEscuras(Desenha(l));
    ASSERT_FALSE(colunas.isEmpty());
    EXPECT_GE(colunas.first(), 30);
    // Two separate glyphs, one in the cell at 30 and one in the cell at 40.
    bool em30 = false, em40 = false;
    for (int x : colunas) {
        em30 |= x >= 30 && x < 40;
        em40 |= x >= 40 && x < 50;
    }
    EXPECT_TRUE(em30 && em40);
}

TEST_F(RegLabel, MolduraNaCorDaFonte) {
    TRegLabel l;
    // Two blanks ink nothing, so any dark pixel after this comes from the frame.
    l.SetCaption("  ");
    EXPECT_EQ(ColunasEscuras(Desenha(l)), QList<int>{});
    l.SetBorderStyle(Qt::SolidLine);
    const QImage img = Desenha(l);
    // The frame is drawn in the font's colour: both edge columns are dark at row 5 while the
    // middle stays light.
    EXPECT_LT(qGray(img.pixel(0, 5)), 128);
    EXPECT_LT(qGray(img.pixel(img.width() - 1, 5)), 128);
    EXPECT_GT(qGray(img.pixel(img.width() / 2, 5)), 128);
}

TEST_F(RegLabel, SemGradeUsaTextoProporcional) {
    TRegLabel l;
    // Without the grid, the width is the font's advance of the widest line, at least 4.
    l.SetHasCharWidth(false);
    l.SetCaption("iiii\r\nW");
    const QFontMetrics fm(l.font());
    EXPECT_EQ(l.width(), qMax(4, qMax(fm.horizontalAdvance("iiii"), fm.horizontalAdvance("W"))));
    // The height still takes 16 per line, so two lines give 32.
    EXPECT_EQ(l.height(), 32);
    l.SetCaption("");
    // An empty caption falls to the 4 x 8 minimum.
    EXPECT_EQ(l.size(), QSize(4, 8));
}

TEST_F(RegLabel, AcentoDaMaiusculaCabeNaCelulaSemTocarAMoldura) {
    // Rows holding ink, and the first of them.
    auto tinta = [](const QImage &img, int &primeira) {
        // Counts rows holding a pixel below 160, a looser threshold than the 128 used elsewhere,
        // so lighter anti-aliased pixels count too; primeira gets the first such row, or -1 if
        // there is none.
        int n = 0;
        primeira = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) {
                    if (primeira < 0)
                        primeira = y;
                    ++n;
                    break;
                }
        return n;
    };
    TRegLabel l;
    l.SetCaption("Á");
    // The same letter drawn with room to spare: nothing of it may be cut, and
    // its accent stays below the frame's first row.
    QImage livre(40, 60, QImage::Format_RGB32);
    livre.fill(Qt::white);
    {
        QPainter p(&livre);
        p.setFont(l.font());
        p.setPen(Qt::black);
        // A baseline at 40 in a 60-row image leaves room above for the accent and below for any
        // descender.
        p.drawText(10, 40, "Á");
    }
    int primeira = -1, primeiraLivre = -1;
    // Equal counts of inked rows mean the label's cell clipped no row of the letter.
    EXPECT_EQ(tinta(Desenha(l), primeira), tinta(livre, primeiraLivre));
    EXPECT_GE(primeira, 1);
}
