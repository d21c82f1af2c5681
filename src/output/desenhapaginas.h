#pragma once
// The page renderer: draws page records as characters on the grid of the
// preview, one character per cell, 13-pixel lines, every character placed by
// itself (never laid out as a string), with the text's bottom on the bottom of
// its cell.  Works on any QPainter: the viewer's page image, a PDF, a test
// image.
#include "output/impressao.h"

#include <QFont>

class QPainter;
class TArquivoPaginas;

// "Courier New", normal style: the font the engine sets on the page canvas.
QFont FontePagina();

// Pixel size of a print type's screen font: its points at 96 dots per inch, as
// on the screen the preview was made for, whatever device is painted on.
int TamanhoPixelFonte(int tipo);

// Draws the records.  The painter's font is changed (size and weight, family
// "Courier New") only when a record's print type differs from the previous
// record's.
void DesenhaRegistros(QPainter &painter, const QList<TRegistroPagina> &registros);

// Draws page n (1-based) of the page store, or every page over one another for
// n <= 0.  A page that does not exist draws nothing.
void DesenhaPaginas(QPainter &painter, int pagina, TArquivoPaginas &paginas);
