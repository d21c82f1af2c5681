#include "expr/p10build.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <numbers>
#include <string>
#include <utility>

// How a formula is read
// ---------------------
// A formula is a term.  Whether a piece of text is a term is decided by trying,
// in a fixed order, to read it as a number, a variable, a negation, a sum, a
// difference, a product, DIV, MOD, "/", a power, a function call or a bracketed
// term.  A binary operation splits the text at the first occurrence of its
// operator (outside brackets) whose two sides are operands that operation
// accepts; what each side may be is what gives "+" and "*" their grouping from
// the right and "-", "/", DIV and MOD theirs from the left.
//
// Read naively that definition re-examines the same pieces of text over and
// over, which is exponential on long formulas.  Here every answer (piece of
// text, kind) is remembered, candidate operators are looked up in per-depth
// position lists, redundant brackets are peeled in a loop rather than by
// recursion, and two bounds keep hostile text cheap:
//   - the analysis never looks deeper than kSearchDepthCap levels; a formula
//     may only nest 20 levels, so deeper text fails as "too many nestings";
//   - the analysis takes at most kStepBudget steps; text that needs more fails
//     as "too complex".
// Neither bound is reached by a formula within the nesting and size limits.

namespace {

constexpr int kSearchDepthCap = 100;
constexpr long kStepBudget = 2'000'000;

enum Kind : int {
    kNum,
    kVar,
    kNeg,
    kSum,
    kDif,
    kProd,
    kIDiv,
    kMod,
    kRDiv,
    kPow,
    kF2,
    kF1,
    kBr,
    kTerm, // any of the above
    kKinds,
    kNone = -1,
};

using KindSet = unsigned;
constexpr KindSet Bit(Kind k) {
    return 1u << k;
}

constexpr KindSet kAlways = Bit(kNum) | Bit(kVar) | Bit(kBr);
constexpr KindSet kCall = Bit(kF1) | Bit(kF2);
constexpr KindSet kDivLike = Bit(kIDiv) | Bit(kMod) | Bit(kRDiv) | Bit(kPow) | kCall;

// What an operand may be.  Each set has its own remembered answers (slot).
struct OperandSet {
    KindSet kinds;
    int slot;
};
constexpr OperandSet kSumLeft{kAlways | Bit(kNeg) | Bit(kDif) | Bit(kProd) | kDivLike, kKinds};
constexpr OperandSet kSumRight{kAlways | Bit(kSum) | Bit(kDif) | Bit(kProd) | kDivLike, kKinds + 1};
constexpr OperandSet kDifLeft = kSumLeft;
constexpr OperandSet kDifRight{kAlways | Bit(kProd) | kDivLike, kKinds + 2};
constexpr OperandSet kProdLeft{kAlways | Bit(kNeg) | kDivLike, kKinds + 3};
constexpr OperandSet kProdRight{kAlways | Bit(kProd) | kDivLike, kKinds + 4};
constexpr OperandSet kDivLeft = kProdLeft;
constexpr OperandSet kDivRight{kAlways | Bit(kPow) | kCall, kKinds + 5};
constexpr OperandSet kPowSide{kAlways | kCall, kKinds + 6};
// A negation negates a bracketed term, a variable, a power or a call ("-5" is a
// number, "-PI" a constant).
constexpr OperandSet kNegRest{Bit(kBr) | Bit(kVar) | Bit(kPow) | kCall, kKinds + 7};
constexpr int kSlots = kKinds + 8;

// The order in which a piece of text is tried as an operand.
constexpr Kind kTermOrder[] = {kNum, kVar,  kNeg, kSum, kDif, kProd, kIDiv,
                               kMod, kRDiv, kPow, kF2,  kF1,  kBr};
// The order in which a node of the formula is classified.
constexpr Kind kCompileOrder[] = {kNum, kVar,  kNeg, kSum, kDif, kProd, kIDiv,
                                  kMod, kRDiv, kPow, kF1,  kF2,  kBr};

// Operator classes with position lists.
enum OpClass : int {
    cPlus,
    cMinus,
    cTimes,
    cSlash,
    cCaret,
    cComma,
    cDiv,
    cMod,
    cBinaryPlus,  // "+" that cannot be the sign of a number
    cBinaryMinus, // "-" likewise
    cClasses
};

// Shortcuts.  With variable names made of ordinary characters, some operators
// cannot stand outside brackets in some kinds of term: a "+" that is not a
// number's sign only in a sum, a "*" only in a sum, difference or product, a ","
// never.  Text showing such an operator at its top level is rejected for the
// other kinds without trying them, and a split whose side would hold one is not
// tried.  The answers are the same as trying; only faster.
constexpr OpClass kTopClasses[] = {cBinaryPlus, cBinaryMinus, cTimes, cSlash, cCaret, cComma};
constexpr KindSet KindsAllowing(OpClass c) {
    switch (c) {
    case cBinaryPlus:
        return Bit(kSum);
    case cBinaryMinus:
        return Bit(kSum) | Bit(kDif);
    case cTimes:
        return Bit(kSum) | Bit(kDif) | Bit(kProd);
    case cSlash:
        return Bit(kSum) | Bit(kDif) | Bit(kProd) | Bit(kIDiv) | Bit(kMod) | Bit(kRDiv);
    case cCaret:
        return Bit(kSum) | Bit(kDif) | Bit(kProd) | Bit(kIDiv) | Bit(kMod) | Bit(kRDiv) |
               Bit(kNeg) | Bit(kPow);
    default:
        return 0;
    }
}
constexpr KindSet kAllKinds = (1u << kKinds) - 1;

struct BinaryRule {
    OpClass cls;
    int length;
    OperandSet left;
    OperandSet right;
};

const BinaryRule *RuleFor(Kind k) {
    static const BinaryRule sum{cPlus, 1, kSumLeft, kSumRight};
    static const BinaryRule dif{cMinus, 1, kDifLeft, kDifRight};
    static const BinaryRule prod{cTimes, 1, kProdLeft, kProdRight};
    static const BinaryRule idiv{cDiv, 3, kDivLeft, kDivRight};
    static const BinaryRule mod{cMod, 3, kDivLeft, kDivRight};
    static const BinaryRule rdiv{cSlash, 1, kDivLeft, kDivRight};
    static const BinaryRule pow{cCaret, 1, kPowSide, kPowSide};
    switch (k) {
    case kSum:
        return &sum;
    case kDif:
        return &dif;
    case kProd:
        return &prod;
    case kIDiv:
        return &idiv;
    case kMod:
        return &mod;
    case kRDiv:
        return &rdiv;
    case kPow:
        return &pow;
    default:
        return nullptr;
    }
}

// Remembered answers: for a piece of text [s, e) and a kind or operand set
// (slot), 0 = not yet known,
// 1 = does not fit, 2 + h = fits with an operation tree h levels high.
class Memo {
public:
    Memo() : m_slots(std::size_t{1} << 8), m_shift(64 - 8) {}

