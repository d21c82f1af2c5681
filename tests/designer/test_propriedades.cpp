// The property panel's model: what it shows per selection and the edits of
// its controls, with their checks and messages, on the whole selection.
#include "base/regini.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"
#include "designer/propriedades.h"

#include <gtest/gtest.h>

namespace {
// Serializes the document into an ini view, so the checks read what a save would write.
TRegIniFile arquivo(const TDocumento &doc) {
    return TRegIniFile::DoConteudo(doc.ConteudoArquivo());
}

// Scene with an 80-column document and one Detalhe band, which is the lead element until an object
// is created.
struct Cena {
    TDocumento doc;
    TDocBanda *banda = nullptr;
    Cena() {
        doc.ReportColumns = 80;
        banda = CreateBand(doc, QStringLiteral("Detalhe"));
    }
    // Width is the column count times the print type's character width, e.g. type 2 with 10
    // columns gives 100 pixels and type 1 gives qRound(10 x 5.835) = 58.
    TDocObjeto *texto(int tipo = 2, int colunas = 10) {
        TDocObjeto *o = CriaObjetoNoPonto(doc, banda, false, 0, 0, false);
        o->DefineTypePrint(tipo);
        o->Width = qRound(colunas * o->CharWidth);
        return o;
    }
};
} // namespace

// With the band as lead the panel hides line and column and makes the width read-only. It shows 7
// lines high and 81 wide, and its print type is -1.
TEST(Propriedades, GruposEValoresPorSelecao) {
    Cena c;
    EXPECT_EQ(EstadoPainel(c.doc).Modo, TModoPainel::Banda);
    const TEstadoPainel banda = EstadoPainel(c.doc);
    EXPECT_FALSE(banda.LinhaColunaVisiveis);
    EXPECT_TRUE(banda.LarguraSomenteLeitura);
    EXPECT_EQ(banda.Altura, QStringLiteral("7"));
    EXPECT_EQ(banda.Largura, QStringLiteral("81"));
    EXPECT_EQ(banda.Status, QStringLiteral("0 : 0"));
    EXPECT_EQ(banda.TipoImpressao, -1);

    TDocObjeto *t = CriaObjetoNoPonto(c.doc, c.banda, false, 37, 50, false);
    t->Funcao = 6;
    t->GrupoSistema = 1;
    t->ExpressaoGrupo = QStringLiteral("SOMA(VALOR)");
    TEstadoPainel p = EstadoPainel(c.doc);
    EXPECT_EQ(p.Modo, TModoPainel::Texto);
    EXPECT_EQ(p.Linha, QStringLiteral("4"));
    EXPECT_EQ(p.Coluna, QStringLiteral("5"));
    EXPECT_EQ(p.Status, QStringLiteral("4 : 5"));
    EXPECT_EQ(p.Largura, QStringLiteral("10"));
    EXPECT_EQ(p.TipoImpressao, 1);
    EXPECT_TRUE(p.GrupoSistemaHabilitado);
    EXPECT_EQ(p.GrupoSistema, 1);
    EXPECT_EQ(p.ExpressaoGrupo, QStringLiteral("SOMA(VALOR)"));
    EXPECT_TRUE(p.EditarTexto);
    // Function 0 disables the mask and the group expression, and the panel shows group -1 even
    // though the object's GrupoSistema is still 1.
    t->Funcao = 0;
    p = EstadoPainel(c.doc);
    EXPECT_FALSE(p.MascaraHabilitada);
    EXPECT_FALSE(p.ExpressaoGrupoHabilitada);
    EXPECT_EQ(p.GrupoSistema, -1);

    // The panel lists the SQL's Campos trimmed (" NOME " becomes "NOME"), followed by its CamposU.
    TDocSql *s = c.doc.NovaSql();
    s->Campos = {QStringLiteral(" NOME ")};
    s->CamposU = {QStringLiteral("EXTRA")};
    TDocObjeto *f = CriaObjetoNoPonto(c.doc, c.banda, true, 0, 0, false);
    f->LigSql = s->Nome;
    f->CampoDb = QStringLiteral("NOME");
    p = EstadoPainel(c.doc);
    EXPECT_EQ(p.Modo, TModoPainel::Campo);
    EXPECT_EQ(p.CamposDb, (QStringList{QStringLiteral("NOME"), QStringLiteral("EXTRA")}));
    EXPECT_EQ(p.CampoDb, QStringLiteral("NOME"));
    EXPECT_FALSE(p.EditarTexto);
    // Objects are listed by name, not in the order they were created (Banda1, Texto1, Campo1).
    EXPECT_EQ(p.Objetos, (QStringList{QStringLiteral("Banda1"), QStringLiteral("Campo1"),
                                      QStringLiteral("Texto1")}));

    // With nothing selected the panel enters mode Nenhum and disables its name and dimension
    // controls.
    c.doc.LimpaSelecao();
    p = EstadoPainel(c.doc);
    EXPECT_EQ(p.Modo, TModoPainel::Nenhum);
    EXPECT_FALSE(p.NomeHabilitado);
    EXPECT_FALSE(p.DimensoesHabilitadas);
    EXPECT_TRUE(p.Linha.isEmpty());
}

