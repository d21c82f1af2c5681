/*
 * Parameters are held by unique pointer, so the references Add and ParamByName return stay valid
 * until Clear; Valores copies each type and value in insertion order.
 */
#include "data/params.h"

#include "base/erro.h"
#include "base/uutils.h"

TParam &TParams::Add(const QString &nome, TFieldType tipo, TParamType direcao) {
    m_itens.push_back(std::make_unique<TParam>(nome, tipo, direcao));
    return *m_itens.back();
}

TParam *TParams::FindParam(const QString &nome) const {
    // Linear search; when names repeat, the first one added wins.
    for (const auto &p : m_itens)
        if (MesmoTexto(p->Name(), nome))
            return p.get();
    return nullptr;
}

TParam &TParams::ParamByName(const QString &nome) const {
    TParam *p = FindParam(nome);
    if (!p)
        GeraErro(QStringLiteral("Parâmetro não encontrado: \"%1\"").arg(nome));
    return *p;
}

QList<TValorParametro> TParams::Valores() const {
    QList<TValorParametro> r;
    r.reserve(qsizetype(m_itens.size()));
    for (const auto &p : m_itens)
        r << TValorParametro{p->DataType(), p->Value()};
    return r;
}
