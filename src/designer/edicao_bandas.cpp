/*
 * Band editing operations that the designer window calls. Each one finds or receives a band,
 * changes the document directly and notifies what it changed. It returns either the band or a
 * message for the window to show. AlturaLinha supplies the line unit used for new band heights,
 * resize snapping and drops, and the lead band (BandaLider) is the target of the kind and flag
 * edits.
 */
#include "designer/edicao_bandas.h"

#include <algorithm>
#include <cmath>

const QString MsgBandaJaExiste = QStringLiteral("Esta banda já existe!");
const QString MsgPropriedadeNaoAlteravel =
    QStringLiteral("Propriedade não pode ser alterada para esta banda");
const QString MsgPropriedadeSoGrupo =
    QStringLiteral("Propriedade só pode ser alterada para bandas de grupo");

namespace {
bool comecaCom(const QString &tipo, QStringView prefixo) {
    return tipo.startsWith(prefixo, Qt::CaseInsensitive);
}

// The lowest bottom edge of the band's objects (top + height - 1), 0 when
// it has none.
int fundoDosObjetos(const TDocBanda *b) {
    int fundo = 0;
    for (int i = 0; i < b->NumeroObjetos(); ++i) {
        const TDocObjeto *o = b->Objeto(i);
        fundo = std::max(fundo, o->Top + o->Height - 1);
    }
    return fundo;
}
} // namespace

int AlturaLinha(const TDocumento &doc) {
    return doc.EspacamentoComprimido() ? 15 : doc.LineHeight;
}

QStringList BuildBandKinds(const TDocumento &doc) {
    return TiposBanda(doc.GroupFields);
}

QStringList ItensGrupoSistema(const TDocumento &doc) {
    QStringList itens{QStringLiteral("Grupo Relatório"), QStringLiteral("Grupo Página")};
    itens += doc.GroupFields;
    return itens;
}

TDocBanda *CreateBand(TDocumento &doc, const QString &tipo) {
    TDocBanda *b = doc.NovaBanda(tipo);
    // Seven lines in the spacing in effect (133 or 105 pixels), as the
    // spacing switch would leave a band created in the other spacing.
    b->Height = 7 * AlturaLinha(doc);
    doc.Notifica(b);
    return b;
}

TDocBanda *CriaBandaComFerramenta(TDocumento &doc) {
    // Kinds are tried in list order, so with kinds A, B and C where only A exists, B is created; a
    // kind counts as free when FindBand finds no band for it.
    for (const QString &tipo : BuildBandKinds(doc))
        if (!doc.FindBand(tipo))
            return CreateBand(doc, tipo);
    return nullptr;
}

QString MudaTipoBanda(TDocumento &doc, const QString &tipo) {
    TDocBanda *b = doc.BandaLider();
    if (!b)
        return {};
    if (doc.FindBand(tipo))
        return MsgBandaJaExiste;
    b->Tipo = tipo;
    doc.Notifica(b);
    if (doc.NumeroBandas() > 1)
        doc.PlaceBand(b);
    return {};
}

TResultadoCaixa DefineMudaPagina(TDocumento &doc, bool marcado) {
    TDocBanda *b = doc.BandaLider();
    if (!b)
        return {marcado, {}};
    // The page-break flag is accepted only for kinds beginning with these three prefixes. Any
    // other kind puts the box back to unchecked, and the warning appears only when the user tried
    // to check it.
    if (comecaCom(b->Tipo, u"Cabeçalho de Grupo") || comecaCom(b->Tipo, u"Baixo de Grupo") ||
        comecaCom(b->Tipo, u"Sumário")) {
        b->MudaPagina = marcado;
        doc.Notifica(b);
        return {marcado, {}};
    }
    if (marcado)
        return {false, MsgPropriedadeNaoAlteravel};
    return {false, {}};
}

TResultadoCaixa DefineImpMudaPg(TDocumento &doc, bool marcado) {
    TDocBanda *b = doc.BandaLider();
    if (!b)
        return {marcado, {}};
    if (comecaCom(b->Tipo, u"Cabeçalho de Grupo") || comecaCom(b->Tipo, u"Baixo de Grupo")) {
        b->ImpMudaPg = marcado;
        doc.Notifica(b);
        return {marcado, {}};
    }
    if (marcado)
        return {false, MsgPropriedadeSoGrupo};
    return {false, {}};
}

void FimRedimensionaBanda(TDocumento &doc, TDocBanda *banda, int alturaArrastada) {
    const int linha = AlturaLinha(doc);
    // The splitter never lets a band below one line.
    banda->Height = std::max({alturaArrastada, linha, fundoDosObjetos(banda)});
    for (const TDocBanda *b : doc.BandasNaSuperficie()) {
        auto *bb = const_cast<TDocBanda *>(b);
        int h = SnapToGrid(bb->Height, linha);
        // Rounding to the nearest line could cut the lowest object off again
        // (its bottom edge need not fall on a line): then the band takes the
        // next whole line instead.
        const int fundo = fundoDosObjetos(bb);
        // Example with 19-pixel lines: a height of 60 snaps to 57, which is below an object bottom
        // of 60, so the band takes ceil(60/19) = 4 lines, 76 pixels.
        if (h < fundo)
            h = static_cast<int>(std::ceil(double(fundo) / linha)) * linha;
        if (h != bb->Height) {
            bb->Height = h;
            doc.Notifica(bb);
        }
    }
    doc.Notifica(banda);
}

void SoltaNaBanda(TDocumento &doc, TDocObjeto *objeto, TDocBanda *banda, int x, int y, int offX,
                  int offY) {
    // The pointer minus the grab offset gives the object's top-left corner. It is snapped to a
    // line vertically and to the object's own character width horizontally, then shifted by 1 as
    // newly created objects are.
    objeto->Top = SnapToGrid(y - offY, AlturaLinha(doc)) + 1;
    objeto->Left = SnapToGrid(x - offX, objeto->CharWidth) + 1;
    doc.MudaBanda(objeto, banda);
    doc.Notifica(objeto);
}

void SoltaNoObjeto(TDocumento &doc, TDocObjeto *objeto, const TDocObjeto *alvo, int x, int y,
                   int offX, int offY) {
    // Adding the target's Left and Top turns a point in its coordinates into its band's
    // coordinates.
    SoltaNaBanda(doc, objeto, alvo->Banda(), x + alvo->Left, y + alvo->Top, offX, offY);
}
