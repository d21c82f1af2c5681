/*
 * Turns one complete print message into output: text pages go to a uniquely named file in the
 * output directory, while dot-matrix ESC/P data and laser PDF data go either to such a file or to
 * the standard input of a shell command. ExecutaTrabalho chooses the path from the printer model
 * and turns an EErro or std::exception into a failed TResultadoTrabalho carrying the message.
 * Files are created through CriaArquivoUnico, which opens with O_EXCL and O_NOFOLLOW and so
 * neither replaces an existing file nor follows a link, and a name taken from the client's port
 * text first passes through NomeArquivoSeguro.
 */
#include "trabalho.h"

#include "base/erro.h"
#include "output/saidaspaginas.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Shared by all worker threads; being atomic, two jobs within the same second still get different
// numbers and so different names.
std::atomic<unsigned> g_sequencia{0};

// Loops because write may accept fewer bytes than asked; EINTR is retried, and any other failure
// or a zero-byte write goes to GeraErro.
void EscreveFd(int fd, const QByteArray &dados) {
    const char *p = dados.constData();
    qsizetype falta = dados.size();
    while (falta > 0) {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(falta));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            GeraErro(QStringLiteral("Falha ao gravar arquivo de saída: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        p += w;
        falta -= w;
    }
}

QString GravaArquivo(const QString &diretorio, const QString &nome, const QByteArray &dados) {
    QString caminho;
    const int fd = CriaArquivoUnico(diretorio, nome, caminho);
    // The descriptor is closed on any exception before it is rethrown, so a failed write does not
    // leak it.
    try {
        EscreveFd(fd, dados);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // A failing close is reported too, since some write errors only show up at close.
    if (::close(fd) != 0)
        GeraErro(QStringLiteral("Falha ao gravar arquivo de saída \"%1\"").arg(caminho));
    return caminho;
}

QString EnviaComando(const QString &comando, const QByteArray &dados,
                     const TCabecalhoPaginas &cab) {
    QProcess p;
    // The job's port text and model reach the command as environment values,
    // never as part of the command line, so a client cannot inject commands.
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("ZIDURIV_PORTA_TEXTO"), cab.Porta);
    amb.insert(QStringLiteral("ZIDURIV_MODELO"), cab.ModeloImpressora == miMatricial
                                                     ? QStringLiteral("matricial")
                                                     : QStringLiteral("laser"));
    p.setProcessEnvironment(amb);
    // The command's error output goes to the server's standard error, and its standard output is
    // discarded.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    // Run through sh -c so the configured command may be a pipeline; only server configuration,
    // never client data, is on that command line.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    if (!p.waitForStarted())
        GeraErro(QStringLiteral("Falha ao executar \"%1\": %2").arg(comando, p.errorString()));
    qsizetype feito = 0;
    // Writes 64 KiB at a time and waits for each chunk to drain, so the QProcess buffer holds at
    // most one chunk; it stops early if the command exits or a write fails.
    while (feito < dados.size()) {
        const qint64 w =
            p.write(dados.constData() + feito, std::min<qsizetype>(dados.size() - feito, 1 << 16));
        if (w < 0)
            break;
        feito += w;
        while (p.bytesToWrite() > 0)
            if (!p.waitForBytesWritten(-1))
                break;
        if (p.state() != QProcess::Running)
            break;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // A command that exits before taking all the data counts as failed, even with exit code 0.
    if (feito < dados.size() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        GeraErro(
            QStringLiteral("Comando \"%1\" falhou (código %2)").arg(comando).arg(p.exitCode()));
    return QStringLiteral("comando: %1").arg(comando);
}

} // namespace

// Keeps only what follows the last '/', '\' or ':', drops control characters and leading dots,
// trims spaces and caps the result at 120 characters: "../../x.txt" becomes "x.txt", ".perfil"
// becomes "perfil", and "COM1:" leaves nothing, so "relatorio.txt" is used.
QString NomeArquivoSeguro(const QString &porta) {
    QString nome = porta;
    const qsizetype corte =
        std::max({nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')),
                  nome.lastIndexOf(QLatin1Char(':'))});
    if (corte >= 0)
        nome = nome.mid(corte + 1);
    QString limpo;
    for (QChar c : nome)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            limpo += c;
    while (limpo.startsWith(QLatin1Char('.')))
        limpo.remove(0, 1);
    limpo = limpo.trimmed();
    if (limpo.isEmpty())
        return QStringLiteral("relatorio.txt");
    return limpo.left(120);
}

// The directory is opened once and each candidate is created relative to it with openat; if
// "rel.txt" exists, "rel-1.txt", "rel-2.txt" and so on are tried, up to index 9999, and a name
// with no dot past its first character gets no extension, so "rel" becomes "rel-1".
int CriaArquivoUnico(const QString &diretorio, const QString &nome, QString &caminho) {
    const int dir =
        ::open(QFile::encodeName(diretorio).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        GeraErro(QStringLiteral("Diretório de saída inacessível: \"%1\"").arg(diretorio));
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = ponto > 0 ? nome.left(ponto) : nome;
    const QString ext = ponto > 0 ? nome.mid(ponto) : QString();
    for (int i = 0; i < 10000; ++i) {
        const QString candidato =
            i == 0 ? nome : QStringLiteral("%1-%2%3").arg(base).arg(i).arg(ext);
        const int fd = ::openat(dir, QFile::encodeName(candidato).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(dir);
            caminho = QDir(diretorio).filePath(candidato);
            return fd;
        }
        // EEXIST means the name is taken and ELOOP means it is a symbolic link refused by
        // O_NOFOLLOW; both move on to the next index, while any other error ends the search.
        if (errno != EEXIST && errno != ELOOP)
            break;
    }
    const int e = errno;
    ::close(dir);
    GeraErro(QStringLiteral("Não foi possível criar arquivo de saída \"%1\" em \"%2\": %3")
                 .arg(nome, diretorio, QString::fromLocal8Bit(std::strerror(e))));
}

TResultadoTrabalho ExecutaTrabalho(const TMensagemImpressao &m, const TConfigTrabalho &config) {
    TResultadoTrabalho r;
    // Captures m by reference, so the supplier is only valid during this call.
    const TFornecePagina pagina = [&m](int p) { return m.Pagina(p); };
    const int n = m.NumeroPaginas();
    try {
        const TCabecalhoPaginas &cab = m.Cabecalho;
        if (cab.ModeloImpressora == miFile) {
            const QByteArray texto = TextoPaginas(n, pagina).toUtf8();
            r.BytesSaida = texto.size();
            r.Descricao = GravaArquivo(config.Saida, NomeArquivoSeguro(cab.Porta), texto);
        } else {
            const bool matricial = cab.ModeloImpressora == miMatricial;
            const QByteArray dados =
                matricial ? EscpPaginas(cab, n, pagina) : PdfPaginas(cab, n, pagina);
            // An empty result is an error only for PDF; an empty ESC/P stream goes on to be
            // written or sent.
            if (!matricial && dados.isEmpty())
                GeraErro(QStringLiteral("Falha ao gerar PDF"));
            r.BytesSaida = dados.size();
            if (!config.Comando.isEmpty()) {
                r.Descricao = EnviaComando(config.Comando, dados, cab);
            } else {
                // The name joins the model, the local time to the second and the sequence number,
                // with extension prn for dot-matrix and pdf for laser.
                const QString nome =
                    QStringLiteral("%1-%2-%3.%4")
                        .arg(matricial ? QStringLiteral("matricial") : QStringLiteral("laser"))
                        .arg(QDateTime::currentDateTime().toString(
                            QStringLiteral("yyyyMMdd-hhmmss")))
                        .arg(++g_sequencia)
                        .arg(matricial ? QStringLiteral("prn") : QStringLiteral("pdf"));
                r.Descricao = GravaArquivo(config.Saida, nome, dados);
            }
        }
        // Reached only when every step before it returned normally.
        r.Ok = true;
    } catch (const EErro &e) {
        r.Descricao = e.mensagem();
    } catch (const std::exception &e) {
        r.Descricao = QString::fromLocal8Bit(e.what());
    }
    return r;
}