    std::uint8_t Get(std::uint64_t key, int which) const {
        std::size_t i = Hash(key);
        while (true) {
            const Slot &slot = m_slots[i];
            if (slot.key == key)
                return slot.r[which];
            if (slot.key == 0)
                return 0;
            i = (i + 1) & (m_slots.size() - 1);
        }
    }

    void Set(std::uint64_t key, int kind, std::uint8_t value) {
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        Slot &slot = Find(key);
        slot.r[kind] = value;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t r[kSlots] = {};
    };

    // A full 64-bit mix: keys are two packed positions and very regular.
    std::size_t Hash(std::uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53ull;
        key ^= key >> 33;
        return static_cast<std::size_t>(key >> m_shift);
    }

    Slot &Find(std::uint64_t key) {
        std::size_t i = Hash(key);
        while (true) {
            Slot &slot = m_slots[i];
            if (slot.key == key)
                return slot;
            if (slot.key == 0) {
                slot.key = key;
                ++m_used;
                return slot;
            }
            i = (i + 1) & (m_slots.size() - 1);
        }
    }

    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        --m_shift;
        m_used = 0;
        for (const Slot &slot : old)
            if (slot.key != 0)
                Find(slot.key) = slot;
    }

    std::vector<Slot> m_slots;
    int m_shift;
    std::size_t m_used = 0;
};

