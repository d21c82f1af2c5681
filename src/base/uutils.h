#pragma once
// The program's small toolbox: splitting and joining text, case-blind
// comparison, paths, file lists and weekday names.  No window code here; the
// grid and combo routines live with the windows that use them, and the text
// size of a font lives in the report library (it needs Qt Gui).
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

using TStringArray = QStringList;
using TVariantArray = QVariantList;

// Splits text at every occurrence of the separator.  An empty text gives no
// items, "a,,b" gives a, "", b; ",a" gives "", a; "a," gives only a; a lone
// separator gives one empty item.
TStringArray Separa(const QString &texto, QChar separador);
// The same into a list, which is cleared first.
void Separa(const QString &texto, QChar separador, QStringList &lista);
// As Separa, any character of the set separates.
TStringArray SeparaPorConjunto(const QString &texto, const QString &conjunto);

// Items joined with the separator between them; no items give "".
QString Junta(const QStringList &itens, const QString &separador);
// Items joined with CR LF between them.
QString JuntaLinhas(const QStringList &itens);

// Replaces velho by novo until velho no longer occurs in the text, each search
// starting again from the start, so that a replacement that forms a new
// occurrence with its neighbours is replaced too.  An empty velho changes
// nothing.  When novo itself contains velho the repetition would never end:
// then every occurrence is replaced once, left to right, and the text is
// returned.  The result never grows beyond a bound proportional to the input.
QString SubstituiTodos(const QString &texto, const QString &velho, const QString &novo);

// The text without any blank (' ').
QString RemoveEspacos(const QString &texto);
// The text without any of the given characters.
QString RemoveCaracteres(const QString &texto, const QString &caracteres);

// Equality ignoring the case of A-Z and a-z only; other characters must be
// equal as they are.  This is how names of SQL instructions, objects and
// parameters compare.
bool MesmoTexto(QStringView a, QStringView b);
bool TextoNaLista(QStringView texto, const QStringList &itens);

QString RepeteTexto(const QString &texto, int n);
inline QString EscolheTexto(bool escolha, const QString &a, const QString &b) {
    return escolha ? a : b;
}
inline int EscolheInteiro(bool escolha, int a, int b) {
    return escolha ? a : b;
}

// The nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4), as
// every conversion between design pixels and grid units rounds.
long double ArredondaPar(long double v);

// A signed decimal 32-bit integer, leading blanks allowed, nothing after the
// digits.  Returns false (and leaves valor alone) when the text is not one.
bool LeInteiro(QStringView texto, int &valor);
// The text as a decimal integer; 0 when it is not one.
int InteiroOuZero(QStringView texto);
// The text as a decimal integer; raises "'x' não é um valor inteiro válido".
int TextoParaInteiro(const QString &texto);

// The character in upper case, as the Windows-1252 code page upper-cases it
// (accented letters included; a letter whose capital is not in the code page
// stays as it is).
QChar MaiusculaCaractere(QChar c);

// 0 for a null or empty variant, else its numeric value (0 when not numeric).
double VariantParaReal(const QVariant &v);

// "Domingo", "Segunda-Feira", ... "Sábado"; the first three characters when
// completo is false.  An invalid date gives "".
QString NomeDiaSemana(bool completo, const QDate &data);

// The directory of the program's executable, ending with "/".
QString DiretorioDoPrograma();
// The path up to and including its last "\" or "/"; "" when it has none.
QString DiretorioDoArquivo(const QString &caminho);
// The path with every "\" turned into "/", as the file system of Linux wants.
QString CaminhoLocal(const QString &caminho);
// The path as it exists on disk: separators made local and, when the path as
// written does not exist, each component looked up without regard to case
// (report files name directories as Windows users typed them).  When nothing
// matches, the path with local separators.
QString CaminhoNoDisco(const QString &caminho);

// Writes the bytes to the file through a temporary file beside it that is
// renamed over it only once written whole, so a crash, a full disk or a file
// size limit never leaves a truncated file in place of the old one.  Raises
// "Não foi possível gravar o arquivo "X": motivo".
void GravaArquivoAtomico(const QString &caminho, const QByteArray &bytes);
// Names (without directory) of the files matching the mask ("dir/*.rel";
// the name part is matched without regard to case), in the order the file
// system yields them; directories are left out.
TStringArray ListaArquivos(const QString &mascara);
void ListaArquivos(const QString &mascara, QStringList &lista);
