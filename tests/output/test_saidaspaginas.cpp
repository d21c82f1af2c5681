/*
 * Checks the three page outputs against hand-traced results: text lines per page, ESC/P printer
 * bytes and a PDF. Each test builds records with Registro and serves them through Paginas as a
 * function from a 1-based page number to that page's records. Column numbers in the expectations
 * are Normal columns.
 */
#include "output/saidaspaginas.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Casts each int into the record's narrow fields, so values must fit them; texto holds raw
// Windows-1252 bytes, not UTF-8.
TRegistroPagina Registro(QByteArray texto, int tipo, int coluna, int largura, int linha,
                         int alinhamento = alEsquerda, int altura = 1) {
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

TFornecePagina Paginas(QList<QList<TRegistroPagina>> paginas) {
    // Captures the list by value; page p reads index p - 1, and QList::value gives an empty page
    // for any number outside the list.
    return [paginas](int p) { return paginas.value(p - 1); };
}

} // namespace

TEST(TextoPagina, GradeDeColunasNormais) {
    // Titulo starts at 0-based column 2 and xy overwrites columns 3 and 4; ABC is right aligned in
    // cells 4 to 13, so 11 blanks precede it. Row 1 has no record and reads empty, and no line
    // keeps trailing blanks.
    const QStringList l = LinhasTextoPagina({
        Registro("Titulo", tiNormal, 3, 10, 0),
        Registro("ABC", tiNormal, 5, 10, 2, alDireita),
        // Expandido cell 3 starts at Normal column 4 (0-based); each character
        // takes two columns.
        Registro("EX", tiExpandido, 3, 5, 3),
        // Reduzido cell 11 (0-based 10) starts at round(10 * 0.5835) = 6; the
        // characters follow one per column.
        Registro("red", tiReduzido, 11, 10, 4),
        // Accents come from Windows-1252; control bytes become blanks.
        Registro("a\xe7\xe3o\x1b!", tiNormalNegrito, 1, 10, 5),
        // A later record overwrites where it meets an earlier one.
        Registro("xy", tiNormal, 4, 2, 0),
    });
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], QStringLiteral("  Txyulo"));
    EXPECT_EQ(l[1], QString());
    EXPECT_EQ(l[2], QStringLiteral("           ABC"));
    EXPECT_EQ(l[3], QStringLiteral("    E X"));
    EXPECT_EQ(l[4], QStringLiteral("      red"));
    EXPECT_EQ(l[5], QStringLiteral("ação !"));
}

TEST(TextoPagina, PaginasSeparadasPorAlimentacao) {
    // Page 1 gives "um\n", empty page 2 gives nothing, and page 3 gives an empty row 0 and then "
    // tres"; form feeds go between pages, with none after the last.
    const QString t = TextoPaginas(
        3,
        Paginas({{Registro("um", tiNormal, 1, 5, 0)}, {}, {Registro("tres", tiNormal, 2, 5, 1)}}));
    EXPECT_EQ(t, QStringLiteral("um\n\f\f\n tres\n"));
}

TEST(Escp, SequenciaDeUmaPagina) {
    TCabecalhoPaginas cab;
    cab.Largura = 80;
    cab.Altura = 66;
    // ESC $ takes a position in 1/60 inch, low byte first; SI and DC2 switch condensed on and off,
    // ESC E and ESC F switch bold, and ESC W 1 sets double width.
    const QByteArray b = EscpPaginas(
        cab, 1,
        Paginas({{Registro("\xe7\xe3\xe9\xba", tiNormal, 2, 10, 0),
                  Registro("R", tiReduzido, 3, 5, 0), Registro("N", tiNormalNegrito, 1, 5, 2),
                  Registro("E", tiExpandido, 1, 5, 2, alDireita)}}));
    const QByteArray esperado =
        QByteArray("\x1b@\x1b"
                   "C\x42",
                   5) +                                         // reset, 66-line page
        QByteArray("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11) + // PC 850 as table 1
        QByteArray("\x1b"
                   "2") + // 1/6 inch
        // Row 0: Reduzido at 2 * 5.835 * 0.6 = 7/60", then Normal at 6/60"
        // sorted by position.
        QByteArray("\x1b$\x06\x00\x87\xc6\x82\xa7", 8) +
        QByteArray("\x1b$\x07\x00\x0fR\r\n", 8) + "\r\n" +
        // Row 2: bold at 0, Expandido right aligned in 5 cells: cell 4 = 48/60".
        QByteArray("\x1b$\x00\x00\x12\x1b"
                   "EN",
                   8) +
        QByteArray("\x1b$\x30\x00\x1b"
                   "F\x1bW\x01"
                   "E\r\n",
                   12) +
        "\f";
    EXPECT_EQ(b.toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
}

TEST(Escp, QuebrasEOitoLinhasPorPolegada) {
    const auto um =
        Paginas({{Registro("a", tiNormal, 1, 5, 0)}, {Registro("b", tiNormal, 1, 5, 0)}});
    // Form feeds expected over two pages: one per page with no flag set, one with Continuo or
    // RelsContinuo alone, and none with all three set.
    struct Caso {
        bool continuo, relsContinuo, continuacao;
        int formFeeds;
    } casos[] = {{false, false, false, 2},
                 {true, false, false, 1},
                 {false, true, false, 1},
                 {true, true, true, 0}};
    for (const Caso &c : casos) {
        TCabecalhoPaginas cab;
        cab.Altura = 200; // too long for ESC C: no page length command
        cab.E8LinhasPol = true;
        cab.Continuo = c.continuo;
        cab.RelsContinuo = c.relsContinuo;
        cab.Continuacao = c.continuacao;
        const QByteArray b = EscpPaginas(cab, 2, um);
        EXPECT_EQ(b.count('\f'), c.formFeeds);
        EXPECT_TRUE(b.contains("\x1b"
                               "0"));
        EXPECT_FALSE(b.contains("\x1b"
                                "C"));
        EXPECT_EQ(b.startsWith("\x1b@"), !c.continuacao);
    }
    EXPECT_EQ(AnsiParaPc850(0x80), '?'); // the euro sign is not in PC 850
    EXPECT_EQ(AnsiParaPc850(0x1b), ' ');
    EXPECT_EQ(AnsiParaPc850(0xC7), '\x80'); // Ç
}

TEST(Pdf, UmaPaginaPorPaginaNoTamanhoDoRelatorio) {
    TCabecalhoPaginas cab;
    cab.Largura = 132;
    // At 10 columns and 6 lines per inch this is 13.2 x 11 inches, or 950.4 x 792 points.
    cab.Altura = 66;
    const QByteArray pdf = PdfPaginas(
        cab, 3,
        Paginas(
            {{Registro("um", tiNormal, 1, 5, 0)}, {}, {Registro("tres", tiExpandido, 2, 5, 65)}}));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // A newline, CR or space after /Type /Page counts page objects but not /Type /Pages; the empty
    // middle page still counts.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              3);
    // 13.2 x 11 inches (whole points).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 950(\\.\\d+)? 792"))
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
}

int main(int argc, char **argv) {
    // Uses the offscreen platform unless one is already set, so the GUI application can start
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
