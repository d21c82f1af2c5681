/*
 * Implements the report model: the report (TRegRel) owns its bands and SQL sources in lists of
 * unique_ptr, and each band owns its texts and fields. Text and field names are unique across the
 * whole report, kept in the report's name map under a key that lowers ASCII A–Z; bands update that
 * map whenever they create, remove or destroy an object. Changes that affect fields call
 * MarcaMudancaCampos, band changes clear m_bandasExecucaoValidas, and SQL changes bump
 * m_versaoSqls. Texts register their compiled group expression, as a raw pointer, on the report's
 * expression list and take it off when it is freed.
 */
#include "report/modelo.h"

#include "base/erro.h"
#include "base/uutils.h"
#include "report/expressao.h"
#include "report/paginas.h"

#include <algorithm>

namespace {
QString entreAspas(const QString &nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// An index outside [0, size) goes to ErroIndiceLista before the list is indexed.
template <typename T> T &itemDaLista(const std::vector<std::unique_ptr<T>> &lista, qsizetype i) {
    if (i < 0 || i >= static_cast<qsizetype>(lista.size()))
        ErroIndiceLista(i);
    return *lista[static_cast<size_t>(i)];
}

// A linear search in list order comparing names with MesmoTexto; the first match wins, and nullptr
// means none.
template <typename T>
T *procuraPorNome(const std::vector<std::unique_ptr<T>> &lista, QStringView nome) {
    for (const auto &item : lista)
        if (MesmoTexto(item->Nome(), nome))
            return item.get();
    return nullptr;
}

// Matches by address, so U may be a base type of T such as TRelObj. Erasing destroys the object
// because the list owns it, and a pointer not in the list leaves the list unchanged.
template <typename T, typename U>
void removeDaLista(std::vector<std::unique_ptr<T>> &lista, const U *item) {
    const auto it =
        std::find_if(lista.begin(), lista.end(), [item](const auto &p) { return p.get() == item; });
    if (it != lista.end())
        lista.erase(it);
}
} // namespace

void ErroIndiceLista(qsizetype indice) {
    GeraErro(QStringLiteral("Índice de lista fora dos limites (%1)").arg(indice));
}

// ---- TRelObj ----

void TRelObj::ErroGeometria(const char *propriedade) const {
    GeraErro(m_nome +
             QStringLiteral(": Valor passado para %1 inválido!").arg(QLatin1String(propriedade)));
}

// Sums are taken in 64 bits: the file may hold any 32-bit value.
void TRelObj::DefineAltura(int a) {
    // The object's last row, linha + altura - 1, must stay within the band: with a band height of
    // 5 and linha 3, altura 3 gives 5 and is accepted, while 4 gives 6 and is refused. A value
    // equal to the current one returns before any check.
    if (a == m_altura)
        return;
    if (a < 1 || qint64(a) + m_linha - 1 > m_banda->Altura)
        ErroGeometria("Altura");
    m_altura = a;
}

void TRelObj::DefineLinha(int a) {
    if (a == m_linha)
        return;
    if (a < 1 || qint64(a) + m_altura - 1 > m_banda->Altura)
        ErroGeometria("Linha");
    m_linha = a;
}

void TRelObj::DefineLargura(int a) {
    if (a == m_largura)
        return;
    // The last column times the cell width of the print type must not pass ten times the report
    // width. With Largura 80 the limit is 800, so with a cell width of 10 and coluna 1, largura
    // may reach 80. Long double keeps the product from overflowing.
    const long double limite = static_cast<long double>(m_banda->Relatorio().Largura) * 10.0L;
    if (a <= 0 ||
        (static_cast<long double>(a) + m_coluna - 1) * LarguraCelula(m_tipoImpressao) > limite)
        ErroGeometria("Largura");
    m_largura = a;
}

void TRelObj::DefineColuna(int a) {
    if (a == m_coluna)
        return;
    const long double limite = static_cast<long double>(m_banda->Relatorio().Largura) * 10.0L;
    if (a <= 0 ||
        (static_cast<long double>(a) + m_largura - 1) * LarguraCelula(m_tipoImpressao) > limite)
        ErroGeometria("Coluna");
    m_coluna = a;
}

void TRelObj::DefineMascara(const QString &m) {
    m_mascara = m;
    // Drops the compiled form so that the new mask text is compiled again, then tells the report
    // that its fields changed.
    m_compilada = {};
    m_banda->Relatorio().MarcaMudancaCampos();
}

void TRelObj::DefineTexto(const QString &valor) {
    // A value of one line (every field, row after row) is that line alone:
    // it never reads as the current text, which ends with CR LF.  Taking it
    // over shares its characters instead of copying them.
    bool umaLinha = true;
    for (QChar c : valor)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            umaLinha = false;
            break;
        }
    // When m_texto already holds exactly one line, assigning to that element reuses the list
    // instead of building a new one.
    if (umaLinha) {
        if (valor.isEmpty())
            m_texto.clear();
        else if (m_texto.size() == 1)
            m_texto[0] = valor;
        else
            m_texto = QStringList{valor};
        return;
    }
    // Every line is joined with CR LF after it, including the last, so a value equal to the
    // current text leaves m_texto untouched.
    QString atual;
    for (const QString &l : m_texto) {
        atual += l;
        atual += QStringLiteral("\r\n");
    }
    if (atual == valor)
        return;
    // A line ends at CR, at LF or at CR LF; a final line end opens no new line.
    QStringList linhas;
    const qsizetype n = valor.size();
    qsizetype i = 0;
    // Each pass takes the characters up to the next CR or LF, then skips one CR and one LF.
    // "a\r\nb\n" gives ["a", "b"], while "a\n\rb" gives ["a", "", "b"], because LF followed by CR
    // is two line ends.
    while (i < n) {
        const qsizetype inicio = i;
        while (i < n && valor[i] != QLatin1Char('\r') && valor[i] != QLatin1Char('\n'))
            ++i;
        linhas.append(valor.mid(inicio, i - inicio));
        if (i < n && valor[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && valor[i] == QLatin1Char('\n'))
            ++i;
    }
    m_texto = std::move(linhas);
}

// ---- TRelTexto ----

TRelTexto::~TRelTexto() {
    liberaExpressao();
}

// Removes the raw pointer from the report's list before the expression is destroyed, so the list
// never points at a freed expression. The destructor and DefineExpressaoGrupo both rely on this.
void TRelTexto::liberaExpressao() {
    if (!m_expressao)
        return;
    auto &lista = Banda().Relatorio().m_expressoes;
    lista.erase(std::remove(lista.begin(), lista.end(), m_expressao.get()), lista.end());
    m_expressao.reset();
}

void TRelTexto::DefineExpressaoGrupo(const QString &texto) {
    liberaExpressao();
    // The text is kept even when there is no compiler or compilation returns null; the text then
    // has no expression.
    m_textoExpressao = texto;
    TRegRel &rel = Banda().Relatorio();
    if (!rel.CompiladorExpressao)
        return;
    std::unique_ptr<TExpressaoBase> e = rel.CompiladorExpressao(*this, texto);
    if (!e)
        return;
    // The text's own system group is used unless it is -1, in which case the band's group is used.
    e->Grupo = m_grupoSistema != -1 ? m_grupoSistema : Banda().Grupo;
    rel.m_expressoes.push_back(e.get());
    m_expressao = std::move(e);
}

// ---- TRelCampo ----

void TRelCampo::DefineLigSql(const QString &nome) {
    if (nome == m_ligSql)
        return;
    // Called only for its check: an unknown SQL name raises an error before anything changes.
    Banda().Relatorio().SqlPorNome(nome);
    m_ligSql = nome;
    m_colunaResolvida = {};
    Banda().Relatorio().MarcaMudancaCampos();
}

void TRelCampo::DefineCampoDb(const QString &nome) {
    if (nome == m_campoDb)
        return;
    // The field is checked against the SQL already linked, so DefineLigSql must come before
    // DefineCampoDb.
    const TRelSql &sql = Banda().Relatorio().SqlPorNome(m_ligSql);
    if (!sql.ContemCampo(nome))
        GeraErro(QStringLiteral("Campo não encontrado: ") + entreAspas(nome));
    m_campoDb = nome;
    m_colunaResolvida = {};
    Banda().Relatorio().MarcaMudancaCampos();
}

// ---- TRelBanda ----

TRelBanda::~TRelBanda() {
    // Names leave the report's map before the lists are cleared, so the map never holds pointers
    // to destroyed objects.
    for (const auto &t : m_textos)
        m_relatorio->m_objetosPorNome.remove(TRegRel::chaveObjeto(t->Nome()));
    for (const auto &c : m_campos)
        m_relatorio->m_objetosPorNome.remove(TRegRel::chaveObjeto(c->Nome()));
    m_textos.clear();
    m_campos.clear();
}

TRelTexto &TRelBanda::NovoTexto(const QString &nome) {
    // The lookup covers the whole report, so a new text cannot share its name with any text or
    // field of any band.
    if (m_relatorio->ProcuraObjeto(nome))
        GeraErro(QStringLiteral("Textos já Existe: ") + entreAspas(nome));
    m_textos.push_back(std::make_unique<TRelTexto>(*this, nome));
    m_relatorio->m_objetosPorNome.insert(TRegRel::chaveObjeto(nome), m_textos.back().get());
    return *m_textos.back();
}

TRelCampo &TRelBanda::NovoCampo(const QString &nome) {
    if (m_relatorio->ProcuraObjeto(nome))
        GeraErro(QStringLiteral("campo já Existe: ") + entreAspas(nome));
    m_campos.push_back(std::make_unique<TRelCampo>(*this, nome));
    m_relatorio->MarcaMudancaCampos();
    m_relatorio->m_objetosPorNome.insert(TRegRel::chaveObjeto(nome), m_campos.back().get());
    return *m_campos.back();
}

TRelTexto *TRelBanda::ProcuraTexto(QStringView nome) const {
    return procuraPorNome(m_textos, nome);
}
TRelCampo *TRelBanda::ProcuraCampo(QStringView nome) const {
    return procuraPorNome(m_campos, nome);
}

void TRelBanda::RemoveObjeto(TRelObj *objeto) {
    // Null objects and objects of another band are ignored. The name leaves the map before the
    // object is destroyed, and only removing a field marks a field change.
    if (!objeto || &objeto->Banda() != this)
        return;
    m_relatorio->m_objetosPorNome.remove(TRegRel::chaveObjeto(objeto->Nome()));
    if (objeto->EhTexto()) {
        removeDaLista(m_textos, objeto);
    } else {
        removeDaLista(m_campos, objeto);
        m_relatorio->MarcaMudancaCampos();
    }
}

// ---- TRelSql ----

bool TRelSql::ContemCampo(QStringView nome) const {
    return TextoNaLista(nome, Campos);
}

// ---- TRegRel ----

TRegRel::TRegRel() : CompiladorExpressao(CompilaExpressaoGrupo) {}

TRegRel::~TRegRel() {
    LimpaRelatorio();
    m_paginas.reset();
}

TArquivoPaginas *TRegRel::Paginas() const {
    // Null when there is no page file or the file is not open.
    return m_paginas && m_paginas->Aberto() ? m_paginas.get() : nullptr;
}

TRelBanda &TRegRel::Bandas(int i) const {
    return itemDaLista(m_bandas, i);
}

// Returns the first band, in list order, whose type and group both match.
TRelBanda *TRegRel::ProcuraBanda(int tipo, int grupo) const {
    for (const auto &b : m_bandas)
        if (b->Tipo() == tipo && b->Grupo == grupo)
            return b.get();
    return nullptr;
}

TRelBanda &TRegRel::BandaPorTipo(int tipo, int grupo) const {
    TRelBanda *b = ProcuraBanda(tipo, grupo);
    if (!b)
        GeraErro(QStringLiteral("Banda não encontrada!"));
    return *b;
}

TRelBanda &TRegRel::NovaBanda(int tipo, int grupo) {
    if (ProcuraBanda(tipo, grupo))
        GeraErro(QStringLiteral("Banda já Existe!"));
    m_bandas.push_back(std::make_unique<TRelBanda>(*this, static_cast<std::uint8_t>(tipo)));
    m_bandasExecucaoValidas = false;
    return *m_bandas.back();
}

void TRegRel::RemoveBanda(TRelBanda *banda) {
    // The flag is cleared even when the band is not in the list. A band that is found is
    // destroyed, and its destructor drops its objects' names.
    m_bandasExecucaoValidas = false;
    removeDaLista(m_bandas, banda);
}

// Only ASCII A–Z is lowered, by adding 32: "Total" and "TOTAL" share a key, but "É" and "é" do
// not.
QString TRegRel::chaveObjeto(QStringView nome) {
    QString chave = nome.toString();
    for (QChar &c : chave)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return chave;
}

// Names are unique among texts and fields together, so the one object of a
// name is also the first one in band order.
TRelTexto *TRegRel::ProcuraTexto(QStringView nome) const {
    TRelObj *o = ProcuraObjeto(nome);
    return (o && o->EhTexto()) ? static_cast<TRelTexto *>(o) : nullptr;
}

TRelTexto &TRegRel::TextoPorNome(const QString &nome) const {
    TRelTexto *t = ProcuraTexto(nome);
    if (!t)
        GeraErro(QStringLiteral("Texto não encontrado: ") + entreAspas(nome));
    return *t;
}

TRelObj *TRegRel::ProcuraObjeto(QStringView nome) const {
    return m_objetosPorNome.value(chaveObjeto(nome), nullptr);
}

int TRegRel::NumeroObjetos() const {
    // Recounted on every call by summing the texts and fields of each band.
    int n = 0;
    for (const auto &b : m_bandas)
        n += b->NumeroTextos() + b->NumeroCampos();
    return n;
}

TRelSql &TRegRel::Sqls(int i) const {
    return itemDaLista(m_sqls, i);
}
TRelSql *TRegRel::ProcuraSql(QStringView nome) const {
    return procuraPorNome(m_sqls, nome);
}

TRelSql &TRegRel::SqlPorNome(const QString &nome) const {
    TRelSql *s = ProcuraSql(nome);
    if (!s)
        GeraErro(QStringLiteral("Sql não encontrado: ") + entreAspas(nome));
    return *s;
}

TRelSql &TRegRel::NovaSql(const QString &nome) {
    if (ProcuraSql(nome))
        GeraErro(QStringLiteral("Sql já Existe: ") + entreAspas(nome));
    m_sqls.push_back(std::make_unique<TRelSql>(*this, nome));
    ++m_versaoSqls;
    return *m_sqls.back();
}

void TRegRel::RemoveSql(TRelSql *sql) {
    // Clears the detail SQL when it is the one being removed, so no pointer to the freed source
    // remains. The version is bumped even if the SQL was not found.
    if (sql && sql == m_sqlDetalhe)
        m_sqlDetalhe = nullptr;
    removeDaLista(m_sqls, sql);
    ++m_versaoSqls;
}

void TRelSql::DefineConsulta(std::unique_ptr<TSpeedQuery> consulta) {
    // The adapter is pointed at the new query before the move assignment destroys the old one, so
    // it never refers to a freed query.
    m_adaptador->SetDataSet(consulta.get());
    m_consulta = std::move(consulta);
}

TExpressaoBase &TRegRel::Expressoes(int i) const {
    if (i < 0 || i >= NumeroExpressoes())
        ErroIndiceLista(i);
    return *m_expressoes[static_cast<size_t>(i)];
}

void TRegRel::LimpaRelatorio() {
    // Bands first: their texts take their expressions off m_expressoes.
    m_bandasExecucaoValidas = false;
    // Bands are destroyed one at a time from the back of the list.
    while (!m_bandas.empty())
        m_bandas.pop_back();
    UltimaBandaRecusada = nullptr;
    m_alturaRodapesFixos = -1;
    m_sqlDetalhe = nullptr;
    m_camposGrupoDetalhe.clear(); // they point into the queries
    // The SQL sources go last, after the detail SQL pointer and the group fields that point into
    // their queries have been cleared.
    m_sqls.clear();
    ++m_versaoSqls;
}
