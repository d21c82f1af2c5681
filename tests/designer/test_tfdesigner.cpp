// The designer window driven as a user drives it: the report list and its
// headings, opening by click and Enter, the file commands with their
// questions answered on the message dialogs, the closing questions and a
// trial run into the page viewer over the demo database.
#include "app_de_teste.h"
#include "support_designer.h"
#include "support_janela.h"

#include "data/conexao.h"
#include "designer/folha_relatorios.h"
#include "designer/superficie.h"
#include "designer/tfdesigner.h"
#include "widgets/showmsg.h"
#include "widgets/viewer.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using designer_teste::Grava;
using designer_teste::Le;
using janela_teste::Dialogos;

namespace {

// The directory of sample reports in the source tree; the trailing slash lets a bare file name be
// appended directly.
const QString kFonte = QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio/");

// Each test gets a fresh temporary directory holding Relatorio/ and Relatorio/sistema/, with two
// sample reports copied in. Cria builds the window over that directory. The window's file dialog
// answers with escolha, its errors land in erros, and its message dialogs are answered from
// dialogos.
class JanelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppDeTeste();
        // The windows of the tests close and open again in one program.
        QApplication::setQuitOnLastWindowClosed(false);
        // mkpath creates Relatorio and its sistema subdirectory in one call; the ASSERT stops the
        // test before any window is built over a missing tree.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Relatorio/sistema")));
        for (const char *n : {"clientes.rel", "produtos_caros.rel"})
            QFile::copy(kFonte + QLatin1String(n), relatorios() + QLatin1String(n));
    }
    // The trailing slash lets callers append bare names, e.g. relatorios() + "clientes.bak".
    QString relatorios() const { return dir.filePath(QStringLiteral("Relatorio")) + u'/'; }

    // May be called more than once in a test; the assignment destroys the previous window. The
    // lambda captures this, so the file dialog gets escolha as it stands when the dialog is asked,
    // not when the window was made. Tests rely on this, changing escolha after Cria.
    void Cria(std::unique_ptr<TDataBaseReg> banco = nullptr) {
        janela = janela_teste::NovaJanela(
            dir.path(), erros, [this] { return escolha; }, std::move(banco));
        janela_teste::MostraAtiva(*janela);
    }
    TListaRelatorios *lista() const { return janela->SheetInicial->LBRelatorios; }
    // Texts of every row in display order, heading rows included.
    QStringList linhas() const {
        QStringList r;
        for (int i = 0; i < lista()->count(); ++i)
            r << lista()->item(i)->text();
        return r;
    }
    // Clicks the centre of the row whose text matches exactly. A failed ASSERT here returns only
    // from this helper, printing the text sought, and the calling test goes on.
    void Clica(const QString &texto) {
        // indexOf gives -1 when no row matches, which the ASSERT below catches; the cast narrows
        // qsizetype to the int row type.
        const int linha = static_cast<int>(linhas().indexOf(texto));
        ASSERT_GE(linha, 0) << texto.toStdString();
        // visualItemRect is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect r = lista()->visualItemRect(lista()->item(linha));
        QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Closes the window as its close box does; true when it closed.
    bool Fecha() { return janela->close(); }

    // Declared before janela so that members are destroyed in reverse order: the window goes
    // first, then QTemporaryDir removes the directory the window was using.
    QTemporaryDir dir;
    std::unique_ptr<TFDesigner> janela;
    QStringList erros;
    QString escolha; // what the file dialog answers
    Dialogos dialogos;
};

// Any pixel of the colour in the rectangle of the image.
bool TemCor(const QImage &img, const QRect &r, QColor cor) {
    // QRect's right() and bottom() are the last pixels inside, hence <=. Returns at the first
    // exact match, and false for an empty rectangle. Antialiased shades near the colour do not
    // count.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) == cor)
                return true;
    return false;
}

} // namespace

