#pragma once
// Band kinds, print types and printer models of the report document.
#include <QString>
#include <cstdint>

// Band kinds: the code is what the engine stores and compares; the name is the
// band's "Type" text in the report file (group bands add "/" and the field).
enum TTipoBanda : std::uint8_t {
    tbCabecalhoPagina = 0,
    tbTitulo = 1,
    tbCabecalhoGrupo = 2,
    tbCabecalhoColuna = 3,
    tbDetalhe = 4,
    tbBaixoGrupo = 5,
    tbSumario = 6,
    tbBaixoPagina = 7,
};
constexpr int NumeroTiposBanda = 8;
// "Cabeçalho de Página", "Título", ...; "" for a code outside 0..7.
QString NomeTipoBanda(int tipo);

// Print types: character cell widths and weights of the printer.
enum TTipoImpressao : std::uint8_t {
    tiReduzido = 0,
    tiNormal = 1,
    tiNormalNegrito = 2,
    tiExpandido = 3,
    tiExpandidoNegrito = 4,
};
constexpr int NumeroTiposImpressao = 5;
// "Reduzido", "Normal", ...; "" for a code outside 0..4.
QString NomeTipoImpressao(int tipo);
// Width of one column of the print type on the design surface, in design
// pixels (the Normal cell is 10 wide).  A code outside 0..4 measures as
// Normal, so that a stray value can never divide by nothing.
long double LarguraCelula(int tipo);
// The report file's "TypePrint" (1 Reduzido, 2 Normal, 3 Expandido, 4 Normal
// Negrito, 5 Expandido Negrito) as a print type code; anything else gives
// Reduzido.
std::uint8_t TipoImpressaoDoArquivo(int typePrint);

enum TModeloImpressora : std::uint8_t { miMatricial, miLaserJato, miFile };

// Data type codes of report parameters.
enum TTipoParametro : std::uint8_t {
    tpDesconhecido = 0,
    tpTexto = 1,
    tpBooleano = 5,
    tpNumero = 6,
    tpData = 9,
    tpDataHora = 11,
};
