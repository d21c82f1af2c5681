// The property panel, the surface's keys and the object clipboard driven as a
// user drives them: clicks on the surface, typing into the panel's boxes
// (applied on Enter or when the box is left), choices in its lists, keys on
// the hidden keyboard sink and the clipboard shortcuts; checked on the
// objects, on what the panel shows and on the saved report file.
#include "app_de_teste.h"
#include "support_janela.h"

#include "base/regini.h"
#include "designer/edicao_bandas.h"
#include "designer/folha_sql.h"
#include "designer/painel_objeto.h"
#include "designer/superficie.h"
#include "designer/tfdesigner.h"
#include "widgets/combobtn.h"
#include "widgets/mascara_dialogo.h"
#include "widgets/numedit.h"
#include "widgets/showmsg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Strings in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

enum class Saida { Enter, Tab };

class PainelTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppDeTeste();
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Relatorio")));
        janela = janela_teste::NovaJanela(dir.path(), erros, [this] { return arquivo(); });
        janela_teste::MostraAtiva(*janela);
        painel = qobject_cast<TPainelObjeto *>(janela->PObjeto);
        ASSERT_NE(painel, nullptr);
        // A message nobody expected is closed after a few seconds and fails
        // the test instead of hanging it.
        guarda = std::make_unique<QTimer>();
        guarda->setInterval(3000);
        QObject::connect(guarda.get(), &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (d && d == aberto) {
                const auto *m = qobject_cast<QMessageBox *>(d);
                ADD_FAILURE() << "mensagem inesperada: " << (m ? m->text().toStdString() : "");
                d->reject();
            }
            aberto = d;
        });
        guarda->start();
        // An 80-column report: the surface is 800 pixels wide.
        doc().ReportColumns = 80;
        janela->PageControl->setCurrentWidget(janela->SheetRel);
    }

    TDocumento &doc() { return janela->Documento(); }
    QString arquivo() const { return dir.filePath(QStringLiteral("Relatorio/painel.rel")); }

    TDocBanda *Banda(const QString &tipo, int linhas) {
        TDocBanda *b = CreateBand(doc(), tipo);
        b->Height = linhas * 19;
        doc().Notifica(b);
        return b;
    }
    // A text (or field) of the print type ("TypePrint" 1..5) on a line and
    // column, so many columns wide and one line high.
    TDocObjeto *Objeto(TDocBanda *b, int linha, int coluna, int colunas, int typePrint = 2,
                       bool campo = false) {
        TDocObjeto *o = doc().NovoObjeto(b, campo);
        o->DefineTypePrint(typePrint);
        o->Left = static_cast<int>(std::lround((coluna - 1) * o->CharWidth + 1));
        o->Top = (linha - 1) * 19 + 1;
        o->Width = static_cast<int>(std::lround(colunas * o->CharWidth));
        o->Height = 19;
        if (campo) {
            o->Caption = o->Nome();
        } else {
            o->Linhas = {QStringLiteral("Total geral")};
        }
        doc().Notifica(o);
        return o;
    }

    // A press on the surface: on the object, or on a free spot of the band.
    void Clica(TDocElemento *e, Qt::KeyboardModifiers mods = {}) {
        if (e->Classe() == TClasseElemento::Banda) {
            auto *b = static_cast<TDocBanda *>(e);
            TBanda *w = janela->PBandas->WidgetBanda(b);
            ASSERT_NE(w, nullptr);
            QTest::mouseClick(w, Qt::LeftButton, mods, QPoint(w->width() - 4, w->height() - 4));
        } else {
            TTexto *w = janela->PBandas->WidgetObjeto(static_cast<TDocObjeto *>(e));
            ASSERT_NE(w, nullptr);
            QTest::mouseClick(w, Qt::LeftButton, mods, QPoint(2, 2));
        }
    }

    // Types into a box as a user does: click into it, select all, type, then
    // Enter or Tab.
    void Digita(QLineEdit *caixa, const QString &texto, Saida saida = Saida::Enter) {
        // Focus moves only inside the active window; the platform without a
        // window manager does not give the activation back after a message.
        Ativa();
        QTest::mouseClick(caixa, Qt::LeftButton);
        QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(caixa, Qt::Key_Backspace);
        QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, saida == Saida::Enter ? Qt::Key_Return : Qt::Key_Tab);
    }

    void Ativa() {
        if (!janela->isActiveWindow()) {
            janela->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        }
    }

    void Escolhe(QComboBox *lista, const QString &item) {
        janela_teste::EscolheNaLista(lista, item);
    }

    // The next message box or message dialog is read and closed.
    void EsperaMensagem() {
        auto vistos = mensagens;
        AoAbrirModal([vistos](QDialog *d) {
            if (auto *m = qobject_cast<QMessageBox *>(d))
                *vistos << m->text();
            else if (auto *s = qobject_cast<TFShowMsg *>(d))
                *vistos << s->Texto();
            d->accept();
        });
    }

    void Tecla(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        ASSERT_TRUE(janela->Editor->hasFocus());
        QTest::keyClick(janela->Editor, k, mods);
    }

    // The report as saved through "Salvar Como".
    std::unique_ptr<TRegIniFile> Salva() {
        janela->BtnSalvarComoClick();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        return std::make_unique<TRegIniFile>(arquivo());
    }

    QTemporaryDir dir;
    std::unique_ptr<TFDesigner> janela;
    TPainelObjeto *painel = nullptr;
    QStringList erros;
    std::shared_ptr<QStringList> mensagens = std::make_shared<QStringList>();
    std::unique_ptr<QTimer> guarda;
    QDialog *aberto = nullptr;
};

