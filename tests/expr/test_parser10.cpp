// TCustomParser: values, grouping, functions, number syntaxes, compiled
// operations, limits, messages and evaluation errors.
#include "expr/p10build.h"
#include "expr/parser10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Reference value of pi for the function and constant cases.
constexpr double kPi = std::numbers::pi;

// A parser with the variables A, B, C, D, X, Y bound to cells of the fixture.
class Parser10 : public ::testing::Test {
protected:
    // The cells are entries of a std::map, whose element addresses stay valid as keys are added,
    // so each pointer handed to DefineVariable keeps pointing at its entry. Values set after
    // binding are seen because the parser reads the cells when it evaluates.
    Parser10() {
        for (const char *nome : {"A", "B", "C", "D", "X", "Y"})
            parser.DefineVariable(nome, &celula[nome]);
        celula["A"] = 2;
        celula["B"] = 3;
        celula["C"] = 4;
        celula["D"] = 5;
        celula["X"] = 3;
        celula["Y"] = 4;
    }

    double Valor(const std::string &formula) {
        parser.SetExpression(formula);
        return parser.Value();
    }

    // "(compilou)" marks a text that compiled. On failure the parse-error flag is checked as well.
    std::string ErroDeCompilacao(const std::string &formula) {
        try {
            parser.SetExpression(formula);
        } catch (const EMathParserError &e) {
            EXPECT_TRUE(parser.ParseError());
            return e.what();
        }
        return "(compilou)";
    }

    // The compiled list as text: "code(operands)" per record, operands named
    // by variable, by number or as #k, the result of record k.
    std::string Lista() {
        // Maps each cell address to a label: variables by their name, and the Dest of every record
        // whose code is at least opNegate as #k. Any other operand address has no label and is
        // printed by its value with %g, so PI appears as 3.14159 and a literal 2 as 2.
        std::map<const double *, std::string> nomes;
        for (auto &[nome, valor] : celula)
            nomes[&valor] = nome;
        const auto &ops = parser.Operations();
        for (std::size_t k = 0; k < ops.size(); ++k)
            if (ops[k].OpCode >= opNegate)
                nomes[ops[k].Dest] = "#" + std::to_string(k);
        auto nome = [&](const double *cell) {
            const auto it = nomes.find(cell);
            if (it != nomes.end())
                return it->second;
            char texto[32];
            std::snprintf(texto, sizeof texto, "%g", *cell);
            return std::string(texto);
        };
        std::string texto;
        for (const TOperationRec &op : ops) {
            if (!texto.empty())
                texto += ' ';
            texto += std::to_string(op.OpCode) + "(" + nome(op.Arg1);
            // One-operand records have no Arg2, so only Arg1 is printed for them.
            if (op.Arg2)
                texto += "," + nome(op.Arg2);
            texto += ")";
        }
        return texto;
    }

    std::map<std::string, double> celula;
    TCustomParser parser;
};

struct CasoValor {
    const char *formula;
    double valor;
};

