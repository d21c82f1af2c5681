#pragma once
// TCursor: the result of a statement as the components navigate it, built
// once over the forward-only driver statements.
//
// Rows live in a ring whose size depends on what the users of the cursor can
// move back to:
//  - Atual (forward-only): the current row and the one before it;
//  - Janela (scrollable): the last RowsJanela rows; the report engine moves
//    back one row at a time, so this is all it ever revisits.  Moving further
//    back (First after the end, RecNo, Locate, RecordCount before the end)
//    runs the statement again and reads forward to the wanted row;
//  - Todas (fetch-all, client-side edits, buffered datasets): every row.
// So the memory of a forward or scrollable cursor does not depend on the
// number of rows; only a buffered one grows with them.
#include "data/driver.h"

class TCursor {
public:
    enum class TRetencao { Atual, Janela, Todas };
    static constexpr int RowsJanela = 32;

    TCursor() = default;
    TCursor(const TCursor &) = delete;
    TCursor &operator=(const TCursor &) = delete;

    // Takes the statement (already prepared) and runs it with the values.
    void Abre(std::unique_ptr<TDriverComando> comando, const QList<TValorParametro> &valores,
              TRetencao retencao, bool buscaTudo);
    void Fecha();
    bool Aberto() const { return m_comando != nullptr; }
    const QList<TColunaDesc> &Colunas() const { return m_colunas; }
    TRetencao Retencao() const { return m_retencao; }

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distancia);
    int RecNo() const;
    void SetRecNo(int n);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool Vazio() const { return m_posicao == 0 && !m_inserindo; }
    int RecordCount();

    // The current row, or nullptr when there is none; valid until the next
    // move.
    const TLinha *Atual() const { return m_atual; }

    // Client-side appends (only in Todas retention; never sent to the server).
    void Append();
    void Post();
    void Cancel();
    bool Inserindo() const { return m_inserindo; }
    // The row being appended; raises when not appending.
    TLinha &Edicao();

    // Moves to the first row whose columns match the values; stays put and
    // returns false when none does.
    bool Locate(const QList<int> &colunas, const QVariantList &valores, TLocateOptions opcoes);

private:
    bool BuscaProxima();
    bool Avanca();
    void Vai(qint64 registro);
    void Reexecuta();
    void Posiciona(qint64 registro);
    TLinha &Slot(qint64 registro) { return m_anel[Lugar(size_t(registro - m_primeiro))]; }
    // The ring's index k places after its head, for k below its size: a
    // subtraction instead of a division, row after row.
    size_t Lugar(size_t k) const {
        const size_t i = m_cabeca + k;
        return i < m_anel.size() ? i : i - m_anel.size();
    }
    qint64 Ultimo() const { return m_primeiro + qint64(m_qtd) - 1; }
    bool Confere(const TLinha &linha, const QList<int> &colunas, const QVariantList &valores,
                 TLocateOptions opcoes) const;

    std::unique_ptr<TDriverComando> m_comando;
    QList<TValorParametro> m_valores;
    QList<TColunaDesc> m_colunas;
    TRetencao m_retencao = TRetencao::Atual;
    std::vector<TLinha> m_anel;
    size_t m_cabeca = 0;   // slot of the oldest row kept
    size_t m_qtd = 0;      // rows kept
    qint64 m_primeiro = 1; // record number of the oldest row kept
    bool m_fimFonte = false;
    qint64 m_total = -1;  // rows of the result once read to the end
    qint64 m_posicao = 0; // current record number, 0 when there is none
    const TLinha *m_atual = nullptr;
    bool m_bof = true;
    bool m_eof = true;
    bool m_inserindo = false;
    qint64 m_posicaoAntesInsercao = 0;
    TLinha m_edicao;
};
