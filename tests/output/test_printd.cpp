// The print server end to end: ziduriv-printd started on a port the system
// chooses, fed by the print client and by raw sockets over loopback.
#include "servidor_impressao.h"

#include "output/clienteimpressao.h"
#include "output/saidaspaginas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Four little-endian bytes, the form of the message's lengths.
QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Writes until nothing is left or a wait fails, then closes and waits so the server sees the end
// of the stream. When the connection fails, ASSERT_TRUE leaves the function early.
void EnviaBruto(quint16 porta, const QByteArray &dados, bool fecha = true) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), porta);
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write(dados);
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
    }
    if (fecha) {
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(5000);
    }
}

// An unreadable file yields empty bytes, so a missing output compares as empty.
QByteArray LeArquivo(const QString &c) {
    QFile f(c);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PrintdTest : public ::testing::Test {
protected:
    // Three pages, each a single record at column 2 and 30 cells wide, with accented text so the
    // encoding of each output can be checked.
    void SetUp() override {
        props.Largura = 40;
        props.Altura = 20;
        motor.Ativo = [] { return true; };
        motor.GeraAtePagina = [](int) {};
        motor.GeraTodas = [] {};
        motor.Propriedades = [this] { return props; };
        motor.Paginas = [this]() -> TArquivoPaginas & { return paginas; };
        paginas.Cria(props);
        const char *textos[] = {"Relatório de vendas", "Página 2: ação º", "fim"};
        for (int p = 0; p < 3; ++p) {
            paginas.MarcaInicioPagina();
            TRegistroTexto r;
            r.Largura = 30;
            r.Linha = p;
            r.Coluna = 2;
            r.Texto = QString::fromUtf8(textos[p]) + QStringLiteral("\r\n");
            paginas.GravaRegistro(r);
        }
    }
    // The whole report as one message, the way the client sends it. The block's first 80 bytes
    // become a header with the given model and port, then come the index length, the index, the
    // block length and the block.
    QByteArray MensagemValida(TModeloImpressora modelo, const QString &porta) {
        TCabecalhoPaginas c = props;
        c.ModeloImpressora = modelo;
        c.Porta = porta;
        QByteArray bloco = paginas.LePaginasEm(0, paginas.TamanhoPaginas());
        bloco.replace(0, 80, c.Serializa());
        const QByteArray idx = paginas.LeIndice();
        return U32(idx.size()) + idx + U32(bloco.size()) + bloco;
    }

    // saida is the server's output directory.
    QTemporaryDir dirPaginas, saida;
    TArquivoPaginas paginas{dirPaginas.path()};
    TCabecalhoPaginas props;
    TMotorImpressao motor;
};

} // namespace

TEST_F(PrintdTest, CadaModeloGeraSuaSaida) {
    TServidor srv(saida.path());
    qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(srv.Porta));
    TClienteImpressao cliente(motor);

    props.ModeloImpressora = miFile;
    props.Porta = QStringLiteral("C:\\relatorios\\vendas.txt");
    cliente.ImprimirTudo();
    // The file takes only the last part of the Windows path, under saida, and holds TextoPaginas
    // of all three pages.
    auto m = srv.Espera(QStringLiteral("modelo=arquivo paginas=3 .* resultado=ok: (.*)$"));
    EXPECT_EQ(m.captured(1), saida.filePath(QStringLiteral("vendas.txt")));
    const TFornecePagina pagina = [this](int p) { return paginas.LePagina(p); };
    EXPECT_EQ(QString::fromUtf8(LeArquivo(m.captured(1))), TextoPaginas(3, pagina));
    EXPECT_TRUE(
        QString::fromUtf8(LeArquivo(m.captured(1))).contains(QStringLiteral(" Página 2: ação º")));

    props.ModeloImpressora = miMatricial;
    props.Porta = QStringLiteral("LPT1");
    // The matrix model writes ESC/P bytes equal to EscpPaginas for the one page sent.
    cliente.ImprimirPagina(2);
    m = srv.Espera(QStringLiteral("modelo=matricial paginas=1 .* resultado=ok: (.*)$"));
    TCabecalhoPaginas cab = props;
    const QByteArray escp = LeArquivo(m.captured(1));
    EXPECT_EQ(escp, EscpPaginas(cab, 1, [this](int) { return paginas.LePagina(2); }));
    EXPECT_TRUE(escp.contains("\x87\xc6o \xa7")); // ção º in PC 850

    props.ModeloImpressora = miLaserJato;
    // Each page goes on its own connection, so the test waits for the i-th laser result line and
    // checks that each file is a PDF.
    cliente.Imprimir(1, 3, 1);
    for (int i = 1; i <= 3; ++i) {
        m = srv.Espera(QStringLiteral("modelo=laser paginas=1 .* resultado=ok: (.*\\.pdf)$"), i);
        EXPECT_TRUE(LeArquivo(m.captured(1)).startsWith("%PDF")) << i;
    }
    qunsetenv("ZIDURIV_PORTA_IMPRESSAO");
}