QString Coluna(const TDocObjeto *o) {
    return QString::number(std::lround(o->Left / o->CharWidth + 1));
}

} // namespace

TEST_F(PainelTest, GruposEControlesSeguemASelecao) {
    // A new report: the panel is cleared, the print type shows "Normal".
    EXPECT_EQ(painel->Cb_TipoImpre->currentText(), "Normal");
    EXPECT_FALSE(painel->Cb_TipoImpre->isEnabled());
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 3);
    TDocObjeto *t = Objeto(b, 2, 5, 10, 3);
    TDocObjeto *c = Objeto(b, 1, 30, 8, 2, true);
    // After a deletion nothing is selected: the panel is cleared, and the
    // print type last shown stays.
    Clica(Objeto(b, 3, 1, 10, 3));
    Tecla(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(doc().Selection.isEmpty());
    EXPECT_EQ(painel->Cb_TipoImpre->currentText(), "Expandido");
    EXPECT_FALSE(painel->pTexto->isVisible());
    EXPECT_FALSE(painel->pCampo->isVisible());
    EXPECT_FALSE(painel->pBanda->isVisible());
    EXPECT_FALSE(painel->Ed_Nome->isEnabled());
    EXPECT_FALSE(painel->Ed_Linha->isEnabled());
    EXPECT_FALSE(painel->LblAltura->isEnabled());
    EXPECT_FALSE(painel->Ed_Masc->isEnabled());
    EXPECT_EQ(painel->Cb_Objetos->count(), 3);

    struct Caso {
        TDocElemento *elemento;
        bool texto, campo, banda, linhaVisivel, larguraSoLeitura, mascara;
        const char *status, *largura, *altura;
    } casos[] = {
        {b, false, false, true, false, true, false, "0 : 0", "81", "3"},
        {t, true, false, false, true, false, false, "2 : 5", "10", "1"},
        {c, false, true, false, true, false, true, "1 : 30", "8", "1"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.elemento->Nome().toStdString());
        Clica(k.elemento);
        EXPECT_EQ(painel->pTexto->isVisible(), k.texto);
        EXPECT_EQ(painel->pCampo->isVisible(), k.campo);
        EXPECT_EQ(painel->pBanda->isVisible(), k.banda);
        EXPECT_EQ(painel->Ed_Linha->isVisible(), k.linhaVisivel);
        EXPECT_EQ(painel->LblColuna->isVisible(), k.linhaVisivel);
        EXPECT_EQ(painel->Ed_Largura->isReadOnly(), k.larguraSoLeitura);
        EXPECT_EQ(painel->Ed_Masc->isEnabled(), k.mascara);
        EXPECT_TRUE(painel->Ed_Altura->isEnabled());
        EXPECT_EQ(painel->Ed_Nome->text(), k.elemento->Nome());
        EXPECT_EQ(painel->Cb_Objetos->currentText(), k.elemento->Nome());
        EXPECT_EQ(janela->Painel[0]->text(), k.status);
        EXPECT_EQ(painel->Ed_Largura->text(), k.largura);
        EXPECT_EQ(painel->Ed_Altura->text(), k.altura);
    }
    // The band group shows the kind; the print type of a band is empty.
    Clica(b);
    EXPECT_EQ(painel->Cb_Banda->currentText(), "Detalhe");
    EXPECT_EQ(painel->Cb_TipoImpre->currentIndex(), -1);
    EXPECT_FALSE(painel->Cb_TipoImpre->isEnabled());
    // Choosing a name in the object list selects that object alone.
    Escolhe(painel->Cb_Objetos, t->Nome());
    EXPECT_EQ(doc().Selection, QList<TDocElemento *>{t});
    EXPECT_EQ(painel->Cb_Funcao->currentText(), "Normal");
}

