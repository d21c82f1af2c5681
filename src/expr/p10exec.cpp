#include "expr/p10exec.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <unordered_map>

// Step shapes.  "L" is an operand cell read directly (a variable, a number or
// an intermediate result stored earlier), "A" the accumulator, "P" a pair of
// cells combined by a first operation:
//   LL_o       acc = a o b
//   AL_o       acc = acc o a
//   LA_o       acc = a o acc
//   SLL_o      *t = acc, then acc = a o b (a stored result, then a new subtree)
//   PA_o1_o2   acc = (a o1 b) o2 acc
//   AP_o1_o2   acc = acc o2 (a o1 b)
//   LP_o1_o2   acc = a o2 (b o1 c)      SLP_o1_o2: *t = acc first
//   PL_o1_o2   acc = (a o1 b) o2 c      SPL_o1_o2: *t = acc first
//   PP_o1_o2_o3   acc = (a o1 b) o2 (c o3 d)
//   SPP_o1_o2_o3  *t = acc, then PP
//   Load       acc = a
//   Store      *t = acc
//   Neg, Sq, Cube, Fourth   on the accumulator
//   Call       the record's own function, its operands in their cells
//   End        *t = acc (when t is set) and return acc
//   ALEnd_o    acc = acc o a, then End
#define P10_FOR_OPS(F, ...)                                                                        \
    F(Add, __VA_ARGS__) F(Sub, __VA_ARGS__) F(Mul, __VA_ARGS__) F(Div, __VA_ARGS__)
#define P10_FOR_OPS_B(F, ...)                                                                      \
    F(Add, __VA_ARGS__) F(Sub, __VA_ARGS__) F(Mul, __VA_ARGS__) F(Div, __VA_ARGS__)