// Notable rules here: DIV truncates toward zero (-7DIV2 is -3), MOD takes the dividend's sign,
// power binds tighter than a leading minus (-2^2 is -4), and an empty formula is 0. In "1E16+1+1"
// right grouping computes 1+1 = 2 first, and 1E16+2 is exact, whereas left grouping would round
// 1E16+1 back to 1E16 twice. In the last case 1E200*1E-200 = 1 is computed first, so nothing
// overflows.
TEST_F(Parser10, Valores) {
    const CasoValor casos[] = {
        {"1+2*3", 7},
        {"2*3+1", 7},
        {"10-4-3", 3},
        {"100/10/5", 2},
        {"7DIV2", 3},
        {"-7DIV2", -3},
        {"-7MOD3", -1},
        {"7MOD-3", 1},
        {"2^10", 1024},
        {"-2^2", -4},
        {"(2^3)^2", 64},
        {"2^(3^2)", 512},
        {"2*-5", -10},
        {"2--5", 7},
        {"2*((X))", 6},
        {"((1+2))*3", 9},
        {"-(A+B)*C", -20},
        {"-X*2", -6},
        {"A-B+C", 3},
        {"A+B-C", 1},
        {"A*B+C*D", 26},
        {"A*B/C", 1.5},
        {"A/B*C", 2.0 / 3.0 * 4.0},
        {"XDIVA", 1},
        {"XMODA", 1},
        {"X^2", 9},
        {"X^3", 27},
        {"X^4", 81},
        {"X^0.5", std::sqrt(3.0)},
        {"A^-1", 0.5},
        {"X^Y", 81},
        // Signs after DIV, MOD, "^" and an exponent's "E", inside operands.
        {"1+XDIV-2", 0},
        {"1+XMOD-2", 2},
        {"(XDIV-2)*2", -2},
        {"2*X^-1", 2.0 / 3.0},
        {"1+2E-1*X", 1.6},
        {"1+1.E+1", 11},
        {"X-1E-1-X", (3 - 0.1) - 3},
        {"  x*y  ", 12},
        {"", 0},
        // Grouping shows in rounding: "+" groups from the right, "*" too.
        {"1E16+1+1", 10000000000000002.0},
        {"1E200*1E200*1E-200", 1e200},
    };
    for (const CasoValor &caso : casos) {
        SCOPED_TRACE(caso.formula);
        EXPECT_DOUBLE_EQ(Valor(caso.formula), caso.valor);
    }
}

// ARG(0,0) gives -pi/2, the same as a negative second argument. CEIL and FLOOR keep whole numbers
// unchanged. INTPOWER truncates its exponent, so 3.9 acts as 3.
TEST_F(Parser10, Funcoes) {
    const double e = std::exp(1.0);
    const double c = 0.6366197723675813431;
    celula["D"] = 2.5 * c; // PH: 2.5 rounds to 2 (halves to even)
    celula["Y"] = 3.5 * c; // PH: 3.5 rounds to 4
    const CasoValor casos[] = {
        {"TAN(1)", std::tan(1.0)},
        {"SIN(PI/2)", 1},
        {"COS(0)", 1},
        {"SINH(1)", (e - 1 / e) / 2},
        {"COSH(1)", (e + 1 / e) / 2},
        {"ARCTAN(1)", kPi / 4},
        {"COTAN(1)", 1 / std::tan(1.0)},
        {"ARG(1,1)", kPi / 4},
        {"ARG(-1,0)", kPi},
        {"ARG(-1,-1)", kPi / 4 + kPi},
        {"ARG(0,2)", kPi / 2},
        {"ARG(0,0)", -kPi / 2},
        {"ARG(0,-2)", -kPi / 2},
        {"EXP(1)", e},
        {"LN(EXP(2))", 2},
        {"LOG10(1000)", 3},
        {"LOG2(8)", 3},
        {"SQR(-3)", 9},
        {"SQRT(16)", 4},
        {"ABS(-2.5)", 2.5},
        {"TRUNC(-2.7)", -2},
        {"INT(2.7)", 2},
        {"CEIL(1.2)", 2},
        {"CEIL(-1.5)", -1},
        {"CEIL(2)", 2},
        {"FLOOR(1.5)", 1},
        {"FLOOR(-1.5)", -2},
        {"FLOOR(-2)", -2},
        {"HEAV(-1)", 0},
        {"HEAV(0)", 1},
        {"SIGN(-3)", -1},
        {"SIGN(0)", 0},
        {"SIGN(2)", 1},
        {"ZERO(0)", 0},
        {"ZERO(5)", 1},
        {"PH(D)", kPi},
        {"PH(Y)", -kPi},
        {"PH(0)", 0},
        {"MAX(1,2)", 2},
        {"MAX(2,1)", 2},
        {"MIN(1,2)", 1},
        {"MIN(MAX(1,2),3)", 2},
        {"POWER(2,0.5)", std::sqrt(2.0)},
        {"POWER(-2,3)", -8},
        {"INTPOWER(2,-2)", 0.25},
        {"INTPOWER(2,3.9)", 8},
        {"LOGN(2,8)", 3},
        {"LOGN(10,1000)", 3},
        {"sin((X))", std::sin(3.0)},
        {"MAX(-A,B*C)", 12},
    };
    for (const CasoValor &caso : casos) {
        SCOPED_TRACE(caso.formula);
        // The tolerance is relative, 1e-12 times the expected magnitude, but never less than 1e-12
        // in absolute terms.
        EXPECT_NEAR(Valor(caso.formula), caso.valor, 1e-12 * std::max(1.0, std::fabs(caso.valor)));
    }
}

