// Compiles and evaluates arbitrary text as a formula over two variables.  A
// compile error must be one of the parser's, an evaluation error one of its
// evaluation errors, and a value a finite number; anything else is a finding.
// The value must also be the one the operation list gives when its records'
// functions are called one by one in list order, and an evaluation must fail
// exactly when that walk meets an error or a result that is not a number.
#include "../tests/expr/pela_lista.h"
#include "expr/parser10.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size > 64 * 1024)
        return 0;
    // The first byte picks the number syntax and the variables' values.
    const std::uint8_t escolha = size > 0 ? data[0] : 0;
    const std::string texto(reinterpret_cast<const char *>(data) + (size > 0), size - (size > 0));
    double x = (escolha & 0x0F) - 4.5;
    double y = (escolha >> 4) * 1e150;
    TCustomParser parser;
    parser.DefineVariable("X", &x);
    parser.DefineVariable("Y", &y);
    parser.SetPascalNumberformat(!(escolha & 0x80));
    try {
        parser.SetExpression(texto);
    } catch (const EMathParserError &) {
        if (!parser.ParseError() || !parser.Operations().empty())
            std::abort();
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        TCustomParser::SeedRandom(escolha + i);
        double esperado = 0;
        const bool ok = PelaLista(parser, esperado);
        TCustomParser::SeedRandom(escolha + i);
        try {
            const double v = parser.Value();
            if (!std::isfinite(v) || !ok || std::memcmp(&v, &esperado, sizeof v) != 0)
                std::abort();
        } catch (const EMathEvalError &) {
            if (ok)
                std::abort();
        }
        x = -x * 3;
    }
    return 0;
}
