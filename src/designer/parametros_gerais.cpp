/*
 * Holds the editing rules for the report's parameter grid and its general settings, each working
 * directly on a TDocumento. Grid functions take and return TCelulaGrade positions whose rows count
 * from 1, while doc.Parametros counts from 0, and each change to the rows ends with
 * NotificaParametros. Most settings functions write doc.Config or the report size and mark the
 * document modified, emitting configuracoesAlteradas where listening views depend on them.
 * CancelarAlteracoes reloads the Global section of the report file and ends in VerificaTamanho,
 * which checks the stored width and height against the objects on the surface.
 */
#include "designer/parametros_gerais.h"

#include "base/regini.h"
#include "base/uutils.h"
#include "designer/edicao_bandas.h"

#include <QFileInfo>
#include <algorithm>

const QString MsgLimparParametros = QStringLiteral("Deseja realmente limpar ?");
const QString MsgExcluirLinhaParametro = QStringLiteral("Deseja realmente excluir esta linha ?");
const QString MsgSumarioSemBaixo =
    QStringLiteral("A Banda Sumário não pode ser alinhada no rodapé sem a Banda Baixo de Página!");
const QString MsgLarguraRelatorioInvalida = QStringLiteral("Largura de Relatório inválida");
const QString MsgLarguraMenorQueComponentes =
    QStringLiteral("Largura inválida ou menor que os Componentes !");
const QString MsgAlturaMenorQueComponentes =
    QStringLiteral("Altura inválida ou menor que os Componentes !");

namespace {
// A row sized to ColunasParametro cells.
TLinhaParametro linhaVazia() {
    return TLinhaParametro(ColunasParametro);
}

// The data row of a grid row (row 1 is the first), or -1.
qsizetype indice(const TDocumento &doc, int linha) {
    // With 3 parameters, grid row 1 gives 0 and row 3 gives 2, while row 0 or row 4 gives -1.
    return linha >= 1 && linha <= doc.Parametros.size() ? linha - 1 : -1;
}

const QString kGlobal = QStringLiteral("Global");
} // namespace

QStringList TitulosParametros() {
    return {QString(),
            QStringLiteral("Nome [F4-Lista]"),
            QStringLiteral("Texto Aparecer"),
            QStringLiteral("Tipo Dado [F4-Lista]"),
            QStringLiteral("Tamanho"),
            QStringLiteral("Precisão"),
            QStringLiteral("Opções (Combo-Box)"),
            QStringLiteral("Valor Default")};
}

QList<int> LargurasParametros() {
    return {11, 122, 122, 99, 55, 55, 400, 100};
}

QStringList ItensMenuTipo() {
    return {QStringLiteral("Numérico"), QStringLiteral("Data"), QStringLiteral("Data / Hora"),
            QStringLiteral("Texto"), QStringLiteral("Booleano")};
}

// Maps a menu item to the stored type name; the first name lacks the accent of its menu text. Any
// item outside 0 to 4 gives an empty string.
QString TipoDoMenu(int item) {
    static const char16_t *tipos[] = {u"Numerico", u"Data", u"Data / Hora", u"Texto", u"Booleano"};
    return item >= 0 && item < 5 ? QString::fromUtf16(tipos[item]) : QString();
}

TCelulaGrade TeclaEnterGrade(TCelulaGrade atual) {
    // Enter moves one column to the right and wraps from the last column back to column 1, never
    // to column 0; the row stays the same.
    atual.coluna = atual.coluna >= ColunasParametro - 1 ? 1 : atual.coluna + 1;
    return atual;
}

TCelulaGrade InserirLinha(TDocumento &doc) {
    doc.Parametros.append(linhaVazia());
    doc.NotificaParametros();
    // The new row is last, so its grid row equals the new row count.
    return {int(doc.Parametros.size()), 1};
}

TCelulaGrade InserirLinhaAcima(TDocumento &doc, TCelulaGrade atual) {
    // The clamp makes a cursor on row 0 insert at the top and a cursor past the end append. For
    // example, with 2 rows, row 5 inserts at index 2 and returns row 3.
    const qsizetype i = std::clamp<qsizetype>(atual.linha - 1, 0, doc.Parametros.size());
    doc.Parametros.insert(i, linhaVazia());
    doc.NotificaParametros();
    return {int(i + 1), 1};
}

TCelulaGrade RemoverLinha(TDocumento &doc, TCelulaGrade atual, const TConfirma &confirma) {
    const qsizetype i = indice(doc, atual.linha);
    // An invalid row, a missing confirm callback or a declined confirmation leaves the rows as
    // they are.
    if (i < 0 || !confirma || !confirma(MsgExcluirLinhaParametro))
        return {atual.linha, 1};
    // The last remaining row is blanked rather than removed, so the grid always keeps at least one
    // row.
    if (doc.Parametros.size() == 1) {
        doc.Parametros[0] = linhaVazia();
        doc.NotificaParametros();
        return {1, 1};
    }
    doc.Parametros.removeAt(i);
    doc.NotificaParametros();
    // The cursor moves up one row but not above row 1. For example, removing row 1 of 3 returns
    // row 1, and removing row 3 returns row 2.
    return {std::max(1, atual.linha - 1), 1};
}

