#include "report/paginas.h"

#include "base/ansi.h"
#include "base/erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString kErroPaginas = QStringLiteral("Falha ao abrir arquivo de paginas de relatório");
const QString kErroIndice =
    QStringLiteral("Falha ao abrir arquivo de índice de paginas de relatório");

// Writes are buffered up to this size before they reach the file; the
// buffer has room for one more record of the largest size after it.
constexpr qsizetype kBuffer = 64 * 1024;
constexpr qsizetype kCapacidadeBuffer = kBuffer + TamanhoCabecaRegistro + MaximoCampoRegistro;
constexpr std::uint64_t kMaximoArquivo = 0xFFFFFFFFull;

void Poe16(char *p, std::uint16_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 2);
    } else {
        p[0] = static_cast<char>(v & 0xFF);
        p[1] = static_cast<char>(v >> 8);
    }
}
void Poe32(char *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint16_t Le16(const char *p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}
std::uint32_t Le32(const char *p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::uint16_t Limita16(int v) {
    return static_cast<std::uint16_t>(v < 0 ? 0
                                            : (v > MaximoCampoRegistro ? MaximoCampoRegistro : v));
}

// Everything is written or an error is raised; short writes are retried.
bool EscreveTudo(int fd, const char *dados, std::uint64_t n, std::uint64_t posicao) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, dados, n, static_cast<off_t>(posicao));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        dados += w;
        n -= static_cast<std::uint64_t>(w);
        posicao += static_cast<std::uint64_t>(w);
    }
    return true;
}

QByteArray LeEm(int fd, std::uint64_t tamanho, std::uint64_t posicao, std::uint64_t n) {
    if (fd < 0 || posicao >= tamanho)
        return {};
    n = std::min(n, tamanho - posicao);
    QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
    std::uint64_t lido = 0;
    while (lido < n) {
        const ssize_t r =
            ::pread(fd, b.data() + lido, n - lido, static_cast<off_t>(posicao + lido));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        lido += static_cast<std::uint64_t>(r);
    }
    b.truncate(static_cast<qsizetype>(lido));
    return b;
}

