/*
 * Implements the sectioned key=value store. The constructor or DoConteudo hands raw bytes to le,
 * which fills an ordered vector of sections and an index from each case-folded name to the first
 * section of that name. Reads go through procuraSecao and procuraLinha and cut the matching line
 * at its first '='. Writes replace or append a whole "key=value" line and set m_alterado. Conteudo
 * rebuilds the text from the sections, and Salva, or the destructor, passes those bytes to
 * GravaArquivoAtomico and clears the flag. The integer, bool and list accessors are built on
 * ReadString and WriteString.
 */
#include "base/regini.h"

#include "base/ansi.h"
#include "base/erro.h"
#include "base/uutils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

namespace {
// ReadList splits a value at this character, and WriteList appends it after every item.
const QChar kFimItem(0xFF); // 'ÿ', the byte 0xFF of the packed list value

// Names that differ only in case, accented letters included ("Seção" and "SEÇÃO"), give the same
// index key.
QString chaveIndice(const QString &nome) {
    return nome.toCaseFolded();
}

// Compares key names without regard to case; section names go through chaveIndice instead.
bool mesmoNome(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Gives the reason text placed in EErro messages; any error code not listed falls back to the
// general input/output text.
QString motivo(QFileDevice::FileError erro) {
    switch (erro) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("permissão negada");
    case QFileDevice::ResourceError:
        return QStringLiteral("falta de espaço ou de recursos");
    case QFileDevice::OpenError:
        return QStringLiteral("o arquivo não pôde ser aberto");
    case QFileDevice::WriteError:
        return QStringLiteral("erro de gravação");
    case QFileDevice::ReadError:
        return QStringLiteral("erro de leitura");
    default:
        return QStringLiteral("erro de entrada/saída");
    }
}
} // namespace

// m_arquivo keeps the path as given, backslashes included, for messages and for saving; only the
// disk access uses CaminhoLocal.
TRegIniFile::TRegIniFile(const QString &arquivo) : m_arquivo(arquivo) {
    if (arquivo.isEmpty())
        return;
    const QString local = CaminhoLocal(arquivo);
    QFileInfo info(local);
    // A missing file is not an error: the store starts empty but keeps its name, so the first
    // Salva creates the file.
    if (!info.exists())
        return;
    QFile f(local);
    // Because of the short-circuit, a directory is never opened, and its message says it is a
    // directory rather than giving a generic open error.
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        GeraErro(
            QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                .arg(arquivo, info.isDir() ? QStringLiteral("é um diretório") : motivo(f.error())));
    // Read at most one byte past the limit: the size on disk may lie (devices,
    // files growing while read).
    const QByteArray bytes = f.read(TamanhoMaximo + 1);
    // An error after a partial read also raises, so a partly read file never becomes the store.
    if (f.error() != QFileDevice::NoError)
        GeraErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                     .arg(arquivo, motivo(f.error())));
    // Because TamanhoMaximo + 1 bytes were requested, getting more than the limit proves the file
    // is larger than it. The message shows the limit in MiB (64).
    if (bytes.size() > TamanhoMaximo)
        GeraErro(QStringLiteral("O arquivo \"%1\" é grande demais (mais de %2 MiB).")
                     .arg(arquivo)
                     .arg(TamanhoMaximo / (1024 * 1024)));
    le(bytes);
}

// The result has an empty m_arquivo, so the destructor never writes it and Salva raises if it was
// changed.
TRegIniFile TRegIniFile::DoConteudo(QByteArrayView conteudo) {
    if (conteudo.size() > TamanhoMaximo)
        GeraErro(QStringLiteral("O conteúdo é grande demais (mais de %1 MiB).")
                     .arg(TamanhoMaximo / (1024 * 1024)));
    TRegIniFile ini;
    ini.le(conteudo);
    return ini;
}

// Only EErro is caught and printed; the flag stays set, so nothing marks the data as saved.
TRegIniFile::~TRegIniFile() {
    if (!m_alterado || m_arquivo.isEmpty())
        return;
    try {
        Salva();
    } catch (const EErro &e) {
        qWarning("%s", e.what());
    }
}