TEST_F(Parser10, ConstantesENumeros) {
    double pi = 7;
    parser.DefineVariable("PI", &pi); // can never be referenced
    const CasoValor casos[] = {
        {"PI", kPi},        {"-PI", -kPi},  {"PI*2", 2 * kPi}, {"2*-PI", -2 * kPi},
        {"1.5E3", 1500},    {"1e-2", 0.01}, {"1E+2", 100},     {".5", 0.5},
        {"5.", 5},          {"+5", 5},      {"-5", -5},        {"1E+5+1", 100001},
        {"2*1E+5", 200000}, {"007", 7},     {"1E-400", 0},
    };
    for (const CasoValor &caso : casos) {
        SCOPED_TRACE(caso.formula);
        EXPECT_DOUBLE_EQ(Valor(caso.formula), caso.valor);
    }
    // Each malformed number is rejected at compile time, and the whole text is echoed after the
    // message. 1E999 is refused rather than becoming infinity, while 1E-400 above silently
    // underflows to 0.
    for (const char *formula : {"1E", "1.2.3", "E5", "1,5", "1E999"}) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(ErroDeCompilacao(formula), std::string("Error parsing expression:\r") + formula);
    }
}

TEST_F(Parser10, SeparadorDecimalDoSistema) {
    // The separator is set through a static call, so it affects every parser. The test restores it
    // with 0 at the end; the EXPECT checks never abort, so that reset is always reached. With the
    // non-Pascal format "," is the decimal mark and "." is refused, and 1,5E1*2 is 15 * 2 = 30.
    TCustomParser::SetSystemDecimalSeparator(',');
    parser.SetPascalNumberformat(false);
    EXPECT_DOUBLE_EQ(Valor("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(Valor("1,5E1*2"), 30);
    EXPECT_DOUBLE_EQ(Valor("MAX(1,5)"), 5); // the arguments split at the first ","
    EXPECT_EQ(ErroDeCompilacao("1.5"), "Error parsing expression:\r1.5");
    parser.SetPascalNumberformat(true);
    EXPECT_DOUBLE_EQ(Valor("1.5"), 1.5);
    EXPECT_EQ(ErroDeCompilacao("1,5"), "Error parsing expression:\r1,5");
    TCustomParser::SetSystemDecimalSeparator(0);
}

struct CasoLista {
    const char *formula;
    const char *lista;
};

// The #k labels show the grouping. "A+B+C" first computes B+C into record 0 and then adds A to #0,
// and "*" works the same way. "-", "/", DIV and MOD chains start from the left. A mixed "A*B/C"
// computes B/C first. Brackets around a constant exponent fold away ("X^(2)" equals "X^2"). A lone
// operand, even bracketed, compiles to one record on that operand.
TEST_F(Parser10, OperacoesCompiladas) {
    const CasoLista casos[] = {
        {"A+B+C", "3(B,C) 3(A,#0)"},
        {"A-B-C", "4(A,B) 4(#0,C)"},
        {"A*B*C", "5(B,C) 5(A,#0)"},
        {"A/B/C", "6(A,B) 6(#0,C)"},
        {"ADIVBDIVC", "8(A,B) 8(#0,C)"},
        {"AMODBMODC", "7(A,B) 7(#0,C)"},
        {"A*B/C", "6(B,C) 5(A,#0)"},
        {"A/B*C", "6(A,B) 5(#0,C)"},
        {"A-B+C", "4(A,B) 3(#0,C)"},
        {"A+B*C", "5(B,C) 3(A,#0)"},
        {"(A+B)*(C+D)", "3(A,B) 3(C,D) 5(#0,#1)"},
        {"-A^2", "11(A,2) 2(#0)"},
        {"-A*B", "2(A) 5(#0,B)"},
        {"2^10", "9(2,10)"},
        {"X^2", "11(X,2)"},
        {"X^3", "12(X,3)"},
        {"X^4", "13(X,4)"},
        {"X^(2)", "11(X,2)"},
        {"X^-1", "9(X,-1)"},
        {"X^0.5", "10(X,0.5)"},
        {"X^Y", "10(X,Y)"},
        {"X^PI", "10(X,3.14159)"},
        {"X^2+SIN(Y)", "11(X,2) 14(Y) 3(#0,#1)"},
        {"SIN(A)+MAX(B,C)", "14(A) 15(B,C) 3(#0,#1)"},
        {"SIN((X))", "14(X)"},
        {"2*((X))", "5(2,X)"},
        {"X", "0(X)"},
        {"((X))", "0(X)"},
        {"5", "0(5)"},
    };
    for (const CasoLista &caso : casos) {
        SCOPED_TRACE(caso.formula);
        parser.SetExpression(caso.formula);
        EXPECT_EQ(Lista(), caso.lista);
    }
}

// The records are linked through Next in vector order, and FirstOperation is the first element.
// Calling each Func in that order leaves the result in the last Dest, which is the same procedure
// PelaLista uses as the reference.
TEST_F(Parser10, RegistrosEncadeadosComFuncao) {
    parser.SetExpression("X^2+SIN(Y)");
    const auto &ops = parser.Operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(parser.FirstOperation(), &ops[0]);
    EXPECT_EQ(ops[0].Next, &ops[1]);
    EXPECT_EQ(ops[1].Next, &ops[2]);
    EXPECT_EQ(ops[2].Next, nullptr);
    for (const TOperationRec &op : ops)
        EXPECT_NE(op.Func, nullptr);
    // Calling the functions in list order computes the formula.
    for (const TOperationRec &op : ops)
        op.Func(op);
    EXPECT_DOUBLE_EQ(*ops[2].Dest, 9 + std::sin(4.0));
    EXPECT_DOUBLE_EQ(parser.Value(), 9 + std::sin(4.0));
}

// Variables are pointers, so Value uses whatever the cells hold at call time. With "x" the single
// record's Dest is the caller's own cell. Redefining X is not an error, but the first cell stays
// bound. Names ignore case ("Nova" is found as "NOVA"), and the count of 7 is the six fixture
// names plus Nova.
TEST_F(Parser10, VariaveisSaoAsCelulasDoChamador) {
    parser.SetExpression("X*2+Y");
    EXPECT_DOUBLE_EQ(parser.Value(), 10);
    celula["X"] = -1.5;
    celula["Y"] = 0.25;
    EXPECT_DOUBLE_EQ(parser.Value(), -2.75);

    parser.SetExpression("x"); // one record, nothing computed: the cell itself
    ASSERT_EQ(parser.Operations().size(), 1u);
    EXPECT_EQ(parser.Operations()[0].Dest, &celula["X"]);
    celula["X"] = 42;
    EXPECT_DOUBLE_EQ(parser.Value(), 42);

    double outra = 100;
    parser.DefineVariable("X", &outra); // already defined: keeps the first cell
    EXPECT_DOUBLE_EQ(Valor("X"), 42);
    parser.DefineVariable("Nova", &outra);
    EXPECT_DOUBLE_EQ(Valor("NOVA+1"), 101);
    EXPECT_EQ(parser.Variables().size(), 7u);

    // ClearVariables also drops the expression, so Value gives 0 and X is no longer a known name.
    parser.ClearVariables();
    EXPECT_TRUE(parser.Variables().empty());
    EXPECT_EQ(parser.Expression(), "");
    EXPECT_DOUBLE_EQ(parser.Value(), 0);
    EXPECT_EQ(ErroDeCompilacao("X"), "Error parsing expression:\rX");
}

TEST_F(Parser10, NomesComOperadores) {
    // Names are taken literally, operator characters included.
    double v = 100;
    parser.DefineVariable("A+", &v);
    parser.DefineVariable("B-C", &v);
    EXPECT_DOUBLE_EQ(Valor("2*A+"), 200);
    EXPECT_DOUBLE_EQ(Valor("SIN(B-C)"), std::sin(100.0));
    // 3 - 8 comes from the fixture's B = 3 and C*2 = 8, not from the variable "B-C" that holds
    // 100.
    EXPECT_DOUBLE_EQ(Valor("B-C*2"), 3 - 8); // a split is found before the name
    EXPECT_DOUBLE_EQ(Valor("1+XDIV-2"), 0);
}

TEST_F(Parser10, NomesComDivEMod) {
    double dividendo = 10;
    parser.DefineVariable("DIVIDENDO", &dividendo);
    // With DIVIDENDO = 10, DIV A gives 10 DIV 2 = 5, and MOD B gives 10 MOD 3 = 1.
    EXPECT_DOUBLE_EQ(Valor("DIVIDENDODIVA"), 5);
    EXPECT_DOUBLE_EQ(Valor("DIVIDENDOMODB"), 1);
    double adivb = 99;
    parser.DefineVariable("ADIVB", &adivb); // a variable is tried before DIV
    EXPECT_DOUBLE_EQ(Valor("ADIVB"), 99);
}

// A chain of n operators: 1+1+...+1.
std::string Cadeia(const std::string &op, int n) {
    // n operators give n+1 ones. For example, Cadeia("+", 20) holds 20 "+" signs and evaluates to
    // 21.
    std::string texto = "1";
    for (int i = 0; i < n; ++i)
        texto += op + "1";
    return texto;
}

// Wraps X in n calls. For example, Aninhada("SIN", 2) is "SIN(SIN(X))", and with "-" it is
// "-(-(X))".
std::string Aninhada(const std::string &funcao, int n) {
    std::string texto = "X";
    for (int i = 0; i < n; ++i)
        texto = funcao + "(" + texto + ")";
    return texto;
}

// A tree of bracketed sums: full down to level 5 (32 operations whose operands
// lie at level 6), then `extras` further sums among those operands.
std::string Arvore(int nivel, int &extras) {
    // Levels 0 to 5 give 1+2+4+8+16+32 = 63 sums over 64 leaves. Because extras is shared by
    // reference and counted down across the whole recursion, the leftmost leaves become "(1+1)",
    // each adding one sum and one more 1. With 50 extras the value is 64 + 50 = 114, from 63 + 50
    // records.
    if (nivel == 6) {
        if (extras > 0) {
            --extras;
            return "(1+1)";
        }
        return "1";
    }
    const std::string esquerda = Arvore(nivel + 1, extras);
    const std::string direita = Arvore(nivel + 1, extras);
    return "(" + esquerda + "+" + direita + ")";
}

TEST_F(Parser10, Limites) {
    const std::string aninhamento = "Expression contains too many nestings";
    for (const char *op : {"+", "-", "*", "/", "DIV"}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(ErroDeCompilacao(Cadeia(op, 20)), "(compilou)");
        // One more operator than the 20 that compile crosses the nesting limit, so each operator
        // in a chain costs one level.
        EXPECT_EQ(ErroDeCompilacao(Cadeia(op, 21)), aninhamento);
    }
    EXPECT_DOUBLE_EQ(Valor(Cadeia("+", 20)), 21);
    EXPECT_EQ(ErroDeCompilacao(Aninhada("SIN", 20)), "(compilou)");
    EXPECT_EQ(ErroDeCompilacao(Aninhada("SIN", 21)), aninhamento);
    EXPECT_EQ(ErroDeCompilacao(Aninhada("-", 20)), "(compilou)");
    EXPECT_EQ(ErroDeCompilacao(Aninhada("-", 21)), aninhamento);
    // Brackets alone add no level.
    EXPECT_EQ(ErroDeCompilacao(std::string(1000, '(') + "X" + std::string(1000, ')') + "+1"),
              "(compilou)");

    int extras = 50;
    const std::string cinquenta = Arvore(0, extras);
    // The 50 extra sums all lie at one level, which is the most ParserMaxOperationsPerLevel
    // allows.
    EXPECT_DOUBLE_EQ(Valor(cinquenta), 114);
    EXPECT_EQ(parser.Operations().size(), 63u + 50u);
    extras = 51;
    // A 51st sum at the same level exceeds that count, and the failed compile leaves no records
    // behind.
    EXPECT_EQ(ErroDeCompilacao(Arvore(0, extras)), "Expression is too complex");
    EXPECT_TRUE(parser.Operations().empty());
}

// Each failed compile leaves no records, and Value then returns 0 instead of throwing. A sign
// straight after "*", or after a binary "-", is refused, unlike after DIV, MOD and "^" as Valores
// shows. "2^3^2" needs brackets. The message lists the parts of the text separated by "\r".
TEST_F(Parser10, MensagensDeCompilacao) {
    const struct {
        const char *formula;
        const char *mensagem;
    } casos[] = {
        {"1 +2", "Expression has blanks"},
        {"(1+2", "Missing brackets in expression (\")\")"},
        {"SIN(X", "Missing brackets in expression (\")\")"},
        {"1+2)", "Missing brackets in expression (\"(\")"},
        {")1+2(", "Error parsing expression:\r)1+2("}, // "+" is not outside brackets
        {"--5", "Error parsing expression:\r-\r5"},
        {"2*-X", "Error parsing expression:\r2\r-X"},
        {"2^3^2", "Error parsing expression:\r2^3\r2"},
        {"@", "Error parsing expression:\r@"},
        {"SIN(1,2)", "Error parsing expression:\rSIN(1,2)"},
        {"FOO(X)", "Error parsing expression:\rFOO(X)"},
        {"X+", "Error parsing expression:\rX+"},
        {"MAX(X,)", "Error parsing expression:\rMAX(X,)"},
        {"   ", "Error parsing expression:\r"},
        {"(X)(Y)", "Error parsing expression:\r(X)(Y)"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.formula);
        EXPECT_EQ(ErroDeCompilacao(caso.formula), caso.mensagem);
        EXPECT_TRUE(parser.Operations().empty());
        EXPECT_DOUBLE_EQ(parser.Value(), 0);
    }
    EXPECT_STREQ(EParserInternalError().what(), "TParser internal error");
    // Every compile error is an EMathParserError of its own class.
    EXPECT_THROW(parser.SetExpression("1 +2"), EExpressionHasBlanks);
    EXPECT_THROW(parser.SetExpression("(1"), EMissMatchingBracket);
    EXPECT_THROW(parser.SetExpression(Cadeia("+", 21)), ETooManyNestings);
    EXPECT_THROW(parser.SetExpression("2*-X"), ESyntaxError);
}

// With a handler set, SetExpression does not throw. It passes the parser and the exception to the
// handler once, sets the parse-error flag, keeps the failed text as Expression and leaves no
// records. A later good text clears the flag without calling the handler again.
TEST_F(Parser10, OnParserError) {
    std::vector<std::string> recebidos;
    TCustomParser *origem = nullptr;
    parser.OnParserError = [&](TCustomParser *sender, const std::exception &e) {
        origem = sender;
        recebidos.push_back(e.what());
    };
    parser.SetExpression("X+1");
    EXPECT_FALSE(parser.ParseError());
    EXPECT_NO_THROW(parser.SetExpression("2*-X"));
    EXPECT_TRUE(parser.ParseError());
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0], "Error parsing expression:\r2\r-X");
    EXPECT_EQ(origem, &parser);
    EXPECT_TRUE(parser.Operations().empty());
    EXPECT_DOUBLE_EQ(parser.Value(), 0);
    EXPECT_EQ(parser.Expression(), "2*-X");
    parser.SetExpression("X+1");
    EXPECT_FALSE(parser.ParseError());
    EXPECT_DOUBLE_EQ(parser.Value(), 4);
    EXPECT_EQ(recebidos.size(), 1u);
}

