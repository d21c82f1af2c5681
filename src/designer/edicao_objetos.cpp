/*
 * Object editing operations on the designer's document: creating texts and fields at a point,
 * deleting, restacking, replacing a text's lines, keyboard moves and alignment, and the internal
 * object clipboard. Each works on the selection or the lead element, writes object fields directly
 * and notifies each changed object. Copiar and Recortar only fill ObjectClipboard and set CutMode.
 * Colar then either moves those objects or makes new ones from them, so what a paste does depends
 * on the last copy or cut.
 */
#include "designer/edicao_objetos.h"

#include "base/uutils.h"
#include "designer/edicao_bandas.h"

#include <algorithm>

namespace {
int arredonda(double v) {
    // Used wherever a count of cells times a fractional cell size must become whole pixels, for
    // example 7 × 5.835.
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}

TDocBanda *bandaAlvo(const TDocumento &doc) {
    TDocElemento *e = doc.Lead();
    if (!e)
        return nullptr;
    if (e->Classe() == TClasseElemento::Banda)
        return static_cast<TDocBanda *>(e);
    return static_cast<TDocObjeto *>(e)->Banda();
}
} // namespace

TDocObjeto *CriaObjetoNoPonto(TDocumento &doc, TDocBanda *banda, bool campo, int x, int y,
                              bool shift) {
    const int linha = AlturaLinha(doc);
    TDocObjeto *o = doc.NovoObjeto(banda, campo);
    if (campo)
        o->Mascara.clear();
    else
        o->GrupoSistema = -1;
    // The toolbar's print type: "Fonte Reduzida", "Fonte Normal" or "Fonte
    // Expandida" give the regular type of that size.
    o->DefineTypePrint(doc.FonteDefault == 1 ? 1 : doc.FonteDefault == 3 ? 3 : 2);
    o->CharHeight = linha;
    // A field is as wide as its name measured in its own cells: a 6-character name with 10-pixel
    // cells gives 60. A text starts at a fixed 105 pixels.
    o->Width = campo ? arredonda(o->Nome().size() * o->CharWidth) : 105;
    o->Height = linha;
    o->Top = SnapToGrid(y, linha) + 1;
    o->Left = SnapToGrid(x, doc.ColumnWidth) + 1;
    o->Alinhamento = TAlinhamentoObjeto::Esquerda;
    // After the print type has set the cell size, AlignToGrid fits the point again to the object's
    // own cells.
    TDocumento::AlignToGrid(*o);
    doc.Notifica(o);
    doc.SelectObject(o, shift);
    return o;
}

TDocObjeto *CriaObjetoSobreObjeto(TDocumento &doc, const TDocObjeto *alvo, bool campo, int x, int y,
                                  bool shift) {
    return CriaObjetoNoPonto(doc, alvo->Banda(), campo, x + alvo->Left, y + alvo->Top, shift);
}

bool ExcluiSelecao(TDocumento &doc) {
    if (doc.Selection.isEmpty())
        return false;
    // Elements are always taken from the front, so the loop ends only because RemoveBanda and
    // RemoveObjeto take the element out of Selection.
    while (!doc.Selection.isEmpty()) {
        TDocElemento *e = doc.Selection.first();
        if (e->Classe() == TClasseElemento::Banda)
            doc.RemoveBanda(static_cast<TDocBanda *>(e));
        else
            doc.RemoveObjeto(static_cast<TDocObjeto *>(e));
        doc.TextCounter = 1;
        doc.FieldCounter = 1;
    }
    doc.ObjectClipboard.clear();
    doc.LimpaSelecao();
    doc.MarkModified();
    return true;
}

