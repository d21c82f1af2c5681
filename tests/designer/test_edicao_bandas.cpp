// Band editing without the window: the band tool's kind order, placement,
// kind changes, the flag rules, the end of a splitter drag and drops.
#include "base/regini.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"

#include <gtest/gtest.h>

namespace {
QStringList ordem(const TDocumento &doc) {
    QStringList tipos;
    for (const TDocBanda *b : doc.BandasNaSuperficie())
        tipos.append(b->Tipo);
    return tipos;
}

QString chave(const TDocumento &doc, const QString &secao, const QString &nome) {
    const TRegIniFile ini = TRegIniFile::DoConteudo(doc.ConteudoArquivo());
    return ini.ReadString(secao, nome, QStringLiteral("<nada>"));
}
} // namespace

TEST(EdicaoBandas, FerramentaCriaOsTiposNaOrdemDaListaEParaQuandoTodosExistem) {
    TDocumento doc;
    doc.GroupFields = {QStringLiteral("A"), QStringLiteral("B")};
    const QStringList tipos = BuildBandKinds(doc);
    ASSERT_EQ(tipos.size(), 10);
    EXPECT_EQ(tipos[2], QStringLiteral("Cabeçalho de Grupo/A"));
    EXPECT_EQ(tipos[6], QStringLiteral("Baixo de Grupo/B"));
    EXPECT_EQ(ItensGrupoSistema(doc),
              (QStringList{QStringLiteral("Grupo Relatório"), QStringLiteral("Grupo Página"),
                           QStringLiteral("A"), QStringLiteral("B")}));
    for (int i = 0; i < tipos.size(); ++i) {
        TDocBanda *b = CriaBandaComFerramenta(doc);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Tipo, tipos[i]);
        EXPECT_EQ(b->Height, 133);
        EXPECT_EQ(doc.Selection, QList<TDocElemento *>{b});
    }
    EXPECT_EQ(ordem(doc), tipos);
    EXPECT_EQ(CriaBandaComFerramenta(doc), nullptr);
    EXPECT_EQ(doc.NumeroBandas(), 10);
}

TEST(EdicaoBandas, NovaBandaEntraNoSeuLugarEMudarOTipoAMove) {
    TDocumento doc;
    CreateBand(doc, QStringLiteral("Sumário"));
    TDocBanda *detalhe = CreateBand(doc, QStringLiteral("Detalhe"));
    CreateBand(doc, QStringLiteral("Cabeçalho de Coluna"));
    CreateBand(doc, QStringLiteral("Cabeçalho de Página"));
    EXPECT_EQ(ordem(doc), (QStringList{QStringLiteral("Cabeçalho de Página"),
                                       QStringLiteral("Cabeçalho de Coluna"),
                                       QStringLiteral("Detalhe"), QStringLiteral("Sumário")}));

    // A later kind moves the band down; its own kind is refused.
    doc.SelectObject(detalhe, false);
    EXPECT_EQ(MudaTipoBanda(doc, QStringLiteral("Baixo de Página")), QString());
    EXPECT_EQ(ordem(doc).last(), QStringLiteral("Baixo de Página"));
    EXPECT_EQ(MudaTipoBanda(doc, QStringLiteral("Baixo de Página")), MsgBandaJaExiste);
    EXPECT_EQ(MudaTipoBanda(doc, QStringLiteral("Sumário")), MsgBandaJaExiste);
    EXPECT_EQ(detalhe->Tipo, QStringLiteral("Baixo de Página"));

    // A group band whose field is gone goes to the top.
    doc.GroupFields = {QStringLiteral("X")};
    CreateBand(doc, QStringLiteral("Baixo de Grupo/X"));
    doc.GroupFields.clear();
    TDocBanda *orfa = doc.FindBand(QStringLiteral("Baixo de Grupo/X"));
    doc.PlaceBand(orfa);
    EXPECT_EQ(doc.BandasNaSuperficie().first(), orfa);
}

