// The fast evaluator against the operation list it was built from: the same
// values, the same errors, and no error hidden by the order it runs in.
#include "expr/p10exec.h"
#include "expr/parser10.h"
#include "pela_lista.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const kNomes[] = {"A", "B", "C", "X", "Y"};

class Avaliador : public ::testing::Test {
protected:
    Avaliador() {
        for (int i = 0; i < 5; ++i)
            parser.DefineVariable(kNomes[i], &celula[i]);
    }

    bool PelaLista(double &valor) const { return ::PelaLista(parser, valor); }

    double celula[5] = {};
    TCustomParser parser;
};

// Random formulas whose shape the brackets fix exactly (the compiler drops
// brackets around an operand), over variables, numbers, the four operations,
// negation, powers, DIV, MOD and functions of one and two arguments.
class Gerador {
public:
    explicit Gerador(unsigned semente) : m_g(semente) {}

    std::string Formula(int profundidade) {
        if (profundidade == 0 || Sorteio(4) == 0)
            return Folha();
        const std::string a = "(" + Formula(profundidade - 1) + ")";
        switch (Sorteio(14)) {
        case 0:
            return "(-" + a + ")";
        case 1:
            return a + "^" + std::to_string(2 + Sorteio(4)); // 2, 3, 4 and 5
        case 2:
            return a + "^" + kNomes[Sorteio(5)];
        case 3:
            return "ABS" + a;
        case 4:
            return "MAX(" + Formula(profundidade - 1) + "," + Formula(profundidade - 1) + ")";
        case 5:
            return a + (Sorteio(2) ? "DIV" : "MOD") + "(" + Formula(profundidade - 1) + ")";
        default: {
            static const char kOps[] = "+-*/";
            return a + kOps[Sorteio(4)] + "(" + Formula(profundidade - 1) + ")";
        }
        }
    }

private:
    unsigned Sorteio(unsigned n) { return static_cast<unsigned>(m_g() % n); }
    std::string Folha() {
        static const char *const kNumeros[] = {"2", "0.5", "3", "0", "1E200"};
        return Sorteio(3) ? kNomes[Sorteio(5)] : kNumeros[Sorteio(5)];
    }
    std::mt19937 m_g;
};

TEST_F(Avaliador, ValoresEErrosComoAListaDeOperacoes) {
    const double valores[][5] = {
        {2, 3, 4, 5, 6},
        {-1.5, 0.25, 7, -3, 1e-3},
        {0, 1, -1, 1e150, 0.5}, // zero divisors, overflows
    };
    Gerador gerador(20261212);
    std::set<std::string> formas;
    int erros = 0;
    for (int n = 0; n < 6000; ++n) {
        std::string formula = gerador.Formula(5);
        // Some formulas draw random numbers, which makes the whole formula run
        // in list order.
        if (n % 4 == 3)
            formula = "(" + formula + ")-RND(" + gerador.Formula(3) + ")";
        SCOPED_TRACE(formula);
        parser.SetExpression(formula);
        for (const TEvalStep &passo : BuildEvalProgram(parser.Operations()))
            formas.insert(EvalStepName(passo));
        for (const auto &linha : valores) {
            std::copy(std::begin(linha), std::end(linha), celula);
            double esperado = 0;
            TCustomParser::SeedRandom(n);
            const bool ok = PelaLista(esperado);
            TCustomParser::SeedRandom(n);
            try {
                const double valor = parser.Value();
                ASSERT_TRUE(ok) << "a lista falha, a avaliação deu " << valor;
                ASSERT_EQ(valor, esperado);
                ASSERT_FALSE(std::signbit(valor) && valor == 0);
                if (!parser.Operations().empty()) {
                    ASSERT_EQ(*parser.Operations().back().Dest + 0.0, valor);
                }
            } catch (const EMathEvalError &e) {
                ASSERT_FALSE(ok) << "a lista dá " << esperado
                                 << ", a avaliação falhou: " << e.what();
                ++erros;
            }
        }
    }
    // The formulas went through every step shape and errors happened.
    std::set<std::string> todas = {"Load", "Store", "Neg", "Sq", "Cube", "Fourth", "Call", "End"};
    for (const char *o1 : {"Add", "Sub", "Mul", "Div"}) {
        for (const char *forma : {"LL_", "AL_", "LA_", "SLL_", "ALEnd_"})
            todas.insert(forma + std::string(o1));
        for (const char *o2 : {"Add", "Sub", "Mul", "Div"}) {
            for (const char *forma : {"PA_", "AP_", "LP_", "SLP_", "PL_", "SPL_"})
                todas.insert(forma + std::string(o1) + "_" + o2);
            for (const char *o3 : {"Add", "Sub", "Mul", "Div"})
                for (const char *forma : {"PP_", "SPP_"})
                    todas.insert(forma + std::string(o1) + "_" + o2 + "_" + o3);
        }
    }
    for (const std::string &forma : todas)
        EXPECT_TRUE(formas.count(forma)) << forma;
    EXPECT_GT(erros, 0);
}

