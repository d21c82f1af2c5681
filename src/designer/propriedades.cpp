/*
 * Builds the property panel's state from the current selection and applies each panel edit to the
 * selected objects or bands. EstadoPainel reads the lead band first, then the lead object, and
 * fills one TEstadoPainel that the window draws. Each setter loops over the selection and reports
 * every changed element through doc.Notifica. The four number boxes check every selected object
 * before changing any, so a refused value leaves the whole selection as it was. Positions and
 * sizes convert between pixels and character cells with CharWidth, CharHeight and AlturaLinha,
 * rounding through arredonda.
 */
#include "designer/propriedades.h"

#include "base/uutils.h"
#include "designer/edicao_bandas.h"

#include <algorithm>

const QString MsgValorInvalido = QStringLiteral("Valor Inválido !");
const QString MsgNomeInvalido = QStringLiteral("Nome Inválido ou Existente !");
const QString MsgNomeInvalidoSemBranco = QStringLiteral("Nome Inválido ou Existente!");

namespace {
// Conversions between pixels and cells in this file round through ArredondaPar via this helper, so
// the panel's numbers and the stored sizes round the same way.
int arredonda(double v) {
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}

QString status(int linha, int coluna) {
    return QStringLiteral("%1 : %2").arg(linha).arg(coluna);
}

// Width in character cells: Width 80 with CharWidth 8 gives 10.
int colunas(const TDocObjeto &o) {
    return arredonda(o.Width / o.CharWidth);
}

// The caption of a function: counters as wide as the object, the date and
// time pictures; empty for the functions that keep the caption.
QString legendaDaFuncao(int funcao, int largura) {
    // Counters get one '9' per column, so a width of 5 gives "99999". A width of 0 or less gives
    // "", which DefineFuncao treats as "keep the caption".
    switch (funcao) {
    case 1:
    case 2:
        return QString(std::max(largura, 0), QLatin1Char('9'));
    case 3:
        return QStringLiteral("99/99/9999");
    case 4:
        return QStringLiteral("99:99");
    case 5:
        return QStringLiteral("99/99/9999 99:99");
    default:
        return {};
    }
}
} // namespace

QStringList ItensTipoImpressao() {
    return {QStringLiteral("Reduzido"), QStringLiteral("Normal"), QStringLiteral("Expandido"),
            QStringLiteral("Normal Negrito"), QStringLiteral("Expandido Negrito")};
}

