#pragma once
// TDataSetReg and TQueryReg: the buffered query of the designer's and the
// viewer's small look-ups.  The rows of the result are kept on the client, so
// navigation is free in both directions.
#include "data/dataset.h"

class TDataSetReg : public TDataSet {
public:
    explicit TDataSetReg(QObject *dono = nullptr);

    // Not owned; becomes nullptr when the connection is destroyed.
    TDataBaseReg *Connection() const { return m_conexao; }
    virtual void SetConnection(TDataBaseReg *conexao);

    // -1: every row is read when the result opens; a positive value: rows are
    // read as navigation reaches them (all kept).
    int PacketRecords() const { return m_pacote; }
    void SetPacketRecords(int n) { m_pacote = n; }
    // The name of the object that fills the rows: the dataset's name,
    // "Provider" and a number unique in the process.
    const QString &ProviderName() const { return m_provedor; }

    // Reads the statement's placeholders into Params.
    virtual void FetchParams() {}

protected:
    QPointer<TDataBaseReg> m_conexao;
    int m_pacote = -1;
    QString m_provedor;
};

class TQueryReg : public TDataSetReg {
public:
    explicit TQueryReg(QObject *dono = nullptr) : TDataSetReg(dono) {}

    const QStringList &Sql() const { return m_sql; }
    // A new text closes the result.
    void SetSql(const QStringList &linhas);
    void SetSql(const QString &texto) { SetSql(texto.split(QLatin1Char('\n'))); }
    void SetConnection(TDataBaseReg *conexao) override;

    // Params becomes one input entry per placeholder, in order.
    void FetchParams() override;

protected:
    void AbreCursor() override;

private:
    QStringList m_sql;
};
