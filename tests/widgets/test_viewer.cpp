// The page viewer on small reports over SQLite: the page shown after the
// timer, navigation by buttons, keys and the go-to box, the characters inked
// on the page image, printing to a listener on loopback, the device list and
// the CSV export.
#include "report/support_motor.h"
#include "app_de_teste.h"

#include "output/desenhapaginas.h"
#include "output/impressao.h"
#include "widgets/numedit.h"
#include "widgets/viewer.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

using motor::Mensagem;
using motor::TAmbiente;
using motor::TRelTeste;

namespace {

// Schema and data for the tests. numeros holds ids 1 to 100 named 'Item n', and row 3 carries a
// ';' inside its name for the CSV test. dispositivos covers each case of the device-list filter:
// no company and no station, another company, a COM port, company 0 with station 0, and a device
// code with no model.
const char *const kBanco = R"(
CREATE TABLE numeros (id INTEGER, nome TEXT);
WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100)
INSERT INTO numeros SELECT n, 'Item ' || n || CASE WHEN n = 3 THEN ';três' ELSE '' END FROM s;
CREATE TABLE dispositivos (ID INTEGER, DESCRITIVO TEXT, ESTACAO INTEGER, IDEMPRESA INTEGER,
  DISPOSITIVO INTEGER, PORTA TEXT);
INSERT INTO dispositivos VALUES
  (1, 'Matricial do balcão', NULL, NULL, 1, 'LPT1'),
  (2, 'Laser da gerência', NULL, NULL, 2, 'srv01:LPT2'),
  (3, 'Outra empresa', NULL, 5, 1, 'LPT3'),
  (4, 'Serial', NULL, NULL, 1, 'COM1'),
  (5, 'Planilha', 0, 0, 4, 'LPT9'),
  (6, 'Código estranho', NULL, 0, 9, 'LPT5');
)";

// Page header 2 lines, detail 1 line, page footer 2 lines on pages of 10
// lines: five rows a page.
TRelTeste Listagem(int linhas) {
    // Ten lines by forty columns. At five rows a page, 10 rows make 2 pages, 12 and 15 rows make
    // 3, and 25 rows make 5.
    TRelTeste r;
    r.Altura = 10;
    r.Largura = 40;
    r.Sql(QStringLiteral("D"),
          QStringLiteral("select id, nome from numeros where id <= %1 order by id").arg(linhas),
          {QStringLiteral("ID"), QStringLiteral("NOME")});
    r.Banda(QStringLiteral("Cabeçalho de Página"), 2)
        .Texto(QStringLiteral("T1"), 1, 1, 20, QStringLiteral("Relação de itens"));
    // The ID field is five cells wide and right-aligned, so a one-digit id lands in its fifth
    // cell.
    r.Banda(QStringLiteral("Detalhe"), 1)
        .Campo(QStringLiteral("C2"), 1, 8, 20, QStringLiteral("NOME"))
        .Campo(QStringLiteral("C1"), 1, 1, 5, QStringLiteral("ID"), QStringLiteral("Direita"));
    r.Banda(QStringLiteral("Baixo de Página"), 2)
        .Texto(QStringLiteral("T2"), 1, 30, 10, QStringLiteral("fim"));
    return r;
}

