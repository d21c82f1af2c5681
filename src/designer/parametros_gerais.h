#pragma once
// The parameter sheet and the general settings without their window: the
// grid's keys and buttons as operations on the document's parameter rows
// (questions asked through a callback), the predefined-parameter list, and
// the general settings' rules: paper sizes, the layout options and their
// coupling, group fields, "Cancelar Alterações" and the size check made when
// the first sheet is left.
#include "designer/documento.h"
#include "designer/propriedades.h"

#include <QString>
#include <QStringList>
#include <functional>

// A cell of the parameter grid: row 1 is the first data row (row 0 is the
// headings), column 1 the name (column 0 is the row marker).
struct TCelulaGrade {
    int linha = 1;
    int coluna = 1;
    bool operator==(const TCelulaGrade &) const = default;
};

extern const QString MsgLimparParametros;      // "Deseja realmente limpar ?"
extern const QString MsgExcluirLinhaParametro; // "Deseja realmente excluir esta linha ?"
extern const QString
    MsgSumarioSemBaixo; // "A Banda Sumário não pode ser alinhada no rodapé sem ..."
extern const QString MsgLarguraRelatorioInvalida; // "Largura de Relatório inválida"
extern const QString
    MsgLarguraMenorQueComponentes; // "Largura inválida ou menor que os Componentes !"
extern const QString
    MsgAlturaMenorQueComponentes; // "Altura inválida ou menor que os Componentes !"

using TConfirma = std::function<bool(const QString &pergunta)>;

// Headings and widths of the grid's eight columns.
QStringList TitulosParametros();
QList<int> LargurasParametros();
// The type menu's captions and the text each writes into the cell.
QStringList ItensMenuTipo();  // "Numérico", "Data", "Data / Hora", "Texto", "Booleano"
QString TipoDoMenu(int item); // "Numerico", "Data", ...

// Return or Enter: one column to the right, from the last back to column 1.
TCelulaGrade TeclaEnterGrade(TCelulaGrade atual);
// "+" and Insert: an empty row at the end, its name cell current.
TCelulaGrade InserirLinha(TDocumento &doc);
// "^": an empty row at the current row.
TCelulaGrade InserirLinhaAcima(TDocumento &doc, TCelulaGrade atual);
// "-": after the question; the only row is emptied instead of removed.
TCelulaGrade RemoverLinha(TDocumento &doc, TCelulaGrade atual, const TConfirma &confirma);
// "Limpar": after the question, one empty row.
TCelulaGrade LimparParametros(TDocumento &doc, TCelulaGrade atual, const TConfirma &confirma);
// A cell typed into; the name column is kept in upper case.
void DefineCelula(TDocumento &doc, TCelulaGrade celula, const QString &texto);
// A name taken from the predefined list (LP, with prompts LPD): name and
// prompt of the row.
void EscolhePredefinido(TDocumento &doc, int linha, const QStringList &lp, const QStringList &lpd,
                        int indice);
// The parameter menu of the SQL sheet: the name of every row, in order.
QStringList ItensMenuParametros(const TDocumento &doc);

// ---- General settings ----

// Whether the two size boxes can be typed into (only for "Personalizado").
bool TamanhoEditavel(const TDocumento &doc);
// A size box changed: the report takes the value at once (the surface
// follows when the sheet is left).
void DefineAlturaRelatorio(TDocumento &doc, int linhas);
void DefineLarguraRelatorio(TDocumento &doc, int colunas);
// "Campos de Grupo" as typed: the group fields, upper case, split at ",".
void DefineCamposGrupo(TDocumento &doc, const QString &texto);

// The layout options; MarcaBaixoRodape returns the warning to show, if any.
void MarcaCabColGrupo(TDocumento &doc, bool marcado);
void MarcaSumarioRodape(TDocumento &doc, bool marcado);
void MarcaRelContinuo(TDocumento &doc, bool marcado);
void MarcaRelsContinuo(TDocumento &doc, bool marcado);
QString MarcaBaixoRodape(TDocumento &doc, bool marcado);
void DefineObservacao(TDocumento &doc, const QStringList &linhas);
void EscolheSqlDetalhe(TDocumento &doc, const QString &nome); // "" clears (Delete)
void EscolheSqlGrupo(TDocumento &doc, const QString &nome);

// The size check made when the first sheet is left, with the sizes the boxes
// show: refused with its message, or the report takes the sizes.  The group
// fields are read again from the box's text unless the check was refused.
TResultadoEdicao VerificaTamanho(TDocumento &doc, int larguraBox, int alturaBox,
                                 const QString &camposGrupo);

// The paper rule on a report just read: "Carta" and "A4" give the report
// size; "Personalizado" keeps the stored one; any other "TamDoc" (or none)
// keeps the stored size too and becomes "Personalizado", so that an older
// file never opens at 0 by 0.  Does not mark the document modified.
void AplicaPapelDoArquivo(TDocumento &doc);

// "Cancelar Alterações": the general settings read again from the report
// file (section "Global"), then the size check.  False when the file cannot
// be read (nothing changes then).
TResultadoEdicao CancelarAlteracoes(TDocumento &doc, const QString &caminho);
