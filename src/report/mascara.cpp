#include "report/mascara.h"

#include "base/digitos.h"
#include "base/uutils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

// The decimal digits of a number's magnitude: 0.d0 d1 ... d(n-1) x 10^expoente,
// without trailing zeros; zero has no digits.  Numbers are first written with
// 18 significant digits and then rounded on those decimal digits, halves away
// from zero, which is how an accountant rounds 2,25 to 2,3 on paper.
struct TDigitosDecimais {
    char dig[20];
    int n = 0;
    int expoente = 0;
};

namespace {
constexpr int Precisao = 18;
constexpr int PrecisaoGeral = 15;

void tiraZeros(TDigitosDecimais &d) {
    while (d.n > 0 && d.dig[d.n - 1] == '0')
        --d.n;
    if (d.n == 0)
        d.expoente = 0;
}

using u128 = unsigned __int128;

// The digits of 0..99, two by two.
constexpr char Pares[] = "00010203040506070809101112131415161718192021222324"
                         "25262728293031323334353637383940414243444546474849"
                         "50515253545556575859606162636465666768697071727374"
                         "75767778798081828384858687888990919293949596979899";

// The digits of 0..999 three by three, after a place for the thousands
// separator: a group and its separator take one move and one character.
constexpr auto Grupos = [] {
    std::array<std::array<char16_t, 4>, 1000> g{};
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = {u'\0', static_cast<char16_t>(u'0' + i / 100),
                static_cast<char16_t>(u'0' + i / 10 % 10), static_cast<char16_t>(u'0' + i % 10)};
    return g;
}();

constexpr int MaiorPotencia = 22; // 10^22 * 2^53 still fits in 128 bits
constexpr auto Potencias10 = [] {
    std::array<u128, MaiorPotencia + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= MaiorPotencia; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The 18 digits of v (1e-5 <= v < 1e18) from its exact binary value with
// integer arithmetic: v = m * 2^e, and v * 10^q (q chosen so that it has 18
// integer digits) is m * 10^q shifted by e, rounded to the nearest.  Gives
// the same digits as to_chars at a fraction of its cost; false outside that
// range and for a value exactly halfway between two 18-digit numbers, which
// are left to to_chars.
bool decimal18Inteiro(double v, TDigitosDecimais &d) {
    if (!(v >= 1e-5 && v < 1e18))
        return false;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
    // v lies in [2^(e+52), 2^(e+53)): a first guess of floor(log10(v)),
    // corrected below when one off.
    int x = static_cast<int>(std::floor((e + 52) * 0.30102999566398120));
    constexpr auto Minimo = static_cast<u128>(100000000000000000ull); // 10^17
    constexpr u128 Maximo = Minimo * 10;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        const int q = Precisao - 1 - x;
        if (q < 0 || q > MaiorPotencia)
            return false;
        const u128 n = static_cast<u128>(m) * Potencias10[q];
        u128 inteiro;
        bool sobe = false;
        if (e >= 0) {
            inteiro = n << e; // v < 2^60: e is at most 7
        } else {
            const int s = -e; // v >= 2^-17: s is at most 69
            inteiro = n >> s;
            const u128 resto = n & ((u128(1) << s) - 1);
            const u128 metade = u128(1) << (s - 1);
            if (resto == metade)
                return false;
            sobe = resto > metade;
        }
        if (inteiro < Minimo) {
            --x;
            continue;
        }
        if (inteiro >= Maximo) {
            ++x;
            continue;
        }
        if (sobe && ++inteiro == Maximo) {
            inteiro = Minimo;
            ++x;
        }
        // Two digits at a time (18 is even).
        auto u = static_cast<std::uint64_t>(inteiro);
        for (int i = Precisao - 2; i >= 0; i -= 2) {
            const auto par = static_cast<unsigned>(u % 100);
            u /= 100;
            d.dig[i] = Pares[2 * par];
            d.dig[i + 1] = Pares[2 * par + 1];
        }
        d.n = Precisao;
        d.expoente = x + 1;
        tiraZeros(d);
        return true;
    }
    return false;
}

// |v| with 18 significant digits; v is finite.
void decimal18(double v, TDigitosDecimais &d) {
    v = std::fabs(v);
    d.n = 0;
    d.expoente = 0;
    if (v == 0 || decimal18Inteiro(v, d))
        return;
    char buf[48];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, Precisao - 1);
    // buf holds "d.ddddddddddddddddde[+-]XXX".
    d.dig[0] = buf[0];
    std::memcpy(d.dig + 1, buf + 2, Precisao - 1);
    d.n = Precisao;
    const char *e = buf + 2 + (Precisao - 1) + 1;
    int expoente = 0;
    std::from_chars(*e == '+' ? e + 1 : e, r.ptr, expoente);
    d.expoente = expoente + 1;
    tiraZeros(d);
}