TEST_F(JanelaTest, ListaComCabecalhosDesenhados) {
    // abc.rel and Abd.rel land under one [A] heading and sort as abc before Abd, so grouping and
    // order ignore case. leia.txt is not a .rel file and never appears in the list.
    for (const char *n : {"abc.rel", "Abd.rel", "b.rel", "leia.txt"})
        ASSERT_TRUE(Grava(relatorios() + QLatin1String(n), "[Global]\r\n"));
    Cria();
    // The caption before any report is opened; it differs from the caption set once one is opened.
    EXPECT_EQ(janela->windowTitle(), "Tarvo Ziduriv - Manutenção de Relatórios - Versão 5.00");
    EXPECT_EQ(linhas(), (QStringList{"[A]--------------------------", "abc.rel", "Abd.rel",
                                     "[B]--------------------------", "b.rel",
                                     "[C]--------------------------", "clientes.rel",
                                     "[P]--------------------------", "produtos_caros.rel"}));
    EXPECT_EQ(janela->PageControl->tabText(0), "     Relatórios     ");
    EXPECT_EQ(janela->PageControl->tabText(2), "     SQL´s     ");
    EXPECT_EQ(janela->Painel[0]->width(), 70);
    EXPECT_EQ(janela->Painel[2]->width(), 500);
    // Panel 3 shows today's date in the text TextoDataDeHoje builds.
    EXPECT_EQ(janela->Painel[3]->text(), TextoDataDeHoje(QDate::currentDate()));

    // Headings red on white; a selected report white on navy; rows 14 high
    // unless the font needs more.
    lista()->setCurrentRow(2);
    const QImage img = lista()->viewport()->grab().toImage();
    const QRect cab = lista()->visualItemRect(lista()->item(0));
    const QRect sel = lista()->visualItemRect(lista()->item(2));
    // For example, a font 17 pixels high gives rows 17 high, and a font 12 high gives 14.
    EXPECT_EQ(cab.height(), std::max(14, QFontMetrics(lista()->font()).height()));
    EXPECT_TRUE(TemCor(img, cab, Qt::red));
    // Sampled one pixel in from the right edge, at mid-height, where the heading's dashes have
    // ended and only background shows.
    EXPECT_EQ(img.pixelColor(cab.right() - 1, cab.center().y()), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(sel.right() - 1, sel.center().y()), QColor(0, 0, 0x80));
    EXPECT_TRUE(TemCor(img, sel, Qt::white));
    EXPECT_FALSE(TemCor(img, lista()->visualItemRect(lista()->item(1)), Qt::red));
}

