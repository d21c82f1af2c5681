#pragma once
// The lightweight query of the report engine: TSpeedDataset/TSpeedQuery with
// their thin field wrappers TSpeedField/TFieldDb, running straight on the
// server statement's cursor without a client-side copy of the rows.
#include "data/dataset.h"

class TSpeedField {
public:
    explicit TSpeedField(const QString &nome) : m_nome(nome) {}
    virtual ~TSpeedField() = default;
    const QString &FieldName() const { return m_nome; }

    virtual QString AsString() const = 0;
    virtual void SetAsString(const QString &v) = 0;
    virtual int AsInteger() const = 0;
    virtual void SetAsInteger(int v) = 0;
    virtual bool AsBoolean() const = 0;
    virtual void SetAsBoolean(bool v) = 0;
    virtual double AsFloat() const = 0;
    virtual void SetAsFloat(double v) = 0;
    // Days since 30 December 1899, the time as fraction.
    virtual double AsDateTime() const = 0;
    virtual void SetAsDateTime(double v) = 0;
    virtual TFieldType DataType() const = 0;
    virtual void SetDataType(TFieldType) = 0;
    virtual QVariant AsVariant() const = 0;
    virtual void SetAsVariant(const QVariant &v) = 0;
    virtual QString DisplayText() const = 0;
    virtual TFieldKind FieldKind() const = 0;
    virtual void Clear() = 0;
    virtual bool IsNull() const = 0;
    // The value of the current row as the driver delivered it, when the field
    // reads a column of a result (nullptr otherwise): the report engine
    // prints it without going through a variant or a text first.
    virtual const TValorBruto *Bruto() const { return nullptr; }

protected:
    QString m_nome;
};

// Forwards every operation to a field of a framework dataset (not owned).
class TFieldDb final : public TSpeedField {
public:
    explicit TFieldDb(TField *campo)
        : TSpeedField(campo ? campo->FieldName() : QString()), m_campo(campo) {}
    TField *Field() const { return m_campo; }
    void SetField(TField *campo) {
        m_campo = campo;
        m_nome = campo->FieldName();
    }

    QString AsString() const override { return m_campo->AsString(); }
    void SetAsString(const QString &v) override { m_campo->SetAsString(v); }
    int AsInteger() const override { return m_campo->AsInteger(); }
    void SetAsInteger(int v) override { m_campo->SetAsInteger(v); }
    bool AsBoolean() const override { return m_campo->AsBoolean(); }
    void SetAsBoolean(bool v) override { m_campo->SetAsBoolean(v); }
    double AsFloat() const override { return m_campo->AsFloat(); }
    void SetAsFloat(double v) override { m_campo->SetAsFloat(v); }
    double AsDateTime() const override { return m_campo->AsDateTime(); }
    void SetAsDateTime(double v) override { m_campo->SetAsDateTime(v); }
    TFieldType DataType() const override { return m_campo->DataType(); }
    void SetDataType(TFieldType) override {}
    QVariant AsVariant() const override { return m_campo->AsVariant(); }
    void SetAsVariant(const QVariant &v) override { m_campo->SetAsVariant(v); }
    QString DisplayText() const override { return m_campo->DisplayText(); }
    TFieldKind FieldKind() const override { return m_campo->FieldKind(); }
    void Clear() override { m_campo->Clear(); }
    bool IsNull() const override { return m_campo->IsNull(); }
    const TValorBruto *Bruto() const override { return &m_campo->Valor(); }

private:
    TField *m_campo;
};

class TSpeedDataset : public QObject {
public:
    TSpeedDataset() = default;
    ~TSpeedDataset() override;

    virtual bool Active() const = 0;
    virtual void SetActive(bool valor) = 0;
    virtual TSpeedField *Fields(int i) const { return m_campos.at(size_t(i)).get(); }
    virtual int RecNo() const = 0;
    virtual void SetRecNo(int n) = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual int MoveBy(int distancia) = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual bool Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes) = 0;
    virtual int RecordCount() = 0;

    // Frees the fields.  Every call gives the dataset a new number, unique in
    // the program, so a field pointer kept together with GeracaoCampos() is
    // known to be alive while the number is unchanged.
    void ClearFields();
    std::uint64_t GeracaoCampos() const { return m_geracaoCampos; }
    int FieldCount() const { return int(m_campos.size()); }
    // By name, without regard to the case of A-Z; nullptr when absent.
    TSpeedField *FindField(const QString &nome) const;
    // As FindField; absence raises "Campo não encontrado: " and the quoted name.
    TSpeedField *FieldByName(const QString &nome) const;
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

protected:
    std::vector<std::unique_ptr<TSpeedField>> m_campos;

private:
    std::uint64_t m_geracaoCampos = 0; // 0: fields never cleared (nothing to rely on)
    // The engine asks for the fields of a row by name, in the same order at
    // every row: the field after the last one found is tried first, by exact
    // text.  Only a field no earlier field shares its name with (regardless of
    // case) may answer so; the flags are rebuilt when the fields are cleared
    // or their count changes.
    void RevisaPrimeiros() const;
    mutable std::vector<char> m_primeiro;
    mutable std::uint64_t m_geracaoPrimeiros = 0;
    mutable size_t m_proximo = 0;
};

class TSpeedQuery : public TSpeedDataset {
public:
    TSpeedQuery() = default;
    ~TSpeedQuery() override;

    TDataBaseReg *DataBase() const { return m_banco; }
    // A new connection frees the fields and the statement and makes a new
    // statement: read-only, forward-only, no changes allowed.
    void SetDataBase(TDataBaseReg *banco);
    // The statement, or nullptr while there is no connection.
    TComandoSql *Statement() const { return m_comando.get(); }

    QStringList Sql() const;
    void SetSql(const QStringList &linhas);
    void SetSql(const QString &texto) { SetSql(texto.split(QLatin1Char('\n'))); }

    TParams &Params() { return m_params; }
    // Params := the statement's placeholders, in order (name, type, direction).
    void ReadParams();
    // The statement's placeholders, by position, take type and value of the
    // Params entry at the same position.
    void WriteParams();

    void SetUnidirectional(bool valor);
    void FetchAll();

    bool Active() const override;
    void SetActive(bool valor) override;
    int RecNo() const override;
    void SetRecNo(int n) override;
    bool Bof() const override;
    bool Eof() const override;
    void Next() override;
    void Prior() override;
    int MoveBy(int distancia) override;
    void First() override;
    void Last() override;
    bool Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes) override;
    int RecordCount() override;

    // Client-side append on a statement switched to cached updates.
    void Append();
    void Post();

private:
    TComandoSql &Comando() const;

    QPointer<TDataBaseReg> m_banco;
    std::unique_ptr<TComandoSql> m_comando;
    TParams m_params;
};
