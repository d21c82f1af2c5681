/*
 * Sends a report's pages to a print server over TCP. TClienteImpressao reaches the report only
 * through the TMotorImpressao callbacks (MotorImpressaoDoRelatorio binds them to a TRegRel) and
 * writes through a transport, a TTransporteTcp by default. Each send checks that the report is
 * open, reads its properties, connects to the host that ResolvePorta gives on the port from the
 * environment, writes length-prefixed data, waits until every byte has gone out and disconnects,
 * on failure too. The print calls generate the pages first, then send either one page per call or
 * the whole report.
 */
#include "output/clienteimpressao.h"

#include "base/erro.h"
#include "output/impressao.h"
#include "report/modelo.h"

#include <QTcpSocket>
#include <QtEndian>

namespace {

// Piece size when the whole report is streamed.
constexpr int kPedaco = 8192;
constexpr int kTempoConexaoMs = 30000;
constexpr int kTempoEscritaMs = 60000;
// 256 KiB, i.e. 32 pieces may wait in the socket before writing blocks.
constexpr qint64 kPendenteMaximo = 256 * 1024;

QByteArray Tamanho32(std::uint64_t n) {
    // Four bytes, little-endian, e.g. 8192 gives 00 20 00 00; the cast keeps only the low 32 bits
    // of a larger value.
    QByteArray b(4, '\0');
    qToLittleEndian(static_cast<quint32>(n), b.data());
    return b;
}

class TTransporteTcp : public TTransporteImpressao {
public:
    void Conecta(const QString &host, quint16 porta) override {
        if (!m_socket)
            m_socket = std::make_unique<QTcpSocket>();
        // One socket is reused for every connection; abort drops whatever the previous one left.
        m_socket->abort();
        m_socket->connectToHost(host, porta);
        if (!m_socket->waitForConnected(kTempoConexaoMs)) {
            const QString erro = m_socket->errorString();
            m_socket->abort();
            // GeraErro does not return (Falha relies on that), so the code after this block runs
            // only once connected.
            GeraErro(QStringLiteral("Falha ao conectar ao servidor de impressão %1:%2: %3")
                         .arg(host)
                         .arg(porta)
                         .arg(erro));
        }
        // Low delay sends small writes such as the length fields at once instead of holding them
        // back to merge.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void Escreve(QByteArrayView dados) override {
        qsizetype feito = 0;
        while (feito < dados.size()) {
            // write may take fewer bytes than offered; the loop goes on from feito until every
            // byte is queued.
            const qint64 w = m_socket->write(dados.data() + feito, dados.size() - feito);
            if (w < 0)
                Falha();
            feito += w;
            // Hand the bytes to the system at once; block only while more
            // than a few pieces are still waiting, so that a large report
            // streams without a round of waiting per piece.
            m_socket->flush();
            while (m_socket->bytesToWrite() > kPendenteMaximo)
                if (!m_socket->waitForBytesWritten(kTempoEscritaMs))
                    Falha();
        }
    }
    void Conclui() override {
        // Blocks until the queue is empty; each wait that times out after 60 s raises.
        while (m_socket->bytesToWrite() > 0)
            if (!m_socket->waitForBytesWritten(kTempoEscritaMs))
                Falha();
    }
    void Desconecta() override {
        // Raises nothing, so EnviaImpressao can call it while an error is already on its way out.
        if (!m_socket)
            return;

        if (m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->disconnectFromHost();
            if (m_socket->state() != QAbstractSocket::UnconnectedState)
                m_socket->waitForDisconnected(kTempoConexaoMs);
        }
        // After a clean close, or when the wait times out, abort leaves the socket unconnected in
        // every case.
        m_socket->abort();
    }

private:
    [[noreturn]] void Falha() {
        GeraErro(QStringLiteral("Falha ao enviar ao servidor de impressão: %1")
                     .arg(m_socket->errorString()));
    }
    std::unique_ptr<QTcpSocket> m_socket;
};

} // namespace

