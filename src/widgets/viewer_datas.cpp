// The status bar's date text.  Kept apart from the page code: the toolbox's
// rounding helper and the print vocabulary's share a name.
#include "base/datahora.h"
#include "base/regional.h"
#include "base/uutils.h"
#include "widgets/viewer_logica.h"

QString TextoDataStatus(const QDate &data) {
    const TConfigRegional &config = ConfigRegional();
    return FormataDataHora(config.DataCurta, DataParaDelphi(data), config) + QStringLiteral(" - ") +
           NomeDiaSemana(true, data);
}
