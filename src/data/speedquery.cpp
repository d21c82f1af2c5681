/*
 * Implements the lightweight dataset and query. TSpeedDataset owns the field wrappers and finds
 * them by name, guessing that the next lookup asks for the field after the last one found.
 * TSpeedQuery keeps one read-only TComandoSql per connection and sends cursor calls to it. On each
 * open it wraps every statement field in a TFieldDb. The wrappers are freed when the connection or
 * the SQL text changes, and on every open. Each free takes a new program-wide generation number,
 * which the lookup flags and outside holders of field pointers compare against.
 */
#include "data/speedquery.h"

#include "base/erro.h"
#include "base/uutils.h"
#include "data/conexao.h"

#include <atomic>
#include <cstring>

TSpeedDataset::~TSpeedDataset() = default;

void TSpeedDataset::ClearFields() {
    // One counter for every dataset, atomic so two datasets never draw the same number. It is
    // pre-incremented, so the first clear yields 1 and 0 stays free to mean never cleared.
    static std::atomic<std::uint64_t> ultima{0};
    m_campos.clear();
    m_geracaoCampos = ++ultima;
}

void TSpeedDataset::RevisaPrimeiros() const {
    // Each flag ends true only when no earlier field shares the name, ignoring case. For example,
    // ID, Nome, id gives true, true, false. This keeps the fast path from answering with a later
    // duplicate that the full scan would never return.
    m_primeiro.assign(m_campos.size(), true);
    for (size_t i = 1; i < m_campos.size(); ++i)
        for (size_t j = 0; j < i && m_primeiro[i]; ++j)
            if (MesmoTexto(m_campos[j]->FieldName(), m_campos[i]->FieldName()))
                m_primeiro[i] = false;
    m_geracaoPrimeiros = m_geracaoCampos;
    m_proximo = 0;
}

TSpeedField *TSpeedDataset::FindField(const QString &nome) const {
    // Flags are rebuilt lazily. A clear changes the generation, and fields pushed after a clear
    // change the count.
    if (m_primeiro.size() != m_campos.size() || m_geracaoPrimeiros != m_geracaoCampos)
        RevisaPrimeiros();
    if (m_proximo < m_campos.size() && m_primeiro[m_proximo]) {
        TSpeedField *c = m_campos[m_proximo].get();
        // The same literal is usually asked again: equal data needs no
        // comparison.
        const QString &n = c->FieldName();
        // The sizes must match, then the data must be the same shared buffer or equal UTF-16 code
        // units. A name differing only in case fails here and falls to the full scan.
        if (n.size() == nome.size() &&
            (n.constData() == nome.constData() ||
             std::memcmp(n.constData(), nome.constData(), size_t(n.size()) * sizeof(QChar)) == 0)) {
            m_proximo = m_proximo + 1 < m_campos.size() ? m_proximo + 1 : 0;
            return c;
        }
    }
    // MesmoTexto ignores case and the first match wins, so duplicate names resolve to the earliest
    // field. The guess then moves to its successor, wrapping to 0 after the last.
    for (size_t i = 0; i < m_campos.size(); ++i)
        if (MesmoTexto(m_campos[i]->FieldName(), nome)) {
            m_proximo = i + 1 < m_campos.size() ? i + 1 : 0;
            return m_campos[i].get();
        }
    return nullptr;
}

TSpeedField *TSpeedDataset::FieldByName(const QString &nome) const {
    TSpeedField *c = FindField(nome);
    if (!c)
        ErroCampoNaoEncontrado(nome);
    return c;
}

TSpeedQuery::~TSpeedQuery() {
    // The wrappers point into the statement's fields: they go first.
    ClearFields();
}

TComandoSql &TSpeedQuery::Comando() const {
    if (!m_comando)
        GeraErro(QStringLiteral("Nenhum banco de dados foi definido para a consulta"));
    return *m_comando;
}

void TSpeedQuery::SetDataBase(TDataBaseReg *banco) {
    // A destroyed connection nulls the QPointer but leaves the statement behind, so
    // SetDataBase(nullptr) still gets past this test and frees it.
    if (banco == m_banco && (m_comando || !banco))
        return;
    ClearFields();
    // The SQL text is saved before the old statement goes and is handed to the new one.
    const QStringList sql = m_comando ? m_comando->Sql() : QStringList();
    m_comando.reset();
    m_banco = banco;
    if (!banco)
        return;
    m_comando = std::make_unique<TComandoSql>();
    m_comando->SetSession(banco);
    m_comando->SetReadOnly(true);
    m_comando->SetUnidirectional(true);
    m_comando->SetUpdatingAllowed(0);
    m_comando->SetSql(sql);
}

QStringList TSpeedQuery::Sql() const {
    return m_comando ? m_comando->Sql() : QStringList();
}

void TSpeedQuery::SetSql(const QStringList &linhas) {
    // The wrappers and their generation survive setting the same text again.
    if (m_comando && m_comando->Sql() != linhas)
        ClearFields();
    Comando().SetSql(linhas);
}

void TSpeedQuery::ReadParams() {
    m_params.Clear();
    const TParams &vars = Comando().Params();
    for (int i = 0; i < vars.Count(); ++i)
        m_params.Add(vars[i].Name(), vars[i].DataType(), vars[i].ParamType());
}

void TSpeedQuery::WriteParams() {
    TParams &vars = Comando().Params();
    // Extra Params entries are ignored. Too few raises before anything is copied: 3 placeholders
    // and 2 entries names 3 and 2.
    if (m_params.Count() < vars.Count())
        GeraErro(QStringLiteral("A consulta tem %1 parâmetros e só %2 foram informados")
                     .arg(vars.Count())
                     .arg(m_params.Count()));
    for (int i = 0; i < vars.Count(); ++i) {
        vars[i].SetDataType(m_params[i].DataType());
        vars[i].SetValue(m_params[i].Value());
    }
}

void TSpeedQuery::SetUnidirectional(bool valor) {
    Comando().SetUnidirectional(valor);
}
void TSpeedQuery::FetchAll() {
    Comando().SetFetchAll(true);
}

bool TSpeedQuery::Active() const {
    return m_comando && m_comando->Active();
}

void TSpeedQuery::SetActive(bool valor) {
    if (valor == Active())
        return;
    if (!valor) {
        Comando().Close();
        return;
    }
    Comando().Open();
    // Cleared after Open, so the wrappers match this result's fields, and the new generation marks
    // old pointers stale.
    ClearFields();
    for (int i = 0; i < m_comando->FieldCount(); ++i)
        m_campos.push_back(std::make_unique<TFieldDb>(m_comando->Fields(i)));
}

int TSpeedQuery::RecNo() const {
    return Comando().RecNo();
}
void TSpeedQuery::SetRecNo(int n) {
    Comando().SetRecNo(n);
}
bool TSpeedQuery::Bof() const {
    return Comando().Bof();
}
bool TSpeedQuery::Eof() const {
    return Comando().Eof();
}
void TSpeedQuery::Next() {
    Comando().Next();
}
void TSpeedQuery::Prior() {
    Comando().Prior();
}
int TSpeedQuery::MoveBy(int distancia) {
    return Comando().MoveBy(distancia);
}
void TSpeedQuery::First() {
    Comando().First();
}
void TSpeedQuery::Last() {
    Comando().Last();
}
bool TSpeedQuery::Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes) {
    return Comando().Locate(campos, valores, opcoes);
}
int TSpeedQuery::RecordCount() {
    return Comando().RecordCount();
}
void TSpeedQuery::Append() {
    Comando().Append();
}
void TSpeedQuery::Post() {
    Comando().Post();
}