quint16 PortaServidorImpressao() {
    // An unset or blank variable means the default port; a value that is not a number, 0 or above
    // 65535 raises, e.g. " 9100 " is trimmed and gives 9100.
    const QByteArray v = qgetenv("ZIDURIV_PORTA_IMPRESSAO").trimmed();
    if (v.isEmpty())
        return PortaPadraoImpressao;
    bool ok = false;
    const uint p = v.toUInt(&ok);
    if (!ok || p == 0 || p > 65535)
        GeraErro(QStringLiteral("Porta do servidor de impressão inválida em "
                                "ZIDURIV_PORTA_IMPRESSAO: \"%1\"")
                     .arg(QString::fromLocal8Bit(v)));
    return static_cast<quint16>(p);
}

std::unique_ptr<TTransporteImpressao> CriaTransporteTcp() {
    return std::make_unique<TTransporteTcp>();
}

TClienteImpressao::TClienteImpressao(TMotorImpressao motor,
                                     std::unique_ptr<TTransporteImpressao> transporte)
    : m_motor(std::move(motor)), m_transporte(std::move(transporte)) {}

TClienteImpressao::~TClienteImpressao() = default;

TTransporteImpressao &TClienteImpressao::Transporte() {
    // Created on first use when the constructor got no transport.
    if (!m_transporte)
        m_transporte = CriaTransporteTcp();
    return *m_transporte;
}

void TClienteImpressao::VerificaAtivo() const {
    // A missing Ativo callback counts as a report that is not open.
    if (!m_motor.Ativo || !m_motor.Ativo())
        GeraErro(QStringLiteral("Relatório não está aberto!"));
}

void TClienteImpressao::EnviaImpressao(int n) {
    VerificaAtivo();
    const TCabecalhoPaginas props = m_motor.Propriedades();
    const QString host = ResolvePorta(props.Porta, props.ModeloImpressora);
    const quint16 porta = PortaServidorImpressao();
    const QByteArray cabecalho = props.Serializa();
    TArquivoPaginas &paginas = m_motor.Paginas();
    std::uint64_t inicio = 0, fim = 0;
    // For n >= 1 only page n is sent, and its byte range is checked before connecting, so a bad
    // page number opens no connection; n <= 0 sends the whole report.
    if (n >= 1 && !paginas.LimitesPagina(n, inicio, fim))
        GeraErro(QStringLiteral("Página fora do valor máximo!"));

    TTransporteImpressao &t = Transporte();
    t.Conecta(host, porta);
    try {
        if (n >= 1) {
            // Two messages: the fields 4 and the header size, then one length (body plus header)
            // followed by the header and the page bytes, e.g. a 1000-byte page gives 1000 +
            // TamanhoCabecalhoPaginas.
            t.Escreve(Tamanho32(4) + Tamanho32(TamanhoCabecalhoPaginas));
            const QByteArray corpo =
                fim > inicio ? paginas.LePaginasEm(inicio, fim - inicio) : QByteArray();
            t.Escreve(Tamanho32(corpo.size() + TamanhoCabecalhoPaginas) + cabecalho + corpo);
        } else {
            // Each file in pieces of 8192 bytes: the length travels with the
            // first piece; the page file's header is replaced by the fresh one.
            for (const bool indice : {true, false}) {
                const std::uint64_t tamanho =
                    indice ? paginas.TamanhoIndice() : paginas.TamanhoPaginas();
                std::uint64_t pos = 0;
                for (;;) {
                    QByteArray pedaco = indice ? paginas.LeIndiceEm(pos, kPedaco)
                                               : paginas.LePaginasEm(pos, kPedaco);
                    // The first TamanhoCabecalhoPaginas bytes of the page file are replaced by the
                    // header from the current properties, cut to the piece's size if the piece is
                    // shorter.
                    if (!indice && pos == 0)
                        pedaco.replace(0,
                                       std::min<qsizetype>(pedaco.size(), TamanhoCabecalhoPaginas),
                                       cabecalho.left(std::min<qsizetype>(
                                           pedaco.size(), TamanhoCabecalhoPaginas)));
                    if (pos == 0)
                        pedaco.prepend(Tamanho32(tamanho));
                    if (!pedaco.isEmpty())
                        t.Escreve(pedaco);
                    const std::uint64_t lidos =
                        std::min<std::uint64_t>(kPedaco, tamanho > pos ? tamanho - pos : 0);
                    pos += lidos;
                    if (lidos < kPedaco)
                        break;
                }
            }
        }
        t.Conclui();
    } catch (...) {
        // The connection is closed on any failure and the error raised again unchanged.
        t.Desconecta();
        throw;
    }
    t.Desconecta();
}