TEST_F(PainelTest, ColunaLinhaAlturaELarguraComSuasVerificacoes) {
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 3);
    TDocObjeto *normal = Objeto(b, 1, 1, 10, 2);
    TDocObjeto *expandido = Objeto(b, 2, 1, 10, 3);
    // A column typed and then a press on a band (which takes no focus): the
    // column goes to the object it was typed for, then the band is selected.
    Clica(normal);
    Ativa();
    QTest::mouseClick(painel->Ed_Coluna, Qt::LeftButton);
    QTest::keyClick(painel->Ed_Coluna, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(painel->Ed_Coluna, QStringLiteral("60"));
    Clica(b);
    EXPECT_EQ(normal->Left, 591);
    EXPECT_EQ(doc().Selection, QList<TDocElemento *>{b});
    using P = TPainelObjeto;
    const struct {
        TDocElemento *alvo;
        TNumEdit *P::*caixa;
        const char *valor;
        Saida saida;
        bool aceito;
        const char *mostrado;
        int TDocObjeto::*medida; // nullptr for a band's height
        int esperado;
    } casos[] = {
        // 10 Normal columns fit from column 71 of 80, not from 72.
        {normal, &P::Ed_Coluna, "71", Saida::Enter, true, "71", &TDocObjeto::Left, 701},
        {normal, &P::Ed_Coluna, "72", Saida::Tab, false, "71", &TDocObjeto::Left, 701},
        // 10 Expanded columns (200 pixels) fit up to column 31.
        {expandido, &P::Ed_Coluna, "31", Saida::Tab, true, "31", &TDocObjeto::Left, 601},
        {expandido, &P::Ed_Coluna, "32", Saida::Enter, false, "31", &TDocObjeto::Left, 601},
        // In a band of 3 lines, line 3 is taken and line 4 refused.
        {normal, &P::Ed_Linha, "3", Saida::Enter, true, "3", &TDocObjeto::Top, 39},
        {normal, &P::Ed_Linha, "4", Saida::Tab, false, "3", &TDocObjeto::Top, 39},
        {normal, &P::Ed_Linha, "0", Saida::Enter, false, "3", &TDocObjeto::Top, 39},
        // Two lines high on line 3 is taken although it reaches below the band.
        {normal, &P::Ed_Altura, "2", Saida::Enter, true, "2", &TDocObjeto::Height, 38},
        {normal, &P::Ed_Altura, "0", Saida::Enter, false, "2", &TDocObjeto::Height, 38},
        // From column 71, 10 columns end on column 80; 11 do not fit.
        {normal, &P::Ed_Largura, "8", Saida::Tab, true, "8", &TDocObjeto::Width, 80},
        {normal, &P::Ed_Largura, "11", Saida::Enter, false, "8", &TDocObjeto::Width, 80},
        {normal, &P::Ed_Largura, "10", Saida::Enter, true, "10", &TDocObjeto::Width, 100},
        // A band of 0 lines is taken.
        {b, &P::Ed_Altura, "0", Saida::Enter, true, "0", nullptr, 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.valor) + " em " +
                     (painel->*k.caixa)->objectName().toStdString());
        Clica(k.alvo);
        if (!k.aceito)
            EsperaMensagem();
        mensagens->clear();
        Digita(painel->*k.caixa, QString::fromLatin1(k.valor), k.saida);
        EXPECT_EQ(*mensagens, k.aceito ? QStringList{} : QStringList{"Valor Inválido !"});
        EXPECT_EQ((painel->*k.caixa)->text(), k.mostrado);
        if (k.medida)
            EXPECT_EQ(static_cast<TDocObjeto *>(k.alvo)->*k.medida, k.esperado);
        else
            EXPECT_EQ(b->Height, k.esperado);
    }
    EXPECT_EQ(janela->Painel[1]->text(), "Modificado");
    // Line 3 of a 3-line band, column 71 on 80, as saved.
    Escolhe(painel->Cb_Objetos, b->Nome());
    Digita(painel->Ed_Altura, QStringLiteral("3"));
    EXPECT_EQ(b->Height, 57);
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadInteger(normal->Nome(), QStringLiteral("Colum"), 0), 701);
    EXPECT_EQ(ini->ReadInteger(normal->Nome(), QStringLiteral("Line"), 0), 39);
    EXPECT_EQ(ini->ReadInteger(normal->Nome(), QStringLiteral("Width"), 0), 100);
    EXPECT_EQ(ini->ReadInteger(expandido->Nome(), QStringLiteral("Colum"), 0), 601);
}

