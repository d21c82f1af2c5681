/*
 * Turns a forward-only driver result into a navigable dataset. Rows are read on demand into a ring
 * of slots and numbered from 1; m_primeiro to Ultimo() is the range still held. With retention
 * Todas the ring doubles instead of overwriting, so all rows stay. Otherwise the oldest slot is
 * reused, and going back before the held range re-executes the statement and reads forward. The
 * navigation methods set m_bof and m_eof after moving. Append and Post add in-memory rows, which
 * only Todas allows.
 */
#include "data/cursor.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "data/valor.h"

#include <cmath>

namespace {
[[noreturn]] void naoAberto() {
    GeraErro(QStringLiteral("Operação não permitida: o conjunto de dados está fechado"));
}
} // namespace

void TCursor::Abre(std::unique_ptr<TDriverComando> comando, const QList<TValorParametro> &valores,
                   TRetencao retencao, bool buscaTudo) {
    Fecha();
    // Fetching everything requires every row to be kept, so the requested retention is overridden.
    if (buscaTudo)
        retencao = TRetencao::Todas;
    m_retencao = retencao;
    m_valores = valores;
    comando->Executa(valores);
    m_colunas = comando->Colunas();
    m_comando = std::move(comando);
    // A bounded ring has 2 slots under Atual, so the current row survives the read of the next, or
    // RowsJanela + 1 under Janela. Todas starts at 16 and doubles as needed.
    const size_t lugares = retencao == TRetencao::Atual    ? 2
                           : retencao == TRetencao::Janela ? RowsJanela + 1
                                                           : 16;
    m_anel.assign(lugares, TLinha());
    m_cabeca = 0;
    m_qtd = 0;
    m_primeiro = 1;
    m_fimFonte = false;
    m_total = -1;
    m_posicao = 0;
    m_atual = nullptr;
    // A failure while reading the first rows closes the cursor before rethrowing, so it is never
    // left half open.
    try {
        if (BuscaProxima())
            Posiciona(1);
        m_bof = true;
        // An empty result leaves position 0, which every navigation method treats as having no
        // current row.
        m_eof = m_posicao == 0;
        if (buscaTudo)
            while (BuscaProxima()) {
            }
    } catch (...) {
        Fecha();
        throw;
    }
}

void TCursor::Fecha() {
    if (m_comando)
        m_comando->Fecha();
    m_comando.reset();
    m_anel.clear();
    m_anel.shrink_to_fit();
    m_qtd = 0;
    m_posicao = 0;
    m_atual = nullptr;
    m_bof = m_eof = true;
    m_inserindo = false;
    m_edicao.clear();
}

void TCursor::Posiciona(qint64 registro) {
    m_posicao = registro;
    m_atual = registro > 0 ? &Slot(registro) : nullptr;
}

bool TCursor::BuscaProxima() {
    if (m_fimFonte)
        return false;
    const bool limitado = m_retencao != TRetencao::Todas;
    if (limitado && m_qtd == m_anel.size()) {
        // The ring is full: the oldest row gives its slot (and its buffers)
        // to the new one.  The current row is the newest, never the oldest.
        TLinha &slot = m_anel[m_cabeca];
        if (!m_comando->Proxima(slot)) {
            m_fimFonte = true;
            return false;
        }
        m_cabeca = Lugar(1);
        ++m_primeiro;
        // Reading ahead (Last, RecordCount) may push the current row out;
        // its caller positions again.
        m_atual = m_posicao >= m_primeiro ? &Slot(m_posicao) : nullptr;
        return true;
    }
    // Only under Todas can the ring be full here. The rows move, in order, into a ring twice the
    // size starting at slot 0, and the current-row pointer is taken again because the old slots
    // are gone.
    if (m_qtd == m_anel.size()) {
        std::vector<TLinha> maior(m_anel.size() * 2);
        for (size_t i = 0; i < m_qtd; ++i)
            maior[i].swap(m_anel[(m_cabeca + i) % m_anel.size()]);
        m_anel.swap(maior);
        m_cabeca = 0;
        if (m_posicao > 0)
            m_atual = &Slot(m_posicao);
    }
    // The new row goes after the last held row; when Proxima returns false, m_qtd stays the same,
    // so whatever it wrote into the slot is not counted.
    TLinha &slot = m_anel[Lugar(m_qtd)];
    if (!m_comando->Proxima(slot)) {
        m_fimFonte = true;
        return false;
    }
    ++m_qtd;
    return true;
}

