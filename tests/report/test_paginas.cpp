#include "base/erro.h"
#include "limite_arquivo.h"
#include "report/paginas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray LeArquivo(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void GravaArquivo(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

TRegistroTexto Texto(QString texto, int linha = 0, int coluna = 1, int largura = 10,
                     int altura = 1) {
    TRegistroTexto r;
    r.TipoImpressao = tiNormal;
    r.Altura = altura;
    r.Largura = largura;
    r.Linha = linha;
    r.Coluna = coluna;
    r.Texto = std::move(texto);
    return r;
}

QString Mensagem(const std::function<void()> &f) {
    try {
        f();
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return {};
}

class PaginasTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TArquivoPaginas paginas{dir.path()};
};

} // namespace

TEST_F(PaginasTest, UmaPaginaComABCByteAByte) {
    TCabecalhoPaginas cab;
    cab.Largura = 80;
    cab.Altura = 66;
    paginas.Cria(cab);
    paginas.MarcaInicioPagina();
    // Object at line 1 of a band placed at line 3: row 3 + 1 - 2 = 2.
    paginas.GravaRegistro(Texto(JuntaLinhasRegistro({QStringLiteral("ABC")}), 2, 5));
    paginas.Fecha();

    const QByteArray rrl = LeArquivo(paginas.CaminhoPaginas());
    ASSERT_EQ(rrl.size(), 80 + 12 + 5);
    EXPECT_EQ(rrl.mid(80), QByteArray("\x05\x00\x01\x01\x00\x0a\x00\x02\x00\x05\x00\x00"
                                      "ABC\r\n",
                                      17));
    EXPECT_EQ(LeArquivo(paginas.CaminhoIndice()), U32(80));
}

TEST(CabecalhoPaginas, SerializaByteAByteECortaAPorta) {
    TCabecalhoPaginas c;
    c.Largura = 0x12345; // only the low 16 bits are stored
    c.Altura = 66;
    c.E8LinhasPol = true;
    c.ModeloImpressora = miFile;
    c.Continuo = false;
    c.RelsContinuo = true;
    c.Continuacao = true;
    c.Porta = QString(75, QLatin1Char('p'));
    c.Porta[0] = QChar(0x00E7); // ç
    const QByteArray b = c.Serializa();
    ASSERT_EQ(b.size(), 80);
    EXPECT_EQ(b.left(10), QByteArray("\x45\x23\x42\x00\x01\x02\x00\x01\x01\x46", 10));
    EXPECT_EQ(static_cast<unsigned char>(b[10]), 0xE7);
    EXPECT_EQ(b.mid(11), QByteArray(69, 'p'));

    const TCabecalhoPaginas lido = TCabecalhoPaginas::Le(b);
    EXPECT_EQ(lido.Largura, 0x2345);
    EXPECT_EQ(lido.Porta, c.Porta.left(70));
    EXPECT_TRUE(lido.E8LinhasPol && lido.RelsContinuo && lido.Continuacao && !lido.Continuo);
    EXPECT_EQ(lido.ModeloImpressora, miFile);

    QByteArray ruim = b;
    ruim[9] = 71;
    EXPECT_THROW(TCabecalhoPaginas::Le(ruim), EErro);
    EXPECT_THROW(TCabecalhoPaginas::Le(b.left(79)), EErro);
}

TEST_F(PaginasTest, GuardaTodasAsLinhasETextoVazio) {
    paginas.Cria({});
    paginas.MarcaInicioPagina();
    paginas.GravaRegistro(Texto(QStringLiteral("um\r\ndois\r\n"), 0, 1, 10, 1));
    paginas.GravaRegistro(Texto(QString(), 3));
    const auto regs = paginas.LePagina(1);
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].Texto, QByteArray("um\r\ndois\r\n"));
    EXPECT_EQ(regs[0].Altura, 1);
    EXPECT_TRUE(regs[1].Texto.isEmpty());
    EXPECT_EQ(regs[1].Linha, 3);
    EXPECT_EQ(paginas.TamanhoPaginas(), 80u + 12 + 10 + 12);
}