struct Node {
    int s, e;
    int level;
    Kind kind = kNone;
    int pos = -1; // operator, "(" or "," position
    int child[2] = {-1, -1};
    double value = 0; // numbers
    double *cell = nullptr;
    TMathProcedure func = nullptr;
};

// The last split of the formula itself that was tried, for the syntax error.
struct Track {
    bool any = false;
    int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
};

double ParseDecimal(const std::string &text) {
    // Numbers always read with "." here; the C locale keeps strtod from using
    // the program's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

class Builder {
public:
    Builder(const TBuildInput &in) : m_in(in) {}

    TBuildResult Run();

private:
    // ---- the text and its indexes ----
    void Prepare();
    bool MaybeSign(int i) const;
    std::string_view Text(int s, int e) const { return std::string_view(m_t).substr(s, e - s); }
    static std::uint64_t Key(int s, int e) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s)) << 32) |
               static_cast<std::uint32_t>(e);
    }
    void Step() {
        if (++m_steps > kStepBudget)
            throw EExpressionTooComplex();
    }
    // An operand at level with a tree h high reaches level + h.
    static int CheckDepth(int level, int h) {
        if (h >= 0 && level + h > kSearchDepthCap)
            throw ETooManyNestings();
        return h;
    }

    // ---- the term rules ----
    bool IsNumber(int s, int e) const;
    bool IsVariable(int s, int e) const;
    int Fits(int s, int e, Kind k, int level);
    int Compute(int s, int e, Kind k, int level);
    int NonBracketTerm(int s, int e, int level);
    int Term(int s, int e, int level);
    int Accept(int s, int e, const OperandSet &set, int level);
    int FirstTop(OpClass c, int s, int e) const;
    int LastTop(OpClass c, int s, int e) const;
    KindSet Compatible(int s, int e) const;
    std::pair<int, int> FindSplit(int s, int e, Kind k, int level, Track *track);
    std::pair<int, int> FindCall(int s, int e, Kind k, int level, Track *track);
    const TFunctionList &Functions(Kind k) const {
        return k == kF1 ? *m_in.functions1 : *m_in.functions2;
    }

    // ---- building ----
    void StripBrackets(int &s, int &e, int level);
    Kind Classify(Node &node, Track *track);
    [[noreturn]] void SyntaxError(const Node &node, const Track &track) const;

    const TBuildInput &m_in;
    std::string m_t;
    int m_n = 0;
    char m_sep = '.';
    std::vector<int> m_depth;                          // "(" minus ")" before each position
    std::vector<int> m_digitEnd;                       // first non-digit at or after each position
    std::vector<int> m_nextOpen;                       // first "(" at or after each position
    std::vector<std::pair<int, int>> m_cand[cClasses]; // (depth, position), sorted
    std::vector<bool> m_varLength;                     // lengths of the variable names
    bool m_shortcuts = false;                          // see KindsAllowing
    Memo m_memo;
    long m_steps = 0;
};

