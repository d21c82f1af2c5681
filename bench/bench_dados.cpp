// Reading 1,000,000 rows of 6 columns from SQLite through TSpeedQuery
// (First/Next/FieldByName, as the report engine reads a detail query),
// compared with a bare sqlite3 loop over the same query in the same run; and
// the same read through the ODBC driver (SQLite's ODBC driver over the same
// file), compared with the native driver.  Prints the ratios and how much the
// resident memory grew while reading.
#include "data/uprodata.h"
#include "memoria.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Must match the 1000000 in the recursive insert in criaBanco; each reading loop skips with an
// error when its row count differs.
constexpr int Linhas = 1000000;
const char *const Sql = "select CODIGO, NOME, DATA_VENDA, VALOR, QUANTIDADE, CIDADE from movimento";

// A function-local static, so the directory is made on first use and removed only at program exit;
// every benchmark reads the same file.
QTemporaryDir &dir() {
    static QTemporaryDir d;
    return d;
}
QString arquivo() {
    return dir().filePath(QStringLiteral("bench.db"));
}

// Called from main before benchmark::Initialize, so the table is built once per process and
// outside all timings. For example, n = 5 gives NOME 'Cliente número 5 da Silva', DATA_VENDA
// 2023-01-06, VALOR 0.05, QUANTIDADE 5 and CIDADE 'Curitiba'.
void criaBanco() {
    sqlite3 *db = nullptr;
    sqlite3_open(arquivo().toUtf8().constData(), &db);
    const char *script =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        // Declarations that both drivers read as the same field types.
        "CREATE TABLE movimento (CODIGO INTEGER, NOME VARCHAR(60), DATA_VENDA DATE,"
        " VALOR NUMERIC(12,2), QUANTIDADE INTEGER, CIDADE VARCHAR(40));"
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000000)"
        " INSERT INTO movimento SELECT n, 'Cliente número ' || n || ' da Silva',"
        " date('2023-01-01', '+' || (n % 700) || ' days'), (n % 100000) / 100.0, n % 97,"
        " CASE n % 4 WHEN 0 THEN 'São Paulo' WHEN 1 THEN 'Curitiba' WHEN 2 THEN 'Recife'"
        " ELSE 'Goiânia' END FROM s;";
    char *erro = nullptr;
    // Any failure in the script ends the process with the SQLite message, since every benchmark
    // needs the full table.
    if (sqlite3_exec(db, script, nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "bench_dados: %s\n", erro);
        std::exit(1);
    }
    sqlite3_close(db);
}

// When this file is missing, the ODBC benchmark is skipped with an error, so its globals stay 0.
const char *const DriverOdbcSqlite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Written by TColeta and by lerComSpeedQuery while the benchmarks run, and read by main
// afterwards; the zeros mean "no result".
double tempoBruto = 0, tempoSpeed = 0, cpuBruto = 0, cpuSpeed = 0, tempoOdbc = 0, cpuOdbc = 0;
long crescimentoSpeed = 0, crescimentoRolavel = 0, crescimentoOdbc = 0;

// Opened read-only without SQLite's mutex. The statement is prepared inside each iteration, so
// preparation is timed as Open is on the TSpeedQuery side. Text columns are turned into QString,
// as AsString returns one.
void BM_LacoSqliteBruto(benchmark::State &state) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(arquivo().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, Sql, -1, &st, nullptr);
        double soma = 0;
        qsizetype texto = 0;
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            soma += double(sqlite3_column_int64(st, 0));
            texto += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                       sqlite3_column_bytes(st, 1))
                         .size();
            texto += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                       sqlite3_column_bytes(st, 2))
                         .size();
            soma += sqlite3_column_double(st, 3);
            soma += double(sqlite3_column_int64(st, 4));
            texto += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 5)),
                                       sqlite3_column_bytes(st, 5))
                         .size();
            ++n;
        }
        sqlite3_finalize(st);
        if (n != Linhas)
            state.SkipWithError("contagem errada");
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(texto);
    }
    sqlite3_close(db);
}