TEST_F(PainelTest, TipoDaImpressaoMantemAsColunasDeTodaASelecao) {
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 3);
    TDocObjeto *a = Objeto(b, 1, 2, 10); // left 11, 100 pixels
    TDocObjeto *c = Objeto(b, 2, 1, 5);  // left 1, 50 pixels
    Clica(a);
    Clica(c, Qt::ShiftModifier);
    // Each change snaps the left edge to the new cells and keeps the columns.
    const struct {
        const char *item;
        int leftA, widthA, leftC, widthC;
        const char *coluna;
    } casos[] = {
        {"Expandido", 21, 200, 1, 100, "2"},
        {"Reduzido", 24, 58, 1, 29, "5"},
        {"Normal Negrito", 21, 99, 1, 50, "3"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.item);
        Escolhe(painel->Cb_TipoImpre, QString::fromUtf8(k.item));
        EXPECT_EQ(a->Left, k.leftA);
        EXPECT_EQ(a->Width, k.widthA);
        EXPECT_EQ(c->Left, k.leftC);
        EXPECT_EQ(c->Width, k.widthC);
        EXPECT_EQ(a->Height, 19);
        EXPECT_EQ(painel->Ed_Largura->text(), "10");
        EXPECT_EQ(painel->Ed_Coluna->text(), k.coluna);
        EXPECT_EQ(painel->Cb_TipoImpre->currentText(), QString::fromUtf8(k.item));
    }
    const auto ini = Salva();
    for (const TDocObjeto *o : {a, c})
        EXPECT_EQ(ini->ReadInteger(o->Nome(), QStringLiteral("TypePrint"), 0), 4);
    EXPECT_EQ(ini->ReadInteger(a->Nome(), QStringLiteral("Colum"), 0), 21);
}

