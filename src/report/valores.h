#pragma once
// What the objects of a band print: every field takes the value of its column
// in the current row of its SQL instruction, formatted by its mask, and every
// text with a function takes the page number, a counter, the date or time, or
// its group total.  The result goes into the object's Texto, which the page
// store then writes whole.
#include "report/modelo.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The clock of the date and time functions.  An empty one means the report's
// own (TRegRel::Relogio) when that is set, else the system's; tests and
// reference runs give a fixed one.
using TRelogio = std::function<QDateTime()>;
QDateTime RelogioDoSistema();

// Text functions (TRelTexto::Funcao), with the names the designer lists.
enum TFuncaoTexto : std::uint8_t {
    fnNormal = 0,           // "Normal": the text as written
    fnNumeroPagina = 1,     // "Numerador de Páginas"
    fnNumeroLinha = 2,      // "Numerador de Linhas "
    fnData = 3,             // "Data"
    fnHora = 4,             // "Hora"
    fnDataHora = 5,         // "Data e Hora "
    fnFuncaoGrupo = 6,      // "Função de Grupo"
    fnPaginasRelatorios = 7 // "Num. Páginas dos Relatórios"
};

// Fills every field of the band from the current rows, in the band's order,
// then calls the report's OnNewBanda when it is set.  A column the open query
// does not have fails with "Campo não encontrado: "X"".
void PreencheCampos(TRegRel &relatorio, TRelBanda &banda);

// The printed text of one field for the current row of its instruction.
QString ValorCampo(TRegRel &relatorio, const TRelCampo &campo);
// As above, writing into saida (its capacity is reused where the value is
// formatted here).
void ValorCampo(TRegRel &relatorio, const TRelCampo &campo, QString &saida);

// A text with a function other than "Normal" is emptied and given the
// function's value; texts with function 0 and fields are left as they are
// (so what an OnNewBanda handler wrote there is printed).
void CalculaFuncao(TRegRel &relatorio, TRelTexto &texto, const TRelogio &relogio = {});
void CalculaFuncao(TRegRel &relatorio, TRelObj &objeto, const TRelogio &relogio = {});

// The function's text (empty for function 0 and for 8 to 255).
QString ValorFuncao(const TRegRel &relatorio, const TRelTexto &texto, const TRelogio &relogio = {});

// The group function's text: the value of the text's group expression in the
// general format, or through the text's numeric picture when it has a mask.
QString ValorGrupo(const TRelTexto &texto);