void Builder::Prepare() {
    m_n = static_cast<int>(m_t.size());
    m_depth.assign(m_n + 1, 0);
    for (int i = 0; i < m_n; ++i)
        m_depth[i + 1] = m_depth[i] + (m_t[i] == '(') - (m_t[i] == ')');
    m_digitEnd.assign(m_n + 1, m_n);
    m_nextOpen.assign(m_n + 1, m_n);
    for (int i = m_n - 1; i >= 0; --i) {
        m_digitEnd[i] = (m_t[i] >= '0' && m_t[i] <= '9') ? m_digitEnd[i + 1] : i;
        m_nextOpen[i] = m_t[i] == '(' ? i : m_nextOpen[i + 1];
    }
    for (int i = 0; i < m_n; ++i) {
        int cls = -1;
        switch (m_t[i]) {
        case '+':
            cls = cPlus;
            break;
        case '-':
            cls = cMinus;
            break;
        case '*':
            cls = cTimes;
            break;
        case '/':
            cls = cSlash;
            break;
        case '^':
            cls = cCaret;
            break;
        case ',':
            cls = cComma;
            break;
        case 'D':
            if (m_t.compare(i, 3, "DIV") == 0)
                cls = cDiv;
            break;
        case 'M':
            if (m_t.compare(i, 3, "MOD") == 0)
                cls = cMod;
            break;
        default:
            break;
        }
        if (cls >= 0)
            m_cand[cls].emplace_back(m_depth[i], i);
        if ((cls == cPlus || cls == cMinus) && !MaybeSign(i))
            m_cand[cls == cPlus ? cBinaryPlus : cBinaryMinus].emplace_back(m_depth[i], i);
    }
    for (auto &list : m_cand)
        std::sort(list.begin(), list.end());
    m_shortcuts = std::string_view("+-*/^,()").find(m_sep) == std::string_view::npos;
    for (const auto &[name, cell] : *m_in.variables) {
        if (name.size() >= m_varLength.size())
            m_varLength.resize(name.size() + 1);
        m_varLength[name.size()] = true;
        if (name.find_first_of("+-*/^,()") != std::string::npos)
            m_shortcuts = false;
    }
}

// Whether the "+" or "-" at i may be the sign of a number (or of an exponent):
// it follows an operator, a bracket, a comma, DIV or MOD, or an "E" after a digit.
bool Builder::MaybeSign(int i) const {
    if (i == 0)
        return true;
    const char before = m_t[i - 1];
    if (std::string_view("+-*/^,(").find(before) != std::string_view::npos)
        return true;
    if (before == 'E' && i >= 2 &&
        ((m_t[i - 2] >= '0' && m_t[i - 2] <= '9') || m_t[i - 2] == m_sep))
        return true;
    return i >= 3 && (m_t.compare(i - 3, 3, "DIV") == 0 || m_t.compare(i - 3, 3, "MOD") == 0);
}

// The first / last occurrence of c strictly inside [s, e) outside brackets, or -1.
int Builder::FirstTop(OpClass c, int s, int e) const {
    const auto &list = m_cand[c];
    const auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(m_depth[s], s + 1));
    return it != list.end() && it->first == m_depth[s] && it->second < e ? it->second : -1;
}

int Builder::LastTop(OpClass c, int s, int e) const {
    const auto &list = m_cand[c];
    auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(m_depth[s], e));
    if (it == list.begin())
        return -1;
    --it;
    return it->first == m_depth[s] && it->second > s ? it->second : -1;
}

// The kinds [s, e) may still be, judging by its top-level operators.
KindSet Builder::Compatible(int s, int e) const {
    KindSet kinds = kAllKinds;
    if (!m_shortcuts)
        return kinds;
    for (OpClass c : kTopClasses)
        if (FirstTop(c, s, e) >= 0)
            kinds &= KindsAllowing(c);
    return kinds;
}

