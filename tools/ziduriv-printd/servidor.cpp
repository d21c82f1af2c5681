/*
 * Runs the event-loop side of the print server: each accepted socket gets a TConexao holding its
 * own message reader and a single-shot idle timer, arriving bytes are fed to that reader, and a
 * connection is either dropped through Descarta on a reader error or idle timeout, or completed
 * through Encerrada on disconnect, which hands the message to the thread pool. Sockets and the
 * connection map are handled only on the server's thread; workers run ExecutaTrabalho and logging
 * and share the job counter through a shared_ptr to an atomic. Each exit path erases the map entry
 * and cuts the socket's signals before deleteLater, so a late signal finds no entry and returns.
 */
#include "servidor.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <mutex>

namespace {

// Name used in log lines; "?" covers any value outside the three enumerators.
QString NomeModelo(TModeloImpressora m) {
    switch (m) {
    case miMatricial:
        return QStringLiteral("matricial");
    case miLaserJato:
        return QStringLiteral("laser");
    case miFile:
        return QStringLiteral("arquivo");
    }
    return QStringLiteral("?");
}

} // namespace

// The line is formatted before the lock is taken, so only the write and flush are serialized; the
// static mutex keeps lines from different worker threads from interleaving.
void RegistraLinha(const QString &linha) {
    static std::mutex trava;
    const QByteArray b =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + linha +
         '\n')
            .toUtf8();
    std::lock_guard<std::mutex> g(trava);
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fflush(stderr);
}

struct TServidorImpressao::TConexao {
    explicit TConexao(std::uint64_t maximo) : Leitor(maximo) {}
    TLeitorMensagemImpressao Leitor;
    QTimer *Ocioso = nullptr; // owned by the socket
    QString Cliente;
};

TServidorImpressao::TServidorImpressao(TConfigServidor config, QObject *pai)
    : QObject(pai), m_config(std::move(config)) {
    // At least two workers, even where idealThreadCount reports one.
    m_trabalhadores.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    connect(&m_servidor, &QTcpServer::newConnection, this, &TServidorImpressao::NovaConexao);
}

TServidorImpressao::~TServidorImpressao() {
    m_servidor.close();
    // Jobs already queued or running are waited for; they hold copies and their own shared_ptr,
    // not references into this object.
    m_trabalhadores.waitForDone();
}

bool TServidorImpressao::Escuta(QString &erro) {
    if (m_servidor.listen(m_config.Endereco, m_config.Porta))
        return true;
    erro = m_servidor.errorString();
    return false;
}

quint16 TServidorImpressao::PortaEscutada() const {
    return m_servidor.serverPort();
}
QHostAddress TServidorImpressao::EnderecoEscutado() const {
    return m_servidor.serverAddress();
}

void TServidorImpressao::NovaConexao() {
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
        const QString cliente =
            QStringLiteral("%1:%2").arg(s->peerAddress().toString()).arg(s->peerPort());
        // Open connections and unfinished jobs share the limit: with 32 allowed, 20 connections
        // plus 12 running jobs make the next client be refused.
        if (static_cast<int>(m_conexoes.size()) + m_trabalhos->load() >= m_config.MaximoClientes) {
            RegistraLinha(QStringLiteral("cliente=%1 resultado=recusado: limite de %2 clientes")
                              .arg(cliente)
                              .arg(m_config.MaximoClientes));
            s->abort();
            s->deleteLater();
            continue;
        }
        auto c = std::make_unique<TConexao>(m_config.MaximoBytes);
        c->Cliente = cliente;
        // Parented to the socket, so it is deleted with it; TConexao only points at it.
        c->Ocioso = new QTimer(s);
        c->Ocioso->setSingleShot(true);
        c->Ocioso->setInterval(m_config.OciosoMs);
        connect(c->Ocioso, &QTimer::timeout, this, [this, s] {
            Descarta(
                s, QStringLiteral("erro: conexão ociosa por %1 s").arg(m_config.OciosoMs / 1000.0));
        });
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Le(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { Encerrada(s); });
        c->Ocioso->start();
        m_conexoes.emplace(s, std::move(c));
        // Data or a disconnect that came before the signals were connected would not raise them
        // again, so both are handled here directly.
        if (s->bytesAvailable() > 0)
            Le(s);
        if (s->state() != QAbstractSocket::ConnectedState)
            Encerrada(s);
    }
}

