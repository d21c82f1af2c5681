// The print server's message reader fed arbitrary bytes in arbitrary pieces.
// Input: one byte choosing the piece size (1..256), then the connection's
// bytes.  A message the reader accepts must have every page readable, every
// index offset inside the page block and every record inside it.
#include "output/mensagemimpressao.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype pedaco = data[0] + 1;
    QByteArrayView resto(reinterpret_cast<const char *>(data + 1),
                         static_cast<qsizetype>(size - 1));
    // A small maximum so that the length checks are reached, too.
    TLeitorMensagemImpressao leitor(1u << 16);
    while (!resto.isEmpty()) {
        const qsizetype n = std::min(pedaco, resto.size());
        if (!leitor.Alimenta(resto.first(n)))
            break;
        resto = resto.sliced(n);
    }
    if (!leitor.Termina()) {
        if (leitor.Erro().isEmpty())
            std::abort();
        return 0;
    }
    const TMensagemImpressao &m = leitor.Mensagem();
    qsizetype registros = 0;
    for (int p = 1; p <= m.NumeroPaginas(); ++p) {
        if (m.Indice[p - 1] < TamanhoCabecalhoPaginas ||
            m.Indice[p - 1] > static_cast<std::uint64_t>(m.Bloco.size()))
            std::abort();
        for (const TRegistroPagina &r : m.Pagina(p)) {
            if (r.TipoImpressao >= NumeroTiposImpressao || r.Alinhamento > 2)
                std::abort();
            registros += r.Texto.size();
        }
    }
    if (registros > m.Bloco.size())
        std::abort();
    return 0;
}