TEST_F(PainelTest, FuncaoDaLegendaELarguraGrupoEExpressao) {
    EXPECT_EQ(
        [&] {
            QStringList r;
            for (int i = 0; i < painel->Cb_Funcao->count(); ++i)
                r << painel->Cb_Funcao->itemText(i);
            return r;
        }(),
        (QStringList{"Normal", "Numerador de Páginas", "Numerador de Linhas ", "Data", "Hora",
                     "Data e Hora ", "Função de Grupo", "Num. Páginas dos Relatórios"}));
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 3);
    TDocObjeto *t = Objeto(b, 1, 1, 4, 1); // "Reduzido", 4 columns
    Clica(t);
    EXPECT_FALSE(painel->Ed_Masc->isEnabled());
    const struct {
        const char *funcao; // nullptr: type the width instead
        const char *largura;
        const char *legenda;
        int width;
    } casos[] = {
        {"Numerador de Páginas", "4", "9999", 23},
        {nullptr, "6", "999999", 35},
        {"Data", "10", "99/99/9999", 58},
        {"Hora", "5", "99:99", 29},
        {"Data e Hora ", "16", "99/99/9999 99:99", 93},
        {"Função de Grupo", "16", "99/99/9999 99:99", 93},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.legenda);
        if (k.funcao)
            Escolhe(painel->Cb_Funcao, QString::fromUtf8(k.funcao));
        else
            Digita(painel->Ed_Largura, QString::fromLatin1(k.largura));
        EXPECT_EQ(t->Linhas, QStringList{QString::fromLatin1(k.legenda)});
        EXPECT_EQ(t->Width, k.width);
        EXPECT_EQ(painel->Ed_Largura->text(), k.largura);
        EXPECT_TRUE(painel->Ed_Masc->isEnabled());
    }
    // Only the group function takes a system group and an expression.
    ASSERT_TRUE(painel->Cb_GrupoSistema->isEnabled());
    Escolhe(painel->Cb_GrupoSistema, QStringLiteral("Grupo Página"));
    Digita(painel->Ed_ExpressaoGrupo, QStringLiteral("SOMA(VALOR)"), Saida::Tab);
    EXPECT_EQ(t->GrupoSistema, 1);
    EXPECT_EQ(t->ExpressaoGrupo, "SOMA(VALOR)");
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadInteger(t->Nome(), QStringLiteral("Funcao"), 0), 6);
    EXPECT_EQ(ini->ReadInteger(t->Nome(), QStringLiteral("GrupoSistema"), -1), 1);
    EXPECT_EQ(ini->ReadString(t->Nome(), QStringLiteral("ExpressaoGrupo"), {}), "SOMA(VALOR)");
    // The Delete key clears the system group.
    painel->Cb_GrupoSistema->setFocus();
    QTest::keyClick(painel->Cb_GrupoSistema, Qt::Key_Delete);
    EXPECT_EQ(t->GrupoSistema, -1);
    EXPECT_EQ(painel->Cb_GrupoSistema->currentIndex(), -1);
    // Back to a plain text: group settings gone, their boxes and the mask off.
    Escolhe(painel->Cb_Funcao, QStringLiteral("Normal"));
    EXPECT_EQ(t->Funcao, 0);
    EXPECT_TRUE(t->ExpressaoGrupo.isEmpty());
    EXPECT_FALSE(painel->Ed_ExpressaoGrupo->isEnabled());
    EXPECT_TRUE(painel->Ed_ExpressaoGrupo->text().isEmpty());
    EXPECT_FALSE(painel->Cb_GrupoSistema->isEnabled());
    EXPECT_FALSE(painel->Ed_Masc->isEnabled());
}

TEST_F(PainelTest, RenomearComSuasRegras) {
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 3);
    TDocObjeto *t = Objeto(b, 1, 1, 11);
    TDocObjeto *c = Objeto(b, 2, 1, 8, 2, true);
    TDocSql *s = doc().NovaSql(QStringLiteral("SQL1"));
    s->Campos = QStringList{QStringLiteral("NOME")};
    c->LigSql = s->Nome;
    c->CampoDb = QStringLiteral("NOME");
    const struct {
        TDocElemento *alvo;
        const char *novo;
        const char *mensagem; // nullptr: accepted
        const char *nome;     // the name afterwards
    } casos[] = {
        {t, "Rotulo", nullptr, "Rotulo"},
        {c, "ValorTotal", nullptr, "ValorTotal"},
        {c, "rotulo", "Nome Inválido ou Existente !", "ValorTotal"},
        {t, "1abc", "Nome Inválido ou Existente !", "Rotulo"},
        {t, "PObjeto", "Nome Inválido ou Existente !", "Rotulo"},
        {t, "", "Nome Inválido ou Existente!", "Rotulo"},
        {b, "_Itens", nullptr, "_Itens"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.novo);
        Clica(k.alvo);
        if (k.mensagem)
            EsperaMensagem();
        mensagens->clear();
        Digita(painel->Ed_Nome, QString::fromLatin1(k.novo), Saida::Tab);
        EXPECT_EQ(*mensagens,
                  k.mensagem ? QStringList{QString::fromUtf8(k.mensagem)} : QStringList{});
        EXPECT_EQ(k.alvo->Nome(), k.nome);
        EXPECT_EQ(painel->Ed_Nome->text(), k.nome);
        EXPECT_GE(painel->Cb_Objetos->findText(QString::fromLatin1(k.nome)), 0);
        // A text's content never follows its name, nor an emptied name box.
        EXPECT_EQ(t->Linhas, QStringList{"Total geral"});
    }
    EXPECT_EQ(c->Caption, "ValorTotal");
    EXPECT_EQ(painel->Cb_Objetos->findText(QStringLiteral("Texto1")), -1);
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadString(QStringLiteral("ValorTotal"), QStringLiteral("Field"), {}),
              "ValorTotal");
    EXPECT_EQ(ini->ReadString(QStringLiteral("Rotulo"), QStringLiteral("Parent"), {}), "_Itens");
}