// Whether any pixel of the cell (row, 0-based cell of width w) is dark.  The
// font is taller than a line, so the descenders of a row reach into the top
// of the next; a blank cell is looked at below them.
bool TemTinta(const QImage &img, int linha, int celula, long double w, bool soOMeio = false) {
    // Cell edges are cell x w + 1, rounded half to even: cell 4 at w 10 spans x 41 to 50.
    const int x0 = static_cast<int>(ArredondaPar(celula * w + 1));
    const int x1 = static_cast<int>(ArredondaPar((celula + 1) * w + 1));
    // A blank cell is checked from 5 pixels down, which skips the previous row's descenders; the
    // scan ends one pixel into the next line.
    const int y0 = linha * AlturaLinhaTela + (soOMeio ? 5 : 0);
    // Pixels past the image are skipped, so cells on its edge are checked only as far as they
    // exist.
    for (int y = y0; y < (linha + 1) * AlturaLinhaTela + 1; ++y)
        for (int x = x0; x < x1; ++x)
            if (y < img.height() && x < img.width() && qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

// The image must be inked exactly in the cells where page p's records put a
// character other than a blank, and nowhere on rows without records.
void ConfereCelulas(const QImage &img, TArquivoPaginas &paginas, int p) {
    const QList<TRegistroPagina> regs = paginas.LePagina(p);
    // A page with no records would let every check below pass without looking at anything, so an
    // empty page is a failure.
    ASSERT_FALSE(regs.isEmpty());
    // One flag per screen line, plus one spare slot that the last loop leaves out.
    QList<bool> linhaUsada(img.height() / AlturaLinhaTela + 1, false);
    for (const TRegistroPagina &r : regs) {
        // The cell width depends on each record's print type, so it is read per record.
        const long double w = InfoTipoImpressao(r.TipoImpressao).LarguraCelula;
        // PercorreLinhas hands over each run of bytes with its line and first cell; every byte
        // must be inked exactly when it is not a blank.
        PercorreLinhas(r, [&](int linha, int celula, QByteArrayView s) {
            linhaUsada[linha] = true;
            for (qsizetype j = 0; j < s.size(); ++j)
                EXPECT_EQ(TemTinta(img, linha, celula + int(j), w, s[j] == ' '), s[j] != ' ')
                    << "página " << p << " linha " << linha << " célula " << celula + j;
        });
    }
    for (int l = 0; l < linhaUsada.size() - 1; ++l) {
        if (linhaUsada[l])
            continue;
        // Lines that no record touched are checked in 10-pixel cells across the whole width, below
        // the descenders of the line above.
        for (int c = 0; c < img.width() / 10; ++c)
            EXPECT_FALSE(TemTinta(img, l, c, 10, true)) << "linha vazia " << l;
    }
}

// The same page drawn straight from the page store on a white image.
QImage Referencia(TArquivoPaginas &paginas, int p, QSize tamanho) {
    // ConferePagina compares the viewer's image pixel for pixel with this one, so any difference
    // in fill, font or pen from the viewer's drawing makes it fail.
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setFont(FontePagina());
    painter.setPen(Qt::black);
    DesenhaPaginas(painter, p, paginas);
    return img;
}

// A print server stand-in on loopback: the bytes of every connection, read to
// its end, in the order the connections came.
class TOuvinte {
public:
    TOuvinte() {
        // Port 0 lets the system choose a free port on loopback.
        m_srv.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_srv, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_srv.nextPendingConnection()) {
                // Each connection keeps the slot of its arrival order, captured as i, so its bytes
                // stay apart from those of later connections.
                const qsizetype i = m_conexoes.size();
                m_conexoes.append(TConexao{});
                QObject::connect(s, &QTcpSocket::readyRead,
                                 [this, s, i] { m_conexoes[i].dados += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this, s, i] {
                    // Bytes still buffered at disconnect are read before the connection is marked
                    // as ended.
                    m_conexoes[i].dados += s->readAll();
                    m_conexoes[i].fim = true;
                    s->deleteLater();
                });
            }
        });
        // The port is published in this environment variable, which the tests use to point
        // printing at the listener; the destructor removes it.
        qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(m_srv.serverPort()));
    }
    ~TOuvinte() { qunsetenv("ZIDURIV_PORTA_IMPRESSAO"); }
    quint16 Porta() const { return m_srv.serverPort(); }

    // The connections once n have ended (fewer if they never come).
    QList<QByteArray> Conexoes(int n) {
        // Waits up to 300 x 10 ms, about three seconds, for n connections to end.
        for (int i = 0; i < 300 && terminadas() < n; ++i)
            QTest::qWait(10);
        // Anything more that was coming has had time to arrive.
        QTest::qWait(50);
        QList<QByteArray> r;
        for (const auto &c : m_conexoes)
            r << c.dados;
        // Cleared so that the next call returns only connections that arrive after it.
        m_conexoes.clear();
        return r;
    }

private:
    int terminadas() const {
        int n = 0;
        for (const auto &c : m_conexoes)
            n += c.fim;
        return n;
    }
    struct TConexao {
        QByteArray dados;
        bool fim = false;
    };
    QTcpServer m_srv;
    QList<TConexao> m_conexoes;
};

quint32 Le32(const QByteArray &b, qsizetype pos) {
    // Reads four bytes little-endian at pos; the caller has already checked that they exist.
    return qFromLittleEndian<quint32>(b.constData() + pos);
}

// A message split into its two blocks; false when the lengths do not add up.
bool Divide(const QByteArray &m, QByteArray &indice, QByteArray &bloco) {
    // Layout: a 32-bit length l1, then l1 index bytes, then a 32-bit length l2, then exactly l2
    // block bytes. A 4-byte index, for example, puts the block at offset 12.
    if (m.size() < 8)
        return false;
    const quint32 l1 = Le32(m, 0);
    // This check also guarantees that the second length, at 4 + l1, lies inside the message.
    if (m.size() < 8 + qsizetype(l1))
        return false;
    indice = m.mid(4, l1);
    const quint32 l2 = Le32(m, 4 + l1);
    bloco = m.mid(8 + l1);
    // Extra or missing bytes after the block make the split fail.
    return bloco.size() == qsizetype(l2);
}

class ViewerTest : public ::testing::Test {
protected:
    // Runs per test here, not per suite as in the other widget tests.
    void SetUp() override { AppDeTeste(); }