// Renaming a text leaves its lines alone. Another object's name, a leading digit and a hyphen are
// each refused with MsgNomeInvalido.
TEST(Propriedades, RenomearComSuasRegras) {
    Cena c;
    TDocObjeto *outro = c.texto();
    TDocObjeto *t = c.texto();
    t->Linhas = {QStringLiteral("Total Geral")};
    c.doc.SelectObject(t, false);
    EXPECT_TRUE(RenomeiaObjeto(c.doc, QStringLiteral("Rotulo")));
    EXPECT_EQ(t->Linhas, QStringList{QStringLiteral("Total Geral")});
    for (const QString &ruim : {outro->Nome(), QStringLiteral("9abc"), QStringLiteral("a-b")}) {
        const TResultadoEdicao r = RenomeiaObjeto(c.doc, ruim);
        EXPECT_FALSE(r.aceito) << ruim.toStdString();
        EXPECT_EQ(r.mensagem, MsgNomeInvalido);
    }
    // An emptied box: the other message, and neither the name nor the
    // text's content changes.
    const TResultadoEdicao vazio = RenomeiaObjeto(c.doc, QString());
    EXPECT_EQ(vazio.mensagem, MsgNomeInvalidoSemBranco);
    EXPECT_EQ(t->Nome(), QStringLiteral("Rotulo"));
    EXPECT_EQ(t->Linhas, QStringList{QStringLiteral("Total Geral")});

    // The new field becomes the selection, so the rename applies to it. The saved section and its
    // Field key both take the new name, and the text's lines are saved under its new name
    // "Rotulo".
    TDocObjeto *f = CriaObjetoNoPonto(c.doc, c.banda, true, 0, 0, false);
    EXPECT_TRUE(RenomeiaObjeto(c.doc, QStringLiteral("ValorTotal")));
    const TRegIniFile ini = arquivo(c.doc);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ValorTotal"), QStringLiteral("Field"), {}),
              QStringLiteral("ValorTotal"));
    EXPECT_EQ(f->Nome(), QStringLiteral("ValorTotal"));
    QStringList linhas;
    ini.ReadList(QStringLiteral("Rotulo"), QStringLiteral("Text"), linhas);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Total Geral")});
}

// Both objects keep their column counts across print types. In "Expandido" (20 pixels each) 10 and
// 4 columns give 200 and 80 pixels.
TEST(Propriedades, TipoDeImpressaoMantemAsColunas) {
    Cena c;
    TDocObjeto *a = c.texto(2, 10);
    TDocObjeto *b = c.texto(2, 4);
    a->Left = 51;
    c.doc.SelectObject(a, false);
    c.doc.SelectObject(b, true);
    DefineTipoImpressao(c.doc, 2); // "Expandido"
    EXPECT_EQ(a->Width, 200);
    EXPECT_EQ(b->Width, 80);
    EXPECT_EQ(a->Left, 61); // 51 snapped to the 20-pixel cells
    EXPECT_EQ(EstadoPainel(c.doc).Largura, QStringLiteral("10"));
    DefineTipoImpressao(c.doc, 0); // "Reduzido"
    // Back in "Reduzido": qRound(10 x 5.835) = 58. Menu index 0 is saved as TypePrint 1, one more
    // than the index.
    EXPECT_EQ(a->Width, 58);
    EXPECT_EQ(arquivo(c.doc).ReadInteger(a->Nome(), QStringLiteral("TypePrint"), 0), 1);
}