TEST_F(PainelTest, CopiarEColarCampoLigado) {
    TDocSql *s = doc().NovaSql(QStringLiteral("SQL1"));
    s->Campos = QStringList{QStringLiteral("VALOR"), QStringLiteral(" NOME ")};
    s->CamposU = QStringList{QStringLiteral("TOTAL")};
    doc().NotificaSqls();
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 5);
    TDocObjeto *c = Objeto(b, 2, 3, 8, 2, true);
    Clica(c);
    // The field is bound through its two lists.
    doc().NovaSql(QStringLiteral("SQL2"));
    doc().NotificaSqls();
    Escolhe(painel->Cb_Sql, QStringLiteral("SQL1"));
    EXPECT_EQ(c->LigSql, "SQL1");
    EXPECT_EQ(janela->SheetQuery->Atual(), "SQL1"); // in front on the SQL sheet
    EXPECT_EQ(painel->Cb_CampoDB->count(), 3);
    Escolhe(painel->Cb_CampoDB, QStringLiteral("NOME"));
    EXPECT_EQ(c->CampoDb, "NOME");

    Clica(c);
    EXPECT_FALSE(janela->btnColar->isEnabled());
    Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(janela->btnColar->isEnabled());
    Clica(b);
    // Pasting twice gives two copies at the same place.
    for (const char *nome : {"Campo2", "Campo3"}) {
        SCOPED_TRACE(nome);
        QTest::keyClick(janela.get(), Qt::Key_V, Qt::ControlModifier);
        auto *n = static_cast<TDocObjeto *>(doc().ProcuraElemento(QString::fromLatin1(nome)));
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->EhCampo());
        EXPECT_EQ(n->Banda(), b);
        EXPECT_EQ(n->LigSql, "SQL1");
        EXPECT_EQ(n->CampoDb, "NOME");
        EXPECT_EQ(n->Caption, QString::fromLatin1(nome));
        EXPECT_EQ(n->Top, c->Top + 19);
        EXPECT_EQ(n->Left, c->Left + 10);
        EXPECT_EQ(n->Width, c->Width);
        EXPECT_GE(painel->Cb_Objetos->findText(n->Nome()), 0);
    }
    EXPECT_EQ(doc().Selection, QList<TDocElemento *>{b});
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadString(QStringLiteral("Campo3"), QStringLiteral("LigSql"), {}), "SQL1");
    EXPECT_EQ(ini->ReadString(QStringLiteral("Campo3"), QStringLiteral("CampoDb"), {}), "NOME");
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Campo3"), QStringLiteral("Line"), 0), c->Top + 19);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Campo3"), QStringLiteral("Colum"), 0), 31);
}

