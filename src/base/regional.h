#pragma once
// The system's locale settings as the report engine uses them.  Formats use the
// engine's own date picture notation ("dd/mm/yyyy", "hh:nn:ss"), not Qt's, so
// that the mask code reads one notation only.
#include <QString>
#include <QStringList>

struct TConfigRegional {
    QChar SeparadorDecimal = QLatin1Char(',');
    QChar SeparadorMilhar = QLatin1Char('.');
    QChar SeparadorData = QLatin1Char('/');
    QChar SeparadorHora = QLatin1Char(':');
    QString DataCurta = QStringLiteral("dd/mm/yyyy");
    QString DataLonga = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
    QString HoraCurta = QStringLiteral("hh:nn");
    QString HoraLonga = QStringLiteral("hh:nn:ss");
    QString TextoAM; // morning text of the "ampm" specifier
    QString TextoPM;
    QStringList MesesCurtos; // 12 entries, January first
    QStringList MesesLongos;
    QStringList DiasCurtos; // 7 entries, Sunday first
    QStringList DiasLongos;

    // Reads the settings from a Qt locale (the system's when none is given).
    static TConfigRegional DoLocale(const class QLocale &locale);
    static TConfigRegional DoSistema();
};

// The settings in force.  Read once from the system on first use; tests and the
// runner (LC_ALL) may replace them.
const TConfigRegional &ConfigRegional();
void DefineConfigRegional(const TConfigRegional &config);

// Converts a Qt date/time format ("dd/MM/yyyy HH:mm:ss") into the engine's
// picture notation ("dd/mm/yyyy hh:nn:ss"), dropping the time-zone field.
QString FormatoQtParaPicture(const QString &formatoQt);
