#pragma once
// TDatasetsAdapter: one navigation and field interface over a framework
// dataset or a TSpeedDataset, so that the engine reads the current row
// without knowing which kind feeds it.
#include "data/speedquery.h"

class TDatasetsAdapter {
public:
    TDatasetsAdapter() = default;
    ~TDatasetsAdapter();

    QObject *DataSet() const { return m_objeto; }
    // A TDataSet or a TSpeedDataset (not owned); any other object raises
    // "TDatasetsAdapter só suporta as classes TDataset e TSpeedDataset" and
    // leaves the adapter as it was.
    void SetDataSet(QObject *dataset);
    bool EhSpeed() const { return m_speed != nullptr; }
    TSpeedDataset *Speed() const { return m_speed; }

    bool Bof() const;
    bool Eof() const;
    void First();
    void Next();
    void Prior();
    void Last();
    bool Locate(const QString &campos, const QVariant &valores, TLocateOptions opcoes = {});
    // On a framework dataset the wrapper returned stays valid only until the
    // next FindField or FieldByName on this adapter.
    TSpeedField *FindField(const QString &nome);
    TSpeedField *FieldByName(const QString &nome);

private:
    void Verifica() const;

    QObject *m_objeto = nullptr;
    TDataSet *m_framework = nullptr;
    TSpeedDataset *m_speed = nullptr;
    std::unique_ptr<TFieldDb> m_campo;
};
