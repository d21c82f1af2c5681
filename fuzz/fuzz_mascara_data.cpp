// Date picture: any picture text on any value must format or fail with EErro,
// in bounded space.  Input: one byte choosing the locale and the kind of
// value, eight bytes of the value, then the picture in UTF-8.  Half the runs
// build a valid date from the eight bytes, so formatting is reached often.
#include "base/erro.h"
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
    if (tamanho < 9)
        return 0;
    const TConfigRegional &config = locales[dados[0] & 1];
    double valor;
    if (dados[0] & 2) {
        std::memcpy(&valor, dados + 1, sizeof valor);
    } else {
        uint64_t bits;
        std::memcpy(&bits, dados + 1, sizeof bits);
        const int ano = 1 + int(bits % 9999), mes = 1 + int((bits >> 14) % 12),
                  dia = 1 + int((bits >> 18) % 28), hora = int((bits >> 23) % 24),
                  minuto = int((bits >> 28) % 60), segundo = int((bits >> 34) % 60),
                  ms = int((bits >> 40) % 1000);
        valor = CompoeDataHora(ano, mes, dia, hora, minuto, segundo, ms);
    }
    const QString picture =
        QString::fromUtf8(reinterpret_cast<const char *>(dados + 9), qsizetype(tamanho - 9));
    try {
        const QString saida = FormataDataHora(picture, valor, config);
        // Each specifier prints at most a locale format or name, both short.
        if (saida.size() > 200 * (picture.size() + 1))
            std::abort();
    } catch (const EErro &) {
        TPartesDataHora partes;
        if (DecompoeDataHora(valor, partes)) // a valid date must not fail
            std::abort();
    }
    return 0;
}
