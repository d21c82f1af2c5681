#pragma once
// TDataSet and TField: the framework dataset family (navigation, fields by
// name, parameters) over a TCursor, and TComandoSql, the server statement the
// lightweight query runs on.
#include "data/conexao.h"
#include "data/cursor.h"
#include "data/params.h"

#include <QObject>
#include <QPointer>

class TDataSet;

class TField {
public:
    TField(TDataSet *dataset, int coluna, const TColunaDesc &desc)
        : m_dataset(dataset), m_coluna(coluna), m_nome(desc.nome), m_tipo(desc.tipo),
          m_tamanho(desc.tamanho) {}

    const QString &FieldName() const { return m_nome; }
    TFieldType DataType() const { return m_tipo; }
    TFieldKind FieldKind() const { return fkData; }
    int Size() const { return m_tamanho; }
    int Index() const { return m_coluna; }
    TDataSet *DataSet() const { return m_dataset; }

    bool IsNull() const { return Valor().tipo == TValorBruto::Nulo; }
    QString AsString() const;
    int AsInteger() const;
    bool AsBoolean() const;
    double AsFloat() const;
    double AsDateTime() const;
    QVariant AsVariant() const;
    QString DisplayText() const;

    // Writes go to the row being appended (client-side only).
    void SetAsString(const QString &v) { SetAsVariant(v); }
    void SetAsInteger(int v) { SetAsVariant(v); }
    void SetAsBoolean(bool v) { SetAsVariant(v); }
    void SetAsFloat(double v) { SetAsVariant(v); }
    void SetAsDateTime(double v);
    void SetAsVariant(const QVariant &v);
    void Clear() { SetAsVariant(QVariant()); }

    // The raw value of the current row (a null one when there is no row);
    // defined after TDataSet, inline: the report engine reads it for every
    // field of every row.
    const TValorBruto &Valor() const;

private:
    TDataSet *m_dataset;
    int m_coluna;
    QString m_nome;
    TFieldType m_tipo;
    int m_tamanho;
};

class TDataSet : public QObject {
public:
    explicit TDataSet(QObject *dono = nullptr) : QObject(dono) {}
    ~TDataSet() override;

    bool Active() const { return m_cursor.Aberto(); }
    void SetActive(bool valor);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    void First() { m_cursor.First(); }
    void Next() { m_cursor.Next(); }
    void Prior() { m_cursor.Prior(); }
    void Last() { m_cursor.Last(); }
    int MoveBy(int distancia) { return m_cursor.MoveBy(distancia); }
    int RecNo() const { return Active() ? m_cursor.RecNo() : 0; }
    void SetRecNo(int n) { m_cursor.SetRecNo(n); }
    bool Bof() const { return m_cursor.Bof(); }
    bool Eof() const { return m_cursor.Eof(); }
    bool IsEmpty() const { return m_cursor.Vazio(); }
    int RecordCount() { return Active() ? m_cursor.RecordCount() : 0; }
    // Key fields separated by ";"; one value, or a list with one value per
    // field.  Returns whether a row was found (and made current).
    bool Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes = {});
    void Append();
    void Post() { m_cursor.Post(); }
    void Cancel() { m_cursor.Cancel(); }

    int FieldCount() const { return int(m_campos.size()); }
    TField *Fields(int i) const { return m_campos.at(size_t(i)).get(); }
    TField *FindField(const QString &nome) const;
    TField *FieldByName(const QString &nome) const;

    TParams &Params() { return m_params; }
    const TParams &Params() const { return m_params; }

    TCursor &Cursor() { return m_cursor; }
    const TCursor &Cursor() const { return m_cursor; }

protected:
    // Runs the statement into m_cursor.
    virtual void AbreCursor() = 0;
    virtual bool PodeAlterar() const { return false; }

    TParams m_params;
    TCursor m_cursor;
    std::vector<std::unique_ptr<TField>> m_campos;
};

// The value a field reads when its dataset has no current row.
const TValorBruto &ValorBrutoNulo();

inline const TValorBruto &TField::Valor() const {
    const TLinha *l = m_dataset->Cursor().Atual();
    return l ? (*l)[size_t(m_coluna)] : ValorBrutoNulo();
}

// The server statement: SQL text with its placeholders on a connection,
// read-only and forward-only unless switched.  With cached updates rows can
// be appended on the client; nothing is ever sent back to the server.
class TComandoSql : public TDataSet {
public:
    enum TOperacao { opLock = 1, opUnlock = 2, opInsert = 4, opUpdate = 8, opDelete = 16 };

    explicit TComandoSql(QObject *dono = nullptr) : TDataSet(dono) {}

    TDataBaseReg *Session() const { return m_banco; }
    void SetSession(TDataBaseReg *banco);

    const QStringList &Sql() const { return m_sql; }
    // Replacing the text closes the result and reads its placeholders again
    // into Params (types and values of names kept are kept).
    void SetSql(const QStringList &linhas);
    void SetSql(const QString &texto) { SetSql(texto.split(QLatin1Char('\n'))); }

    bool Unidirectional() const { return m_unidirecional; }
    void SetUnidirectional(bool v) { m_unidirecional = v; }
    bool ReadOnly() const { return m_somenteLeitura; }
    void SetReadOnly(bool v) { m_somenteLeitura = v; }
    bool CachedUpdates() const { return m_cache; }
    void SetCachedUpdates(bool v) { m_cache = v; }
    int UpdatingAllowed() const { return m_operacoes; }
    void SetUpdatingAllowed(int operacoes) { m_operacoes = operacoes; }
    // All rows are read when the statement opens (also when its text holds
    // the hint "/*fetchall*/").
    bool FetchAll() const { return m_buscaTudo; }
    void SetFetchAll(bool v) { m_buscaTudo = v; }

protected:
    void AbreCursor() override;
    bool PodeAlterar() const override { return !m_somenteLeitura || m_cache; }

private:
    QPointer<TDataBaseReg> m_banco;
    QStringList m_sql;
    bool m_unidirecional = true;
    bool m_somenteLeitura = true;
    bool m_cache = false;
    int m_operacoes = 0;
    bool m_buscaTudo = false;
};

// "Campo não encontrado: " and the name in double quotes.
[[noreturn]] void ErroCampoNaoEncontrado(const QString &nome);