// Keeps the first k digits, rounding halves away from zero.
void arredonda(TDigitosDecimais &d, long long k) {
    if (k >= d.n)
        return;
    if (k < 0) {
        d.n = 0;
        d.expoente = 0;
        return;
    }
    const bool sobe = d.dig[k] >= '5';
    d.n = static_cast<int>(k);
    if (sobe) {
        int j = d.n - 1;
        while (j >= 0 && d.dig[j] == '9')
            --j;
        if (j < 0) {
            d.dig[0] = '1';
            d.n = 1;
            ++d.expoente;
        } else {
            ++d.dig[j];
            d.n = j + 1;
        }
    }
    tiraZeros(d);
}

constexpr double Potencias10Real[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The rounding of v (0 < v, v * 10^casas < 2^40) to units of 10^-casas when
// it lies next to a half, where the 18-digit route decides, done exactly on
// the binary value v = m * 2^-s: v * 10^casas is N + 1/2 - falta / 2^s.  The
// 18 digits keep the units to multiples of q = 10^-(18 - digits of N), of
// which N + 1/2 is one, so they reach the half, and the value rounds up, when
// falta / 2^s < q / 2, that is falta * 10^(18 - digits of N) < 2^(s-1) (never
// equal: a power of 2 is no multiple of 5^5).  False, for that route, for
// subnormals and when falta takes more than 64 bits (only tiny values).
[[gnu::noinline]] bool arredondaPertoDaMetade(double v, int casas, std::uint64_t &unidades) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto campoExpoente = static_cast<int>((bits >> 52) & 0x7FF);
    if (campoExpoente == 0)
        return false;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int s = 1075 - campoExpoente; // v < 2^40: at least 13
    if (s >= 120) {
        // m * 10^casas < 2^113: less than 2^-7 of a unit.
        unidades = 0;
        return true;
    }
    const u128 n = static_cast<u128>(m) * Potencias10[casas];
    const auto inteiro = static_cast<std::uint64_t>(n >> s);
    const u128 resto = n & ((u128(1) << s) - 1);
    const u128 metade = u128(1) << (s - 1);
    if (resto >= metade) {
        unidades = inteiro + 1;
        return true;
    }
    const u128 falta = metade - resto;
    if (falta >> 64 != 0)
        return false;
    const std::uint64_t q = Potencias10u64[size_t(Precisao - ContaDigitos(inteiro))];
    unidades =
        inteiro + (static_cast<u128>(static_cast<std::uint64_t>(falta)) * q < metade ? 1 : 0);
    return true;
}

// The value v > 0 rounded to a whole number of 10^-casas (casas <= 18),
// halves away from zero, as the 18-digit route rounds it (18 significant
// digits first, then the places).  Those digits move the value by at most
// half a unit of the 18th digit, below 2^40 units less than 2^-17 of a unit,
// and v * 10^casas in floating point is within 2^-13 units of the exact
// product: a fraction further than 2^-12 from a half decides the rounding
// already, and the few values nearer to it are settled exactly.  False (the
// 18-digit route decides) from 2^40 units on, for subnormal numbers and for
// the tiniest values next to a half.
inline bool arredondaUnidades(double v, int casas, std::uint64_t &unidades) {
    const double w = v * Potencias10Real[casas];
    if (!(w < 1e12))
        return false;
    // Below 10^12 (and not negative) the signed conversion is exact, and
    // cheaper than the unsigned one.
    const auto truncado = static_cast<std::uint64_t>(static_cast<std::int64_t>(w));
    const double fracao = w - static_cast<double>(static_cast<std::int64_t>(truncado));
    if (fracao < 0.5 - 0x1p-12) {
        unidades = truncado;
        return true;
    }
    if (fracao > 0.5 + 0x1p-12) {
        unidades = truncado + 1;
        return true;
    }
    return arredondaPertoDaMetade(v, casas, unidades);
}

