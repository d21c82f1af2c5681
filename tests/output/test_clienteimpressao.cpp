/*
 * Tests TClienteImpressao against a print engine whose callbacks are lambdas over the fixture's
 * own state, so each test controls the page store, the header, the active flag and the record of
 * generation requests. Messages go either over a real TCP connection to TOuvinte, found through
 * the ZIDURIV_PORTA_IMPRESSAO variable, or into TTransporteGravador, which keeps every Escreve
 * call. The tests check that a message is a little-endian 32-bit length plus the page index, then
 * a length plus the page bytes with the first 80 replaced by the current header. They also cover
 * page ranges, copies, splitting into 8192-byte writes and the thrown errors.
 */
#include "base/erro.h"
#include "output/clienteimpressao.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Four little-endian bytes, the form every length and offset takes in a message.
QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A listener on loopback that keeps the bytes of every connection, read to its
// end, in the order the connections were accepted.
class TOuvinte {
public:
    TOuvinte() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // sin_port stays 0 from the value-initialised struct, so bind lets the system pick a free
        // port, which getsockname then reads back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 64);
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n);
        Porta = ntohs(a.sin_port);
        // One connection at a time is read until the peer closes it (read returns 0), so a
        // connection's bytes are stored only after the client has disconnected. A failing accept
        // ends the thread.
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                QByteArray dados;
                char buf[4096];
                ssize_t r;
                while ((r = ::read(c, buf, sizeof buf)) > 0)
                    dados.append(buf, r);
                ::close(c);
                // The test thread reads m_conexoes through Conexoes at the same time, hence the
                // lock.
                std::lock_guard<std::mutex> g(m_trava);
                m_conexoes.append(dados);
            }
        });
    }
    // Shutting down and closing the listening socket makes the blocked accept fail, which ends the
    // thread so join can return.
    ~TOuvinte() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    // Waits until n connections have ended.
    QList<QByteArray> Conexoes(int n) {
        // 500 polls of 10 ms give about five seconds. If fewer than n connections arrive, the
        // shorter list is returned, which is why callers check its size with ASSERT_EQ.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> g(m_trava);
                if (m_conexoes.size() >= n)
                    return m_conexoes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> g(m_trava);
        return m_conexoes;
    }
    // The port the system chose; SetUp exports it so the client connects here.
    quint16 Porta = 0;

private:
    int m_fd = -1;
    std::thread m_thread;
    std::mutex m_trava;
    QList<QByteArray> m_conexoes;
};

// One entry per Conecta call, with Escritas holding each Escreve call's bytes in order.
struct TGravacao {
    QString Host;
    quint16 Porta = 0;
    QList<QByteArray> Escritas;
};

class TTransporteGravador : public TTransporteImpressao {
public:
    explicit TTransporteGravador(QList<TGravacao> &g) : m_g(g) {}
    void Conecta(const QString &host, quint16 porta) override { m_g.append({host, porta, {}}); }
    // Appends to the last recording, so Escreve expects a Conecta before it.
    void Escreve(QByteArrayView d) override { m_g.last().Escritas.append(d.toByteArray()); }
    void Conclui() override {}
    void Desconecta() override {}

private:
    // The list belongs to the test and must outlive the transport.
    QList<TGravacao> &m_g;
};

// An engine with a page store of `tamanhos.size()` pages, page p holding one
// record whose text is tamanhos[p-1] bytes long.
class ClienteTest : public ::testing::Test {
protected:
    // GeraAtePagina records the page it was asked for and GeraTodas records -1, so tests can
    // compare geradas with the generation the client requested.
    void SetUp() override {
        props.Largura = 80;
        props.Altura = 66;
        props.Porta = QStringLiteral("LPT1");
        motor.Ativo = [this] { return ativo; };
        motor.GeraAtePagina = [this](int p) { geradas.append(p); };
        motor.GeraTodas = [this] { geradas.append(-1); };
        motor.Propriedades = [this] { return props; };
        motor.Paginas = [this]() -> TArquivoPaginas & { return paginas; };
        qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(ouvinte.Porta));
    }
    void TearDown() override { qunsetenv("ZIDURIV_PORTA_IMPRESSAO"); }

    // The stored header's port is "antigo", so a test can tell it apart from the fresh header the
    // client writes over the first 80 bytes. Record i's text is tamanhos[i] copies of 'a' + i, so
    // page 5 is all 'e'.
    void CriaPaginas(const QList<int> &tamanhos) {
        TCabecalhoPaginas antigo = props;
        antigo.Porta = QStringLiteral("antigo");
        paginas.Cria(antigo);
        for (int i = 0; i < tamanhos.size(); ++i) {
            paginas.MarcaInicioPagina();
            TRegistroTexto r;
            r.Largura = 10;
            r.Linha = i;
            r.Texto = QString(tamanhos[i], QLatin1Char('a' + i));
            paginas.GravaRegistro(r);
        }
    }
    // An index of one entry holding 80 (the page starts just past the header), then the block
    // length (body plus header), the current header and the page's bytes.
    QByteArray MensagemPagina(int p) {
        const QByteArray corpo = paginas.BytesPagina(p);
        return U32(4) + U32(80) + U32(corpo.size() + 80) + props.Serializa() + corpo;
    }

    // Members are built in order: ouvinte must exist before SetUp reads its port, and dir before
    // paginas, which lives in dir's path.
    TOuvinte ouvinte;
    QTemporaryDir dir;
    TArquivoPaginas paginas{dir.path()};
    TCabecalhoPaginas props;
    bool ativo = true;
    QList<int> geradas;
    TMotorImpressao motor;
};