TEST_F(PaginasTest, AcrescentaNoFimDepoisDeLeituras) {
    paginas.Cria({});
    for (int p = 1; p <= 3; ++p) {
        paginas.MarcaInicioPagina();
        paginas.GravaRegistro(Texto(QStringLiteral("P%1\r\n").arg(p), p));
        // A read in the middle of the run (the viewer, the print client) must
        // not move where the next record or index entry goes.
        ASSERT_EQ(paginas.LePagina(1).size(), 1);
        ASSERT_EQ(paginas.BytesPagina(p).size(), 12 + 4);
        ASSERT_EQ(paginas.LeIndice().size(), 4 * p);
    }
    paginas.MarcaInicioPagina(); // a page without records
    EXPECT_EQ(paginas.NumeroPaginas(), 4);
    EXPECT_TRUE(paginas.LePagina(4).isEmpty());
    paginas.Fecha();

    EXPECT_EQ(LeArquivo(paginas.CaminhoIndice()), U32(80) + U32(96) + U32(112) + U32(128));
    TArquivoPaginas leitor(dir.path());
    leitor.AbreLeitura();
    for (int p = 1; p <= 3; ++p) {
        const auto r = leitor.LePagina(p);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].Texto, QStringLiteral("P%1\r\n").arg(p).toLatin1());
        EXPECT_EQ(r[0].Linha, p);
    }
}

TEST_F(PaginasTest, SegundaExecucaoNoMesmoDiretorioFalhaSemApagarAPrimeira) {
    paginas.Cria({});
    paginas.MarcaInicioPagina();
    paginas.GravaRegistro(Texto(QStringLiteral("X\r\n")));
    (void)paginas.TamanhoPaginas(); // flushed to the file

    TArquivoPaginas outra(dir.path());
    EXPECT_EQ(Mensagem([&] { outra.Cria({}); }),
              QStringLiteral("Falha ao abrir arquivo de paginas de relatório"));
    EXPECT_FALSE(outra.Aberto());
    EXPECT_EQ(LeArquivo(paginas.CaminhoPaginas()).size(), 80 + 12 + 3);
    paginas.Fecha();
    EXPECT_NO_THROW(outra.Cria({})); // free again once the first run closed

    // The index held by someone else gives the index message and frees the page file.
    outra.Fecha();
    const int fd = ::open(QFile::encodeName(outra.CaminhoIndice()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Mensagem([&] { outra.Cria({}); }),
              QStringLiteral("Falha ao abrir arquivo de índice de paginas de relatório"));
    ::close(fd);
    EXPECT_NO_THROW(paginas.Cria({}));
}

TEST_F(PaginasTest, DiretorioInexistenteFalhaComAMensagem) {
    TArquivoPaginas p(dir.filePath(QStringLiteral("nao/existe")));
    EXPECT_EQ(Mensagem([&] { p.Cria({}); }),
              QStringLiteral("Falha ao abrir arquivo de paginas de relatório"));
}

TEST_F(PaginasTest, ValoresForaDe16Bits) {
    paginas.Cria({});
    paginas.MarcaInicioPagina();
    // 40000 lines of "ab": 160000 bytes; the stored text ends at the last whole
    // line within 65535 bytes.
    QStringList linhas;
    for (int i = 0; i < 40000; ++i)
        linhas << QStringLiteral("ab");
    TRegistroTexto grande = Texto(JuntaLinhasRegistro(linhas));
    grande.Altura = 100000;
    grande.Largura = -3;
    paginas.GravaRegistro(grande);
    // One line longer than the limit is cut and still ends with CR LF.
    paginas.GravaRegistro(Texto(QString(70000, QLatin1Char('x'))));

    const auto regs = paginas.LePagina(1);
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].Texto.size(), 65532); // 16383 lines of 4 bytes
    EXPECT_TRUE(regs[0].Texto.endsWith("ab\r\n"));
    EXPECT_EQ(regs[0].Altura, 65535);
    EXPECT_EQ(regs[0].Largura, 0);
    EXPECT_EQ(regs[1].Texto.size(), 65535);
    EXPECT_TRUE(regs[1].Texto.endsWith("x\r\n"));

    const qint64 antes = paginas.TamanhoPaginas();
    EXPECT_THROW(paginas.GravaRegistro(Texto(QStringLiteral("a"), 70000)), EErro);
    EXPECT_THROW(paginas.GravaRegistro(Texto(QStringLiteral("a"), -1)), EErro);
    EXPECT_THROW(paginas.GravaRegistro(Texto(QStringLiteral("a"), 0, 65536)), EErro);
    TRegistroTexto tipo = Texto(QStringLiteral("a"));
    tipo.TipoImpressao = 5;
    EXPECT_THROW(paginas.GravaRegistro(tipo), EErro);
    EXPECT_EQ(paginas.TamanhoPaginas(), antes); // nothing half-written
}

