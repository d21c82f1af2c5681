/*
 * Helpers shared by the engine. They split, join and replace texts, compare without regard to
 * ASCII case, parse integers with overflow checks and round half to even. They also name weekdays
 * in Portuguese and map Windows-style paths onto a case-sensitive disk. GravaArquivoAtomico, the
 * write behind TRegIniFile::Salva, is among them. The integer readers are built on LeInteiro, and
 * the file helpers on CaminhoLocal and CaminhoNoDisco.
 */
#include "base/uutils.h"

#include "base/ansi.h"
#include "base/erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {
// Each separator ends an item: "a,,b" gives "a", "", "b" and ",a" gives "", "a". A trailing
// separator adds no empty item ("a," gives only "a"), and an empty text gives an empty list.
template <typename EhSeparador>
TStringArray separaCom(const QString &texto, EhSeparador ehSeparador) {
    TStringArray itens;
    const qsizetype n = texto.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype fim = pos;
        while (fim < n && !ehSeparador(texto[fim]))
            ++fim;
        itens.append(texto.mid(pos, fim - pos));
        pos = fim + 1;
    }
    return itens;
}

// Only A to Z are folded; accented letters must match exactly.
inline char16_t minusculaAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
} // namespace

TStringArray Separa(const QString &texto, QChar separador) {
    return separaCom(texto, [separador](QChar c) { return c == separador; });
}

void Separa(const QString &texto, QChar separador, QStringList &lista) {
    lista = Separa(texto, separador);
}

// Any character of conjunto separates items.
TStringArray SeparaPorConjunto(const QString &texto, const QString &conjunto) {
    return separaCom(texto, [&conjunto](QChar c) { return conjunto.contains(c); });
}

QString Junta(const QStringList &itens, const QString &separador) {
    return itens.join(separador);
}

QString JuntaLinhas(const QStringList &itens) {
    return itens.join(QStringLiteral("\r\n"));
}

// When novo holds velho, repeating would never end, so one left-to-right pass is made: "a" to "aa"
// on "aa" gives "aaaa". Otherwise replacement repeats until no occurrence is left. For example,
// velho "ab" and novo "b" on "aaab" give "aab", then "ab", then "b".
QString SubstituiTodos(const QString &texto, const QString &velho, const QString &novo) {
    if (velho.isEmpty())
        return texto;
    if (novo.contains(velho)) {
        QString r = texto;
        return r.replace(velho, novo);
    }
    // Repeated replacement can still grow without end for some pairs (a
    // replacement may form, with its neighbours, a longer text holding velho
    // again); stop at a generous bound instead of exhausting memory.
    const qsizetype limite = std::max<qsizetype>(texto.size() * 16, 1 << 20);
    QString r = texto;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype p = r.indexOf(velho, inicio);
        if (p < 0)
            break;
        r.replace(p, velho.size(), novo);
        if (r.size() > limite)
            break;
        // Nothing before p held velho, so a new occurrence can only begin
        // inside the stretch that overlaps the inserted text.
        inicio = std::max<qsizetype>(0, p - velho.size() + 1);
    }
    return r;
}

QString RemoveEspacos(const QString &texto) {
    QString r = texto;
    return r.remove(QLatin1Char(' '));
}

QString RemoveCaracteres(const QString &texto, const QString &caracteres) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (!caracteres.contains(c))
            r.append(c);
    return r;
}

// The folding is ASCII only, so "ação" and "AÇÃO" differ.
bool MesmoTexto(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (minusculaAscii(a[i].unicode()) != minusculaAscii(b[i].unicode()))
            return false;
    return true;
}

bool TextoNaLista(QStringView texto, const QStringList &itens) {
    for (const QString &s : itens)
        if (MesmoTexto(texto, s))
            return true;
    return false;
}

// A zero or negative count gives an empty text.
QString RepeteTexto(const QString &texto, int n) {
    return n <= 0 ? QString() : texto.repeated(n);
}

// Rounds to the nearest integer, ties to even. 2.5 gives 2 and 3.5 gives 4. For -2.5, floor gives
// -3 with remainder 0.5; fmod(-3, 2) is -1, so the result is -2. NaN and infinities are returned
// unchanged.
long double ArredondaPar(long double v) {
    if (!std::isfinite(v))
        return v;
    const long double baixo = std::floor(v);
    const long double resto = v - baixo;
    if (resto > 0.5L)
        return baixo + 1;
    if (resto < 0.5L)
        return baixo;
    return std::fmod(baixo, 2.0L) == 0 ? baixo : baixo + 1;
}

// Accepts leading spaces and tabs, an optional sign, then one or more digits and nothing else; "",
// "+" and "12 " are rejected. valor is written only on success, so callers can preload their
// default.
bool LeInteiro(QStringView texto, int &valor) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && (texto[i] == QLatin1Char(' ') || texto[i] == QLatin1Char('\t')))
        ++i;
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // Stopping just above INT_MAX + 1 keeps v from overflowing on long inputs while still
        // letting "-2147483648" through. The range check below then rejects "2147483648".
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negativo)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    valor = static_cast<int>(v);
    return true;
}

int InteiroOuZero(QStringView texto) {
    int v = 0;
    return LeInteiro(texto, v) ? v : 0;
}

