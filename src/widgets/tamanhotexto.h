#pragma once
// The size in pixels of a text's bounding rectangle in a font.  Line breaks
// count: the width is that of the widest line, the height that of all lines.
#include <QFont>
#include <QSize>
#include <QString>

QSize TamanhoTexto(const QFont &fonte, const QString &texto);
