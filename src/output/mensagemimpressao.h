#pragma once
// Reader of one print-server message: [L1][index block][L2][page block], all
// integers little-endian.  It is fed the bytes of a connection as they arrive
// and checks every length against a maximum before keeping anything, so a
// client can make it hold at most that many bytes.  When the page block is
// complete the whole message is checked: the header, every index offset inside
// the page block, in order and on a record boundary, every record whole with a
// valid print type and alignment.
//
// Header-only and free of sockets so that the print server, the tests and the
// fuzzer use the same code without more than the page store.
#include "base/erro.h"
#include "report/paginas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

struct TMensagemImpressao {
    TCabecalhoPaginas Cabecalho;
    QList<std::uint32_t> Indice; // page starts, offsets into Bloco
    QByteArray Bloco;            // the page block: header and records

    int NumeroPaginas() const { return static_cast<int>(Indice.size()); }
    // Records of page p (1-based); none outside 1..NumeroPaginas().
    QList<TRegistroPagina> Pagina(int p) const {
        if (p < 1 || p > Indice.size())
            return {};
        const std::uint64_t fim =
            p < Indice.size() ? Indice[p] : static_cast<std::uint64_t>(Bloco.size());
        return DecodificaRegistros(Bloco, Indice[p - 1], fim);
    }
};

class TLeitorMensagemImpressao {
public:
    static constexpr std::uint64_t MaximoPadrao = 512ull * 1024 * 1024;

    explicit TLeitorMensagemImpressao(std::uint64_t maximo = MaximoPadrao) : m_maximo(maximo) {}

    // Consumes bytes.  False once the message is known to be bad (Erro() says
    // why); nothing is consumed after that.  Bytes after a complete message
    // make it bad: a connection carries one message.
    bool Alimenta(QByteArrayView dados) {
        while (!dados.isEmpty() && m_estado != eErro) {
            switch (m_estado) {
            case eL1:
            case eL2: {
                const qsizetype n = std::min<qsizetype>(4 - m_tamanho.size(), dados.size());
                m_tamanho += dados.first(n);
                dados = dados.sliced(n);
                m_recebidos += static_cast<std::uint64_t>(n);
                if (m_tamanho.size() == 4)
                    FimTamanho();
                break;
            }
            case eIndice:
            case eBloco: {
                QByteArray &destino = m_estado == eIndice ? m_indice : m_msg.Bloco;
                const std::uint64_t falta = m_esperado - static_cast<std::uint64_t>(destino.size());
                const qsizetype n =
                    static_cast<qsizetype>(std::min<std::uint64_t>(falta, dados.size()));
                destino += dados.first(n);
                dados = dados.sliced(n);
                m_recebidos += static_cast<std::uint64_t>(n);
                if (static_cast<std::uint64_t>(destino.size()) == m_esperado)
                    m_estado == eIndice ? FimIndice() : FimBloco();
                break;
            }
            case eCompleta:
                return Falha(QStringLiteral("Dados além do fim da mensagem"));
            case eErro:
                break;
            }
        }
        return m_estado != eErro;
    }

    // The peer closed the connection: true when a whole, valid message was
    // read; otherwise Erro() says what was missing.
    bool Termina() {
        if (m_estado == eCompleta || m_estado == eErro)
            return m_estado == eCompleta;
        if (m_recebidos == 0)
            return Falha(QStringLiteral("Conexão encerrada sem mensagem"));
        return Falha(QStringLiteral("Mensagem truncada: %1 bytes recebidos").arg(m_recebidos));
    }

    bool Completa() const { return m_estado == eCompleta; }
    bool Falhou() const { return m_estado == eErro; }
    const QString &Erro() const { return m_erro; }
    std::uint64_t BytesRecebidos() const { return m_recebidos; }
    const TMensagemImpressao &Mensagem() const { return m_msg; }
    TMensagemImpressao TomaMensagem() { return std::move(m_msg); }

private:
    enum TEstado { eL1, eIndice, eL2, eBloco, eCompleta, eErro };

    bool Falha(const QString &erro) {
        m_estado = eErro;
        m_erro = erro;
        m_indice.clear();
        m_msg = TMensagemImpressao();
        return false;
    }

