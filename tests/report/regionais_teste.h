#pragma once
// Locale settings the mask tests run under: the Brazilian ones, the American
// ones, and a made-up set that no real locale uses, to catch any separator or
// text taken for granted.
#include "base/regional.h"

#include <QLocale>
#include <string>

namespace regionais {

inline const TConfigRegional &brasil() {
    static const TConfigRegional c =
        TConfigRegional::DoLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return c;
}

inline const TConfigRegional &eua() {
    static const TConfigRegional c =
        TConfigRegional::DoLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return c;
}

inline const TConfigRegional &inventado() {
    static const TConfigRegional c = [] {
        TConfigRegional r = brasil();
        r.SeparadorDecimal = QLatin1Char('d');
        r.SeparadorMilhar = QLatin1Char('_');
        r.SeparadorData = QLatin1Char('-');
        r.SeparadorHora = QLatin1Char('h');
        r.TextoAM = QStringLiteral("manhã");
        r.TextoPM = QStringLiteral("tarde");
        return r;
    }();
    return c;
}

inline std::string s(const QString &t) {
    return t.toStdString();
}

} // namespace regionais
