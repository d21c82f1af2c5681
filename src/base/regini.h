#pragma once
// The sectioned key=value file store of report files and ConfLoc.ini.
//
// The file is Windows-1252 text of "[section]" lines and "key=value" lines.
// In memory it is an ordered list of sections, each an ordered list of lines
// kept exactly as read.  Section and key names compare without regard to case
// (accented letters included); keys and values are never trimmed; sections
// and keys may repeat and every lookup takes the first match.  A string list
// is packed into one value: "<" then every item followed by 0xFF, which is
// 'ÿ' in memory.
//
// Nothing is written until the store is saved: Salva() writes the whole file
// when something was written since it was read (or last saved), and the
// destructor does the same for a store that was not saved explicitly.  The
// file is replaced atomically (a temporary file renamed over it), so a crash
// or a full disk never leaves a truncated file behind.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TRegIniFile {
public:
    // Files larger than this are refused when read, so that a wrong or hostile
    // path cannot make the program swallow all memory.
    static constexpr qint64 TamanhoMaximo = 64 * 1024 * 1024;

    // Reads the file when it exists; a missing file gives an empty store.  A
    // file that exists but cannot be read, or is too large, raises EErro.
    // An empty path gives an empty store that is never written.
    explicit TRegIniFile(const QString &arquivo);
    // A store read from bytes instead of a file (tests, fuzzing); its path is
    // empty, so it is never written.  The same size limit applies.
    static TRegIniFile DoConteudo(QByteArrayView conteudo);

    // Saves when changed and not yet saved.  A destructor cannot raise: a
    // failure here is printed as a warning on standard error and the data is
    // lost, so callers that care call Salva() first and handle its error.
    ~TRegIniFile();
    TRegIniFile(TRegIniFile &&) noexcept = default;
    TRegIniFile &operator=(TRegIniFile &&) = delete;
    TRegIniFile(const TRegIniFile &) = delete;
    TRegIniFile &operator=(const TRegIniFile &) = delete;

    // Writes the file when Alterado, then clears Alterado.  Raises EErro with
    // the file's name when it cannot be written.
    void Salva();

    const QString &Arquivo() const { return m_arquivo; }
    bool Alterado() const { return m_alterado; }

    QString ReadString(const QString &secao, const QString &chave, const QString &padrao) const;
    void WriteString(const QString &secao, const QString &chave, const QString &valor);
    int ReadInteger(const QString &secao, const QString &chave, int padrao) const;
    void WriteInteger(const QString &secao, const QString &chave, int valor);
    bool ReadBool(const QString &secao, const QString &chave, bool padrao) const;
    void WriteBool(const QString &secao, const QString &chave, bool valor);
    // Keys of the first section of that name, in order, duplicates included.
    void ReadSection(const QString &secao, QStringList &lista) const;
    // Section names in order, duplicates included.
    void ReadSections(QStringList &lista) const;
    void ReadList(const QString &secao, const QString &chave, QStringList &lista) const;
    // An item holding a line break is written as one item per line, since a
    // line break inside a value would cut the file's line in two.
    void WriteList(const QString &secao, const QString &chave, const QStringList &lista);

    // The file's bytes as Salva() writes them (CR LF line ends, Windows-1252).
    QByteArray Conteudo() const;

private:
    struct Secao {
        QString nome;
        QStringList linhas;
    };

    TRegIniFile() = default;
    void le(QByteArrayView bytes);
    const Secao *procuraSecao(const QString &nome) const;
    Secao *procuraSecao(const QString &nome);
    void adicionaSecao(const QString &nome, QStringList linhas);
    static qsizetype procuraLinha(const QStringList &linhas, const QString &chave);

    QString m_arquivo;
    std::vector<Secao> m_secoes;
    // First section of each name, by its case-folded name: report files have
    // one section per object, and the loader looks each one up by name.
    QHash<QString, qsizetype> m_indice;
    bool m_alterado = false;
};
