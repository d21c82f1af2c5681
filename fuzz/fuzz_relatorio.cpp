// Loads arbitrary bytes as a report file: the settings store reads them and the
// engine builds its document from the store.  A broken file must end in an
// EErro with a message; anything else (crash, hang, sanitizer report, another
// exception) is a finding.
#include "base/erro.h"
#include "base/regini.h"
#include "report/modelo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho) {
    const TRegIniFile ini = TRegIniFile::DoConteudo(
        QByteArrayView(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho)));
    TRegRel rel;
    try {
        rel.Carrega(ini);
    } catch (const EErro &e) {
        if (e.mensagem().isEmpty())
            __builtin_trap();
    }
    // Walk what was built, as the layout engine will.
    for (int b = 0; b < rel.NumeroBandas(); ++b) {
        TRelBanda &banda = rel.Bandas(b);
        for (int i = 0; i < banda.NumeroTextos(); ++i)
            banda.Textos(i).DefineTexto(QStringLiteral("x\r\ny"));
        for (int i = 0; i < banda.NumeroCampos(); ++i)
            (void)rel.ProcuraObjeto(banda.Campos(i).Nome());
    }
    // The store writes back what it read without losing a line.
    (void)ini.Conteudo();
    return 0;
}
