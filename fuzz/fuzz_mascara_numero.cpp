// Numeric picture: any picture text on any number must format, in bounded
// space, or the target aborts.  Input: one byte choosing the locale, eight
// bytes of the number (raw bits, so NaN, infinities and subnormals come up),
// then the picture in UTF-8.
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
    std::memcpy(&valor, dados + 1, sizeof valor);
    const QString picture =
        QString::fromUtf8(reinterpret_cast<const char *>(dados + 9), qsizetype(tamanho - 9));

    const TPictureNumerica compilada(picture);
    QString saida;
    compilada.Formata(valor, config, saida);
    // Every picture character prints at most once, every digit position at
    // most a digit and a separator; the number adds its own digits.
    if (saida.size() > 3 * picture.size() + 64)
        std::abort();
    if (FormataNumero(picture, valor, config) != saida)
        std::abort();
    FormatoGeral(valor, config);
    return 0;
}