// x.txt already exists as a link, so the three ports ending in x.txt become x-1 to x-3. ".." and
// "\x01" fall back to relatorio and relatorio-1.
TEST_F(PrintdTest, NomesDeArquivoNuncaSaemDoDiretorioNemSobrescrevem) {
    TServidor srv(saida.path());
    // A link already in the directory, pointing outside it, must not be followed.
    QTemporaryDir fora;
    const QString alvo = fora.filePath(QStringLiteral("alvo"));
    QFile::link(alvo, saida.filePath(QStringLiteral("x.txt")));
    const char *portas[] = {"../../x.txt", "/etc/x.txt", "x.txt", "..", "\x01"};
    for (const char *p : portas)
        EnviaBruto(srv.Porta, MensagemValida(miFile, QString::fromLatin1(p)));
    QStringList escritos;
    for (int i = 1; i <= 5; ++i)
        escritos << QFileInfo(srv.Espera(QStringLiteral("resultado=ok: (.*)$"), i).captured(1))
                        .fileName();
    escritos.sort();
    EXPECT_EQ(escritos,
              (QStringList{"relatorio-1.txt", "relatorio.txt", "x-1.txt", "x-2.txt", "x-3.txt"}));
    // The link's target was never created, so no write followed the link.
    EXPECT_FALSE(QFile::exists(alvo));
    // QDir::System also lists the broken link, which passes as an x name.
    for (const QString &e : QDir(saida.path()).entryList(QDir::Files | QDir::System))
        EXPECT_TRUE(e.startsWith(QLatin1String("x")) || e.startsWith(QLatin1String("relatorio")))
            << e.toStdString();
}

TEST_F(PrintdTest, MensagensRuinsSaoRecusadasEOServidorContinua) {
    TServidor srv(saida.path(), {QStringLiteral("--max-bytes"), QStringLiteral("100000")});
    const QByteArray boa = MensagemValida(miFile, QStringLiteral("ok.txt"));
    QByteArray foraDoBloco = boa;
    // Offset 4 is the first index entry. Offset 16 is the block length, after a 4-byte length and
    // a 12-byte index for three pages.
    qToLittleEndian<quint32>(5000, foraDoBloco.data() + 4); // first page start past the block
    QByteArray registroTruncado = boa;
    registroTruncado.chop(2);
    // After the chop the block length is set again (size − 4 − 12 − 4), so the framing stays
    // consistent and only the last record is short.
    qToLittleEndian<quint32>(quint32(registroTruncado.size() - 20), registroTruncado.data() + 16);
    QByteArray modeloRuim = boa;
    // Byte 5 of the header, just past the block length, is the model; 9 is not a model.
    modeloRuim[16 + 4 + 5] = 9;
    const struct {
        const char *nome;
        QByteArray dados;
        const char *erro;
    } casos[] = {
        {"L1 impar",
         QByteArray("\x05\x00\x00\x00"
                    "abcde",
                    9),
         "múltiplo de 4"},
        {"grande demais", U32(4) + U32(80) + U32(0x7FFFFFFF), "maior que o máximo"},
        {"truncada", boa.left(boa.size() - 3), "truncada"},
        {"offset fora do bloco", foraDoBloco, "fora do bloco"},
        {"registro truncado", registroTruncado, "Registro truncado"},
        {"cabecalho ruim", modeloRuim, "Cabeçalho"},
        {"dados depois do fim", boa + "x", "além do fim"},
        {"vazia", QByteArray(), "sem mensagem"},
    };
    int n = 0;
    for (const auto &c : casos) {
        EnviaBruto(srv.Porta, c.dados);
        // The count makes each bad message wait for its own error line.
        const auto m = srv.Espera(QStringLiteral("resultado=erro: (.*)$"), ++n);
        EXPECT_TRUE(m.captured(1).contains(QString::fromUtf8(c.erro)))
            << c.nome << ": " << m.captured(1).toStdString();
    }
    // After all the refusals, a good message is still printed.
    EnviaBruto(srv.Porta, boa);
    srv.Espera(QStringLiteral("modelo=arquivo paginas=3 .*resultado=ok"));
    EXPECT_TRUE(srv.Vivo());
}

