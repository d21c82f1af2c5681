// A compiled formula of 20 operations evaluated 1,000,000 times over changing
// variables, against the same arithmetic written directly in C++ (with the
// parser's grouping) in the same run.  The counter "razao" is the formula's
// time over the direct code's.
#include "expr/parser10.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace {
constexpr int N = 1000000;

// 20 operations of "+", "-", "*" and "/".
const char *const kFormula = "(A+B)*(C-D)/(E+1)+A*B-C*D+(A-E)*(B+C)/(D+2)-A/(B+3)+E*E";

struct Valores {
    std::vector<double> a, b, c, d, e;
};

Valores valores() {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> dist(0.5, 1000);
    Valores v;
    for (auto *lista : {&v.a, &v.b, &v.c, &v.d, &v.e}) {
        lista->resize(N);
        for (double &x : *lista)
            x = dist(g);
    }
    return v;
}

// The parser's grouping: "+" from the right, "-" from the left, a product
// with a quotient on its right takes the quotient first.
inline double direto(double A, double B, double C, double D, double E) {
    return ((A + B) * ((C - D) / (E + 1))) +
           (((A * B) - (C * D)) + ((((A - E) * ((B + C) / (D + 2))) - (A / (B + 3))) + (E * E)));
}

// Processor time of this thread: the machine may be busy with other work.
double agora() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// encadeado: each evaluation's variables depend on the previous result (a
// running total, as group totals are), so neither side can overlap one
// evaluation with the next; otherwise the evaluations are independent and the
// direct code runs several at once (the compiler may even vectorise it).
void Formula(benchmark::State &estado) {
    const bool encadeado = estado.range(0) != 0;
    const Valores v = valores();
    double A = 0, B = 0, C = 0, D = 0, E = 0;
    TCustomParser parser;
    parser.DefineVariable("A", &A);
    parser.DefineVariable("B", &B);
    parser.DefineVariable("C", &C);
    parser.DefineVariable("D", &D);
    parser.DefineVariable("E", &E);
    parser.SetExpression(kFormula);
    if (parser.Operations().size() != 20) {
        std::fprintf(stderr, "a formula tem %zu operações, não 20\n", parser.Operations().size());
        std::abort();
    }
    for (int i = 0; i < 1000; ++i) {
        A = v.a[i], B = v.b[i], C = v.c[i], D = v.d[i], E = v.e[i];
        if (parser.Value() != direto(A, B, C, D, E)) {
            std::fprintf(stderr, "a formula e o código direto divergem\n");
            std::abort();
        }
    }
    double tFormula = 0, tDireto = 0;
    for (auto _ : estado) {
        double soma = 0;
        const double t0 = agora();
        for (int i = 0; i < N; ++i) {
            const double elo = encadeado ? soma * 0.0 : 0.0; // 0, yet it waits for soma
            A = v.a[i] + elo, B = v.b[i], C = v.c[i], D = v.d[i], E = v.e[i];
            soma += parser.Value();
        }
        const double t1 = agora();
        for (int i = 0; i < N; ++i) {
            const double elo = encadeado ? soma * 0.0 : 0.0;
            soma += direto(v.a[i] + elo, v.b[i], v.c[i], v.d[i], v.e[i]);
        }
        const double t2 = agora();
        benchmark::DoNotOptimize(soma);
        tFormula += t1 - t0;
        tDireto += t2 - t1;
    }
    estado.counters["ns_formula"] = tFormula * 1e9 / (double(estado.iterations()) * N);
    estado.counters["ns_direto"] = tDireto * 1e9 / (double(estado.iterations()) * N);
    estado.counters["razao"] = tFormula / tDireto;
}
BENCHMARK(Formula)
    ->ArgName("encadeado")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