TEST_F(Parser10, FuncoesNovasEDuplicadas) {
    // An added function receives its record and writes its result through Dest. A name already
    // taken is refused with invalid_argument, whatever its case and whether it takes one or two
    // arguments.
    parser.AddFunctionOneParam("DOBRO", [](const TOperationRec &op) { *op.Dest = 2 * *op.Arg1; });
    EXPECT_DOUBLE_EQ(Valor("DOBRO(X)+1"), 7);
    EXPECT_THROW(parser.AddFunctionOneParam("sin", [](const TOperationRec &) {}),
                 std::invalid_argument);
    EXPECT_THROW(parser.AddFunctionTwoParam("MAX", [](const TOperationRec &) {}),
                 std::invalid_argument);
    // A function result that is no number is an evaluation error too.
    parser.AddFunctionOneParam("INFINITO", [](const TOperationRec &op) {
        *op.Dest = std::numeric_limits<double>::infinity();
    });
    EXPECT_THROW(Valor("INFINITO(1)"), EOverflow);
}

// Catches the expected class first. An exception of any other std::exception class comes back with
// a prefix, so the comparison fails visibly. "(sem erro)" marks a formula that evaluated.
template <class E> std::string ErroDeAvaliacao(TCustomParser &parser, const std::string &formula) {
    parser.SetExpression(formula);
    try {
        parser.Value();
    } catch (const E &e) {
        return e.what();
    } catch (const std::exception &e) {
        return std::string("classe errada: ") + e.what();
    }
    return "(sem erro)";
}

