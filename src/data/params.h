#pragma once
// Parameter lists: the placeholders of a statement and the values the
// caller binds to them.
#include "data/tipos.h"

#include <memory>

class TParam {
public:
    TParam(const QString &nome, TFieldType tipo, TParamType direcao)
        : m_nome(nome), m_tipo(tipo), m_direcao(direcao) {}
    const QString &Name() const { return m_nome; }
    TFieldType DataType() const { return m_tipo; }
    void SetDataType(TFieldType tipo) { m_tipo = tipo; }
    TParamType ParamType() const { return m_direcao; }
    void SetParamType(TParamType d) { m_direcao = d; }
    const QVariant &Value() const { return m_valor; }
    void SetValue(const QVariant &v) { m_valor = v; }
    bool IsNull() const { return !m_valor.isValid() || m_valor.isNull(); }
    void Clear() { m_valor = QVariant(); }

private:
    QString m_nome;
    TFieldType m_tipo;
    TParamType m_direcao;
    QVariant m_valor;
};

class TParams {
public:
    int Count() const { return int(m_itens.size()); }
    TParam &Items(int i) { return *m_itens.at(size_t(i)); }
    const TParam &Items(int i) const { return *m_itens.at(size_t(i)); }
    TParam &operator[](int i) { return Items(i); }
    const TParam &operator[](int i) const { return Items(i); }
    TParam &Add(const QString &nome, TFieldType tipo = ftUnknown, TParamType direcao = ptInput);
    void Clear() { m_itens.clear(); }
    // By name, without regard to the case of A-Z.
    TParam *FindParam(const QString &nome) const;
    // As FindParam; absence raises "Parâmetro não encontrado: " and the name
    // in double quotes.
    TParam &ParamByName(const QString &nome) const;
    // The values in order, as a driver takes them.
    QList<TValorParametro> Valores() const;

private:
    std::vector<std::unique_ptr<TParam>> m_itens;
};
