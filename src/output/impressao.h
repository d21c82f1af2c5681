#pragma once
// The output vocabulary the engine, the page store, the viewer and the print
// server share: printer models (TModeloImpressora, report/tipos.h), the five
// print types with their character geometry, alignment codes, the host taken
// from a port text, and how a page record's characters fall on its grid.
#include "base/uutils.h" // ArredondaPar: halves to even
#include "report/paginas.h"
#include "report/tipos.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

struct TInfoTipoImpressao {
    const char *Nome;
    // Width of one character cell in pixels of the design surface and the
    // preview; on paper the same number in hundredths of an inch.
    long double LarguraCelula;
    bool Negrito;
    int TamanhoFonte; // points on the screen
};

// The table by record code 0..4; a code outside it is described as Normal.
const TInfoTipoImpressao &InfoTipoImpressao(int codigo);

// How a record's text sits in its width (the page store's alignment byte).
enum TAlinhamentoRegistro : std::uint8_t { alEsquerda = 0, alDireita = 1, alCentro = 2 };

// Height of a line in the preview, whatever the report's line spacing.
constexpr int AlturaLinhaTela = 13;

// The print-server host of a port text: the piece before the first colon for
// miMatricial and miLaserJato when the text has a host and a port name
// ("srv01:LPT1" -> "srv01"); "localhost" otherwise, and also for an empty host
// piece (":LPT1"), which names no machine.
QString ResolvePorta(const QString &porta, TModeloImpressora modelo);

// The lines of a record's text, split at CR LF, CR or LF; a final line break
// ends the last line without starting another.
QList<QByteArrayView> DivideLinhas(QByteArrayView texto);

// Calls f(linha, celula, texto) for every shown line of a record: the page row,
// the 0-based cell (of the record's print type) of the line's first character
// after alignment, and the line cut to the record's width.  Character j of the
// line is in cell celula + j.
template <typename F> void PercorreLinhas(const TRegistroPagina &r, F &&f) {
    const QList<QByteArrayView> linhas = DivideLinhas(r.Texto);
    const qsizetype n = std::min<qsizetype>(linhas.size(), r.Altura);
    for (qsizetype k = 0; k < n; ++k) {
        const QByteArrayView s = linhas[k].first(std::min<qsizetype>(linhas[k].size(), r.Largura));
        const int sobra = r.Largura - static_cast<int>(s.size());
        const int desloc =
            r.Alinhamento == alDireita ? sobra : (r.Alinhamento == alCentro ? sobra / 2 : 0);
        f(static_cast<int>(r.Linha + k), desloc + r.Coluna - 1, s);
    }
}

// Supplies the records of page p (1-based) of a job or a page store.
using TFornecePagina = std::function<QList<TRegistroPagina>(int p)>;