// Shared by the three TSpeedQuery benchmarks. rolavel makes the query scrollable, odbc picks the
// ODBC driver over the same file, and crescimento names the global that main prints.
void lerComSpeedQuery(benchmark::State &state, bool rolavel, long &crescimento, bool odbc = false) {
    TDataBaseReg db;
    if (odbc) {
        if (!QFileInfo::exists(QString::fromLatin1(DriverOdbcSqlite))) {
            state.SkipWithError("driver ODBC do SQLite não instalado");
            return;
        }
        db.SetDataBaseType(dbOdbc);
        // For the ODBC driver, the connection string carries the driver library path and the
        // database file.
        db.SetOraParams({QStringLiteral("ServerName=Driver=%1;Database=%2")
                             .arg(QString::fromLatin1(DriverOdbcSqlite), arquivo())});
    } else {
        db.SetDataBaseType(dbSqlite);
        db.SetOraParams({QStringLiteral("ServerName=") + arquivo()});
    }
    for (auto _ : state) {
        TSpeedQuery q;
        q.SetDataBase(&db);
        q.SetSql(QString::fromLatin1(Sql));
        if (rolavel)
            q.SetUnidirectional(false);
        q.ReadParams();
        q.WriteParams();
        q.Open();
        // Memory is sampled only after Open, so what Open itself allocates is not in the growth.
        const long inicio = rssKb();
        long pico = inicio;
        double soma = 0;
        qsizetype texto = 0;
        int n = 0;
        // Each row looks up all six fields by name, as the engine does, so the lookup cost is part
        // of the timing.
        for (q.First(); !q.Eof(); q.Next()) {
            soma += q.FieldByName(QStringLiteral("CODIGO"))->AsInteger();
            texto += q.FieldByName(QStringLiteral("NOME"))->AsString().size();
            soma += q.FieldByName(QStringLiteral("DATA_VENDA"))->AsDateTime();
            soma += q.FieldByName(QStringLiteral("VALOR"))->AsFloat();
            soma += q.FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger();
            texto += q.FieldByName(QStringLiteral("CIDADE"))->AsString().size();
            // At n = 49, 99, 149 … (every 50th row) the cursor steps back one row and forward
            // again. The count check below still expects Linhas rows.
            if (rolavel && n % 50 == 49) {
                // The engine's step back for a group footer.
                q.Prior();
                q.Next();
            }
            // With a million rows this takes ten samples, at rows 100000, 200000 … 1000000. The
            // peak is their maximum, never below the value taken after Open.
            if (++n % 100000 == 0)
                pico = std::max(pico, rssKb());
        }
        // Overwritten on each iteration, so the growth reported is the last iteration's.
        crescimento = pico - inicio;
        if (n != Linhas)
            state.SkipWithError("contagem errada");
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(texto);
    }
    state.counters["rss_cresc_kb"] = double(crescimento);
}

void BM_SpeedQuery(benchmark::State &state) {
    lerComSpeedQuery(state, false, crescimentoSpeed);
}
void BM_SpeedQueryRolavel(benchmark::State &state) {
    lerComSpeedQuery(state, true, crescimentoRolavel);
}
void BM_SpeedQueryOdbc(benchmark::State &state) {
    lerComSpeedQuery(state, false, crescimentoOdbc, true);
}

BENCHMARK(BM_LacoSqliteBruto)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpeedQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpeedQueryRolavel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpeedQueryOdbc)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copies the adjusted times of the runs into the globals before letting the console reporter print
// them, so main can print ratios afterwards.
class TColeta : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            const std::string nome = r.benchmark_name();
            if (nome.find("BM_LacoSqliteBruto") == 0) {
                tempoBruto = r.GetAdjustedRealTime();
                cpuBruto = r.GetAdjustedCPUTime();
            } else if (nome.find("BM_SpeedQuery/") == 0) {
                tempoSpeed = r.GetAdjustedRealTime();
                cpuSpeed = r.GetAdjustedCPUTime();
            } else if (nome.find("BM_SpeedQueryOdbc/") == 0 && !r.error_occurred) {
                tempoOdbc = r.GetAdjustedRealTime();
                cpuOdbc = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    criaBanco();
    benchmark::Initialize(&argc, argv);
    TColeta coleta;
    benchmark::RunSpecifiedBenchmarks(&coleta);
    // Each ratio is printed only when both of its sides produced a time.
    if (tempoBruto > 0 && tempoSpeed > 0)
        std::printf("\nTSpeedQuery / laço sqlite3 bruto: %.2fx em tempo de CPU, %.2fx em tempo "
                    "real (meta: até 1,5x)\n",
                    cpuSpeed / cpuBruto, tempoSpeed / tempoBruto);
    if (tempoSpeed > 0 && tempoOdbc > 0)
        std::printf("TSpeedQuery pelo ODBC (libsqliteodbc) / TSpeedQuery nativo: %.2fx em tempo "
                    "de CPU, %.2fx em tempo real\n",
                    cpuOdbc / cpuSpeed, tempoOdbc / tempoSpeed);
    // Always printed; a benchmark that was skipped before its loop shows 0 KB.
    std::printf("Crescimento da memória residente lendo %d linhas: só para frente %ld KB, "
                "rolável %ld KB, ODBC %ld KB\n",
                Linhas, crescimentoSpeed, crescimentoRolavel, crescimentoOdbc);
    benchmark::Shutdown();
    return 0;
}