// Returns the message of a thrown EErro, or an empty string when f throws nothing. Other
// exceptions pass through.
QString Mensagem(const std::function<void()> &f) {
    try {
        f();
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return {};
}

} // namespace

// A middle page's block runs only to the next page's start, while the last page runs to the end of
// the file.
TEST_F(ClienteTest, PaginaDoMeioEUltimaPagina) {
    CriaPaginas({10, 20, 30, 40, 50});
    TClienteImpressao cliente(motor);
    cliente.EnviaImpressao(3);
    cliente.EnviaImpressao(5);
    const auto c = ouvinte.Conexoes(2);
    ASSERT_EQ(c.size(), 2);
    // L2 = (start of page 4 - start of page 3) + 80 = 12 + 30 + 80.
    EXPECT_EQ(c[0].mid(8, 4), U32(12 + 30 + 80));
    EXPECT_EQ(c[0], MensagemPagina(3));
    EXPECT_EQ(c[1], MensagemPagina(5)); // to the end of the page file
    EXPECT_TRUE(c[1].endsWith(QByteArray(50, 'e')));
}

// Page 0 means the whole report. Ten pages give a 40-byte index (4 bytes each). The 20000-byte
// block goes out in pieces of 8192, 8192 and 3616, and only the first piece carries the length.
// The host comes from the "srv01:" prefix of the port.
TEST_F(ClienteTest, RelatorioInteiroEmPedacosDe8192) {
    // 80 + 10 * (12 + 1980) = 20000 bytes.
    CriaPaginas(QList<int>(10, 1980));
    ASSERT_EQ(paginas.TamanhoPaginas(), 20000u);
    props.ModeloImpressora = miLaserJato;
    props.Porta = QStringLiteral("srv01:LPT1");
    QList<TGravacao> g;
    TClienteImpressao gravado(motor, std::make_unique<TTransporteGravador>(g));
    gravado.EnviaImpressao(0);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].Host, QStringLiteral("srv01"));
    const QByteArray idx = paginas.LeIndice();
    QByteArray rrl = paginas.LePaginasEm(0, 20000);
    rrl.replace(0, 80, props.Serializa());
    ASSERT_EQ(g[0].Escritas.size(), 4);
    EXPECT_EQ(g[0].Escritas[0], U32(40) + idx);
    EXPECT_EQ(g[0].Escritas[1], U32(20000) + rrl.left(8192));
    EXPECT_EQ(g[0].Escritas[2], rrl.mid(8192, 8192));
    EXPECT_EQ(g[0].Escritas[3], rrl.mid(16384));
    EXPECT_EQ(g[0].Escritas[3].size(), 3616);
    // Header bytes 10 to 19, just past the length prefix, hold the port text the test expects.
    EXPECT_EQ(g[0].Escritas[1].mid(4 + 10, 10), QByteArray("srv01:LPT1")); // fresh header

    // The same bytes over a real connection.
    props.Porta = QStringLiteral("LPT1");
    rrl.replace(0, 80, props.Serializa());
    TClienteImpressao cliente(motor);
    cliente.ImprimirTudo();
    EXPECT_EQ(geradas, QList<int>{-1});
    const auto c = ouvinte.Conexoes(1);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0], U32(40) + idx + U32(20000) + rrl);
}

// 8192 bytes fill exactly one piece, so there are only two writes: the index and one full piece
// with its length prefix.
TEST_F(ClienteTest, ArquivoMultiploDe8192TerminaSemEscritaVazia) {
    // 80 + 2 * (12 + 4044) = 8192: the last piece is full, the read after it empty.
    CriaPaginas({4044, 4044});
    ASSERT_EQ(paginas.TamanhoPaginas(), 8192u);
    QList<TGravacao> g;
    TClienteImpressao cliente(motor, std::make_unique<TTransporteGravador>(g));
    cliente.EnviaImpressao(0);
    ASSERT_EQ(g[0].Escritas.size(), 2);
    EXPECT_EQ(g[0].Escritas[1].size(), 4 + 8192);
}