int TextoParaInteiro(const QString &texto) {
    int v = 0;
    if (!LeInteiro(texto, v))
        GeraErro(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return v;
}

// m == c also returns characters without case unchanged. A capital that CaractereParaAnsi maps to
// '?' is refused, and the small letter is kept.
QChar MaiusculaCaractere(QChar c) {
    const QChar m = c.toUpper();
    if (m == c)
        return c;
    // The code page has no capital for some small letters (µ, ß): keep them.
    if (CaractereParaAnsi(m) == '?')
        return c;
    return m;
}

// A null, invalid or non-numeric variant gives 0.0.
double VariantParaReal(const QVariant &v) {
    if (v.isNull() || !v.isValid())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// An invalid date gives an empty text. The short form is the first three letters: "Seg", "Sáb".
QString NomeDiaSemana(bool completo, const QDate &data) {
    static const char16_t *const nomes[7] = {u"Domingo",      u"Segunda-Feira", u"Terça-Feira",
                                             u"Quarta-Feira", u"Quinta-Feira",  u"Sexta-Feira",
                                             u"Sábado"};
    if (!data.isValid())
        return QString();
    // Qt counts Monday as 1 and Sunday as 7.
    const QString nome = QString::fromUtf16(nomes[data.dayOfWeek() % 7]);
    return completo ? nome : nome.left(3);
}

// Without an application object, the directory comes from resolving /proc/self/exe with the file
// name dropped. The result ends with '/' in every case.
QString DiretorioDoPrograma() {
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe"))
                  .canonicalFilePath()
                  .section(QLatin1Char('/'), 0, -2);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Either separator counts, and the last one is kept: "C:\\rel\\a.ini" gives "C:\\rel\\". A name
// with no separator gives an empty text.
QString DiretorioDoArquivo(const QString &caminho) {
    const qsizetype p =
        std::max(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
    return p < 0 ? QString() : caminho.left(p + 1);
}

// Only backslashes change; a drive letter or a leading "C:" is left as it is.
QString CaminhoLocal(const QString &caminho) {
    QString r = caminho;
    return r.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Resolves each path component without regard to case: one that exists as written is kept,
// otherwise the first directory entry equal to it ignoring case is used. "Rel/CONF.INI" can thus
// find "rel/conf.ini". Empty and "." components are skipped, and ".." is kept as written. If any
// component matches nothing, the local path comes back unchanged, so a file that is about to be
// created keeps the name it was given.
QString CaminhoNoDisco(const QString &caminho) {
    const QString local = CaminhoLocal(caminho);
    if (local.isEmpty() || QFileInfo::exists(local))
        return local;
    const QStringList partes = local.split(QLatin1Char('/'));
    QString atual = local.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString &parte = partes[i];
        if (parte.isEmpty() || parte == QLatin1String("."))
            continue;
        // A relative path is searched from ".", but the result carries no "./" prefix.
        const QString base = atual.isEmpty() ? QStringLiteral(".") : atual;
        QString achado;
        if (QFileInfo::exists(base + QLatin1Char('/') + parte) || parte == QLatin1String("..")) {
            achado = parte;
        } else {
            const QStringList nomes = QDir(base).entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
            for (const QString &nome : nomes)
                if (nome.compare(parte, Qt::CaseInsensitive) == 0) {
                    achado = nome;
                    break;
                }
        }
        if (achado.isEmpty())
            return local;
        if (!atual.isEmpty() && !atual.endsWith(QLatin1Char('/')))
            atual += QLatin1Char('/');
        atual += achado;
    }
    return atual.isEmpty() ? local : atual;
}

// The mask is split at its last separator into a directory and a wildcard pattern, and the
// directory is resolved with CaminhoNoDisco. Only file names are returned, not paths, and
// subdirectories are not searched. A mask ending in a separator lists nothing.
void ListaArquivos(const QString &mascara, QStringList &lista) {
    lista.clear();
    const QString local = CaminhoLocal(mascara);
    const QString dir = DiretorioDoArquivo(local);
    const QString padrao = local.mid(dir.size());
    if (padrao.isEmpty())
        return;
    const QString dirDisco = dir.isEmpty() ? QStringLiteral(".") : CaminhoNoDisco(dir);
    QDirIterator it(dirDisco, QStringList{padrao}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        lista.append(it.fileName());
    }
}

TStringArray ListaArquivos(const QString &mascara) {
    TStringArray r;
    ListaArquivos(mascara, r);
    return r;
}

void GravaArquivoAtomico(const QString &caminho, const QByteArray &bytes) {
    // The explicit flush and the size check matter: when the file size limit
    // cuts a write short, QSaveFile::commit() alone still reports success and
    // would put the truncated file in place.
    QSaveFile f(CaminhoNoDisco(caminho));
    // Each step runs only if the previous one succeeded. flush pushes buffered bytes into the
    // temporary file so that fstat sees its real size.
    bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    struct stat info {};
    // If the limit cuts a 100-byte write to 64 bytes, st_size is 64 and the write fails.
    ok = ok && fstat(f.handle(), &info) == 0 && info.st_size == bytes.size();
    if (!ok) {
        // The reason is read before cancelWriting, which discards the temporary file and leaves
        // the target as it was.
        const QString motivo = f.errorString();
        f.cancelWriting();
        GeraErro(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, motivo));
    }
    // commit renames the temporary file over the path found by CaminhoNoDisco, so an existing file
    // keeps its on-disk case; messages still show the caller's path.
    if (!f.commit())
        GeraErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                     .arg(caminho, f.errorString()));
}
