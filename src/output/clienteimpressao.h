#pragma once
// The print-server client: sends pages of the page store to the print server
// over TCP, one connection per message, nothing read back.  A message is
// [L1][index block][L2][page block]; its 80-byte header is always built afresh
// from the engine's current properties, so a model or port chosen after the
// run started is what the server gets.
//
// The engine is reached through TMotorImpressao, which it fills in: whether a
// report is active, generating pages, its current properties and its page
// store.  The client works with blocking socket calls and needs no event loop.
#include "report/paginas.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

constexpr quint16 PortaPadraoImpressao = 9876;

// The print server's TCP port: 9876, or ZIDURIV_PORTA_IMPRESSAO when set (an
// invalid value there is an error, not silently ignored).
quint16 PortaServidorImpressao();

// The socket under the client; tests put a recorder in its place.
class TTransporteImpressao {
public:
    virtual ~TTransporteImpressao() = default;
    virtual void Conecta(const QString &host, quint16 porta) = 0; // EErro on failure
    virtual void Escreve(QByteArrayView dados) = 0; // queued at once; EErro on failure
    virtual void Conclui() = 0;                     // waits until all is sent, or EErro
    virtual void Desconecta() = 0;                  // never throws
};
std::unique_ptr<TTransporteImpressao> CriaTransporteTcp();

struct TMotorImpressao {
    std::function<bool()> Ativo;
    std::function<void(int p)> GeraAtePagina;
    std::function<void()> GeraTodas;
    std::function<TCabecalhoPaginas()> Propriedades; // Largura, Altura, ..., Porta
    std::function<TArquivoPaginas &()> Paginas;
};

class TRegRel;
// The engine side of the client for a report: its state, page generation,
// current header properties and page store.
TMotorImpressao MotorImpressaoDoRelatorio(TRegRel &rel);

class TClienteImpressao {
public:
    explicit TClienteImpressao(TMotorImpressao motor,
                               std::unique_ptr<TTransporteImpressao> transporte = nullptr);
    ~TClienteImpressao();

    // One connection: n = 0 the whole report, n >= 1 page n.
    void EnviaImpressao(int n);
    void ImprimirTudo();
    void ImprimirCopias(int copias);
    void ImprimirPagina(int n);
    // "Intervalo Inválido" when b < 0, a < 0, or b = 0 with a > 0; nothing when
    // b < a; otherwise one connection per page.  A range from 0 starts at page
    // 1: page 0 would send the whole report in the middle of a range.
    void ImprimirIntervalo(int a, int b);
    void Imprimir(int a, int b, int copias);

private:
    void VerificaAtivo() const;
    TTransporteImpressao &Transporte();

    TMotorImpressao m_motor;
    std::unique_ptr<TTransporteImpressao> m_transporte;
};
