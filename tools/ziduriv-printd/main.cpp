// ziduriv-printd: the print server.  Accepts the print messages of the report
// engine on TCP and writes each job as a text file, an ESC/P stream or a PDF.
#include "servidor.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>

// Parses the command line into a TConfigServidor, checks each value, then starts
// TServidorImpressao listening and runs the Qt event loop, which drives all connection handling
// from then on. Any invalid option, a missing output directory or a failed listen ends the process
// with status 2 and one message on standard error, before any client is accepted. The platform
// variable must be set before QGuiApplication is built, since the application reads it when it is
// constructed.
int main(int argc, char *argv[]) {
    // Headless: fonts and PDF need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A client or a print command that goes away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ziduriv-printd"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Servidor de impressão do Tarvo Ziduriv"));
    p.addHelpOption();
    // Port 0 lets the system choose; the port actually bound is read back through PortaEscutada
    // for the startup log line.
    const QCommandLineOption porta(
        QStringLiteral("porta"),
        QStringLiteral("Porta TCP (padrão 9876; 0: escolhida pelo sistema)."),
        QStringLiteral("PORTA"), QStringLiteral("9876"));
    const QCommandLineOption endereco(QStringLiteral("endereco"),
                                      QStringLiteral("Endereço de escuta (padrão 127.0.0.1)."),
                                      QStringLiteral("ENDERECO"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption saida(
        QStringLiteral("saida"),
        QStringLiteral("Diretório dos arquivos de saída (padrão: o atual)."), QStringLiteral("DIR"),
        QStringLiteral("."));
    const QCommandLineOption comando(
        QStringLiteral("comando"),
        QStringLiteral("Comando que recebe na entrada padrão cada trabalho matricial ou laser."),
        QStringLiteral("CMD"));
    // No default value is given here, so when the option is absent MaximoBytes keeps
    // TLeitorMensagemImpressao::MaximoPadrao from TConfigServidor.
    const QCommandLineOption maxBytes(
        QStringLiteral("max-bytes"),
        QStringLiteral("Tamanho máximo de uma mensagem (padrão 512 MiB)."), QStringLiteral("N"));
    const QCommandLineOption maxClientes(QStringLiteral("max-clientes"),
                                         QStringLiteral("Clientes simultâneos (padrão 32)."),
                                         QStringLiteral("N"), QStringLiteral("32"));
    const QCommandLineOption ocioso(
        QStringLiteral("ocioso"),
        QStringLiteral("Segundos até derrubar conexão ociosa (padrão 30)."), QStringLiteral("SEG"),
        QStringLiteral("30"));
    p.addOptions({porta, endereco, saida, comando, maxBytes, maxClientes, ocioso});
    // process prints help and exits for --help, and exits with an error on unknown options.
    p.process(app);

    // Returns 2 so each check below can end main with a single return falha(...).
    auto falha = [](const QString &msg) {
        std::fprintf(stderr, "ziduriv-printd: %s\n", msg.toUtf8().constData());
        return 2;
    };
    TConfigServidor config;
    bool ok = false;
    // toUInt rejects negative or non-numeric text; the range check stops a value such as 70000,
    // which the quint16 cast would wrap to 4464.
    const uint numPorta = p.value(porta).toUInt(&ok);
    if (!ok || numPorta > 65535)
        return falha(QStringLiteral("porta inválida: %1").arg(p.value(porta)));
    config.Porta = static_cast<quint16>(numPorta);
    if (!config.Endereco.setAddress(p.value(endereco)))
        return falha(QStringLiteral("endereço inválido: %1").arg(p.value(endereco)));
    if (p.isSet(maxBytes)) {
        config.MaximoBytes = p.value(maxBytes).toULongLong(&ok);
        // Values below 88 are rejected along with unparsable text.
        if (!ok || config.MaximoBytes < 88)
            return falha(QStringLiteral("--max-bytes inválido: %1").arg(p.value(maxBytes)));
    }
    config.MaximoClientes = p.value(maxClientes).toInt(&ok);
    if (!ok || config.MaximoClientes < 1)
        return falha(QStringLiteral("--max-clientes inválido: %1").arg(p.value(maxClientes)));
    // Fractional seconds are accepted, so 0.5 gives OciosoMs 500; the 86400 ceiling keeps the
    // product, at most 86,400,000, within int.
    const double segundos = p.value(ocioso).toDouble(&ok);
    if (!ok || segundos <= 0 || segundos > 86400)
        return falha(QStringLiteral("--ocioso inválido: %1").arg(p.value(ocioso)));
    config.OciosoMs = static_cast<int>(segundos * 1000);
    // Resolved to an absolute path once, so every path reported in a job result is absolute.
    config.Trabalho.Saida = QDir(p.value(saida)).absolutePath();
    if (!QDir(config.Trabalho.Saida).exists())
        return falha(
            QStringLiteral("diretório de saída não existe: %1").arg(config.Trabalho.Saida));
    // Empty when --comando is absent; ExecutaTrabalho then writes dot-matrix and laser jobs to
    // files.
    config.Trabalho.Comando = p.value(comando);

    TServidorImpressao servidor(config);
    QString erro;
    if (!servidor.Escuta(erro))
        return falha(QStringLiteral("não foi possível escutar em %1:%2: %3")
                         .arg(config.Endereco.toString())
                         .arg(config.Porta)
                         .arg(erro));
    RegistraLinha(QStringLiteral("ziduriv-printd ouvindo em %1:%2")
                      .arg(servidor.EnderecoEscutado().toString())
                      .arg(servidor.PortaEscutada()));
    return app.exec();
}
