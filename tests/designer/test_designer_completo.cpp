// The whole designer as a user meets it: a report designed from nothing with
// the mouse and the keyboard (a parameter, an SQL instruction checked against
// the demo database, two group levels with their totals, a page footer and a
// summary at the foot of the page), saved, run from "Visualizar" into the
// viewer, printed to the print server into a file and exported as CSV.
//
// With ZIDURIV_CAPTURAS naming a directory, the sheets, the surface and the
// first page of the viewer are saved there as PNG images, so that the run can
// be looked at (under Xvfb it shows what a user sees).
#include "app_de_teste.h"
#include "servidor_impressao.h"
#include "support_janela.h"

#include "base/regini.h"
#include "data/conexao.h"
#include "designer/folha_parametros.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/painel_objeto.h"
#include "designer/superficie.h"
#include "designer/tfdesigner.h"
#include "executa_runner.h"
#include "report/mascara.h"
#include "report/modelo.h"
#include "widgets/combobtn.h"
#include "widgets/edittext.h"
#include "widgets/formparam.h"
#include "widgets/numedit.h"
#include "widgets/viewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using janela_teste::DigitaNaGrade;
using janela_teste::Marca;
using janela_teste::Teclas;

namespace {

// An unreadable or missing file gives an empty array rather than an error, so the polling loop
// over the print directory can treat "not written yet" and "empty" the same way.
QByteArray LeArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary directory with "Relatorio" and "impressao" folders, a demo
// SQLite database and a shown designer window. Any message the window adds to erros fails the test
// in TearDown.
class DesignerCompleto : public ::testing::Test {
protected:
    // Closing the last window must not make Qt quit while the viewer and other modal dialogs are
    // opened and closed during the run.
    void SetUp() override {
        AppDeTeste();
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Relatorio")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("impressao")));
        banco = dir.filePath(QStringLiteral("tarvo.db"));
        // CriaBancoDemo answers with an empty string when the database was built, and with the
        // error text otherwise.
        ASSERT_EQ(janela_teste::CriaBancoDemo(banco), "");
        // The window writes its error messages into erros. The lambda hands back arquivo(), and
        // after actSalvarComo the test expects the report at that path.
        janela = janela_teste::NovaJanela(
            dir.path(), erros, [this] { return arquivo(); },
            janela_teste::BancoDemoSomenteLeitura(banco));
        // Keeps the report's page directory inside the temporary directory, which is removed with
        // the fixture.
        janela->RegRel().DiretorioPaginas = dir.path();
        janela_teste::MostraAtiva(*janela, QSize(1400, 1000));
        // Every helper that sets a property goes through this panel's boxes, so SetUp stops here
        // if PObjeto is not a TPainelObjeto.
        painel = qobject_cast<TPainelObjeto *>(janela->PObjeto);
        ASSERT_NE(painel, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString(); }

    QString arquivo() const { return dir.filePath(QStringLiteral("Relatorio/vendas.rel")); }
    TDocumento &doc() { return janela->Documento(); }
    TSuperficie *superficie() { return janela->PBandas; }

    // Nothing is saved unless the variable names a directory. The image is the widget's own grab,
    // named nome plus ".png".
    void Captura(QWidget *w, const char *nome) {
        const QString destino = qEnvironmentVariable("ZIDURIV_CAPTURAS");
        if (!destino.isEmpty())
            w->grab().save(QDir(destino).filePath(QLatin1String(nome) + QStringLiteral(".png")));
    }
    // QTest key and mouse events reach the active window. After a modal dialog closes, focus may
    // be elsewhere, so the window is activated again and the helper waits until Qt reports it
    // active.
    void Ativa() {
        if (!janela->isActiveWindow()) {
            janela->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        }
    }
    void Folha(QWidget *folha) {
        Ativa();
        QTabBar *abas = janela->PageControl->tabBar();
        // The tab is clicked at the centre of its rectangle, so the page changes through the tab
        // bar as a user's click would, not through setCurrentIndex.
        QTest::mouseClick(abas, Qt::LeftButton, {},
                          abas->tabRect(janela->PageControl->indexOf(folha)).center());
        ASSERT_EQ(janela->PageControl->currentWidget(), folha);
    }
    // Replaces a box's text as a user does and leaves it with Enter.
    void Digita(QWidget *w, const QString &texto) {
        Ativa();
        // The press at x = 4 on the vertical middle gives the box focus. Ctrl+A followed by Delete
        // then empties it, so the typed text replaces the old value instead of being added to it.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        Teclas(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // The assert catches an item name that is not in the list at the point of choice, instead of
    // letting a later check fail with a less clear message.
    void Escolhe(QComboBox *lista, const QString &item) {
        Ativa();
        janela_teste::EscolheNaLista(lista, item);
        ASSERT_EQ(lista->currentText(), item);
    }

    // ---- The surface ----
    void Mostra(QWidget *w, QPoint p) {
        // The point is mapped into surface coordinates and scrolled into view with a 30-pixel
        // margin, so the click that follows lands on a visible pixel.
        const QPoint s = w->mapTo(superficie(), p);
        janela->ScrollBox->ensureVisible(s.x(), s.y(), 30, 30);
    }
    // Only the surface and its children are scrolled into view. Tool buttons outside the scroll
    // area are clicked where they are.
    void Pressiona(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = {}) {
        if (w == superficie() || superficie()->isAncestorOf(w))
            Mostra(w, p);
        QTest::mouseClick(w, Qt::LeftButton, mods, p);
    }
    // Finds a free spot under the lowest band: 3 pixels past its bottom plus 40, held 5 pixels
    // above the surface's end. If the lowest bottom is 400, fundo is 403 and y is 443, unless the
    // surface is only 440 high, which gives 435.
    QPoint Vazio() {
        int fundo = 0;
        for (TBanda *b : superficie()->Bandas())
            fundo = std::max(fundo, b->geometry().bottom() + 3);
        return QPoint(300, std::min(fundo + 40, superficie()->height() - 5));
    }
    // Looks a band up by its kind, such as "Detalhe" or "Cabeçalho de Grupo/CLIENTE". The callers
    // check for null because a kind with no band gives nothing.
    TDocBanda *Banda(const QString &tipo) { return doc().FindBand(tipo); }
    // Drags the splitter under the band up until the band is that many lines.
    void Redimensiona(TDocBanda *b, int linhas) {
        QWidget *divisor = superficie()->Divisor(b);
        ASSERT_NE(divisor, nullptr);
        const QPoint p(200, 1);
        Mostra(divisor, p);
        // The splitter follows the pointer: each point is taken on the
        // screen, where it stays put while the surface moves.
        const QPoint inicio = divisor->mapToGlobal(p);
        // A line is 19 pixels high. A band of 133 pixels cut to 2 lines needs dy = 38 - 133 = -95,
        // an upward drag of 95 pixels.
        const int dy = linhas * 19 - b->Height;
        QTest::mousePress(divisor, Qt::LeftButton, {}, p);
        // Moving in four steps of dy * i / 4 (here -23, -47, -71 and -95) gives the splitter
        // intermediate move events rather than one jump.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(divisor, divisor->mapFromGlobal(inicio + QPoint(0, dy * i / 4)));
        QTest::mouseRelease(divisor, Qt::LeftButton, {},
                            divisor->mapFromGlobal(inicio + QPoint(0, dy)));
        // The failure message names the band's kind, so a bad height points at the band that went
        // wrong.
        EXPECT_EQ(b->Height, linhas * 19) << b->Tipo.toStdString();
    }
    // The press at x = 790 on the band itself must make the band the lead element. Ctrl+D on the
    // window is then the key the test uses to delete it.
    void Exclui(TDocBanda *b) {
        Pressiona(superficie()->WidgetBanda(b), QPoint(790, 5));
        ASSERT_EQ(doc().Lead(), b);
        QTest::keyClick(janela.get(), Qt::Key_D, Qt::ControlModifier);
    }
    // Places a text or field with its tool on the cell of the line and
    // column (counted from 1) of the band.
    TDocObjeto *Coloca(TDocBanda *b, int linha, int coluna, bool campo) {
        Ativa();
        Pressiona(campo ? janela->btnCampo : janela->btnTexto, QPoint(5, 5));
        Pressiona(superficie()->WidgetBanda(b),
                  QPoint((coluna - 1) * 10 + 3, (linha - 1) * 19 + 3));
        // Lead() is const, hence the cast. If it is still empty or still a band after the press,
        // the tool placed nothing.
        auto *o = const_cast<TDocElemento *>(doc().Lead());
        if (!o || o->Classe() == TClasseElemento::Banda) {
            ADD_FAILURE() << "nothing placed";
            return nullptr;
        }
        return static_cast<TDocObjeto *>(o);
    }
    // A text with its lines typed into the text editor.
    TDocObjeto *Texto(TDocBanda *b, int linha, int coluna, const QString &texto) {
        TDocObjeto *t = Coloca(b, linha, coluna, false);
        // The handler is registered before Ctrl+E because the editor runs modally and blocks until
        // closed. Dialogs that are not a TFEditText are ignored.
        AoAbrirModal([texto](QDialog *dlg) {
            auto *editor = qobject_cast<TFEditText *>(dlg);
            if (!editor)
                return;
            // The new text starts with its own name as its only line, so everything is selected
            // and then overwritten. F8 closes the editor.
            editor->Editor()->selectAll();
            Teclas(editor->Editor(), texto);
            QTest::keyClick(editor, Qt::Key_F8);
        });
        QTest::keyClick(janela.get(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(t->Linhas, QStringList{texto});
        return t;
    }
    // A field bound to a column of SQL1.
    TDocObjeto *Campo(TDocBanda *b, int linha, int coluna, const QString &coluna_db, int largura) {
        TDocObjeto *c = Coloca(b, linha, coluna, true);
        // The SQL is chosen before its column, then the width is typed. All three go to the lead
        // object, which Coloca has just made the new field.
        Escolhe(painel->Cb_Sql, QStringLiteral("SQL1"));
        Escolhe(painel->Cb_CampoDB, coluna_db);
        Digita(painel->Ed_Largura, QString::number(largura));
        return c;
    }
    // A group total: a text with "Função de Grupo".
    TDocObjeto *Total(TDocBanda *b, int linha, int coluna, const QString *grupoSistema = nullptr) {
        TDocObjeto *t = Coloca(b, linha, coluna, false);
        Escolhe(painel->Cb_Funcao, QStringLiteral("Função de Grupo"));
        Digita(painel->Ed_ExpressaoGrupo, QStringLiteral("SUM(VALOR)"));
        // With no grupoSistema the box is left as it is. Only the summary total passes "Grupo
        // Relatório".
        if (grupoSistema)
            Escolhe(painel->Cb_GrupoSistema, *grupoSistema);
        Digita(painel->Ed_Masc->Edit(), QStringLiteral(",0.00"));
        Digita(painel->Ed_Largura, QStringLiteral("12"));
        Escolhe(painel->Cb_Alignment, QStringLiteral("Direita"));
        return t;
    }

    // The directory, and with it the database and every written file, is removed when the fixture
    // is destroyed.
    QTemporaryDir dir;
    QString banco;
    std::unique_ptr<TFDesigner> janela;
    TPainelObjeto *painel = nullptr;
    QStringList erros;
};

// The ORDER BY follows the group fields later set to CLIENTE and then NUMERO, with items inside
// each sale. The :VALORMIN placeholder is the parameter defined at the start of the test.
const QString kSql =
    QStringLiteral("select v.cliente, c.nome, v.numero, i.item, i.valor from vendas v join "
                   "clientes c on c.codigo = v.cliente join itens_venda i on i.numero = v.numero "
                   "where v.cliente <= 3 and i.valor >= :VALORMIN order by v.cliente, v.numero, "
                   "i.item");

} // namespace

TEST_F(DesignerCompleto, RelatorioDesenhadoSalvoVisualizadoImpressoEExportado) {
    // ---- A parameter ----
    Folha(janela->SheetParametros);
    QTableWidget *grade = janela->SheetParametros->SG_Param;
    grade->setFocus();
    // Column 0 of the grid is skipped. The expectation below reads the row from column 1 on: name,
    // description, type, size and decimals.
    grade->setCurrentCell(0, 1);
    DigitaNaGrade(grade, QStringLiteral("valormin"));
    DigitaNaGrade(grade, QStringLiteral("Valor mínimo do item"));
    // F4 opens the type menu. Down and Return pick its second entry, which the expectation shows
    // is "Numerico".
    QTest::keyClick(grade, Qt::Key_F4);
    QMenu *tipos = janela->SheetParametros->PMn_Param;
    ASSERT_TRUE(tipos->isVisible());
    QTest::keyClick(tipos, Qt::Key_Down);
    QTest::keyClick(tipos, Qt::Key_Return);
    // The size and the decimals the prompt's number box takes.
    QTest::keyClick(grade, Qt::Key_Return);
    DigitaNaGrade(grade, QStringLiteral("12"));
    DigitaNaGrade(grade, QStringLiteral("2"));
    // The name typed as "valormin" is stored upper-cased.
    EXPECT_EQ(doc().Parametros.value(0).mid(1, 5),
              (QStringList{"VALORMIN", "Valor mínimo do item", "Numerico", "12", "2"}));
    Captura(janela.get(), "1-parametros");

    // ---- The SQL instruction, checked against the demo database ----
    Folha(janela->SheetQuery);
    // BtnNovo creates the first instruction, which is named SQL1, so its editor is looked up under
    // that name.
    QTest::mouseClick(janela->SheetQuery->BtnNovo, Qt::LeftButton);
    QPlainTextEdit *editor = janela->SheetQuery->Editor(QStringLiteral("SQL1"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, kSql);
    // F9 runs the instruction against the demo database. A failure would land in erros. On
    // success, the field list shows the five columns upper-cased in SELECT order.
    QTest::keyClick(editor, Qt::Key_F9);
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(janela->SheetQuery->CamposSql(QStringLiteral("SQL1"))->toPlainText(),
              "CLIENTE\nNOME\nNUMERO\nITEM\nVALOR");
    Captura(janela.get(), "2-sql");

    // ---- General settings: detail instruction, two group levels, a
    // 30-line page, summary and page footer at the foot ----
    Folha(janela->SheetInicial);
    TFolhaRelatorios *gerais = janela->SheetInicial;
    Escolhe(gerais->Cb_SqlDetalhe, QStringLiteral("SQL1"));
    // Typed in lower case, the group fields come back upper-cased in GroupFields, as checked on
    // the band page.
    Digita(gerais->Ed_CampoGrupo, QStringLiteral("cliente,numero"));
    // "Personalizado" is chosen before the height, so the 30 typed lines are kept as the report's
    // height.
    Escolhe(gerais->Cb_TamDoc, QStringLiteral("Personalizado"));
    Digita(gerais->Ed_AlturaRel, QStringLiteral("30"));
    Marca(gerais->chk_AlinharS);
    EXPECT_TRUE(gerais->chk_AlinharS->isChecked());
    // The page footer's "at the foot" box is asserted and not clicked, so it is expected to be
    // checked already.
    EXPECT_TRUE(gerais->chk_AlinharBP->isChecked());
    Captura(janela.get(), "3-configuracoes");

    // ---- Bands: every kind with the sticky band tool, then the title and
    // the column header deleted and each band cut to its lines ----
    Folha(janela->SheetRel);
    EXPECT_EQ(doc().GroupFields, (QStringList{"CLIENTE", "NUMERO"}));
    // With Shift the band tool stays selected. Ten presses on free space create the ten kinds that
    // two group fields give, and the arrow tool ends the series.
    Pressiona(janela->btnBanda, QPoint(5, 5), Qt::ShiftModifier);
    for (int i = 0; i < 10; ++i)
        Pressiona(superficie(), Vazio());
    Pressiona(janela->btnSeta, QPoint(5, 5));
    ASSERT_EQ(doc().NumeroBandas(), 10);
    Exclui(Banda(QStringLiteral("Título")));
    Exclui(Banda(QStringLiteral("Cabeçalho de Coluna")));
    // The kinds listed in surface order without the deleted title and column header, each with its
    // target number of lines.
    const struct {
        const char *tipo;
        int linhas;
    } bandas[] = {{"Cabeçalho de Página", 2},
                  {"Cabeçalho de Grupo/CLIENTE", 1},
                  {"Cabeçalho de Grupo/NUMERO", 1},
                  {"Detalhe", 1},
                  {"Baixo de Grupo/NUMERO", 1},
                  {"Baixo de Grupo/CLIENTE", 2},
                  {"Sumário", 1},
                  {"Baixo de Página", 1}};
    QStringList ordem;
    for (const auto &b : bandas) {
        TDocBanda *banda = Banda(QString::fromUtf8(b.tipo));
        ASSERT_NE(banda, nullptr) << b.tipo;
        Redimensiona(banda, b.linhas);
        ordem << QString::fromUtf8(b.tipo);
    }
    QStringList naTela;
    for (TBanda *b : superficie()->Bandas())
        naTela << b->Caption();
    EXPECT_EQ(naTela.size(), ordem.size());

    // ---- Texts, fields and totals ----
    TDocBanda *cab = Banda(QStringLiteral("Cabeçalho de Página"));
    Texto(cab, 1, 1, QStringLiteral("Vendas por cliente"));
    Texto(cab, 1, 60, QStringLiteral("Página:"));
    // The page number is a plain text turned into a function. Funcao 1 is the value "Numerador de
    // Páginas" stores.
    TDocObjeto *numPagina = Coloca(cab, 1, 68, false);
    Escolhe(painel->Cb_Funcao, QStringLiteral("Numerador de Páginas"));
    EXPECT_EQ(numPagina->Funcao, 1);

    TDocBanda *grupoCliente = Banda(QStringLiteral("Cabeçalho de Grupo/CLIENTE"));
    Texto(grupoCliente, 1, 1, QStringLiteral("Cliente:"));
    Campo(grupoCliente, 1, 10, QStringLiteral("CLIENTE"), 5);
    Campo(grupoCliente, 1, 16, QStringLiteral("NOME"), 40);
    TDocBanda *grupoVenda = Banda(QStringLiteral("Cabeçalho de Grupo/NUMERO"));
    Texto(grupoVenda, 1, 3, QStringLiteral("Venda:"));
    Campo(grupoVenda, 1, 10, QStringLiteral("NUMERO"), 6);
    TDocBanda *detalhe = Banda(QStringLiteral("Detalhe"));
    Campo(detalhe, 1, 5, QStringLiteral("ITEM"), 4);
    TDocObjeto *valor = Campo(detalhe, 1, 20, QStringLiteral("VALOR"), 12);
    // Campo leaves the VALOR field as the lead element, so the mask and alignment typed next apply
    // to it.
    Digita(painel->Ed_Masc->Edit(), QStringLiteral(",0.00"));
    Escolhe(painel->Cb_Alignment, QStringLiteral("Direita"));
    EXPECT_EQ(valor->Mascara, ",0.00");

    Texto(Banda(QStringLiteral("Baixo de Grupo/NUMERO")), 1, 3, QStringLiteral("Total da venda"));
    Total(Banda(QStringLiteral("Baixo de Grupo/NUMERO")), 1, 20);
    Texto(Banda(QStringLiteral("Baixo de Grupo/CLIENTE")), 1, 1,
          QStringLiteral("Total do cliente"));
    Total(Banda(QStringLiteral("Baixo de Grupo/CLIENTE")), 1, 20);
    const QString grupoRelatorio = QStringLiteral("Grupo Relatório");
    Texto(Banda(QStringLiteral("Sumário")), 1, 1, QStringLiteral("Total geral"));
    Total(Banda(QStringLiteral("Sumário")), 1, 20, &grupoRelatorio);
    Texto(Banda(QStringLiteral("Baixo de Página")), 1, 1, QStringLiteral("Tarvo Ziduriv"));
    // Pressing the detail band at x = 790 moves the lead away from the last text before the
    // capture and the save.
    Pressiona(superficie()->WidgetBanda(detalhe), QPoint(790, 5));
    Captura(janela.get(), "4-superficie");

    // ---- Saved ----
    Ativa();
    // Save-as writes to arquivo(). Afterwards the document must no longer be marked modified.
    janela->actSalvarComo->trigger();
    ASSERT_TRUE(QFile::exists(arquivo()));
    if (const QString destino = qEnvironmentVariable("ZIDURIV_CAPTURAS"); !destino.isEmpty())
        QFile::copy(arquivo(), QDir(destino).filePath(QStringLiteral("vendas.rel")));
    EXPECT_FALSE(doc().Modified());
    TRegIniFile ini(arquivo());
    EXPECT_EQ(ini.ReadString("Global", "SqlDetalhe", ""), "SQL1");
    EXPECT_EQ(ini.ReadString("Global", "CamposGrupo", ""), "CLIENTE,NUMERO");
    // These keys of the saved file record the detail instruction, the group fields, the 30-line
    // height and both "at the foot" boxes. The field's mask is kept under a section named after
    // the field.
    EXPECT_EQ(ini.ReadString("Global", "Height", ""), "30");
    EXPECT_EQ(ini.ReadString("Global", "Baixo_Rodape", ""), "1");
    EXPECT_EQ(ini.ReadString("Global", "Sumario_Rodape", ""), "1");
    EXPECT_EQ(ini.ReadString(valor->Nome(), "Mascara", ""), ",0.00");

    // What the database says the report must show.
    QProcess consulta;
    // The sqlite3 command-line tool answers one line "count|sum" for the same joins and filter
    // with VALORMIN = 100. Those numbers are the reference for the printed totals and the CSV.
    consulta.start(QStringLiteral("sqlite3"),
                   {banco, QStringLiteral("select count(*) || '|' || sum(i.valor) from vendas v "
                                          "join itens_venda i on i.numero = v.numero where "
                                          "v.cliente <= 3 and i.valor >= 100")});
    ASSERT_TRUE(consulta.waitForFinished(30000));
    const QStringList resposta =
        QString::fromUtf8(consulta.readAllStandardOutput()).trimmed().split(u'|');
    ASSERT_EQ(resposta.size(), 2);
    const int itens = resposta[0].toInt();
    const double soma = resposta[1].toDouble();
    // More than ten items are required so that the report runs past its 30-line first page.
    ASSERT_GT(itens, 10);

    // ---- Visualizar: the prompt, the viewer, printing and the CSV ----
    TServidor servidor(dir.filePath(QStringLiteral("impressao")));
    ASSERT_NE(servidor.Porta, 0);
    qputenv("ZIDURIV_PORTA_IMPRESSAO", QByteArray::number(servidor.Porta));
    const QString csv = dir.filePath(QStringLiteral("vendas.csv"));
    QString pagina;
    int paginas = 0;
    bool perguntou = false;
    // The dialogs nest. The parameter prompt gets 100, and the viewer's handler is registered
    // before OK is clicked, because the viewer opens modally while the prompt's OK is being
    // handled.
    AoAbrirModal([&](QDialog *dlg) {
        auto *form = qobject_cast<TFormParam *>(dlg);
        if (!form)
            return;
        perguntou = true;
        auto *entrada = form->findChild<TNumEdit *>();
        ASSERT_NE(entrada, nullptr);
        QTest::keyClicks(entrada, QStringLiteral("100"));
        Captura(form, "5-parametro");
        AoAbrirModal([&](QDialog *d) {
            auto *viewer = qobject_cast<TFViewer *>(d);
            if (!viewer)
                return;
            janela_teste::EsperaPrimeiraPagina(viewer);
            pagina = viewer->Painel0->text();
            Captura(viewer, "6-visualizar");
            // Printed as a file on the print server.
            viewer->cb_Impressora->setCurrentIndex(2);
            viewer->cb_ImpressoraClick(2);
            viewer->ed_Porta->setEditText(QStringLiteral("vendas"));
            QTest::mouseClick(viewer->btnImprimeRelatorio, Qt::LeftButton);
            // Read after printing, once every page has been laid out.
            paginas = janela->RegRel().NumeroPaginas();
            // Then the CSV export.
            viewer->EscolheArquivoCsv = [&] { return csv; };
            viewer->cb_Impressora->setCurrentIndex(IndiceArquivoCsv);
            viewer->cb_ImpressoraClick(IndiceArquivoCsv);
            QTest::mouseClick(viewer->btnImprimeRelatorio, Qt::LeftButton);
            // Rejecting the viewer ends its modal loop, and with it the trigger of actVisualizar
            // below.
            viewer->reject();
        });
        form->BotaoOK()->click();
    });
    janela->actVisualizar->trigger();
    qunsetenv("ZIDURIV_PORTA_IMPRESSAO");
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(pagina, "Página 1");
    EXPECT_GT(paginas, 1);

    // The printed file: every page, with the totals the database gives.
    QByteArray impresso;
    const QDir saida(dir.filePath(QStringLiteral("impressao")));
    // The print server writes on its own time, so the directory is read up to 100 times, 50 ms
    // apart, until any file has content. All files are joined together.
    for (int i = 0; i < 100 && impresso.isEmpty(); ++i) {
        for (const QString &f : saida.entryList(QDir::Files))
            impresso += LeArquivo(saida.filePath(f));
        if (impresso.isEmpty())
            QTest::qWait(50);
    }
    const QString texto = QString::fromUtf8(impresso);
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por cliente"))) << texto.toStdString();
    // The page footer text appears once on each page, so its count must equal the number of pages.
    EXPECT_EQ(texto.count(QStringLiteral("Tarvo Ziduriv")), paginas);
    EXPECT_TRUE(texto.contains(QStringLiteral("Total geral"))) << texto.toStdString();
    // The database sum formatted with the report's own mask is the text the summary total must
    // print.
    const QString total = FormataNumero(QStringLiteral(",0.00"), soma);
    EXPECT_TRUE(texto.contains(total)) << total.toStdString() << "\n" << texto.toStdString();

    // The same pages as the headless runner lays out from the saved file.
    const QString runner = dir.filePath(QStringLiteral("runner.txt"));
    // The headless runner lays out the saved file with the same database and VALORMIN = 100. Its
    // text output must match the printed text exactly.
    const TExecucaoRunner r =
        ExecutaRunner({QStringLiteral("executar"), arquivo(), QStringLiteral("--banco"),
                       QStringLiteral("sqlite:") + banco, QStringLiteral("--param"),
                       QStringLiteral("VALORMIN=100"), QStringLiteral("--saida"),
                       dir.filePath("Relatorio"), QStringLiteral("--texto"), runner});
    EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(QString::fromUtf8(LeArquivo(runner)), texto);

    // The CSV: a heading and one row per item.
    const QList<QByteArray> linhas = LeArquivo(csv).trimmed().split('\n');
    EXPECT_EQ(linhas.size(), itens + 1);
}
