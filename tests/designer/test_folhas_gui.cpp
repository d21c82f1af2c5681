// The SQL, parameter and settings sheets of the designer window driven as a
// user drives them: buttons clicked, keys typed into the real widgets,
// questions answered on the message dialogs; checked on what the sheets show
// and on the saved report file.  Checks that touch the database run against
// the SQLite demo site, and against PostgreSQL when ZIDURIV_PG names a server.
#include "app_de_teste.h"
#include "support_designer.h"
#include "support_janela.h"

#include "base/regini.h"
#include "data/conexao.h"
#include "designer/edicao_sql.h"
#include "designer/folha_parametros.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/parametros_gerais.h"
#include "designer/superficie.h"
#include "designer/tfdesigner.h"
#include "widgets/showmsg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using designer_teste::Grava;
using janela_teste::Dialogos;
using janela_teste::DigitaNaGrade;
using janela_teste::Marca;

namespace {

QStringList itens(const QComboBox *c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

QStringList itens(const QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// The demo database, made once for the program.
QString BancoDemo() {
    static QTemporaryDir dir;
    static QString arquivo;
    if (arquivo.isEmpty()) {
        const QString caminho = dir.filePath(QStringLiteral("tarvo.db"));
        if (janela_teste::CriaBancoDemo(caminho).isEmpty())
            arquivo = caminho;
    }
    return arquivo;
}

class FolhasTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppDeTeste();
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Relatorio")));
    }
    QString relatorios() const { return dir.filePath(QStringLiteral("Relatorio")) + u'/'; }

    void Cria(std::unique_ptr<TDataBaseReg> banco = nullptr) {
        TInicioDesigner inicio;
        inicio.ParamsPredefinidos = {QStringLiteral("CLIENTE"), QStringLiteral("DATAFIM"),
                                     QStringLiteral("DATAINI")};
        inicio.TextosParams = {QStringLiteral("Código do cliente"), QStringLiteral("Data final"),
                               QStringLiteral("Data inicial")};
        janela = janela_teste::NovaJanela(
            dir.path(), erros, [this] { return escolha; }, std::move(banco), inicio);
        janela_teste::MostraAtiva(*janela);
    }

    // Clicks the sheet's tab.
    void Folha(QWidget *folha) {
        QTabBar *abas = janela->PageControl->tabBar();
        const QRect r = abas->tabRect(janela->PageControl->indexOf(folha));
        QTest::mouseClick(abas, Qt::LeftButton, {}, r.center());
    }
    QWidget *folhaAtual() const { return janela->PageControl->currentWidget(); }

    // Replaces the text of a line edit or spin box as a user does.
    static void Digita(QWidget *w, const QString &texto) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, texto);
    }
    // Chooses an item of a combo box with the keyboard.
    static void Escolhe(QComboBox *c, const QString &texto) {
        c->setFocus();
        const int alvo = c->findText(texto);
        ASSERT_GE(alvo, 0) << texto.toStdString();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < alvo; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentText(), texto);
    }

    // "Salvar Como" into the report directory; the file as written.
    TRegIniFile Salva(const QString &nome = QStringLiteral("folhas.rel")) {
        escolha = relatorios() + nome;
        QFile::remove(escolha);
        janela->actSalvarComo->trigger();
        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        return TRegIniFile(escolha);
    }

    TFolhaSql *sqls() const { return janela->SheetQuery; }
    TFolhaRelatorios *gerais() const { return janela->SheetInicial; }
    TFolhaParametros *params() const { return janela->SheetParametros; }

    QTemporaryDir dir;
    std::unique_ptr<TFDesigner> janela;
    QStringList erros;
    QString escolha;
    Dialogos dialogos;
};

const QString kGlobal = QStringLiteral("Global");

} // namespace

// ---- SQL sheet ----