TEST_F(JanelaTest, AbrePorCliqueEEnter) {
    Cria();
    // A heading row opens nothing, so the document keeps no report file.
    Clica(QStringLiteral("[C]--------------------------"));
    EXPECT_TRUE(janela->Documento().ReportFile.isEmpty());

    Clica(QStringLiteral("clientes.rel"));
    TDocumento &doc = janela->Documento();
    EXPECT_EQ(doc.ReportFile, "clientes.rel");
    // Once a report is open, the caption takes this form, naming the file.
    EXPECT_EQ(janela->windowTitle(), "Gerador de Relatórios - clientes.rel (v5.00)");
    EXPECT_FALSE(doc.Modified());
    ASSERT_GT(doc.NumeroBandas(), 0);
    // The surface shows each band at its place and each object at its pixels.
    const TDocBanda *b = doc.BandasNaSuperficie().first();
    TBanda *wb = janela->PBandas->WidgetBanda(b);
    ASSERT_NE(wb, nullptr);
    // The first band sits at the top of the surface and spans its full width.
    EXPECT_EQ(wb->geometry(), QRect(0, 0, doc.LarguraSuperficie(), b->Height));
    EXPECT_EQ(wb->Caption(), "Cabeçalho de Página");
    ASSERT_GT(b->NumeroObjetos(), 0);
    const TDocObjeto *o = b->Objeto(0);
    TTexto *wo = janela->PBandas->WidgetObjeto(o);
    ASSERT_NE(wo, nullptr);
    EXPECT_EQ(wo->parentWidget(), wb);
    // Object geometry is relative to its band widget, so the document's Left and Top map straight
    // to widget coordinates.
    EXPECT_EQ(wo->geometry(), QRect(o->Left, o->Top, o->Width, o->Height));
    EXPECT_EQ(wo->Lines(), o->Linhas);

    // Focus first, so the key event goes to the list.
    lista()->setFocus();
    lista()->setCurrentRow(lista()->Linha(QStringLiteral("produtos_caros.rel")));
    // Enter opens the current row. doc, taken before, is still checked afterwards, so Documento()
    // returns the same object across openings.
    QTest::keyClick(lista(), Qt::Key_Return);
    EXPECT_EQ(doc.ReportFile, "produtos_caros.rel");
    EXPECT_EQ(janela->windowTitle(), "Gerador de Relatórios - produtos_caros.rel (v5.00)");
    // On failure, the joined messages are printed.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(JanelaTest, SalvarGuardaBackupDaVersaoAnterior) {
    Cria();
    Clica(QStringLiteral("clientes.rel"));
    // Read before any save, to compare with the backup.
    const QByteArray original = Le(relatorios() + "clientes.rel");
    // A change through the configuration menu marks the report modified.
    janela->mnPermParcial->trigger();
    EXPECT_EQ(janela->Painel[1]->text(), "Modificado");
    EXPECT_FALSE(janela->PageControl->isTabEnabled(3));
    janela->actSalvar->trigger();
    // The backup replaces the .rel extension with .bak and holds the bytes from before the save.
    EXPECT_EQ(Le(relatorios() + "clientes.bak"), original);
    const QByteArray salvo = Le(relatorios() + "clientes.rel");
    EXPECT_TRUE(salvo.contains("TipoPermissaoU=2\r\n"));
    EXPECT_EQ(janela->Painel[1]->text(), "");
    EXPECT_EQ(janela->windowTitle(), "Gerador de Relatórios - clientes.rel (v5.00)");
    // Saved twice, the backup holds the version before the last save.
    janela->mnPermTotal->trigger();
    janela->actSalvar->trigger();
    EXPECT_EQ(Le(relatorios() + "clientes.bak"), salvo);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(JanelaTest, SalvarComoSobreArquivoExistenteRespondidoNao) {
    Cria();
    Clica(QStringLiteral("clientes.rel"));
    const QByteArray outro = Le(relatorios() + "produtos_caros.rel");
    janela->mnPermParcial->trigger();
    // The chosen name is the other existing report, so Salvar Como asks about overwriting.
    escolha = relatorios() + "produtos_caros.rel";
    dialogos.respostas = {QStringLiteral("Não")};
    // Armed before the action, since the action opens the message dialog.
    dialogos.Arma();
    janela->actSalvarComo->trigger();
    EXPECT_EQ(dialogos.vistos, QStringList{"Este Arquivo já Existe, Deseja Sobrescrever ?"});
    // Refusing the overwrite keeps the old name, leaves the other file untouched and keeps the
    // change unsaved.
    EXPECT_EQ(janela->Documento().ReportFile, "clientes.rel");
    EXPECT_EQ(Le(relatorios() + "produtos_caros.rel"), outro);
    EXPECT_TRUE(janela->Documento().Modified());

    // "Salvar" afterwards writes to the report's own file.
    janela->actSalvar->trigger();
    EXPECT_TRUE(Le(relatorios() + "clientes.rel").contains("TipoPermissaoU=2\r\n"));
    EXPECT_EQ(Le(relatorios() + "produtos_caros.rel"), outro);

    // A new name is taken, listed and shown in the caption.
    escolha = relatorios() + "copia.rel";
    janela->actSalvarComo->trigger();
    EXPECT_EQ(janela->Documento().ReportFile, "copia.rel");
    // Equal to clientes.rel because that was saved just above and nothing changed since.
    EXPECT_EQ(Le(relatorios() + "copia.rel"), Le(relatorios() + "clientes.rel"));
    EXPECT_GE(lista()->Linha(QStringLiteral("copia.rel")), 0);
    EXPECT_EQ(janela->windowTitle(), "Gerador de Relatórios - copia.rel (v5.00)");
}

TEST_F(JanelaTest, ExcluirRelatorioDoSistemaRecusadoEOutroExcluido) {
    // The system directory written in capitals is refused all the same.
    const QString sistema = dir.filePath(QStringLiteral("Relatorio/sistema/"));
    // The system directory is the sistema subdirectory made in SetUp.
    ASSERT_TRUE(QFile::copy(kFonte + "clientes.rel", sistema + "sis.rel"));
    Cria();
    // The answer uses capitals. The renames below make the directories on disk match them, after
    // the window was built over the lower-case names, so the refusal has to recognise the system
    // directory whatever its case.
    escolha = dir.path() + QStringLiteral("/RELATORIO/SISTEMA/sis.rel");
    QFile::rename(dir.filePath("Relatorio"), dir.filePath("RELATORIO"));
    QFile::rename(dir.filePath("RELATORIO/sistema"), dir.filePath("RELATORIO/SISTEMA"));
    janela->actAbrir->trigger();
    ASSERT_EQ(janela->Documento().ReportFile, "sis.rel");
    // "Sim" confirms the deletion; "OK" acknowledges the refusal that follows.
    dialogos.respostas = {QStringLiteral("Sim"), QStringLiteral("OK")};
    dialogos.Arma();
    janela->actExcluirRel->trigger();
    EXPECT_EQ(dialogos.vistos, (QStringList{"Deseja realmente excluir o arquivo sis.rel?",
                                            "Este arquivo do sistema não pode ser excluído !"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("RELATORIO/SISTEMA/sis.rel")));
    EXPECT_EQ(janela->Documento().ReportFile, "sis.rel");

    // A report elsewhere: "Não" keeps it, "Sim" deletes it and clears the design.
    escolha = dir.filePath("RELATORIO/clientes.rel");
    janela->actAbrir->trigger();
    // Resets both the answers and the record of texts seen before the next round.
    dialogos = {};
    // A single "Não": the confirmation is refused and no second dialog follows.
    dialogos.respostas = {QStringLiteral("Não")};
    dialogos.Arma();
    janela->actExcluirRel->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath("RELATORIO/clientes.rel")));
    dialogos = {};
    dialogos.respostas = {QStringLiteral("Sim"), QStringLiteral("OK")};
    dialogos.Arma();
    janela->actExcluirRel->trigger();
    EXPECT_EQ(dialogos.vistos, (QStringList{"Deseja realmente excluir o arquivo clientes.rel?",
                                            "Arquivo excluído com êxito !"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("RELATORIO/clientes.rel")));
    // Linha returns -1 for a text no row holds.
    EXPECT_EQ(lista()->Linha(QStringLiteral("clientes.rel")), -1);
    EXPECT_TRUE(janela->Documento().ReportFile.isEmpty());
    // Deleting the open report empties the design and returns to the first sheet.
    EXPECT_EQ(janela->Documento().NumeroBandas(), 0);
    EXPECT_EQ(janela->PageControl->currentIndex(), 0);
}

TEST_F(JanelaTest, PerguntasAoFechar) {
    Cria();
    // No answers are armed: an unchanged window closes without asking.
    EXPECT_TRUE(Fecha()); // nothing changed: closes at once

    // A new window replaces the one just closed.
    Cria();
    Clica(QStringLiteral("clientes.rel"));
    const QByteArray original = Le(relatorios() + "clientes.rel");
    janela->mnPermParcial->trigger();
    // "Cancelar" on the save question keeps the window open.
    dialogos.respostas = {QStringLiteral("Cancelar")};
    dialogos.Arma();
    EXPECT_FALSE(Fecha());
    EXPECT_EQ(dialogos.vistos, QStringList{"Deseja salvar as alterações do relatório ?"});

    // "Sim", then "Não" to overwriting: the window stays, nothing written.
    dialogos = {};
    dialogos.respostas = {QStringLiteral("Sim"), QStringLiteral("Não")};
    dialogos.Arma();
    EXPECT_FALSE(Fecha());
    // The close path asks its overwrite question in its own wording, distinct from Salvar Como's,
    // and both texts are compared exactly.
    EXPECT_EQ(dialogos.vistos, (QStringList{"Deseja salvar as alterações do relatório ?",
                                            "Este arquivo já existe, deseja sobrescrever ?"}));
    // Refusing the overwrite writes nothing.
    EXPECT_EQ(Le(relatorios() + "clientes.rel"), original);

    dialogos = {};
    // Three answers: save, overwrite, and acknowledge the success notice.
    dialogos.respostas = {QStringLiteral("Sim"), QStringLiteral("Sim"), QStringLiteral("OK")};
    dialogos.Arma();
    EXPECT_TRUE(Fecha());
    EXPECT_EQ(dialogos.vistos, (QStringList{"Deseja salvar as alterações do relatório ?",
                                            "Este arquivo já existe, deseja sobrescrever ?",
                                            "O arquivo foi salvo com êxito !"}));
    EXPECT_TRUE(Le(relatorios() + "clientes.rel").contains("TipoPermissaoU=2\r\n"));

    // "Não" closes without writing.
    Cria();
    Clica(QStringLiteral("produtos_caros.rel"));
    const QByteArray produtos = Le(relatorios() + "produtos_caros.rel");
    // A different change, on the other report, for the round that refuses to save.
    janela->mnComprimido->trigger();
    dialogos = {};
    dialogos.respostas = {QStringLiteral("Não")};
    dialogos.Arma();
    EXPECT_TRUE(Fecha());
    EXPECT_EQ(Le(relatorios() + "produtos_caros.rel"), produtos);
}

TEST_F(JanelaTest, FecharDesenhoNuncaSalvoPedeNome) {
    Cria();
    // A new design has no file name, so saving it on close goes through the file dialog.
    janela->mnPermParcial->trigger(); // a new design, changed
    // The name prompt cancelled: the window stays open and nothing is written.
    escolha.clear();
    // Only one answer is needed, since the cancelled name prompt ends the close.
    dialogos.respostas = {QStringLiteral("Sim")};
    dialogos.Arma();
    EXPECT_FALSE(Fecha());
    EXPECT_TRUE(janela->Documento().Modified());
    // Named: written there, then closed.
    escolha = relatorios() + "novo.rel";
    dialogos = {};
    // No overwrite question arises because novo.rel does not exist; "OK" acknowledges the success
    // notice.
    dialogos.respostas = {QStringLiteral("Sim"), QStringLiteral("OK")};
    dialogos.Arma();
    EXPECT_TRUE(Fecha());
    EXPECT_TRUE(Le(relatorios() + "novo.rel").contains("TipoPermissaoU=2\r\n"));
}

TEST_F(JanelaTest, MenusDeConfiguracaoEProximaFolha) {
    Cria();
    Clica(QStringLiteral("clientes.rel"));
    // Once a report is open, both pop-up menus appear on the menu bar.
    EXPECT_TRUE(janela->menuBar()->actions().contains(janela->PopConfig->menuAction()));
    EXPECT_TRUE(janela->menuBar()->actions().contains(janela->PopEditar->menuAction()));
    EXPECT_EQ(janela->mnChecarInstrucao->shortcut(), QKeySequence(Qt::Key_F9));

    // With no permission, tabs 2 and 3 are disabled, so F10 below skips them.
    janela->mnPermNenhuma->trigger();
    EXPECT_FALSE(janela->PageControl->isTabEnabled(2));
    EXPECT_FALSE(janela->PageControl->isTabEnabled(3));
    // F10 goes round the sheets the user may enter.
    QTest::keyClick(janela.get(), Qt::Key_F10);
    EXPECT_EQ(janela->PageControl->currentWidget(), janela->SheetRel);
    QTest::keyClick(janela.get(), Qt::Key_F10);
    EXPECT_EQ(janela->PageControl->currentIndex(), 0);
    janela->mnPermTotal->trigger();
    // With full permission, F10 from tab 3 goes round to 0.
    janela->PageControl->setCurrentIndex(3);
    QTest::keyClick(janela.get(), Qt::Key_F10);
    EXPECT_EQ(janela->PageControl->currentIndex(), 0);

    // "Comprimido" rescales the surface: a band of n lines becomes n x 15 high.
    const TDocBanda *b = janela->Documento().BandasNaSuperficie().first();
    // Normal scale is 19 pixels per line; e.g. a band 57 high holds 3 lines and must become 45
    // when compressed. Integer division drops any remainder.
    const int linhas = b->Height / 19;
    janela->mnComprimido->trigger();
    EXPECT_EQ(janela->PBandas->WidgetBanda(b)->height(), linhas * 15);
    EXPECT_TRUE(janela->mnComprimido->isChecked());

    // Commands follow the selection on the Designer sheet.
    janela->PageControl->setCurrentWidget(janela->SheetRel);
    // With nothing selected on the Designer sheet, delete is off while inserting a band is on.
    EXPECT_FALSE(janela->mnExcluir->isEnabled());
    EXPECT_TRUE(janela->btnBanda->isEnabled());
    TBanda *wb = janela->PBandas->WidgetBanda(b);
    // Scans a 4-pixel grid from (1,1) for the first point with no child widget, so the click lands
    // on the band itself.
    QPoint livre(-1, -1); // a point of the band that no object covers
    for (int y = 1; y < wb->height() && livre.x() < 0; y += 4)
        for (int x = 1; x < wb->width() && livre.x() < 0; x += 4)
            if (!wb->childAt(x, y))
                livre = QPoint(x, y);
    ASSERT_GE(livre.x(), 0);
    // Clicking bare band area selects the band: delete turns on, copy stays off, and panel 0 reads
    // "0 : 0".
    QTest::mouseClick(wb, Qt::LeftButton, {}, livre);
    EXPECT_EQ(janela->Painel[0]->text(), "0 : 0");
    EXPECT_TRUE(janela->mnExcluir->isEnabled());
    EXPECT_FALSE(janela->mnCopiar->isEnabled());
    const TDocObjeto *o = b->Objeto(0);
    // Clicking an object near its corner selects it and enables copy.
    QTest::mouseClick(janela->PBandas->WidgetObjeto(o), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(janela->mnCopiar->isEnabled());
    EXPECT_EQ(janela->Painel[0]->text(), "1 : 1");
    // Leaving the Designer sheet disables the selection commands again.
    janela->PageControl->setCurrentIndex(0);
    EXPECT_FALSE(janela->mnCopiar->isEnabled());
    EXPECT_FALSE(janela->mnChecarInstrucao->isEnabled());
}

TEST_F(JanelaTest, ComandosDaSelecaoMudamASuperficie) {
    Cria();
    Clica(QStringLiteral("clientes.rel"));
    janela->PageControl->setCurrentWidget(janela->SheetRel);
    TDocumento &doc = janela->Documento();
    TDocBanda *b = doc.BandasNaSuperficie().first();
    TDocObjeto *o = b->Objeto(0);
    // The name and count are kept to check the state after the deletion below.
    const QString nome = o->Nome();
    const int antes = b->NumeroObjetos();
    QTest::mouseClick(janela->PBandas->WidgetObjeto(o), Qt::LeftButton, {}, QPoint(2, 2));
    // Copy, then paste onto the band: a new widget one line and one cell away.
    QTest::keyClick(janela.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(janela->btnColar->isEnabled());
    // Per the comment above, the band becomes the paste target rather than the copied object.
    doc.SelectObject(b, false);
    QTest::keyClick(janela.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(b->NumeroObjetos(), antes + 1);
    // The pasted copy is appended, so it sits at index antes.
    const TDocObjeto *copia = b->Objeto(antes);
    TTexto *wc = janela->PBandas->WidgetObjeto(copia);
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->geometry(), QRect(copia->Left, copia->Top, copia->Width, copia->Height));
    EXPECT_EQ(janela->Painel[1]->text(), "Modificado");
    // Ctrl+D deletes the selected text and its widget.
    QTest::mouseClick(janela->PBandas->WidgetObjeto(o), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(janela.get(), Qt::Key_D, Qt::ControlModifier);
    // Gone from both the document's name lookup and the surface's widgets, with the object count
    // back to what it was.
    EXPECT_EQ(doc.ProcuraElemento(nome), nullptr);
    EXPECT_EQ(janela->PBandas->findChild<TTexto *>(nome), nullptr);
    EXPECT_EQ(b->NumeroObjetos(), antes);
}

TEST_F(JanelaTest, VisualizarAbreOViewerSobreOBancoDeDemonstracao) {
    const QString arquivoBanco = dir.filePath(QStringLiteral("tarvo.db"));
    // CriaBancoDemo returns an empty string on success; otherwise its message is shown by the
    // failed check.
    ASSERT_EQ(janela_teste::CriaBancoDemo(arquivoBanco), "");
    Cria(janela_teste::BancoDemoSomenteLeitura(arquivoBanco));
    // Pages are written into the temporary directory.
    janela->RegRel().DiretorioPaginas = dir.path();
    Clica(QStringLiteral("clientes.rel"));

    QString pagina;
    bool tinta = false;
    // Runs when a modal dialog opens. trigger() blocks in that dialog, so the checks happen while
    // the viewer is up. Dialogs other than the viewer are ignored.
    AoAbrirModal([&](QDialog *dlg) {
        auto *viewer = qobject_cast<TFViewer *>(dlg);
        if (!viewer)
            return;
        // The first page is drawn once the viewer is up.
        janela_teste::EsperaPrimeiraPagina(viewer);
        pagina = viewer->Painel0->text();
        const QImage &img = viewer->ImagemPagina();
        // Stops at the first pixel darker than mid-grey, which shows that something was printed on
        // the page.
        for (int y = 0; y < img.height() && !tinta; ++y)
            for (int x = 0; x < img.width() && !tinta; ++x)
                tinta = qGray(img.pixel(x, y)) < 128;
        // The report registry is active only while the viewer is showing; after reject it is
        // inactive again.
        EXPECT_TRUE(janela->RegRel().Ativo());
        // Closing the viewer lets trigger() return to the test.
        viewer->reject();
    });
    janela->actVisualizar->trigger();
    EXPECT_EQ(pagina, "Página 1");
    EXPECT_TRUE(tinta);
    EXPECT_FALSE(janela->RegRel().Ativo());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    // A report that fails to open shows the failure and leaves the design as it is.
    ASSERT_TRUE(Grava(relatorios() + "quebrado.rel",
                      "[Global]\r\nSqlDetalhe=X\r\n[Sqls]\r\nX=<select * from nada\xff\r\n"));
    escolha = relatorios() + "quebrado.rel";
    janela->actAbrir->trigger();
    ASSERT_EQ(janela->Documento().ReportFile, "quebrado.rel");
    janela->actVisualizar->trigger();
    // The failure is reported through erros, and the registry is left inactive.
    EXPECT_FALSE(erros.isEmpty());
    EXPECT_FALSE(janela->RegRel().Ativo());
}