TEST_F(Parser10, ErrosDeAvaliacao) {
    const std::string zero = "Floating point division by zero";
    const std::string divisao = "Division by zero";
    const std::string estouro = "Floating point overflow";
    const std::string inteiro = "Integer overflow";
    const std::string log =
        "Invalid floating point operation: logarithm of zero or of a negative number";
    celula["D"] = 0;
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "1/D"), zero);
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "D/D"), zero);
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "COTAN(D)"), zero);
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "D^-1"), zero);
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "POWER(D,-0.5)"), zero);
    // LOGN(1,5) divides by the logarithm of 1, which is zero.
    EXPECT_EQ(ErroDeAvaliacao<EZeroDivide>(parser, "LOGN(1,5)"), zero);
    EXPECT_EQ(ErroDeAvaliacao<EDivByZero>(parser, "XDIVD"), divisao);
    EXPECT_EQ(ErroDeAvaliacao<EDivByZero>(parser, "XMODD"), divisao);
    EXPECT_EQ(ErroDeAvaliacao<EDivByZero>(parser, "XDIV0.5"), divisao); // trunc(0.5) = 0
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "1E308*10"), estouro);
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "EXP(1000)"), estouro);
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "1E200^2"), estouro);
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "HEAV(1E308*10)"), estouro); // not swallowed
    // 1E19 is above the largest 64-bit integer, about 9.22E18, so DIV cannot convert it.
    EXPECT_EQ(ErroDeAvaliacao<EIntOverflow>(parser, "1E19DIV1"), inteiro);
    EXPECT_EQ(ErroDeAvaliacao<EIntOverflow>(parser, "X^1E10"), inteiro);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "SQRT(-1)"),
              "Invalid floating point operation: square root of a negative number");
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "LN(0)"), log);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "LOG10(-1)"), log);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "LOG2(D)"), log);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "LOGN(-2,8)"), log);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "(-8)^(1/3)"),
              "Invalid floating point operation: negative number raised to a fractional power");

    // The most negative 64-bit integer: DIV -1 overflows, MOD -1 is 0; no trap.
    celula["D"] = -9223372036854775808.0;
    // -2^63 is exact as a double, but its quotient by -1, 2^63, is one past the largest 64-bit
    // integer.
    EXPECT_EQ(ErroDeAvaliacao<EIntOverflow>(parser, "DDIV-1"), inteiro);
    EXPECT_DOUBLE_EQ(Valor("DMOD-1"), 0);
    EXPECT_DOUBLE_EQ(Valor("DDIV1"), -9223372036854775808.0);

    // A variable that holds no number is reported by name, even alone, even
    // where the arithmetic would hide it (1/inf is 0).
    celula["D"] = std::numeric_limits<double>::quiet_NaN();
    const std::string invalido =
        "Invalid floating point operation: variable D is not a finite number";
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "X+D"), invalido);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "D"), invalido);
    celula["D"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "SIN(D)"), invalido);
    EXPECT_EQ(ErroDeAvaliacao<EInvalidOp>(parser, "1/D"), invalido);
    // A step that overflows is reported even when a later step would hide it.
    celula["D"] = 1e300;
    // D*D overflows to infinity, and 1/infinity would be 0, so the overflow must be caught at its
    // own step.
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "1/(D*D)"), estouro);
    // -D is computed first and then times D, so the overflow comes before the square root of a
    // negative number and is the error reported.
    EXPECT_EQ(ErroDeAvaliacao<EOverflow>(parser, "SQRT(-D*D)"), estouro);
    // An intermediate infinity inside a function whose result is right is no error.
    EXPECT_DOUBLE_EQ(Valor("ARG(1E-300,D)"), kPi / 2);

    // After an error the same formula evaluates again once the data allow it.
    parser.SetExpression("X/Y");
    celula["Y"] = 0;
    EXPECT_THROW(parser.Value(), EZeroDivide);
    celula["Y"] = 2;
    EXPECT_DOUBLE_EQ(parser.Value(), 1.5);
    // Evaluation errors share one base class.
    celula["Y"] = 0;
    EXPECT_THROW(parser.Value(), EMathEvalError);
}