TEST_F(PrintdTest, VariosClientesAoMesmoTempoLimiteEOciosidade) {
    TServidor srv(saida.path(), {QStringLiteral("--max-clientes"), QStringLiteral("4"),
                                 QStringLiteral("--ocioso"), QStringLiteral("1")});
    // All four clients send the same port, yet four files appear, so no result overwrites another.
    const QByteArray msg = MensagemValida(miFile, QStringLiteral("junto.txt"));
    // Four clients open at once, each sending half, then the rest in reverse order.
    std::vector<std::unique_ptr<QTcpSocket>> s;
    for (int i = 0; i < 4; ++i) {
        s.push_back(std::make_unique<QTcpSocket>());
        s[i]->connectToHost(QStringLiteral("127.0.0.1"), srv.Porta);
        ASSERT_TRUE(s[i]->waitForConnected(5000));
        s[i]->write(msg.left(msg.size() / 2));
        s[i]->waitForBytesWritten(5000);
    }
    // A fifth is refused while four are open.
    QTcpSocket quinto;
    quinto.connectToHost(QStringLiteral("127.0.0.1"), srv.Porta);
    ASSERT_TRUE(quinto.waitForConnected(5000));
    // The fifth client's connection is accepted at the socket level and then refused with a log
    // line.
    srv.Espera(QStringLiteral("recusado: limite de 4 clientes"));
    // The halves are completed in reverse order, so the server must keep each connection's partial
    // message apart.
    for (int i = 3; i >= 0; --i) {
        s[i]->write(msg.mid(msg.size() / 2));
        s[i]->waitForBytesWritten(5000);
        s[i]->disconnectFromHost();
    }
    for (int i = 1; i <= 4; ++i)
        srv.Espera(QStringLiteral("modelo=arquivo paginas=3 .*resultado=ok"), i);
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files).size(), 4);

    // A client that connects and says nothing is dropped after the idle time.
    QTcpSocket mudo;
    mudo.connectToHost(QStringLiteral("127.0.0.1"), srv.Porta);
    ASSERT_TRUE(mudo.waitForConnected(5000));
    srv.Espera(QStringLiteral("resultado=erro: conexão ociosa"));
    EXPECT_TRUE(srv.Vivo());
}

// The command gets the ESC/P stream on its standard input and the port text in
// ZIDURIV_PORTA_TEXTO. The port carries shell syntax, and the test requires that it never runs:
// "injetado" must not exist.
TEST_F(PrintdTest, ComandoRecebeOFluxoNaEntradaPadrao) {
    const QString cmd =
        QStringLiteral("cat > '%1/fluxo.out'; printf %s \"$ZIDURIV_PORTA_TEXTO\" > '%1/porta.out'")
            .arg(saida.path());
    TServidor srv(saida.path(), {QStringLiteral("--comando"), cmd});
    const QString porta = QStringLiteral("LPT1; touch '%1/injetado'").arg(saida.path());
    EnviaBruto(srv.Porta, MensagemValida(miMatricial, porta));
    srv.Espera(QStringLiteral("modelo=matricial paginas=3 .*resultado=ok: comando"));
    TCabecalhoPaginas cab = props;
    cab.Porta = porta;
    EXPECT_EQ(LeArquivo(saida.filePath(QStringLiteral("fluxo.out"))),
              EscpPaginas(cab, 3, [this](int p) { return paginas.LePagina(p); }));
    EXPECT_EQ(QString::fromUtf8(LeArquivo(saida.filePath(QStringLiteral("porta.out")))), porta);
    EXPECT_FALSE(QFile::exists(saida.filePath(QStringLiteral("injetado"))));

    // A command that exits with code 3 is reported as an error that names the code.
    TServidor falho(saida.path(),
                    {QStringLiteral("--comando"), QStringLiteral("cat >/dev/null; exit 3")});
    EnviaBruto(falho.Porta, MensagemValida(miLaserJato, QStringLiteral("LPT1")));
    falho.Espera(QStringLiteral("modelo=laser .*resultado=erro: .*código 3"));
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