TEST_F(FolhasTest, InstrucoesSaoCriadasExcluidasERenomeadasEmTodasAsListas) {
    Cria();
    TDocumento &doc = janela->Documento();
    Folha(sqls());
    ASSERT_EQ(folhaAtual(), sqls());
    EXPECT_FALSE(sqls()->Cb_Sqls->isEnabled());
    EXPECT_FALSE(sqls()->BtnExcluir->isEnabled());

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(sqls()->BtnNovo, Qt::LeftButton);
    EXPECT_EQ(itens(sqls()->Cb_Sqls), (QStringList{"SQL1", "SQL2", "SQL3"}));
    EXPECT_EQ(sqls()->Cb_Sqls->currentText(), "SQL3");
    EXPECT_EQ(sqls()->Ed_NomeInst->text(), "SQL3");
    EXPECT_EQ(QApplication::focusWidget(), sqls()->Editor("SQL3"));
    EXPECT_TRUE(sqls()->BtnExcluir->isEnabled());
    EXPECT_EQ(itens(gerais()->Cb_SqlDetalhe), (QStringList{"SQL1", "SQL2", "SQL3"}));
    EXPECT_EQ(itens(gerais()->cb_SqlGrupo), (QStringList{"SQL1", "SQL2", "SQL3"}));

    // What is typed is the instruction's text; Tab puts two blanks.
    QTest::keyClicks(sqls()->Editor("SQL3"), "select");
    QTest::keyClick(sqls()->Editor("SQL3"), Qt::Key_Tab);
    QTest::keyClicks(sqls()->Editor("SQL3"), "1");
    EXPECT_EQ(doc.ProcuraSql(u"SQL3")->Texto, QStringList{"select  1"});
    EXPECT_EQ(QApplication::focusWidget(), sqls()->Editor("SQL3"));
    EXPECT_EQ(janela->Painel[1]->text(), "Modificado");

    // Deleting SQL2: "Não" keeps it, "Sim" deletes it; the next new one
    // takes its name again.
    Escolhe(sqls()->Cb_Sqls, "SQL2");
    EXPECT_EQ(sqls()->PSqls->currentWidget(), sqls()->Editor("SQL2"));
    dialogos.Responde({"Não"});
    QTest::mouseClick(sqls()->BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(dialogos.vistos, QStringList{MsgExcluirSql});
    EXPECT_EQ(doc.NumeroSqls(), 3);
    dialogos.Responde({"Sim"});
    QTest::mouseClick(sqls()->BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(itens(sqls()->Cb_Sqls), (QStringList{"SQL1", "SQL3"}));
    EXPECT_EQ(sqls()->Cb_Sqls->currentIndex(), -1);
    EXPECT_EQ(sqls()->Ed_NomeInst->text(), "");
    EXPECT_EQ(sqls()->Editor("SQL2"), nullptr);
    QTest::mouseClick(sqls()->BtnNovo, Qt::LeftButton);
    EXPECT_EQ(itens(sqls()->Cb_Sqls), (QStringList{"SQL1", "SQL2", "SQL3"}));
    EXPECT_EQ(itens(gerais()->Cb_SqlDetalhe), (QStringList{"SQL1", "SQL3", "SQL2"}));

    // A field bound to SQL1, and SQL1 chosen for the detail and the groups.
    TDocBanda *banda = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *campo = doc.NovoObjeto(banda, true);
    campo->LigSql = QStringLiteral("SQL1");
    campo->CampoDb = QStringLiteral("NOME");
    Folha(gerais());
    Escolhe(gerais()->Cb_SqlDetalhe, "SQL1");
    Escolhe(gerais()->cb_SqlGrupo, "SQL3");
    // Delete leaves the choice empty.
    QTest::keyClick(gerais()->cb_SqlGrupo, Qt::Key_Delete);
    EXPECT_EQ(gerais()->cb_SqlGrupo->currentIndex(), -1);
    EXPECT_EQ(doc.Config.SqlGrupo, "");
    Escolhe(gerais()->cb_SqlGrupo, "SQL1");

    // Renaming SQL1 to clientes (typed in lower case) reaches every list and
    // the field.
    Folha(sqls());
    Escolhe(sqls()->Cb_Sqls, "SQL1");
    Digita(sqls()->Ed_NomeInst, "clientes");
    EXPECT_EQ(sqls()->Ed_NomeInst->text(), "CLIENTES");
    QTest::keyClick(sqls()->Ed_NomeInst, Qt::Key_Return);
    EXPECT_EQ(itens(sqls()->Cb_Sqls), (QStringList{"CLIENTES", "SQL2", "SQL3"}));
    EXPECT_EQ(sqls()->Cb_Sqls->currentText(), "CLIENTES");
    EXPECT_EQ(itens(gerais()->Cb_SqlDetalhe), (QStringList{"CLIENTES", "SQL3", "SQL2"}));
    EXPECT_EQ(gerais()->Cb_SqlDetalhe->currentText(), "CLIENTES");
    EXPECT_EQ(gerais()->cb_SqlGrupo->currentText(), "CLIENTES");
    EXPECT_EQ(campo->LigSql, "CLIENTES");

    // Refused names: the box gets the old name back.
    const struct {
        const char *nome, *mensagem;
    } recusados[] = {{"sql2", "Nome da Instrução Sql já existe!"},
                     {"CLIENTES", "Nome da Instrução Sql já existe!"},
                     {"1X", "Nome Inválido ou Existente !"},
                     {"BTNNOVO", "Nome Inválido ou Existente !"}};
    for (const auto &r : recusados) {
        Digita(sqls()->Ed_NomeInst, QString::fromUtf8(r.nome));
        dialogos.Responde({"OK"});
        QTest::mouseClick(sqls()->BtnNomeOk, Qt::LeftButton);
        EXPECT_EQ(dialogos.vistos, QStringList{QString::fromUtf8(r.mensagem)}) << r.nome;
        EXPECT_EQ(sqls()->Ed_NomeInst->text(), "CLIENTES") << r.nome;
    }

    const TRegIniFile ini = Salva();
    EXPECT_EQ(ini.ReadString(kGlobal, "SqlDetalhe", {}), "CLIENTES");
    EXPECT_EQ(ini.ReadString(kGlobal, "SqlGrupo", {}), "CLIENTES");
    EXPECT_EQ(ini.ReadString(campo->Nome(), "LigSql", {}), "CLIENTES");
    QStringList texto;
    ini.ReadList("Sqls", "SQL3", texto);
    EXPECT_EQ(texto, QStringList{"select  1"});
    QStringList chaves;
    ini.ReadSection("Sqls", chaves);
    EXPECT_EQ(chaves, (QStringList{"CLIENTES", "SQL3", "SQL2"}));
}

TEST_F(FolhasTest, SubstituirTrocaNaInstrucaoEscolhida) {
    Cria();
    Folha(sqls());
    const struct {
        const char *texto, *antigo, *novo, *resultado;
    } casos[] = {
        {"aabb", "ab", "a", "aa"}, // pieces made by a replacement are replaced again
        {"aa", "a", "ab", "abab"}, // the new text holds the old: each once
        {"x [*$%#@] x", "x", "yx", "yx [*$%#@] yx"},
        {"abc", "", "z", "abc"}, // an empty old text changes nothing
        {"abc", "b", "b", "abc"},
    };
    for (const auto &c : casos) {
        QTest::mouseClick(sqls()->BtnNovo, Qt::LeftButton);
        const QString nome = sqls()->Escolhida();
        QTest::keyClicks(sqls()->Editor(nome), QString::fromUtf8(c.texto));
        Digita(sqls()->edOld, QString::fromUtf8(c.antigo));
        Digita(sqls()->edNew, QString::fromUtf8(c.novo));
        QTest::mouseClick(sqls()->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(sqls()->Editor(nome)->toPlainText(), QString::fromUtf8(c.resultado)) << c.texto;
        EXPECT_EQ(janela->Documento().ProcuraSql(nome)->Texto.join('\n'),
                  QString::fromUtf8(c.resultado))
            << c.texto;
    }
}

// ---- Parameter sheet ----

TEST_F(FolhasTest, GradeDeParametrosComTeclasBotoesEListas) {
    Cria();
    TDocumento &doc = janela->Documento();
    Folha(params());
    TGradeParametros *g = params()->SG_Param;
    EXPECT_EQ(g->columnWidth(1), 122);
    EXPECT_EQ(g->columnWidth(6), 400);
    EXPECT_EQ(g->model()->headerData(3, Qt::Horizontal).toString(), "Tipo Dado [F4-Lista]");

    // Typing a row: names in upper case, Return goes right, F4 on the type
    // column opens the type menu.
    g->setFocus();
    g->setCurrentCell(0, 1);
    DigitaNaGrade(g, "codcli");
    EXPECT_EQ(g->currentColumn(), 2);
    DigitaNaGrade(g, "Cliente");
    EXPECT_EQ(g->currentColumn(), 3);
    QTest::keyClick(g, Qt::Key_F4);
    ASSERT_TRUE(params()->PMn_Param->isVisible());
    QStringList tipos;
    for (QAction *a : params()->PMn_Param->actions())
        tipos << a->text();
    EXPECT_EQ(tipos, ItensMenuTipo());
    QTest::keyClick(params()->PMn_Param, Qt::Key_Down);
    QTest::keyClick(params()->PMn_Param, Qt::Key_Return);
    EXPECT_EQ(doc.Parametros[0].mid(1, 3), (QStringList{"CODCLI", "Cliente", "Numerico"}));
    EXPECT_EQ(g->item(0, 3)->text(), "Numerico");

    // Return walks to the last column and back to the name.
    for (int de : {3, 4, 5, 6}) {
        g->setCurrentCell(0, de);
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->currentColumn(), de + 1);
    }
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);

    // Insert and "+" append rows; F4 on a name takes a predefined one.
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 1);
    QTest::keyClick(g, Qt::Key_F4);
    ASSERT_TRUE(params()->LP->isVisible());
    EXPECT_EQ(itens(params()->LP), (QStringList{"CLIENTE", "DATAFIM", "DATAINI"}));
    // No entry is chosen until the user moves to one.
    EXPECT_TRUE(params()->LP->selectedItems().isEmpty());
    QTest::keyClick(params()->LP, Qt::Key_Down);
    QTest::keyClick(params()->LP, Qt::Key_Return);
    EXPECT_FALSE(params()->LP->isVisible());
    EXPECT_EQ(g->item(1, 1)->text(), "DATAFIM");
    EXPECT_EQ(g->item(1, 2)->text(), "Data final");
    QTest::mouseClick(params()->BtnMais, Qt::LeftButton);
    DigitaNaGrade(g, "c");
    EXPECT_EQ(g->item(2, 1)->text(), "C");

    // "^" on row 2 puts an empty row there.
    g->setCurrentCell(1, 4);
    QTest::mouseClick(params()->BtnAcima, Qt::LeftButton);
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->item(1, 1)->text(), "");
    EXPECT_EQ(g->item(2, 1)->text(), "DATAFIM");

    // "-": "Não" keeps the row; "Sim" removes it and the row above is current.
    g->setCurrentCell(2, 3);
    dialogos.Responde({"Não"});
    QTest::mouseClick(params()->BtnMenos, Qt::LeftButton);
    EXPECT_EQ(dialogos.vistos, QStringList{MsgExcluirLinhaParametro});
    EXPECT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->currentColumn(), 1);
    dialogos.Responde({"Sim"});
    QTest::mouseClick(params()->BtnMenos, Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->item(2, 1)->text(), "C");

    // Saved and read back: the rows in order, the empty row included.
    TRegIniFile ini = Salva();
    QStringList linha;
    ini.ReadList("Parametros", "Linha1", linha);
    EXPECT_EQ(linha.mid(1, 3), (QStringList{"CODCLI", "Cliente", "Numerico"}));
    ini.ReadList("Parametros", "Linha3", linha);
    EXPECT_EQ(linha.value(1), "C");
    ASSERT_TRUE(QFile::copy(escolha, relatorios() + "copia.rel"));
    dialogos.Responde({"Sim"});
    QTest::mouseClick(params()->BtnLimpar, Qt::LeftButton);
    EXPECT_EQ(dialogos.vistos, QStringList{MsgLimparParametros});
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 1)->text(), "");
    janela->AbreDaLista(QStringLiteral("copia.rel"));
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 1)->text(), "CODCLI");
    EXPECT_EQ(g->item(1, 1)->text(), "");
    EXPECT_EQ(g->item(2, 1)->text(), "C");
}