// A one-line text written through GravaLinha gives the bytes GravaRegistro
// gives for it, and the same refusals.
TEST(GravaLinha, MesmosBytesEMesmasRecusasQueGravaRegistro) {
    const QString linhas[] = {QString(), QStringLiteral("abc"), QStringLiteral("1.234,50"),
                              QStringLiteral("Produto número 7 — €"),
                              QStringLiteral("çãõ\u4e2d abcd efgh"),
                              // Characters outside ASCII where a block of eight
                              // or four ends; U+0141 has an ASCII low byte.
                              QStringLiteral("abcdefg\u0141abcdefgh\u00e9xyz1234567\u0100"),
                              QString(70000, QLatin1Char('x'))};
    // Every length up to three blocks of eight, all ASCII and with one
    // character outside it at each place: short texts are copied in
    // overlapping blocks.
    QStringList curtas;
    for (int n = 0; n <= 24; ++n) {
        const QString ascii = QStringLiteral("0123456789abcdefghijklmn").left(n);
        curtas << ascii;
        for (int k = 0; k < n; ++k)
            curtas << QString(ascii).replace(k, 1, QChar(k % 2 ? 0x00e9 : 0x0141));
    }
    QTemporaryDir a, b;
    TArquivoPaginas porLinha(a.path()), porLista(b.path());
    porLinha.Cria({});
    porLista.Cria({});
    porLinha.MarcaInicioPagina();
    porLista.MarcaInicioPagina();
    int linha = 0;
    for (const QString &l : QStringList(std::begin(linhas), std::end(linhas)) + curtas) {
        TRegistroTexto r = Texto(QString(), linha++, 3, 12);
        r.Alinhamento = 1;
        porLinha.GravaLinha(r, l);
        porLista.GravaRegistro(r, QStringList{l});
    }
    // Heights and widths outside 16 bits are clamped, not refused; the
    // largest numbers that fit are stored as they are.
    const struct {
        int altura, largura, linha, coluna;
    } cabecas[] = {{70000, 12, 1, 1}, {-5, 12, 1, 1},          {1, 65536, 1, 1},
                   {1, -1, 1, 1},     {65535, 65535, 1, 1},    {1, 1, 65535, 65535},
                   {1, 1, 0, 0},      {INT_MIN, INT_MAX, 2, 2}};
    for (const auto &c : cabecas) {
        TRegistroTexto r = Texto(QString(), c.linha, c.coluna, c.largura, c.altura);
        r.TipoImpressao = tiExpandidoNegrito;
        r.Alinhamento = 2;
        for (const QString &l : {QStringLiteral("abc"), QStringLiteral("ação")}) {
            porLinha.GravaLinha(r, l);
            porLista.GravaRegistro(r, QStringList{l});
        }
    }
    TRegistroTexto ruins[7] = {
        Texto(QString(), 70000), Texto(QString(), -1),    Texto(QString(), 0, 65536),
        Texto(QString()),        Texto(QString(), 0, -1), Texto(QString()),
        Texto(QString())};
    ruins[3].TipoImpressao = 5;
    ruins[5].Alinhamento = 3;
    ruins[6].TipoImpressao = -1;
    for (const TRegistroTexto &r : ruins) {
        const QString m = Mensagem([&] { porLinha.GravaLinha(r, QStringLiteral("a")); });
        EXPECT_FALSE(m.isEmpty());
        EXPECT_EQ(m, Mensagem([&] { porLista.GravaRegistro(r, {QStringLiteral("a")}); }));
    }
    ASSERT_GT(porLinha.TamanhoPaginas(), 65535u); // the long line is there, cut
    EXPECT_EQ(porLinha.BytesPagina(1), porLista.BytesPagina(1));
    EXPECT_EQ(porLinha.TamanhoPaginas(), porLista.TamanhoPaginas());

    // A store closed, and one open only for reading, refuse a line as they
    // refuse a record.
    auto recusa = [&](const char *estado) {
        const TRegistroTexto r = Texto(QString());
        const QString m = Mensagem([&] { porLinha.GravaLinha(r, QStringLiteral("a")); });
        EXPECT_FALSE(m.isEmpty()) << estado;
        EXPECT_EQ(m, Mensagem([&] { porLista.GravaRegistro(r, {QStringLiteral("a")}); })) << estado;
    };
    porLinha.Fecha();
    porLista.Fecha();
    recusa("fechado");
    porLinha.AbreLeitura();
    porLista.AbreLeitura();
    recusa("aberto para leitura");
}