QStringList ItensAlinhamento() {
    return {QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita")};
}

QStringList ItensFuncao() {
    return {QStringLiteral("Normal"),
            QStringLiteral("Numerador de Páginas"),
            QStringLiteral("Numerador de Linhas "),
            QStringLiteral("Data"),
            QStringLiteral("Hora"),
            QStringLiteral("Data e Hora "),
            QStringLiteral("Função de Grupo"),
            QStringLiteral("Num. Páginas dos Relatórios")};
}

TEstadoPainel EstadoPainel(const TDocumento &doc) {
    TEstadoPainel p;
    for (int i = 0; i < doc.NumeroBandas(); ++i) {
        const TDocBanda *b = doc.Banda(i);
        p.Objetos.append(b->Nome());
        for (int j = 0; j < b->NumeroObjetos(); ++j)
            p.Objetos.append(b->Objeto(j)->Nome());
    }
    // The list holds each band's name followed by its objects' names, then is re-sorted
    // case-insensitively, so the band grouping is lost.
    p.Objetos.sort(Qt::CaseInsensitive);
    p.ItensGrupoSistema = ItensGrupoSistema(doc);
    p.TiposBanda = BuildBandKinds(doc);
    const int linha = AlturaLinha(doc);

    // A band lead takes precedence over an object lead. With neither, Modo stays Nenhum and every
    // box keeps its disabled default.
    if (const TDocBanda *b = doc.BandaLider()) {
        p.Modo = TModoPainel::Banda;
        p.Nome = b->Nome();
        p.NomeHabilitado = true;
        p.TipoBanda = b->Tipo;
        p.MudaPagina = b->MudaPagina;
        p.ImpMudaPg = b->ImpMudaPg;
        p.LinhaColunaVisiveis = false;
        p.DimensoesHabilitadas = true;
        p.LarguraSomenteLeitura = true;
        // Band width is shown in columns plus one and is read-only: Width 640 with ColumnWidth 8
        // shows 81.
        p.Largura = QString::number(arredonda(double(b->Width) / doc.ColumnWidth) + 1);
        p.Altura = QString::number(arredonda(double(b->Height) / linha));
        p.Status = QStringLiteral("0 : 0");
    } else if (const TDocObjeto *o = doc.ObjetoLider()) {
        p.Nome = o->Nome();
        p.NomeHabilitado = true;
        // TypePrint counts from 1 and the list index from 0; DefineTipoImpressao adds the 1 back.
        p.TipoImpressao = o->TypePrint() - 1;
        p.TipoImpressaoHabilitado = true;
        p.Alinhamento = static_cast<int>(o->Alinhamento);
        p.AlinhamentoHabilitado = true;
        p.DimensoesHabilitadas = true;
        const int l = arredonda(o->Top / o->CharHeight + 1);
        const int c = arredonda(o->Left / o->CharWidth + 1);
        p.Linha = QString::number(l);
        p.Coluna = QString::number(c);
        p.Largura = QString::number(colunas(*o));
        p.Altura = QString::number(arredonda(o->Height / o->CharHeight));
        p.Status = status(l, c);
        p.PrimeiraLinha = o->ImpComUma;
        p.PrimeiraLinhaHabilitada = true;
        if (o->EhTexto()) {
            p.Modo = TModoPainel::Texto;
            p.Funcao = o->Funcao;
            p.EditarTexto = true;
            // Function 0 leaves the group expression and mask disabled. Only function 6 also
            // enables the system group.
            if (o->Funcao != 0) {
                p.ExpressaoGrupo = o->ExpressaoGrupo;
                p.ExpressaoGrupoHabilitada = true;
                p.Mascara = o->Mascara;
                p.MascaraHabilitada = true;
                if (o->Funcao == 6) {
                    p.GrupoSistema = o->GrupoSistema;
                    p.GrupoSistemaHabilitado = true;
                }
            }
        } else {
            p.Modo = TModoPainel::Campo;
            p.Mascara = o->Mascara;
            p.MascaraHabilitada = true;
            if (!o->LigSql.isEmpty()) {
                p.Sql = o->LigSql;
                // A link to an SQL that no longer exists still shows its name, but with no column
                // list and no selected column.
                if (doc.ProcuraSql(o->LigSql)) {
                    p.CamposDb = ColunasDoSql(doc, o->LigSql);
                    p.CampoDb = o->CampoDb;
                }
            }
        }
    }
    // Shift-selecting several objects empties and disables the name box.
    if (doc.Selection.size() > 1) {
        p.Nome.clear();
        p.NomeHabilitado = false;
    }
    return p;
}

TResultadoEdicao RenomeiaObjeto(TDocumento &doc, const QString &nome) {
    TDocElemento *e = doc.Lead();
    if (!e)
        return {};
    // The document is marked modified before the name is checked, so a refused or empty name still
    // marks it.
    doc.MarkModified();
    if (nome.isEmpty()) {
        // The name stays and so does a text's content: emptying a name box
        // must not touch what the user wrote.
        if (e->Classe() == TClasseElemento::Banda)
            return {false, {}};
        return {false, MsgNomeInvalidoSemBranco};
    }
    if (!doc.Renomeia(e, nome))
        return {false, MsgNomeInvalido};
    return {};
}

void DefineTipoImpressao(TDocumento &doc, int item) {
    if (!doc.ObjetoLider() || item < 0 || item > 4)
        return;
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        // The old CharWidth is captured before DefineTypePrint changes it. Width then scales by
        // the ratio, keeping the column count: 80 px at 8 px per cell becomes 100 px at 10. The
        // left edge snaps to the new grid plus one pixel.
        const double c = o->CharWidth;
        o->DefineTypePrint(item + 1);
        o->Left = SnapToGrid(o->Left, o->CharWidth) + 1;
        o->Width = arredonda(o->Width / c * o->CharWidth);
        doc.Notifica(o);
    }
}

void DefineAlinhamento(TDocumento &doc, int item) {
    if (item < 0 || item > 2)
        return;
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->Alinhamento = static_cast<TAlinhamentoObjeto>(item);
        doc.Notifica(o);
    }
}

void DefineMascara(TDocumento &doc, const QString &mascara) {
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->Mascara = mascara;
        doc.Notifica(o);
    }
}

void DefinePrimeiraLinha(TDocumento &doc, bool marcado) {
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->ImpComUma = marcado;
        doc.Notifica(o);
    }
}

void DefineFuncao(TDocumento &doc, int funcao) {
    const TDocObjeto *lider = doc.ObjetoLider();
    if (!lider || !lider->EhTexto() || funcao < 0 || funcao > 7)
        return;
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->Funcao = funcao;
        // Each counter is as wide as its own object (the width box shows the
        // lead's).
        const QString legenda = legendaDaFuncao(funcao, colunas(*o));
        if (!legenda.isEmpty()) {
            o->Linhas = QStringList{legenda};
            // Date and time pictures also set the width to their length: "99/99/9999" at CharWidth
            // 8 gives 80. Counters keep their width and only refill their nines.
            if (funcao >= 3)
                o->Width = arredonda(legenda.size() * o->CharWidth);
        }
        // Group data belongs only to function 6, so every other function clears it.
        if (funcao != 6) {
            o->GrupoSistema = -1;
            o->ExpressaoGrupo.clear();
        }
        doc.Notifica(o);
    }
}

void DefineGrupoSistema(TDocumento &doc, int item) {
    const TDocObjeto *lider = doc.ObjetoLider();
    // A negative item (Delete) clears the system group on the selection whatever the lead is. A
    // real item applies only when the lead is a text. The document is marked modified in either
    // case.
    if (item < 0 || (lider && lider->EhTexto()))
        for (TDocObjeto *o : doc.ObjetosSelecionados()) {
            o->GrupoSistema = item < 0 ? -1 : item;
            doc.Notifica(o);
        }
    doc.MarkModified();
}