void ExcluiTodos(TDocumento &doc, bool campos) {
    doc.ObjectClipboard.clear();
    TDocBanda *b = bandaAlvo(doc);
    if (!b)
        return;
    const TDocObjeto *lider = doc.ObjetoLider();
    // Read before any removal, while the lead still exists: the selection is cleared afterwards
    // only if the lead was of the deleted kind.
    const bool liderDoTipo = lider && lider->EhCampo() == campos;
    // The loop walks backwards so that removing object i does not shift the indices still to be
    // visited.
    for (int i = b->NumeroObjetos() - 1; i >= 0; --i) {
        TDocObjeto *o = b->Objeto(i);
        if (o->EhCampo() == campos)
            doc.RemoveObjeto(o);
    }
    (campos ? doc.FieldCounter : doc.TextCounter) = 1;
    // Members of the kind selected in other bands leave with the lead.
    if (liderDoTipo)
        doc.LimpaSelecao();
    doc.MarkModified();
}

void TrazerSelecaoParaFrente(TDocumento &doc) {
    for (TDocObjeto *o : doc.ObjetosSelecionados())
        doc.TrazerParaFrente(o);
}

void EnviarSelecaoParaTraz(TDocumento &doc) {
    for (TDocObjeto *o : doc.ObjetosSelecionados())
        doc.EnviarParaTraz(o);
}

void EditaTexto(TDocumento &doc, const QStringList &linhas) {
    const TDocObjeto *lider = doc.ObjetoLider();
    if (!lider || !lider->EhTexto())
        return;
    // Lines of 3 and 8 characters in 10-pixel cells give a width of 80, and 2 lines of 19-pixel
    // height give a height of 38.
    qsizetype maior = 0;
    for (const QString &l : linhas)
        maior = std::max(maior, l.size());
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->Linhas = linhas;
        o->Width = arredonda(maior * o->CharWidth);
        o->Height = arredonda(linhas.size() * o->CharHeight);
        doc.Notifica(o);
    }
}