bool Builder::IsNumber(int s, int e) const {
    const std::string_view text = Text(s, e);
    if (text == "PI" || text == "-PI")
        return true;
    int p = s;
    if (m_t[p] == '+' || m_t[p] == '-')
        ++p;
    if (p >= e)
        return false;
    int end = std::min(m_digitEnd[p], e);
    int digits = end - p;
    p = end;
    if (p < e && m_t[p] == m_sep) {
        ++p;
        end = std::min(m_digitEnd[p], e);
        digits += end - p;
        p = end;
    }
    if (digits == 0)
        return false;
    if (p == e)
        return true;
    if (m_t[p] != 'E')
        return false;
    ++p;
    if (p < e && (m_t[p] == '+' || m_t[p] == '-'))
        ++p;
    if (p >= e)
        return false;
    end = std::min(m_digitEnd[p], e);
    return end > p && end == e;
}

bool Builder::IsVariable(int s, int e) const {
    const std::size_t length = static_cast<std::size_t>(e - s);
    if (length >= m_varLength.size() || !m_varLength[length])
        return false;
    return m_in.variables->find(Text(s, e)) != m_in.variables->end();
}

int Builder::Fits(int s, int e, Kind k, int level) {
    if (e <= s)
        return -1;
    if (k == kTerm)
        return Term(s, e, level);
    const std::uint64_t key = Key(s, e);
    if (const std::uint8_t known = m_memo.Get(key, k))
        return known - 2;
    if (level > kSearchDepthCap)
        throw ETooManyNestings();
    Step();
    const int h = Compute(s, e, k, level);
    m_memo.Set(key, k, static_cast<std::uint8_t>(h + 2));
    return h;
}

int Builder::Compute(int s, int e, Kind k, int level) {
    switch (k) {
    case kNum:
        return IsNumber(s, e) ? 0 : -1;
    case kVar:
        return IsVariable(s, e) ? 0 : -1;
    case kNeg: {
        if (m_t[s] != '-' || e - s < 2)
            return -1;
        const int h = Accept(s + 1, e, kNegRest, level + 1);
        return h < 0 ? -1 : h + 1;
    }
    case kF1:
    case kF2:
        return FindCall(s, e, k, level, nullptr).second;
    case kBr:
        if (e - s < 3 || m_t[s] != '(' || m_t[e - 1] != ')')
            return -1;
        return CheckDepth(level, Term(s + 1, e - 1, level));
    default:
        return FindSplit(s, e, k, level, nullptr).second;
    }
}

int Builder::NonBracketTerm(int s, int e, int level) {
    const KindSet kinds = Compatible(s, e);
    for (Kind k : kTermOrder) {
        if (k == kBr || !(kinds & Bit(k)))
            continue;
        const int h = Fits(s, e, k, level);
        if (h >= 0)
            return CheckDepth(level, h);
    }
    return -1;
}

// Whether [s, e) is a term.  Redundant bracket pairs are peeled in a loop: a
// text that opens with the bracket closing at its end can be nothing but a
// bracketed term, so it is a term exactly when its inside is.
int Builder::Term(int s, int e, int level) {
    const int s0 = s;
    const int e0 = e;
    int h = -1;
    while (e > s) {
        if (const std::uint8_t known = m_memo.Get(Key(s, e), kTerm)) {
            h = known - 2;
            break;
        }
        if (level > kSearchDepthCap)
            throw ETooManyNestings();
        Step();
        h = NonBracketTerm(s, e, level);
        if (h >= 0 || e - s < 3 || m_t[s] != '(' || m_t[e - 1] != ')') {
            m_memo.Set(Key(s, e), kTerm, static_cast<std::uint8_t>(h + 2));
            break;
        }
        ++s;
        --e;
    }
    for (int i = 0; s0 + i < s; ++i)
        m_memo.Set(Key(s0 + i, e0 - i), kTerm, static_cast<std::uint8_t>(h + 2));
    return h;
}