    // The report opened, the viewer shown and page 1 drawn by its timer.
    void Abre(int linhas, bool deFormulario = true) {
        // Replaces rel, so a viewer built on the old engine is reset before this is called again,
        // as the print-buttons test does.
        rel = amb.Motor();
        // Decides whether the print buttons are enabled, as the print-buttons test checks.
        rel->CriadoDeFormulario = deFormulario;
        // A port that is not in the device table, so the device-list test can see it kept in the
        // box.
        rel->Porta = QStringLiteral("LPT7");
        amb.Abre(*rel, Listagem(linhas));
        viewer = std::make_unique<TFViewer>(*rel);
        // Errors and warnings are collected here so the tests can assert on them.
        viewer->MostraErro = [this](const QString &m) { erros << m; };
        viewer->MostraAviso = [this](const QString &m) { avisos << m; };
        viewer->resize(900, 500);
        viewer->show();
        // Page 1 is drawn by a timer after show; both waits below allow up to five seconds.
        ASSERT_TRUE(viewer->Timer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(viewer->Painel0->text(), QStringLiteral("Página 1"), 5000);
        // The timer stopping as well means the first drawing pass is over before the test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->Timer()->isActive(), 5000);
    }
    // The page number shown, and the image is that page, as the store has it.
    void ConferePagina(int p) {
        EXPECT_EQ(viewer->PaginaAtual(), p);
        EXPECT_EQ(viewer->Painel0->text(), QStringLiteral("Página %1").arg(p));
        // The image must equal, pixel for pixel, the page drawn straight from the store at the
        // same size.
        EXPECT_EQ(viewer->ImagemPagina(),
                  Referencia(*rel->Paginas(), p, viewer->ImagemPagina().size()));
    }
    void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Keys go to the go-to box; the navigation test shows they work from the copies box as
        // well.
        QTest::keyClick(viewer->ed_Ir, k, m);
    }
    void Digita(TNumEdit *ed, const QString &texto) {
        ed->setFocus();
        ed->selectAll();
        // Typing nothing over a selection would leave the old text in place, so Backspace clears
        // it.
        if (texto.isEmpty())
            QTest::keyClick(ed, Qt::Key_Backspace);
        else
            QTest::keyClicks(ed, texto);
    }

    // Declared before rel and viewer, so it is destroyed after them; viewer, declared last, is
    // destroyed first.
    TAmbiente amb{QString::fromUtf8(kBanco)};
    std::unique_ptr<TRegRel> rel;
    std::unique_ptr<TFViewer> viewer;
    QStringList erros, avisos;
};