// ---- General settings ----

TEST_F(FolhasTest, PapelOpcoesAcopladasEObservacoesVaoParaOArquivo) {
    Cria();
    TFolhaRelatorios *f = gerais();
    Escolhe(f->Cb_TamDoc, "A4");
    EXPECT_EQ(f->Ed_AlturaRel->value(), 67);
    EXPECT_EQ(f->Ed_LarguraRel->value(), 81);
    EXPECT_FALSE(f->Ed_AlturaRel->isEnabled());
    EXPECT_FALSE(f->Ed_LarguraRel->isEnabled());
    Escolhe(f->Cb_TamDoc, "Personalizado");
    EXPECT_EQ(f->Ed_AlturaRel->value(), 67);
    EXPECT_TRUE(f->Ed_AlturaRel->isEnabled());
    EXPECT_TRUE(f->Ed_LarguraRel->isEnabled());
    Digita(f->Ed_AlturaRel, "70");
    Digita(f->Ed_LarguraRel, "132");

    // Summary at the foot brings the page footer along; dropping the footer
    // drops the summary, with the warning.
    Marca(f->chk_AlinharS);
    EXPECT_TRUE(f->chk_AlinharBP->isChecked());
    dialogos.Responde({"OK"});
    Marca(f->chk_AlinharBP);
    EXPECT_EQ(dialogos.vistos, QStringList{MsgSumarioSemBaixo});
    EXPECT_FALSE(f->chk_AlinharBP->isChecked());
    EXPECT_FALSE(f->chk_AlinharS->isChecked());
    Marca(f->chkCont);
    Marca(f->chk_DesBanda);

    Digita(f->Ed_CampoGrupo, "cliente,uf");
    EXPECT_EQ(f->Ed_CampoGrupo->text(), "CLIENTE,UF");
    EXPECT_EQ(janela->Documento().GroupFields, (QStringList{"CLIENTE", "UF"}));
    f->MMObservacao->setFocus();
    QTest::keyClicks(f->MMObservacao, "primeira");
    QTest::keyClick(f->MMObservacao, Qt::Key_Return);
    QTest::keyClicks(f->MMObservacao, "segunda");

    // Leaving the sheet keeps the sizes, which the surface takes.
    Folha(janela->SheetRel);
    ASSERT_EQ(folhaAtual(), janela->SheetRel);
    EXPECT_EQ(janela->PBandas->width(), 1320);
    EXPECT_EQ(janela->PBandas->height(), 70 * 19);

    const TRegIniFile ini = Salva();
    EXPECT_EQ(ini.ReadString(kGlobal, "TamDoc", {}), "Personalizado");
    EXPECT_EQ(ini.ReadInteger(kGlobal, "Height", 0), 70);
    EXPECT_EQ(ini.ReadInteger(kGlobal, "Width", 0), 132);
    EXPECT_EQ(ini.ReadString(kGlobal, "CamposGrupo", {}), "CLIENTE,UF");
    const struct {
        const char *chave;
        bool valor;
    } opcoes[] = {{"Sumario_Rodape", false},
                  {"Baixo_Rodape", false},
                  {"Rel_Continuo", true},
                  {"Rels_Continuo", false},
                  {"CabColGrupo", true}};
    for (const auto &o : opcoes)
        EXPECT_EQ(ini.ReadBool(kGlobal, o.chave, !o.valor), o.valor) << o.chave;
    QStringList obs;
    ini.ReadList(kGlobal, "Observacao", obs);
    EXPECT_EQ(obs, (QStringList{"primeira", "segunda"}));

    // "Cancelar Alterações" reads the saved settings back.
    Folha(f);
    Marca(f->chkConts);
    Escolhe(f->Cb_TamDoc, "Carta");
    EXPECT_EQ(f->Ed_AlturaRel->value(), 64);
    QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(f->Cb_TamDoc->currentText(), "Personalizado");
    EXPECT_EQ(f->Ed_AlturaRel->value(), 70);
    EXPECT_EQ(f->Ed_LarguraRel->value(), 132);
    EXPECT_FALSE(f->chkConts->isChecked());
    EXPECT_TRUE(f->chkCont->isChecked());
}