int Builder::Accept(int s, int e, const OperandSet &set, int level) {
    if (e <= s)
        return -1;
    const std::uint64_t key = Key(s, e);
    if (const std::uint8_t known = m_memo.Get(key, set.slot))
        return CheckDepth(level, known - 2);
    int h = -1;
    const KindSet kinds = set.kinds & Compatible(s, e);
    for (Kind k : kTermOrder) {
        if (!(kinds & Bit(k)))
            continue;
        h = Fits(s, e, k, level);
        if (h >= 0)
            break;
    }
    m_memo.Set(key, set.slot, static_cast<std::uint8_t>(h + 2));
    return CheckDepth(level, h);
}

// The first occurrence of the operator of k in [s, e) whose two sides are
// operands k accepts: (position, height), or (-1, -1).
std::pair<int, int> Builder::FindSplit(int s, int e, Kind k, int level, Track *track) {
    const BinaryRule &rule = *RuleFor(k);
    const int depth = m_depth[s];
    if (m_depth[e] != depth)
        return {-1, -1};
    // Splits whose left side would hold an operator the left operand cannot
    // have, or whose right side likewise, are not worth trying (except for the
    // formula itself, whose last split tried goes into the syntax error).
    int from = s + 1;
    int to = e - rule.length - 1;
    if (m_shortcuts && !track) {
        for (OpClass c : kTopClasses) {
            if (!(rule.left.kinds & KindsAllowing(c))) {
                const int first = FirstTop(c, s, e);
                if (first >= 0)
                    to = std::min(to, first);
            }
            if (!(rule.right.kinds & KindsAllowing(c)))
                from = std::max(from, LastTop(c, s, e));
        }
    }
    const auto &list = m_cand[rule.cls];
    auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(depth, from));
    for (; it != list.end() && it->first == depth && it->second <= to; ++it) {
        const int p = it->second;
        Step();
        if (track)
            *track = Track{true, s, p, p + rule.length, e};
        const int hl = Accept(s, p, rule.left, level + 1);
        if (hl < 0)
            continue;
        const int hr = Accept(p + rule.length, e, rule.right, level + 1);
        if (hr < 0)
            continue;
        return {p, 1 + std::max(hl, hr)};
    }
    return {-1, -1};
}

// A call: a function name, then a bracketed argument (one-argument functions)
// or two arguments split at the first "," whose sides are both terms.
// Returns (position of "(" or of the ",", height), or (-1, -1).
std::pair<int, int> Builder::FindCall(int s, int e, Kind k, int level, Track *track) {
    const int q = m_nextOpen[s];
    if (q <= s || q >= e - 1 || m_t[e - 1] != ')')
        return {-1, -1};
    const TFunctionList &list = Functions(k);
    if (list.find(Text(s, q)) == list.end())
        return {-1, -1};
    const int is = q + 1; // the inside
    const int ie = e - 1;
    if (k == kF1) {
        const int h = Term(is, ie, level + 1);
        return h < 0 ? std::make_pair(-1, -1) : std::make_pair(q, 1 + CheckDepth(level + 1, h));
    }
    const int depth = m_depth[is];
    if (m_depth[ie] != depth)
        return {-1, -1};
    const auto &commas = m_cand[cComma];
    auto it = std::lower_bound(commas.begin(), commas.end(), std::make_pair(depth, is + 1));
    for (; it != commas.end() && it->first == depth && it->second + 1 < ie; ++it) {
        const int p = it->second;
        Step();
        if (track)
            *track = Track{true, is, p, p + 1, ie};
        const int hl = Term(is, p, level + 1);
        if (hl < 0)
            continue;
        const int hr = Term(p + 1, ie, level + 1);
        if (hr < 0)
            continue;
        return {p, 1 + CheckDepth(level + 1, std::max(hl, hr))};
    }
    return {-1, -1};
}

void Builder::StripBrackets(int &s, int &e, int level) {
    while (e - s >= 3 && m_t[s] == '(' && m_t[e - 1] == ')' && Term(s + 1, e - 1, level) >= 0) {
        ++s;
        --e;
    }
}

