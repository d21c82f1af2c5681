#pragma once
// The page store: every object a run places on a page becomes a text record
// appended to "paginas.rrl", and the start of every page is an offset in
// "paginas.idx".  Both files are little-endian and packed; the first 80 bytes
// of the page file are the header that also opens every print-server message.
//
// Pages are independent: a reader needs only the header, the index and the
// page's records.  The files may come from a crashed run or from anywhere, so
// every reader here checks each offset and length against what is really
// there and never reads outside the bytes it has.
#include "report/tipos.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

constexpr int TamanhoCabecalhoPaginas = 80;
constexpr int TamanhoCabecaRegistro = 12;
constexpr int TamanhoMaximoPorta = 70;
// 16-bit fields of a record: the text length and the numbers of its head.
constexpr int MaximoCampoRegistro = 65535;

// The 80-byte header.  Largura and Altura are the engine's 32-bit values; only
// their low 16 bits are stored.  Porta is cut to 70 Windows-1252 bytes.
struct TCabecalhoPaginas {
    int Largura = 0;
    int Altura = 0;
    bool E8LinhasPol = false;
    TModeloImpressora ModeloImpressora = miMatricial;
    bool Continuo = false;
    bool RelsContinuo = false;
    bool Continuacao = false;
    QString Porta;

    // Exactly 80 bytes; the bytes after the port text are zero.
    QByteArray Serializa() const;
    // Reads the first 80 bytes; EErro when there are fewer or a field is out of
    // its range (model above 2, port length above 70, a flag not 0 or 1).
    static TCabecalhoPaginas Le(QByteArrayView bytes);
};

// A record as the engine hands it over, in the engine's own numbers.  Texto is
// the object's lines, each followed by CR LF (see JuntaLinhasRegistro).
struct TCabecaRegistro {
    int TipoImpressao = tiNormal;
    int Altura = 1;
    int Largura = 0;
    int Linha = 0;  // page row of the first line, from 0
    int Coluna = 1; // first cell, from 1, in cells of the print type
    int Alinhamento = 0;
};

struct TRegistroTexto : TCabecaRegistro {
    QString Texto;
};

// A record as stored: the numbers of its head and its text in Windows-1252.
struct TRegistroPagina {
    std::uint8_t TipoImpressao = 0;
    std::uint16_t Altura = 0;
    std::uint16_t Largura = 0;
    std::uint16_t Linha = 0;
    std::uint16_t Coluna = 0;
    std::uint8_t Alinhamento = 0;
    QByteArray Texto;
};

// Every line followed by CR LF; no lines give an empty text.
QString JuntaLinhasRegistro(const QStringList &linhas);

// The bytes of one record (head and text) after the rules of GravaRegistro;
// EErro for what cannot be stored.
QByteArray CodificaRegistro(const TRegistroTexto &registro);

// Decodes the records of the page that starts at `inicio` and ends at `fim`
// (offsets into `bloco`, which begins with the header): a head, then its
// text, while the position is below `fim`.  A head or a text that runs past
// the end of `bloco` ends the page; `inicio` past the end gives no records.
QList<TRegistroPagina> DecodificaRegistros(QByteArrayView bloco, std::uint64_t inicio,
                                           std::uint64_t fim);

// Directory for the page store: the program's directory when it can be written,
// otherwise "tarvo-ziduriv" under the user's data directory ($XDG_DATA_HOME,
// ~/.local/share by default), created when missing.
QString DiretorioPaginasPadrao();
// The same choice for a given program directory.
QString EscolheDiretorioPaginas(const QString &programa);