// The value rounded as the general route rounds it, 18 significant digits
// first and then to casas places, as a whole number of 10^-casas; for the
// values next to a half, which arredondaUnidades leaves to that route.
// False when the units would not fit 18 digits.
bool unidadesPelosDigitos(double v, int casas, std::uint64_t &unidades) {
    TDigitosDecimais d;
    decimal18(v, d);
    arredonda(d, static_cast<long long>(d.expoente) + casas);
    if (d.n == 0) {
        unidades = 0;
        return true;
    }
    const int posicoes = d.expoente + casas; // digits of the units
    if (posicoes > Precisao || posicoes < d.n)
        return false;
    std::uint64_t u = 0;
    for (int i = 0; i < d.n; ++i)
        u = u * 10 + static_cast<std::uint64_t>(d.dig[i] - '0');
    unidades = u * Potencias10u64[size_t(posicoes - d.n)];
    return true;
}

// Writes the general format at o, returning the end.  Room: 40 characters.
QChar *geral(double valor, const TConfigRegional &config, QChar *o) {
    auto escreve = [&o](const char *s) {
        while (*s)
            *o++ = QLatin1Char(*s++);
    };
    if (std::isnan(valor)) {
        escreve("NAN");
        return o;
    }
    if (std::isinf(valor)) {
        escreve(valor < 0 ? "-INF" : "INF");
        return o;
    }
    TDigitosDecimais d;
    decimal18(valor, d);
    arredonda(d, PrecisaoGeral);
    if (d.n == 0) {
        *o++ = QLatin1Char('0');
        return o;
    }
    if (valor < 0)
        *o++ = QLatin1Char('-');
    if (d.expoente > PrecisaoGeral || d.expoente < -4) {
        *o++ = QLatin1Char(d.dig[0]);
        if (d.n > 1) {
            *o++ = config.SeparadorDecimal;
            for (int k = 1; k < d.n; ++k)
                *o++ = QLatin1Char(d.dig[k]);
        }
        *o++ = QLatin1Char('E');
        char buf[8];
        const auto r = std::to_chars(buf, buf + sizeof buf, d.expoente - 1);
        for (const char *p = buf; p < r.ptr; ++p)
            *o++ = QLatin1Char(*p);
        return o;
    }
    int k = 0;
    if (d.expoente <= 0) {
        *o++ = QLatin1Char('0');
    } else {
        for (int pos = 0; pos < d.expoente; ++pos)
            *o++ = QLatin1Char(pos < d.n ? d.dig[k++] : '0');
    }
    if (k < d.n) {
        *o++ = config.SeparadorDecimal;
        for (int z = d.expoente; z < 0; ++z)
            *o++ = QLatin1Char('0');
        while (k < d.n)
            *o++ = QLatin1Char(d.dig[k++]);
    }
    return o;
}

// Position just past the quoted text that starts at i (a quote character);
// an unterminated quote runs to the end.
qsizetype fimAspas(const QString &p, qsizetype i) {
    const QChar aspa = p[i];
    qsizetype j = i + 1;
    while (j < p.size() && p[j] != aspa)
        ++j;
    return j < p.size() ? j + 1 : j;
}

// A few compiled pictures per thread: a report prints the same few masks
// over and over.
template <class T> const T &compilado(const QString &texto) {
    constexpr int N = 8;
    thread_local std::unique_ptr<T> cache[N];
    thread_local int proximo = 0;
    for (const auto &c : cache)
        if (c && c->Picture() == texto)
            return *c;
    auto &slot = cache[proximo];
    proximo = (proximo + 1) % N;
    slot = std::make_unique<T>(texto);
    return *slot;
}
} // namespace

// ---------------------------------------------------------------------------
// Numeric picture