std::uint64_t TamanhoFd(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

// Opens and locks one file; -1 when either fails.  The file is emptied only
// after the lock is held, so a refused second run leaves the first one's
// files intact.  A file for writing is cut to `manter` bytes, which the
// caller writes over at once: cutting the page file to its header rather
// than to nothing spares a long run a flush of every page to disk when the
// file is closed (ext4 does that for a file emptied and written again, for
// files that must survive a crash, which pages of a preview need not).
int AbreComTrava(const QString &caminho, bool escrita, off_t manter = 0) {
    const QByteArray nome = QFile::encodeName(caminho);
    const int flags = escrita ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
    const int fd = ::open(nome.constData(), flags, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, (escrita ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 ||
        (escrita && ::ftruncate(fd, manter) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QByteArray TCabecalhoPaginas::Serializa() const {
    QByteArray b(TamanhoCabecalhoPaginas, '\0');
    char *p = b.data();
    Poe16(p, static_cast<std::uint16_t>(Largura & 0xFFFF));
    Poe16(p + 2, static_cast<std::uint16_t>(Altura & 0xFFFF));
    p[4] = E8LinhasPol ? 1 : 0;
    p[5] = static_cast<char>(ModeloImpressora);
    p[6] = Continuo ? 1 : 0;
    p[7] = RelsContinuo ? 1 : 0;
    p[8] = Continuacao ? 1 : 0;
    const QByteArray porta = TextoParaAnsi(Porta).left(TamanhoMaximoPorta);
    p[9] = static_cast<char>(porta.size());
    std::copy(porta.begin(), porta.end(), p + 10);
    return b;
}

TCabecalhoPaginas TCabecalhoPaginas::Le(QByteArrayView bytes) {
    if (bytes.size() < TamanhoCabecalhoPaginas)
        GeraErro(QStringLiteral("Cabeçalho de paginas de relatório incompleto"));
    const char *p = bytes.data();
    auto flag = [](char c) {
        if (c != 0 && c != 1)
            GeraErro(QStringLiteral("Cabeçalho de paginas de relatório inválido"));
        return c == 1;
    };
    TCabecalhoPaginas c;
    c.Largura = Le16(p);
    c.Altura = Le16(p + 2);
    c.E8LinhasPol = flag(p[4]);
    const auto modelo = static_cast<unsigned char>(p[5]);
    if (modelo > miFile)
        GeraErro(QStringLiteral("Cabeçalho de paginas de relatório inválido"));
    c.ModeloImpressora = static_cast<TModeloImpressora>(modelo);
    c.Continuo = flag(p[6]);
    c.RelsContinuo = flag(p[7]);
    c.Continuacao = flag(p[8]);
    const auto n = static_cast<unsigned char>(p[9]);
    if (n > TamanhoMaximoPorta)
        GeraErro(QStringLiteral("Cabeçalho de paginas de relatório inválido"));
    c.Porta = AnsiParaTexto(QByteArrayView(p + 10, n));
    return c;
}

QString JuntaLinhasRegistro(const QStringList &linhas) {
    QString t;
    for (const QString &l : linhas) {
        t += l;
        t += QLatin1String("\r\n");
    }
    return t;
}

namespace {
void VerificaCabeca(const TCabecaRegistro &r) {
    // One test for the usual record, whose numbers are all in range.
    constexpr auto Maximo = static_cast<unsigned>(MaximoCampoRegistro);
    if (static_cast<unsigned>(r.TipoImpressao) < static_cast<unsigned>(NumeroTiposImpressao) &&
        static_cast<unsigned>(r.Alinhamento) <= 2u && static_cast<unsigned>(r.Linha) <= Maximo &&
        static_cast<unsigned>(r.Coluna) <= Maximo)
        return;
    if (r.TipoImpressao < 0 || r.TipoImpressao >= NumeroTiposImpressao)
        GeraErro(QStringLiteral("Tipo de impressão inválido no registro de página: %1")
                     .arg(r.TipoImpressao));
    if (r.Alinhamento < 0 || r.Alinhamento > 2)
        GeraErro(
            QStringLiteral("Alinhamento inválido no registro de página: %1").arg(r.Alinhamento));
    if (r.Linha < 0 || r.Linha > MaximoCampoRegistro || r.Coluna < 0 ||
        r.Coluna > MaximoCampoRegistro)
        GeraErro(QStringLiteral("Posição fora dos limites da página: linha %1, coluna %2")
                     .arg(r.Linha + 1)
                     .arg(r.Coluna));
}

// Writes the head of a record with n bytes of text at p and returns where
// the text goes.  A height or width outside 16 bits is clamped; a caller
// that has checked them already (the usual field's record) asks for no
// clamping, which then costs nothing.
template <bool Limita = true>
inline char *EscreveCabeca(const TCabecaRegistro &r, qsizetype n, char *p) {
    auto tamanho = [](int v) { return Limita ? Limita16(v) : static_cast<std::uint16_t>(v); };
    Poe16(p, static_cast<std::uint16_t>(n));
    p[2] = static_cast<char>(r.TipoImpressao);
    Poe16(p + 3, tamanho(r.Altura));
    Poe16(p + 5, tamanho(r.Largura));
    Poe16(p + 7, static_cast<std::uint16_t>(r.Linha));
    Poe16(p + 9, static_cast<std::uint16_t>(r.Coluna));
    p[11] = static_cast<char>(r.Alinhamento);
    return p + TamanhoCabecaRegistro;
}

// The part of a text that is stored: one longer than 65535 bytes keeps whole
// lines, the last CR LF that fits ending it.  A first line longer than that
// is cut and closed with its own CR LF (fechaLinha); no line can show more
// than 65535 characters anyway.
QStringView TextoGravado(QStringView texto, bool &fechaLinha) {
    fechaLinha = false;
    if (texto.size() <= MaximoCampoRegistro)
        return texto;
    const qsizetype q = texto.lastIndexOf(u"\r\n", MaximoCampoRegistro - 2);
    if (q >= 0)
        return texto.left(q + 2);
    fechaLinha = true;
    return texto.left(MaximoCampoRegistro - 2);
}

// Writes the record (head and Windows-1252 text, one byte per character) at
// p, which has room for it; returns its size.
qsizetype EscreveRegistro(const TRegistroTexto &r, QStringView texto, bool fechaLinha, char *p) {
    const qsizetype n = texto.size() + (fechaLinha ? 2 : 0);
    char *t = EscreveCabeca(r, n, p);
    TextoParaAnsi(texto, t);
    if (fechaLinha) {
        t[n - 2] = '\r';
        t[n - 1] = '\n';
    }
    return TamanhoCabecaRegistro + n;
}

// The same with the text given as lines, each followed by CR LF; n is the
// text's size, at most 65535.
qsizetype EscreveRegistro(const TRegistroTexto &r, const QStringList &linhas, qsizetype n,
                          char *p) {
    char *t = EscreveCabeca(r, n, p);
    for (const QString &l : linhas) {
        TextoParaAnsi(l, t);
        t += l.size();
        *t++ = '\r';
        *t++ = '\n';
    }
    return TamanhoCabecaRegistro + n;
}

qsizetype TamanhoLinhas(const QStringList &linhas) {
    if (linhas.size() == 1)
        return linhas.front().size() + 2;
    qsizetype n = 0;
    for (const QString &l : linhas)
        n += l.size() + 2;
    return n;
}
} // namespace

QByteArray CodificaRegistro(const TRegistroTexto &r) {
    VerificaCabeca(r);
    bool fechaLinha = false;
    const QStringView texto = TextoGravado(r.Texto, fechaLinha);
    QByteArray b(TamanhoCabecaRegistro + texto.size() + (fechaLinha ? 2 : 0), Qt::Uninitialized);
    EscreveRegistro(r, texto, fechaLinha, b.data());
    return b;
}

QList<TRegistroPagina> DecodificaRegistros(QByteArrayView bloco, std::uint64_t inicio,
                                           std::uint64_t fim) {
    QList<TRegistroPagina> registros;
    const auto tamanho = static_cast<std::uint64_t>(bloco.size());
    std::uint64_t pos = inicio;
    while (pos < fim && pos <= tamanho && tamanho - pos >= TamanhoCabecaRegistro) {
        const char *p = bloco.data() + pos;
        const std::uint16_t n = Le16(p);
        if (tamanho - pos - TamanhoCabecaRegistro < n)
            break;
        TRegistroPagina r;
        r.TipoImpressao = static_cast<std::uint8_t>(p[2]);
        r.Altura = Le16(p + 3);
        r.Largura = Le16(p + 5);
        r.Linha = Le16(p + 7);
        r.Coluna = Le16(p + 9);
        r.Alinhamento = static_cast<std::uint8_t>(p[11]);
        r.Texto = QByteArray(p + TamanhoCabecaRegistro, n);
        registros.append(std::move(r));
        pos += TamanhoCabecaRegistro + n;
    }
    return registros;
}

QString DiretorioPaginasPadrao() {
    return EscolheDiretorioPaginas(QCoreApplication::applicationDirPath());
}

QString EscolheDiretorioPaginas(const QString &programa) {
    if (!programa.isEmpty() && ::access(QFile::encodeName(programa).constData(), W_OK) == 0)
        return programa;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/tarvo-ziduriv");
    QDir().mkpath(dados);
    return dados;
}

// Writes one buffer at a time on a thread of its own: Inicia hands a write
// over (the one before it must have been waited for), Espera waits for it
// to end and says whether it succeeded.
class TArquivoPaginas::TGravador {
public:
    TGravador() : m_linha([this] { laco(); }) {}
    ~TGravador() {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_fim = true;
        }
        m_avisoTarefa.notify_one();
        m_linha.join();
    }
    TGravador(const TGravador &) = delete;
    TGravador &operator=(const TGravador &) = delete;

    void Inicia(int fd, const char *dados, std::uint64_t n, std::uint64_t posicao) {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_tarefa = {fd, dados, n, posicao};
            m_pendente = true;
        }
        m_avisoTarefa.notify_one();
    }
    bool Espera() {
        std::unique_lock<std::mutex> trava(m_mutex);
        m_avisoFeito.wait(trava, [this] { return !m_pendente; });
        const bool ok = m_ok;
        m_ok = true;
        return ok;
    }

private:
    struct Tarefa {
        int fd = -1;
        const char *dados = nullptr;
        std::uint64_t n = 0, posicao = 0;
    };
    void laco() {
        std::unique_lock<std::mutex> trava(m_mutex);
        for (;;) {
            m_avisoTarefa.wait(trava, [this] { return m_pendente || m_fim; });
            if (!m_pendente)
                return;
            const Tarefa t = m_tarefa;
            trava.unlock();
            const bool ok = EscreveTudo(t.fd, t.dados, t.n, t.posicao);
            trava.lock();
            m_ok = ok;
            m_pendente = false;
            m_avisoFeito.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_avisoTarefa, m_avisoFeito;
    Tarefa m_tarefa;
    bool m_pendente = false;
    bool m_ok = true;
    bool m_fim = false;
    std::thread m_linha; // last: it starts once the rest is ready
};

TArquivoPaginas::TArquivoPaginas(QString diretorio) : m_diretorio(std::move(diretorio)) {}

TArquivoPaginas::~TArquivoPaginas() {
    try {
        Fecha();
    } catch (...) {
        // A destructor must not throw; the data that could not be written is lost
        // with the run that is being discarded.
    }
    if (m_gravador)
        m_gravador->Espera(); // nothing may be written once the buffers are gone
}

QString TArquivoPaginas::CaminhoPaginas() const {
    return QDir(m_diretorio).filePath(QStringLiteral("paginas.rrl"));
}
QString TArquivoPaginas::CaminhoIndice() const {
    return QDir(m_diretorio).filePath(QStringLiteral("paginas.idx"));
}

void TArquivoPaginas::Cria(const TCabecalhoPaginas &cabecalho) {
    Fecha();
    m_fdPaginas = AbreComTrava(CaminhoPaginas(), true, TamanhoCabecalhoPaginas);
    if (m_fdPaginas < 0)
        GeraErro(kErroPaginas);
    m_fdIndice = AbreComTrava(CaminhoIndice(), true);
    if (m_fdIndice < 0) {
        ::close(m_fdPaginas);
        m_fdPaginas = -1;
        GeraErro(kErroIndice);
    }
    m_escrita = true;
    m_limiteEscrita = kMaximoArquivo;
    m_fimIndice = 0;
    if (!m_buf)
        m_buf = std::make_unique<char[]>(kCapacidadeBuffer);
    const QByteArray cab = cabecalho.Serializa();
    std::copy(cab.begin(), cab.end(), m_buf.get());
    m_usados = TamanhoCabecalhoPaginas;
    m_fimPaginas = TamanhoCabecalhoPaginas;
    Descarrega();
}

void TArquivoPaginas::AbreLeitura() {
    Fecha();
    m_fdPaginas = AbreComTrava(CaminhoPaginas(), false);
    if (m_fdPaginas < 0)
        GeraErro(kErroPaginas);
    m_fdIndice = AbreComTrava(CaminhoIndice(), false);
    if (m_fdIndice < 0) {
        ::close(m_fdPaginas);
        m_fdPaginas = -1;
        GeraErro(kErroIndice);
    }
    m_escrita = false;
    m_limiteEscrita = 0;
    m_fimPaginas = TamanhoFd(m_fdPaginas);
    m_fimIndice = TamanhoFd(m_fdIndice);
}

void TArquivoPaginas::Fecha() {
    if (!Aberto())
        return;
    bool ok = true;
    try {
        Descarrega();
    } catch (const EErro &) {
        ok = false;
    }
    ::close(m_fdPaginas); // closing releases the lock
    ::close(m_fdIndice);
    m_fdPaginas = m_fdIndice = -1;
    m_usados = 0;
    m_bufIndice.clear();
    m_escrita = false;
    m_limiteEscrita = 0;
    if (!ok)
        GeraErro(QStringLiteral("Falha ao gravar arquivo de paginas de relatório"));
}

void TArquivoPaginas::VerificaAberto() const {
    if (!Aberto())
        GeraErro(QStringLiteral("Arquivo de paginas de relatório não está aberto"));
}

// Waits for the buffer the writing thread holds; its failure is this
// store's failure to write.
void TArquivoPaginas::esperaGravacao() {
    if (m_gravador && !m_gravador->Espera())
        GeraErro(QStringLiteral("Falha ao gravar arquivo de paginas de relatório"));
}

// A full buffer goes to the writing thread, and the records go on into the
// other one.
void TArquivoPaginas::descarregaAoFundo() {
    esperaGravacao();
    if (!m_gravador) {
        m_gravador = std::make_unique<TGravador>();
        m_bufGravando = std::make_unique<char[]>(kCapacidadeBuffer);
    }
    std::swap(m_buf, m_bufGravando);
    const auto n = static_cast<std::uint64_t>(m_usados);
    m_usados = 0;
    m_gravador->Inicia(m_fdPaginas, m_bufGravando.get(), n, m_fimPaginas - n);
}

void TArquivoPaginas::Descarrega() {
    if (!m_escrita)
        return;
    esperaGravacao();
    if (m_usados > 0) {
        const auto n = static_cast<std::uint64_t>(m_usados);
        if (!EscreveTudo(m_fdPaginas, m_buf.get(), n, m_fimPaginas - n))
            GeraErro(QStringLiteral("Falha ao gravar arquivo de paginas de relatório"));
        m_usados = 0;
    }
    if (!m_bufIndice.isEmpty()) {
        const std::uint64_t pos = m_fimIndice - static_cast<std::uint64_t>(m_bufIndice.size());
        if (!EscreveTudo(m_fdIndice, m_bufIndice.constData(),
                         static_cast<std::uint64_t>(m_bufIndice.size()), pos))
            GeraErro(QStringLiteral("Falha ao gravar arquivo de índice de paginas de relatório"));
        m_bufIndice.resize(0);
    }
}

// A record written into the buffer is counted; a full buffer goes to the
// writing thread.
inline void TArquivoPaginas::fechaRegistro(qsizetype n) {
    m_usados += n;
    m_fimPaginas += static_cast<std::uint64_t>(n);
    if (m_usados >= kBuffer) [[unlikely]]
        descarregaAoFundo();
}

void TArquivoPaginas::MarcaInicioPagina() {
    VerificaAberto();
    if (!m_escrita)
        GeraErro(QStringLiteral("Arquivo de paginas de relatório aberto só para leitura"));
    char e[4];
    Poe32(e, static_cast<std::uint32_t>(m_fimPaginas));
    m_bufIndice.append(e, 4);
    m_fimIndice += 4;
    if (m_bufIndice.size() >= kBuffer)
        Descarrega();
}

void TArquivoPaginas::GravaRegistro(const TRegistroTexto &registro) {
    verificaGravacao();
    VerificaCabeca(registro);
    bool fechaLinha = false;
    const QStringView texto = TextoGravado(registro.Texto, fechaLinha);
    fechaRegistro(
        EscreveRegistro(registro, texto, fechaLinha,
                        abreRegistro(TamanhoCabecaRegistro + texto.size() + (fechaLinha ? 2 : 0))));
}

void TArquivoPaginas::GravaRegistro(const TRegistroTexto &registro, const QStringList &linhas) {
    const qsizetype n = TamanhoLinhas(linhas);
    if (n > MaximoCampoRegistro) {
        TRegistroTexto r = registro;
        r.Texto = JuntaLinhasRegistro(linhas);
        return GravaRegistro(r);
    }
    verificaGravacao();
    VerificaCabeca(registro);
    fechaRegistro(EscreveRegistro(registro, linhas, n, abreRegistro(TamanhoCabecaRegistro + n)));
}

namespace {
// Copies n characters to t as bytes when every one is ASCII, and says
// whether they were.  Blocks of eight, the last one overlapping the one
// before it, so that a short text (a field's, up to 16 characters) takes no
// loop.
bool CopiaAscii(const char16_t *c, qsizetype n, char *t) {
#if defined(__SSE2__)
    const __m128i alto = _mm_set1_epi16(-128);
    auto ascii = [&alto](__m128i v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, alto), _mm_setzero_si128())) ==
               0xFFFF;
    };
    if (n >= 8 && n <= 16) {
        // The first eight characters and the last eight.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + n - 8));
        if (!ascii(_mm_or_si128(a, b)))
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(t), _mm_packus_epi16(a, a));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(t + n - 8), _mm_packus_epi16(b, b));
        return true;
    }
    if (n > 16) {
        for (qsizetype i = 0;; i += 8) {
            if (i + 8 > n)
                i = n - 8;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
            if (!ascii(v))
                return false;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(t + i), _mm_packus_epi16(v, v));
            if (i + 8 == n)
                return true;
        }
    }
    if (n >= 4) {
        // The first four characters and the last four.
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c + n - 4));
        if (!ascii(_mm_unpacklo_epi64(a, b)))
            return false;
        const auto pa = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        const auto pb = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(b, b)));
        std::memcpy(t, &pa, 4);
        std::memcpy(t + n - 4, &pb, 4);
        return true;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] >= 0x80)
            return false;
        t[i] = static_cast<char>(c[i]);
    }
    return true;
}
} // namespace

