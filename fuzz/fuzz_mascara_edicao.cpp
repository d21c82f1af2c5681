// Edit mask and choice: any mask on any text.  Input: one byte choosing the
// locale, then the mask and the value in UTF-8, separated by the first NUL.
#include "report/mascara.h"

#include <QLocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    static const TConfigRegional locales[] = {
        TConfigRegional::DoLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)),
        TConfigRegional::DoLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
    };
    if (tamanho < 1)
        return 0;
    const TConfigRegional &config = locales[dados[0] & 1];
    const char *inicio = reinterpret_cast<const char *>(dados + 1);
    const size_t resto = tamanho - 1;
    const void *nul = std::memchr(inicio, 0, resto);
    const size_t n = nul ? size_t(static_cast<const char *>(nul) - inicio) : resto;
    const QString mascara = QString::fromUtf8(inicio, qsizetype(n));
    const QString valor =
        nul ? QString::fromUtf8(inicio + n + 1, qsizetype(resto - n - 1)) : QString();

    const QString saida = AplicaMascaraEdicao(mascara, valor, config);
    // Nothing is lost and nothing but the mask's characters and blanks added.
    if (saida.size() < valor.size() || saida.size() > mascara.size() + valor.size())
        std::abort();
    const QString texto = FormataTextoMascara(mascara, valor, (dados[0] & 2) != 0, config);
    if (!MascaraEscolha(mascara) && texto != saida)
        std::abort();
    return 0;
}
