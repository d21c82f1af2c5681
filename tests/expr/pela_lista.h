#pragma once
// The reference a formula's fast evaluation is held to: every record's
// function called in list order, the value in the last record's cell.  False
// when a function raises or a result is not a finite number.  Shared by the
// evaluator's test and its fuzz target.
#include "expr/parser10.h"

#include <cmath>

inline bool PelaLista(const TCustomParser &parser, double &valor) {
    const auto &ops = parser.Operations();
    try {
        for (const TOperationRec &op : ops) {
            op.Func(op);
            if (!std::isfinite(*op.Dest))
                return false;
        }
    } catch (const EMathEvalError &) {
        return false;
    }
    valor = ops.empty() ? 0.0 : *ops.back().Dest + 0.0;
    return true;
}
