// Drawing a full 132 x 66 page of the page store onto the viewer's page image
// (1320 x 858 pixels), character by character, against drawing the same 66
// lines as whole strings (the painter's own text layout), in the same run.
// Counters: "ms_pagina" (our page), "ms_referencia", "razao" (ours over the
// reference) and "fracao_quadro" (our page over one 16.7 ms screen refresh).
#include "output/desenhapaginas.h"
#include "report/paginas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kColunas = 132;
constexpr int kLinhas = 66;

double agora() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A page as a report fills it: on every line twelve fields of eleven cells,
// mixed print types on some lines, accented text.
QStringList LinhasDaPagina() {
    QStringList linhas;
    for (int l = 0; l < kLinhas; ++l) {
        QString s;
        for (int c = 0; c < 12; ++c)
            s += QStringLiteral("Ação %1 ").arg(l * 12 + c, 5, 10, QLatin1Char('0'));
        linhas << s.left(kColunas);
    }
    return linhas;
}

void BM_Pagina132x66(benchmark::State &estado) {
    QTemporaryDir dir;
    TArquivoPaginas paginas(dir.path());
    TCabecalhoPaginas cab;
    cab.Largura = kColunas;
    cab.Altura = kLinhas;
    paginas.Cria(cab);
    paginas.MarcaInicioPagina();
    const QStringList linhas = LinhasDaPagina();
    for (int l = 0; l < kLinhas; ++l)
        for (int c = 0; c < 12; ++c) {
            TRegistroTexto r;
            r.TipoImpressao = (l % 11 == 0) ? tiNormalNegrito : tiNormal;
            r.Largura = 11;
            r.Linha = l;
            r.Coluna = c * 11 + 1;
            r.Alinhamento = c % 3;
            r.Texto = linhas[l].mid(c * 11, 11) + QStringLiteral("\r\n");
            paginas.GravaRegistro(r);
        }

    QImage img(kColunas * 10, kLinhas * 13, QImage::Format_RGB32);
    QFont fonte = FontePagina();
    fonte.setPixelSize(TamanhoPixelFonte(tiNormal));
    double nosso = 0, referencia = 0;
    for (auto _ : estado) {
        double t0 = agora();
        {
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(FontePagina());
            DesenhaPaginas(p, 1, paginas);
        }
        double t1 = agora();
        nosso += t1 - t0;
        t0 = agora();
        {
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(fonte);
            for (int l = 0; l < kLinhas; ++l)
                p.drawText(1, l * 13 + 13, linhas[l]);
        }
        t1 = agora();
        referencia += t1 - t0;
        benchmark::DoNotOptimize(img.constBits());
    }
    const double n = double(estado.iterations());
    estado.counters["ms_pagina"] = nosso / n * 1000;
    estado.counters["ms_referencia"] = referencia / n * 1000;
    estado.counters["razao"] = nosso / referencia;
    estado.counters["fracao_quadro"] = nosso / n * 1000 / 16.7;
}
BENCHMARK(BM_Pagina132x66)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