TPictureNumerica::TPictureNumerica(const QString &picture) : m_picture(picture) {
    const QString &p = m_picture;
    const qsizetype n = p.size();
    qsizetype i = 0;
    for (int secao = 0; secao < 3 && i <= n; ++secao) {
        Secao &s = m_secoes[secao];
        const qsizetype inicio = i;
        int primeiro = INT_MAX, ultimo = 0, posDecimal = -1, literais = 0;
        auto literal = [&](qsizetype de, qsizetype tamanho) {
            if (tamanho <= 0)
                return;
            if (!s.passos.empty() && s.passos.back().tipo == Passo::Literal &&
                s.passos.back().inicio + s.passos.back().tamanho == m_textos.size()) {
                s.passos.back().tamanho += static_cast<int>(tamanho);
            } else {
                Passo t;
                t.inicio = static_cast<int>(m_textos.size());
                t.tamanho = static_cast<int>(tamanho);
                s.passos.push_back(t);
            }
            m_textos += p.mid(de, tamanho);
            literais += static_cast<int>(tamanho);
        };
        while (i < n && p[i] != QLatin1Char(';')) {
            const QChar c = p[i];
            switch (c.unicode()) {
            case u'0':
                primeiro = std::min(primeiro, s.digitos);
                ultimo = s.digitos + 1;
                [[fallthrough]];
            case u'#': {
                ++s.digitos;
                Passo t;
                t.tipo = Passo::Digito;
                s.passos.push_back(t);
                ++i;
                break;
            }
            case u'.':
                if (posDecimal < 0)
                    posDecimal = s.digitos;
                ++i;
                break;
            case u',':
                s.milhar = true;
                ++i;
                break;
            case u'E':
            case u'e':
                if (i + 1 < n && (p[i + 1] == QLatin1Char('+') || p[i + 1] == QLatin1Char('-'))) {
                    Passo t;
                    t.tipo = Passo::Expoente;
                    t.letra = c;
                    t.sinalSempre = p[i + 1] == QLatin1Char('+');
                    i += 2;
                    while (i < n && p[i] == QLatin1Char('0')) {
                        ++t.tamanho;
                        ++i;
                    }
                    s.cientifica = true;
                    s.limite += 2 + std::max(t.tamanho, 5);
                    s.passos.push_back(t);
                } else {
                    literal(i++, 1);
                }
                break;
            case u'"':
            case u'\'': {
                const qsizetype fim = fimAspas(p, i);
                const bool fechada = fim <= n && fim > i + 1 && p[fim - 1] == c;
                literal(i + 1, fim - i - 1 - (fechada ? 1 : 0));
                i = fim;
                break;
            }
            default:
                literal(i++, 1);
            }
        }
        s.existe = i > inicio;
        if (posDecimal < 0)
            posDecimal = s.digitos;
        s.posDecimal = posDecimal;
        s.ultimoZero = std::min(0, posDecimal - ultimo);
        s.primeiroZero = primeiro == INT_MAX ? 0 : std::max(0, posDecimal - primeiro);
        // Sign, every position with a separator after it, up to 19 more
        // integer digits before the first position, exponents, literals.
        s.limite += 1 + literais + 2 * (s.digitos + Precisao + 2) + 2;
        s.casas = s.digitos - s.posDecimal;
        if (!s.cientifica && s.digitos > 0 && s.casas <= Precisao && s.primeiroZero <= 20) {
            const auto n = static_cast<int>(s.passos.size());
            int k = 0;
            if (k < n && s.passos[size_t(k)].tipo == Passo::Literal) {
                s.prefixoInicio = s.passos[size_t(k)].inicio;
                s.prefixoTamanho = s.passos[size_t(k)].tamanho;
                ++k;
            }
            const int primeiroDigito = k;
            while (k < n && s.passos[size_t(k)].tipo == Passo::Digito)
                ++k;
            const int ultimoDigito = k;
            if (k < n && s.passos[size_t(k)].tipo == Passo::Literal) {
                s.sufixoInicio = s.passos[size_t(k)].inicio;
                s.sufixoTamanho = s.passos[size_t(k)].tamanho;
                ++k;
            }
            s.direta = k == n && ultimoDigito - primeiroDigito == s.digitos;
            s.todasCasas = -s.ultimoZero >= s.casas;
            s.maximo32 = s.casas <= 9 ? UINT32_MAX : 0;
            s.casasFixas =
                s.todasCasas && s.casas <= 3 && s.prefixoTamanho == 0 && s.sufixoTamanho == 0
                    ? s.casas
                    : -1;
        }
        ++i; // past the ";"
    }
    m_umaLinha = !m_textos.contains(QLatin1Char('\r')) && !m_textos.contains(QLatin1Char('\n'));
}