TCelulaGrade LimparParametros(TDocumento &doc, TCelulaGrade atual, const TConfirma &confirma) {
    if (!confirma || !confirma(MsgLimparParametros))
        return atual;
    // Clearing leaves a single blank row, the same as removing the last row does.
    doc.Parametros = {linhaVazia()};
    doc.NotificaParametros();
    return {1, 1};
}

void DefineCelula(TDocumento &doc, TCelulaGrade celula, const QString &texto) {
    const qsizetype i = indice(doc, celula.linha);
    // Out-of-range rows or columns are ignored without any notice.
    if (i < 0 || celula.coluna < 0 || celula.coluna >= ColunasParametro)
        return;
    TLinhaParametro &linha = doc.Parametros[i];
    // A shorter row is padded to full width before the cell is written.
    linha.resize(ColunasParametro);
    // Column 1, the name, is stored in upper case.
    linha[celula.coluna] = celula.coluna == 1 ? texto.toUpper() : texto;
    doc.NotificaParametros();
}

void EscolhePredefinido(TDocumento &doc, int linha, const QStringList &lp, const QStringList &lpd,
                        int indiceLista) {
    const qsizetype i = indice(doc, linha);
    // lpd may be shorter than lp, because value gives an empty text for a missing entry.
    if (i < 0 || indiceLista < 0 || indiceLista >= lp.size())
        return;
    TLinhaParametro &l = doc.Parametros[i];
    l.resize(ColunasParametro);
    l[1] = lp[indiceLista];
    l[2] = lpd.value(indiceLista);
    doc.NotificaParametros();
}

QStringList ItensMenuParametros(const TDocumento &doc) {
    QStringList r;
    for (const TLinhaParametro &l : doc.Parametros)
        r.append(l.value(1));
    return r;
}

// ---- General settings ----

bool TamanhoEditavel(const TDocumento &doc) {
    return doc.Config.TamDoc == u"Personalizado";
}

void DefineAlturaRelatorio(TDocumento &doc, int linhas) {
    doc.ReportLines = linhas;
    doc.MarkModified();
}

void DefineLarguraRelatorio(TDocumento &doc, int colunas) {
    doc.ReportColumns = colunas;
    doc.MarkModified();
}

void DefineCamposGrupo(TDocumento &doc, const QString &texto) {
    // The group fields are upper-cased and split at commas here, while VerificaTamanho and
    // CancelarAlteracoes split them as given.
    doc.GroupFields = Separa(texto.toUpper(), QLatin1Char(','));
    emit doc.configuracoesAlteradas();
    doc.MarkModified();
}

void MarcaCabColGrupo(TDocumento &doc, bool marcado) {
    doc.Config.CabColGrupo = marcado;
    doc.MarkModified();
}

namespace {
// Summary at the foot needs the page footer at the foot.
void acoplaSumario(TDocumento &doc) {
    // Only turning the summary on forces the footer on; turning it off leaves BaixoRodape alone.
    if (doc.Config.SumarioRodape)
        doc.Config.BaixoRodape = true;
    emit doc.configuracoesAlteradas();
    doc.MarkModified();
}
} // namespace

void MarcaSumarioRodape(TDocumento &doc, bool marcado) {
    doc.Config.SumarioRodape = marcado;
    acoplaSumario(doc);
}

// The continuous flags also go through acoplaSumario, so they emit the settings signal and apply
// the coupling again.
void MarcaRelContinuo(TDocumento &doc, bool marcado) {
    doc.Config.RelContinuo = marcado;
    acoplaSumario(doc);
}

void MarcaRelsContinuo(TDocumento &doc, bool marcado) {
    doc.Config.RelsContinuo = marcado;
    acoplaSumario(doc);
}

QString MarcaBaixoRodape(TDocumento &doc, bool marcado) {
    doc.Config.BaixoRodape = marcado;
    // Turning the footer off while the summary is at the foot also turns the summary off, and
    // returns the message for the caller to show.
    if (!marcado && doc.Config.SumarioRodape) {
        doc.Config.SumarioRodape = false;
        emit doc.configuracoesAlteradas();
        doc.MarkModified();
        return MsgSumarioSemBaixo;
    }
    emit doc.configuracoesAlteradas();
    doc.MarkModified();
    return {};
}

void DefineObservacao(TDocumento &doc, const QStringList &linhas) {
    doc.Config.Observacao = linhas;
    doc.MarkModified();
}

void EscolheSqlDetalhe(TDocumento &doc, const QString &nome) {
    doc.Config.SqlDetalhe = nome;
    doc.MarkModified();
}