void TClienteImpressao::ImprimirTudo() {
    VerificaAtivo();
    // The whole report is generated before it is sent.
    m_motor.GeraTodas();
    EnviaImpressao(0);
}

void TClienteImpressao::ImprimirCopias(int copias) {
    VerificaAtivo();
    // Each copy generates and sends the whole report again; copias <= 0 prints nothing.
    for (int i = 0; i < copias; ++i)
        ImprimirTudo();
}

void TClienteImpressao::ImprimirPagina(int n) {
    VerificaAtivo();
    m_motor.GeraAtePagina(n);
    EnviaImpressao(n);
}

void TClienteImpressao::ImprimirIntervalo(int a, int b) {
    VerificaAtivo();
    // Page 0 as start means from page 1, e.g. (0, 3) prints pages 1 to 3; a range with b < a
    // prints nothing and raises nothing.
    if (b < 0 || a < 0 || (b == 0 && a > 0))
        GeraErro(QStringLiteral("Intervalo Inválido"));
    if (b < a)
        return;
    // Each page is generated only up to itself, then sent on its own connection.
    for (int p = std::max(a, 1); p <= b; ++p) {
        m_motor.GeraAtePagina(p);
        EnviaImpressao(p);
    }
}

void TClienteImpressao::Imprimir(int a, int b, int copias) {
    VerificaAtivo();
    // copias <= 0 prints once; (0, 0) is the whole report, b = 0 the single page a, b > 0 a range,
    // and a negative b prints nothing.
    const int vezes = copias <= 0 ? 1 : copias;
    for (int i = 0; i < vezes; ++i) {
        if (a == 0 && b == 0)
            ImprimirTudo();
        else if (b == 0)
            ImprimirPagina(a);
        else if (b > 0)
            ImprimirIntervalo(a, b);
    }
}

TMotorImpressao MotorImpressaoDoRelatorio(TRegRel &rel) {
    TMotorImpressao m;
    // Each callback captures rel by reference, so rel must outlive the motor and any client that
    // holds it; the properties are read afresh at each call.
    m.Ativo = [&rel] { return rel.Ativo(); };
    m.GeraAtePagina = [&rel](int p) { rel.GeraAtePagina(p); };
    m.GeraTodas = [&rel] { rel.GeraTodas(); };
    m.Propriedades = [&rel] {
        TCabecalhoPaginas c;
        c.Largura = rel.Largura;
        c.Altura = rel.Altura;
        c.E8LinhasPol = rel.E8LinhasPol;
        c.ModeloImpressora = rel.ModeloImpressora;
        c.Continuo = rel.Continuo;
        c.RelsContinuo = rel.RelsContinuo;
        c.Continuacao = rel.Continuacao;
        c.Porta = rel.Porta;
        return c;
    };
    m.Paginas = [&rel]() -> TArquivoPaginas & {
        // Checks that the report's page file is open before handing it out.
        rel.VerificaAberto();
        return *rel.Paginas();
    };
    return m;
}