// Owner of "paginas.rrl" and "paginas.idx" in one directory.  Cria opens both
// for exclusive use (an advisory lock held until Fecha), so a second run on the
// same directory fails instead of emptying the files of the first.  Writes are
// buffered and always go to the ends of the files; every read first flushes
// them, so reads and appends may alternate freely.  A full buffer of records
// is written by a thread of the store's own while the next one fills: a
// long run does not wait for the disk.  A write that failed there fails the
// next flush, or the next read or Fecha, with the same message.
class TArquivoPaginas {
public:
    explicit TArquivoPaginas(QString diretorio = DiretorioPaginasPadrao());
    ~TArquivoPaginas();
    TArquivoPaginas(const TArquivoPaginas &) = delete;
    TArquivoPaginas &operator=(const TArquivoPaginas &) = delete;

    const QString &Diretorio() const { return m_diretorio; }
    QString CaminhoPaginas() const;
    QString CaminhoIndice() const;

    // Closes both files if open, creates (or empties) them, writes the header.
    // "Falha ao abrir arquivo de paginas de relatório" /
    // "Falha ao abrir arquivo de índice de paginas de relatório".
    void Cria(const TCabecalhoPaginas &cabecalho);
    // Opens existing files for reading only (a shared lock; no writes).
    void AbreLeitura();
    void Fecha();
    bool Aberto() const { return m_fdPaginas >= 0; }

    // Appends the current end of the page file as the next page's start.
    void MarcaInicioPagina();
    // Appends one record.  A text longer than 65535 bytes is cut at the last
    // line break that fits; height and width are clamped to 0..65535 (no more
    // can be shown); a row or column outside 0..65535, a print type outside
    // 0..4 or an alignment outside 0..2 is refused with EErro, as is a page
    // file that would pass the 4 GiB the 32-bit index can address.
    void GravaRegistro(const TRegistroTexto &registro);
    // The same with the text given as lines (registro.Texto is not read):
    // the bytes are those of JuntaLinhasRegistro(linhas).
    void GravaRegistro(const TRegistroTexto &registro, const QStringList &linhas);
    // The same for a text of one line: the record of nearly every field,
    // appended without building anything.
    void GravaLinha(const TCabecaRegistro &cabeca, QStringView linha);

    int NumeroPaginas();
    std::uint64_t TamanhoPaginas();
    std::uint64_t TamanhoIndice();
    TCabecalhoPaginas LeCabecalho();
    // Start and end offsets of page p (1-based); false when there is no page p.
    bool LimitesPagina(int p, std::uint64_t &inicio, std::uint64_t &fim);
    // The records of page p; none for a page that does not exist.
    QList<TRegistroPagina> LePagina(int p);
    // The raw bytes of page p, from its start to its end (clipped to the file).
    QByteArray BytesPagina(int p);
    // Up to n bytes of either file from an offset (fewer at its end).
    QByteArray LePaginasEm(std::uint64_t posicao, std::uint64_t n);
    QByteArray LeIndiceEm(std::uint64_t posicao, std::uint64_t n);
    QByteArray LeIndice();

private:
    class TGravador;

    void Descarrega();
    void descarregaAoFundo();
    void esperaGravacao();
    void VerificaAberto() const;
    void verificaGravacao() const;
    char *abreRegistro(qsizetype n);
    void fechaRegistro(qsizetype n);
    void gravaLinhaIncomum(const TCabecaRegistro &cabeca, QStringView linha);
    void gravaLinhaAnsi(const TCabecaRegistro &cabeca, QStringView linha);

    QString m_diretorio;
    int m_fdPaginas = -1;
    int m_fdIndice = -1;
    bool m_escrita = false;
    // The size the page file may reach by appends: the 32-bit index's limit
    // while open for writing, 0 otherwise.
    std::uint64_t m_limiteEscrita = 0;
    std::uint64_t m_fimPaginas = 0; // write offset of the page file (buffer included)
    std::uint64_t m_fimIndice = 0;
    std::unique_ptr<char[]> m_buf; // records not yet written to the page file
    qsizetype m_usados = 0;
    QByteArray m_bufIndice;
    std::unique_ptr<char[]> m_bufGravando; // the buffer the writing thread holds
    std::unique_ptr<TGravador> m_gravador; // made at the first full buffer
};
