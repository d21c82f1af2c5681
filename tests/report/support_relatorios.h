#pragma once
// Small report files for the loader's tests: a valid head with one SQL
// instruction (Sql1, columns CLIENTE and VALOR) and one group field (CLIENTE),
// and a table of broken files, each with the message the engine must give.
#include "base/ansi.h"

#include <QByteArray>
#include <QString>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace relatorios {

inline const char *const kCabeca = R"([Global]
Height=66
Width=80
SqlDetalhe=Sql1
CamposGrupo=CLIENTE
[Sqls]
Sql1=<select cliente, valorÿfrom vendasÿ
[SqlsLists]
Sql1=<CLIENTEÿVALORÿ
)";

// The text (UTF-8 source, "\n" line ends) as the designer writes it:
// Windows-1252 with CR LF.
inline QByteArray Arquivo(const QString &texto) {
    QString t = texto;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return TextoParaAnsi(t);
}
inline QByteArray ComCabeca(const char *resto) {
    return Arquivo(QString::fromUtf8(kCabeca) + QString::fromUtf8(resto));
}

struct CasoFalha {
    const char *nome;
    const char *secoes; // after the valid head, or a whole file when semCabeca
    const char *mensagem;
    bool semCabeca = false;
};

inline const std::vector<CasoFalha> &CasosFalha() {
    static const std::vector<CasoFalha> casos = {
        {"SqlRepetido", "[Sqls]\nSql1=<select 1ÿ\nSQL1=<select 2ÿ\n[Global]\nSqlDetalhe=Sql1\n",
         "Sql já Existe: \"SQL1\"", true},
        {"SqlDetalheAusente", "[Global]\nSqlDetalhe=X\n", "Sql não encontrado: \"X\"", true},
        {"SqlDetalheVazio", "[Global]\nHeight=66\n", "Sql não encontrado: \"\"", true},
        {"TipoDeBandaSemBarra", "[B1]\nClass=TPanel\nType=Rodapé\n",
         "Dados da Banda estão inconsistentes: Rodapé"},
        {"TipoDeBandaTresPedacos", "[B1]\nClass=TPanel\nType=Baixo de Grupo/A/B\n",
         "Dados da Banda estão inconsistentes: Baixo de Grupo/A/B"},
        {"GrupoSemCampo", "[B1]\nClass=TPanel\nType=Cabeçalho de Grupo/\n",
         "Dados da Banda estão inconsistentes: Cabeçalho de Grupo/"},
        {"BandaRepetida", "[B1]\nClass=TPanel\nType=Detalhe\n[B2]\nClass=TPanel\nType=Detalhe\n",
         "Banda já Existe!"},
        {"GrupoRepetido",
         "[B1]\nClass=TPanel\nType=Cabeçalho de Grupo/CLIENTE\n"
         "[B2]\nClass=TPanel\nType=Cabeçalho de Grupo/CLIENTE\n",
         "Banda já Existe!"},
        // Object names are section names, so a repeated name reads the first
        // section's keys: the second object is of the first one's kind.
        {"CampoRepetido",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[X]\nClass=TCampo\n[B2]\nClass=TPanel\n"
         "Type=Título\n[x]\nClass=TTexto\n",
         "campo já Existe: \"x\""},
        {"TextoRepetido",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[X]\nClass=TTexto\n[X2]\nClass=TCampo\n"
         "[X]\nClass=TTexto\n",
         "Textos já Existe: \"X\""},
        {"CampoDeSqlDesconhecido",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[C1]\nClass=TCampo\nLigSql=Sql9\n",
         "Sql não encontrado: \"Sql9\""},
        {"ColunaNaoListada",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[C1]\nClass=TCampo\nLigSql=Sql1\n"
         "CampoDb=DATA\n",
         "Campo não encontrado: \"DATA\""},
        {"LinhaForaDaBanda",
         "[B1]\nClass=TPanel\nHeight=38\nType=Detalhe\n[T1]\nClass=TTexto\nLine=57\n",
         "T1: Valor passado para Linha inválido!"},
        {"AlturaForaDaBanda",
         "[B1]\nClass=TPanel\nHeight=38\nType=Detalhe\n[T1]\nClass=TTexto\nLine=19\nHeight=38\n",
         "T1: Valor passado para Altura inválido!"},
        {"ColunaForaDaPagina",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[T1]\nClass=TTexto\nColum=810\n",
         "T1: Valor passado para Coluna inválido!"},
        {"LarguraForaDaPagina",
         "[B1]\nClass=TPanel\nHeight=19\nType=Detalhe\n[T1]\nClass=TTexto\nColum=700\n"
         "Width=110\n",
         "T1: Valor passado para Largura inválido!"},
        {"LinhaEnorme",
         "[Global]\nEntreLinhas=1\nSqlDetalhe=S\n[Sqls]\nS=<\n[B1]\nClass=TPanel\nHeight=19\n"
         "Type=Detalhe\n[T1]\nClass=TTexto\nLine=2147483647\n",
         "T1: Valor passado para Linha inválido!", true},
        {"TamanhoNaoInteiro", "[Parametros]\nLinha1=<1ÿVALORÿValorÿNumericoÿabcÿ2ÿ\n",
         "'abc' não é um valor inteiro válido"},
        {"TamanhoDeTextoVazio", "[Parametros]\nLinha1=<1ÿNOMEÿNomeÿTextoÿÿ\n",
         "'' não é um valor inteiro válido"},
        {"LinhaDeParametroFaltando", "[Parametros]\nLinha1=<1ÿAÿAÿDataÿ\nLinha3=<1ÿBÿBÿDataÿ\n",
         "Índice de lista fora dos limites (1)"},
        {"PrecisaoFaltando", "[Parametros]\nLinha1=<1ÿVALORÿValorÿNumericoÿ10ÿ\n",
         "Índice de lista fora dos limites (5)"},
        // What the format leaves open, refused with a message of its own.
        {"EntreLinhasZero", "[Global]\nEntreLinhas=0\n", "Valor de EntreLinhas inválido: 0", true},
        {"EntreLinhasNegativo", "[Global]\nEntreLinhas=-19\n", "Valor de EntreLinhas inválido: -19",
         true},
        {"AlturaDePaginaZero", "[Global]\nHeight=0\n", "Valor de Height inválido: 0", true},
        {"LarguraDePaginaNegativa", "[Global]\nWidth=-80\n", "Valor de Width inválido: -80", true},
        {"BandaDeAlturaNegativa", "[B1]\nClass=TPanel\nHeight=-38\nType=Detalhe\n",
         "Altura da banda \"B1\" inválida: -38"},
        {"ObjetoAntesDaBanda", "[T1]\nClass=TTexto\n[B1]\nClass=TPanel\nType=Detalhe\n",
         "Objeto \"T1\" fora de banda: sua seção vem antes da primeira banda"},
        {"GrupoSistemaInexistente",
         "[B1]\nClass=TPanel\nHeight=19\nType=Sumário\n[T1]\nClass=TTexto\nFuncao=6\n"
         "GrupoSistema=7\n",
         "T1: Valor de GrupoSistema inválido: 7"},
    };
    return casos;
}

} // namespace relatorios