TEST_F(FolhasTest, PapelDoArquivoAoAbrir) {
    const struct {
        const char *global; // keys of section Global
        const char *papel;
        int linhas, colunas;
        bool editavel;
    } casos[] = {
        {"TamDoc=Carta\r\nHeight=70\r\nWidth=81\r\n", "Carta", 64, 81, false},
        {"TamDoc=A4\r\nHeight=10\r\nWidth=10\r\n", "A4", 67, 81, false},
        {"TamDoc=Personalizado\r\nHeight=50\r\nWidth=100\r\n", "Personalizado", 50, 100, true},
        // No paper of the list: the stored size stays, as "Personalizado".
        {"Height=50\r\nWidth=100\r\n", "Personalizado", 50, 100, true},
        {"TamDoc=Oficio\r\nHeight=90\r\nWidth=136\r\n", "Personalizado", 90, 136, true},
    };
    int n = 0;
    for (const auto &c : casos)
        ASSERT_TRUE(Grava(relatorios() + QStringLiteral("p%1.rel").arg(n++),
                          QByteArray("[Global]\r\n") + c.global));
    Cria();
    n = 0;
    for (const auto &c : casos) {
        janela->AbreDaLista(QStringLiteral("p%1.rel").arg(n++));
        EXPECT_EQ(gerais()->Cb_TamDoc->currentText(), c.papel) << c.global;
        EXPECT_EQ(gerais()->Ed_AlturaRel->value(), c.linhas) << c.global;
        EXPECT_EQ(gerais()->Ed_LarguraRel->value(), c.colunas) << c.global;
        EXPECT_EQ(gerais()->Ed_AlturaRel->isEnabled(), c.editavel) << c.global;
        EXPECT_EQ(janela->PBandas->width(), c.colunas * 10) << c.global;
        EXPECT_EQ(janela->Painel[1]->text(), "") << c.global;
    }
}

