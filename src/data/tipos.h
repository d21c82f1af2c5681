#pragma once
// The data vocabulary shared by the drivers and the components above them:
// field data types (the numeric codes are the ones report files and the engine
// compare with), field kinds, parameter directions and locate options.
#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBlob = 15,
    ftMemo = 16,
    ftLargeint = 25,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
};

enum TFieldKind : int {
    fkData = 0,
    fkCalculated = 1,
    fkLookup = 2,
    fkInternalCalc = 3,
    fkAggregate = 4
};

enum TParamType : int { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// True for the date and time types (date, time, date and time, time stamp).
inline bool TipoDataHora(TFieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

// One value of a row as the driver delivered it, before any conversion: the
// field's data type decides how it is read.  Text is kept as UTF-8 bytes, so a
// row slot can be refilled without allocating once its buffers are big enough.
struct TValorBruto {
    enum Tipo : std::uint8_t { Nulo, Inteiro, Real, Texto };
    Tipo tipo = Nulo;
    std::int64_t inteiro = 0;
    double real = 0;
    QByteArray texto;

    void defineNulo() { tipo = Nulo; }
    void defineInteiro(std::int64_t v) {
        tipo = Inteiro;
        inteiro = v;
    }
    void defineReal(double v) {
        tipo = Real;
        real = v;
    }
    // Copies the bytes into the slot's own buffer, reusing its capacity.
    void defineTexto(const char *dados, qsizetype tamanho);
};

using TLinha = std::vector<TValorBruto>;

// A column of a result as the driver describes it.
struct TColunaDesc {
    QString nome;
    TFieldType tipo = ftString;
    int tamanho = 0; // characters of a text column when declared, else 0
};

// A parameter value handed to a driver: the declared data type (ftUnknown when
// the caller gave none) and the value (an invalid or null QVariant is NULL).
struct TValorParametro {
    TFieldType tipo = ftUnknown;
    QVariant valor;
};