// Builds the store from the bytes. Empty lines are skipped. A line starting with '[' opens a
// section named by the text up to the first ']'; anything after the ']' is ignored, and a '[' line
// without ']' is dropped. Lines before the first section, and lines without '=', are dropped too.
// Because Conteudo writes back only the stored lines, such lines disappear on the next save.
void TRegIniFile::le(QByteArrayView bytes) {
    // Lines end with CR LF; files edited on Linux end them with LF alone.
    qsizetype inicio = 0;
    const qsizetype n = bytes.size();
    Secao *atual = nullptr;
    while (inicio < n) {
        // A last line with no line end is still read: fim becomes n, and inicio = n + 1 ends the
        // loop.
        qsizetype fim = bytes.indexOf('\n', inicio);
        if (fim < 0)
            fim = n;
        qsizetype tam = fim - inicio;
        // Only one CR before the LF is removed, so "a=1\r\r\n" keeps one '\r' in the value.
        if (tam > 0 && bytes[inicio + tam - 1] == '\r')
            --tam;
        const QByteArrayView linhaBytes = bytes.sliced(inicio, tam);
        inicio = fim + 1;
        if (linhaBytes.isEmpty())
            continue;
        if (linhaBytes[0] == '[') {
            const qsizetype fecha = linhaBytes.indexOf(']');
            if (fecha < 0)
                continue;
            // "[Geral]x" gives "Geral", and "[]" gives a section with an empty name.
            adicionaSecao(AnsiParaTexto(linhaBytes.sliced(1, fecha - 1)), {});
            // atual points into the vector, and a push_back may move it. It is reset right after
            // every section is added, so it never outlives a reallocation.
            atual = &m_secoes.back();
            continue;
        }
        // The line is kept whole, spacing included, so keys and values are never trimmed.
        if (atual && linhaBytes.contains('='))
            atual->linhas.append(AnsiParaTexto(linhaBytes));
    }
}

// Only the first section of a name enters the index. Later duplicates are reachable by no lookup,
// but ReadSections still lists them and Conteudo still writes them. Sections are only ever
// appended, so a stored position stays valid.
void TRegIniFile::adicionaSecao(const QString &nome, QStringList linhas) {
    const QString chave = chaveIndice(nome);
    if (!m_indice.contains(chave))
        m_indice.insert(chave, static_cast<qsizetype>(m_secoes.size()));
    m_secoes.push_back(Secao{nome, std::move(linhas)});
}

// The pointer refers into m_secoes and is valid only until the next section is added.
const TRegIniFile::Secao *TRegIniFile::procuraSecao(const QString &nome) const {
    const auto it = m_indice.constFind(chaveIndice(nome));
    return it == m_indice.cend() ? nullptr : &m_secoes[static_cast<size_t>(*it)];
}

// Reuses the const lookup and removes const from its result, since this object is not const here.
TRegIniFile::Secao *TRegIniFile::procuraSecao(const QString &nome) {
    return const_cast<Secao *>(static_cast<const TRegIniFile *>(this)->procuraSecao(nome));
}

// Linear scan that returns the first line whose text before the first '=' matches, so a later
// duplicate key is never seen; returns -1 when none matches.
qsizetype TRegIniFile::procuraLinha(const QStringList &linhas, const QString &chave) {
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &l = linhas[i];
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual >= 0 && mesmoNome(QStringView(l).first(igual), chave))
            return i;
    }
    return -1;
}

// The value is everything after the first '=', so "Nome=a=b" gives "a=b". "Nome=" gives an empty
// text, not padrao.
QString TRegIniFile::ReadString(const QString &secao, const QString &chave,
                                const QString &padrao) const {
    const Secao *s = procuraSecao(secao);
    if (!s)
        return padrao;
    const qsizetype i = procuraLinha(s->linhas, chave);
    if (i < 0)
        return padrao;
    const QString &l = s->linhas[i];
    return l.mid(l.indexOf(QLatin1Char('=')) + 1);
}