// Choosing "Data" writes the date mask as the caption and sizes the text to its 10 characters (58
// pixels in type 1). It also clears the group and the expression.
TEST(Propriedades, FuncoesELegendas) {
    Cena c;
    TDocObjeto *t = c.texto(1, 12);
    c.doc.SelectObject(t, false);
    t->GrupoSistema = 0;
    t->ExpressaoGrupo = QStringLiteral("X");
    DefineFuncao(c.doc, 3); // "Data"
    EXPECT_EQ(t->Linhas, QStringList{QStringLiteral("99/99/9999")});
    EXPECT_EQ(t->Width, 58);
    EXPECT_EQ(EstadoPainel(c.doc).Largura, QStringLiteral("10"));
    EXPECT_EQ(t->GrupoSistema, -1);
    EXPECT_TRUE(t->ExpressaoGrupo.isEmpty());

    struct Caso {
        int funcao;
        const char *legenda;
        int colunas;
    } casos[] = {{4, "99:99", 5}, {5, "99/99/9999 99:99", 16}};
    // The width follows the caption's length: 5 columns for the time and 16 for date and time.
    for (const Caso &k : casos) {
        DefineFuncao(c.doc, k.funcao);
        EXPECT_EQ(t->Linhas.first(), QString::fromUtf8(k.legenda));
        EXPECT_EQ(EstadoPainel(c.doc).Largura, QString::number(k.colunas));
    }

    // The page numerator fills its width with nines, four for 4 columns and six after the width is
    // set to 6.
    TDocObjeto *n = c.texto(2, 4);
    c.doc.SelectObject(n, false);
    DefineFuncao(c.doc, 1); // "Numerador de Páginas"
    EXPECT_EQ(n->Linhas, QStringList{QStringLiteral("9999")});
    ASSERT_TRUE(DefineLargura(c.doc, 6));
    EXPECT_EQ(n->Linhas, QStringList{QStringLiteral("999999")});
    EXPECT_EQ(arquivo(c.doc).ReadInteger(n->Nome(), QStringLiteral("Funcao"), -1), 1);

    // Group function keeps the expression; the Delete key clears the group.
    DefineFuncao(c.doc, 6);
    DefineExpressaoGrupo(c.doc, QStringLiteral("SOMA(A)"));
    // Setting the group keeps the expression; -1 stands for the Delete key and only clears the
    // group.
    DefineGrupoSistema(c.doc, 2);
    EXPECT_EQ(n->GrupoSistema, 2);
    EXPECT_EQ(n->ExpressaoGrupo, QStringLiteral("SOMA(A)"));
    DefineGrupoSistema(c.doc, -1);
    EXPECT_EQ(n->GrupoSistema, -1);
}

// The band is 3 lines of 19 pixels and the text 10 columns of 10 pixels. The cases run in order,
// each accepted edit setting the place the next is checked from.
TEST(Propriedades, CaixasNumericasComChecagemEMensagem) {
    Cena c;
    c.banda->Height = 57; // 3 lines
    TDocObjeto *t = c.texto(2, 10);
    c.doc.SelectObject(t, false);
    struct Caso {
        TResultadoEdicao (*edita)(TDocumento &, int);
        int valor;
        bool aceito;
    } casos[] = {
        {DefineLinha, 3, true},     {DefineLinha, 4, false},   {DefineLinha, 0, false},
        {DefineColuna, 71, true},   {DefineColuna, 72, false}, {DefineColuna, 0, false},
        {DefineLargura, 11, false}, {DefineLargura, 10, true}, {DefineAltura, 0, false},
        {DefineAltura, 2, true},
    };
    // A refused edit returns MsgValorInvalido and moves or resizes nothing; an accepted one
    // returns no message.
    for (const Caso &k : casos) {
        const int top = t->Top, left = t->Left, h = t->Height;
        const TResultadoEdicao r = k.edita(c.doc, k.valor);
        EXPECT_EQ(r.aceito, k.aceito) << k.valor;
        EXPECT_EQ(r.mensagem, k.aceito ? QString() : MsgValorInvalido) << k.valor;
        if (!k.aceito) {
            EXPECT_EQ(t->Top, top);
            EXPECT_EQ(t->Left, left);
            EXPECT_EQ(t->Height, h);
        }
    }
    // Line 3, column 71, two lines high: below the band's bottom, accepted.
    // Ten columns from column 71 end on column 80, so the width box takes
    // back the width the column box let the object have; eleven do not fit.
    EXPECT_EQ(t->Top, 39);
    EXPECT_EQ(t->Left, 701);
    EXPECT_EQ(t->Height, 38);
    EXPECT_EQ(t->Width, 100);
    EXPECT_FALSE(DefineLargura(c.doc, 11)); // would end past column 80

    // "Expandido": 200 pixels fit up to column 31.
    t->DefineTypePrint(3);
    // 200 pixels at 20 per column are 10 columns; from column 31 they end on column 40, the last
    // of the 80 columns halved.
    t->Width = 200;
    EXPECT_TRUE(DefineColuna(c.doc, 31));
    EXPECT_FALSE(DefineColuna(c.doc, 32));

    // A band takes a height of 0 lines.
    c.doc.SelectObject(c.banda, false);
    EXPECT_TRUE(DefineAltura(c.doc, 0));
    EXPECT_EQ(c.banda->Height, 0);
    // The band's 0-line height is also what a save writes.
    EXPECT_EQ(arquivo(c.doc).ReadInteger(c.banda->Nome(), QStringLiteral("Height"), -1), 0);
}