TEST_F(FolhasTest, TamanhoVerificadoAoSairDaPrimeiraFolha) {
    Cria();
    TDocumento &doc = janela->Documento();
    // A text that ends at pixel 700 (column 70), in a band 7 lines high.
    TDocBanda *banda = doc.NovaBanda(QStringLiteral("Detalhe"));
    TDocObjeto *texto = doc.NovoObjeto(banda, false);
    texto->Left = 1;
    texto->Width = 700;
    texto->Height = 19;
    doc.Notifica(texto);
    Escolhe(gerais()->Cb_TamDoc, "Personalizado");
    const int larguraAntes = janela->PBandas->width();

    const struct {
        int largura, altura;
        QString mensagem;
    } casos[] = {
        {0, 64, MsgLarguraRelatorioInvalida},
        {60, 64, MsgLarguraMenorQueComponentes},
        {81, 2, MsgAlturaMenorQueComponentes},
        {70, 8, QString()},
    };
    for (const auto &c : casos) {
        Folha(gerais());
        Digita(gerais()->Ed_LarguraRel, QString::number(c.largura));
        Digita(gerais()->Ed_AlturaRel, QString::number(c.altura));
        // (Armed only where a message is due: an armed answer outlives the
        // test otherwise.)
        if (!c.mensagem.isEmpty())
            dialogos.Responde({"OK"});
        Folha(janela->SheetRel);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(folhaAtual(), janela->SheetRel);
            EXPECT_EQ(janela->PBandas->width(), c.largura * 10);
        } else {
            EXPECT_EQ(dialogos.vistos, QStringList{c.mensagem}) << c.largura << "x" << c.altura;
            EXPECT_EQ(folhaAtual(), gerais()) << c.largura << "x" << c.altura;
            EXPECT_EQ(janela->PBandas->width(), larguraAntes);
        }
    }
}

