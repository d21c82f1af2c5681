/*
 * Maps band and print type codes to their display names and to their cell widths on the design
 * surface. It also converts the report file's TypePrint numbering into print type codes. The name
 * tables are indexed by code, and a code out of range gives an empty text.
 */
#include "report/tipos.h"

QString NomeTipoBanda(int tipo) {
    static const char16_t *const nomes[NumeroTiposBanda] = {u"Cabeçalho de Página",
                                                            u"Título",
                                                            u"Cabeçalho de Grupo",
                                                            u"Cabeçalho de Coluna",
                                                            u"Detalhe",
                                                            u"Baixo de Grupo",
                                                            u"Sumário",
                                                            u"Baixo de Página"};
    // The table's order must follow the TTipoBanda codes, because the code is the index.
    return (tipo >= 0 && tipo < NumeroTiposBanda) ? QString::fromUtf16(nomes[tipo]) : QString();
}

QString NomeTipoImpressao(int tipo) {
    static const char *const nomes[NumeroTiposImpressao] = {"Reduzido", "Normal", "Normal Negrito",
                                                            "Expandido", "Expandido Negrito"};
    return (tipo >= 0 && tipo < NumeroTiposImpressao) ? QString::fromLatin1(nomes[tipo])
                                                      : QString();
}

long double LarguraCelula(int tipo) {
    // Reduzido is 5.835 wide and both expanded types are 20. Normal, Normal Negrito and any other
    // value are 10, so the result is never zero.
    switch (tipo) {
    case tiReduzido:
        return 5.835L;
    case tiExpandido:
    case tiExpandidoNegrito:
        return 20.0L;
    default:
        return 10.0L;
    }
}

std::uint8_t TipoImpressaoDoArquivo(int typePrint) {
    // The file's numbering differs from the codes. File 3 is Expandido (code 3), but file 4 is
    // Normal Negrito (code 2) and file 5 is code 4. File 1 and every unknown number give Reduzido.
    switch (typePrint) {
    case 2:
        return tiNormal;
    case 3:
        return tiExpandido;
    case 4:
        return tiNormalNegrito;
    case 5:
        return tiExpandidoNegrito;
    default:
        return tiReduzido;
    }
}