TEST_F(ViewerTest, PrimeiraPaginaAposOTimerComCadaCaractereEmSuaCelula) {
    ASSERT_NO_FATAL_FAILURE(Abre(15));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Visualizador"));
    // Forty columns of 10 pixels by ten lines of 15 pixels give 400 x 150, the same rule as
    // TamanhoImagemPagina at the end of the file.
    EXPECT_EQ(viewer->Box->size(), QSize(400, 150));
    EXPECT_EQ(viewer->ImagemPagina().size(), QSize(400, 150));
    ConferePagina(1);
    ConfereCelulas(viewer->ImagemPagina(), *rel->Paginas(), 1);
    // The right-aligned "1" of the first row sits in cell 5 of line 2.
    EXPECT_TRUE(TemTinta(viewer->ImagemPagina(), 2, 4, 10));
    EXPECT_FALSE(TemTinta(viewer->ImagemPagina(), 2, 0, 10, true));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ViewerTest, TeclasEBotoesDeNavegacao) {
    ASSERT_NO_FATAL_FAILURE(Abre(15)); // three pages
    Tecla(Qt::Key_PageDown);
    ConferePagina(2);
    ConfereCelulas(viewer->ImagemPagina(), *rel->Paginas(), 2);
    Tecla(Qt::Key_PageDown);
    Tecla(Qt::Key_PageDown);
    ConferePagina(3);
    // Reaching page 3 makes the engine run to the end of the report.
    EXPECT_TRUE(rel->Terminado);
    Tecla(Qt::Key_PageDown); // stays on the last page
    ConferePagina(3);
    Tecla(Qt::Key_PageUp);
    ConferePagina(2);
    // Ctrl with PageUp goes to the first page, and Ctrl with PageDown to the last.
    Tecla(Qt::Key_PageUp, Qt::ControlModifier);
    ConferePagina(1);
    Tecla(Qt::Key_PageUp);
    ConferePagina(1);
    Tecla(Qt::Key_PageDown, Qt::ControlModifier);
    ConferePagina(3);
    // The keys work whichever control has the focus, the spin box included.
    QTest::keyClick(viewer->sQtde, Qt::Key_PageUp, Qt::ControlModifier);
    ConferePagina(1);
    EXPECT_EQ(viewer->sQtde->value(), 1);

    // Each click is paired with the page it must show; previous on page 1 and next on the last
    // page leave the page where it is.
    const struct {
        QToolButton *botao;
        int pagina;
    } cliques[] = {{viewer->btnProximo, 2},  {viewer->btnUltimo, 3},   {viewer->btnAnterior, 2},
                   {viewer->btnPrimeiro, 1}, {viewer->btnAnterior, 1}, {viewer->btnUltimo, 3},
                   {viewer->btnProximo, 3}};
    for (const auto &c : cliques) {
        QTest::mouseClick(c.botao, Qt::LeftButton);
        ConferePagina(c.pagina);
    }
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(ViewerTest, UltimaPaginaSemSaberQueEraAUltima) {
    // Ten rows fill two pages exactly: the engine may learn that the report
    // is over only when it tries a third.  Next from page 2 must not leave a
    // page number that does not exist.
    ASSERT_NO_FATAL_FAILURE(Abre(10));
    // Three presses from page 1 try to go one page past the end.
    Tecla(Qt::Key_PageDown);
    Tecla(Qt::Key_PageDown);
    Tecla(Qt::Key_PageDown);
    const int n = rel->NumeroPaginas();
    ASSERT_GE(n, 2);
    ConferePagina(n);
}

TEST_F(ViewerTest, IrParaPaginaPelaCaixa) {
    ASSERT_NO_FATAL_FAILURE(Abre(25)); // five pages
    // There are five pages, so going to page 5 makes the engine lay out every page on the way.
    Digita(viewer->ed_Ir, QStringLiteral("5"));
    QTest::keyClick(viewer->ed_Ir, Qt::Key_Return);
    ConferePagina(5);
    EXPECT_TRUE(viewer->isVisible()); // Enter does not close the window
    // Every page on the way was laid out in full.
    for (int p = 1; p <= 5; ++p)
        EXPECT_FALSE(rel->Paginas()->LePagina(p).isEmpty()) << p;

    // A lower page typed here and confirmed with Enter leaves the viewer on page 5.
    Digita(viewer->ed_Ir, QStringLiteral("2"));
    QTest::keyClick(viewer->ed_Ir, Qt::Key_Return);
    ConferePagina(5);

    QTest::mouseClick(viewer->btnPrimeiro, Qt::LeftButton);
    // From page 1, the Ir button goes to page 3 just as Enter would.
    Digita(viewer->ed_Ir, QStringLiteral("3"));
    QTest::mouseClick(viewer->btnIr, Qt::LeftButton);
    ConferePagina(3);

    // A page past the last one gives a warning, and the page stays.
    Digita(viewer->ed_Ir, QStringLiteral("7"));
    QTest::keyClick(viewer->ed_Ir, Qt::Key_Return);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Página fora do valor máximo!")});
    ConferePagina(3);

    // An empty start takes the range's end; Enter in the end box goes too.
    avisos.clear();
    // With the start empty, PaginaIr uses the end of the range, and the go-to box is filled with
    // it.
    Digita(viewer->ed_Ir, QString());
    Digita(viewer->ed_PagF, QStringLiteral("4"));
    QTest::keyClick(viewer->ed_PagF, Qt::Key_Return);
    ConferePagina(4);
    EXPECT_EQ(viewer->ed_Ir->AsInteger(), 4);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(ViewerTest, IrParaAlemDoFimAntesDeTerminar) {
    ASSERT_NO_FATAL_FAILURE(Abre(15)); // three pages, not laid out yet
    // Page 3 has not been reached, so the page count is not known yet.
    EXPECT_FALSE(rel->Terminado);
    Digita(viewer->ed_Ir, QStringLiteral("9"));
    QTest::keyClick(viewer->ed_Ir, Qt::Key_Return);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Página fora do valor máximo!")});
    ConferePagina(1);
    // Asking for page 9 made the engine finish, so the count is known now.
    EXPECT_EQ(rel->NumeroPaginas(), 3);
}

TEST_F(ViewerTest, ImprimePaginasEIntervalosUmaConexaoPorPagina) {
    TOuvinte ouvinte;
    ASSERT_NO_FATAL_FAILURE(Abre(25));
    Tecla(Qt::Key_PageDown);
    // Two copies; index 1 is Laser, and LPT2 is the port written into each header.
    viewer->sQtde->setValue(2);
    viewer->cb_Impressora->setCurrentIndex(1);
    viewer->ed_Porta->setEditText(QStringLiteral("LPT2"));

    struct TCaso {
        const char *ir, *pagF;
        QList<int> paginas;
        int paginaMostrada;
    };
    // The cases run in order and share the viewer, so each starts from the page the previous one
    // left shown.
    const TCaso casos[] = {
        {"", "", {2, 2}, 2},               // only the current page, once per copy
        {"2", "4", {2, 3, 4, 2, 3, 4}, 2}, // the range, again for the second copy
        {"", "3", {1, 2, 3, 1, 2, 3}, 1},  // an empty start is page 1
        {"4", "3", {}, 4},                 // an empty range sends nothing
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(std::string(c.ir) + ".." + c.pagF);
        Digita(viewer->ed_Ir, QString::fromLatin1(c.ir));
        Digita(viewer->ed_PagF, QString::fromLatin1(c.pagF));
        QTest::mouseClick(viewer->btnImprimePagina, Qt::LeftButton);
        // Waits for as many ended connections as there are pages to send; the empty range waits
        // only for the short pause.
        const QList<QByteArray> conexoes = ouvinte.Conexoes(int(c.paginas.size()));
        ASSERT_EQ(conexoes.size(), c.paginas.size());
        for (qsizetype i = 0; i < conexoes.size(); ++i) {
            QByteArray indice, bloco;
            ASSERT_TRUE(Divide(conexoes[i], indice, bloco));
            // Each page is sent with the same fixed index bytes.
            EXPECT_EQ(indice, QByteArray::fromHex("50000000"));
            // The first 80 bytes of the block are the header, and the page's bytes follow it.
            const TCabecalhoPaginas cab = TCabecalhoPaginas::Le(bloco);
            EXPECT_EQ(cab.ModeloImpressora, miLaserJato);
            EXPECT_EQ(cab.Porta, QStringLiteral("LPT2"));
            EXPECT_EQ(cab.Largura, 40);
            EXPECT_EQ(cab.Altura, 10);
            EXPECT_EQ(bloco.mid(80), rel->Paginas()->BytesPagina(c.paginas[i])) << i;
        }
        ConferePagina(c.paginaMostrada);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // Printing stores the chosen model and port in the engine.
    EXPECT_EQ(rel->ModeloImpressora, miLaserJato);
    EXPECT_EQ(rel->Porta, QStringLiteral("LPT2"));
}

TEST_F(ViewerTest, ImprimeRelatorioInteiroEmCopias) {
    TOuvinte ouvinte;
    ASSERT_NO_FATAL_FAILURE(Abre(12));
    viewer->cb_Impressora->setCurrentIndex(2);
    viewer->ed_Porta->setEditText(QStringLiteral("saida.txt"));
    // One connection per copy, each carrying the whole report.
    for (const int copias : {1, 3}) {
        viewer->sQtde->setValue(copias);
        QTest::mouseClick(viewer->btnImprimeRelatorio, Qt::LeftButton);
        const QList<QByteArray> conexoes = ouvinte.Conexoes(copias);
        ASSERT_EQ(conexoes.size(), copias);
        EXPECT_TRUE(rel->Terminado);
        TArquivoPaginas &pag = *rel->Paginas();
        for (const QByteArray &m : conexoes) {
            QByteArray indice, bloco;
            ASSERT_TRUE(Divide(m, indice, bloco));
            // The whole-report message carries the store's own index.
            EXPECT_EQ(indice, pag.LeIndice());
            const TCabecalhoPaginas cab = TCabecalhoPaginas::Le(bloco);
            EXPECT_EQ(cab.ModeloImpressora, miFile);
            EXPECT_EQ(cab.Porta, QStringLiteral("saida.txt"));
            // After the 80-byte header comes the store's page data, from offset 80 to its end.
            EXPECT_EQ(bloco.mid(80), pag.LePaginasEm(80, pag.TamanhoPaginas() - 80));
        }
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// 'ziduriv-run executar --imprimir' sends the same message as the viewer's
// print-report button for the same report, model and port text.
TEST_F(ViewerTest, ExecutorImprimeOMesmoQueOVisualizador) {
    // The viewer prints first so that its message can be compared with the runner's.
    TOuvinte ouvinte;
    ASSERT_NO_FATAL_FAILURE(Abre(12));
    viewer->cb_Impressora->setCurrentIndex(1);
    viewer->ed_Porta->setEditText(QStringLiteral("fila-laser"));
    QTest::mouseClick(viewer->btnImprimeRelatorio, Qt::LeftButton);
    const QList<QByteArray> doViewer = ouvinte.Conexoes(1);
    ASSERT_EQ(doViewer.size(), 1);

    QTemporaryDir saida;
    QProcess p;
    // The runner reads the same report file and SQLite database that the environment opened, and
    // prints to the listener's port with the same model and port text.
    p.start(
        QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-run"),
        {QStringLiteral("executar"), amb.Caminho(QStringLiteral("r.rel")),
         QStringLiteral("--banco"), QStringLiteral("sqlite:") + amb.Caminho(QStringLiteral("t.db")),
         QStringLiteral("--saida"), saida.path(), QStringLiteral("--imprimir"),
         QStringLiteral("127.0.0.1:%1").arg(ouvinte.Porta()), QStringLiteral("--modelo"),
         QStringLiteral("laser"), QStringLiteral("--porta-texto"), QStringLiteral("fila-laser")});
    // The wait inside Conexoes runs the event loop, which lets the runner connect and send while
    // the process is running.
    const QList<QByteArray> doExecutor = ouvinte.Conexoes(1);
    // The events processed while waiting may already have seen it end.
    if (p.state() != QProcess::NotRunning) {
        ASSERT_TRUE(p.waitForFinished(60000));
    }
    // UnknownError is QProcess's value when no process error was raised, so the runner started and
    // did not crash.
    ASSERT_EQ(p.error(), QProcess::UnknownError) << p.errorString().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Twelve rows make three pages.
    EXPECT_EQ(p.readAllStandardOutput(), "ok: 3 paginas\n");
    ASSERT_EQ(doExecutor.size(), 1);
    // The message must be byte for byte the same as the viewer's.
    EXPECT_EQ(doExecutor[0], doViewer[0]);
    QByteArray indice, bloco;
    ASSERT_TRUE(Divide(doExecutor[0], indice, bloco));
    EXPECT_EQ(TCabecalhoPaginas::Le(bloco).ModeloImpressora, miLaserJato);
    EXPECT_EQ(TCabecalhoPaginas::Le(bloco).Porta, QStringLiteral("fila-laser"));
}

TEST_F(ViewerTest, FalhasDeImpressaoChegamAoUsuario) {
    // Three pages.
    ASSERT_NO_FATAL_FAILURE(Abre(15));
    {
        // The end of the range lies past the last page: nothing is sent.
        TOuvinte ouvinte;
        Digita(viewer->ed_Ir, QStringLiteral("2"));
        Digita(viewer->ed_PagF, QStringLiteral("5"));
        QTest::mouseClick(viewer->btnImprimePagina, Qt::LeftButton);
        // A range past the last page is an error when printing, not a warning as with go-to.
        EXPECT_EQ(erros, QStringList{QStringLiteral("Página fora do valor máximo!")});
        // With n at 0, Conexoes only waits for its short pause.
        EXPECT_TRUE(ouvinte.Conexoes(0).isEmpty());
        // The start of the range is still the page shown.
        ConferePagina(2);
    }
    // No server on the port: the connection's error is shown, the window stays.
    erros.clear();
    {
        // The server takes a free port and is closed when the block ends, so nothing listens on
        // the port left in the variable.
        QTcpServer fechado;
        fechado.listen(QHostAddress::LocalHost, 0);
        qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(fechado.serverPort()));
    }
    // The test expects the error by the time the click returns, with no wait in between.
    QTest::mouseClick(viewer->btnImprimeRelatorio, Qt::LeftButton);
    qunsetenv("ZIDURIV_PORTA_IMPRESSAO");
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("servidor de impressão")))
        << erros[0].toStdString();
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(ViewerTest, BotoesDeImpressaoSoParaMotorDeFormulario) {
    // Built without the form engine, so both print buttons are disabled.
    ASSERT_NO_FATAL_FAILURE(Abre(5, false));
    EXPECT_FALSE(viewer->btnImprimePagina->isEnabled());
    EXPECT_FALSE(viewer->btnImprimeRelatorio->isEnabled());
    // The old viewer is destroyed before Abre replaces rel.
    viewer.reset();
    ASSERT_NO_FATAL_FAILURE(Abre(5, true));
    EXPECT_TRUE(viewer->btnImprimePagina->isEnabled());
    EXPECT_TRUE(viewer->btnImprimeRelatorio->isEnabled());
}

TEST_F(ViewerTest, BarraDeFerramentas) {
    ASSERT_NO_FATAL_FAILURE(Abre(5));
    EXPECT_EQ(viewer->btnPrimeiro->toolTip(), QStringLiteral("Primeira Página - Ctrl+PgUp"));
    EXPECT_EQ(viewer->btnProximo->toolTip(), QStringLiteral("Próxima Página - PgDown"));
    EXPECT_EQ(viewer->btnUltimo->toolTip(), QStringLiteral("Última Página - Ctrl+PgDown"));
    EXPECT_EQ(viewer->btnImprimePagina->toolTip(), QStringLiteral("Imprimir Página"));
    EXPECT_EQ(viewer->btnImprimeRelatorio->toolTip(), QStringLiteral("Imprimir Relatório"));
    EXPECT_EQ(viewer->BtnSair->toolTip(), QStringLiteral("Sair do Visualizador"));
    EXPECT_EQ(viewer->btnIr->text(), QStringLiteral("<-- Ir"));
    EXPECT_TRUE(viewer->btnIr->font().bold());
    EXPECT_EQ(viewer->Label3->text(), QStringLiteral("até"));
    EXPECT_EQ(viewer->Label4->text(), QStringLiteral("Copias"));
    EXPECT_EQ(viewer->Label1->text(), QStringLiteral("Impressora"));
    EXPECT_EQ(viewer->Label2->text(), QStringLiteral("Porta"));
    // Both page boxes are 47 pixels wide.
    EXPECT_EQ(viewer->ed_Ir->width(), 47);
    EXPECT_EQ(viewer->ed_PagF->width(), 47);
    EXPECT_EQ(viewer->sQtde->minimum(), 1);
    EXPECT_EQ(viewer->ed_Porta->maxVisibleItems(), 15);
    QStringList itens;
    for (int i = 0; i < viewer->cb_Impressora->count(); ++i)
        itens << viewer->cb_Impressora->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Matricial"), QStringLiteral("Laser"),
                                  QStringLiteral("Arquivo"), QStringLiteral("Arquivo CSV")}));
    // The status date text comes from TextoDataStatus for today.
    EXPECT_EQ(viewer->Painel1->text(), TextoDataStatus(QDate::currentDate()));
    EXPECT_TRUE(viewer->Painel1->text().contains(QStringLiteral(" - ")));
    // Left to right as listed, the exit button last.
    const QList<QWidget *> ordem = {viewer->btnPrimeiro,
                                    viewer->btnAnterior,
                                    viewer->btnProximo,
                                    viewer->btnUltimo,
                                    viewer->ed_Ir,
                                    viewer->ed_PagF,
                                    viewer->btnIr,
                                    viewer->btnImprimePagina,
                                    viewer->btnImprimeRelatorio,
                                    viewer->sQtde,
                                    viewer->cb_Impressora,
                                    viewer->ed_Porta,
                                    viewer->BtnSair};
    // Each control must lie strictly to the right of the previous one.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        EXPECT_LT(ordem[i - 1]->x(), ordem[i]->x()) << i;
    // The exit button hides the window.
    QTest::mouseClick(viewer->BtnSair, Qt::LeftButton);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ViewerTest, ListaDeDispositivos) {
    ASSERT_NO_FATAL_FAILURE(Abre(5));
    // The engine's port stays in the box; the items are the devices of any
    // company and workstation, and those of company 0, on LPT ports.
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("LPT7"));
    // The company-5 device and the COM1 device are left out of the list.
    QStringList itens;
    for (int i = 0; i < viewer->ed_Porta->count(); ++i)
        itens << viewer->ed_Porta->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Matricial do balcão"),
                                  QStringLiteral("Laser da gerência"), QStringLiteral("Planilha"),
                                  QStringLiteral("Código estranho")}));

    // Choosing a device with the keyboard puts its port and model in place.
    viewer->ed_Porta->setFocus();
    // After two presses the second device is chosen; the box shows its port, and its device code 2
    // picks Laser.
    QTest::keyClick(viewer->ed_Porta, Qt::Key_Down);
    QTest::keyClick(viewer->ed_Porta, Qt::Key_Down);
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("srv01:LPT2"));
    EXPECT_EQ(viewer->cb_Impressora->currentIndex(), 1);
    EXPECT_EQ(rel->ModeloImpressora, miLaserJato);
    // Device code 4 selects the CSV entry, index 3.
    QTest::keyClick(viewer->ed_Porta, Qt::Key_Down);
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("LPT9"));
    EXPECT_EQ(viewer->cb_Impressora->currentIndex(), 3);
    EXPECT_EQ(rel->ModeloImpressora, miLaserJato); // CSV is no printer model
    // A code outside the model box leaves the model alone.
    QTest::keyClick(viewer->ed_Porta, Qt::Key_Down);
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("LPT5"));
    EXPECT_EQ(viewer->cb_Impressora->currentIndex(), 3);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(ViewerTest, SemTabelaDeDispositivosAPortaELPT1) {
    // Without the device table, the port falls back to LPT1 and the list stays empty, with no
    // error.
    amb.banco.ExecutaScript(QStringLiteral("DROP TABLE dispositivos;"));
    ASSERT_NO_FATAL_FAILURE(Abre(5));
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("LPT1"));
    EXPECT_EQ(viewer->ed_Porta->count(), 0);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(ViewerTest, EscolhaDoModeloMudaOMotor) {
    ASSERT_NO_FATAL_FAILURE(Abre(5));
    EXPECT_EQ(viewer->cb_Impressora->currentIndex(), 0);
    const TModeloImpressora esperado[] = {miMatricial, miLaserJato, miFile, miFile};
    // Index 3 is the CSV entry and leaves the model as it was; in this sequence it always follows
    // index 2, so the model is then miFile.
    for (int i : {1, 2, 3, 0, 2, 3}) {
        viewer->cb_Impressora->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which QComboBox sends only on a user's
        // choice, so the signal is emitted by hand.
        emit viewer->cb_Impressora->activated(i);
        if (i < 3)
            EXPECT_EQ(rel->ModeloImpressora, esperado[i]) << i;
        else
            EXPECT_EQ(rel->ModeloImpressora, miFile) << i;
    }
    // A new viewer starts from the engine's model.
    viewer.reset();
    // Built without Abre, from the engine left at miFile and port LPT7.
    viewer = std::make_unique<TFViewer>(*rel);
    EXPECT_EQ(viewer->cb_Impressora->currentIndex(), 2);
    EXPECT_EQ(viewer->ed_Porta->currentText(), QStringLiteral("LPT7"));
}