    static std::uint32_t Le32(const char *p) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(p[i]);
        return v;
    }

    void FimTamanho() {
        const std::uint64_t n = Le32(m_tamanho.constData());
        m_tamanho.clear();
        if (m_estado == eL1) {
            if (n % 4 != 0) {
                Falha(QStringLiteral("Tamanho do índice não é múltiplo de 4: %1").arg(n));
                return;
            }
            if (8 + n > m_maximo) {
                Falha(QStringLiteral("Mensagem maior que o máximo de %1 bytes").arg(m_maximo));
                return;
            }
            m_tamanhoIndice = n;
            m_esperado = n;
            m_estado = eIndice;
            if (n == 0)
                FimIndice();
            return;
        }
        if (n < TamanhoCabecalhoPaginas) {
            Falha(QStringLiteral("Bloco de páginas menor que o cabeçalho: %1 bytes").arg(n));
            return;
        }
        if (8 + m_tamanhoIndice + n > m_maximo) {
            Falha(QStringLiteral("Mensagem maior que o máximo de %1 bytes").arg(m_maximo));
            return;
        }
        m_esperado = n;
        m_estado = eBloco;
        // Room for the block as it arrives, but never much before the bytes do.
        m_msg.Bloco.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(n, 16u << 20)));
    }

    void FimIndice() {
        m_msg.Indice.reserve(m_indice.size() / 4);
        for (qsizetype i = 0; i + 4 <= m_indice.size(); i += 4)
            m_msg.Indice.append(Le32(m_indice.constData() + i));
        m_indice = QByteArray();
        m_estado = eL2;
    }

    void FimBloco() {
        try {
            m_msg.Cabecalho = TCabecalhoPaginas::Le(m_msg.Bloco);
        } catch (const EErro &e) {
            Falha(e.mensagem());
            return;
        }
        // Walk every record from the header to the end of the block; the index
        // offsets must fall on the record boundaries met on the way (or on the
        // end of the block, for pages without records at the end).
        const std::uint64_t tamanho = static_cast<std::uint64_t>(m_msg.Bloco.size());
        const char *b = m_msg.Bloco.constData();
        std::uint64_t pos = TamanhoCabecalhoPaginas;
        qsizetype k = 0;
        std::uint32_t anterior = TamanhoCabecalhoPaginas;
        auto confereAte = [&](std::uint64_t limite) {
            for (; k < m_msg.Indice.size() && m_msg.Indice[k] <= limite; ++k) {
                if (m_msg.Indice[k] < anterior)
                    return Falha(
                        QStringLiteral("Índice de páginas inválido na página %1").arg(k + 1));
                if (m_msg.Indice[k] != limite)
                    return Falha(
                        QStringLiteral("Página %1 não começa no início de um registro").arg(k + 1));
                anterior = m_msg.Indice[k];
            }
            return true;
        };
        while (pos < tamanho) {
            if (!confereAte(pos))
                return;
            if (tamanho - pos < TamanhoCabecaRegistro)
                return void(Falha(QStringLiteral("Registro truncado na posição %1").arg(pos)));
            const std::uint64_t n =
                static_cast<unsigned char>(b[pos]) |
                (static_cast<unsigned>(static_cast<unsigned char>(b[pos + 1])) << 8);
            const auto tipo = static_cast<unsigned char>(b[pos + 2]);
            const auto alinhamento = static_cast<unsigned char>(b[pos + 11]);
            if (tamanho - pos - TamanhoCabecaRegistro < n)
                return void(Falha(QStringLiteral("Registro truncado na posição %1").arg(pos)));
            if (tipo >= NumeroTiposImpressao || alinhamento > 2)
                return void(Falha(QStringLiteral("Registro inválido na posição %1").arg(pos)));
            pos += TamanhoCabecaRegistro + n;
        }
        if (!confereAte(tamanho))
            return;
        if (k < m_msg.Indice.size())
            return void(
                Falha(QStringLiteral("Página %1 começa fora do bloco de páginas").arg(k + 1)));
        m_estado = eCompleta;
    }

    std::uint64_t m_maximo;
    TEstado m_estado = eL1;
    QString m_erro;
    QByteArray m_tamanho;
    QByteArray m_indice;
    std::uint64_t m_tamanhoIndice = 0;
    std::uint64_t m_esperado = 0;
    std::uint64_t m_recebidos = 0;
    TMensagemImpressao m_msg;
};
