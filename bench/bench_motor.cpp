// A report of 1,000,000 detail rows over SQLite laid out into the page store:
// one group level with header and footer, 6 masked fields on the detail, a
// group total.  Compared, in the same run, with a bare sqlite3 loop fetching
// the same query.  Prints the ratio, pages per second, how the resident
// memory grew during the run, and the time to page 1.
#include "base/regini.h"
#include "data/uprodata.h"
#include "memoria.h"
#include "report/modelo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// BENCH_MOTOR_LINHAS gives a smaller table (for a profiler run); the goal is
// measured on the full million.
int linhasTabela() {
    // A missing, zero, negative or non-numeric value falls back to a million rows. For example,
    // "5000" gives 5000, while "abc" makes atoi return 0 and gives 1000000.
    const char *v = std::getenv("BENCH_MOTOR_LINHAS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 1000000;
}
// Computed during static initialisation, before main reads the arguments or builds the database.
const int Linhas = linhasTabela();
// The index built in criaBanco covers this order by GRUPO, CODIGO.
const char *const Sql = "select GRUPO, CODIGO, DESCRICAO, DATA_MOV, QUANTIDADE, PRECO, DESCONTO,"
                        " TOTAL from movimento order by GRUPO, CODIGO";

// BENCH_MOTOR_DIR keeps the database, the report and the page store in a
// directory of one's choice, so that the pages of two builds can be compared
// byte for byte; by default they go to a temporary directory.
QString dirPath() {
    // The temporary directory is made even when BENCH_MOTOR_DIR is set. The variable is read once,
    // on the first call.
    static QTemporaryDir d;
    static const QString escolhido = qEnvironmentVariable("BENCH_MOTOR_DIR");
    return escolhido.isEmpty() ? d.path() : escolhido;
}
QString banco() {
    return dirPath() + QStringLiteral("/bench.db");
}
QString relatorio() {
    return dirPath() + QStringLiteral("/bench.rel");
}

// The rows of the table in an existing database, -1 without one.
int linhasExistentes() {
    sqlite3 *db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(banco().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from movimento", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

void criaBanco() {
    // A directory of one's choice keeps the table of an earlier run with as
    // many rows: runs that compare builds (or count cycles) skip making it.
    if (!qEnvironmentVariableIsEmpty("BENCH_MOTOR_DIR") && QFile::exists(banco()) &&
        linhasExistentes() == Linhas)
        return;
    // The old file is removed first because CREATE TABLE on an existing table would fail the
    // script and end the process.
    QFile::remove(banco());
    sqlite3 *db = nullptr;
    sqlite3_open(banco().toUtf8().constData(), &db);
    // 50 rows per group; the rows are stored in report order.
    const std::string script =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE movimento (GRUPO NUMBER(9), CODIGO NUMBER(9), DESCRICAO VARCHAR2(40),"
        " DATA_MOV DATE, QUANTIDADE NUMBER(9,3), PRECO NUMBER(12,2), DESCONTO NUMBER(5,2),"
        " TOTAL NUMBER(12,2));"
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
        std::to_string(Linhas) +
        ")"
        " INSERT INTO movimento SELECT n / 50, n, 'Produto número ' || (n % 5000),"
        " date('2023-01-01', '+' || (n % 700) || ' days'), (n % 97) + 0.5, (n % 10000) / 100.0,"
        " (n % 30) / 10.0, ((n % 97) + 0.5) * ((n % 10000) / 100.0) FROM s;"
        "CREATE INDEX movimento_ordem ON movimento (GRUPO, CODIGO);";
    char *erro = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "bench_motor: %s\n", erro);
        std::exit(1);
    }
    sqlite3_close(db);
}

// The report as the designer writes it: 66 lines of 80 columns.
void criaRelatorio() {
    // Keys are written through the settings store and reach the file with Salva at the end.
    TRegIniFile ini(relatorio());
    const QString g = QStringLiteral("Global");
    ini.WriteInteger(g, QStringLiteral("Height"), 66);
    ini.WriteInteger(g, QStringLiteral("Width"), 80);
    ini.WriteInteger(g, QStringLiteral("EntreLinhas"), 19);
    ini.WriteString(g, QStringLiteral("SqlDetalhe"), QStringLiteral("Sql1"));
    ini.WriteString(g, QStringLiteral("CamposGrupo"), QStringLiteral("GRUPO"));
    const QStringList colunas{QStringLiteral("GRUPO"),      QStringLiteral("CODIGO"),
                              QStringLiteral("DESCRICAO"),  QStringLiteral("DATA_MOV"),
                              QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO"),
                              QStringLiteral("DESCONTO"),   QStringLiteral("TOTAL")};
    ini.WriteList(QStringLiteral("Sqls"), QStringLiteral("Sql1"), {QString::fromLatin1(Sql)});
    ini.WriteList(QStringLiteral("SqlsLists"), QStringLiteral("Sql1"), colunas);
    // One counter numbers both bands and objects. The sections run Banda1, Obj2, Obj3, Banda4,
    // Obj5, Obj6, Banda7, Obj8 … Obj13, Banda14, Obj15, Obj16.
    int n = 0;
    auto banda = [&](const QString &tipo, int linhas) {
        const QString s = QStringLiteral("Banda%1").arg(++n);
        ini.WriteString(s, QStringLiteral("Class"), QStringLiteral("TPanel"));
        // A band's height is its line count times the 19 used as EntreLinhas, so the two-line page
        // header is 38 high.
        ini.WriteInteger(s, QStringLiteral("Height"), linhas * 19);
        ini.WriteString(s, QStringLiteral("Type"), tipo);
    };
    auto objeto = [&](const QString &classe, int linha, int coluna, int largura,
                      const QString &alinhamento, const QString &mascara) {
        const QString s = QStringLiteral("Obj%1").arg(++n);
        ini.WriteString(s, QStringLiteral("Class"), classe);
        ini.WriteString(s, QStringLiteral("Alignment"), alinhamento);
        ini.WriteInteger(s, QStringLiteral("Height"), 19);
        ini.WriteInteger(s, QStringLiteral("Width"), largura * 10);
        ini.WriteInteger(s, QStringLiteral("Line"), (linha - 1) * 19);
        ini.WriteInteger(s, QStringLiteral("Colum"), (coluna - 1) * 10);
        ini.WriteString(s, QStringLiteral("Mascara"), mascara);
        return s;
    };
    // Fields are right-aligned and read their column from Sql1.
    auto campo = [&](int coluna, int largura, const QString &nome, const QString &mascara) {
        const QString s = objeto(QStringLiteral("TCampo"), 1, coluna, largura,
                                 QStringLiteral("Direita"), mascara);
        ini.WriteString(s, QStringLiteral("LigSql"), QStringLiteral("Sql1"));
        ini.WriteString(s, QStringLiteral("CampoDb"), nome);
    };
    // Texts are left-aligned and carry a function number and a group expression.
    auto texto = [&](int coluna, int largura, const QString &t, int funcao,
                     const QString &expressao, const QString &mascara) {
        const QString s = objeto(QStringLiteral("TTexto"), 1, coluna, largura,
                                 QStringLiteral("Esquerda"), mascara);
        ini.WriteList(s, QStringLiteral("Text"), {t});
        ini.WriteInteger(s, QStringLiteral("Funcao"), funcao);
        ini.WriteString(s, QStringLiteral("ExpressaoGrupo"), expressao);
    };
    banda(QStringLiteral("Cabeçalho de Página"), 2);
    texto(1, 30, QStringLiteral("Movimento"), 0, {}, {});
    texto(60, 10, QString(), 1, {}, {});
    banda(QStringLiteral("Cabeçalho de Grupo/GRUPO"), 1);
    texto(1, 6, QStringLiteral("Grupo:"), 0, {}, {});
    campo(8, 8, QStringLiteral("GRUPO"), {});
    banda(QStringLiteral("Detalhe"), 1);
    campo(1, 7, QStringLiteral("CODIGO"), QStringLiteral("000000"));
    campo(9, 10, QStringLiteral("DATA_MOV"), QStringLiteral("dd/mm/yyyy"));
    campo(20, 10, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"));
    campo(31, 12, QStringLiteral("PRECO"), QStringLiteral(",0.00"));
    campo(44, 6, QStringLiteral("DESCONTO"), QStringLiteral("0.0"));
    campo(51, 14, QStringLiteral("TOTAL"), QStringLiteral(",0.00"));
    banda(QStringLiteral("Baixo de Grupo/GRUPO"), 1);
    texto(30, 20, QStringLiteral("Total do grupo:"), 0, {}, {});
    // The group total: SUM(TOTAL) under the same ",0.00" mask as the TOTAL field on the detail.
    texto(51, 14, QString(), 6, QStringLiteral("SUM(TOTAL)"), QStringLiteral(",0.00"));
    ini.Salva();
}

// Filled by TColeta and BM_Motor while the benchmarks run, and read by main afterwards; 0 means
// "no result".
double tempoBruto = 0, tempoMotor = 0, cpuBruto = 0, cpuMotor = 0;
double tempoPagina1 = 0;
int paginas = 0;
long rssPagina10 = 0, rssPico = 0;

// Reads the columns in the same types as the engine's report does: two integers, two texts turned
// into QString, then four numbers as doubles.
void BM_BuscaSqliteBruta(benchmark::State &state) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(banco().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, Sql, -1, &st, nullptr);
        double soma = 0;
        qsizetype texto = 0;
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            soma += double(sqlite3_column_int64(st, 0)) + double(sqlite3_column_int64(st, 1));
            for (int c : {2, 3})
                texto +=
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                      sqlite3_column_bytes(st, c))
                        .size();
            for (int c = 4; c < 8; ++c)
                soma += sqlite3_column_double(st, c);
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

// Each iteration builds a new report over the same connection and writes its pages under dirPath,
// so all of that work is inside the timing.
void BM_Motor(benchmark::State &state) {
    TDataBaseReg db;
    db.SetDataBaseType(dbSqlite);
    db.SetOraParams({QStringLiteral("ServerName=") + banco()});
    for (auto _ : state) {
        TRegRel rel;
        rel.Connection = &db;
        rel.DiretorioPaginas = dirPath();
        rel.DefineRelatorio(relatorio());
        long pico = 0;
        // Memory is sampled at page 10, as the base for the growth that main prints, and at every
        // 500th page for the peak.
        rel.OnNewPage = [&](int pagina) {
            if (pagina == 10)
                rssPagina10 = rssKb();
            if (pagina % 500 == 0)
                pico = std::max(pico, rssKb());
        };
        rel.Abrir();
        rel.GeraTodas();
        paginas = rel.NumeroPaginas();
        // Takes the larger of the sampled peak and the memory after GeraTodas. Like paginas, it
        // keeps only the last iteration's value.
        rssPico = std::max(pico, rssKb());
        rel.Fechar();
    }
    state.counters["paginas"] = paginas;
}

// Opens the report and lays out only the first page, so its time is the time to page 1.
void BM_Pagina1(benchmark::State &state) {
    TDataBaseReg db;
    db.SetDataBaseType(dbSqlite);
    db.SetOraParams({QStringLiteral("ServerName=") + banco()});
    for (auto _ : state) {
        TRegRel rel;
        rel.Connection = &db;
        rel.DiretorioPaginas = dirPath();
        rel.DefineRelatorio(relatorio());
        rel.Abrir();
        rel.GeraPagina();
        rel.Fechar();
    }
}

// The page store writes full buffers on a thread of its own: the CPU time
// compared is the whole process's.
BENCHMARK(BM_BuscaSqliteBruta)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Measures process CPU time for the same reason as the bare loop, so the CPU ratio compares like
// with like.
BENCHMARK(BM_Motor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Here only the real time matters: TColeta keeps it, and main sets it against BM_Motor's real
// time.
BENCHMARK(BM_Pagina1)->Unit(benchmark::kMillisecond)->Iterations(20);

class TColeta : public benchmark::ConsoleReporter {
public:
    // Single runs are not filtered. Without repetitions each benchmark's only run sets the
    // globals; with them, the median comes after the runs and overwrites them last.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            // With --benchmark_repetitions the median of the repetitions
            // (reported after them) is what is compared: the machine is
            // shared, and a single run may be slowed by others.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string nome = r.benchmark_name();
            if (nome.find("BM_BuscaSqliteBruta") == 0) {
                tempoBruto = r.GetAdjustedRealTime();
                cpuBruto = r.GetAdjustedCPUTime();
            } else if (nome.find("BM_Motor") == 0) {
                tempoMotor = r.GetAdjustedRealTime();
                cpuMotor = r.GetAdjustedCPUTime();
            } else if (nome.find("BM_Pagina1") == 0) {
                tempoPagina1 = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// The database and the report file are built before Initialize, so they exist before any benchmark
// runs.
int main(int argc, char **argv) {
    criaBanco();
    criaRelatorio();
    benchmark::Initialize(&argc, argv);
    TColeta coleta;
    benchmark::RunSpecifiedBenchmarks(&coleta);
    if (tempoBruto > 0 && tempoMotor > 0) {
        std::printf("\nMotor (%d linhas, %d páginas) / busca sqlite3 bruta: %.2fx em tempo real, "
                    "%.2fx em tempo de CPU (meta: até 2x)\n",
                    Linhas, paginas, tempoMotor / tempoBruto, cpuMotor / cpuBruto);
        // The benchmark unit is milliseconds, so the time is divided by 1000 to get seconds. For
        // example, 20000 pages in 4000 ms gives 5000 pages per second.
        std::printf("Páginas por segundo: %.0f\n", paginas / (tempoMotor / 1000.0));
        // The growth is measured from page 10 to the peak, so memory taken while opening the
        // report and laying out the first pages does not count.
        std::printf("Memória residente: %ld KB na página 10, pico %ld KB durante a execução "
                    "(crescimento %ld KB)\n",
                    rssPagina10, rssPico, rssPico - rssPagina10);
    }
    // For example, 5 ms to page 1 in a 5000 ms run prints 0.100%.
    if (tempoPagina1 > 0 && tempoMotor > 0)
        std::printf("Tempo até a página 1: %.1f ms (%.3f%% da execução inteira)\n", tempoPagina1,
                    100.0 * tempoPagina1 / tempoMotor);
    benchmark::Shutdown();
    return 0;
}
