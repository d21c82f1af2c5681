// Loading a report of 1,000 objects (five bands of 200 texts and fields) with
// the engine, against a bare read of the same file's bytes in the same run.
// Counters: s_carga (the engine's load), s_ini (the settings store alone:
// read, decode, split into sections), s_leitura (the bytes only); "razao" is
// the load's time over the bare read's, "razao_ini" the store's.
#include "base/ansi.h"
#include "base/regini.h"
#include "report/modelo.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {
// Five bands of 200 objects give the 1,000 objects that the check after the file is written
// requires.
constexpr int kObjetosPorBanda = 200;

// Objects are numbered by the running n across all bands, so section names run Texto0, Campo1 …
// Campo999 without repeating. Even i makes a text object and odd i a field object.
QString relatorio1000() {
    QString t = QStringLiteral("[Global]\nHeight=66\nWidth=80\nEntreLinhas=19\nSqlDetalhe=Sql1\n"
                               "CamposGrupo=CLIENTE\n[Sqls]\nSql1=<select cliente, valor, data"
                               "\u00FFfrom vendas\u00FF\n[SqlsLists]\nSql1=<CLIENTE\u00FFVALOR"
                               "\u00FFDATA\u00FF\n[SqlsListsU]\nSql1=<\n");
    const char16_t *tipos[] = {u"Cabeçalho de Página", u"Título", u"Cabeçalho de Coluna",
                               u"Detalhe", u"Sumário"};
    int n = 0;
    for (int b = 0; b < 5; ++b) {
        t += QStringLiteral("[Banda%1]\nClass=TPanel\nWidth=800\nHeight=1900\nType=%2\n"
                            "MudaPagina=0\nImpMudaPg=0\nImpComUma=1\n")
                 .arg(b + 1)
                 .arg(QString::fromUtf16(tipos[b]));
        for (int i = 0; i < kObjetosPorBanda; ++i, ++n) {
            // Objects sit two per line: even i at column 0 and odd i at column 400, and Line grows
            // by 19 every two objects. For example, i = 5 gives Line (5/2)*19 = 38 and Colum 400.
            const QString geometria =
                QStringLiteral("Alignment=Esquerda\nHeight=19\nWidth=300\nLine=%1\nColum=%2\n"
                               "Parent=Banda%3\nMascara=\nImpComUma=0\nTypePrint=2\n")
                    .arg((i / 2) * 19)
                    .arg((i % 2) * 400)
                    .arg(b + 1);
            if (i % 2 == 0)
                t += QStringLiteral("[Texto%1]\nText=<Total do cliente\u00FF\nFuncao=0\n"
                                    "Class=TTexto\n")
                         .arg(n) +
                     geometria;
            else
                t += QStringLiteral("[Campo%1]\nField=VALOR\nLigSql=Sql1\nCampoDb=VALOR\n"
                                    "Class=TCampo\n")
                         .arg(n) +
                     geometria;
        }
    }
    t += QStringLiteral("[Parametros]\nLinha1=<1\u00FFDATAINI\u00FFData inicial\u00FFData"
                        "\u00FF\u00FF\u00FF\u00FF\u00FF\n");
    // Runs after the whole text is built, so every line end in the written file, including the
    // last, is CRLF.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// Processor time of this thread, so that other work on the machine counts
// against neither side.
double agora() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void CarregaRelatorio1000(benchmark::State &estado) {
    // The directory and the file in it last until this function returns, so every iteration reads
    // the same file.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("mil.rel"));
    {
        // Writing happens in its own scope so the QFile is closed before anything reads the file.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(TextoParaAnsi(relatorio1000()));
    }
    {
        // One untimed load checks that the engine sees 1,000 objects. Otherwise the benchmark is
        // skipped and no counters are set for a file it reads differently.
        TRegRel conferencia;
        conferencia.Carrega(caminho);
        if (conferencia.NumeroObjetos() != 1000) {
            estado.SkipWithError("o relatório gerado não tem 1000 objetos");
            return;
        }
    }
    double carga = 0, ini = 0, leitura = 0;
    for (auto _ : estado) {
        // Each of the three steps runs in its own scope, so destroying its objects is counted in
        // that step, before the next timestamp.
        double t0 = agora();
        {
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
        double t1 = agora();
        {
            TRegIniFile arquivo(caminho);
            benchmark::DoNotOptimize(arquivo.Alterado());
        }
        double t2 = agora();
        {
            TRegRel rel;
            rel.Carrega(caminho);
            benchmark::DoNotOptimize(rel.NumeroObjetos());
        }
        double t3 = agora();
        leitura += t1 - t0;
        ini += t2 - t1;
        carga += t3 - t2;
    }
    // The per-step counters are averages per iteration. The ratios divide the sums directly, so
    // the iteration count cancels.
    const double n = double(estado.iterations());
    estado.counters["s_carga"] = carga / n;
    estado.counters["s_ini"] = ini / n;
    estado.counters["s_leitura"] = leitura / n;
    estado.counters["razao"] = carga / leitura;
    estado.counters["razao_ini"] = ini / leitura;
}
} // namespace

BENCHMARK(CarregaRelatorio1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
