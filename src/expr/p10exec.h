#pragma once
// The evaluation program behind TCustomParser::Value.
//
// The operation list stays what callers and tests see; evaluating it one record
// at a time, though, stores every intermediate result in memory and pays one
// dispatch per operation.  The program is the same tree re-expressed for an
// accumulator held in a register: a step reads its operands straight from the
// caller's and the list's cells, combines them with the accumulator, and the
// common shapes ("A+B", "(A+B)*acc", "acc/(C-D)", ...) are single steps.  Only
// intermediate results that must wait for another subtree are stored, in the
// result cell the list already gives them.
//
// The program computes exactly the operations of the list, in double
// precision, so its value is the list's value.  It does not raise evaluation
// errors itself: it only makes sure that anything that may have gone wrong (a
// value that is no finite number hidden by a later division or function, an
// evaluation error raised by a function) shows in its result as a value that is
// no finite number.  The caller then walks the list step by step to name the
// first operation that failed.
#include "expr/parser10.h"

#include <cstdint>
#include <vector>

struct TEvalStep {
    const void *target = nullptr; // the step's handler (threaded dispatch)
    const double *a = nullptr;    // first operand cell
    const double *b = nullptr;    // second operand cell
    const double *c = nullptr;    // operand cells of a second pair
    const double *d = nullptr;
    double *t = nullptr; // cell the accumulator is stored in
    const TOperationRec *rec = nullptr;
    std::uint32_t code = 0;
};

// Builds the program of a compiled operation list (empty for an empty list).
// The program points into the list and its cells: rebuild it when they change.
// With listOrder the operations run one by one in list order, each result
// stored in its cell (for functions whose calls must keep that order); without
// it the builder orders them as suits the accumulator.
std::vector<TEvalStep> BuildEvalProgram(const std::vector<TOperationRec> &ops,
                                        bool listOrder = false);

// Runs a program that BuildEvalProgram made.  A result that is not a finite
// number means: evaluate the list with full checks to find out why.
double RunEvalProgram(const TEvalStep *program);

// The name of a step's shape ("LL_Add", "PA_Sub_Mul", "Call", ...), for tests
// that check which shapes the builder chose.
const char *EvalStepName(const TEvalStep &step);