bool TCursor::Avanca() {
    if (m_posicao == 0)
        return false;
    // A new row is read from the source only when the position is already the last row held.
    if (m_posicao < Ultimo() || BuscaProxima()) {
        Posiciona(m_posicao + 1);
        return true;
    }
    return false;
}

// Runs the statement again with the values given to Abre and empties the ring, which is how rows
// that fell out of a bounded ring are reached; m_total is left as it is.
void TCursor::Reexecuta() {
    m_comando->Fecha();
    m_comando->Executa(m_valores);
    m_cabeca = 0;
    m_qtd = 0;
    m_primeiro = 1;
    m_fimFonte = false;
    m_posicao = 0;
    m_atual = nullptr;
    if (BuscaProxima())
        Posiciona(1);
}

// Clamps below to 1 and above to the last row. A held row is reached directly, and an earlier one
// re-executes and reads forward. For example, with rows 51 to 60 held, Vai(10) re-executes and
// then reads until Ultimo() reaches 10.
void TCursor::Vai(qint64 registro) {
    if (registro < 1)
        registro = 1;
    if (m_qtd > 0 && registro >= m_primeiro && registro <= Ultimo()) {
        Posiciona(registro);
        return;
    }
    if (m_qtd == 0 || registro < m_primeiro)
        Reexecuta();
    // If the result is empty after re-executing, there is no row to position on.
    if (m_posicao == 0)
        return;
    while (Ultimo() < registro && BuscaProxima()) {
    }
    Posiciona(std::min(registro, Ultimo()));
}

void TCursor::First() {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Cancel();
    // An empty result stays at position 0 instead of re-executing.
    if (m_posicao != 0 || m_qtd > 0)
        Vai(1);
    m_bof = true;
    m_eof = m_posicao == 0;
}