// ---- Checking against the database ----

class ChecagemNaJanela : public FolhasTest, public ::testing::WithParamInterface<TDataBaseType> {
protected:
    void TearDown() override {
        janela.reset();
        if (!esquema.isEmpty()) {
            TDataBaseReg db;
            db.SetDataBaseType(dbPostgres);
            db.SetOraParams({QStringLiteral("ServerName=") + qEnvironmentVariable("ZIDURIV_PG")});
            db.ExecutaScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
        }
    }
    std::unique_ptr<TDataBaseReg> Banco() {
        auto db = std::make_unique<TDataBaseReg>();
        db->SetDataBaseType(GetParam());
        if (GetParam() == dbSqlite) {
            const QString arquivo = BancoDemo();
            return arquivo.isEmpty() ? nullptr : janela_teste::BancoDemoSomenteLeitura(arquivo);
        }
        const QString pg = qEnvironmentVariable("ZIDURIV_PG");
        // The demo site in a schema of this test alone.
        esquema = QStringLiteral("zd_folhas_%1").arg(QCoreApplication::applicationPid());
        db->SetOraParams({QStringLiteral("ServerName=") + pg});
        db->ExecutaScript(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(esquema));
        QProcess cria;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c search_path=") + esquema);
        cria.setProcessEnvironment(amb);
        cria.start(QStringLiteral("sh"),
                   {QStringLiteral(ZIDURIV_SOURCE_DIR "/site/cria_site_pg.sh"), pg});
        if (!cria.waitForFinished(60000) || cria.exitCode() != 0) {
            ADD_FAILURE() << cria.readAllStandardError().toStdString();
            return nullptr;
        }
        db->ExecutaScript(QStringLiteral("SET search_path = %1").arg(esquema));
        return db;
    }
    QString esquema;
};

