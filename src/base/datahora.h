#pragma once
// Date-time values as the engine and its data sources exchange them: a double
// counting days since 30 December 1899, the time of day as the fraction.  For
// days before that origin the integer part counts backwards and the fraction
// still counts forwards within the day (-1.25 is 29 December 1899, 06:00).
//
// The QDateTime side carries the wall-clock value in UTC, so that no
// daylight-saving gap of the local zone moves a stored time.
#include <QDateTime>
#include <QString>
#include <vector>

// Civil parts of a date-time, the way the formatting code needs them.
struct TPartesDataHora {
    int ano = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    int diaSemana = 7; // 1 = Sunday ... 7 = Saturday
};

// Days from the origin to 1 January 0001 and to 31 December 9999: the range of
// dates a date-time value may hold.
constexpr double DataHoraMinima = -693593.0;
constexpr double DataHoraMaxima = 2958465.0 + 86399999.0 / 86400000.0;

// Splits a value into its parts, rounding to the millisecond.  Returns false
// (and leaves the parts alone) for NaN, infinities and values outside the
// range above.
bool DecompoeDataHora(double valor, TPartesDataHora &partes);

// The value of a date and time.  Dates outside 0001-01-01 .. 9999-12-31 and
// parts out of their range give NaN.
double CompoeDataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0,
                      int milissegundo = 0);

// Conversions with Qt.  An invalid QDateTime gives NaN; NaN or a value out of
// range gives an invalid QDateTime.
double DataHoraParaDelphi(const QDateTime &dataHora);
double DataParaDelphi(const QDate &data);
QDateTime DelphiParaDataHora(double valor);

// ---------------------------------------------------------------------------
// Date picture: "dd/mm/yyyy", "hh:nn:ss", "c", "ddddd", "am/pm"...  Specifiers
// are read without regard to case; "m" right after an hour specifier means
// minutes; text between quotes and every other character print as they are.
// The picture is read once into a list of steps, so a report that prints a
// column many times pays the reading once.

struct TConfigRegional;
class TEscritorData;

class TPictureData {
public:
    explicit TPictureData(const QString &picture = {});

    const QString &Picture() const { return m_picture; }
    // Fails with EErro for NaN, infinities and dates out of 0001..9999.
    QString Formata(double valor, const TConfigRegional &config) const;
    // As above, writing into saida (its capacity is reused).
    void Formata(double valor, const TConfigRegional &config, QString &saida) const;
    void Formata(const TPartesDataHora &partes, const TConfigRegional &config,
                 QString &saida) const;
    // The same text by the general step loop alone, without the writer that
    // pictures of fixed-width numbers take; the two must always agree.
    void FormataSemAtalho(const TPartesDataHora &partes, const TConfigRegional &config,
                          QString &saida) const;
    // Made only of numbers of fixed width, literals and separators: such a
    // picture prints no name, so it never reads the day of the week.
    bool Fixa() const { return m_fixa; }
    // A fixed picture whose literals break no line: what it prints breaks
    // none either, unless a separator of the locale does.
    bool UmaLinha() const { return m_umaLinha; }

    struct Passo {
        enum Tipo : unsigned char {
            Literal, // texto[inicio, inicio + tamanho)
            Ano2,
            Ano4,
            Mes,
            MesCurto,
            MesLongo,
            Dia,
            DiaCurto,
            DiaLongo,
            DataCurta,
            DataLonga,
            Hora,
            Minuto,
            Segundo,
            Milissegundo,
            HoraCurta,
            HoraLonga,
            AmPm,      // two literal texts: morning at inicio, afternoon at inicio + tamanho
            AmPmLocal, // the locale's morning/afternoon texts
            DataEHora, // "c"
            SeparadorData,
            SeparadorHora,
        };
        Tipo tipo = Literal;
        unsigned char digitos = 0; // minimum digits of a number
        bool doze = false;         // hour on the 12-hour clock
        int inicio = 0, tamanho = 0;
    };

private:
    // Formats at a nesting depth: the locale's own formats ("ddddd", "t", "c")
    // are formatted one level down, and nothing deeper, so a locale format
    // that names itself cannot recurse.
    void formata(const TPartesDataHora &partes, const TConfigRegional &config, TEscritorData &saida,
                 int nivel) const;
    // Writes a picture made only of two- and four-digit numbers ("dd", "mm",
    // "yy", "yyyy", "hh", "nn", "ss"), literals and separators straight into
    // saida, its length known beforehand; false (nothing written) for parts
    // that do not print at those widths.
    bool formataFixa(const TPartesDataHora &partes, const TConfigRegional &config,
                     QString &saida) const;

    QString m_picture;
    QString m_textos; // literal texts the steps point into
    std::vector<Passo> m_passos;
    bool m_fixa = false; // every step prints at a width known from the picture
    bool m_umaLinha = false;
    int m_largura = 0; // of the numbers and literals
    int m_separadoresData = 0, m_separadoresHora = 0;
};

inline void TPictureData::Formata(const TPartesDataHora &partes, const TConfigRegional &config,
                                  QString &saida) const {
    if (m_fixa && formataFixa(partes, config, saida))
        return;
    FormataSemAtalho(partes, config, saida);
}

// The date picture applied to a date-time value with the given settings.
// Fails with EErro for a value that is not a date (NaN, infinities, dates out
// of 0001..9999).
QString FormataDataHora(const QString &picture, double valor, const TConfigRegional &config);
// As above, writing into saida (its capacity is reused).
void FormataDataHora(const QString &picture, double valor, const TConfigRegional &config,
                     QString &saida);