// The first rule that fits the node, in compile order (one-argument calls before
// two-argument ones).
Kind Builder::Classify(Node &node, Track *track) {
    const int s = node.s;
    const int e = node.e;
    if (e <= s)
        return kNone;
    for (Kind k : kCompileOrder) {
        switch (k) {
        case kNum:
            if (IsNumber(s, e))
                return k;
            break;
        case kVar:
            if (IsVariable(s, e))
                return k;
            break;
        case kNeg:
            if (Fits(s, e, kNeg, node.level) >= 0)
                return k;
            break;
        case kF1:
        case kF2:
            if ((node.pos = FindCall(s, e, k, node.level, track).first) >= 0)
                return k;
            break;
        case kBr:
            // Nodes arrive without their redundant brackets.
            break;
        default:
            if ((node.pos = FindSplit(s, e, k, node.level, track).first) >= 0)
                return k;
            break;
        }
    }
    return kNone;
}

void Builder::SyntaxError(const Node &node, const Track &track) const {
    std::string message = "Error parsing expression:\r";
    if (track.any) {
        message.append(Text(track.s1, track.e1));
        message += '\r';
        message.append(Text(track.s2, track.e2));
    } else {
        message.append(Text(node.s, node.e));
    }
    throw ESyntaxError(message);
}

std::uint8_t CodeFor(const Node &node, const std::vector<Node> &nodes) {
    switch (node.kind) {
    case kNeg:
        return opNegate;
    case kSum:
        return opAdd;
    case kDif:
        return opSubtract;
    case kProd:
        return opMultiply;
    case kRDiv:
        return opDivide;
    case kMod:
        return opMod;
    case kIDiv:
        return opIntDiv;
    case kPow: {
        const Node &right = nodes[node.child[1]];
        if (right.kind != kNum)
            return opRealPower;
        const double b = right.value;
        if (b != std::trunc(b))
            return opRealPower;
        if (b == 2)
            return opSquare;
        if (b == 3)
            return opCube;
        if (b == 4)
            return opFourth;
        return opIntPower;
    }
    case kF1:
        return opFunc1;
    case kF2:
        return opFunc2;
    default:
        throw EParserInternalError();
    }
}

