/*
 * Routes each navigation and field call to whichever of the two dataset kinds SetDataSet accepted,
 * after checking that one is set. SetDataSet casts the object once and keeps both typed pointers,
 * of which exactly one is non-null while an object is set. Each method uses the speed pointer when
 * there is one, otherwise the framework pointer. Framework fields are wrapped in one reused
 * TFieldDb.
 */
#include "data/adapter.h"

#include "base/erro.h"

TDatasetsAdapter::~TDatasetsAdapter() = default;

void TDatasetsAdapter::SetDataSet(QObject *dataset) {
    // Setting the same object again leaves the pointers and the field wrapper as they are.
    if (dataset == m_objeto)
        return;
    auto *framework = dynamic_cast<TDataSet *>(dataset);
    auto *speed = dynamic_cast<TSpeedDataset *>(dataset);
    // The check comes before any member changes, so a rejected object leaves the previous dataset
    // in place; a null object passes and clears all three pointers.
    if (dataset && !framework && !speed)
        GeraErro(QStringLiteral("TDatasetsAdapter só suporta as classes TDataset e TSpeedDataset"));
    m_objeto = dataset;
    m_framework = framework;
    m_speed = speed;
}

// Every operation calls this first, so with no dataset set it raises instead of using a null typed
// pointer.
void TDatasetsAdapter::Verifica() const {
    if (!m_objeto)
        GeraErro(QStringLiteral("TDatasetsAdapter sem conjunto de dados"));
}

bool TDatasetsAdapter::Bof() const {
    Verifica();
    return m_speed ? m_speed->Bof() : m_framework->Bof();
}
bool TDatasetsAdapter::Eof() const {
    Verifica();
    return m_speed ? m_speed->Eof() : m_framework->Eof();
}
void TDatasetsAdapter::First() {
    Verifica();
    m_speed ? m_speed->First() : m_framework->First();
}
void TDatasetsAdapter::Next() {
    Verifica();
    m_speed ? m_speed->Next() : m_framework->Next();
}
void TDatasetsAdapter::Prior() {
    Verifica();
    m_speed ? m_speed->Prior() : m_framework->Prior();
}
void TDatasetsAdapter::Last() {
    Verifica();
    m_speed ? m_speed->Last() : m_framework->Last();
}
bool TDatasetsAdapter::Locate(const QString &campos, const QVariant &valores,
                              TLocateOptions opcoes) {
    Verifica();
    return m_speed ? m_speed->Locate(campos, valores, opcoes)
                   : m_framework->Locate(campos, valores, opcoes);
}

TSpeedField *TDatasetsAdapter::FindField(const QString &nome) {
    Verifica();
    if (m_speed)
        return m_speed->FindField(nome);
    TField *f = m_framework->FindField(nome);
    if (!f)
        return nullptr;
    // The wrapper is created at the first framework lookup and re-pointed after that, so each
    // later lookup changes what an earlier returned pointer reads.
    if (!m_campo)
        m_campo = std::make_unique<TFieldDb>(f);
    else
        m_campo->SetField(f);
    return m_campo.get();
}

TSpeedField *TDatasetsAdapter::FieldByName(const QString &nome) {
    TSpeedField *f = FindField(nome);
    if (!f)
        ErroCampoNaoEncontrado(nome);
    return f;
}
