/*
 * Renders page records onto any QPainter one glyph at a time. DesenhaRegistros keeps one
 * TFonteTipo per print type. PreparaFonte builds it the first time that type appears and also sets
 * the painter's font; later switches back to the type only restore its cached QFont.
 * PercorreLinhas supplies each record's clipped and aligned lines. Each visible byte becomes a
 * glyph from a byte-to-glyph table built in advance, placed at its cell's x and at a baseline that
 * puts the text's bottom at its row's bottom.
 */
#include "output/desenhapaginas.h"

#include "base/ansi.h"
#include "report/paginas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QVector>

#include <array>
#include <optional>

namespace {

// What one print type needs to place its characters: the raw font of the
// painter's font, the glyph of every Windows-1252 byte, the ascent and the text
// height h (capped at the cell height).
struct TFonteTipo {
    QFont Fonte;
    QRawFont Bruta;
    std::array<quint32, 256> Glifos{};
    qreal Ascendente = 0;
    int Altura = 0;
};

// Fills f and leaves the painter set to this type's font.
void PreparaFonte(QPainter &painter, int tipo, TFonteTipo &f) {
    const TInfoTipoImpressao &info = InfoTipoImpressao(tipo);
    QFont fonte = painter.font();
    fonte.setFamily(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setPixelSize(TamanhoPixelFonte(tipo));
    fonte.setBold(info.Negrito);
    painter.setFont(fonte);
    f.Fonte = fonte;
    const QFontMetrics fm(fonte);
    // Capping at the 13-pixel row keeps the baseline offset within the row even when the font is
    // taller.
    f.Altura = std::min(fm.height(), AlturaLinhaTela);
    f.Ascendente = fm.ascent();
    f.Bruta = QRawFont::fromFont(fonte);
    // Each byte is converted to its Unicode character once here, so drawing needs no per-character
    // text conversion.
    QString todos(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        todos[b] = AnsiParaTexto(QByteArrayView(&c, 1)).at(0);
    }
    const QList<quint32> g = f.Bruta.glyphIndexesForString(todos);
    // Entries without a returned glyph index keep the 0 from Glifos{}.
    for (int b = 0; b < 256 && b < g.size(); ++b)
        f.Glifos[b] = g[b];
}

} // namespace

QFont FontePagina() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(false);
    f.setItalic(false);
    return f;
}

int TamanhoPixelFonte(int tipo) {
    return static_cast<int>(ArredondaPar(InfoTipoImpressao(tipo).TamanhoFonte * 96.0L / 72.0L));
}

void DesenhaRegistros(QPainter &painter, const QList<TRegistroPagina> &registros) {
    // Cache indexed by the clamped type, filled lazily.
    std::array<std::optional<TFonteTipo>, NumeroTiposImpressao> fontes;
    int lembrado = -1;
    TFonteTipo *atual = nullptr;
    long double largura = 0;
    QVector<quint32> glifos;
    QVector<QPointF> posicoes;
    for (const TRegistroPagina &r : registros) {
        const int tipo = r.TipoImpressao < NumeroTiposImpressao ? r.TipoImpressao : int(tiNormal);
        // Compares raw codes. Two different out-of-range codes both draw as Normal, but switching
        // between them resets the same cached font.
        if (r.TipoImpressao != lembrado) {
            auto &f = fontes[tipo];
            if (!f) {
                f.emplace();
                PreparaFonte(painter, tipo, *f);
            } else {
                painter.setFont(f->Fonte);
            }
            atual = &*f;
            largura = InfoTipoImpressao(tipo).LarguraCelula;
            lembrado = r.TipoImpressao;
        }
        glifos.clear();
        posicoes.clear();
        PercorreLinhas(r, [&](int linha, int celula, QByteArrayView s) {
            // The row's bottom minus the capped text height, plus the ascent. With Altura 12 and
            // ascent 10, row 2 gives 26 + 13 − 12 + 1 + 10 = 38.
            const qreal base = qreal(linha) * AlturaLinhaTela + AlturaLinhaTela - atual->Altura +
                               1 + atual->Ascendente;
            for (qsizetype j = 0; j < s.size(); ++j) {
                const auto b = static_cast<unsigned char>(s[j]);
                if (b <= 0x20 || b == 0x7F)
                    continue; // blanks and control bytes leave the cell empty
                // For Reduzido, cell 4 gives 4 × 5.835 + 1 = 24.34, which is drawn at x 24.
                const long double x = (celula + j) * largura + 1;
                glifos.append(atual->Glifos[b]);
                posicoes.append(QPointF(qreal(ArredondaPar(x)), base));
            }
        });
        // A record with only blanks has no run to draw.
        if (glifos.isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(atual->Bruta);
        run.setGlyphIndexes(glifos);
        run.setPositions(posicoes);
        // Positions are absolute, so the run is drawn from the origin.
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

void DesenhaPaginas(QPainter &painter, int pagina, TArquivoPaginas &paginas) {
    // For 0 or less, every page is drawn onto the same painter, one over another.
    if (pagina >= 1) {
        DesenhaRegistros(painter, paginas.LePagina(pagina));
        return;
    }
    const int n = paginas.NumeroPaginas();
    for (int p = 1; p <= n; ++p)
        DesenhaRegistros(painter, paginas.LePagina(p));
}
