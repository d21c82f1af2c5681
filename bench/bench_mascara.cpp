// Masks at report speed: 1,000,000 numbers with ",0.00" and 1,000,000 dates
// with "dd/mm/yyyy", each against a plain snprintf / strftime loop that writes
// text of the same length, in the same run.  The counter "razao" is the mask's
// time over the reference's.
#include "report/mascara.h"

#include <QLocale>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {
constexpr int N = 1000000;

const TConfigRegional &brasil() {
    static const TConfigRegional c =
        TConfigRegional::DoLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return c;
}

std::vector<double> numeros() {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> d(0, 1000000);
    std::vector<double> v(N);
    for (auto &x : v)
        x = d(g);
    return v;
}

// Dates from 1990 to 2030, as date-time values and as Unix times.
std::vector<double> datas() {
    std::mt19937_64 g(7);
    std::uniform_int_distribution<int> d(32874, 47484);
    std::vector<double> v(N);
    for (auto &x : v)
        x = d(g);
    return v;
}

// Processor time of this thread: the machine may be busy with other work,
// which must not count against either side.
double agora() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double segundos(double a, double b) {
    return b - a;
}

void contadores(benchmark::State &estado, double mascara, double referencia) {
    estado.counters["s_mascara"] = mascara / double(estado.iterations());
    estado.counters["s_referencia"] = referencia / double(estado.iterations());
    estado.counters["razao"] = mascara / referencia;
}

// The length of each number's text under the mask, so that the reference
// writes exactly as many characters.
std::vector<int> larguras(const std::vector<double> &valores) {
    const TPictureNumerica picture(QStringLiteral(",0.00"));
    std::vector<int> l;
    l.reserve(valores.size());
    for (double v : valores)
        l.push_back(int(picture.Formata(v, brasil()).size()));
    return l;
}

void Numeros(benchmark::State &estado) {
    const auto valores = numeros();
    const auto largura = larguras(valores);
    const TPictureNumerica picture(QStringLiteral(",0.00"));
    QString saida;
    char buf[64];
    double tMascara = 0, tReferencia = 0;
    for (auto _ : estado) {
        auto t0 = agora();
        size_t total = 0;
        for (double v : valores) {
            picture.Formata(v, brasil(), saida);
            total += size_t(saida.size());
        }
        auto t1 = agora();
        size_t totalRef = 0;
        for (int i = 0; i < N; ++i) {
            totalRef += size_t(
                std::snprintf(buf, sizeof buf, "%*.2f", largura[size_t(i)], valores[size_t(i)]));
            benchmark::DoNotOptimize(buf);
        }
        auto t2 = agora();
        if (total != totalRef)
            estado.SkipWithError("comprimentos diferentes");
        tMascara += segundos(t0, t1);
        tReferencia += segundos(t1, t2);
    }
    contadores(estado, tMascara, tReferencia);
}

void NumerosFuncaoLivre(benchmark::State &estado) {
    // The convenience call: finds the compiled picture in its cache and
    // returns a new string each time.
    const auto valores = numeros();
    const auto largura = larguras(valores);
    const QString picture = QStringLiteral(",0.00");
    char buf[64];
    double tMascara = 0, tReferencia = 0;
    for (auto _ : estado) {
        auto t0 = agora();
        for (double v : valores)
            benchmark::DoNotOptimize(FormataNumero(picture, v, brasil()));
        auto t1 = agora();
        for (int i = 0; i < N; ++i) {
            std::snprintf(buf, sizeof buf, "%*.2f", largura[size_t(i)], valores[size_t(i)]);
            benchmark::DoNotOptimize(buf);
        }
        auto t2 = agora();
        tMascara += segundos(t0, t1);
        tReferencia += segundos(t1, t2);
    }
    contadores(estado, tMascara, tReferencia);
}

void Datas(benchmark::State &estado) {
    const auto valores = datas();
    const TPictureData picture(QStringLiteral("dd/mm/yyyy"));
    QString saida;
    char buf[64];
    double tMascara = 0, tReferencia = 0;
    for (auto _ : estado) {
        auto t0 = agora();
        size_t total = 0;
        for (double v : valores) {
            picture.Formata(v, brasil(), saida);
            total += size_t(saida.size());
        }
        auto t1 = agora();
        size_t totalRef = 0;
        for (double v : valores) {
            // The same work from a day count: to calendar parts, then text.
            const std::time_t t = std::time_t((v - 25569) * 86400);
            std::tm partes;
            gmtime_r(&t, &partes);
            totalRef += std::strftime(buf, sizeof buf, "%d/%m/%Y", &partes);
            benchmark::DoNotOptimize(buf);
        }
        auto t2 = agora();
        if (total != totalRef)
            estado.SkipWithError("comprimentos diferentes");
        tMascara += segundos(t0, t1);
        tReferencia += segundos(t1, t2);
    }
    contadores(estado, tMascara, tReferencia);
}
} // namespace

BENCHMARK(Numeros)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NumerosFuncaoLivre)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Datas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