TEST_P(ChecagemNaJanela, ChecarPreencheAsColunasEF8InsereTabelaEColuna) {
    if (GetParam() == dbPostgres && qEnvironmentVariableIsEmpty("ZIDURIV_PG"))
        GTEST_SKIP() << "ZIDURIV_PG não definida: checagem em PostgreSQL não testada";
    auto banco = Banco();
    ASSERT_NE(banco, nullptr);
    Cria(std::move(banco));
    // A parameter row for the placeholder, typed in other letter case.
    Folha(params());
    TGradeParametros *g = params()->SG_Param;
    g->setFocus();
    g->setCurrentCell(0, 1);
    DigitaNaGrade(g, "codcli");
    g->setCurrentCell(0, 3);
    QTest::keyClick(g, Qt::Key_F4);
    QTest::keyClick(params()->PMn_Param, Qt::Key_Down);
    QTest::keyClick(params()->PMn_Param, Qt::Key_Return);

    Folha(sqls());
    EXPECT_TRUE(janela->mnChecarInstrucao->isEnabled());
    QTest::mouseClick(sqls()->BtnNovo, Qt::LeftButton);
    TEditorSql *ed = sqls()->EditorAtual();
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, "select codigo, nome as cliente from clientes where codigo = ");
    // F4 offers the parameter rows; the choice goes in as a placeholder.
    QTest::keyClick(ed, Qt::Key_F4);
    auto *popParam = sqls()->findChild<QMenu *>(QStringLiteral("popParam"));
    ASSERT_NE(popParam, nullptr);
    ASSERT_TRUE(popParam->isVisible());
    QTest::keyClick(popParam, Qt::Key_Down);
    QTest::keyClick(popParam, Qt::Key_Return);
    EXPECT_TRUE(ed->toPlainText().endsWith("codigo = :CODCLI"));
    QTest::keyClick(ed, Qt::Key_F9);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(sqls()->CamposSql("SQL1")->toPlainText(), "CODIGO\nCLIENTE");

    // A placeholder without a parameter row runs nothing; a server error
    // reaches the error display; the list stays as it was.
    QTest::keyClicks(ed, " and uf = :UF");
    dialogos.Responde({"OK"});
    janela->mnChecarInstrucao->trigger();
    EXPECT_EQ(dialogos.vistos, QStringList{"Parâmetro \"UF\" não foi encontrado!"});
    Digita(ed, "select nada from tabela_que_nao_existe");
    QTest::mouseClick(sqls()->BtnCheckInst, Qt::LeftButton);
    EXPECT_EQ(erros.size(), 1);
    erros.clear();
    EXPECT_EQ(sqls()->CamposSql("SQL1")->toPlainText(), "CODIGO\nCLIENTE");

    // F8: the tables, then the chosen table's columns; the column goes in.
    // (Shortcuts need the window active again after the message box.)
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    Digita(ed, "select ");
    EXPECT_TRUE(janela->mnListaTabelas->isEnabled());
    QTest::keyClick(ed, Qt::Key_F8);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    TListaTabelas *lista = sqls()->Lista;
    ASSERT_TRUE(lista->isVisible());
    const QStringList tabelas = itens(lista);
    EXPECT_TRUE(tabelas.contains("clientes")) << tabelas.join(' ').toStdString();
    EXPECT_EQ(tabelas.size(), QSet<QString>(tabelas.begin(), tabelas.end()).size());
    for (int i = 1; i < tabelas.size(); ++i)
        EXPECT_LE(tabelas[i - 1].left(3), tabelas[i].left(3));
    EXPECT_EQ(lista->currentRow(), 0);
    lista->setCurrentRow(static_cast<int>(tabelas.indexOf("clientes")));
    QTest::keyClick(lista, Qt::Key_Return);
    ASSERT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->Modo(), TListaTabelas::Colunas);
    EXPECT_EQ(lista->item(0)->text(), "CODIGO NUMBER(6)");
    QTest::keyClick(lista, Qt::Key_Down);
    const QString linha = lista->currentItem()->text();
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(ed->toPlainText(), "select " + linha.section(' ', 0, 0).toLower() + ", ");
    EXPECT_EQ(QApplication::focusWidget(), ed);
    // The table taken last is selected next time; Escape goes back.
    QTest::keyClick(ed, Qt::Key_F8);
    ASSERT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->currentItem()->text(), "clientes");
    QTest::keyClick(lista, Qt::Key_Escape);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), ed);

    QStringList colunas;
    Salva().ReadList("SqlsLists", "SQL1", colunas);
    EXPECT_EQ(colunas, (QStringList{"CODIGO", "CLIENTE"}));
}

// A query that runs until it is stopped (the read-only connection allows it).
const QString kSemFim = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                       "from n) select count(*) as total from n");

