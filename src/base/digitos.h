#pragma once
// Decimal digits written straight into a string's UTF-16 storage, two at a
// time: the writers of integers, numbers under a picture and dates, which
// run once per printed field, share this table.
#include <array>
#include <cstring>

// The digits of 0..99 two by two ("00", "01", ... "99"), as a string stores
// them: each pair is copied in one move.
inline constexpr auto ParesDigitos = [] {
    std::array<char16_t, 200> p{};
    for (int i = 0; i < 100; ++i) {
        p[size_t(2 * i)] = static_cast<char16_t>(u'0' + i / 10);
        p[size_t(2 * i + 1)] = static_cast<char16_t>(u'0' + i % 10);
    }
    return p;
}();

// Writes 0 <= v < 100 as two digits at o; returns the end.
inline char16_t *DoisDigitos(char16_t *o, unsigned v) {
    std::memcpy(o, ParesDigitos.data() + 2 * v, 2 * sizeof(char16_t));
    return o + 2;
}
