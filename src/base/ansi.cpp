#include "base/ansi.h"

#include <cstdint>
#include <cstring>

namespace {
// 0x80..0x9F; 0 marks the five undefined bytes, which map to the C1 controls.
constexpr char16_t kAlto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString AnsiParaTexto(QByteArrayView bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0 && kAlto[b - 0x80] != 0)
            out[i] = QChar(kAlto[b - 0x80]);
        else
            out[i] = QChar(b);
    }
    return s;
}

char CaractereParaAnsi(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    if (u >= 0x80 && u < 0xA0)
        return (kAlto[u - 0x80] == 0) ? static_cast<char>(u) : '?';
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

void TextoParaAnsi(QStringView texto, char *destino) {
    const char16_t *c = texto.utf16();
    const qsizetype n = texto.size();
    qsizetype i = 0;
    // ASCII, what reports mostly print, is the same byte: four characters at
    // a time while none of them is above 0x7F.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t quatro;
        std::memcpy(&quatro, c + i, sizeof quatro);
        if (quatro & 0xFF80FF80FF80FF80ull)
            break;
        destino[i] = static_cast<char>(c[i]);
        destino[i + 1] = static_cast<char>(c[i + 1]);
        destino[i + 2] = static_cast<char>(c[i + 2]);
        destino[i + 3] = static_cast<char>(c[i + 3]);
    }
    for (; i < n; ++i) {
        // Latin-1 outside the 0x80..0x9F block is the same byte; only the
        // rest needs the table.
        const char16_t u = c[i];
        destino[i] = (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) ? static_cast<char>(u)
                                                            : CaractereParaAnsi(QChar(u));
    }
}

QByteArray TextoParaAnsi(QStringView texto) {
    QByteArray b(texto.size(), Qt::Uninitialized);
    TextoParaAnsi(texto, b.data());
    return b;
}
