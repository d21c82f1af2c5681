#pragma once
// Decimal digits written straight into a string's UTF-16 storage, two at a
// time: the writers of integers, numbers under a picture and dates, which
// run once per printed field, share this table.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// 10^0 .. 10^19, every power of ten of 64 bits.
inline constexpr auto Potencias10u64 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The number of decimal digits of v, none for zero, without a loop: the bit
// length times log10(2) (1233 / 4096) is the count or one short of it.
inline int ContaDigitos(std::uint64_t v) {
    const int t = (std::bit_width(v) * 1233) >> 12;
    return t + (v >= Potencias10u64[size_t(t)] ? 1 : 0);
}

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
