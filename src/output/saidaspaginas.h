#pragma once
// What a job's pages become outside the preview: plain text on a grid of
// Normal columns (the print server's file output and the runner's text
// output), an ESC/P stream for dot-matrix printers, and PDF for laser printers.
#include "output/impressao.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One page as text on a grid of Normal columns.  Each shown line of a record
// starts at the Normal column nearest to where the printer starts it (its
// first cell times the cell width divided by 10, halves to even) and its
// characters follow one per column; an Expandido character takes two columns
// (the character and a blank), so Reduzido text keeps its characters side by
// side although on paper it is narrower.  A later record overwrites an earlier
// one where they meet; control characters become blanks.  Rows are returned
// from row 0 to the last one holding text, with trailing blanks removed.
QStringList LinhasTextoPagina(const QList<TRegistroPagina> &registros);

// Pages one after another, every line ended by "\n", pages separated by a form
// feed "\f".
QString TextoPaginas(int numeroPaginas, const TFornecePagina &pagina);

// ESC/P for a dot-matrix printer: reset, page length, the PC 850 character
// table (text translated from Windows-1252), 1/8 or 1/6 inch line spacing;
// each line placed at its absolute position in 1/60 inch, condensed for
// Reduzido, emphasised for the bold types, double width for Expandido; a form
// feed between pages unless Continuo and after the last page unless
// RelsContinuo.  A run that continues the previous one (Continuacao) does not
// reset the printer, so it goes on where that one stopped.
QByteArray EscpPaginas(const TCabecalhoPaginas &cabecalho, int numeroPaginas,
                       const TFornecePagina &pagina);

// The Windows-1252 byte as a PC 850 byte; '?' when the character is not there,
// a blank for control bytes.
char AnsiParaPc850(unsigned char b);

// PDF pages drawn by the page renderer.  The page is the report's own paper:
// Largura tenths of an inch wide and Altura lines of 1/6 (1/8 with
// E8LinhasPol) inch high, the preview's grid scaled onto it (a Normal cell is
// 1/10 inch, a 13-pixel line one printed line).
QByteArray PdfPaginas(const TCabecalhoPaginas &cabecalho, int numeroPaginas,
                      const TFornecePagina &pagina);
