#pragma once
// Rows of a forward-only result read ahead by a thread of their own, while
// the caller works on the rows before them.  A report spends about as long
// laying a row out as the database spends finding and copying it; on a
// machine with two processors the two overlap instead of taking turns.
//
// The rows come in batches.  The reading thread fills a batch from the
// driver's step function under the connection's lock, and steps aside
// between two rows whenever the caller asks for the lock to run another
// statement on the same connection (a group's own query, a lookup): the
// caller waits for one row, not for a batch.  At most a few batches wait,
// so the rows read ahead are bounded whatever the size of the result.  An error of the step
// function reaches the caller at the row where it happened, after the rows
// read before it, as it would without the thread.
#include "data/tipos.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The lock of a connection that a reading thread shares with its owner.
// The owner's lock() goes first: the reading thread gives the lock up at its
// next row (Cede) while a lock() waits.
class TTravaConexao {
public:
    void lock() {
        m_pedidos.fetch_add(1, std::memory_order_relaxed);
        m_trava.lock();
        m_pedidos.fetch_sub(1, std::memory_order_relaxed);
    }
    void unlock() { m_trava.unlock(); }

private:
    friend class TLeituraAntecipada;
    // The reading thread's own lock, which does not ask to go first.
    void travaLeitor() { m_trava.lock(); }
    void Cede() {
        if (m_pedidos.load(std::memory_order_relaxed) == 0)
            return;
        m_trava.unlock();
        while (m_pedidos.load(std::memory_order_relaxed) != 0)
            std::this_thread::yield();
        m_trava.lock();
    }

    std::mutex m_trava;
    std::atomic<int> m_pedidos{0};
};

class TLeituraAntecipada {
public:
    // Reads the next row into linha: true with a row, false at the end of
    // the result; raises on failure.  Runs on the reading thread, with the
    // connection's lock held.
    using TPasso = std::function<bool(TLinha &linha)>;

    static constexpr size_t LinhasPorLote = 1024;
    static constexpr size_t LotesProntos = 2;

    TLeituraAntecipada(TTravaConexao &trava, TPasso passo);
    // Stops the thread (after the batch it may be reading) and waits for it.
    ~TLeituraAntecipada();
    TLeituraAntecipada(const TLeituraAntecipada &) = delete;
    TLeituraAntecipada &operator=(const TLeituraAntecipada &) = delete;

    // The next row swapped into linha (whose old buffers the thread reuses);
    // false at the end, and at every call after it.  Raises the reading
    // thread's error when the rows before it have been taken.
    bool Proxima(TLinha &linha) {
        if (m_lido < m_lote.n) {
            linha.swap(m_lote.linhas[m_lido++]);
            return true;
        }
        return proximoLote(linha);
    }

private:
    struct TLote {
        std::vector<TLinha> linhas;
        size_t n = 0;
    };

    bool proximoLote(TLinha &linha);
    void le();

    TTravaConexao &m_trava;
    TPasso m_passo;

    // The caller's batch: rows before m_lido have been handed out.
    TLote m_lote;
    size_t m_lido = 0;
    bool m_terminou = false;

    // Shared with the reading thread, under m_fila.
    std::mutex m_fila;
    std::condition_variable m_temLote; // a batch is ready, or the end
    std::condition_variable m_temVaga; // room for another batch, or stop
    std::deque<TLote> m_prontos;
    std::vector<TLote> m_livres; // batches handed back, their rows reused
    bool m_fim = false;          // the thread has read its last batch
    bool m_parar = false;
    std::exception_ptr m_erro;

    std::thread m_leitor; // last: it starts once the rest is ready
};
