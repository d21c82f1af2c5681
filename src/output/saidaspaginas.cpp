/*
 * Turns page records into three outputs: plain text, a printer byte stream with escape codes, and
 * a PDF. Each output gets records page by page through a TFornecePagina and places characters with
 * PercorreLinhas, so clipping and alignment match the preview. Text and the printer stream then
 * map cells onto their own grids. The PDF reuses DesenhaRegistros under a scale from preview
 * pixels to paper. AnsiParaPc850 converts the Windows-1252 bytes of records through a table built
 * once.
 */
#include "output/saidaspaginas.h"

#include "base/ansi.h"
#include "output/desenhapaginas.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

// Unicode of the PC 850 bytes 0x80..0xFF.
constexpr char16_t kPc850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Control bytes become spaces and ASCII passes through unchanged. Each upper byte goes to Unicode
// through AnsiParaTexto and is then searched for in kPc850, and a match at index i gives byte 0x80
// + i. A byte with no match becomes '?'.
std::array<char, 256> TabelaPc850() {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20 || b == 0x7F) {
            t[b] = ' ';
            continue;
        }
        if (b < 0x80) {
            t[b] = static_cast<char>(b);
            continue;
        }
        const char c = static_cast<char>(b);
        const char16_t u = AnsiParaTexto(QByteArrayView(&c, 1)).at(0).unicode();
        t[b] = '?';
        for (int i = 0; i < 128; ++i)
            if (kPc850[i] == u) {
                t[b] = static_cast<char>(0x80 + i);
                break;
            }
    }
    return t;
}

// Column of the Normal grid where a line starting in cell `celula` begins.
long long ColunaNormal(int celula, int tipo) {
    // Normal cells are 10 wide, so dividing by 10 converts to Normal columns. Expandido cell 3
    // gives 6, and Reduzido cell 7 gives 4.0845, rounded to 4.
    return static_cast<long long>(
        ArredondaPar(celula * InfoTipoImpressao(tipo).LarguraCelula / 10.0L));
}

} // namespace

char AnsiParaPc850(unsigned char b) {
    // Built on the first call only.
    static const std::array<char, 256> tabela = TabelaPc850();
    return tabela[b];
}