// Each copy walks the range again, asking for each page to be generated and sending it on its own
// connection.
TEST_F(ClienteTest, CopiasDeIntervaloUmaConexaoPorPagina) {
    CriaPaginas({10, 20, 30, 40, 50});
    TClienteImpressao cliente(motor);
    cliente.Imprimir(2, 4, 2);
    const auto c = ouvinte.Conexoes(6);
    ASSERT_EQ(c.size(), 6);
    const int esperadas[] = {2, 3, 4, 2, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c[i], MensagemPagina(esperadas[i])) << i;
    EXPECT_EQ(geradas, (QList<int>{2, 3, 4, 2, 3, 4}));
}

// The header is read at each send. Offset 12 skips the index length, the single index entry and
// the block length, and header byte 5 holds the model.
TEST_F(ClienteTest, ModeloMudadoDepoisDaExecucaoVaiNoCabecalho) {
    CriaPaginas({10, 20});
    TClienteImpressao cliente(motor);
    cliente.ImprimirPagina(1);
    props.ModeloImpressora = miFile;
    cliente.ImprimirPagina(1);
    const auto c = ouvinte.Conexoes(2);
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0][12 + 5], char(miMatricial));
    EXPECT_EQ(c[1][12 + 5], char(miFile));
}

// A reversed range, Imprimir with a negative end and zero copies all send nothing, whereas
// ImprimirIntervalo with a negative bound or an end of 0 throws.
TEST_F(ClienteTest, IntervalosEErros) {
    CriaPaginas({10, 20, 30});
    QList<TGravacao> g;
    TClienteImpressao cliente(motor, std::make_unique<TTransporteGravador>(g));
    cliente.ImprimirIntervalo(4, 2); // nothing
    cliente.Imprimir(1, -1, 3);      // nothing
    cliente.ImprimirCopias(0);       // nothing
    EXPECT_TRUE(g.isEmpty());
    for (auto [a, b] : {std::pair{-1, 2}, {1, -1}, {2, 0}})
        EXPECT_EQ(Mensagem([&] { cliente.ImprimirIntervalo(a, b); }),
                  QStringLiteral("Intervalo Inválido"));
    EXPECT_TRUE(g.isEmpty());
    // A range from 0 starts at page 1.
    cliente.ImprimirIntervalo(0, 2);
    // Pages 1 and 2, each on its own connection, and each with an index that starts at offset 80.
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[1].Escritas[0], U32(4) + U32(80));
    EXPECT_EQ(Mensagem([&] { cliente.EnviaImpressao(4); }),
              QStringLiteral("Página fora do valor máximo!"));

    // With the report inactive, every entry point throws the same message before any other check,
    // even Imprimir(0, 0, 1).
    ativo = false;
    const std::function<void()> ops[] = {
        [&] { cliente.EnviaImpressao(1); },       [&] { cliente.ImprimirTudo(); },
        [&] { cliente.ImprimirCopias(2); },       [&] { cliente.ImprimirPagina(1); },
        [&] { cliente.ImprimirIntervalo(1, 2); }, [&] { cliente.Imprimir(0, 0, 1); }};
    for (const auto &op : ops)
        EXPECT_EQ(Mensagem(op), QStringLiteral("Relatório não está aberto!"));
}

// Port 1 refuses the connection, and the error names host:port. 99999 does not fit in 16 bits and
// also throws. Without the variable the port is 9876.
TEST_F(ClienteTest, ConexaoRecusadaEPortaInvalida) {
    CriaPaginas({10});
    TClienteImpressao cliente(motor);
    qputenv("ZIDURIV_PORTA_IMPRESSAO", "1"); // nothing listens on port 1
    const QString erro = Mensagem([&] { cliente.EnviaImpressao(1); });
    EXPECT_TRUE(
        erro.startsWith(QStringLiteral("Falha ao conectar ao servidor de impressão localhost:1: ")))
        << erro.toStdString();
    qputenv("ZIDURIV_PORTA_IMPRESSAO", "99999");
    EXPECT_THROW(cliente.EnviaImpressao(1), EErro);
    qunsetenv("ZIDURIV_PORTA_IMPRESSAO");
    EXPECT_EQ(PortaServidorImpressao(), 9876);
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv); // as in the program: no event loop runs
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
