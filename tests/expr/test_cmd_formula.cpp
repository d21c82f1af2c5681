// ziduriv-run formula "TEXTO" [NOME=VALOR ...], run as a separate process.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds what one run produced. codigo stays -1 when a pipe could not be created, because Executa
// then returns a default Resultado, and also when the child did not exit normally.
struct Resultado {
    int codigo = -1;
    std::string saida;
    std::string erro;
};

// Reads until read returns 0, meaning every write end is closed, or -1 on error, and then closes
// fd itself, so the caller must not close it again. It blocks for as long as any process still
// holds a write end of the pipe.
std::string LeTudo(int fd) {
    std::string texto;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        texto.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return texto;
}

Resultado Executa(const std::vector<std::string> &argumentos) {
    const std::string programa = ZIDURIV_BIN_DIR "/ziduriv-run";
    std::vector<std::string> todos{programa, "formula"};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    std::vector<char *> argv;
    for (std::string &a : todos)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int saida[2], erro[2];
    // When a pipe cannot be made, the default Resultado comes back with codigo -1.
    if (pipe(saida) != 0 || pipe(erro) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, standard output and standard error are redirected into the write ends.
        // Then all four original descriptors are closed, so that 1 and 2 are the only writers the
        // child holds. execv returns only on failure, and _exit(127) then leaves without running
        // the copied test process's exit handlers.
        dup2(saida[1], 1);
        dup2(erro[1], 2);
        close(saida[0]);
        close(erro[0]);
        close(saida[1]);
        close(erro[1]);
        execv(programa.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its own write ends. Otherwise LeTudo would never see end of file,
    // because the parent itself would still count as a writer.
    close(saida[1]);
    close(erro[1]);
    Resultado r;
    // The outputs are short: reading one pipe to its end cannot block the other.
    r.saida = LeTudo(saida[0]);
    r.erro = LeTudo(erro[0]);
    int status = 0;
    // The child is reaped only after both pipes are drained. A failed execv shows up as code 127,
    // and death by a signal shows up as -1.
    waitpid(pid, &status, 0);
    r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Each value is printed with the fewest digits that read back to the same double, plus a newline.
// For example, 0.1+0.2 needs all 17 digits, while 1E300*10 prints as 1e+301. "x" with "X=1" shows
// that names match regardless of case.
TEST(CmdFormula, ImprimeOValorMaisCurto) {
    const struct {
        std::vector<std::string> argumentos;
        const char *saida;
    } casos[] = {
        {{"1+2*3"}, "7\n"},
        {{"X*2+Y", "X=1.25", "Y=-0.5"}, "2\n"},
        {{"x/3", "X=1"}, "0.3333333333333333\n"},
        {{"0.1+0.2"}, "0.30000000000000004\n"},
        {{"1E300*10"}, "1e+301\n"},
        {{"PI"}, "3.141592653589793\n"},
        {{"A", "A=+2.5e3"}, "2500\n"},
        {{"NOME_LONGO+1", "NOME_LONGO=41"}, "42\n"},
        {{"X", "X=1", "X=2"}, "1\n"}, // the first definition stays
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.argumentos[0]);
        const Resultado r = Executa(caso.argumentos);
        EXPECT_EQ(r.codigo, 0) << r.erro;
        EXPECT_EQ(r.saida, caso.saida);
        EXPECT_EQ(r.erro, "");
    }
}

TEST(CmdFormula, OValorLidoDeVoltaEOMesmo) {
    const Resultado r = Executa({"X/7", "X=22"});
    ASSERT_EQ(r.codigo, 0);
    double lido = 0;
    ASSERT_FALSE(r.saida.empty());
    // The parse stops one character short to leave out the trailing newline. The ASSERT_FALSE
    // above keeps size() - 1 from wrapping around on empty output.
    std::from_chars(r.saida.data(), r.saida.data() + r.saida.size() - 1, lido);
    EXPECT_EQ(lido, 22.0 / 7.0);
}

// Compile and evaluation errors alike end with exit code 1, nothing on standard output, and the
// parser's message plus a newline on standard error. The message keeps its "\r" separators between
// the parts of the text.
TEST(CmdFormula, ErrosNaSaidaDeErro) {
    const struct {
        std::vector<std::string> argumentos;
        const char *erro;
    } casos[] = {
        {{"1 + 2"}, "Expression has blanks\n"},
        {{"2*-X", "X=1"}, "Error parsing expression:\r2\r-X\n"},
        {{"(1+2"}, "Missing brackets in expression (\")\")\n"},
        {{"X/0", "X=1"}, "Floating point division by zero\n"},
        {{"5DIV0"}, "Division by zero\n"},
        {{"SQRT(-1)"}, "Invalid floating point operation: square root of a negative number\n"},
        {{"EXP(1000)"}, "Floating point overflow\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.argumentos[0]);
        const Resultado r = Executa(caso.argumentos);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.saida, "");
        EXPECT_EQ(r.erro, caso.erro);
    }
}

TEST(CmdFormula, VariavelMalFormada) {
    // The malformed forms tried are: no "=", an empty name, a comma decimal, a word, and infinity.
    // Each error text must quote the argument back.
    for (const char *variavel : {"X", "=1", "X=1,5", "X=abc", "X=inf"}) {
        SCOPED_TRACE(variavel);
        const Resultado r = Executa({"X", variavel});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.saida, "");
        EXPECT_NE(r.erro.find(variavel), std::string::npos) << r.erro;
    }
}

} // namespace