// Damaged stores: every read stays inside the bytes that exist.
TEST_F(PaginasTest, LeArquivosCorrompidosSemFalhar) {
    const QByteArray cab = TCabecalhoPaginas().Serializa();
    const QByteArray reg =
        QByteArray("\x03\x00\x01\x01\x00\x0a\x00\x00\x00\x01\x00\x00", 12) + "abc";
    struct Caso {
        const char *nome;
        QByteArray rrl, idx;
        int paginas;
        QList<int> registrosPorPagina;
    };
    const Caso casos[] = {
        {"indice nao multiplo de 4", cab + reg, U32(80) + QByteArray("\x01", 1), 1, {1}},
        {"inicio depois do fim do arquivo", cab + reg, U32(80) + U32(5000), 2, {1, 0}},
        {"inicio muito alem", cab + reg, U32(0xFFFFFFF0u), 1, {0}},
        {"inicio depois do fim da pagina", cab + reg + reg, U32(110) + U32(80), 2, {0, 2}},
        {"texto alem do fim",
         cab + QByteArray("\xff\xff\x01\x01\x00", 5) + QByteArray(7, 0) + "ab",
         U32(80),
         1,
         {0}},
        {"cabeca incompleta", cab + reg + QByteArray(5, 'z'), U32(80), 1, {1}},
        {"arquivo menor que o cabecalho", QByteArray(10, '\0'), U32(80), 1, {0}},
        {"indice vazio", cab + reg, QByteArray(), 0, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        GravaArquivo(paginas.CaminhoPaginas(), c.rrl);
        GravaArquivo(paginas.CaminhoIndice(), c.idx);
        paginas.AbreLeitura();
        ASSERT_EQ(paginas.NumeroPaginas(), c.paginas);
        for (int p = 0; p <= c.paginas + 1; ++p) {
            const int esperado = (p >= 1 && p <= c.paginas) ? c.registrosPorPagina[p - 1] : 0;
            EXPECT_EQ(paginas.LePagina(p).size(), esperado) << "pagina " << p;
            (void)paginas.BytesPagina(p);
        }
        if (c.rrl.size() < 80) {
            EXPECT_THROW(paginas.LeCabecalho(), EErro);
        }
        paginas.Fecha();
    }
}

TEST(DiretorioPaginas, ProgramaSemEscritaUsaODiretorioDoUsuario) {
    QTemporaryDir dados;
    qputenv("XDG_DATA_HOME", dados.path().toLocal8Bit());
    const QString d = EscolheDiretorioPaginas(QStringLiteral("/nao/existe/programa"));
    EXPECT_EQ(d, dados.path() + QStringLiteral("/tarvo-ziduriv"));
    EXPECT_TRUE(QDir(d).exists());
    EXPECT_EQ(EscolheDiretorioPaginas(dados.path()), dados.path());
}

namespace {
QString TextoDe(int pagina, int linha) {
    return QStringLiteral("página %1, linha %2: ").arg(pagina).arg(linha) +
           QString(linha % 37, QLatin1Char('x'));
}
} // namespace

// A run far longer than the write buffer: records fill several buffers, which
// are written while the next fill, and reads of earlier pages in between see
// every record appended before them, in order, as does a reader afterwards.
TEST_F(PaginasTest, ExecucaoLongaComLeiturasNoMeio) {
    static constexpr int Paginas = 60, Linhas = 250;
    auto confere = [](const QList<TRegistroPagina> &regs, int pagina) {
        ASSERT_EQ(regs.size(), Linhas) << pagina;
        for (int l = 0; l < Linhas; ++l) {
            ASSERT_EQ(regs[l].Linha, l);
            ASSERT_EQ(regs[l].Texto, (TextoDe(pagina, l) + QStringLiteral("\r\n")).toLatin1())
                << pagina << " " << l;
        }
    };
    paginas.Cria({});
    for (int p = 1; p <= Paginas; ++p) {
        paginas.MarcaInicioPagina();
        for (int l = 0; l < Linhas; ++l)
            paginas.GravaLinha(Texto(QString(), l, 2, 60), TextoDe(p, l));
        if (p % 9 == 0) {
            confere(paginas.LePagina(p), p);
            confere(paginas.LePagina(p - 5), p - 5);
        }
    }
    const std::uint64_t tamanho = paginas.TamanhoPaginas();
    ASSERT_GT(tamanho, 4u * 128 * 1024);
    paginas.Fecha();
    EXPECT_EQ(std::uint64_t(QFileInfo(paginas.CaminhoPaginas()).size()), tamanho);
    paginas.AbreLeitura();
    ASSERT_EQ(paginas.NumeroPaginas(), Paginas);
    for (int p = 1; p <= Paginas; ++p)
        confere(paginas.LePagina(p), p);

    // A short run in the same place leaves nothing of the long one behind.
    paginas.Cria({});
    paginas.MarcaInicioPagina();
    paginas.GravaLinha(Texto(QString(), 0, 2, 60), QStringLiteral("só esta"));
    paginas.Fecha();
    const QByteArray rrl = LeArquivo(paginas.CaminhoPaginas());
    EXPECT_EQ(rrl.size(), TamanhoCabecalhoPaginas + TamanhoCabecaRegistro + 9);
    EXPECT_EQ(rrl.left(TamanhoCabecalhoPaginas), TCabecalhoPaginas().Serializa());
    EXPECT_EQ(LeArquivo(paginas.CaminhoIndice()), U32(TamanhoCabecalhoPaginas));
}

// A disk that fills up during a long run (full buffers are written while the
// next ones fill): the failure is reported, by a later record or by Fecha,
// never taken for success; the store closes and can start over.
TEST_F(PaginasTest, FalhaDeGravacaoNoMeioDaExecucaoEhInformada) {
    QString erro;
    int gravadas = 0;
    {
        const LimiteDeArquivo limite(200 * 1024);
        paginas.Cria({});
        erro = Mensagem([&] {
            for (int p = 1; p <= 40; ++p) {
                paginas.MarcaInicioPagina();
                for (int l = 0; l < 250; ++l, ++gravadas)
                    paginas.GravaLinha(Texto(QString(), l, 2, 60), TextoDe(p, l));
            }
        });
        // Closing writes what is left, and fails again after a failure.
        const QString aoFechar = Mensagem([&] { paginas.Fecha(); });
        if (erro.isEmpty())
            erro = aoFechar;
    }
    EXPECT_EQ(erro, QStringLiteral("Falha ao gravar arquivo de paginas de relatório"));
    EXPECT_LT(gravadas, 40 * 250); // the records stopped at the failure
    EXPECT_FALSE(paginas.Aberto());
    paginas.Cria({});
    paginas.MarcaInicioPagina();
    paginas.GravaLinha(Texto(QString(), 0, 2, 60), QStringLiteral("de novo"));
    paginas.Fecha();
    EXPECT_EQ(LeArquivo(paginas.CaminhoPaginas()).size(),
              TamanhoCabecalhoPaginas + TamanhoCabecaRegistro + 9);
}