void TPictureNumerica::formataSecao(const Secao &s, const TDigitosDecimais &d, bool menos,
                                    const TConfigRegional &config, QString &saida) const {
    saida.resize(s.limite);
    QChar *const inicio = saida.data();
    QChar *o = inicio;
    if (menos)
        *o++ = QLatin1Char('-');
    const QChar milhar = config.SeparadorMilhar;
    const bool comMilhar = s.milhar && !milhar.isNull();
    int idx = 0;
    bool decimalFeito = false;
    long long delta = 0;
    long long lugar = s.posDecimal; // integer places left, counting this one
    if (!s.cientifica) {
        delta = static_cast<long long>(d.expoente) - s.posDecimal;
        if (delta > 0)
            lugar = d.expoente;
    }
    // The decimal separator goes before the first decimal place, when a digit
    // will follow it.
    auto antes = [&]() {
        if (lugar == 0 && !decimalFeito && (idx < d.n || s.ultimoZero < 0)) {
            *o++ = config.SeparadorDecimal;
            decimalFeito = true;
        }
    };
    auto depois = [&](bool escreveu) {
        if (escreveu && comMilhar && lugar > 1 && (lugar - 1) % 3 == 0)
            *o++ = milhar;
        --lugar;
    };
    auto digito = [&]() {
        antes();
        if (idx < d.n) {
            *o++ = QLatin1Char(d.dig[idx++]);
            depois(true);
        } else if (lugar > s.ultimoZero) {
            *o++ = QLatin1Char('0');
            depois(true);
        } else {
            depois(false);
        }
    };
    for (const Passo &t : s.passos) {
        switch (t.tipo) {
        case Passo::Literal:
            std::copy_n(m_textos.constData() + t.inicio, t.tamanho, o);
            o += t.tamanho;
            break;
        case Passo::Digito:
            if (delta < 0) {
                // A position left of the number's first digit: "0" prints.
                ++delta;
                antes();
                const bool zero = lugar <= s.primeiroZero;
                if (zero)
                    *o++ = QLatin1Char('0');
                depois(zero);
            } else {
                // The first position takes every digit the picture has no
                // place for.
                for (; delta > 0; --delta)
                    digito();
                digito();
            }
            break;
        case Passo::Expoente: {
            const int e = d.n == 0 ? 0 : d.expoente - s.posDecimal;
            *o++ = t.letra;
            if (e < 0)
                *o++ = QLatin1Char('-');
            else if (t.sinalSempre)
                *o++ = QLatin1Char('+');
            char buf[16];
            const auto r = std::to_chars(buf, buf + sizeof buf, e < 0 ? -e : e);
            for (auto z = r.ptr - buf; z < t.tamanho; ++z)
                *o++ = QLatin1Char('0');
            for (const char *c = buf; c < r.ptr; ++c)
                *o++ = QLatin1Char(*c);
            break;
        }
        }
    }
    saida.resize(o - inicio);
}

// What the section prints for the value rounded to `unidades` units of
// 10^-casas: the integer part padded with zeros to the positions that always
// print, grouped by thousands, then the decimals the value has, at least as
// many as always print.  The same text the general route gives for those
// digits.  Units that fit 32 bits (the usual amounts) take 32-bit arithmetic,
// and the usual numbers of places a writer made for them.
inline void TPictureNumerica::formataDireta(const Secao &s, std::uint64_t unidades, bool menos,
                                            const TConfigRegional &config, QString &saida) const {
    if (unidades > s.maximo32)
        return escreveDireta(s, unidades, menos, config, saida);
    const auto u = static_cast<std::uint32_t>(unidades);
    switch (s.casasFixas) {
    case 0:
        return escreveDireta<std::uint32_t, 0>(s, u, menos, config, saida);
    case 1:
        return escreveDireta<std::uint32_t, 1>(s, u, menos, config, saida);
    case 2:
        return escreveDireta<std::uint32_t, 2>(s, u, menos, config, saida);
    case 3:
        return escreveDireta<std::uint32_t, 3>(s, u, menos, config, saida);
    default:
        return escreveDireta(s, u, menos, config, saida);
    }
}

