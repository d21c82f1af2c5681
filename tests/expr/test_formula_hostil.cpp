// Hostile formula texts: long, deeply nested or malformed input up to 64 KiB
// must compile or fail with one of the parser's messages, without exhausting
// the stack.
#include "expr/parser10.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

// The largest text tried. Every case asserts that its text is no longer than this.
constexpr std::size_t kMax = 64 * 1024;

// Appends whole copies only while they fit, so the length is the largest multiple of parte.size()
// not above tamanho. For example, Repete("A+", kMax - 1) gives 32767 copies, 65534 characters, and
// the trailing "A" then makes 65535.
std::string Repete(const std::string &parte, std::size_t tamanho) {
    std::string texto;
    while (texto.size() + parte.size() <= tamanho)
        texto += parte;
    return texto;
}

std::string Aninha(const std::string &abre, const std::string &meio, const std::string &fecha) {
    // The depth is chosen so that the whole text fits in kMax. For "(", "A", ")" that is (65536 -
    // 1) / 2 = 32767 pairs, giving 65535 characters.
    const std::size_t vezes = (kMax - meio.size()) / (abre.size() + fecha.size());
    std::string texto;
    for (std::size_t i = 0; i < vezes; ++i)
        texto += abre;
    texto += meio;
    for (std::size_t i = 0; i < vezes; ++i)
        texto += fecha;
    return texto;
}

// Compiles and evaluates; returns the compile error's message, or "" when the
// text compiled.  Any other exception fails the test.
std::string Compila(const std::string &texto) {
    // Two variables are defined so that the letters A and B in the texts resolve to names rather
    // than failing as unknown.
    double a = 1.5, b = -2;
    TCustomParser parser;
    parser.DefineVariable("A", &a);
    parser.DefineVariable("B", &b);
    try {
        parser.SetExpression(texto);
    } catch (const EMathParserError &e) {
        // A failed compile must also set the parse-error flag and leave no compiled operations.
        // This is checked for every hostile text, not just the listed ones.
        EXPECT_TRUE(parser.ParseError());
        EXPECT_TRUE(parser.Operations().empty());
        return e.what();
    }
    // Evaluation errors are expected here (division by zero, B negative under a root and so on)
    // and are ignored. Any exception of another class escapes Compila and fails the test.
    try {
        parser.Value();
    } catch (const EMathEvalError &) {
    }
    return "";
}

struct Caso {
    const char *nome;
    std::string texto;
    // There are three cases: a message to match exactly, "" for a text that must compile, or
    // nullopt when only surviving without a crash is checked.
    std::optional<std::string> mensagem; // expected compile message ("" = compiles); none: any
};

// The nullopt cases pass as long as compiling ends with some message or none. The chains of one
// operator stop at the nesting limit, while the redundant brackets compile because brackets alone
// add no level.
TEST(FormulaHostil, TextosLongosFalhamComMensagemDoParser) {
    const Caso casos[] = {
        {"soma longa", Repete("A+", kMax - 1) + "A", "Expression contains too many nestings"},
        {"soma longa com operador no fim", Repete("A+", kMax), std::nullopt},
        {"diferenca longa", Repete("A-", kMax - 1) + "A", "Expression contains too many nestings"},
        {"sinal no inicio", "+" + Repete("A-", kMax - 2) + "A", std::nullopt},
        {"produto longo", Repete("A*", kMax - 1) + "A", "Expression contains too many nestings"},
        {"quociente longo", Repete("A/", kMax - 1) + "A", "Expression contains too many nestings"},
        {"DIV longo", Repete("ADIV", kMax - 1) + "A", "Expression contains too many nestings"},
        {"letras DIV MOD", Repete("DIVMOD", kMax), std::nullopt},
        {"potencias", Repete("A^", kMax - 1) + "A", std::nullopt},
        {"parenteses redundantes", Aninha("(", "A", ")"), ""},
        {"parenteses com soma", Aninha("(", "A+B", ")"), ""},
        {"funcoes aninhadas", Aninha("SIN(", "A", ")"), "Expression contains too many nestings"},
        {"negacoes aninhadas", Aninha("-(", "A", ")"), "Expression contains too many nestings"},
        {"somas aninhadas", Aninha("(A+", "A", ")"), "Expression contains too many nestings"},
        {"somas aninhadas a esquerda", Aninha("(", "A", "+A)"),
         "Expression contains too many nestings"},
        {"so abre", std::string(kMax, '('), "Missing brackets in expression (\")\")"},
        {"so fecha", std::string(kMax, ')'), "Missing brackets in expression (\"(\")"},
        {"invertidos", Repete(")(", kMax), std::nullopt},
        {"numero enorme", std::string(kMax, '9'),
         "Error parsing expression:\r" + std::string(kMax, '9')},
        {"numeros e sinais", Repete("1E+1-", kMax - 1) + "1", std::nullopt},
        {"virgulas", "MAX(" + Repete("A,", kMax - 6) + "A)", std::nullopt},
        {"max aninhado", Aninha("MAX(A,", "A", ")"), "Expression contains too many nestings"},
        {"operadores soltos", Repete("+-*/^", kMax), std::nullopt},
        {"brancos", std::string(kMax - 1, ' ') + "A", ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_LE(caso.texto.size(), kMax);
        const std::string mensagem = Compila(caso.texto);
        // The compile result is compared only when the case names one.
        if (caso.mensagem) {
            EXPECT_EQ(mensagem, *caso.mensagem);
        }
    }
}

TEST(FormulaHostil, TextoAleatorio) {
    // Random text over the formula alphabet, some of it 64 KiB long.
    const std::string alfabeto = "AB0123456789.E+-*/^(),DIVMODSINPI ";
    // The fixed seed makes every run draw the same texts. The first 290 are under 200 characters
    // and the last 10 are exactly kMax.
    std::mt19937_64 gerador(20240601);
    for (int i = 0; i < 300; ++i) {
        const std::size_t tamanho = i < 290 ? gerador() % 200 : kMax;
        std::string texto;
        for (std::size_t j = 0; j < tamanho; ++j)
            texto += alfabeto[gerador() % (alfabeto.size() - (i % 2))]; // odd i: no blanks
        Compila(texto);
    }
}

} // namespace
