#pragma once
// What the page viewer decides without a window: drawing a page of the running
// report, moving between pages, the page boxes' rules for going to a page and
// printing a range, the printer models of the model box, the registered
// devices of table dispositivos, and the engine as the print client sees it.
#include "output/clienteimpressao.h"
#include "report/tipos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class TDataBaseReg;
class TRegRel;

// ---- The page image ----

// Generates the report's pages up to n and draws page n with the page
// renderer ("Relatório não está aberto!" when the report is not active).  A
// page beyond the end of a finished report draws nothing.
void MostraPagina(TRegRel &rel, QPainter &painter, int n);

// The page image's size for a report of that many columns and lines: 10
// pixels per column, 15 per line.
QSize TamanhoImagemPagina(int largura, int altura);

// ---- Navigation ----

// The current page and the moves of the toolbar and the keys.  Pages are
// generated on the way; a page number never stays beyond the last page of a
// finished report.
class TNavegacaoViewer {
public:
    // desenha(n): clear the image and show page n (MostraPagina).
    TNavegacaoViewer(TRegRel &rel, std::function<void(int)> desenha);

    int Atual() const { return m_atual; }

    void Mostra(int n); // shows page n, which becomes the current page
    void Primeira();
    void Anterior();
    void Proxima();
    void Ultima();

    enum TResultadoIr { irNada, irMostrou, irForaDoMaximo };
    // Goes to page t: nothing for t <= 0 or a page before the current one;
    // otherwise every page from the current one to t is generated in turn and
    // t shown.  Past the end of a finished report the page shown before comes
    // back and irForaDoMaximo is returned.
    TResultadoIr IrPara(int t);

private:
    // Once the report is finished, a current page beyond its last page moves
    // back to the last page; true when it did.
    bool corrigeAlemDoFim();

    TRegRel &m_rel;
    std::function<void(int)> m_desenha;
    int m_atual = 1;
};

// The go-to rule of the page boxes: when the range's end is set and the start
// is empty (0), the start takes the end's value.
int PaginaIr(int ir, int pagF);

// Pages to print with the page button: the current page alone when the range's
// end is below 1; otherwise from the start box to the end box, an empty start
// (0 or less) counting as page 1 (page 0 would send the whole report).
struct TIntervaloPaginas {
    int Inicio = 0;
    int Fim = 0;
};
TIntervaloPaginas IntervaloImpressao(int ir, int pagF, int atual);

// ---- Printer models ----

// "Matricial", "Laser", "Arquivo", "Arquivo CSV": the model box's items.  The
// index of the first three is the TModeloImpressora; the last is the CSV
// export.
QStringList ItensImpressora();
constexpr int IndiceArquivoCsv = 3;
// The model of an item of the model box (index 0..2).
TModeloImpressora ModeloDoIndice(int indice);

// ---- Registered devices ----

struct TDispositivo {
    int Id = 0;
    QString Descritivo;
    int Dispositivo = 0; // model box index + 1
    QString Porta;
};

// The device query for a company and a workstation, one line per entry.
QStringList SqlDispositivos(int empresa, int estacao);
// Runs it (a TQueryReg on the connection) and returns its rows; EErro when
// the query fails.
QList<TDispositivo> LeDispositivos(TDataBaseReg *conexao, int empresa, int estacao);
// The model box index of a device's DISPOSITIVO code (1..4), or -1 for a code
// outside the box.
int IndiceDoDispositivo(int dispositivo);

// ---- Status bar ----

// "Página " and the number.
QString TextoPagina(int pagina);
// The date in the locale's short date format, " - " and the full weekday name.
QString TextoDataStatus(const QDate &data);
