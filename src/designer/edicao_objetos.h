#pragma once
// Editing texts and fields without the window: placing them at the pointer,
// deleting, stacking, editing a text's lines, the surface's keyboard
// commands (arrows and Alt+H/L/C) and the designer's own object clipboard.
// The window forwards mouse presses, keys and menu commands here and shows
// the document's signals.
#include "designer/documento.h"

#include <QStringList>

// A press at (x, y) of the band with the text (campo false) or field tool:
// the object is made on the report cell under the pointer, first on the
// surface's 10-pixel columns, then again on its own print type's cells (so a
// press at 37, 50 gives left 41 and top 58 in "Normal", left 42 in
// "Reduzido").  Its print type is the design toolbar's (doc.FonteDefault).
// It joins the selection as a Shift-press would when shift is held, else it
// becomes the only selected object.
TDocObjeto *CriaObjetoNoPonto(TDocumento &doc, TDocBanda *banda, bool campo, int x, int y,
                              bool shift);
// The same press on an existing object: the point is taken in its band.
TDocObjeto *CriaObjetoSobreObjeto(TDocumento &doc, const TDocObjeto *alvo, bool campo, int x, int y,
                                  bool shift);

// "Excluir": every selected element (a band with its objects); the text and
// field counters back to 1; selection and clipboard emptied.  False when the
// selection was empty.
bool ExcluiSelecao(TDocumento &doc);
// "Excluir Todos" > "Campos" (campos true) or "Textos": every object of that
// kind in the lead's band (or the lead band).  The clipboard is emptied in
// every case.
void ExcluiTodos(TDocumento &doc, bool campos);

// "Trazer Para Frente" / "Enviar Para Traz" for every selected object.
void TrazerSelecaoParaFrente(TDocumento &doc);
void EnviarSelecaoParaTraz(TDocumento &doc);

// The text editor's OK: the lines go into every selected text, sized to the
// longest line and the line count in the text's own cells.  Only when the
// lead object is a text.
void EditaTexto(TDocumento &doc, const QStringList &linhas);

enum class TTeclaSuperficie { Esquerda, Direita, Cima, Baixo, AltH, AltL, AltC };
// A key on the design surface.  Arrow keys move the whole selection one cell
// each, or nothing at all when any object would leave its band or the
// surface; objects never change bands.  Returns the object whose line and
// column the boxes show afterwards (the last one handled), nullptr when the
// key does nothing (empty selection or a band as lead object).
TDocObjeto *TeclaSuperficie(TDocumento &doc, TTeclaSuperficie tecla);

// The object clipboard.  Copy and cut need a text or field as lead object.
bool Copiar(TDocumento &doc);
bool Recortar(TDocumento &doc);
// Paste onto the lead object (a band, or an object whose band is meant).
// Copies land one line lower and one column further right than their
// sources and are returned; after a cut the objects move into the lead band
// keeping their place (nothing happens unless the lead object is a band).
QList<TDocObjeto *> Colar(TDocumento &doc);