TEST_F(Parser10, NaoHaZeroNegativo) {
    // Both results would be -0 (negating 0, and the ceiling of -0.5), and both come back as +0.
    EXPECT_FALSE(std::signbit(Valor("-0")));
    EXPECT_FALSE(std::signbit(Valor("CEIL(-0.5)")));
}

// The random source is static and shared by every parser. The same seed repeats the same sequence,
// values lie in [0, 1), and two consecutive draws differ.
TEST_F(Parser10, AleatorioSemeado) {
    parser.SetExpression("RANDOM(0)");
    TCustomParser::SeedRandom(12345);
    std::vector<double> primeira;
    for (int i = 0; i < 20; ++i)
        primeira.push_back(parser.Value());
    TCustomParser::SeedRandom(12345);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(parser.Value(), primeira[i]);
    for (double v : primeira) {
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_NE(primeira[0], primeira[1]);

    // RND(x) is int(x) times the next number of the same source.
    TCustomParser::SeedRandom(7);
    const double proximo = TCustomParser::RandomNumber();
    TCustomParser::SeedRandom(7);
    // 10.9 is truncated to 10 before multiplying by the next number of the source.
    EXPECT_DOUBLE_EQ(Valor("RND(10.9)"), 10 * proximo);
}

TEST(Parser10Build, LimitesDeclarados) {
    // These are the limits the chains of 20 and the 50 extra sums in Limites are built around.
    EXPECT_EQ(ParserMaxNestingLevel, 20);
    EXPECT_EQ(ParserMaxOperationsPerLevel, 50);
}

} // namespace