void TServidorImpressao::Le(QTcpSocket *s) {
    auto it = m_conexoes.find(s);
    if (it == m_conexoes.end())
        return;
    TConexao &c = *it->second;
    // Every read restarts the timer, so the timeout measures silence, not total connection time.
    c.Ocioso->start();
    char buf[65536];
    for (;;) {
        const qint64 n = s->read(buf, sizeof buf);
        if (n <= 0)
            break;
        // On the first reader failure the connection is dropped and any bytes still buffered are
        // left unread.
        if (!c.Leitor.Alimenta(QByteArrayView(buf, n))) {
            Descarta(s, QStringLiteral("erro: %1").arg(c.Leitor.Erro()));
            return;
        }
    }
}

void TServidorImpressao::Descarta(QTcpSocket *s, const QString &resultado) {
    auto it = m_conexoes.find(s);
    if (it == m_conexoes.end())
        return;
    RegistraLinha(QStringLiteral("cliente=%1 bytes=%2 resultado=%3")
                      .arg(it->second->Cliente)
                      .arg(it->second->Leitor.BytesRecebidos())
                      .arg(resultado));
    // Erasing the entry and cutting this object's connections before abort keeps anything emitted
    // during the abort from reaching Le or Encerrada.
    m_conexoes.erase(it);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void TServidorImpressao::Encerrada(QTcpSocket *s) {
    auto it = m_conexoes.find(s);
    if (it == m_conexoes.end())
        return;
    // Le can end in Descarta, which erases the entry, so the iterator is looked up again
    // afterwards.
    Le(s); // what arrived together with the end of the connection
    it = m_conexoes.find(s);
    if (it == m_conexoes.end())
        return;
    TConexao &c = *it->second;
    // A stream that ends before a complete message is logged as an error and dropped.
    if (!c.Leitor.Termina()) {
        Descarta(s, QStringLiteral("erro: %1").arg(c.Leitor.Erro()));
        return;
    }
    const QString cliente = c.Cliente;
    const std::uint64_t bytes = c.Leitor.BytesRecebidos();
    // The message moves into a shared_ptr and the other values are copied, because the TConexao is
    // destroyed by the erase below while the worker still needs them.
    auto msg = std::make_shared<TMensagemImpressao>(c.Leitor.TomaMensagem());
    m_conexoes.erase(it);
    s->disconnect(this);
    // No abort here: the peer has already closed.
    s->deleteLater();
    const TConfigTrabalho config = m_config.Trabalho;
    // Counted before the job is queued, so NovaConexao sees it at once, even while it waits for a
    // free worker.
    ++*m_trabalhos;
    m_trabalhadores.start([msg, config, cliente, bytes, trabalhos = m_trabalhos] {
        const TResultadoTrabalho r = ExecutaTrabalho(*msg, config);
        const QString linha =
            QStringLiteral("cliente=%1 modelo=%2 paginas=%3 bytes=%4 saida=%5 resultado=%6")
                .arg(cliente, NomeModelo(msg->Cabecalho.ModeloImpressora))
                .arg(msg->NumeroPaginas())
                .arg(bytes)
                .arg(r.BytesSaida)
                .arg(r.Ok ? QStringLiteral("ok: %1").arg(r.Descricao)
                          : QStringLiteral("erro: %1").arg(r.Descricao));
        --*trabalhos; // the slot is free once the job is done, before it is logged
        RegistraLinha(linha);
    });
}