void DefineExpressaoGrupo(TDocumento &doc, const QString &expressao) {
    const TDocObjeto *lider = doc.ObjetoLider();
    if (lider && lider->EhTexto())
        for (TDocObjeto *o : doc.ObjetosSelecionados()) {
            o->ExpressaoGrupo = expressao;
            doc.Notifica(o);
        }
    doc.MarkModified();
}

QStringList ColunasDoSql(const TDocumento &doc, const QString &nomeSql) {
    QStringList r;
    if (const TDocSql *s = doc.ProcuraSql(nomeSql)) {
        for (const QString &c : s->Campos)
            r.append(c.trimmed());
        for (const QString &c : s->CamposU)
            r.append(c.trimmed());
    }
    return r;
}

// The field's column is cleared because it was chosen from the previous SQL's columns.
bool DefineSqlDoCampo(TDocumento &doc, const QString &nomeSql) {
    const TDocSql *s = doc.ProcuraSql(nomeSql);
    if (!s)
        return false;
    for (TDocObjeto *o : doc.ObjetosSelecionados())
        if (o->EhCampo()) {
            o->LigSql = s->Nome;
            o->CampoDb.clear();
            doc.Notifica(o);
        }
    doc.MarkModified();
    return true;
}

void DefineCampoDb(TDocumento &doc, const QString &coluna) {
    for (TDocObjeto *o : doc.ObjetosSelecionados())
        if (o->EhCampo()) {
            o->CampoDb = coluna;
            doc.Notifica(o);
        }
}

TResultadoEdicao DefineLinha(TDocumento &doc, int valor) {
    const QList<TDocObjeto *> lista = doc.ObjetosSelecionados();
    if (!doc.ObjetoLider())
        return {};
    const int linha = AlturaLinha(doc);
    for (const TDocObjeto *o : lista)
        if (valor < 1 || valor > double(o->Banda()->Height) / linha)
            return {false, MsgValorInvalido};
    for (TDocObjeto *o : lista) {
        o->Top = arredonda((valor - 1) * double(linha) + 1);
        doc.Notifica(o);
    }
    return {};
}

TResultadoEdicao DefineColuna(TDocumento &doc, int valor) {
    const QList<TDocObjeto *> lista = doc.ObjetosSelecionados();
    if (!doc.ObjetoLider())
        return {};
    const int w = doc.LarguraSuperficie();
    for (const TDocObjeto *o : lista)
        if (valor < 1 || (valor - 1) * o->CharWidth + o->Width > w)
            return {false, MsgValorInvalido};
    for (TDocObjeto *o : lista) {
        o->Left = arredonda((valor - 1) * o->CharWidth + 1);
        doc.Notifica(o);
    }
    return {};
}

TResultadoEdicao DefineLargura(TDocumento &doc, int valor) {
    const QList<TDocObjeto *> lista = doc.ObjetosSelecionados();
    if (!doc.ObjetoLider())
        return {};
    const int w = doc.LarguraSuperficie();
    // Objects stand one pixel into their first cell (left = 1 + column
    // start), so the room is counted from the column's start: an object of
    // 10 columns at column 71 of 80 ends on the last column and keeps its
    // width, as the column box and the arrow keys let it stand there.
    for (const TDocObjeto *o : lista)
        if (valor < 1 || (o->Left - 1) + valor * o->CharWidth > w)
            return {false, MsgValorInvalido};
    for (TDocObjeto *o : lista) {
        // A counter's nines follow its own function, so that a plain text
        // selected with a counter keeps its words.
        if (o->EhTexto() && (o->Funcao == 1 || o->Funcao == 2))
            o->Linhas = QStringList{legendaDaFuncao(o->Funcao, valor)};
        // Width is a whole number of cells of the object's own CharWidth, so objects of different
        // print types get different pixel widths for the same value.
        o->Width = arredonda(valor * o->CharWidth);
        doc.Notifica(o);
    }
    return {};
}

TResultadoEdicao DefineAltura(TDocumento &doc, int valor) {
    const int linha = AlturaLinha(doc);
    // A band lead sets the height of every selected band in whole lines. Objects are handled only
    // when no band leads.
    if (doc.BandaLider()) {
        // 0 lines is taken (an empty band prints nothing); a negative height
        // has no meaning.
        if (valor < 0)
            return {false, MsgValorInvalido};
        for (TDocBanda *b : doc.BandasSelecionadas()) {
            b->Height = valor * linha;
            doc.Notifica(b);
        }
        return {};
    }
    if (!doc.ObjetoLider())
        return {};
    // An object needs at least one line, unlike a band.
    if (valor < 1)
        return {false, MsgValorInvalido};
    for (TDocObjeto *o : doc.ObjetosSelecionados()) {
        o->Height = valor * linha;
        doc.Notifica(o);
    }
    return {};
}