void EscolheSqlGrupo(TDocumento &doc, const QString &nome) {
    doc.Config.SqlGrupo = nome;
    doc.MarkModified();
}

TResultadoEdicao VerificaTamanho(TDocumento &doc, int larguraBox, int alturaBox,
                                 const QString &camposGrupo) {
    // The size checks run only while the document is modified; the group fields are set either
    // way.
    if (doc.Modified()) {
        // A width outside 1 to 180 columns is refused before any object is looked at.
        if (larguraBox < 1 || larguraBox > 180)
            return {false, MsgLarguraRelatorioInvalida};
        // Bands are measured in the lines of the spacing in effect, as the
        // surface shows them.
        const int linha = AlturaLinha(doc);
        for (const TDocBanda *b : doc.BandasNaSuperficie())
            for (int i = 0; i < b->NumeroObjetos(); ++i) {
                const TDocObjeto *o = b->Objeto(i);
                // An object ends at Left + Width - 1. For example, with ColumnWidth 8 and a width
                // of 10, an object at Left 70 with Width 12 ends at 81, which is past 80, so it is
                // refused.
                if (o->Left + o->Width - 1 > larguraBox * doc.ColumnWidth)
                    return {false, MsgLarguraMenorQueComponentes};
                // The band's bottom, TopoBanda plus Height, must fit within alturaBox lines; with
                // a line of 12, a height of 60 allows 720.
                if (doc.TopoBanda(b) + b->Height > alturaBox * linha)
                    return {false, MsgAlturaMenorQueComponentes};
            }
        // The width and height are stored only after every object fits.
        doc.ReportColumns = larguraBox;
        doc.ReportLines = alturaBox;
    }
    doc.GroupFields = Separa(camposGrupo, QLatin1Char(','));
    emit doc.configuracoesAlteradas();
    return {};
}

void AplicaPapelDoArquivo(TDocumento &doc) {
    // If the document was unmodified before the paper is chosen, it is cleared again afterwards,
    // so loading a paper does not by itself mark the document as changed.
    const bool modificado = doc.Modified();
    const QString tamDoc = doc.Config.TamDoc;
    if (tamDoc == u"Carta" || tamDoc == u"A4") {
        doc.EscolhePapel(tamDoc);
    } else if (tamDoc != u"Personalizado") {
        // No paper of the list: the stored size stays, and the boxes are
        // free to change it.
        doc.Config.TamDoc = QStringLiteral("Personalizado");
        emit doc.configuracoesAlteradas();
    }
    if (!modificado)
        doc.ClearModified();
}

TResultadoEdicao CancelarAlteracoes(TDocumento &doc, const QString &caminho) {
    // A missing file changes nothing and returns MsgArquivoNaoExistente.
    const QString local = CaminhoNoDisco(caminho);
    if (!QFileInfo(local).isFile())
        return {false, MsgArquivoNaoExistente};
    const TRegIniFile ini(local);
    // The height and width default to 1 when their keys are absent.
    doc.ReportLines = ini.ReadInteger(kGlobal, QStringLiteral("Height"), 1);
    doc.ReportColumns = ini.ReadInteger(kGlobal, QStringLiteral("Width"), 1);
    doc.Config.TamDoc = ini.ReadString(kGlobal, QStringLiteral("TamDoc"), QString());
    // The paper is applied once the size and TamDoc have been read, before the remaining keys
    // load.
    AplicaPapelDoArquivo(doc);
    doc.Config.SqlDetalhe = ini.ReadString(kGlobal, QStringLiteral("SqlDetalhe"), QString());
    doc.Config.SqlGrupo = ini.ReadString(kGlobal, QStringLiteral("SqlGrupo"), QString());
    const QString campos = ini.ReadString(kGlobal, QStringLiteral("CamposGrupo"), QString());
    doc.GroupFields = Separa(campos, QLatin1Char(','));
    ini.ReadList(kGlobal, QStringLiteral("Observacao"), doc.Config.Observacao);
    doc.Config.CabColGrupo = ini.ReadBool(kGlobal, QStringLiteral("CabColGrupo"), false);
    doc.Config.SumarioRodape = ini.ReadBool(kGlobal, QStringLiteral("Sumario_Rodape"), false);
    doc.Config.RelContinuo = ini.ReadBool(kGlobal, QStringLiteral("Rel_Continuo"), false);
    doc.Config.RelsContinuo = ini.ReadBool(kGlobal, QStringLiteral("Rels_Continuo"), false);
    doc.Config.BaixoRodape = ini.ReadBool(kGlobal, QStringLiteral("Baixo_Rodape"), false);
    doc.ApplyPermissions(ini.ReadInteger(kGlobal, QStringLiteral("TipoPermissaoU"), 1));
    // The reloaded size is checked as if it had been typed into the boxes, so a modified document
    // whose stored size no longer fits its objects gets the refusal.
    return VerificaTamanho(doc, doc.ReportColumns, doc.ReportLines, campos);
}