void TCursor::Next() {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    if (Avanca()) {
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TCursor::Prior() {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    // At record 1, or with no row, the position stays and only bof is set.
    if (m_posicao > 1) {
        Vai(m_posicao - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TCursor::Last() {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    // For an empty result both flags are set and nothing is read.
    if (m_posicao == 0) {
        m_bof = m_eof = true;
        return;
    }
    while (BuscaProxima()) {
    }
    Posiciona(Ultimo());
    m_bof = false;
    m_eof = true;
}

int TCursor::MoveBy(int distancia) {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    if (distancia == 0 || m_posicao == 0)
        return 0;
    const qint64 antes = m_posicao;
    if (distancia < 0) {
        const qint64 alvo = m_posicao + distancia;
        Vai(std::max<qint64>(1, alvo));
        m_eof = false;
        // bof is set only when the move asked to go before record 1. For example, from record 3,
        // MoveBy(-5) goes to 1, returns -2 and sets bof.
        m_bof = alvo < 1;
        return int(m_posicao - antes);
    }
    int movidos = 0;
    while (movidos < distancia && Avanca())
        ++movidos;
    m_bof = false;
    // Moving fewer records than asked means the end was reached. For example, from record 8 of 10,
    // MoveBy(5) moves 2 and sets eof.
    m_eof = movidos < distancia;
    return movidos;
}

int TCursor::RecNo() const {
    // During an insert, the new row counts as the one after the last held row.
    if (m_inserindo)
        return int(Ultimo() + 1);
    return int(m_posicao);
}

void TCursor::SetRecNo(int n) {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    if (m_posicao == 0 || n < 1)
        return;
    Vai(n);
    m_bof = m_eof = false;
}

int TCursor::RecordCount() {
    if (!m_comando)
        naoAberto();
    // With no current row and no insert pending, the result is empty.
    if (m_posicao == 0 && !m_inserindo)
        return 0;
    if (m_fimFonte)
        return int(Ultimo());
    if (m_total < 0) {
        // Reading to the end costs a second run when the current row falls
        // out of the ring, but keeps the memory bounded.  The count is kept
        // for the runs that follow.
        const qint64 atual = m_posicao;
        while (BuscaProxima()) {
        }
        m_total = Ultimo();
        Vai(atual);
    }
    return int(m_total);
}

void TCursor::Append() {
    if (!m_comando)
        naoAberto();
    // Appending needs a ring that keeps every row, so only full retention allows it.
    if (m_retencao != TRetencao::Todas)
        GeraErro(QStringLiteral("Inclusão não permitida: o conjunto de dados é somente leitura"));
    if (m_inserindo)
        Post();
    // The remaining rows are read first, so the new row is numbered after the true last one.
    while (BuscaProxima()) {
    }
    m_posicaoAntesInsercao = m_posicao;
    m_edicao.assign(size_t(m_colunas.size()), TValorBruto());
    m_inserindo = true;
    // m_atual points at the edit buffer, so field reads see the row being inserted.
    m_atual = &m_edicao;
    m_bof = m_eof = false;
}

void TCursor::Post() {
    if (!m_inserindo)
        return;
    m_inserindo = false;
    // The posted row takes the slot after the last one, and the ring doubles first when full, as
    // in BuscaProxima.
    if (m_qtd == m_anel.size()) {
        std::vector<TLinha> maior(m_anel.size() * 2);
        for (size_t i = 0; i < m_qtd; ++i)
            maior[i].swap(m_anel[(m_cabeca + i) % m_anel.size()]);
        m_anel.swap(maior);
        m_cabeca = 0;
    }
    m_anel[Lugar(m_qtd)].swap(m_edicao);
    ++m_qtd;
    Posiciona(Ultimo());
}

void TCursor::Cancel() {
    if (!m_inserindo)
        return;
    m_inserindo = false;
    m_edicao.clear();
    // Returns to the row that was current before Append; the rows Append read stay in the ring.
    Posiciona(m_posicaoAntesInsercao);
}

TLinha &TCursor::Edicao() {
    if (!m_inserindo)
        GeraErro(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"));
    return m_edicao;
}

bool TCursor::Confere(const TLinha &linha, const QList<int> &colunas, const QVariantList &valores,
                      TLocateOptions opcoes) const {
    for (int k = 0; k < colunas.size(); ++k) {
        const TValorBruto &v = linha[size_t(colunas[k])];
        const TFieldType tipo = m_colunas[colunas[k]].tipo;
        const QVariant chave = valores.value(k);
        const bool chaveNula = !chave.isValid() || chave.isNull();
        // A null key matches only a null value, and a null value matches only a null key.
        if (chaveNula || v.tipo == TValorBruto::Nulo) {
            if (chaveNula != (v.tipo == TValorBruto::Nulo))
                return false;
            continue;
        }
        try {
            if (TipoDataHora(tipo)) {
                TValorBruto c;
                VariantParaValor(chave, tipo, c);
                // Date-time values match within a tolerance of 0.5 / 86400000 rather than exactly.
                if (std::fabs(ValorComoDataHora(v, tipo) - ValorComoDataHora(c, tipo)) >
                    0.5 / 86400000.0)
                    return false;
            } else if (tipo == ftBoolean) {
                TValorBruto c;
                // For booleans, the key is converted as text, then both sides are read as
                // booleans.
                VariantParaValor(chave, ftString, c);
                if (ValorComoBooleano(v, tipo) != ValorComoBooleano(c, ftString))
                    return false;
            } else if (tipo == ftString || tipo == ftMemo || tipo == ftUnknown || tipo == ftBlob) {
                const QString a = ValorComoTexto(v, tipo), b = chave.toString();
                const Qt::CaseSensitivity cs =
                    opcoes.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // loPartialKey matches on a prefix, so "Ana" finds "Anabela"; loCaseInsensitive
                // applies to both exact and prefix matches.
                if (opcoes.testFlag(loPartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                    return false;
            } else {
                bool ok = false;
                // Every other type compares as a number, and a key that is not numeric never
                // matches.
                const double b = chave.toDouble(&ok);
                if (!ok || ValorComoReal(v, tipo) != b)
                    return false;
            }
        } catch (const EErro &) {
            return false; // a value that cannot be read as the key's type does not match
        }
    }
    return true;
}

bool TCursor::Locate(const QList<int> &colunas, const QVariantList &valores,
                     TLocateOptions opcoes) {
    if (!m_comando)
        naoAberto();
    if (m_inserindo)
        Post();
    if (m_posicao == 0)
        return false;
    // When the ring holds the whole result from row 1, the search runs over the held rows without
    // re-executing.
    if (m_primeiro == 1 && m_fimFonte) {
        for (qint64 r = 1; r <= Ultimo(); ++r)
            if (Confere(Slot(r), colunas, valores, opcoes)) {
                Posiciona(r);
                m_bof = m_eof = false;
                return true;
            }
        return false;
    }
    const qint64 antes = m_posicao;
    // Otherwise the search starts at record 1, which may re-execute, and reads to the end; on a
    // miss it returns to the record that was current before.
    Vai(1);
    do {
        if (Confere(*m_atual, colunas, valores, opcoes)) {
            m_bof = m_eof = false;
            return true;
        }
    } while (Avanca());
    Vai(antes);
    return false;
}
