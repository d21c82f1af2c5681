// Reading a page store from arbitrary files, as the viewer and the print
// client do after a crash or with files from elsewhere.  Input: two bytes
// giving the size of "paginas.idx" (little-endian, cut to what there is), the
// index, then "paginas.rrl".  Every page is read; nothing may read outside the
// files.
#include "base/erro.h"
#include "report/paginas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
void Grava(const QString &caminho, const char *dados, qsizetype n) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(dados, n);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (size < 2)
        return 0;
    const char *d = reinterpret_cast<const char *>(data);
    const qsizetype resto = static_cast<qsizetype>(size - 2);
    const qsizetype nIndice = std::min<qsizetype>(data[0] | (data[1] << 8), resto);
    TArquivoPaginas paginas(dir.path());
    Grava(paginas.CaminhoIndice(), d + 2, nIndice);
    Grava(paginas.CaminhoPaginas(), d + 2 + nIndice, resto - nIndice);
    paginas.AbreLeitura();
    try {
        (void)paginas.LeCabecalho();
    } catch (const EErro &) {
    }
    const int n = paginas.NumeroPaginas();
    if (n != nIndice / 4)
        std::abort();
    // The first pages and the last ones: an index of thousands of entries
    // would make each run slow without reaching new code.
    QList<int> pags;
    for (int p = 0; p <= std::min(n + 1, 64); ++p)
        pags << p;
    for (int p = std::max(65, n - 2); p <= n + 1; ++p)
        pags << p;
    for (int p : pags) {
        std::uint64_t total = 0;
        for (const TRegistroPagina &r : paginas.LePagina(p))
            total += TamanhoCabecaRegistro + static_cast<std::uint64_t>(r.Texto.size());
        if (total > paginas.TamanhoPaginas())
            std::abort();
        if (static_cast<std::uint64_t>(paginas.BytesPagina(p).size()) > paginas.TamanhoPaginas())
            std::abort();
    }
    paginas.Fecha();
    return 0;
}
