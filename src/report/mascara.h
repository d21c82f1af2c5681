#pragma once
// The masks with which fields and texts print their values.  The same mask
// text is read in one of four notations, chosen by what it is applied to:
//
//  - numeric picture (numbers): ",0.00", "#,##0.00;(#,##0.00)", "0.00E+00";
//  - date picture (dates and times): "dd/mm/yyyy hh:nn" (base/datahora.h);
//  - edit mask (texts): "999.999.999-99", "!(999)9999-9999";
//  - choice (texts and booleans): "sim|nao".
//
// All are pure functions of the mask, the value and the locale settings.  A
// picture is read once into a compiled object (TPictureNumerica, TPictureData,
// TMascaraEdicao); the free functions keep the last pictures they compiled,
// per thread, so a column printed row after row is not read again.
#include "base/datahora.h"
#include "base/regional.h"

#include <QString>
#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Numeric picture

class TPictureNumerica {
public:
    explicit TPictureNumerica(const QString &picture = {});

    const QString &Picture() const { return m_picture; }
    QString Formata(double valor, const TConfigRegional &config) const;
    // As above, writing into saida (its capacity is reused).
    void Formata(double valor, const TConfigRegional &config, QString &saida) const;
    // The same text by the general route alone, without the integer shortcut
    // that the usual fixed-point pictures take; the two must always agree.
    void FormataSemAtalho(double valor, const TConfigRegional &config, QString &saida) const;
    // No literal text of the picture breaks a line, so neither does what it
    // prints (the locale's separators aside).
    bool UmaLinha() const { return m_umaLinha; }

    // What is printed in place of a digit position, a literal text or an
    // exponent, in picture order.
    struct Passo {
        enum Tipo : unsigned char { Digito, Literal, Expoente };
        Tipo tipo = Literal;
        bool sinalSempre = false; // exponent: "E+" prints the sign of a positive exponent
        QChar letra;              // exponent: "E" or "e" as written
        int inicio = 0,
            tamanho = 0; // literal: m_textos[inicio, inicio + tamanho); exponent: digits
    };
    struct Secao {
        bool existe = false; // present and not empty
        bool milhar = false;
        bool cientifica = false;
        int digitos = 0;      // digit positions ("0" and "#")
        int posDecimal = 0;   // digit positions before the decimal point
        int primeiroZero = 0; // integer digits always printed
        int ultimoZero = 0;   // minus the decimals always printed
        int limite = 0;       // most characters the section can print
        std::vector<Passo> passos;
        // Fixed point with its digit positions together, at most one literal
        // before and one after them: printed from the value rounded to an
        // integer number of 10^-casas.
        bool direta = false;
        int casas = 0; // decimal places (digit positions after the point)
        // What the fixed-point writer needs, worked out once: the literals
        // around the digits (in m_textos), whether every decimal place always
        // prints (",0.00": no trailing zeros to count), and the most units
        // it may take in 32-bit arithmetic (none beyond 9 places).
        int prefixoInicio = 0, prefixoTamanho = 0, sufixoInicio = 0, sufixoTamanho = 0;
        bool todasCasas = false;
        std::uint32_t maximo32 = 0;
        // 0 to 3 when every one of that many places always prints and no
        // literal is around the digits: 32-bit units then go to a writer
        // made for that number of places; -1 otherwise.
        int casasFixas = -1;
    };

private:
    void formata(double valor, const TConfigRegional &config, QString &saida, bool atalho) const;
    void formataSecao(const Secao &s, const struct TDigitosDecimais &d, bool menos,
                      const TConfigRegional &config, QString &saida) const;
    void formataDireta(const Secao &s, std::uint64_t unidades, bool menos,
                       const TConfigRegional &config, QString &saida) const;
    // Casas >= 0: the section's casasFixas, known to the compiler.
    template <class U, int Casas = -1>
    void escreveDireta(const Secao &s, U unidades, bool menos, const TConfigRegional &config,
                       QString &saida) const;
    // Gives saida n characters of its own storage, then writes as above.
    template <class U, int Casas = -1>
    void escreveDiretaPreparando(const Secao &s, U unidades, bool menos,
                                 const TConfigRegional &config, QString &saida, qsizetype n) const;

    QString m_picture;
    QString m_textos;
    Secao m_secoes[3];
    bool m_umaLinha = true;
};

// The numeric picture applied to a number.  NaN and infinities print "NAN",
// "INF" and "-INF".
QString FormataNumero(const QString &picture, double valor,
                      const TConfigRegional &config = ConfigRegional());
// As above, writing into saida (its capacity is reused).
void FormataNumero(const QString &picture, double valor, const TConfigRegional &config,
                   QString &saida);

// The general format: up to 15 significant digits, no thousands separator,
// the locale's decimal separator, no trailing zeros; scientific notation
// ("1,5E-7", "1E20") beyond 15 integer digits or below 0.00001.
QString FormatoGeral(double valor, const TConfigRegional &config = ConfigRegional());
void FormatoGeral(double valor, const TConfigRegional &config, QString &saida);

// ---------------------------------------------------------------------------
// Edit mask

class TMascaraEdicao {
public:
    explicit TMascaraEdicao(const QString &mascara = {});
    // The value holds only the characters of the input positions; literals are
    // inserted between them and missing characters show as blanks.
    QString Aplica(const QString &valor, const TConfigRegional &config) const;

private:
    enum Tipo : unsigned char { Entrada, Literal, SeparadorData, SeparadorHora };
    struct Passo {
        Tipo tipo;
        QChar literal;
    };
    std::vector<Passo> m_passos;
    bool m_daDireita = false; // "!": fill from the right
};

QString AplicaMascaraEdicao(const QString &mascara, const QString &valor,
                            const TConfigRegional &config = ConfigRegional());

// ---------------------------------------------------------------------------
// Choice

// True when the mask, split at "|", gives exactly two pieces ("sim|nao";
// "sim|" gives one piece and "a|b|c" three).  The pieces go to the pointers
// given.
bool MascaraEscolha(const QString &mascara, QString *verdadeiro = nullptr,
                    QString *falso = nullptr);

// The text of a text or boolean field with a non-empty mask: the piece of a
// choice mask for the field's boolean value, otherwise the edit mask applied
// to the field's text.
QString FormataTextoMascara(const QString &mascara, const QString &texto, bool logico,
                            const TConfigRegional &config = ConfigRegional());
