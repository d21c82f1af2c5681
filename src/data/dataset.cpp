/*
 * Implements the field readers and writers, the open and close path, name lookups and Locate of
 * TDataSet, and the text, session and cursor-opening logic of TComandoSql. Field reads convert the
 * raw value of the cursor's current row by the field's type, and field writes go into the row
 * being appended. Opening calls AbreCursor, which TComandoSql implements by preparing the joined
 * SQL on a new statement of the connected session and handing it to the cursor with a retention
 * chosen from its flags. After that, one TField is rebuilt for each result column.
 */
#include "data/dataset.h"

#include "base/erro.h"
#include "base/uutils.h"
#include "data/conexao.h"
#include "data/sqlparams.h"
#include "data/valor.h"

// A function-local static is built once, so every field of a dataset with no current row returns a
// reference to this same null value.
const TValorBruto &ValorBrutoNulo() {
    static const TValorBruto nulo;
    return nulo;
}

void ErroCampoNaoEncontrado(const QString &nome) {
    GeraErro(QStringLiteral("Campo não encontrado: \"%1\"").arg(nome));
}

QString TField::AsString() const {
    return ValorComoTexto(Valor(), m_tipo);
}
int TField::AsInteger() const {
    return ValorComoInteiro(Valor(), m_tipo);
}
bool TField::AsBoolean() const {
    return ValorComoBooleano(Valor(), m_tipo);
}
double TField::AsFloat() const {
    return ValorComoReal(Valor(), m_tipo);
}
double TField::AsDateTime() const {
    return ValorComoDataHora(Valor(), m_tipo);
}
QVariant TField::AsVariant() const {
    return ValorComoVariant(Valor(), m_tipo);
}
QString TField::DisplayText() const {
    return ValorTextoExibicao(Valor(), m_tipo);
}

void TField::SetAsDateTime(double v) {
    // Goes through Cursor().Edicao(), so it only works while appending; the number is stored as a
    // real with no conversion by the field type.
    TValorBruto &destino = m_dataset->Cursor().Edicao()[size_t(m_coluna)];
    destino.defineReal(v);
}

void TField::SetAsVariant(const QVariant &v) {
    TValorBruto novo;
    VariantParaValor(v, m_tipo, novo);
    m_dataset->Cursor().Edicao()[size_t(m_coluna)] = std::move(novo);
}

TDataSet::~TDataSet() = default;

void TDataSet::SetActive(bool valor) {
    // Opening an open dataset or closing a closed one does nothing, and the fields from the
    // earlier open stay.
    if (valor == Active())
        return;
    if (!valor) {
        // Closing keeps the TField objects; they are replaced only at the next open.
        m_cursor.Fecha();
        return;
    }
    AbreCursor();
    // The fields are rebuilt at every open: the text may have changed.
    m_campos.clear();
    const QList<TColunaDesc> &cols = m_cursor.Colunas();
    // The field's Index equals its column position, which Valor and Locate use to reach the row
    // slot.
    for (int i = 0; i < cols.size(); ++i)
        m_campos.push_back(std::make_unique<TField>(this, i, cols[i]));
}

TField *TDataSet::FindField(const QString &nome) const {
    // Searches in order, so with duplicate column names the first one wins.
    for (const auto &c : m_campos)
        if (MesmoTexto(c->FieldName(), nome))
            return c.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &nome) const {
    TField *c = FindField(nome);
    if (!c)
        ErroCampoNaoEncontrado(nome);
    return c;
}

bool TDataSet::Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes) {
    QList<int> colunas;
    // For example, "Codigo; Nome" gives Codigo and Nome after trimming, pieces from ";;" are
    // skipped, and an unknown name raises in FieldByName.
    for (const QString &n : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        colunas << FieldByName(n.trimmed())->Index();
    if (colunas.isEmpty())
        return false;
    QVariantList lista;
    // Only with several keys is a list-like value split into one value per key; a QString is never
    // split, and any other case becomes a one-entry list.
    if (colunas.size() > 1 && valores.canConvert<QVariantList>() &&
        valores.metaType().id() != QMetaType::QString)
        lista = valores.toList();
    else
        lista << valores;
    return m_cursor.Locate(colunas, lista, opcoes);
}

void TDataSet::Append() {
    if (!PodeAlterar())
        GeraErro(QStringLiteral("Não é possível alterar um conjunto de dados somente leitura"));
    m_cursor.Append();
}

void TComandoSql::SetSession(TDataBaseReg *banco) {
    if (banco == m_banco)
        return;
    Close();
    m_banco = banco;
}

void TComandoSql::SetSql(const QStringList &linhas) {
    // Setting the same text keeps the result open and the parameters untouched.
    if (linhas == m_sql)
        return;
    Close();
    m_sql = linhas;
    // The placeholders, in order of first appearance; an entry that stays
    // keeps its type and value.
    TParams antigos;
    for (int i = 0; i < m_params.Count(); ++i) {
        TParam &p =
            antigos.Add(m_params[i].Name(), m_params[i].DataType(), m_params[i].ParamType());
        p.SetValue(m_params[i].Value());
    }
    m_params.Clear();
    // A name that left the text drops its value, and a new name starts with the default type and
    // value.
    for (const QString &nome : AnalisaSql(m_sql.join(QLatin1Char('\n'))).nomes) {
        TParam &p = m_params.Add(nome);
        if (TParam *a = antigos.FindParam(nome)) {
            p.SetDataType(a->DataType());
            p.SetValue(a->Value());
        }
    }
}

void TComandoSql::AbreCursor() {
    if (!m_banco)
        GeraErro(QStringLiteral("Nenhum banco de dados foi definido para a consulta"));
    const QString texto = m_sql.join(QLatin1Char('\n'));
    // Each open makes a fresh driver statement, and its ownership passes to the cursor.
    std::unique_ptr<TDriverComando> cmd = m_banco->SessaoConectada().NovoComando();
    cmd->Prepara(texto);
    const bool tudo =
        m_buscaTudo || texto.contains(QLatin1String("/*fetchall*/"), Qt::CaseInsensitive);
    // The default flags (read-only, unidirectional, no cache) give Atual; cached or writable gives
    // Todas.
    const TCursor::TRetencao ret = m_cache || !m_somenteLeitura ? TCursor::TRetencao::Todas
                                   : m_unidirecional            ? TCursor::TRetencao::Atual
                                                                : TCursor::TRetencao::Janela;
    m_cursor.Abre(std::move(cmd), m_params.Valores(), ret, tudo);
}