TEST_F(PainelTest, RecortarMoveParaOutraBandaEExcluirEsvaziaAAreaDeTransferencia) {
    TDocBanda *a = Banda(QStringLiteral("Cabeçalho de Página"), 4);
    TDocBanda *d = Banda(QStringLiteral("Detalhe"), 4);
    QList<TDocObjeto *> textos;
    for (int i = 0; i < 3; ++i)
        textos << Objeto(a, i + 1, 5 * i + 1, 4);
    QList<QPoint> lugares;
    for (const TDocObjeto *o : textos)
        lugares << QPoint(o->Left, o->Top);
    Clica(textos[0]);
    Clica(textos[1], Qt::ShiftModifier);
    Clica(textos[2], Qt::ShiftModifier);
    Tecla(Qt::Key_X, Qt::ControlModifier);
    // With a text as paste target a cut moves nothing.
    Clica(textos[0]);
    Tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(textos[0]->Banda(), a);
    Clica(d);
    janela->btnColar->click();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textos[i]->Banda(), d);
        EXPECT_EQ(QPoint(textos[i]->Left, textos[i]->Top), lugares[i]);
        EXPECT_EQ(janela->PBandas->WidgetObjeto(textos[i])->parentWidget(),
                  janela->PBandas->WidgetBanda(d));
    }
    EXPECT_EQ(a->NumeroObjetos(), 0);
    // A later copy copies again instead of moving.
    Clica(textos[0]);
    Tecla(Qt::Key_C, Qt::ControlModifier);
    Clica(a);
    Tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->NumeroObjetos(), 1);
    EXPECT_EQ(d->NumeroObjetos(), 3);
    // Deleting the copied object (the Delete key in the object list) leaves
    // nothing to paste.
    Clica(textos[0]);
    const QString nome = textos[0]->Nome();
    painel->Cb_Objetos->setFocus();
    QTest::keyClick(painel->Cb_Objetos, Qt::Key_Delete);
    EXPECT_EQ(doc().ProcuraElemento(nome), nullptr);
    EXPECT_EQ(painel->Cb_Objetos->findText(nome), -1);
    EXPECT_TRUE(doc().ObjectClipboard.isEmpty());
    EXPECT_FALSE(janela->btnColar->isEnabled());
    EXPECT_FALSE(janela->mnColar->isEnabled());
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadString(textos[1]->Nome(), QStringLiteral("Parent"), {}), d->Nome());
}

TEST_F(PainelTest, SetasMovemASelecaoInteiraOuNada) {
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 5);
    TDocObjeto *t1 = Objeto(b, 1, 2, 10);
    TDocObjeto *t2 = Objeto(b, 3, 1, 10);
    TDocObjeto *t3 = Objeto(b, 5, 40, 10);
    Clica(t1);
    const struct {
        Qt::Key tecla;
        TDocObjeto *adiciona; // Shift-clicked before the key
        int top1, left1, top2;
        const char *status; // the last object handled
    } casos[] = {
        {Qt::Key_Left, nullptr, 1, 1, 39, "1 : 1"},
        {Qt::Key_Left, nullptr, 1, 1, 39, "1 : 1"},    // column 1 stays
        {Qt::Key_Up, t2, 1, 1, 39, "3 : 1"},           // line 1 holds both back
        {Qt::Key_Down, nullptr, 20, 1, 58, "4 : 1"},   // both move
        {Qt::Key_Right, nullptr, 20, 11, 58, "4 : 2"}, // both move
        {Qt::Key_Down, nullptr, 39, 11, 77, "5 : 2"},  //
        {Qt::Key_Down, nullptr, 39, 11, 77, "5 : 2"},  // the band's last line holds t2
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.status);
        if (k.adiciona)
            Clica(k.adiciona, Qt::ShiftModifier);
        Tecla(k.tecla);
        EXPECT_EQ(t1->Top, k.top1);
        EXPECT_EQ(t1->Left, k.left1);
        EXPECT_EQ(t2->Top, k.top2);
        EXPECT_EQ(janela->Painel[0]->text(), k.status);
        EXPECT_EQ(painel->Ed_Linha->text() + " : " + painel->Ed_Coluna->text(), k.status);
    }
    // A Normal object of 10 columns goes right up to column 71 of 80.
    Clica(t3);
    for (int i = 0; i < 40; ++i)
        Tecla(Qt::Key_Right);
    EXPECT_EQ(t3->Left, 701);
    EXPECT_EQ(Coluna(t3), "71");
    // Alt+C, Alt+H, Alt+L align the whole selection.
    Clica(t1, Qt::ShiftModifier);
    Clica(t2, Qt::ShiftModifier);
    const struct {
        Qt::Key tecla;
        TAlinhamentoObjeto alinhamento;
        const char *item;
    } alinhamentos[] = {{Qt::Key_C, TAlinhamentoObjeto::Centro, "Centro"},
                        {Qt::Key_H, TAlinhamentoObjeto::Direita, "Direita"},
                        {Qt::Key_L, TAlinhamentoObjeto::Esquerda, "Esquerda"},
                        {Qt::Key_C, TAlinhamentoObjeto::Centro, "Centro"}};
    for (const auto &k : alinhamentos) {
        SCOPED_TRACE(k.item);
        Tecla(k.tecla, Qt::AltModifier);
        for (const TDocObjeto *o : {t1, t2, t3})
            EXPECT_EQ(o->Alinhamento, k.alinhamento);
        EXPECT_EQ(painel->Cb_Alignment->currentText(), k.item);
    }
    const auto ini = Salva();
    for (const TDocObjeto *o : {t1, t2, t3})
        EXPECT_EQ(ini->ReadString(o->Nome(), QStringLiteral("Alignment"), {}), "Centro");
    EXPECT_EQ(ini->ReadInteger(t3->Nome(), QStringLiteral("Colum"), 0), 701);
}

