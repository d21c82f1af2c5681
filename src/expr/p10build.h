#pragma once
// The formula compiler behind TCustomParser: turns a formula text into the flat
// list of operations that TCustomParser::Value walks.
#include "expr/parser10.h"

#include <memory>
#include <string_view>
#include <vector>

// Operations may nest this deep: their operands lie at level 20 at most.
constexpr int ParserMaxNestingLevel = 20;
// At most this many operations may have their operands at the same level.
constexpr int ParserMaxOperationsPerLevel = 50;

struct TBuildInput {
    std::string_view text; // as the user wrote it
    const TVariableList *variables = nullptr;
    const TFunctionList *functions1 = nullptr;
    const TFunctionList *functions2 = nullptr;
    char decimalSeparator = '.';
};

struct TBuildResult {
    // In evaluation order, Next already linked.  Func is set only for codes 14
    // and 15 (the function found by name); the caller fills in the others.
    std::vector<TOperationRec> ops;
    std::unique_ptr<double[]> cells; // number and result cells the list owns
};

// Compiles the text; raises an EMathParserError on failure.
TBuildResult BuildOperationList(const TBuildInput &input);