struct CasoErro {
    const char *formula;
    const char *mensagem;
};

// Each formula has a step whose failure a later step hides (x / inf is 0, a
// function may map infinity to a number) or whose error is not the first in
// list order; the message is the one of the first operation of the list that
// fails.
TEST_F(Avaliador, ErroEscondidoOuForaDeOrdem) {
    const CasoErro casos[] = {
        {"X/(1/A)", "Floating point division by zero"},       // divisor in the accumulator
        {"SIN(X)/(1/A)", "Floating point division by zero"},  // divisor a pair
        {"(X+Y)/(1/A+X)", "Floating point division by zero"}, // pair over the accumulator
        {"X/(B*1E200)", "Floating point overflow"},           // overflow as divisor
        {"(X*Y)/(SIN(X)/(1/A))", "Floating point division by zero"},
        {"HEAV(1/A)", "Floating point division by zero"}, // hidden by a function
        {"MAX(1,B*1E200)", "Floating point overflow"},
        {"ZERO(X/A)+1", "Floating point division by zero"},
        {"(1/A)DIV2", "Floating point division by zero"},
        // Both sides fail; the list computes the left one first.
        {"SQRT(-1)+LN(0)", "Invalid floating point operation: square root of a negative number"},
        {"(B*1E200)+1/A", "Floating point overflow"},
        {"X/A-(B*1E200)", "Floating point division by zero"},
    };
    celula[0] = 0;     // A
    celula[1] = 1e200; // B
    celula[3] = 3;     // X
    celula[4] = 4;     // Y
    for (const CasoErro &caso : casos) {
        SCOPED_TRACE(caso.formula);
        parser.SetExpression(caso.formula);
        try {
            const double valor = parser.Value();
            ADD_FAILURE() << "sem erro: " << valor;
        } catch (const EMathEvalError &e) {
            EXPECT_EQ(std::string(e.what()), caso.mensagem);
        }
    }
}

// The random numbers of a seeded source go to the calls in list order (the
// deeper operation first, then left to right), however the evaluator orders
// the arithmetic around them.
TEST_F(Avaliador, AleatoriosNaOrdemDaLista) {
    struct Caso {
        const char *formula;
        double (*valor)(double primeiro, double segundo);
    };
    const Caso casos[] = {
        {"RANDOM(0)-RANDOM(0)", [](double p, double s) { return p - s; }},
        {"RND(10)/(1+SIN(RANDOM(0)))",
         [](double p, double s) { return 10 * s / (1 + std::sin(p)); }},
        {"(X+RANDOM(0))*(Y-RANDOM(0))", [](double p, double s) { return (3 + p) * (4 - s); }},
    };
    celula[3] = 3;
    celula[4] = 4;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.formula);
        parser.SetExpression(caso.formula);
        TCustomParser::SeedRandom(99);
        const double primeiro = TCustomParser::RandomNumber();
        const double segundo = TCustomParser::RandomNumber();
        TCustomParser::SeedRandom(99);
        EXPECT_EQ(parser.Value(), caso.valor(primeiro, segundo));
    }
}

// A formula that is only a variable reads the caller's cell and leaves it alone.
TEST_F(Avaliador, VariavelSozinhaNaoEscreveNaCelula) {
    parser.SetExpression("X");
    celula[3] = -0.0;
    EXPECT_FALSE(std::signbit(parser.Value()));
    EXPECT_TRUE(std::signbit(celula[3]));
}

} // namespace