TEST_F(ViewerTest, ExportaCsvPeloDialogo) {
    ASSERT_NO_FATAL_FAILURE(Abre(15));
    QTemporaryDir dir;
    QString escolhido;
    int perguntas = 0;
    // Replaces the file dialog; an empty name means the user gave up.
    viewer->EscolheArquivoCsv = [&] {
        ++perguntas;
        return escolhido;
    };
    // IndiceArquivoCsv selects the CSV entry, so both print buttons ask for a file and export to
    // it.
    viewer->cb_Impressora->setCurrentIndex(IndiceArquivoCsv);

    // Given up: nothing written.
    QTest::mouseClick(viewer->btnImprimePagina, Qt::LeftButton);
    EXPECT_EQ(perguntas, 1);

    for (QToolButton *b : {viewer->btnImprimePagina, viewer->btnImprimeRelatorio}) {
        // A new file for each button, named after the number of questions asked so far.
        escolhido = dir.filePath(QStringLiteral("e%1.csv").arg(perguntas));
        QTest::mouseClick(b, Qt::LeftButton);
        QFile f(escolhido);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << escolhido.toStdString();
        // Lines end in CR LF, so splitting at LF leaves a CR on each line and an empty last part.
        const QList<QByteArray> linhas = f.readAll().split('\n');
        ASSERT_EQ(linhas.size(), 17); // names, 15 rows, nothing after the last CR LF
        EXPECT_EQ(linhas[0], "ID;NOME\r");
        EXPECT_EQ(linhas[1], "1;Item 1\r");
        // The ';' inside the name becomes ',' so each row keeps one separator, and the accented
        // letter is written as a single byte.
        EXPECT_EQ(linhas[3], "3;Item 3,tr\xeas\r");
        // Both buttons export every row of the query, not just one page.
        for (qsizetype i = 1; i < 16; ++i)
            EXPECT_EQ(linhas[i].count(';'), 1) << i;
        EXPECT_TRUE(linhas[16].isEmpty());
    }
    // One question per click, the abandoned one included.
    EXPECT_EQ(perguntas, 3);
    // The run goes on after the export.
    Tecla(Qt::Key_PageDown);
    ConferePagina(2);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ViewerTest, PaginaDe132Por66) {
    rel = amb.Motor();
    TRelTeste r = Listagem(3);
    r.Largura = 132;
    r.Altura = 66;
    amb.Abre(*rel, r);
    TFViewer v(*rel);
    v.show();
    // 132 columns of 10 pixels by 66 lines of 15 pixels, placed at the origin.
    EXPECT_EQ(v.Box->size(), QSize(1320, 990));
    EXPECT_EQ(v.Box->pos(), QPoint(0, 0));
    EXPECT_EQ(v.ImagemPagina().size(), QSize(1320, 990));
}

