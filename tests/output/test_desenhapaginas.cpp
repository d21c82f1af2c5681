/*
 * Tests the page-drawing helpers: ResolvePorta choosing a host from the port text, the table of
 * print types, PercorreLinhas placing lines in cell coordinates, and DesenhaRegistros painting
 * records. Rendering tests paint into a white QImage and measure the bounding box of dark pixels.
 * A paint device with a counting engine checks how often the font really changes. The pixel
 * numbers assume 10-pixel normal cells and 13-pixel lines.
 */
#include "output/desenhapaginas.h"
#include "output/impressao.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TRegistroPagina Registro(QByteArray texto, int tipo = tiNormal, int coluna = 1, int largura = 10,
                         int linha = 0, int alinhamento = alEsquerda, int altura = 1) {
    TRegistroPagina r;
    r.TipoImpressao = static_cast<std::uint8_t>(tipo);
    r.Altura = static_cast<std::uint16_t>(altura);
    r.Largura = static_cast<std::uint16_t>(largura);
    r.Linha = static_cast<std::uint16_t>(linha);
    r.Coluna = static_cast<std::uint16_t>(coluna);
    r.Alinhamento = static_cast<std::uint8_t>(alinhamento);
    r.Texto = std::move(texto);
    return r;
}

struct LinhaPosta {
    int linha, celula;
    QByteArray texto;
};

// Collects each PercorreLinhas callback as its line, its 0-based cell and its text.
QList<LinhaPosta> Linhas(const TRegistroPagina &r) {
    QList<LinhaPosta> l;
    PercorreLinhas(r, [&](int linha, int celula, QByteArrayView s) {
        l.append({linha, celula, s.toByteArray()});
    });
    return l;
}

// Draws the records in the page font onto a white RGB32 image, 400×60 by default.
QImage Desenha(const QList<TRegistroPagina> &regs, QSize tamanho = {400, 60}) {
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(FontePagina());
    DesenhaRegistros(p, regs);
    return img;
}

// Bounding box of the non-white pixels.
QRect Tinta(const QImage &img) {
    // The extremes start inverted, so an image without ink gives a null QRect, which the tests
    // check with isNull.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

// Per the table, the host is the text before the first colon only when that text is non-empty,
// something follows the colon and the model is not miFile. Every other case falls back to
// localhost.
TEST(ResolvePorta, HostDoTextoDaPorta) {
    const struct {
        const char *porta;
        TModeloImpressora modelo;
        const char *host;
    } casos[] = {
        {"srv01:LPT2", miLaserJato, "srv01"}, {"srv01:LPT1", miMatricial, "srv01"},
        {"LPT2", miMatricial, "localhost"},   {"C:\\saida.txt", miFile, "localhost"},
        {"srv01:LPT1", miFile, "localhost"},  {"srv01:", miMatricial, "localhost"},
        {"srv01::", miMatricial, "srv01"},    {"a:b:c", miLaserJato, "a"},
        {"   ", miMatricial, "localhost"},    {"", miLaserJato, "localhost"},
        {":LPT1", miMatricial, "localhost"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ResolvePorta(QString::fromLatin1(c.porta), c.modelo), QLatin1String(c.host))
            << c.porta;
}

// ArredondaPar rounds halves to even: 2.5 gives 2 and 3.5 gives 4. A value not on a half rounds
// normally: 2 × 5.835 + 1 = 12.67 gives 13.
TEST(TiposImpressao, Tabela) {
    EXPECT_EQ(InfoTipoImpressao(tiReduzido).LarguraCelula, 5.835L);
    EXPECT_EQ(InfoTipoImpressao(tiExpandidoNegrito).LarguraCelula, 20.0L);
    EXPECT_TRUE(InfoTipoImpressao(tiNormalNegrito).Negrito);
    EXPECT_FALSE(InfoTipoImpressao(tiExpandido).Negrito);
    EXPECT_EQ(InfoTipoImpressao(tiReduzido).TamanhoFonte, 9);
    EXPECT_EQ(InfoTipoImpressao(tiNormal).TamanhoFonte, 11);
    EXPECT_EQ(ArredondaPar(2.5L), 2);
    EXPECT_EQ(ArredondaPar(3.5L), 4);
    EXPECT_EQ(ArredondaPar(2 * 5.835L + 1), 13);
}

// Width 10 from column 5 covers cells 5 to 14, so right-aligned "ABC" starts at cell 12. The
// trailing CR LF is not part of the text. Centring uses (10 − 3) / 2 and (10 − 4) / 2, both 3 in
// integer division.
TEST(PercorreLinhas, AlinhamentoECortes) {
    // Right: "ABC" in width 10 at column 5 -> cells 12, 13, 14 (0-based 11..13).
    auto l = Linhas(Registro("ABC\r\n", tiNormal, 5, 10, 0, alDireita));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].celula, 11);
    // Centre: 3 and 4 characters both start 3 cells after the column.
    EXPECT_EQ(Linhas(Registro("ABC", tiNormal, 5, 10, 0, alCentro))[0].celula, 4 + 3);
    EXPECT_EQ(Linhas(Registro("ABCD", tiNormal, 5, 10, 0, alCentro))[0].celula, 4 + 3);
    // Five lines in height 2; a 12-character line in width 10.
    l = Linhas(Registro("123456789012\r\nb\r\nc\r\nd\r\ne\r\n", tiNormal, 1, 10, 7, alEsquerda, 2));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].texto, QByteArray("1234567890"));
    EXPECT_EQ(l[0].linha, 7);
    EXPECT_EQ(l[1].texto, QByteArray("b"));
    EXPECT_EQ(l[1].linha, 8);
    // Right alignment uses the length after the cut.
    EXPECT_EQ(Linhas(Registro("123456789012", tiNormal, 5, 10, 0, alDireita))[0].celula, 4);
    // Lone CR and LF also break lines; a final break adds no line.
    EXPECT_EQ(DivideLinhas("a\rb\nc\r\n").size(), 3);
    EXPECT_EQ(DivideLinhas("").size(), 0);
}