#define P10_SINGLES(o, N) N(LL_##o) N(AL_##o) N(LA_##o) N(SLL_##o) N(ALEnd_##o)
#define P10_PAIR_ONE(o2, o1, N)                                                                    \
    N(PA_##o1##_##o2)                                                                              \
    N(AP_##o1##_##o2) N(LP_##o1##_##o2) N(SLP_##o1##_##o2) N(PL_##o1##_##o2) N(SPL_##o1##_##o2)
#define P10_PAIR_ROW(o1, N) P10_FOR_OPS_B(P10_PAIR_ONE, o1, N)
#define P10_FOR_OPS_C(F, ...)                                                                      \
    F(Add, __VA_ARGS__) F(Sub, __VA_ARGS__) F(Mul, __VA_ARGS__) F(Div, __VA_ARGS__)
#define P10_QUAD_ONE(o3, o1, o2, N) N(PP_##o1##_##o2##_##o3) N(SPP_##o1##_##o2##_##o3)
#define P10_QUAD_ROW2(o2, o1, N) P10_FOR_OPS_C(P10_QUAD_ONE, o1, o2, N)
#define P10_QUAD_ROW1(o1, N) P10_FOR_OPS_B(P10_QUAD_ROW2, o1, N)
#define P10_STEP_LIST(N)                                                                           \
    P10_FOR_OPS(P10_SINGLES, N)                                                                    \
    P10_FOR_OPS(P10_PAIR_ROW, N)                                                                   \
    P10_FOR_OPS(P10_QUAD_ROW1, N)                                                                  \
    N(Load) N(Store) N(Neg) N(Sq) N(Cube) N(Fourth) N(Call) N(End)

namespace {

#define P10_ENUM(n) k##n,
enum StepCode : std::uint32_t { P10_STEP_LIST(P10_ENUM) kStepCount };
#undef P10_ENUM

// The builder computes codes from these strides.
static_assert(kAL_Add == kLL_Add + 1 && kLA_Add == kLL_Add + 2 && kSLL_Add == kLL_Add + 3 &&
              kALEnd_Add == kLL_Add + 4 && kLL_Sub == kLL_Add + 5);
static_assert(kAP_Add_Add == kPA_Add_Add + 1 && kLP_Add_Add == kPA_Add_Add + 2 &&
              kSLP_Add_Add == kPA_Add_Add + 3 && kPL_Add_Add == kPA_Add_Add + 4 &&
              kSPL_Add_Add == kPA_Add_Add + 5 && kPA_Add_Sub == kPA_Add_Add + 6 &&
              kPA_Sub_Add == kPA_Add_Add + 24);
static_assert(kSPP_Add_Add_Add == kPP_Add_Add_Add + 1 && kPP_Add_Add_Sub == kPP_Add_Add_Add + 2 &&
              kPP_Add_Sub_Add == kPP_Add_Add_Add + 8 && kPP_Sub_Add_Add == kPP_Add_Add_Add + 32 &&
              kLoad == kPP_Add_Add_Add + 128);

#define P10_NAME(n) #n,
const char *const kStepNames[kStepCount] = {P10_STEP_LIST(P10_NAME)};
#undef P10_NAME

inline bool Finite(double x) {
    return std::fabs(x) <= DBL_MAX;
}

// The arithmetic of the four operations.  "+", "-" and "*" carry an infinity
// or a NaN on into their result; a division by one does not (x / inf is 0),
// so every divisor is looked at before it is used.
#define P10_Add(x, y) ((x) + (y))
#define P10_Sub(x, y) ((x) - (y))
#define P10_Mul(x, y) ((x) * (y))
#define P10_Div(x, y) ((x) / (y))
#define P10_GUARD_Add(y)
#define P10_GUARD_Sub(y)
#define P10_GUARD_Mul(y)
#define P10_GUARD_Div(y)                                                                           \
    if (!Finite(y)) [[unlikely]]                                                                   \
        goto doubt;

// Each handler jumps straight to the next one where the compiler can take a
// label's address (one indirect jump per handler, which the processor predicts
// better than the single jump of a switch); elsewhere, or with
// ZIDURIV_SWITCH_DISPATCH defined, a switch in a loop runs the same handlers.
#if defined(__GNUC__) && !defined(ZIDURIV_SWITCH_DISPATCH)
#define P10_THREADED 1
#define P10_CASE(n) h_##n:
#define P10_NEXT                                                                                   \
    ++s;                                                                                           \
    goto * s->target;
#else
#define P10_THREADED 0
#define P10_CASE(n) case k##n:
#define P10_NEXT                                                                                   \
    ++s;                                                                                           \
    continue;
#endif

#define P10_DEF_SINGLES(o, _)                                                                      \
    P10_CASE(LL_##o) {                                                                             \
        const double y = *s->b;                                                                    \
        P10_GUARD_##o(y);                                                                          \
        acc = P10_##o(*s->a, y);                                                                   \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(AL_##o) {                                                                             \
        const double y = *s->a;                                                                    \
        P10_GUARD_##o(y);                                                                          \
        acc = P10_##o(acc, y);                                                                     \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(LA_##o) {                                                                             \
        P10_GUARD_##o(acc);                                                                        \
        acc = P10_##o(*s->a, acc);                                                                 \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(SLL_##o) {                                                                            \
        *s->t = acc;                                                                               \
        const double y = *s->b;                                                                    \
        P10_GUARD_##o(y);                                                                          \
        acc = P10_##o(*s->a, y);                                                                   \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(ALEnd_##o) {                                                                          \
        const double y = *s->a;                                                                    \
        P10_GUARD_##o(y);                                                                          \
        acc = P10_##o(acc, y);                                                                     \
        *s->t = acc;                                                                               \
        return acc;                                                                                \
    }

#define P10_LP_BODY(o1, o2)                                                                        \
    const double y = *s->c;                                                                        \
    P10_GUARD_##o1(y);                                                                             \
    const double x = P10_##o1(*s->b, y);                                                           \
    P10_GUARD_##o2(x);                                                                             \
    acc = P10_##o2(*s->a, x);
#define P10_PL_BODY(o1, o2)                                                                        \
    const double y = *s->b;                                                                        \
    P10_GUARD_##o1(y);                                                                             \
    const double x = P10_##o1(*s->a, y);                                                           \
    const double z = *s->c;                                                                        \
    P10_GUARD_##o2(z);                                                                             \
    acc = P10_##o2(x, z);
#define P10_DEF_PAIR(o2, o1, _)                                                                    \
    P10_CASE(PA_##o1##_##o2) {                                                                     \
        const double y = *s->b;                                                                    \
        P10_GUARD_##o1(y);                                                                         \
        const double x = P10_##o1(*s->a, y);                                                       \
        P10_GUARD_##o2(acc);                                                                       \
        acc = P10_##o2(x, acc);                                                                    \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(AP_##o1##_##o2) {                                                                     \
        const double y = *s->b;                                                                    \
        P10_GUARD_##o1(y);                                                                         \
        const double x = P10_##o1(*s->a, y);                                                       \
        P10_GUARD_##o2(x);                                                                         \
        acc = P10_##o2(acc, x);                                                                    \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(LP_##o1##_##o2){P10_LP_BODY(o1, o2)} P10_NEXT P10_CASE(SLP_##o1##_##o2) {             \
        *s->t = acc;                                                                               \
        P10_LP_BODY(o1, o2)                                                                        \
    }                                                                                              \
    P10_NEXT                                                                                       \
    P10_CASE(PL_##o1##_##o2){P10_PL_BODY(o1, o2)} P10_NEXT P10_CASE(SPL_##o1##_##o2) {             \
        *s->t = acc;                                                                               \
        P10_PL_BODY(o1, o2)                                                                        \
    }                                                                                              \
    P10_NEXT
#define P10_DEF_PAIR_ROW(o1, _) P10_FOR_OPS_B(P10_DEF_PAIR, o1, _)

#define P10_QUAD_BODY(o1, o2, o3)                                                                  \
    const double y1 = *s->b;                                                                       \
    P10_GUARD_##o1(y1);                                                                            \
    const double x = P10_##o1(*s->a, y1);                                                          \
    const double y3 = *s->d;                                                                       \
    P10_GUARD_##o3(y3);                                                                            \
    const double y = P10_##o3(*s->c, y3);                                                          \
    P10_GUARD_##o2(y);                                                                             \
    acc = P10_##o2(x, y);
#define P10_DEF_QUAD(o3, o1, o2)                                                                   \
    P10_CASE(PP_##o1##_##o2##_##o3){P10_QUAD_BODY(o1, o2, o3)} P10_NEXT P10_CASE(                  \
        SPP_##o1##_##o2##_##o3) {                                                                  \
        *s->t = acc;                                                                               \
        P10_QUAD_BODY(o1, o2, o3)                                                                  \
    }                                                                                              \
    P10_NEXT
#define P10_DEF_QUAD_ROW2(o2, o1) P10_FOR_OPS_C(P10_DEF_QUAD, o1, o2)
#define P10_DEF_QUAD_ROW1(o1, _) P10_FOR_OPS_B(P10_DEF_QUAD_ROW2, o1)

// The table of handlers holds addresses of labels in Run itself: a copy of Run
// (inlined or cloned elsewhere) would have labels of its own, so there must be
// no copy.
#if P10_THREADED && defined(__clang__)
#define P10_SINGLE_COPY [[gnu::noinline]]
#elif P10_THREADED
#define P10_SINGLE_COPY [[gnu::noinline, gnu::noclone]]
#else
#define P10_SINGLE_COPY
#endif

// With targets set, hands out the handler table instead of running.
// clang-format off
P10_SINGLE_COPY double Run(const TEvalStep *s, const void *const **targets) {
#if P10_THREADED
#define P10_TARGET(n) &&h_##n,
    static const void *const kTargets[kStepCount] = {P10_STEP_LIST(P10_TARGET)};
#undef P10_TARGET
    if (targets) [[unlikely]] {
        *targets = kTargets;
        return 0;
    }
#else
    (void)targets;
#endif
    double acc = 0;
    try {
#if P10_THREADED
        goto *s->target;
#else
        for (;;)
            switch (s->code) {
#endif
        P10_FOR_OPS(P10_DEF_SINGLES, _)
        P10_FOR_OPS(P10_DEF_PAIR_ROW, _)
        P10_FOR_OPS(P10_DEF_QUAD_ROW1, _)
        P10_CASE(Load) {
            acc = *s->a;
        }
        P10_NEXT
        P10_CASE(Store) {
            *s->t = acc;
        }
        P10_NEXT
        P10_CASE(Neg) {
            acc = -acc;
        }
        P10_NEXT
        P10_CASE(Sq) {
            acc = acc * acc;
        }
        P10_NEXT
        P10_CASE(Cube) {
            acc = acc * acc * acc;
        }
        P10_NEXT
        P10_CASE(Fourth) {
            const double a2 = acc * acc;
            acc = a2 * a2;
        }
        P10_NEXT
        P10_CASE(Call) {
            // A function may turn an infinity into an ordinary number (HEAV,
            // ZERO, MAX, ...), so its operands are looked at first.
            const TOperationRec &op = *s->rec;
            if (!Finite(*op.Arg1) || (op.Arg2 && !Finite(*op.Arg2))) [[unlikely]]
                goto doubt;
            op.Func(op);
            acc = *op.Dest;
        }
        P10_NEXT
        P10_CASE(End) {
            if (s->t)
                *s->t = acc;
            return acc;
        }
#if !P10_THREADED
            default:
                goto doubt;
            }
#endif
    } catch (const EMathEvalError &) {
        // The steps do not run in list order; the checked walk reports the
        // error of the first operation in the list that fails.
    }
doubt:
    return std::numeric_limits<double>::quiet_NaN();
}
// clang-format on

#if P10_THREADED
const void *const *Targets() {
    static const void *const *const table = [] {
        const void *const *t = nullptr;
        Run(nullptr, &t);
        return t;
    }();
    return table;
}
#endif

bool IsArithmetic(std::uint8_t code) {
    return code >= opAdd && code <= opDivide;
}

// The step of shape base (LL_, AL_, ...) for one arithmetic code.
std::uint32_t Single(StepCode llAdd, std::uint8_t code) {
    return llAdd + 5u * static_cast<std::uint32_t>(code - opAdd);
}

// How far a step that starts a fresh subtree lies from its form that first
// stores the accumulator (SLL_o, SLP_..., SPL_..., SPP_...), or 0.
std::uint32_t StoreFirstOffset(std::uint32_t code) {
    if (code >= kLL_Add && code < kPA_Add_Add)
        return (code - kLL_Add) % 5 == 0 ? 3 : 0;
    if (code >= kPA_Add_Add && code < kPP_Add_Add_Add) {
        const std::uint32_t shape = (code - kPA_Add_Add) % 6;
        return shape == 2 || shape == 4 ? 1 : 0;
    }
    if (code >= kPP_Add_Add_Add && code < kLoad)
        return (code - kPP_Add_Add_Add) % 2 == 0 ? 1 : 0;
    return 0;
}

std::uint32_t Pair(StepCode shapeAddAdd, std::uint8_t first, std::uint8_t second) {
    return shapeAddAdd + 24u * static_cast<std::uint32_t>(first - opAdd) +
           6u * static_cast<std::uint32_t>(second - opAdd);
}

std::uint32_t Quad(std::uint8_t left, std::uint8_t middle, std::uint8_t right) {
    return kPP_Add_Add_Add + 32u * static_cast<std::uint32_t>(left - opAdd) +
           8u * static_cast<std::uint32_t>(middle - opAdd) +
           2u * static_cast<std::uint32_t>(right - opAdd);
}

class ProgramBuilder {
public:
    explicit ProgramBuilder(const std::vector<TOperationRec> &ops) : m_ops(ops) {
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (ops[i].OpCode >= opNegate)
                m_producer.emplace(ops[i].Dest, static_cast<int>(i));
    }

    std::vector<TEvalStep> Build(bool listOrder) {
        const TOperationRec &last = m_ops.back();
        if (last.OpCode < opNegate) {
            // A single variable or number: read it, nothing to compute.
            Emit(kLoad, last.Arg1);
            Emit(kEnd);
            return std::move(m_out);
        }
        if (listOrder) {
            // Every operation reads its operands from their cells and leaves
            // its result in its own cell for the operations after it.
            m_producer.clear();
            for (std::size_t i = 0; i + 1 < m_ops.size(); ++i) {
                Gen(static_cast<int>(i));
                if (m_out.back().code != kCall)
                    Emit(kStore).t = m_ops[i].Dest;
            }
        }
        Gen(static_cast<int>(m_ops.size()) - 1);
        TEvalStep &lastStep = m_out.back();
        if (lastStep.code >= kLL_Add && lastStep.code < kPA_Add_Add &&
            (lastStep.code - kLL_Add) % 5 == 1)
            lastStep.code += 3; // AL_o, then End: ALEnd_o
        else
            Emit(kEnd);
        m_out.back().t = last.Dest;
        return std::move(m_out);
    }

private:
    int Producer(const double *cell) const {
        const auto it = m_producer.find(cell);
        return it == m_producer.end() ? -1 : it->second;
    }
    // An arithmetic operation on two cells that no operation computes.
    bool IsPair(int i) const {
        return i >= 0 && IsArithmetic(m_ops[i].OpCode) && Producer(m_ops[i].Arg1) < 0 &&
               Producer(m_ops[i].Arg2) < 0;
    }

    TEvalStep &Emit(std::uint32_t code, const double *a = nullptr, const double *b = nullptr,
                    const double *c = nullptr, const double *d = nullptr) {
        // A stored result followed by a fresh subtree is one step.
        const std::uint32_t storeFirst = StoreFirstOffset(code);
        if (storeFirst && !m_out.empty() && m_out.back().code == kStore) {
            m_out.back().code = code + storeFirst;
        } else {
            m_out.emplace_back();
            m_out.back().code = code;
        }
        TEvalStep &step = m_out.back();
        step.a = a;
        step.b = b;
        step.c = c;
        step.d = d;
        return step;
    }

    // The value of a cell into the accumulator.
    void Operand(const double *cell) {
        const int p = Producer(cell);
        if (p >= 0)
            Gen(p);
        else
            Emit(kLoad, cell);
    }

    // The value of a cell into that cell, for a function that reads it there.
    void Materialise(const double *cell) {
        const int p = Producer(cell);
        if (p < 0)
            return;
        Gen(p);
        Emit(kStore).t = m_ops[p].Dest;
    }

    // Steps that leave the result of operation i in the accumulator.
    void Gen(int i) {
        const TOperationRec &op = m_ops[i];
        switch (op.OpCode) {
        case opNegate:
            Operand(op.Arg1);
            Emit(kNeg);
            return;
        case opSquare:
            Operand(op.Arg1);
            Emit(kSq);
            return;
        case opCube:
            Operand(op.Arg1);
            Emit(kCube);
            return;
        case opFourth:
            Operand(op.Arg1);
            Emit(kFourth);
            return;
        default:
            break;
        }
        if (!IsArithmetic(op.OpCode)) {
            Materialise(op.Arg1);
            if (op.Arg2)
                Materialise(op.Arg2);
            Emit(kCall).rec = &op;
            return;
        }
        const int left = Producer(op.Arg1);
        const int right = Producer(op.Arg2);
        // Operands that are cells or pairs of cells are read by the step
        // itself; a larger operand is computed first, into the accumulator.
        if (left < 0 && right < 0) {
            Emit(Single(kLL_Add, op.OpCode), op.Arg1, op.Arg2);
        } else if (IsPair(left) && IsPair(right)) {
            const TOperationRec &l = m_ops[left];
            const TOperationRec &r = m_ops[right];
            Emit(Quad(l.OpCode, op.OpCode, r.OpCode), l.Arg1, l.Arg2, r.Arg1, r.Arg2);
        } else if (left < 0 && IsPair(right)) {
            const TOperationRec &pair = m_ops[right];
            Emit(Pair(kLP_Add_Add, pair.OpCode, op.OpCode), op.Arg1, pair.Arg1, pair.Arg2);
        } else if (IsPair(left) && right < 0) {
            const TOperationRec &pair = m_ops[left];
            Emit(Pair(kPL_Add_Add, pair.OpCode, op.OpCode), pair.Arg1, pair.Arg2, op.Arg2);
        } else if (right < 0) {
            Gen(left);
            Emit(Single(kAL_Add, op.OpCode), op.Arg2);
        } else if (left < 0) {
            Gen(right);
            Emit(Single(kLA_Add, op.OpCode), op.Arg1);
        } else if (IsPair(left)) {
            Gen(right);
            const TOperationRec &pair = m_ops[left];
            Emit(Pair(kPA_Add_Add, pair.OpCode, op.OpCode), pair.Arg1, pair.Arg2);
        } else if (IsPair(right)) {
            Gen(left);
            const TOperationRec &pair = m_ops[right];
            Emit(Pair(kAP_Add_Add, pair.OpCode, op.OpCode), pair.Arg1, pair.Arg2);
        } else {
            // Both sides are larger: the right one waits in its result cell.
            Gen(right);
            Emit(kStore).t = m_ops[right].Dest;
            Gen(left);
            Emit(Single(kAL_Add, op.OpCode), m_ops[right].Dest);
        }
    }

    const std::vector<TOperationRec> &m_ops;
    std::unordered_map<const double *, int> m_producer;
    std::vector<TEvalStep> m_out;
};

} // namespace

std::vector<TEvalStep> BuildEvalProgram(const std::vector<TOperationRec> &ops, bool listOrder) {
    if (ops.empty())
        return {};
    std::vector<TEvalStep> program = ProgramBuilder(ops).Build(listOrder);
#if P10_THREADED
    const void *const *targets = Targets();
    for (TEvalStep &step : program)
        step.target = targets[step.code];
#endif
    return program;
}

double RunEvalProgram(const TEvalStep *program) {
    return Run(program, nullptr);
}

const char *EvalStepName(const TEvalStep &step) {
    return step.code < kStepCount ? kStepNames[step.code] : "?";
}