// Counts the paint events a widget receives.
struct ContaPinturas : QObject {
    int pinturas = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

TEST_P(ChecagemNaJanela, ChecagemDemoradaMostraProgressoECancelarNaoMudaALista) {
    if (GetParam() == dbPostgres && qEnvironmentVariableIsEmpty("ZIDURIV_PG"))
        GTEST_SKIP() << "ZIDURIV_PG não definida: checagem em PostgreSQL não testada";
    auto banco = Banco();
    ASSERT_NE(banco, nullptr);
    Cria(std::move(banco));
    // PostgreSQL ends a cancelled statement by its time limit only: short
    // here, so that the schema can be dropped soon after.
    if (GetParam() == dbPostgres)
        sqls()->LimiteChecagemMs = 3000;
    Folha(sqls());
    QTest::mouseClick(sqls()->BtnNovo, Qt::LeftButton);
    TEditorSql *ed = sqls()->EditorAtual();
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, "select codigo, nome from clientes");
    QTest::keyClick(ed, Qt::Key_F9);
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    ASSERT_EQ(sqls()->CamposSql("SQL1")->toPlainText(), "CODIGO\nNOME");
    EXPECT_EQ(QApplication::activeWindow(), janela.get());

    // A query without end: the dialog comes up while the window still
    // handles its events and repaints; "Cancelar" gives it back at once.
    Digita(ed, kSemFim);
    ContaPinturas conta;
    ed->viewport()->installEventFilter(&conta);
    QString texto;
    QStringList botoes;
    int pinturas = -1;
    AoAbrirModal([&](QDialog *dlg) {
        auto *c = qobject_cast<TDlgChecagem *>(dlg);
        ASSERT_NE(c, nullptr);
        texto = c->Texto->text();
        botoes = LegendasDosBotoes(c);
        // Pictures to look at, when asked for.
        const QString capturas = qEnvironmentVariable("ZIDURIV_CAPTURAS");
        if (!capturas.isEmpty()) {
            QTest::qWait(300);
            c->grab().save(QDir(capturas).filePath("checagem-dialogo.png"));
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(capturas).filePath("checagem-tela.png"));
        }
        conta.pinturas = 0;
        ed->viewport()->update();
        QTest::qWait(50);
        pinturas = conta.pinturas;
        QTest::mouseClick(c->BtnCancelar, Qt::LeftButton);
    });
    QTest::keyClick(ed, Qt::Key_F9);
    EXPECT_EQ(texto, "Checando a instrução SQL1…");
    EXPECT_EQ(botoes, QStringList{"Cancelar"});
    EXPECT_GT(pinturas, 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(sqls()->CamposSql("SQL1")->toPlainText(), "CODIGO\nNOME");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(janela->findChildren<TDlgChecagem *>().isEmpty());
    EXPECT_EQ(QApplication::activeWindow(), janela.get());

    // On PostgreSQL the cancelled statement is still ending on the server:
    // a second check is refused meanwhile rather than stacked on it.
    if (GetParam() == dbPostgres) {
        dialogos.Responde({"OK"});
        janela->mnChecarInstrucao->trigger();
        EXPECT_EQ(dialogos.vistos, QStringList{"A checagem anterior ainda está terminando. "
                                               "Tente novamente em instantes."});
        QTest::qWait(sqls()->LimiteChecagemMs + 500);
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    // The time limit stops it by itself, with its message; the list stays.
    sqls()->LimiteChecagemMs = 600;
    janela->mnChecarInstrucao->trigger();
    EXPECT_EQ(erros, QStringList{MensagemTempoEsgotado(600)});
    erros.clear();
    EXPECT_EQ(sqls()->CamposSql("SQL1")->toPlainText(), "CODIGO\nNOME");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The window going away while a check runs takes the check along.
    sqls()->LimiteChecagemMs = GetParam() == dbPostgres ? 1000 : 60000;
    bool fechou = false;
    AoAbrirModal([&](QDialog *dlg) {
        ASSERT_NE(qobject_cast<TDlgChecagem *>(dlg), nullptr);
        // Out of sight rather than answered, and the window destroyed from
        // the event loop, as its owner would.
        dlg->hide();
        QTimer::singleShot(0, [&] {
            janela.reset();
            fechou = true;
        });
    });
    janela->mnChecarInstrucao->trigger();
    ASSERT_TRUE(fechou);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Whatever the abandoned check hands over now reaches no one.
    QTest::qWait(GetParam() == dbPostgres ? 1500 : 100);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ChecagemNaJanela, ::testing::Values(dbSqlite, dbPostgres),
                         [](const auto &info) {
                             return info.param == dbSqlite ? std::string("Sqlite")
                                                           : std::string("Postgres");
                         });