// x(cell c) = ArredondaPar((c − 1) × cell width + 1). For reduced type, column 3 gives 2 × 5.835 +
// 1 = 12.67, so 13, and column 2 gives 6.835, so 7. Normal (10 px) column 5 gives 41, and expanded
// (20 px) column 2 gives 21.
TEST(DesenhaRegistros, CaracteresNasCelulas) {
    // Left edge of the ink of "H" drawn in column 1 is the reference; another
    // cell moves it by exactly x(cell) - 1.
    struct Caso {
        int tipo, coluna, x;
    } casos[] = {
        {tiReduzido, 3, 13},      {tiReduzido, 2, 7},   {tiNormal, 5, 41},
        {tiNormalNegrito, 2, 11}, {tiExpandido, 2, 21}, {tiExpandidoNegrito, 3, 41},
    };
    for (const Caso &c : casos) {
        const QRect ref = Tinta(Desenha({Registro("H", c.tipo, 1, 5)}));
        const QRect r = Tinta(Desenha({Registro("H", c.tipo, c.coluna, 5)}));
        ASSERT_FALSE(ref.isNull());
        // The same glyph in another column moves only sideways, by x − 1 against column 1, whose x
        // is 1.
        EXPECT_EQ(r.left() - ref.left(), c.x - 1) << "tipo " << c.tipo << " coluna " << c.coluna;
        EXPECT_EQ(r.top(), ref.top());
    }
}

// Cells 12 to 14 span x = 111 to 140. Each cell's 10×13 slice must hold some ink.
TEST(DesenhaRegistros, AlinhadoADireitaOcupaAsCelulas12a14) {
    const QImage img = Desenha({Registro("ABC", tiNormal, 5, 10, 0, alDireita)});
    const QRect t = Tinta(img);
    ASSERT_FALSE(t.isNull());
    EXPECT_GE(t.left(), 110); // cell 12 starts at x = 11 * 10 + 1
    EXPECT_LE(t.right(), 140);
    for (int celula = 12; celula <= 14; ++celula)
        EXPECT_FALSE(Tinta(img.copy((celula - 1) * 10 + 1, 0, 10, 13)).isNull()) << celula;
}

TEST(DesenhaRegistros, TextoNoFundoDaCelulaE13PixelsPorLinha) {
    QFont f = FontePagina();
    f.setPixelSize(TamanhoPixelFonte(tiNormal));
    const QFontMetrics fm(f);
    // The text is h pixels tall, capped at the 13-pixel line. The expected bottom row takes the
    // top of the text (h pixels above the line's end) and adds the ascent.
    const int h = std::min(fm.height(), 13);
    for (int linha : {0, 1, 3}) {
        const QRect t = Tinta(Desenha({Registro("H", tiNormal, 1, 5, linha)}));
        // The bottom of "H" sits on the baseline: top of the text h pixels
        // above the cell's bottom, plus the ascent.
        EXPECT_EQ(t.bottom(), linha * 13 + 13 - h + 1 + fm.ascent() - 1) << linha;
    }
    // Only the first `height` lines and `width` characters show.
    const QRect duas = Tinta(
        Desenha({Registro("HHHHHHHHHHHH\r\nH\r\nH\r\nH\r\nH", tiNormal, 1, 10, 0, alEsquerda, 2)}));
    // Ink must end before the third line's start row, 39, and within ten 10-pixel cells.
    EXPECT_LT(duas.bottom(), 2 * 13 + 13);
    EXPECT_LE(duas.right(), 100);
}

namespace {
// Counts the font changes that reach the paint engine.
class TGravador : public QPaintEngine {
public:
    int MudancasFonte = 0;
    int Textos = 0;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &s) override {
        if (s.state() & QPaintEngine::DirtyFont)
            ++MudancasFonte;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++Textos; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return User; }
};
// A 1000×1000, 96 dpi device. The engine is mutable because paintEngine is const.
class TDispositivo : public QPaintDevice {
public:
    mutable TGravador Gravador;
    QPaintEngine *paintEngine() const override { return &Gravador; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 1000;
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Returning the scale itself keeps the device pixel ratio at 1.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }
};
} // namespace

// The types run normal, normal, reduced, reduced, normal. That means three font settings (the
// first, to reduced and back to normal) for five drawn texts.
TEST(DesenhaRegistros, FonteMudaSoQuandoOTipoMuda) {
    TDispositivo d;
    {
        QPainter p(&d);
        DesenhaRegistros(p, {Registro("a"), Registro("b", tiNormal, 3), Registro("c", tiReduzido),
                             Registro("d", tiReduzido, 4), Registro("e", tiNormal, 8)});
    }
    EXPECT_EQ(d.Gravador.Textos, 5);
    EXPECT_EQ(d.Gravador.MudancasFonte, 3);
}

int main(int argc, char **argv) {
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and QPainter on a QImage need a QGuiApplication.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