namespace {
// Whether the whole selection may move one cell, measured for every object
// with the lead object's cell size.
bool podeMover(const TDocumento &doc, const QList<TDocObjeto *> &objetos, TTeclaSuperficie t) {
    // Limits are tested for every object with the first selected object's cell size, while the
    // move itself uses each object's own cell width.
    const double cw = objetos.first()->CharWidth;
    const double ch = objetos.first()->CharHeight;
    const double w = doc.LarguraSuperficie();
    for (const TDocObjeto *o : objetos) {
        switch (t) {
        case TTeclaSuperficie::Esquerda:
            if (!(SnapToGrid(o->Left - arredonda(cw), cw) + 1 > 0))
                return false;
            break;
        case TTeclaSuperficie::Cima:
            if (!(o->Top - arredonda(ch) >= 1))
                return false;
            break;
        case TTeclaSuperficie::Direita: {
            const int n = SnapToGrid(o->Left + arredonda(cw), cw) + 1;
            // The right limit is tested only for cell widths 10, 20 and 5.835. For example, with a
            // surface 800 wide, 10-pixel cells and an object 105 wide, the new left must stay
            // under round(81 × 10 − 105) = 705. Other widths have no right-edge test.
            if (cw == 10 || cw == 20) {
                if (!(n < arredonda((w / cw + 1) * cw - o->Width)))
                    return false;
            } else if (cw == 5.835) {
                if (!(n < arredonda(w / cw * cw - o->Width)))
                    return false;
            }
            break;
        }
        case TTeclaSuperficie::Baixo:
            // Example with a band 133 high, an object 19 high and 19-pixel lines: top + 19 must
            // stay under 133, so an object at top 96 may move down but one at top 115 may not.
            if (!(o->Top + arredonda(ch) < o->Banda()->Height - o->Height + ch))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}
} // namespace

TDocObjeto *TeclaSuperficie(TDocumento &doc, TTeclaSuperficie tecla) {
    const QList<TDocObjeto *> objetos = doc.ObjetosSelecionados();
    if (!doc.ObjetoLider() || objetos.isEmpty())
        return nullptr;
    switch (tecla) {
    case TTeclaSuperficie::AltH:
    case TTeclaSuperficie::AltL:
    case TTeclaSuperficie::AltC: {
        const TAlinhamentoObjeto a = tecla == TTeclaSuperficie::AltH ? TAlinhamentoObjeto::Direita
                                     : tecla == TTeclaSuperficie::AltL
                                         ? TAlinhamentoObjeto::Esquerda
                                         : TAlinhamentoObjeto::Centro;
        for (TDocObjeto *o : objetos) {
            o->Alinhamento = a;
            doc.Notifica(o);
        }
        // Alignment keys return here, before the move test, so they never move objects or mark the
        // document modified.
        return objetos.last();
    }
    default:
        break;
    }
    // All or nothing: every object is checked before any of them moves.
    if (podeMover(doc, objetos, tecla))
        for (TDocObjeto *o : objetos) {
            const double c = o->CharWidth;
            switch (tecla) {
            case TTeclaSuperficie::Esquerda:
                o->Left = SnapToGrid(o->Left - arredonda(c), c) + 1;
                break;
            case TTeclaSuperficie::Direita:
                o->Left = SnapToGrid(o->Left + arredonda(c), c) + 1;
                break;
            case TTeclaSuperficie::Cima:
                o->Top -= arredonda(o->CharHeight);
                break;
            case TTeclaSuperficie::Baixo:
                o->Top += arredonda(o->CharHeight);
                break;
            default:
                break;
            }
            doc.Notifica(o);
        }
    // Moved or not, the key counts as an edit.
    doc.MarkModified();
    return objetos.last();
}

bool Copiar(TDocumento &doc) {
    if (!doc.ObjetoLider())
        return false;
    doc.ObjectClipboard = doc.ObjetosSelecionados();
    doc.CutMode = false;
    return true;
}

bool Recortar(TDocumento &doc) {
    if (!doc.ObjetoLider())
        return false;
    doc.ObjectClipboard = doc.ObjetosSelecionados();
    doc.CutMode = true;
    return true;
}

QList<TDocObjeto *> Colar(TDocumento &doc) {
    QList<TDocObjeto *> novos;
    TDocBanda *banda = bandaAlvo(doc);
    if (!banda || doc.ObjectClipboard.isEmpty())
        return novos;
    if (doc.CutMode) {
        // After a cut the lead must be the band itself; with an object as lead, the paste does
        // nothing.
        if (doc.Lead() != banda)
            return novos;
        for (TDocObjeto *o : doc.ObjectClipboard)
            doc.MudaBanda(o, banda);
        doc.MarkModified();
        return novos;
    }
    // Copies are of the clipboard's kind, the kind of its first object.
    const bool campo = doc.ObjectClipboard.first()->EhCampo();
    // The clipboard may change while objects are made (never here, but the
    // list is read from a copy all the same).
    const QList<TDocObjeto *> fontes = doc.ObjectClipboard;
    for (const TDocObjeto *s : fontes) {
        TDocObjeto *n = doc.NovoObjeto(banda, campo);
        if (campo) {
            n->LigSql = s->LigSql;
            n->CampoDb = s->CampoDb;
        } else {
            n->GrupoSistema = s->GrupoSistema;
            n->Linhas = s->EhTexto() ? s->Linhas : QStringList{s->Caption};
        }
        n->Mascara = s->Mascara;
        n->Funcao = s->Funcao;
        n->ExpressaoGrupo = s->ExpressaoGrupo;
        n->ImpComUma = s->ImpComUma;
        n->TamanhoFonte = s->TamanhoFonte;
        n->Negrito = s->Negrito;
        n->CharWidth = s->CharWidth;
        n->CharHeight = s->CharHeight;
        // Each copy is offset by one of its own cells: a source at top 20, left 41 with 19 × 10
        // cells gives 39 and 51, before AlignToGrid fits the copy to the grid.
        n->Top = arredonda(s->Top + n->CharHeight);
        n->Left = arredonda(s->Left + n->CharWidth);
        TDocumento::AlignToGrid(*n);
        n->Width = s->Width;
        n->Height = s->Height;
        n->Alinhamento = s->Alinhamento;
        doc.Notifica(n);
        novos.append(n);
    }
    doc.MarkModified();
    return novos;
}