TEST(EdicaoBandas, CaixasDeMudaPaginaEImprimeAoMudarPagina) {
    struct Caso {
        const char *tipo;
        bool muda, imprime;
    } casos[] = {
        {"Sumário", true, false},
        {"Baixo de Grupo/A", true, true},
        {"cabeçalho de grupo/a", true, true},
        {"Detalhe", false, false},
        {"Cabeçalho de Página", false, false},
    };
    for (const Caso &c : casos) {
        TDocumento doc;
        TDocBanda *b = CreateBand(doc, QString::fromUtf8(c.tipo));
        const TResultadoCaixa m = DefineMudaPagina(doc, true);
        EXPECT_EQ(b->MudaPagina, c.muda) << c.tipo;
        EXPECT_EQ(m.marcado, c.muda) << c.tipo;
        EXPECT_EQ(m.aviso, c.muda ? QString() : MsgPropriedadeNaoAlteravel) << c.tipo;
        const TResultadoCaixa i = DefineImpMudaPg(doc, true);
        EXPECT_EQ(b->ImpMudaPg, c.imprime) << c.tipo;
        EXPECT_EQ(i.aviso, c.imprime ? QString() : MsgPropriedadeSoGrupo) << c.tipo;
        // Unchecking after a refusal does not warn again.
        EXPECT_TRUE(DefineImpMudaPg(doc, false).aviso.isEmpty());
        EXPECT_EQ(chave(doc, b->Nome(), QStringLiteral("MudaPagina")),
                  c.muda ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST(EdicaoBandas, FimDoArrastoCresceAteOObjetoMaisBaixoEDeixaLinhasInteiras) {
    TDocumento doc;
    TDocBanda *a = CreateBand(doc, QStringLiteral("Título"));
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *o = CriaObjetoNoPonto(doc, a, false, 37, 50, false); // top 58, 19 high
    ASSERT_EQ(o->Top, 58);
    b->Height = 140;
    FimRedimensionaBanda(doc, a, 20);
    EXPECT_EQ(a->Height, 76); // back to the object's bottom edge, 4 lines
    EXPECT_EQ(b->Height, 133);

    // An object whose bottom edge falls between lines keeps the band from
    // being rounded back over it.
    o->Height = 27; // bottom edge 84: 4.4 lines
    FimRedimensionaBanda(doc, a, 19);
    EXPECT_EQ(a->Height, 95);
    EXPECT_EQ(a->Height % 19, 0);

    // An empty band never goes below one line.
    FimRedimensionaBanda(doc, b, 3);
    EXPECT_EQ(b->Height, 19);
    EXPECT_EQ(chave(doc, a->Nome(), QStringLiteral("Height")), QStringLiteral("95"));
}

TEST(EdicaoBandas, SoltarSobreObjetoDeOutraBandaLevaParaABandaDele) {
    TDocumento doc;
    TDocBanda *b1 = CreateBand(doc, QStringLiteral("Título"));
    TDocBanda *b2 = CreateBand(doc, QStringLiteral("Detalhe"));
    TDocObjeto *arrastado = CriaObjetoNoPonto(doc, b1, false, 0, 0, false);
    TDocObjeto *alvo = CriaObjetoNoPonto(doc, b2, true, 40, 20, false);
    ASSERT_EQ(alvo->Left, 41);
    ASSERT_EQ(alvo->Top, 20);
    // Pointer at (15, 5) of the target, drag begun at (3, 2) of the object:
    // band point (53, 23), cell left 51, top 20.
    SoltaNoObjeto(doc, arrastado, alvo, 15, 5, 3, 2);
    EXPECT_EQ(arrastado->Banda(), b2);
    EXPECT_EQ(arrastado->Left, 51);
    EXPECT_EQ(arrastado->Top, 20);
    EXPECT_EQ(chave(doc, arrastado->Nome(), QStringLiteral("Parent")), b2->Nome());

    SoltaNaBanda(doc, arrastado, b1, 37, 50, 0, 0);
    EXPECT_EQ(arrastado->Banda(), b1);
    EXPECT_EQ(arrastado->Left, 41);
    EXPECT_EQ(arrastado->Top, 58);
}

TEST(EdicaoBandas, EspacamentoComprimidoPoeObjetosNasLinhasDe15Pixels) {
    TDocumento doc;
    doc.DefineEspacamento(true);
    TDocBanda *b = CreateBand(doc, QStringLiteral("Detalhe"));
    EXPECT_EQ(b->Height, 105); // 7 lines of 15 pixels
    TDocObjeto *o = CriaObjetoNoPonto(doc, b, false, 37, 50, false);
    EXPECT_EQ(o->Top, 46); // line 4 of 15-pixel lines
    EXPECT_EQ(o->CharHeight, 15);
    EXPECT_EQ(o->Height, 15);
    SoltaNaBanda(doc, o, b, 10, 80, 0, 0);
    EXPECT_EQ(o->Top, 76); // line 6
    // Back to normal spacing the object keeps its line.
    doc.DefineEspacamento(false);
    EXPECT_EQ(o->Top, 96);
    EXPECT_EQ(b->Height, 133);
}
