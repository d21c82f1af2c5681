#pragma once
// The model of the property panel PObjeto: what each group and control shows
// for the current selection, and every edit the panel makes, applied to the
// whole selection with its checks.  The window draws EstadoPainel() and
// forwards the controls' edits; a refused edit returns its message and the
// window puts the box back to the value it held when entered.
#include "designer/documento.h"

#include <QString>
#include <QStringList>

extern const QString MsgValorInvalido;         // "Valor Inválido !"
extern const QString MsgNomeInvalido;          // "Nome Inválido ou Existente !"
extern const QString MsgNomeInvalidoSemBranco; // "Nome Inválido ou Existente!"

// Items of the panel's lists, in index order.
QStringList ItensTipoImpressao(); // "Reduzido", "Normal", "Expandido", "Normal Negrito", ...
QStringList ItensAlinhamento();   // "Esquerda", "Centro", "Direita"
QStringList ItensFuncao();        // "Normal" ... "Num. Páginas dos Relatórios"

enum class TModoPainel { Nenhum = 0, Texto = 1, Campo = 2, Banda = 3 };

// What the panel shows.  Texts are the boxes' contents ("" for a cleared
// box); indexes are -1 when a list shows nothing.
struct TEstadoPainel {
    TModoPainel Modo = TModoPainel::Nenhum;
    QStringList Objetos; // "Objetos": every band, text and field name, sorted
    QString Nome;
    bool NomeHabilitado = false;
    int TipoImpressao = -1; // kept by the window when the panel is cleared
    bool TipoImpressaoHabilitado = false;
    int Alinhamento = -1;
    bool AlinhamentoHabilitado = false;
    QString Mascara;
    bool MascaraHabilitada = false;
    bool PrimeiraLinha = false;
    bool PrimeiraLinhaHabilitada = false;
    int Funcao = -1;
    QString ExpressaoGrupo;
    bool ExpressaoGrupoHabilitada = false;
    QStringList ItensGrupoSistema;
    int GrupoSistema = -1;
    bool GrupoSistemaHabilitado = false;
    QString Sql;
    QStringList CamposDb;
    QString CampoDb;
    QString TipoBanda;
    QStringList TiposBanda;
    bool MudaPagina = false;
    bool ImpMudaPg = false;
    // The four number boxes.
    QString Linha, Coluna, Altura, Largura;
    bool DimensoesHabilitadas = false;
    bool LinhaColunaVisiveis = true;
    bool LarguraSomenteLeitura = false;
    QString Status; // status panel 0: "line : column", "0 : 0" for a band
    bool EditarTexto = false;
};

TEstadoPainel EstadoPainel(const TDocumento &doc);

// Result of an edit: accepted, or the message to show.
struct TResultadoEdicao {
    bool aceito = true;
    QString mensagem;
    explicit operator bool() const { return aceito; }
};

// "Nome do Objeto" left after an edit.  A text keeps its content whatever
// happens to its name, also when the box was emptied.
TResultadoEdicao RenomeiaObjeto(TDocumento &doc, const QString &nome);
// "Tipo da Impressão", an index of ItensTipoImpressao(): every object keeps
// its number of columns and snaps its left edge to the new cells.
void DefineTipoImpressao(TDocumento &doc, int item);
void DefineAlinhamento(TDocumento &doc, int item);
void DefineMascara(TDocumento &doc, const QString &mascara);
void DefinePrimeiraLinha(TDocumento &doc, bool marcado);
// "Função": captions of page and line counters, dates and times; the group
// expression and system group are cleared for every function but 6.
void DefineFuncao(TDocumento &doc, int funcao);
void DefineGrupoSistema(TDocumento &doc, int item); // -1: the Delete key
void DefineExpressaoGrupo(TDocumento &doc, const QString &expressao);
// "Campos da SQL" then "Campos da Aplicação" of the instruction, trimmed.
QStringList ColunasDoSql(const TDocumento &doc, const QString &nomeSql);
// "SQL" of the fields: false (nothing changes) for an unknown instruction.
bool DefineSqlDoCampo(TDocumento &doc, const QString &nomeSql);
void DefineCampoDb(TDocumento &doc, const QString &coluna);

// The four number boxes, counted in lines and columns from 1.
TResultadoEdicao DefineLinha(TDocumento &doc, int valor);
TResultadoEdicao DefineColuna(TDocumento &doc, int valor);
TResultadoEdicao DefineLargura(TDocumento &doc, int valor);
TResultadoEdicao DefineAltura(TDocumento &doc, int valor);
