// Sending a 10,000-page report (about 49 MB) to the print server on loopback,
// through the print client (whole report, pieces of 8192 bytes, the server
// reading and checking the message), against a plain socket copy of the same
// bytes to a listener that only reads, in the same run.  Counters: "s_envio",
// "s_copia", "razao" (client time over copy time), "MBps_envio" /
// "MBps_copia", and "s_cliente_sumidouro" (the client sending to the listener
// that only reads: the client's own share).  Wall-clock time: two processes
// take part.  The server's job (writing the pages as text) runs between
// iterations, outside the timing.
#include "output/clienteimpressao.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kPaginas = 10000;

double agora() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A listener that reads each connection to its end and throws the bytes away.
class TSumidouro {
public:
    TSumidouro() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n);
        Porta = ntohs(a.sin_port);
        m_t = std::thread([this] {
            static char buf[1 << 16];
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                while (::read(c, buf, sizeof buf) > 0) {
                }
                ::close(c);
            }
        });
    }
    ~TSumidouro() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_t.join();
    }
    quint16 Porta = 0;

private:
    int m_fd = -1;
    std::thread m_t;
};

void BM_Relatorio10000Paginas(benchmark::State &estado) {
    QTemporaryDir dirPaginas, saida;
    TArquivoPaginas paginas(dirPaginas.path());
    TCabecalhoPaginas cab;
    cab.Largura = 80;
    cab.Altura = 66;
    cab.ModeloImpressora = miFile;
    cab.Porta = QStringLiteral("bench.txt");
    paginas.Cria(cab);
    for (int p = 0; p < kPaginas; ++p) {
        paginas.MarcaInicioPagina();
        for (int l = 0; l < 66; ++l) {
            TRegistroTexto r;
            r.Largura = 60;
            r.Linha = l;
            r.Texto =
                QStringLiteral("Linha %1 da página %2 ........................................")
                    .arg(l, 2)
                    .arg(p, 5)
                    .left(58) +
                QStringLiteral("\r\n");
            paginas.GravaRegistro(r);
        }
    }
    const std::uint64_t total = paginas.TamanhoPaginas() + paginas.TamanhoIndice() + 8;

    QProcess servidor;
    servidor.setReadChannel(QProcess::StandardError);
    servidor.start(
        QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-printd"),
        {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--saida"), saida.path()});
    QString log;
    auto espera = [&](const QRegularExpression &re, int n) {
        for (;;) {
            if (log.count(re) >= n)
                return log;
            if (!servidor.waitForReadyRead(60000))
                return log;
            log += QString::fromUtf8(servidor.readAllStandardError());
        }
    };
    const auto m = QRegularExpression(QStringLiteral("ouvindo em [^:]+:(\\d+)"))
                       .match(espera(QRegularExpression(QStringLiteral("ouvindo em")), 1));
    qputenv("ZIDURIV_PORTA_IMPRESSAO", m.captured(1).toUtf8());

    TMotorImpressao motor;
    motor.Ativo = [] { return true; };
    motor.GeraAtePagina = [](int) {};
    motor.GeraTodas = [] {};
    motor.Propriedades = [&] { return cab; };
    motor.Paginas = [&]() -> TArquivoPaginas & { return paginas; };
    TClienteImpressao cliente(motor);
    TSumidouro sumidouro;
    const QRegularExpression fim(QStringLiteral("resultado="));

    double envio = 0, copia = 0, clienteSo = 0;
    int trabalhos = 0;
    for (auto _ : estado) {
        double t0 = agora();
        cliente.EnviaImpressao(0);
        envio += agora() - t0;
        estado.PauseTiming();
        espera(fim, ++trabalhos);
        estado.ResumeTiming();

        // The same client into the listener that only reads: what the client
        // costs by itself.
        qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(sumidouro.Porta));
        t0 = agora();
        cliente.EnviaImpressao(0);
        clienteSo += agora() - t0;
        qputenv("ZIDURIV_PORTA_IMPRESSAO", m.captured(1).toUtf8());

        t0 = agora();
        {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(sumidouro.Porta);
            ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
            for (const bool indice : {true, false}) {
                const std::uint64_t n = indice ? paginas.TamanhoIndice() : paginas.TamanhoPaginas();
                for (std::uint64_t pos = 0; pos < n; pos += 8192) {
                    const QByteArray b =
                        indice ? paginas.LeIndiceEm(pos, 8192) : paginas.LePaginasEm(pos, 8192);
                    for (qsizetype f = 0; f < b.size();) {
                        const ssize_t w = ::write(s, b.constData() + f, size_t(b.size() - f));
                        if (w <= 0)
                            break;
                        f += w;
                    }
                }
            }
            ::close(s);
        }
        copia += agora() - t0;
    }
    servidor.kill();
    servidor.waitForFinished();
    if (!log.contains(QLatin1String("resultado=ok")))
        estado.SkipWithError("o servidor não aceitou o relatório");
    const double n = double(estado.iterations());
    estado.counters["s_envio"] = envio / n;
    estado.counters["s_copia"] = copia / n;
    estado.counters["s_cliente_sumidouro"] = clienteSo / n;
    estado.counters["razao"] = envio / copia;
    estado.counters["MBps_envio"] = double(total) * n / envio / 1e6;
    estado.counters["MBps_copia"] = double(total) * n / copia / 1e6;
}
BENCHMARK(BM_Relatorio10000Paginas)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