// Both texts are edited together. b spans 30 columns, so column 60 would end on 89 and both stay
// put. From column 51 it ends on 80, so both move to 501.
TEST(Propriedades, EdicaoValeParaASelecaoInteiraOuRecusaTudo) {
    Cena c;
    TDocObjeto *a = c.texto(2, 10);
    TDocObjeto *b = c.texto(2, 30);
    c.doc.SelectObject(a, false);
    c.doc.SelectObject(b, true);
    // b, 30 columns wide, cannot start at column 60: neither moves.
    EXPECT_FALSE(DefineColuna(c.doc, 60));
    EXPECT_EQ(a->Left, 1);
    EXPECT_TRUE(DefineColuna(c.doc, 51));
    EXPECT_EQ(a->Left, 501);
    EXPECT_EQ(b->Left, 501);
    // Each setting is written to every selected object, and the alignment index 2 is saved as
    // "Direita".
    DefineAlinhamento(c.doc, 2);
    DefineMascara(c.doc, QStringLiteral("#,##0.00"));
    DefinePrimeiraLinha(c.doc, true);
    const TRegIniFile ini = arquivo(c.doc);
    for (const TDocObjeto *o : {a, b}) {
        EXPECT_EQ(ini.ReadString(o->Nome(), QStringLiteral("Alignment"), {}),
                  QStringLiteral("Direita"));
        EXPECT_EQ(ini.ReadString(o->Nome(), QStringLiteral("Mascara"), {}),
                  QStringLiteral("#,##0.00"));
        EXPECT_TRUE(ini.ReadBool(o->Nome(), QStringLiteral("ImpComUma"), false));
    }
    // Several selected: the name box is cleared and disabled.
    EXPECT_FALSE(EstadoPainel(c.doc).NomeHabilitado);
}

// The SQL must exist, matched here without regard to case and stored as "SQL1". Linking it clears
// the field's old column, and a column of that SQL then passes CheckFieldLinks and is saved.
TEST(Propriedades, SqlEColunaDoCampo) {
    Cena c;
    TDocSql *s = c.doc.NovaSql();
    s->Campos = {QStringLiteral("CODIGO")};
    TDocObjeto *f = CriaObjetoNoPonto(c.doc, c.banda, true, 0, 0, false);
    f->CampoDb = QStringLiteral("VELHO");
    EXPECT_FALSE(DefineSqlDoCampo(c.doc, QStringLiteral("NAOEXISTE")));
    EXPECT_TRUE(DefineSqlDoCampo(c.doc, QStringLiteral("sql1")));
    EXPECT_EQ(f->LigSql, QStringLiteral("SQL1"));
    EXPECT_TRUE(f->CampoDb.isEmpty());
    DefineCampoDb(c.doc, QStringLiteral("CODIGO"));
    EXPECT_NO_THROW(c.doc.CheckFieldLinks());
    EXPECT_EQ(arquivo(c.doc).ReadString(f->Nome(), QStringLiteral("CampoDb"), {}),
              QStringLiteral("CODIGO"));
}