void TRegIniFile::WriteString(const QString &secao, const QString &chave, const QString &valor) {
    // A line break would split the line and corrupt the file on the next read.
    for (const QString *t : {&secao, &chave, &valor})
        if (t->contains(QLatin1Char('\r')) || t->contains(QLatin1Char('\n')))
            GeraErro(QStringLiteral(
                         "Quebra de linha não pode ser gravada na chave \"%1\" da seção \"%2\".")
                         .arg(chave, secao));
    // A new section is appended with this one line. In an existing section, a matching key is
    // replaced in place and keeps its position; otherwise the line goes last.
    const QString linha = chave + QLatin1Char('=') + valor;
    Secao *s = procuraSecao(secao);
    if (!s) {
        adicionaSecao(secao, QStringList{linha});
    } else {
        const qsizetype i = procuraLinha(s->linhas, chave);
        if (i >= 0)
            s->linhas[i] = linha;
        else
            s->linhas.append(linha);
    }
    // Set even when the line is unchanged, so the next Salva rewrites the file.
    m_alterado = true;
}

// A missing key or an empty value gives padrao, and so does text that LeInteiro rejects. For
// example, " -3" gives -3, while "12a" and "12 " give padrao.
int TRegIniFile::ReadInteger(const QString &secao, const QString &chave, int padrao) const {
    const QString v = ReadString(secao, chave, QString());
    if (v.isEmpty())
        return padrao;
    int n = padrao;
    return LeInteiro(v, n) ? n : padrao;
}

void TRegIniFile::WriteInteger(const QString &secao, const QString &chave, int valor) {
    WriteString(secao, chave, QString::number(valor));
}

// Any non-zero integer reads as true ("2" gives true). A value that is not an integer falls back
// to padrao.
bool TRegIniFile::ReadBool(const QString &secao, const QString &chave, bool padrao) const {
    return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString &secao, const QString &chave, bool valor) {
    WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

// Every stored line holds '=', so left() gives its key.
void TRegIniFile::ReadSection(const QString &secao, QStringList &lista) const {
    lista.clear();
    const Secao *s = procuraSecao(secao);
    if (!s)
        return;
    for (const QString &l : s->linhas)
        lista.append(l.left(l.indexOf(QLatin1Char('='))));
}

void TRegIniFile::ReadSections(QStringList &lista) const {
    lista.clear();
    lista.reserve(static_cast<qsizetype>(m_secoes.size()));
    for (const Secao &s : m_secoes)
        lista.append(s.nome);
}

// "<aÿbÿ" gives "a" and "b"; "<aÿb" gives only "a"; "<" or a missing key gives an empty list.
void TRegIniFile::ReadList(const QString &secao, const QString &chave, QStringList &lista) const {
    lista.clear();
    const QString v = ReadString(secao, chave, QString());
    // The first character is the "<" marker, skipped whatever it is; text
    // after the last 0xFF belongs to no item.
    qsizetype inicio = 1;
    for (qsizetype i = 1; i < v.size(); ++i)
        if (v[i] == kFimItem) {
            lista.append(v.mid(inicio, i - inicio));
            inicio = i + 1;
        }
}

// "\r\n" is replaced first so that it becomes one separator, not two: the item "x\r\ny" reads back
// as "x" and "y". An empty list writes "<".
void TRegIniFile::WriteList(const QString &secao, const QString &chave, const QStringList &lista) {
    QString v(QLatin1Char('<'));
    for (const QString &item : lista) {
        QString limpo = item;
        limpo.replace(QStringLiteral("\r\n"), QString(kFimItem));
        limpo.replace(QLatin1Char('\r'), kFimItem);
        limpo.replace(QLatin1Char('\n'), kFimItem);
        v += limpo;
        v += kFimItem;
    }
    WriteString(secao, chave, v);
}

// Sections are written in vector order, duplicates included, and every line ends in CR LF, the
// last one too. An empty store gives empty bytes.
QByteArray TRegIniFile::Conteudo() const {
    QString texto;
    for (const Secao &s : m_secoes) {
        texto += QLatin1Char('[') + s.nome + QStringLiteral("]\r\n");
        for (const QString &l : s.linhas) {
            texto += l;
            texto += QStringLiteral("\r\n");
        }
    }
    return TextoParaAnsi(texto);
}

// An unchanged store never touches the disk, so saving it does not create a missing file. The flag
// is cleared only after the write returns, so a failed write leaves the store marked as changed.
void TRegIniFile::Salva() {
    if (!m_alterado)
        return;
    if (m_arquivo.isEmpty())
        GeraErro(QStringLiteral("Não é possível gravar: o arquivo de configuração não tem nome."));
    GravaArquivoAtomico(m_arquivo, Conteudo());
    m_alterado = false;
}