TEST_F(ViewerTest, RelatorioFechado) {
    rel = amb.Motor();
    // The report is written and defined but never opened.
    Listagem(3).Grava(amb.Caminho(QStringLiteral("r.rel")));
    rel->DefineRelatorio(amb.Caminho(QStringLiteral("r.rel")));
    // Mensagem returns the message of the error the call raises: both showing the viewer and
    // drawing a page need an open report.
    EXPECT_EQ(Mensagem([&] { Visualizar(*rel); }), QStringLiteral("Relatório não está aberto!"));
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_EQ(Mensagem([&] { MostraPagina(*rel, p, 1); }),
              QStringLiteral("Relatório não está aberto!"));
}

// ---- Rules without a window ----

TEST(ViewerLogica, IntervaloEIrPara) {
    // Each row holds the two boxes, the current page, the page go-to uses, and the print range.
    // PaginaIr keeps any nonzero start, even a negative one, and uses the end only when the start
    // is 0. The range is the current page alone when the end is 0 or below, and starts at 1 when
    // the start is 0 or below. A start past the end, such as 4..2, is kept as is, and the print
    // test shows that such a range sends nothing.
    const struct {
        int ir, pagF, atual;
        int irEfetivo;
        TIntervaloPaginas intervalo;
    } casos[] = {
        {0, 0, 3, 0, {3, 3}},   {5, 0, 3, 5, {3, 3}}, {2, 4, 3, 2, {2, 4}},  {0, 4, 3, 4, {1, 4}},
        {-2, 4, 3, -2, {1, 4}}, {4, 2, 1, 4, {4, 2}}, {2, -1, 7, 2, {7, 7}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.ir << " " << c.pagF << " " << c.atual);
        EXPECT_EQ(PaginaIr(c.ir, c.pagF), c.irEfetivo);
        const TIntervaloPaginas i = IntervaloImpressao(c.ir, c.pagF, c.atual);
        EXPECT_EQ(i.Inicio, c.intervalo.Inicio);
        EXPECT_EQ(i.Fim, c.intervalo.Fim);
    }
}