// What GravaLinha does not write itself: a record with a number out of its
// range, a text too long for one record, a store not open for writing or a
// page file at its limit, each refused, clamped or cut as GravaRegistro does.
[[gnu::noinline, gnu::cold]] void TArquivoPaginas::gravaLinhaIncomum(const TCabecaRegistro &cabeca,
                                                                     QStringView linha) {
    TRegistroTexto r;
    static_cast<TCabecaRegistro &>(r) = cabeca;
    GravaRegistro(r, QStringList{linha.toString()});
}

// A usual record whose text is not all ASCII: converted character by
// character.
[[gnu::noinline]] void TArquivoPaginas::gravaLinhaAnsi(const TCabecaRegistro &cabeca,
                                                       QStringView linha) {
    const qsizetype n = linha.size() + 2;
    char *t = EscreveCabeca(cabeca, n, m_buf.get() + m_usados);
    TextoParaAnsi(linha, t);
    t[n - 2] = '\r';
    t[n - 1] = '\n';
    fechaRegistro(TamanhoCabecaRegistro + n);
}

void TArquivoPaginas::GravaLinha(const TCabecaRegistro &cabeca, QStringView linha) {
    const auto n = static_cast<std::uint64_t>(linha.size()) + 2;
    // The text's size and the numbers of the head are each within 16 bits
    // when the bits of all of them together are; the limit of the page file
    // is 0 while the store is not open for writing, so one comparison
    // refuses both a full file and a closed one.  Anything else takes the
    // general route, which refuses, clamps or cuts it.
    const bool comum =
        static_cast<unsigned>(cabeca.TipoImpressao) < static_cast<unsigned>(NumeroTiposImpressao) &&
        static_cast<unsigned>(cabeca.Alinhamento) <= 2u &&
        (n | static_cast<unsigned>(cabeca.Linha) | static_cast<unsigned>(cabeca.Coluna) |
         static_cast<unsigned>(cabeca.Altura) | static_cast<unsigned>(cabeca.Largura)) <=
            static_cast<unsigned>(MaximoCampoRegistro) &&
        m_fimPaginas + TamanhoCabecaRegistro + n <= m_limiteEscrita;
    if (!comum) [[unlikely]]
        return gravaLinhaIncomum(cabeca, linha);
    // The head is written only once the text is known to be ASCII; the
    // routes above and below write the whole record again, so nothing else
    // is called on the way (the usual record saves no registers).
    char *const p = m_buf.get() + m_usados;
    const auto tamanho = static_cast<qsizetype>(n - 2);
    if (!CopiaAscii(linha.utf16(), tamanho, p + TamanhoCabecaRegistro)) [[unlikely]]
        return gravaLinhaAnsi(cabeca, linha);
    EscreveCabeca<false>(cabeca, static_cast<qsizetype>(n), p);
    p[TamanhoCabecaRegistro + tamanho] = '\r';
    p[TamanhoCabecaRegistro + tamanho + 1] = '\n';
    fechaRegistro(TamanhoCabecaRegistro + static_cast<qsizetype>(n));
}

