/*
 * Runs both sides of the read-ahead. le, on its own thread, fills batches from the step function
 * and queues at most LotesProntos of them; proximoLote takes them on the caller's side. Consumed
 * batches return through m_livres, so their row buffers are reused. The two sides meet only under
 * m_fila: m_temLote signals a batch or the end, and m_temVaga signals room or a stop.
 */
#include "data/antecipada.h"

#include "base/erro.h"

TLeituraAntecipada::TLeituraAntecipada(TTravaConexao &trava, TPasso passo)
    : m_trava(trava), m_passo(std::move(passo)), m_leitor([this] { le(); }) {}

TLeituraAntecipada::~TLeituraAntecipada() {
    {
        std::lock_guard<std::mutex> l(m_fila);
        // The flag is set under the lock and m_temVaga is woken, so a thread waiting for room
        // returns at once; a thread in the middle of a batch queues it first and stops at its next
        // wait.
        m_parar = true;
    }
    m_temVaga.notify_one();
    m_leitor.join();
}

bool TLeituraAntecipada::proximoLote(TLinha &linha) {
    if (m_terminou)
        return false;
    std::unique_lock<std::mutex> l(m_fila);
    // The batch just used goes back for reuse; on the first call it is still empty and is not
    // returned.
    if (!m_lote.linhas.empty()) {
        m_livres.push_back(std::move(m_lote));
        m_lote = TLote();
    }
    m_lido = 0;
    m_temLote.wait(l, [this] { return !m_prontos.empty() || m_fim; });
    if (m_prontos.empty()) {
        // The thread read everything, or stopped at an error: the rows
        // before the error have all been handed out.
        m_terminou = true;
        if (m_erro)
            std::rethrow_exception(m_erro);
        return false;
    }
    m_lote = std::move(m_prontos.front());
    m_prontos.pop_front();
    l.unlock();
    m_temVaga.notify_one();
    // A batch the thread hands over has at least one row.
    linha.swap(m_lote.linhas[m_lido++]);
    return true;
}

void TLeituraAntecipada::le() {
    for (;;) {
        TLote lote;
        {
            std::unique_lock<std::mutex> l(m_fila);
            m_temVaga.wait(l, [this] { return m_parar || m_prontos.size() < LotesProntos; });
            if (m_parar)
                return;
            if (!m_livres.empty()) {
                lote = std::move(m_livres.back());
                m_livres.pop_back();
            }
        }
        if (lote.linhas.size() < LinhasPorLote)
            lote.linhas.resize(LinhasPorLote);
        lote.n = 0;
        bool acabou = false;
        std::exception_ptr erro;
        m_trava.travaLeitor();
        try {
            // The connection lock is held across the batch, but Cede between rows lets a waiting
            // lock() in, so the owner waits at most one row.
            while (lote.n < LinhasPorLote && m_passo(lote.linhas[lote.n])) {
                ++lote.n;
                m_trava.Cede();
            }
            // A short batch means the step returned false. For example, 300 rows left give n =
            // 300, which is below 1024, so the result has ended.
            acabou = lote.n < LinhasPorLote;
        } catch (...) {
            erro = std::current_exception();
            acabou = true;
        }
        m_trava.unlock();
        {
            std::lock_guard<std::mutex> l(m_fila);
            // An empty batch is never queued, which proximoLote relies on when it takes row 0; the
            // end and the error are published under the same lock as the last rows.
            if (lote.n > 0)
                m_prontos.push_back(std::move(lote));
            if (acabou) {
                m_fim = true;
                m_erro = erro;
            }
        }
        m_temLote.notify_one();
        if (acabou)
            return;
    }
}