// Rows accumulate in a grid of strings. A later record overwrites earlier characters in the same
// columns.
QStringList LinhasTextoPagina(const QList<TRegistroPagina> &registros) {
    std::vector<QString> grade;
    for (const TRegistroPagina &r : registros) {
        const int tipo = r.TipoImpressao < NumeroTiposImpressao ? r.TipoImpressao : int(tiNormal);
        const bool expandido = tipo == tiExpandido || tipo == tiExpandidoNegrito;
        PercorreLinhas(r, [&](int linha, int celula, QByteArrayView s) {
            if (s.isEmpty())
                return;
            // The grid grows to the highest row seen, so rows between records stay empty strings.
            if (grade.size() <= static_cast<size_t>(linha))
                grade.resize(static_cast<size_t>(linha) + 1);
            QString &l = grade[static_cast<size_t>(linha)];
            const QString texto = AnsiParaTexto(s);
            long long col = ColunaNormal(celula, tipo);
            for (QChar c : texto) {
                const int passo = expandido ? 2 : 1;
                // A negative start column drops only the characters left of column 0, since col
                // still advances for each one.
                if (col >= 0) {
                    // Pads with spaces up to the column, so text can start anywhere right of the
                    // current end.
                    if (l.size() < col + passo)
                        l.append(QString(col + passo - l.size(), QLatin1Char(' ')));
                    l[col] = (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QLatin1Char(' ') : c;
                    if (expandido)
                        l[col + 1] = QLatin1Char(' ');
                }
                col += passo;
            }
        });
    }
    QStringList linhas;
    for (QString &l : grade) {
        qsizetype fim = l.size();
        // Trailing spaces are trimmed from every row, and empty rows at the end are dropped; empty
        // rows in the middle stay.
        while (fim > 0 && l[fim - 1] == QLatin1Char(' '))
            --fim;
        l.truncate(fim);
        linhas.append(l);
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString TextoPaginas(int numeroPaginas, const TFornecePagina &pagina) {
    QString t;
    for (int p = 1; p <= numeroPaginas; ++p) {
        // Pages are separated by form feeds, with none after the last, and each line ends in '\n'.
        if (p > 1)
            t += QLatin1Char('\f');
        for (const QString &l : LinhasTextoPagina(pagina(p))) {
            t += l;
            t += QLatin1Char('\n');
        }
    }
    return t;
}

QByteArray EscpPaginas(const TCabecalhoPaginas &cab, int numeroPaginas,
                       const TFornecePagina &pagina) {
    QByteArray out;
    // A continuation writes neither reset nor form length, so printing goes on from where the
    // printer stands.
    if (!cab.Continuacao) {
        out += "\x1b@"; // reset: the current position becomes the top of the form
        // The length goes out as one byte and is written only for 1..127.
        if (cab.Altura >= 1 && cab.Altura <= 127) {
            out += "\x1b"
                   "C";
            out += static_cast<char>(cab.Altura);
        }
    }
    // Character table 1 := PC 850, then select it.
    out += QByteArray("\x1b(t\x03\x00\x01\x03\x00", 8);
    out += QByteArray("\x1bt\x01", 3);
    // 8 or 6 lines per inch, as in PdfPaginas.
    out += cab.E8LinhasPol ? "\x1b"
                             "0"
                           : "\x1b"
                             "2";

    // The mode last written carries across pieces and pages, so a switch code is written only when
    // the next piece needs a different mode.
    bool condensado = false, negrito = false, duplo = false;
    for (int p = 1; p <= numeroPaginas; ++p) {
        // Row -> (position in 1/60 inch, type, bytes), in the order written.
        struct TTrecho {
            long long Posicao;
            int Tipo;
            QByteArray Texto;
        };
        // The ordered map writes rows top to bottom whatever the order of the records.
        std::map<int, std::vector<TTrecho>> linhas;
        for (const TRegistroPagina &r : pagina(p)) {
            const int tipo =
                r.TipoImpressao < NumeroTiposImpressao ? r.TipoImpressao : int(tiNormal);
            PercorreLinhas(r, [&](int linha, int celula, QByteArrayView s) {
                // Unlike the text output, a line starting left of cell 0 is dropped whole.
                if (s.isEmpty() || celula < 0)
                    return;
                // Hundredths of an inch times 0.6 gives sixtieths. Normal cell 5 gives 30, and
                // Reduzido cell 10 gives 35.01, rounded to 35.
                const auto pos = static_cast<long long>(
                    ArredondaPar(celula * InfoTipoImpressao(tipo).LarguraCelula * 0.6L));
                linhas[linha].push_back({pos, tipo, s.toByteArray()});
            });
        }
        int linhaAtual = 0;
        for (auto &[linha, trechos] : linhas) {
            // Rows without pieces are written as bare line breaks.
            for (; linhaAtual < linha; ++linhaAtual)
                out += "\r\n";
            // A stable sort keeps record order for pieces at the same position.
            std::stable_sort(
                trechos.begin(), trechos.end(),
                [](const TTrecho &a, const TTrecho &b) { return a.Posicao < b.Posicao; });
            for (const TTrecho &t : trechos) {
                // The position goes out in two bytes, so a larger one cannot be written and the
                // piece is dropped.
                if (t.Posicao > 0xFFFF)
                    continue;
                out += "\x1b$";
                // Low byte first, then high.
                out += static_cast<char>(t.Posicao & 0xFF);
                out += static_cast<char>(t.Posicao >> 8);
                const bool querCondensado = t.Tipo == tiReduzido;
                const bool querNegrito = InfoTipoImpressao(t.Tipo).Negrito;
                const bool querDuplo = t.Tipo == tiExpandido || t.Tipo == tiExpandidoNegrito;
                if (querCondensado != condensado)
                    out += querCondensado ? "\x0f" : "\x12";
                if (querNegrito != negrito)
                    out += querNegrito ? "\x1b"
                                         "E"
                                       : "\x1b"
                                         "F";
                if (querDuplo != duplo)
                    out += querDuplo ? "\x1bW\x01" : QByteArray("\x1bW\x00", 3);
                condensado = querCondensado;
                negrito = querNegrito;
                duplo = querDuplo;
                for (char c : t.Texto)
                    out += AnsiParaPc850(static_cast<unsigned char>(c));
            }
            out += "\r\n";
            linhaAtual = linha + 1;
        }
        const bool ultima = p == numeroPaginas;
        // Continuo suppresses the form feed between pages, and RelsContinuo suppresses it after
        // the last.
        if (ultima ? !cab.RelsContinuo : !cab.Continuo)
            out += '\f';
    }
    return out;
}

QByteArray PdfPaginas(const TCabecalhoPaginas &cab, int numeroPaginas,
                      const TFornecePagina &pagina) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    const qreal linhasPol = cab.E8LinhasPol ? 8.0 : 6.0;
    // Largura is in tenths of an inch and Altura in lines, so 66 lines at 6 per inch give 11
    // inches. Zero falls back to 8.5 × 11.
    const qreal largura = cab.Largura > 0 ? cab.Largura / 10.0 : 8.5;
    const qreal altura = cab.Altura > 0 ? cab.Altura / linhasPol : 11.0;
    {
        // The writer lives in its own block so it is gone before pdf is returned.
        QPdfWriter pdfw(&buffer);
        constexpr int resolucao = 1200;
        pdfw.setResolution(resolucao);
        pdfw.setCreator(QStringLiteral("Tarvo Ziduriv"));
        pdfw.setPageLayout(QPageLayout(QPageSize(QSizeF(largura, altura), QPageSize::Inch),
                                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        // A painter that cannot start yields an empty array.
        if (!painter.begin(&pdfw))
            return {};
        // A preview pixel is 1/100 inch wide, giving 12 device units. A 13-pixel row becomes one
        // printed line: 1200 / 6 / 13 ≈ 15.38 units per pixel at 6 lines per inch.
        painter.scale(resolucao / 100.0, resolucao / linhasPol / AlturaLinhaTela);
        painter.setFont(FontePagina());
        for (int p = 1; p <= numeroPaginas; ++p) {
            // Page 1 is the writer's first page; each later page starts a new one.
            if (p > 1)
                pdfw.newPage();
            DesenhaRegistros(painter, pagina(p));
        }
        painter.end();
    }
    return pdf;
}