template <class U, int Casas>
void TPictureNumerica::escreveDireta(const Secao &s, U unidades, bool menos,
                                     const TConfigRegional &config, QString &saida) const {
    // The integer part and the decimals; a number of places known here
    // divides by a constant, which costs a multiplication instead of a
    // division.
    const int casas = Casas >= 0 ? Casas : s.casas;
    U v, f;
    if constexpr (Casas >= 0) {
        constexpr auto potencia = static_cast<U>(Potencias10u64[size_t(Casas)]);
        v = unidades / potencia;
        f = unidades % potencia;
    } else {
        switch (casas) {
        case 0:
            v = unidades;
            f = 0;
            break;
        case 1:
            v = unidades / 10;
            f = unidades % 10;
            break;
        case 2:
            v = unidades / 100;
            f = unidades % 100;
            break;
        case 3:
            v = unidades / 1000;
            f = unidades % 1000;
            break;
        default: {
            const auto potencia = static_cast<U>(Potencias10u64[size_t(casas)]);
            v = unidades / potencia;
            f = unidades % potencia;
        }
        }
    }
    // The integer digits, padded with the zeros that always print.
    const int total = std::max(ContaDigitos(v), s.primeiroZero);
    const char16_t milhar = s.milhar ? config.SeparadorMilhar.unicode() : u'\0';
    const int separadores = milhar != 0 && total > 3 ? (total - 1) / 3 : 0;

    // The decimals the value has, at least as many as always print (all of
    // them, in the usual ",0.00", with no need to count).
    int significativas = casas, impressas = casas;
    if (Casas < 0 && !s.todasCasas) {
        if (f == 0)
            significativas = 0;
        for (; f != 0 && f % 10 == 0; f /= 10)
            --significativas;
        impressas = std::max(significativas, -s.ultimoZero);
    }

    // The length is known before a character is written: the text goes
    // straight into saida's own storage, which keeps its size from one row
    // to the next.  Storage of another size, or shared, is made ready by a
    // function of its own that then writes the text again, so that the
    // usual row calls nothing (and saves no registers).
    const qsizetype n = (menos ? 1 : 0) + s.prefixoTamanho + total + separadores +
                        (impressas > 0 ? 1 + impressas : 0) + s.sufixoTamanho;
    if (saida.size() != n || !saida.isDetached()) [[unlikely]]
        return escreveDiretaPreparando<U, Casas>(s, unidades, menos, config, saida, n);
    // Storage of its own: written through without another check.
    char16_t *o = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(saida.constData()));
    auto literal = [this](int inicio, int tamanho, char16_t *destino) {
        std::copy_n(reinterpret_cast<const char16_t *>(m_textos.constData()) + inicio, tamanho,
                    destino);
    };
    if (menos)
        *o++ = u'-';
    // A writer for a known number of places serves only sections without
    // literals (see casasFixas): it copies nothing.
    if (Casas < 0 && s.prefixoTamanho > 0) {
        literal(s.prefixoInicio, s.prefixoTamanho, o);
        o += s.prefixoTamanho;
    }

    // The integer part from the right, two digits at a time, a separator
    // before every group of three but the first.
    char16_t *p = o + total + separadores;
    o = p;
    int faltam = total;
    if (separadores > 0) {
        for (; faltam > 3; faltam -= 3) {
            const auto grupo = static_cast<unsigned>(v % 1000);
            v /= 1000;
            p -= 4;
            std::memcpy(p, Grupos[grupo].data(), sizeof(Grupos[grupo]));
            *p = milhar;
        }
    }
    for (; faltam >= 2; faltam -= 2) {
        p -= 2;
        DoisDigitos(p, static_cast<unsigned>(v % 100));
        v /= 100;
    }
    if (faltam == 1)
        p[-1] = static_cast<char16_t>(u'0' + static_cast<unsigned>(v % 10));

    if (impressas > 0) {
        *o++ = config.SeparadorDecimal.unicode();
        // What is left of f holds the significant decimals; the rest print
        // as zeros.
        for (int k = significativas; k < impressas; ++k)
            o[k] = u'0';
        int k = significativas;
        for (; k >= 2; k -= 2, f /= 100)
            DoisDigitos(o + k - 2, static_cast<unsigned>(f % 100));
        if (k == 1)
            o[0] = static_cast<char16_t>(u'0' + static_cast<unsigned>(f));
        o += impressas;
    }
    if (Casas < 0 && s.sufixoTamanho > 0)
        literal(s.sufixoInicio, s.sufixoTamanho, o);
}

