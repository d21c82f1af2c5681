/*
 * Compiles formula text into operation records and evaluates them. SetExpression passes the text,
 * variables and function tables to BuildOperationList, gives operator records their function from
 * kCodeTable, keeps the cells, builds the evaluation program and notes which variables the formula
 * reads. Value runs that program and falls back to CheckedValue only for a result that is not
 * finite; CheckedValue checks the used variables, then repeats every record in list order and
 * raises a named EMathEvalError at the first one that fails. RND and RANDOM share one random
 * generator per thread.
 */
#include "expr/parser10.h"

#include "expr/p10build.h"
#include "expr/p10exec.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

// Evaluation never lets an infinity or a NaN through as a number.  The fast
// evaluator (p10exec) only notices that something is wrong; the checked walk
// below then finds the operation that failed: every operation checks its
// result, and the operations that can fail for a reason worth naming (a zero
// divisor, a logarithm of a negative number, ...) check their operands first.
// Integer DIV and MOD check both operands before they divide, so no hardware
// trap can end the process.

namespace {

// EZeroDivide is for "/" and for a 1/0 inside a function; EDivByZero below is raised only by
// integer DIV and MOD.
[[noreturn]] void RaiseZeroDivide() {
    throw EZeroDivide("Floating point division by zero");
}
[[noreturn]] void RaiseDivByZero() {
    throw EDivByZero("Division by zero");
}
[[noreturn]] void RaiseIntOverflow() {
    throw EIntOverflow("Integer overflow");
}
[[noreturn]] void RaiseInvalid(const char *detail) {
    throw EInvalidOp(std::string("Invalid floating point operation: ") + detail);
}

// A result that is not a finite number: say why.
[[noreturn, gnu::noinline, gnu::cold]] void RaiseBadResult(const TOperationRec &op, double r) {
    // Operands are judged before the result: Add with Arg1 = inf gives inf, which is reported as
    // an invalid operand rather than as this operation's overflow.
    const bool operandsFinite = (op.Arg1 == nullptr || std::isfinite(*op.Arg1)) &&
                                (op.Arg2 == nullptr || std::isfinite(*op.Arg2));
    if (!operandsFinite)
        RaiseInvalid("an operand is not a finite number");
    // Finite operands with an infinite result mean overflow, e.g. 1e308 * 10; a NaN from finite
    // operands is reported as an invalid operation.
    if (std::isinf(r))
        throw EOverflow("Floating point overflow");
    throw EInvalidOp("Invalid floating point operation");
}

// trunc(x) as a 64-bit integer, when it is one.
bool ToInt64(double x, std::int64_t &out) {
    const double t = std::trunc(x);
    // The negated test also rejects NaN, because every comparison with NaN is false; -2^63 is
    // accepted but 2^63 is not, since it has no int64 value (e.g. 9.3e18 fails).
    if (!(t >= -0x1p63 && t < 0x1p63))
        return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

double IntPower(double a, double b) {
    const double t = std::trunc(b);
    // The exponent is truncated toward zero and must fit an int, e.g. b = 2.7 gives n = 2; NaN
    // also fails this test and raises EIntOverflow.
    if (!(t >= std::numeric_limits<std::int32_t>::min() &&
          t <= std::numeric_limits<std::int32_t>::max()))
        RaiseIntOverflow();
    const int n = static_cast<int>(t);
    // Zero to a negative power would divide by zero; 0^0 passes, and pow gives 1.
    if (a == 0 && n < 0)
        RaiseZeroDivide();
    return std::pow(a, static_cast<double>(n));
}

double RealPower(double a, double b) {
    if (a == 0 && b < 0)
        RaiseZeroDivide();
    // A negative base needs an integral exponent: (-8)^3 gives -512, (-8)^0.5 raises.
    if (a < 0 && b != std::trunc(b))
        RaiseInvalid("negative number raised to a fractional power");
    return std::pow(a, b);
}

double CheckedLog(double x) {
    // The negated test also catches NaN, so the log of NaN raises instead of passing NaN on.
    if (!(x > 0))
        RaiseInvalid("logarithm of zero or of a negative number");
    return std::log(x);
}

// ---- operation functions by code ----
void OpNothing(const TOperationRec &) {}
void OpNegate(const TOperationRec &op) {
    *op.Dest = -*op.Arg1;
}
void OpAdd(const TOperationRec &op) {
    *op.Dest = *op.Arg1 + *op.Arg2;
}
void OpSubtract(const TOperationRec &op) {
    *op.Dest = *op.Arg1 - *op.Arg2;
}
void OpMultiply(const TOperationRec &op) {
    *op.Dest = *op.Arg1 * *op.Arg2;
}
void OpDivide(const TOperationRec &op) {
    if (*op.Arg2 == 0)
        RaiseZeroDivide();
    *op.Dest = *op.Arg1 / *op.Arg2;
}
void OpMod(const TOperationRec &op) {
    std::int64_t a, b;
    // Both operands are truncated to 64-bit integers first, e.g. 7.9 mod 2.5 computes 7 % 2 = 1;
    // the remainder takes the sign of the dividend, so -7 mod 2 gives -1.
    if (!ToInt64(*op.Arg1, a) || !ToInt64(*op.Arg2, b))
        RaiseIntOverflow();
    if (b == 0)
        RaiseDivByZero();
    // INT64_MIN mod -1 traps on the hardware; the remainder is 0.
    *op.Dest = b == -1 ? 0.0 : static_cast<double>(a % b);
}
void OpIntDiv(const TOperationRec &op) {
    std::int64_t a, b;
    if (!ToInt64(*op.Arg1, a) || !ToInt64(*op.Arg2, b))
        RaiseIntOverflow();
    if (b == 0)
        RaiseDivByZero();
    // The quotient 2^63 has no int64 value, so this case raises instead of dividing.
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1)
        RaiseIntOverflow();
    *op.Dest = static_cast<double>(a / b);
}
void OpIntPower(const TOperationRec &op) {
    *op.Dest = IntPower(*op.Arg1, *op.Arg2);
}
void OpRealPower(const TOperationRec &op) {
    *op.Dest = RealPower(*op.Arg1, *op.Arg2);
}
void OpSquare(const TOperationRec &op) {
    *op.Dest = *op.Arg1 * *op.Arg1;
}
void OpCube(const TOperationRec &op) {
    *op.Dest = *op.Arg1 * *op.Arg1 * *op.Arg1;
}
void OpFourth(const TOperationRec &op) {
    const double a2 = *op.Arg1 * *op.Arg1;
    *op.Dest = a2 * a2;
}

// Indexed by TOpCode, so the order must match the enum; entries 0 and 1 are leaves with nothing to
// compute, and only records with codes below opFunc1 take their function from here.
const TMathProcedure kCodeTable[14] = {OpNothing,   OpNothing, OpNegate, OpAdd,    OpSubtract,
                                       OpMultiply,  OpDivide,  OpMod,    OpIntDiv, OpIntPower,
                                       OpRealPower, OpSquare,  OpCube,   OpFourth};

// ---- built-in functions ----
void FnTan(const TOperationRec &op) {
    *op.Dest = std::tan(*op.Arg1);
}
void FnSin(const TOperationRec &op) {
    *op.Dest = std::sin(*op.Arg1);
}
void FnCos(const TOperationRec &op) {
    *op.Dest = std::cos(*op.Arg1);
}
void FnSinh(const TOperationRec &op) {
    *op.Dest = std::sinh(*op.Arg1);
}
void FnCosh(const TOperationRec &op) {
    *op.Dest = std::cosh(*op.Arg1);
}
void FnArcTan(const TOperationRec &op) {
    *op.Dest = std::atan(*op.Arg1);
}
void FnCotan(const TOperationRec &op) {
    // Cotangent is 1/tan, so an argument whose tangent is exactly zero, e.g. cotan(0), raises
    // EZeroDivide.
    const double t = std::tan(*op.Arg1);
    if (t == 0)
        RaiseZeroDivide();
    *op.Dest = 1 / t;
}
void FnArg(const TOperationRec &op) {
    const double x = *op.Arg1;
    const double y = *op.Arg2;
    // Angle of the point (x, y): x > 0 gives atan(y/x), x < 0 adds pi, e.g. (-1, -1) gives 5pi/4;
    // on x = 0, y > 0 gives pi/2 and anything else, y = 0 included, gives -pi/2.
    if (x > 0)
        *op.Dest = std::atan(y / x);
    else if (x < 0)
        *op.Dest = std::atan(y / x) + std::numbers::pi;
    else
        *op.Dest = y > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}
void FnExp(const TOperationRec &op) {
    *op.Dest = std::exp(*op.Arg1);
}
void FnLn(const TOperationRec &op) {
    *op.Dest = CheckedLog(*op.Arg1);
}
void FnLog10(const TOperationRec &op) {
    // CheckedLog runs only to reject zero, negative or NaN arguments; its value is discarded.
    CheckedLog(*op.Arg1);
    *op.Dest = std::log10(*op.Arg1);
}
void FnLog2(const TOperationRec &op) {
    CheckedLog(*op.Arg1);
    *op.Dest = std::log2(*op.Arg1);
}
void FnSqr(const TOperationRec &op) {
    *op.Dest = *op.Arg1 * *op.Arg1;
}
void FnSqrt(const TOperationRec &op) {
    // A NaN argument passes this test; sqrt then gives NaN, which the result check reports.
    if (*op.Arg1 < 0)
        RaiseInvalid("square root of a negative number");
    *op.Dest = std::sqrt(*op.Arg1);
}
void FnAbs(const TOperationRec &op) {
    *op.Dest = std::fabs(*op.Arg1);
}
void FnTrunc(const TOperationRec &op) {
    *op.Dest = std::trunc(*op.Arg1);
}
void FnCeil(const TOperationRec &op) {
    *op.Dest = std::ceil(*op.Arg1);
}
void FnFloor(const TOperationRec &op) {
    *op.Dest = std::floor(*op.Arg1);
}
// -0 counts as non-negative and gives 1; NaN gives 0.
void FnHeav(const TOperationRec &op) {
    *op.Dest = *op.Arg1 >= 0 ? 1.0 : 0.0;
}
void FnSign(const TOperationRec &op) {
    const double x = *op.Arg1;
    *op.Dest = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
void FnZero(const TOperationRec &op) {
    *op.Dest = *op.Arg1 == 0 ? 0.0 : 1.0;
}
void FnPh(const TOperationRec &op) {
    // x divided by 2/pi, reduced to the nearest whole number (halves to even).
    const double y = *op.Arg1 / 0.6366197723675813431;
    *op.Dest = (y - std::nearbyint(y)) * 2 * std::numbers::pi;
}
// A draw from [0, trunc(x)): rnd(10.7) gives 10*u; a negative x, e.g. -3, gives values in (-3, 0].
void FnRnd(const TOperationRec &op) {
    *op.Dest = std::trunc(*op.Arg1) * TCustomParser::RandomNumber();
}
void FnRandom(const TOperationRec &op) {
    *op.Dest = TCustomParser::RandomNumber();
}
// Any comparison with NaN is false, so then max returns Arg2 and min returns Arg1.
void FnMax(const TOperationRec &op) {
    *op.Dest = *op.Arg1 >= *op.Arg2 ? *op.Arg1 : *op.Arg2;
}
void FnMin(const TOperationRec &op) {
    *op.Dest = *op.Arg1 >= *op.Arg2 ? *op.Arg2 : *op.Arg1;
}
void FnPower(const TOperationRec &op) {
    *op.Dest = RealPower(*op.Arg1, *op.Arg2);
}
void FnIntPower(const TOperationRec &op) {
    *op.Dest = IntPower(*op.Arg1, *op.Arg2);
}
void FnLogN(const TOperationRec &op) {
    // Logarithm of Arg2 to base Arg1; base 1 has log 0, so logn(1, 5) raises EZeroDivide.
    const double base = CheckedLog(*op.Arg1);
    const double x = CheckedLog(*op.Arg2);
    if (base == 0)
        RaiseZeroDivide();
    *op.Dest = x / base;
}

// 0 means: follow the C library's locale.
char g_decimalSeparator = 0;

std::mt19937_64 &Generator() {
    // Each thread gets its own generator, seeded from random_device on first use; SeedRandom
    // reseeds only the calling thread's.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

} // namespace

bool TNameLess::operator()(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded, to upper case; other bytes compare as unsigned values, so
        // "Ab" sorts before "A_" ('B' is below '_').
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return x < y;
    }
    // With an equal prefix the shorter name sorts first, e.g. "sin" before "SINH".
    return a.size() < b.size();
}

std::string ParserUpperCase(std::string_view text) {
    std::string result(text);
    for (char &c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

namespace {

const std::pair<const char *, TMathProcedure> kFunctions1[] = {
    {"TAN", FnTan},   {"SIN", FnSin},       {"COS", FnCos},     {"SINH", FnSinh},
    {"COSH", FnCosh}, {"ARCTAN", FnArcTan}, {"COTAN", FnCotan}, {"EXP", FnExp},
    {"LN", FnLn},     {"LOG10", FnLog10},   {"LOG2", FnLog2},   {"SQR", FnSqr},
    {"SQRT", FnSqrt}, {"ABS", FnAbs},       {"TRUNC", FnTrunc}, {"INT", FnTrunc},
    {"CEIL", FnCeil}, {"FLOOR", FnFloor},   {"HEAV", FnHeav},   {"SIGN", FnSign},
    {"ZERO", FnZero}, {"PH", FnPh},         {"RND", FnRnd},     {"RANDOM", FnRandom},
};
const std::pair<const char *, TMathProcedure> kFunctions2[] = {
    {"ARG", FnArg},     {"MAX", FnMax},           {"MIN", FnMin},
    {"POWER", FnPower}, {"INTPOWER", FnIntPower}, {"LOGN", FnLogN},
};

// A function whose result depends on its operands alone.  The others (the
// random numbers, functions the program added) are called in list order, so a
// seeded source hands its numbers to the same calls as always.
bool DependsOnOperandsOnly(TMathProcedure func) {
    // RND and RANDOM are in kFunctions1 but draw from the generator, so they are excluded before
    // the table search.
    if (func == FnRnd || func == FnRandom)
        return false;
    for (const auto &[name, builtin] : kFunctions1)
        if (func == builtin)
            return true;
    for (const auto &[name, builtin] : kFunctions2)
        if (func == builtin)
            return true;
    return false;
}

} // namespace

TCustomParser::TCustomParser() {
    // Registering through AddFunction* means a later AddFunctionOneParam("sin", ...) collides with
    // "SIN" and raises, since names compare without case.
    for (const auto &[name, func] : kFunctions1)
        AddFunctionOneParam(name, func);
    for (const auto &[name, func] : kFunctions2)
        AddFunctionTwoParam(name, func);
}

TCustomParser::~TCustomParser() = default;

void TCustomParser::ReleaseOperations() {
    // The program points into m_ops and m_cells, so all three are dropped together.
    m_program.clear();
    m_ops.clear();
    m_usedVariables.clear();
    m_cells.reset();
}

void TCustomParser::SetExpression(const std::string &text) {
    // The old formula is released first, so after a compile failure Value returns 0.
    ReleaseOperations();
    m_expression = text;
    m_parseError = false;
    if (text.empty())
        return;
    try {
        TBuildInput input;
        input.text = text;
        input.variables = &m_variables;
        input.functions1 = &m_functions1;
        input.functions2 = &m_functions2;
        input.decimalSeparator = m_pascalNumberformat ? '.' : SystemDecimalSeparator();
        TBuildResult built = BuildOperationList(input);
        // Records of opFunc1 and above keep the Func the builder gave them.
        for (TOperationRec &op : built.ops)
            if (op.OpCode < opFunc1)
                op.Func = kCodeTable[op.OpCode];
        m_ops = std::move(built.ops);
        m_cells = std::move(built.cells);
        bool listOrder = false;
        // One function that is not pure puts the whole program in list order, so in
        // "rnd(6)+rnd(6)" each call draws its number in the same sequence as a step-by-step walk
        // of the list.
        for (const TOperationRec &op : m_ops)
            if (op.OpCode >= opFunc1 && !DependsOnOperandsOnly(op.Func))
                listOrder = true;
        m_program = BuildEvalProgram(m_ops, listOrder);
        // Each variable the formula reads is listed once, in name order, so CheckedValue can name
        // one that holds no number; defined variables the formula never reads are skipped.
        for (const auto &[name, cell] : m_variables)
            for (const TOperationRec &op : m_ops)
                if (op.Arg1 == cell || op.Arg2 == cell) {
                    m_usedVariables.emplace_back(cell, name);
                    break;
                }
    } catch (const EMathParserError &e) {
        m_parseError = true;
        // Only compile errors are caught here; with a handler the error is passed on and not
        // raised, so the call returns with ParseError true and an empty formula.
        if (!OnParserError)
            throw;
        OnParserError(this, e);
    }
}

double TCustomParser::Value() const {
    if (m_program.empty())
        return 0.0;
    const double r = RunEvalProgram(m_program.data());
    // -0.0 + 0.0 is +0.0, so adding zero turns a negative zero into a positive one.
    if (std::isfinite(r)) [[likely]]
        return r + 0.0; // no negative zero
    // CheckedValue raises at the first failing step, so it returns a number only if every step
    // turns out finite.
    return CheckedValue();
}

double TCustomParser::CheckedValue() const {
    // The caller's cells first: a variable that holds no number is named.
    for (const auto &[cell, name] : m_usedVariables)
        if (!std::isfinite(*cell))
            RaiseInvalid(("variable " + name + " is not a finite number").c_str());
    // Every result is checked before it is stored, so the first operation that
    // goes wrong is the one reported.
    for (const TOperationRec &op : m_ops) {
        // Re-executes every record in list order and overwrites its Dest cell with the checked
        // result.
        double r;
        switch (op.OpCode) {
        case opVariable:
        case opNumber:
            // Leaf codes compute nothing; the one record of a lone variable or number is skipped
            // here and its value is checked after the loop.
            continue;
        case opNegate:
            r = -*op.Arg1;
            break;
        case opAdd:
            r = *op.Arg1 + *op.Arg2;
            break;
        case opSubtract:
            r = *op.Arg1 - *op.Arg2;
            break;
        case opMultiply:
            r = *op.Arg1 * *op.Arg2;
            break;
        case opDivide: {
            const double b = *op.Arg2;
            if (b == 0) [[unlikely]]
                RaiseZeroDivide();
            r = *op.Arg1 / b;
            break;
        }
        case opSquare:
            r = *op.Arg1 * *op.Arg1;
            break;
        case opCube:
            r = *op.Arg1 * *op.Arg1 * *op.Arg1;
            break;
        case opFourth: {
            const double a2 = *op.Arg1 * *op.Arg1;
            r = a2 * a2;
            break;
        }
        default:
            // Integer, power and function codes run their own function, which raises the named
            // errors (DIV by zero, log of a negative, ...) before it writes Dest.
            op.Func(op);
            r = *op.Dest;
            break;
        }
        // For the inline cases the check comes before the store, so a bad value never reaches
        // Dest.
        if (!std::isfinite(r)) [[unlikely]]
            RaiseBadResult(op, r);
        *op.Dest = r;
    }
    // m_ops is non-empty here: the program is empty only for an empty list, and Value then returns
    // before calling this.
    const TOperationRec &last = m_ops.back();
    const double r = *last.Dest;
    if (!std::isfinite(r)) [[unlikely]]
        RaiseBadResult(last, r);
    return r + 0.0; // no negative zero
}

void TCustomParser::DefineVariable(const std::string &name, double *cell) {
    m_variables.emplace(name, cell); // a name already there keeps its cell
}

void TCustomParser::ClearVariables() {
    m_variables.clear();
    // Compiled records may point at the removed cells, so the formula is reset to empty as well.
    SetExpression(std::string());
}

void TCustomParser::AddFunctionOneParam(const std::string &name, TMathProcedure func) {
    if (name.empty())
        throw std::invalid_argument("Function name is empty");
    // Names compare without case, so "Foo" collides with "FOO"; a two-parameter function may share
    // a name with a one-parameter one.
    if (!m_functions1.emplace(name, func).second)
        throw std::invalid_argument("Function already defined: " + name);
}

void TCustomParser::AddFunctionTwoParam(const std::string &name, TMathProcedure func) {
    if (name.empty())
        throw std::invalid_argument("Function name is empty");
    if (!m_functions2.emplace(name, func).second)
        throw std::invalid_argument("Function already defined: " + name);
}

void TCustomParser::SetSystemDecimalSeparator(char separator) {
    g_decimalSeparator = separator;
}

char TCustomParser::SystemDecimalSeparator() {
    // A separator set explicitly wins; otherwise the first character of the locale's decimal
    // point, or '.' when that is empty.
    if (g_decimalSeparator != 0)
        return g_decimalSeparator;
    const std::lconv *conv = std::localeconv();
    return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

void TCustomParser::SeedRandom(std::uint64_t seed) {
    Generator().seed(seed);
}

double TCustomParser::RandomNumber() {
    // 53 random bits: uniform in [0, 1), never 1.
    return static_cast<double>(Generator()() >> 11) * 0x1p-53;
}