TEST(ViewerLogica, ModelosEDispositivos) {
    // Combo indexes 0 to 2 map to the three printer models.
    EXPECT_EQ(ModeloDoIndice(0), miMatricial);
    EXPECT_EQ(ModeloDoIndice(1), miLaserJato);
    EXPECT_EQ(ModeloDoIndice(2), miFile);
    // Device codes 1 to 4 select combo entries 0 to 3; codes 0 and 5 select none.
    const int esperado[] = {-1, 0, 1, 2, 3, -1};
    for (int d = 0; d <= 5; ++d)
        EXPECT_EQ(IndiceDoDispositivo(d), esperado[d]) << d;
    EXPECT_EQ(SqlDispositivos(12, 7).join(QLatin1Char('\n')),
              QStringLiteral("select a.id, a.descritivo, a.estacao, a.idempresa, a.dispositivo,\n"
                             "       a.porta\n"
                             "  from dispositivos a\n"
                             " where upper(porta) like '%LPT%'\n"
                             "   and ((estacao is null and idempresa is null)\n"
                             "    or (idempresa = 12)\n"
                             "    or (idempresa = 12\n"
                             "   and  estacao = 7))"));
    // Ten pixels per column and fifteen per line.
    EXPECT_EQ(TamanhoImagemPagina(132, 66), QSize(1320, 990));
    EXPECT_EQ(TextoPagina(12), QStringLiteral("Página 12"));
}

} // namespace