template <class U, int Casas>
[[gnu::noinline]] void
TPictureNumerica::escreveDiretaPreparando(const Secao &s, U unidades, bool menos,
                                          const TConfigRegional &config, QString &saida,
                                          qsizetype n) const {
    saida.resize(n);
    // An empty text is all written (and may have no storage to own).
    if (n == 0)
        return;
    saida.detach();
    escreveDireta<U, Casas>(s, unidades, menos, config, saida);
}

void TPictureNumerica::Formata(double valor, const TConfigRegional &config, QString &saida) const {
    // The usual case first: a positive value under a fixed-point first
    // section that does not round to zero, which is all the general entry
    // below would find out before it wrote the same text.
    const Secao &positiva = m_secoes[0];
    std::uint64_t unidades;
    if (valor > 0 && positiva.direta && arredondaUnidades(valor, positiva.casas, unidades) &&
        unidades != 0)
        return formataDireta(positiva, unidades, false, config, saida);
    formata(valor, config, saida, true);
}

void TPictureNumerica::FormataSemAtalho(double valor, const TConfigRegional &config,
                                        QString &saida) const {
    formata(valor, config, saida, false);
}

void TPictureNumerica::formata(double valor, const TConfigRegional &config, QString &saida,
                               bool atalho) const {
    auto usaGeral = [&](double v) { FormatoGeral(v, config, saida); };
    if (!std::isfinite(valor))
        return usaGeral(valor);
    // A missing or empty section for negatives or zero falls back on the
    // positive one (negatives then print a "-" before it).
    int secao = valor > 0 ? 0 : (valor < 0 ? 1 : 2);
    auto efetiva = [&](int k) { return m_secoes[k].existe ? k : 0; };
    int usada = efetiva(secao);
    if (!m_secoes[usada].existe)
        return usaGeral(valor);
    std::uint64_t unidades = 0;
    if (atalho && m_secoes[usada].direta &&
        (valor == 0 || arredondaUnidades(std::fabs(valor), m_secoes[usada].casas, unidades) ||
         unidadesPelosDigitos(valor, m_secoes[usada].casas, unidades))) {
        if (unidades == 0 && secao != 2) {
            // What rounds to zero prints as zero: the zero section, and no "-".
            secao = 2;
            usada = efetiva(2);
            if (!m_secoes[usada].existe)
                return usaGeral(0.0);
        }
        if (m_secoes[usada].direta)
            return formataDireta(m_secoes[usada], unidades, secao == 1 && usada == 0, config,
                                 saida);
        return formataSecao(m_secoes[usada], TDigitosDecimais{}, false, config, saida);
    }
    TDigitosDecimais d;
    decimal18(valor, d);
    auto arredondaPara = [&d](const Secao &s) {
        if (s.cientifica)
            arredonda(d, std::clamp(s.digitos, 1, Precisao));
        else
            arredonda(d, static_cast<long long>(d.expoente) + (s.digitos - s.posDecimal));
    };
    arredondaPara(m_secoes[usada]);
    if (!m_secoes[usada].cientifica && d.expoente > Precisao)
        return usaGeral(valor);
    if (d.n == 0 && secao != 2) {
        // What rounds to zero prints as zero: the zero section, and no "-".
        secao = 2;
        usada = efetiva(2);
        if (!m_secoes[usada].existe)
            return usaGeral(0.0);
    }
    formataSecao(m_secoes[usada], d, secao == 1 && usada == 0, config, saida);
}