TBuildResult Builder::Run() {
    // Upper-case the ASCII letters and trim the blanks at both ends.
    m_t = ParserUpperCase(m_in.text);
    const std::size_t first = m_t.find_first_not_of(' ');
    if (first == std::string::npos)
        m_t.clear();
    else
        m_t = m_t.substr(first, m_t.find_last_not_of(' ') - first + 1);
    if (m_t.find(' ') != std::string::npos)
        throw EExpressionHasBlanks();
    long balance = 0;
    for (char c : m_t)
        balance += (c == '(') - (c == ')');
    if (balance > 0)
        throw EMissMatchingBracket(")");
    if (balance < 0)
        throw EMissMatchingBracket("(");
    m_sep = m_in.decimalSeparator;
    Prepare();

    std::vector<Node> nodes;
    std::vector<std::vector<int>> levels(1);
    int s = 0;
    int e = m_n;
    StripBrackets(s, e, 0);
    nodes.push_back(Node{s, e, 0});
    levels[0].push_back(0);
    int operations = 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        int atNextLevel = 0;
        for (std::size_t i = 0; i < levels[level].size(); ++i) {
            const int index = levels[level][i];
            Track track;
            {
                Node &node = nodes[index];
                StripBrackets(node.s, node.e, node.level);
                node.kind = Classify(node, level == 0 ? &track : nullptr);
                if (node.kind == kNone)
                    SyntaxError(node, track);
                if (node.kind == kNum) {
                    const std::string_view text = Text(node.s, node.e);
                    if (text == "PI" || text == "-PI") {
                        node.value = text[0] == '-' ? -std::numbers::pi : std::numbers::pi;
                    } else {
                        std::string number(text);
                        std::replace(number.begin(), number.end(), m_sep, '.');
                        node.value = ParseDecimal(number);
                        // A number the cells cannot hold is not a number.
                        if (!std::isfinite(node.value))
                            SyntaxError(node, Track{});
                    }
                    continue;
                }
                if (node.kind == kVar) {
                    node.cell = m_in.variables->find(Text(node.s, node.e))->second;
                    continue;
                }
                if (node.level + 1 > ParserMaxNestingLevel)
                    throw ETooManyNestings();
                if (++atNextLevel > ParserMaxOperationsPerLevel)
                    throw EExpressionTooComplex();
                ++operations;
            }
            // Operands: [s, pos) and [pos + length, e) for binary operations.
            Node node = nodes[index];
            std::pair<int, int> operand[2] = {{-1, -1}, {-1, -1}};
            int count = 2;
            switch (node.kind) {
            case kNeg:
                operand[0] = {node.s + 1, node.e};
                count = 1;
                break;
            case kF1:
                operand[0] = {node.pos + 1, node.e - 1};
                count = 1;
                node.func = Functions(kF1).find(Text(node.s, node.pos))->second;
                break;
            case kF2: {
                const int open = m_nextOpen[node.s];
                operand[0] = {open + 1, node.pos};
                operand[1] = {node.pos + 1, node.e - 1};
                node.func = Functions(kF2).find(Text(node.s, open))->second;
                break;
            }
            default: {
                const int length = RuleFor(node.kind)->length;
                operand[0] = {node.s, node.pos};
                operand[1] = {node.pos + length, node.e};
                break;
            }
            }
            if (levels.size() <= level + 1)
                levels.emplace_back();
            for (int c = 0; c < count; ++c) {
                node.child[c] = static_cast<int>(nodes.size());
                levels[level + 1].push_back(node.child[c]);
                nodes.push_back(Node{operand[c].first, operand[c].second, node.level + 1});
            }
            nodes[index] = node;
        }
    }

    // Cells: one per number, one per operation; variables stay the caller's.
    TBuildResult result;
    std::size_t cellCount = static_cast<std::size_t>(operations);
    for (const Node &node : nodes)
        cellCount += node.kind == kNum;
    result.cells = std::make_unique<double[]>(std::max<std::size_t>(cellCount, 1));
    std::size_t nextCell = 0;
    for (Node &node : nodes) {
        if (node.kind == kNum) {
            node.cell = &result.cells[nextCell++];
            *node.cell = node.value;
        } else if (node.kind != kVar) {
            node.cell = &result.cells[nextCell++];
        }
    }

    if (operations == 0) {
        TOperationRec op;
        op.Arg1 = nodes[0].cell;
        op.Dest = nodes[0].cell;
        op.OpCode = opVariable;
        result.ops.push_back(op);
        return result;
    }
    // Deepest operands first, left to right within a level: every operation
    // comes after the operations that compute its operands.
    result.ops.reserve(static_cast<std::size_t>(operations));
    for (std::size_t level = levels.size(); level-- > 0;) {
        for (int index : levels[level]) {
            const Node &node = nodes[index];
            if (node.kind == kNum || node.kind == kVar)
                continue;
            TOperationRec op;
            op.OpCode = CodeFor(node, nodes);
            op.Arg1 = nodes[node.child[0]].cell;
            if (node.child[1] >= 0)
                op.Arg2 = nodes[node.child[1]].cell;
            else if (op.OpCode != opNegate && op.OpCode != opFunc1)
                throw EParserInternalError();
            op.Dest = node.cell;
            op.Func = node.func;
            result.ops.push_back(op);
        }
    }
    for (std::size_t i = 0; i + 1 < result.ops.size(); ++i)
        result.ops[i].Next = &result.ops[i + 1];
    return result;
}

} // namespace

TBuildResult BuildOperationList(const TBuildInput &input) {
    Builder builder(input);
    return builder.Run();
}
