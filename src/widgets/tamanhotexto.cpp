/*
 * Measures a text's pixel bounding size in a font, whatever its line-break style.
 */
#include "widgets/tamanhotexto.h"

#include <QFontMetrics>

QSize TamanhoTexto(const QFont &fonte, const QString &texto) {
    QString t = texto;
    // CR LF goes first; otherwise the lone-CR pass would turn it into two breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QFontMetrics(fonte).size(Qt::TextExpandTabs, t);
}