QString TPictureNumerica::Formata(double valor, const TConfigRegional &config) const {
    QString saida;
    Formata(valor, config, saida);
    return saida;
}

QString FormataNumero(const QString &picture, double valor, const TConfigRegional &config) {
    return compilado<TPictureNumerica>(picture).Formata(valor, config);
}

void FormataNumero(const QString &picture, double valor, const TConfigRegional &config,
                   QString &saida) {
    compilado<TPictureNumerica>(picture).Formata(valor, config, saida);
}

void FormatoGeral(double valor, const TConfigRegional &config, QString &saida) {
    saida.resize(40);
    QChar *const inicio = saida.data();
    saida.resize(geral(valor, config, inicio) - inicio);
}

QString FormatoGeral(double valor, const TConfigRegional &config) {
    QString saida;
    FormatoGeral(valor, config, saida);
    return saida;
}

// ---------------------------------------------------------------------------
// Edit mask

TMascaraEdicao::TMascaraEdicao(const QString &mascara) {
    const qsizetype n = mascara.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = mascara[i];
        switch (c.unicode()) {
        case u'\\':
            // The next character is a literal; a "\" that ends the mask
            // escapes nothing.
            if (i + 1 < n)
                m_passos.push_back({Literal, mascara[++i]});
            break;
        case u'!':
            m_daDireita = true;
            break;
        case u'<':
        case u'>':
            break;
        case u'0':
        case u'L':
        case u'A':
        case u'C':
        case u'9':
        case u'#':
        case u'l':
        case u'a':
        case u'c':
            m_passos.push_back({Entrada, c});
            break;
        case u'/':
            m_passos.push_back({SeparadorData, c});
            break;
        case u':':
            m_passos.push_back({SeparadorHora, c});
            break;
        default:
            m_passos.push_back({Literal, c});
        }
    }
}

QString TMascaraEdicao::Aplica(const QString &valor, const TConfigRegional &config) const {
    auto literal = [&config](const Passo &p) {
        switch (p.tipo) {
        case SeparadorData:
            return config.SeparadorData;
        case SeparadorHora:
            return config.SeparadorHora;
        default:
            return p.literal;
        }
    };
    const qsizetype n = valor.size();
    QString saida;
    saida.reserve(static_cast<qsizetype>(m_passos.size()) + n);
    if (!m_daDireita) {
        qsizetype i = 0;
        for (const Passo &p : m_passos) {
            if (p.tipo == Entrada)
                saida += i < n ? valor[i++] : QLatin1Char(' ');
            else if (!literal(p).isNull())
                saida += literal(p);
        }
        saida += QStringView(valor).mid(i);
        return saida;
    }
    // From the right end of both: built backwards, then turned round.
    qsizetype j = n;
    for (auto it = m_passos.rbegin(); it != m_passos.rend(); ++it) {
        if (it->tipo == Entrada)
            saida += j > 0 ? valor[--j] : QLatin1Char(' ');
        else if (!literal(*it).isNull())
            saida += literal(*it);
    }
    std::reverse(saida.begin(), saida.end());
    saida.prepend(QStringView(valor).left(j));
    return saida;
}

QString AplicaMascaraEdicao(const QString &mascara, const QString &valor,
                            const TConfigRegional &config) {
    return TMascaraEdicao(mascara).Aplica(valor, config);
}

// ---------------------------------------------------------------------------
// Choice

bool MascaraEscolha(const QString &mascara, QString *verdadeiro, QString *falso) {
    const TStringArray partes = Separa(mascara, QLatin1Char('|'));
    if (partes.size() != 2)
        return false;
    if (verdadeiro)
        *verdadeiro = partes[0];
    if (falso)
        *falso = partes[1];
    return true;
}

QString FormataTextoMascara(const QString &mascara, const QString &texto, bool logico,
                            const TConfigRegional &config) {
    QString sim, nao;
    if (MascaraEscolha(mascara, &sim, &nao))
        return logico ? sim : nao;
    return AplicaMascaraEdicao(mascara, texto, config);
}
