#pragma once
// Band editing without the window: the kind list, creating a band with the
// band tool, changing a band's kind and flags, the end of a splitter drag and
// dropping a text or field onto a band or onto another object.  The window
// turns mouse and combo events into these calls and shows the messages they
// return.
#include "designer/documento.h"

#include <QString>
#include <QStringList>

extern const QString MsgBandaJaExiste; // "Esta banda já existe!"
extern const QString
    MsgPropriedadeNaoAlteravel; // "Propriedade não pode ser alterada para esta banda"
extern const QString
    MsgPropriedadeSoGrupo; // "Propriedade só pode ser alterada para bandas de grupo"

// The height of one report line on the surface while the document's line
// spacing is in effect: 19 pixels in normal spacing, 15 in compressed.
//
// Placing, dropping, band sizes and the line boxes all work in this unit, so
// that in compressed spacing a new or moved object lands on a 15-pixel line,
// the same lines the spacing switch puts existing objects on
// (top = 1 + 15 x (line - 1)), and a band keeps whole 15-pixel lines.
int AlturaLinha(const TDocumento &doc);

// The "Tipo da Banda" list for the document's group fields, in band order.
QStringList BuildBandKinds(const TDocumento &doc);
// The "Grupo de Sistema" list: "Grupo Relatório", "Grupo Página", then the
// group fields in order.
QStringList ItensGrupoSistema(const TDocumento &doc);

// A band of the kind, 7 lines high, selected and put in its place.
TDocBanda *CreateBand(TDocumento &doc, const QString &tipo);
// A click on the empty surface with the band tool: a band of the first kind
// of the list that no band carries, whatever the clicked position, since
// the band order follows the kind.  nullptr when every kind exists.
TDocBanda *CriaBandaComFerramenta(TDocumento &doc);

// "Tipo da Banda" changed for the lead band: empty on success, else the
// message to show ("Esta banda já existe!", the combo then shows the band's
// own kind again).  Nothing happens unless the lead object is a band.
QString MudaTipoBanda(TDocumento &doc, const QString &tipo);

// The flag boxes of the band group.  The result is the state the box must
// show and the warning to show (empty when accepted).
struct TResultadoCaixa {
    bool marcado = false;
    QString aviso;
};
TResultadoCaixa DefineMudaPagina(TDocumento &doc, bool marcado);
TResultadoCaixa DefineImpMudaPg(TDocumento &doc, bool marcado);

// End of a splitter drag that left the band alturaArrastada pixels high (the
// splitter never lets it below one line): the band grows back to its lowest
// object and every band is cut to whole lines.
void FimRedimensionaBanda(TDocumento &doc, TDocBanda *banda, int alturaArrastada);

// A drop at (x, y) in the band's coordinates of an object dragged from the
// point (offX, offY) inside it: snapped to the cell under the pointer, moved
// into the band.  Only that object moves.
void SoltaNaBanda(TDocumento &doc, TDocObjeto *objeto, TDocBanda *banda, int x, int y, int offX,
                  int offY);
// A drop at (x, y) in the coordinates of another object: into that object's
// band, on the cell under the pointer.
void SoltaNoObjeto(TDocumento &doc, TDocObjeto *objeto, const TDocObjeto *alvo, int x, int y,
                   int offX, int offY);
