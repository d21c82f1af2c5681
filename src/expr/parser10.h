#pragma once
// Numeric formula parser.  A formula over named variables is compiled once into
// a flat list of operations reading and writing 64-bit cells; evaluating it runs
// those operations without any parsing (through a program built once from the
// list, see p10exec.h), so the same formula can be evaluated again and again
// after the caller changes the variables.  Variables are the caller's own cells:
// the operations read them where they live.
//
// The parser's messages are in English and its errors are its own classes:
// compile failures derive from EMathParserError, evaluation failures from
// EMathEvalError.  Neither uses the program's EErro, so this library needs
// nothing but the C++ standard library.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TOperationRec;
struct TEvalStep;

// An operation function: reads *Arg1 (and *Arg2), writes *Dest.
using TMathProcedure = void (*)(const TOperationRec &op);

// One compiled operation.
struct TOperationRec {
    double *Arg1 = nullptr;
    double *Arg2 = nullptr;
    double *Dest = nullptr;
    TOperationRec *Next = nullptr;
    TMathProcedure Func = nullptr;
    std::uint8_t OpCode = 0;
};

// Operation codes.  Codes 0 and 1 classify leaves, which get no record of their
// own; a formula that is a single variable or number compiles to one record of
// code 0 that computes nothing.
enum TOpCode : std::uint8_t {
    opVariable = 0,
    opNumber = 1,
    opNegate = 2,
    opAdd = 3,
    opSubtract = 4,
    opMultiply = 5,
    opDivide = 6,
    opMod = 7,
    opIntDiv = 8,
    opIntPower = 9,   // "^" with a constant integral exponent other than 2, 3, 4
    opRealPower = 10, // "^" otherwise
    opSquare = 11,    // "^" 2
    opCube = 12,      // "^" 3
    opFourth = 13,    // "^" 4
    opFunc1 = 14,
    opFunc2 = 15,
};

// ---- compile errors ----------------------------------------------------------
class EMathParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EExpressionHasBlanks : public EMathParserError {
public:
    EExpressionHasBlanks() : EMathParserError("Expression has blanks") {}
};
class EMissMatchingBracket : public EMathParserError {
public:
    // bracket is the bracket that is missing: ")" or "(".
    explicit EMissMatchingBracket(const char *bracket)
        : EMathParserError(std::string("Missing brackets in expression (\"") + bracket + "\")") {}
};
class ETooManyNestings : public EMathParserError {
public:
    ETooManyNestings() : EMathParserError("Expression contains too many nestings") {}
};
class EExpressionTooComplex : public EMathParserError {
public:
    EExpressionTooComplex() : EMathParserError("Expression is too complex") {}
};
class ESyntaxError : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};
class EParserInternalError : public EMathParserError {
public:
    EParserInternalError() : EMathParserError("TParser internal error") {}
};

// ---- evaluation errors -------------------------------------------------------
class EMathEvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EZeroDivide : public EMathEvalError { // "/" by zero, 1/0 inside a function
public:
    using EMathEvalError::EMathEvalError;
};
class EDivByZero : public EMathEvalError { // DIV or MOD by zero
public:
    using EMathEvalError::EMathEvalError;
};
class EOverflow : public EMathEvalError {
public:
    using EMathEvalError::EMathEvalError;
};
class EIntOverflow : public EMathEvalError {
public:
    using EMathEvalError::EMathEvalError;
};
class EInvalidOp : public EMathEvalError {
public:
    using EMathEvalError::EMathEvalError;
};

class TCustomParser;
using TParserExceptionEvent = std::function<void(TCustomParser *Sender, const std::exception &E)>;

// Case-insensitive (ASCII) ordering of names, usable with string_view look-ups.
struct TNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
using TVariableList = std::map<std::string, double *, TNameLess>;
using TFunctionList = std::map<std::string, TMathProcedure, TNameLess>;

class TCustomParser {
public:
    TCustomParser();
    ~TCustomParser();
    TCustomParser(const TCustomParser &) = delete;
    TCustomParser &operator=(const TCustomParser &) = delete;

    // The formula text; writing it compiles.  On a compile failure ParseError
    // becomes true and the formula is empty; the error goes to OnParserError
    // when it is set, otherwise it is raised.
    const std::string &Expression() const { return m_expression; }
    void SetExpression(const std::string &text);

    // Evaluates the compiled formula (0 with no formula).  Raises an
    // EMathEvalError instead of producing an infinity or a NaN.  The result is
    // also left in the Dest cell of the last operation; the other result cells
    // hold intermediate values only as far as the evaluation needed them.
    double Value() const;

    bool PascalNumberformat() const { return m_pascalNumberformat; }
    void SetPascalNumberformat(bool value) { m_pascalNumberformat = value; }

    TParserExceptionEvent OnParserError;
    bool ParseError() const { return m_parseError; }

    // Binds name to the caller's cell.  A name already defined keeps its first
    // cell.  Define variables before setting the formula that uses them.
    void DefineVariable(const std::string &name, double *cell);
    void ClearVariables();
    const TVariableList &Variables() const { return m_variables; }

    // Adds a function; a name already in the same list raises std::invalid_argument.
    void AddFunctionOneParam(const std::string &name, TMathProcedure func);
    void AddFunctionTwoParam(const std::string &name, TMathProcedure func);

    // The compiled operations (empty with no formula), each after the
    // operations that compute its operands: calling their functions in this
    // order computes the formula.  Value computes the same results, though not
    // necessarily in this order.
    const std::vector<TOperationRec> &Operations() const { return m_ops; }
    const TOperationRec *FirstOperation() const { return m_ops.empty() ? nullptr : &m_ops[0]; }

    // The decimal separator that numbers use when PascalNumberformat is false.
    // 0 (the default) follows the C library's locale; the engine sets it from its
    // regional settings.
    static void SetSystemDecimalSeparator(char separator);
    static char SystemDecimalSeparator();

    // Seeds the random source of RND and RANDOM (per thread).
    static void SeedRandom(std::uint64_t seed);
    // A uniform number in [0, 1) from that source.
    static double RandomNumber();

private:
    void ReleaseOperations();
    double CheckedValue() const;

    std::string m_expression;
    bool m_pascalNumberformat = true;
    bool m_parseError = false;
    TVariableList m_variables;
    TFunctionList m_functions1;
    TFunctionList m_functions2;
    std::vector<TOperationRec> m_ops;
    std::vector<TEvalStep> m_program; // m_ops as the evaluator runs it
    std::unique_ptr<double[]> m_cells;
    std::vector<std::pair<double *, std::string>> m_usedVariables; // cells the formula reads
};

// ASCII upper case, the only case folding formulas and names get.
std::string ParserUpperCase(std::string_view text);