void TArquivoPaginas::verificaGravacao() const {
    if (m_escrita && Aberto())
        return;
    VerificaAberto();
    if (!m_escrita)
        GeraErro(QStringLiteral("Arquivo de paginas de relatório aberto só para leitura"));
}

// Records are encoded straight into the buffer, which always has room for
// one more after its flushing size; one that would take the page file past
// what the 32-bit index can address is refused before it is written.
char *TArquivoPaginas::abreRegistro(qsizetype n) {
    if (m_fimPaginas + static_cast<std::uint64_t>(n) > kMaximoArquivo)
        GeraErro(
            QStringLiteral("Arquivo de paginas de relatório excedeu o tamanho máximo de 4 GiB"));
    return m_buf.get() + m_usados;
}

std::uint64_t TArquivoPaginas::TamanhoPaginas() {
    VerificaAberto();
    Descarrega();
    return TamanhoFd(m_fdPaginas);
}

std::uint64_t TArquivoPaginas::TamanhoIndice() {
    VerificaAberto();
    Descarrega();
    return TamanhoFd(m_fdIndice);
}

int TArquivoPaginas::NumeroPaginas() {
    const std::uint64_t n = TamanhoIndice() / 4;
    return n > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

TCabecalhoPaginas TArquivoPaginas::LeCabecalho() {
    VerificaAberto();
    Descarrega();
    return TCabecalhoPaginas::Le(LePaginasEm(0, TamanhoCabecalhoPaginas));
}

QByteArray TArquivoPaginas::LePaginasEm(std::uint64_t posicao, std::uint64_t n) {
    VerificaAberto();
    Descarrega();
    return LeEm(m_fdPaginas, TamanhoFd(m_fdPaginas), posicao, n);
}

QByteArray TArquivoPaginas::LeIndiceEm(std::uint64_t posicao, std::uint64_t n) {
    VerificaAberto();
    Descarrega();
    return LeEm(m_fdIndice, TamanhoFd(m_fdIndice), posicao, n);
}

QByteArray TArquivoPaginas::LeIndice() {
    return LeIndiceEm(0, TamanhoIndice());
}

bool TArquivoPaginas::LimitesPagina(int p, std::uint64_t &inicio, std::uint64_t &fim) {
    const int n = NumeroPaginas();
    if (p < 1 || p > n)
        return false;
    const QByteArray e = LeIndiceEm(static_cast<std::uint64_t>(p - 1) * 4, 8);
    if (e.size() < 4)
        return false;
    inicio = Le32(e.constData());
    fim = e.size() >= 8 ? Le32(e.constData() + 4) : TamanhoPaginas();
    return true;
}

QByteArray TArquivoPaginas::BytesPagina(int p) {
    std::uint64_t inicio = 0, fim = 0;
    if (!LimitesPagina(p, inicio, fim) || fim <= inicio)
        return {};
    return LePaginasEm(inicio, fim - inicio);
}

QList<TRegistroPagina> TArquivoPaginas::LePagina(int p) {
    std::uint64_t inicio = 0, fim = 0;
    if (!LimitesPagina(p, inicio, fim))
        return {};
    const std::uint64_t tamanho = TamanhoPaginas();
    if (inicio >= tamanho || fim <= inicio)
        return {};
    // The last record may run past the page's end by at most one whole record.
    const std::uint64_t ate =
        std::min(tamanho, std::min(fim, tamanho) + TamanhoCabecaRegistro + MaximoCampoRegistro);
    const QByteArray bytes = LePaginasEm(inicio, ate - inicio);
    return DecodificaRegistros(bytes, 0, fim - inicio);
}