TEST_F(PainelTest, GrupoDaBandaComSeusAvisos) {
    Banda(QStringLiteral("Cabeçalho de Página"), 2);
    TDocBanda *d = Banda(QStringLiteral("Detalhe"), 2);
    Clica(d);
    EsperaMensagem();
    Escolhe(painel->Cb_Banda, QStringLiteral("Cabeçalho de Página"));
    EXPECT_EQ(*mensagens, QStringList{"Esta banda já existe!"});
    EXPECT_EQ(d->Tipo, "Detalhe");
    EXPECT_EQ(painel->Cb_Banda->currentText(), "Detalhe");
    Escolhe(painel->Cb_Banda, QStringLiteral("Sumário"));
    EXPECT_EQ(d->Tipo, "Sumário");
    painel->ckMudaPagina->click();
    EXPECT_TRUE(d->MudaPagina);
    mensagens->clear();
    EsperaMensagem();
    painel->ckImpMudaPg->click();
    EXPECT_EQ(*mensagens, QStringList{"Propriedade só pode ser alterada para bandas de grupo"});
    EXPECT_FALSE(painel->ckImpMudaPg->isChecked());
    EXPECT_FALSE(d->ImpMudaPg);
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadString(d->Nome(), QStringLiteral("Type"), {}), "Sumário");
    EXPECT_TRUE(ini->ReadBool(d->Nome(), QStringLiteral("MudaPagina"), false));
}

TEST_F(PainelTest, MascaraPelaCaixaEPeloDialogo) {
    TDocBanda *b = Banda(QStringLiteral("Detalhe"), 2);
    TDocObjeto *c1 = Objeto(b, 1, 1, 8, 2, true);
    TDocObjeto *c2 = Objeto(b, 2, 1, 8, 2, true);
    for (TDocObjeto *c : {c1, c2}) {
        c->LigSql = QStringLiteral("X");
        c->CampoDb = QStringLiteral("Y");
    }
    Clica(c1);
    Clica(c2, Qt::ShiftModifier);
    Digita(painel->Ed_Masc->Edit(), QStringLiteral(",0.00"));
    EXPECT_EQ(c1->Mascara, ",0.00");
    EXPECT_EQ(c2->Mascara, ",0.00");
    painel->chkLinha->click();
    EXPECT_TRUE(c1->ImpComUma && c2->ImpComUma);
    // The button's dialog: the date kind and OK.
    AoAbrirModal([](QDialog *d) {
        auto *dlg = qobject_cast<TFMascara *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->Itens()->button(mcData)->click();
        dlg->BtnOk()->click();
    });
    painel->Ed_Masc->Botao()->click();
    EXPECT_EQ(painel->Ed_Masc->Text(), "dd/mm/yyyy");
    EXPECT_EQ(c1->Mascara, "dd/mm/yyyy");
    EXPECT_EQ(c2->Mascara, "dd/mm/yyyy");
    const auto ini = Salva();
    EXPECT_EQ(ini->ReadString(c2->Nome(), QStringLiteral("Mascara"), {}), "dd/mm/yyyy");
    EXPECT_TRUE(ini->ReadBool(c2->Nome(), QStringLiteral("ImpComUma"), false));
}
