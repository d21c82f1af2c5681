#pragma once
// The transport of the print server: listens on TCP, reads each connection
// to its end through its own message reader, and hands complete messages to
// worker threads, so that no client waits behind another's job.  Limits: the
// message size (checked before anything is kept), the number of clients at
// once (a connection counts until its job is done, since the job holds the
// message), and an idle time after which a silent connection is dropped.
#include "trabalho.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <unordered_map>

class QTcpSocket;
class QTimer;

struct TConfigServidor {
    QHostAddress Endereco = QHostAddress::LocalHost;
    quint16 Porta = 9876;
    std::uint64_t MaximoBytes = TLeitorMensagemImpressao::MaximoPadrao;
    int MaximoClientes = 32;
    int OciosoMs = 30000;
    TConfigTrabalho Trabalho;
};

// One line on standard error, whole, whatever thread writes it.
void RegistraLinha(const QString &linha);

class TServidorImpressao : public QObject {
    Q_OBJECT
public:
    explicit TServidorImpressao(TConfigServidor config, QObject *pai = nullptr);
    ~TServidorImpressao() override;
    bool Escuta(QString &erro);
    quint16 PortaEscutada() const;
    QHostAddress EnderecoEscutado() const;

private:
    struct TConexao;
    void NovaConexao();
    void Le(QTcpSocket *s);
    void Encerrada(QTcpSocket *s);
    void Descarta(QTcpSocket *s, const QString &resultado);

    TConfigServidor m_config;
    QTcpServer m_servidor;
    QThreadPool m_trabalhadores;
    std::unordered_map<QTcpSocket *, std::unique_ptr<TConexao>> m_conexoes;
    // Jobs read but not yet finished: they hold their messages, so they count
    // against the client limit until done, which bounds the memory held.
    std::shared_ptr<std::atomic<int>> m_trabalhos = std::make_shared<std::atomic<int>>(0);
};
