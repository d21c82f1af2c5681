// The designer's read and write of report files: the round trips every
// existing report relies on, the engine's load of what the designer writes,
// and how sections become bands and objects.
#include "support_designer.h"

#include "base/erro.h"
#include "base/regini.h"
#include "designer/documento.h"
#include "report/modelo.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace designer_teste;

namespace {
// Copies the file into tmp below the directory its "PathRel" names, so that
// saving it there writes the same "PathRel" back; "" when PathRel does not
// start at "relatorio".
QString copiaNoSeuDiretorio(const QString &origem, const QString &tmp) {
    // Reads the source's own PathRel from its Global section. A file without the key gives an
    // empty string, which fails the prefix check below, so such files are copied flat by the
    // caller instead.
    const TRegIniFile ini(origem);
    QString rel = ini.ReadString(QStringLiteral("Global"), QStringLiteral("PathRel"), QString());
    if (!rel.startsWith(QStringLiteral("relatorio")))
        return {};
    // The file stores PathRel with backslashes, so they become slashes for mkpath. For example,
    // "relatorio\sub\" becomes tmp + "/relatorio/sub/". PathRel ends with its separator, so the
    // file name is appended without adding one.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString dir = tmp + QLatin1Char('/') + rel;
    QDir().mkpath(dir);
    const QString destino = dir + QFileInfo(origem).fileName();
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(destino);
    return QFile::copy(origem, destino) ? destino : QString();
}

QByteArray semPathRel(QByteArray bytes) {
    // Only the first "PathRel=" is removed, together with its value up to the CRLF. The line
    // ending stays, so both sides of a comparison lose exactly the same bytes.
    const qsizetype i = bytes.indexOf("PathRel=");
    if (i >= 0)
        bytes.remove(i, bytes.indexOf("\r\n", i) - i);
    return bytes;
}

// Opens the file in a fresh document and saves it back where it lies.
QByteArray abreESalva(const QString &caminho) {
    // A fresh document starts with no state left from another load. The load must leave it
    // unmodified, so that the save writes what was read and not an edit made while loading.
    TDocumento doc;
    const QFileInfo info(caminho);
    EXPECT_EQ(doc.AbreRelatorio(info.absolutePath() + QLatin1Char('/'), info.fileName(), false),
              TResultadoCarga::Carregado);
    EXPECT_FALSE(doc.Modified());
    // SaveReport writes back to the file the document was loaded from, and the result is read
    // straight from disk.
    doc.SaveReport();
    return Le(caminho);
}

// Each line is 19 high, so a two-line text is 38 high. The default typePrint is 2, the value a
// loaded text gets when its TypePrint is missing or out of range.
TDocObjeto *texto(TDocumento &doc, TDocBanda *b, const QStringList &linhas, int left, int top,
                  int width, int typePrint = 2) {
    TDocObjeto *o = doc.NovoObjeto(b, false);
    o->Linhas = linhas;
    o->DefineTypePrint(typePrint);
    o->Left = left, o->Top = top, o->Width = width, o->Height = 19 * int(linhas.size());
    return o;
}

// Every field is linked to SQL1 at top 0 and is one line high, so a field's band needs only Height
// 19.
TDocObjeto *campo(TDocumento &doc, TDocBanda *b, const QString &coluna, int left, int width) {
    TDocObjeto *o = doc.NovoObjeto(b, true);
    o->LigSql = QStringLiteral("SQL1");
    o->CampoDb = coluna;
    o->Left = left, o->Top = 0, o->Width = width, o->Height = 19;
    return o;
}

// A two-group report built through the document's own operations.
void montaRelatorio(TDocumento &doc) {
    // These 66 lines by 132 columns are what the engine test reads back as Altura and Largura.
    doc.ReportLines = 66;
    doc.ReportColumns = 132;
    doc.Config.TamDoc = QStringLiteral("Personalizado");
    doc.GroupFields = {QStringLiteral("CLIENTE"), QStringLiteral("DATA")};
    // The second observation line has non-ASCII characters, so the round trip also covers the
    // file's text encoding.
    doc.Config.Observacao = {QStringLiteral("Vendas por cliente e data"), QStringLiteral("ª ção")};
    doc.Config.BaixoRodape = true;
    doc.Config.RelsContinuo = true;
    doc.EscolheFonte(3);
    // SQLs are named by creation order, so this one is SQL1 and the next is SQL2; SqlDetalhe and
    // SqlGrupo refer to them by those names.
    TDocSql *s = doc.NovaSql();
    s->Texto = {QStringLiteral("select cliente, data, valor"), QStringLiteral("from vendas"),
                QStringLiteral("where data >= :DATAINI")};
    s->Campos = {QStringLiteral("CLIENTE"), QStringLiteral("DATA"), QStringLiteral("VALOR")};
    // The "EXTRA" detail field below uses this column.
    s->CamposU = {QStringLiteral("EXTRA")};
    doc.NovaSql()->Texto = {QStringLiteral("select 1 from dual")};
    doc.Config.SqlDetalhe = QStringLiteral("SQL1");
    doc.Config.SqlGrupo = QStringLiteral("SQL2");

    // Created out of band order: the file keeps creation order.
    TDocBanda *det = doc.NovaBanda(QStringLiteral("Detalhe"));
    // The file test expects this first-created band as [Banda1] with Width=1320 and Height=19.
    det->Height = 19;
    campo(doc, det, QStringLiteral("VALOR"), 1, 120)->Mascara = QStringLiteral(",0.00");
    campo(doc, det, QStringLiteral("EXTRA"), 201, 50)->Alinhamento = TAlinhamentoObjeto::Centro;
    TDocBanda *cab = doc.NovaBanda(QStringLiteral("Cabeçalho de Página"));
    cab->Height = 57;
    texto(doc, cab, {QStringLiteral("Relatório de vendas"), QStringLiteral("— por cliente")}, 1, 1,
          200, 5);
    // Texts are numbered in creation order: the title is Texto1, this page number is Texto2 and
    // the group total is Texto3.
    TDocObjeto *pag = texto(doc, cab, {QStringLiteral("999")}, 701, 20, 60);
    pag->Funcao = 1;
    pag->Alinhamento = TAlinhamentoObjeto::Direita;
    // The part of the type after the slash names the group field it belongs to.
    TDocBanda *grupo = doc.NovaBanda(QStringLiteral("Baixo de Grupo/CLIENTE"));
    grupo->Height = 38;
    grupo->MudaPagina = true;
    grupo->ImpMudaPg = true;
    // This text has typePrint 1, left 59 and width 117; the engine test converts it to column 11
    // and width 20.
    TDocObjeto *total = texto(doc, grupo, {QStringLiteral("0")}, 59, 20, 117, 1);
    total->Funcao = 6;
    total->GrupoSistema = 0;
    total->ExpressaoGrupo = QStringLiteral("SUM(VALOR)");
    total->ImpComUma = true;

    // Each parameter row has eight cells with the first one empty. The second row's "10" and "2"
    // come back from the engine as Tamanho and Precisao.
    doc.Parametros = {{QString(), QStringLiteral("DATAINI"), QStringLiteral("Data inicial"),
                       QStringLiteral("Data"), QString(), QString(), QString(), QString()},
                      {QString(), QStringLiteral("LIMITE"), QStringLiteral("Limite"),
                       QStringLiteral("Numerico"), QStringLiteral("10"), QStringLiteral("2"),
                       QStringLiteral("1;2"), QStringLiteral("100")}};
}
} // namespace

TEST(ArquivoRelatorio, ExemploTrabalhadoVoltaComOsMesmosBytes) {
    QTemporaryDir tmp;
    // The copy lies below its own PathRel, so the save writes back the same PathRel and the whole
    // file can match byte for byte.
    const QString copia = copiaNoSeuDiretorio(kExemplo, tmp.path());
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_EQ(abreESalva(copia), Le(kExemplo));
}

TEST(ArquivoRelatorio, ExemploCarregaNoDocumento) {
    QTemporaryDir tmp;
    const QString copia = copiaNoSeuDiretorio(kExemplo, tmp.path());
    TDocumento doc;
    ASSERT_EQ(doc.AbreRelatorio(QFileInfo(copia).absolutePath() + "/", "exemplo.rel", false),
              TResultadoCarga::Carregado);
    EXPECT_EQ(doc.ReportLines, 66);
    EXPECT_EQ(doc.ReportColumns, 80);
    EXPECT_EQ(doc.GroupFields, QStringList{"CLIENTE"});
    EXPECT_EQ(doc.FonteDefault, 2);
    ASSERT_EQ(doc.NumeroSqls(), 1);
    EXPECT_EQ(doc.Sql(0)->Texto.size(), 4);
    EXPECT_EQ(doc.Sql(0)->Campos, (QStringList{"CLIENTE", "VALOR"}));
    ASSERT_EQ(doc.NumeroBandas(), 2);
    EXPECT_EQ(doc.Banda(0)->Tipo, QStringLiteral("Cabeçalho de Grupo/CLIENTE"));
    TDocObjeto *valor = doc.Banda(1)->Objeto(0);
    EXPECT_TRUE(valor->EhCampo());
    EXPECT_EQ(valor->Left, 600);
    EXPECT_EQ(valor->Alinhamento, TAlinhamentoObjeto::Direita);
    EXPECT_EQ(valor->Mascara, QStringLiteral(",0.00"));
    EXPECT_EQ(doc.Parametros.size(), 1);
    EXPECT_EQ(doc.Parametros[0][1], QStringLiteral("DATAINI"));
    EXPECT_EQ(doc.Parametros[0][0], QStringLiteral("1")); // the marker cell is kept as read
}

TEST(ArquivoRelatorio, DocumentoGravadoRelidoEGravadoDeNovoEIgual) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/relatorio/");
    QDir().mkpath(dir);
    TDocumento doc;
    montaRelatorio(doc);
    // Saving under tmp/relatorio/ makes the file's PathRel "relatorio\", as the prefix check below
    // expects.
    doc.SalvarComo(dir + QStringLiteral("vendas.rel"));
    const QByteArray primeiro = Le(dir + QStringLiteral("vendas.rel"));
    ASSERT_FALSE(primeiro.isEmpty());
    EXPECT_TRUE(primeiro.startsWith("[Global]\r\nPathRel=relatorio\\\r\nHeight=66\r\n"));
    EXPECT_TRUE(primeiro.contains("FontDefault=3\r\n[Sqls]\r\nSQL1=<select"));
    // [Banda1] is the detail band because sections are written in creation order, not in band-kind
    // order.
    EXPECT_TRUE(primeiro.contains("[Banda1]\r\nClass=TPanel\r\nWidth=1320\r\nHeight=19\r\n"
                                  "Type=Detalhe\r\n"));
    EXPECT_TRUE(primeiro.contains("[Texto3]\r\nText=<0\xff\r\nFuncao=6\r\n"
                                  "ExpressaoGrupo=SUM(VALOR)\r\nGrupoSistema=0\r\n"));
    // Linha2 is the second parameter row. Its empty first cell makes the value start directly with
    // the separator.
    EXPECT_TRUE(primeiro.contains("Linha2=<\xffLIMITE\xffLimite\xffNumerico\xff"
                                  "10\xff"
                                  "2\xff"
                                  "1;2\xff"
                                  "100\xff\r\n"));
    // The file written from memory, read and saved again, must give the same bytes as the first
    // save.
    EXPECT_EQ(abreESalva(dir + QStringLiteral("vendas.rel")), primeiro);
}

TEST(ArquivoRelatorio, MotorCarregaOQueODesignerGrava) {
    QTemporaryDir tmp;
    TDocumento doc;
    montaRelatorio(doc);
    const QString caminho = tmp.path() + QStringLiteral("/vendas.rel");
    doc.SalvarComo(caminho);

    // TRegRel is the engine's reader: here it loads what SalvarComo wrote, with no designer in
    // between.
    TRegRel rel;
    rel.Carrega(caminho);
    EXPECT_EQ(rel.Altura, 66);
    EXPECT_EQ(rel.Largura, 132);
    EXPECT_TRUE(rel.BaixoRodape);
    EXPECT_TRUE(rel.RelsContinuo);
    EXPECT_EQ(rel.SqlDetalhe, QStringLiteral("SQL1"));
    ASSERT_EQ(rel.NumeroSqls(), 2);
    ASSERT_EQ(rel.NumeroBandas(), 3);
    EXPECT_EQ(rel.CamposGrupo.size(), 4u);
    // The report has five objects: two fields on the detail band and three texts.
    EXPECT_EQ(rel.NumeroObjetos(), 5);
    ASSERT_EQ(rel.Parametros.size(), 2u);
    EXPECT_EQ(rel.Parametros[1].Tamanho, 10);
    EXPECT_EQ(rel.Parametros[1].Precisao, 2);
    // Reduzido text at left 59, 117 wide: column round(59 / 5.835 + 1) = 11, 20 wide.
    TRelTexto &total = rel.TextoPorNome(QStringLiteral("Texto3"));
    EXPECT_EQ(total.Coluna(), 11);
    EXPECT_EQ(total.Largura(), 20);
    EXPECT_EQ(total.Linha(), 2);
    EXPECT_EQ(total.Funcao(), 6);
}

TEST(ArquivoRelatorio, RelatoriosDeExemploVoltamComOsMesmosBytes) {
    const QString site = QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio");
    // This walks every .rel file under site/Relatorio, including subdirectories.
    QDirIterator it(site, {QStringLiteral("*.rel")}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        const QString origem = it.next();
        SCOPED_TRACE(origem.toStdString());
        QTemporaryDir tmp;
        QString copia = copiaNoSeuDiretorio(origem, tmp.path());
        // A report whose PathRel does not start at "relatorio" is copied flat. Saving it there
        // writes a different PathRel, so that key is dropped from both sides before comparing.
        const bool comPathRel = !copia.isEmpty();
        if (!comPathRel) {
            copia = tmp.path() + QLatin1Char('/') + it.fileName();
            ASSERT_TRUE(QFile::copy(origem, copia));
        }
        const QByteArray depois = abreESalva(copia);
        if (comPathRel)
            EXPECT_EQ(depois, Le(origem));
        else
            EXPECT_EQ(semPathRel(depois), semPathRel(Le(origem)));
        TRegRel rel;
        // Each sample, once saved by the designer, must also load in the engine without throwing.
        EXPECT_NO_THROW(rel.Carrega(copia));
        ++n;
    }
    if (n == 0)
        GTEST_SKIP() << "no sample reports under " << site.toStdString();
}

TEST(ArquivoRelatorio, BandasNaOrdemDosTiposObjetosNaBandaAnterior) {
    QTemporaryDir tmp;
    // Bands in reverse kind order; Texto1 says Parent=B1 but follows B2; a
    // class that differs from TTexto in case only makes a field.
    Grava(tmp.path() + "/r.rel", "[Global]\r\nCamposGrupo=G\r\n"
                                 "[B1]\r\nClass=TPanel\r\nHeight=19\r\nType=Sum\xe1rio\r\n"
                                 "[B2]\r\nClass=TPanel\r\nType=Detalhe\r\n"
                                 "[Texto1]\r\nClass=TTexto\r\nParent=B1\r\nText=<a\xff\r\n"
                                 "[X]\r\nClass=ttexto\r\nField=X\r\n"
                                 "[B3]\r\nClass=TPanel\r\nType=Cabe\xe7\x61lho de Grupo/G\r\n"
                                 "[B4]\r\nClass=TPanel\r\nType=Outra\r\n");
    TDocumento doc;
    ASSERT_EQ(doc.AbreRelatorio(tmp.path() + "/", "r.rel", false), TResultadoCarga::Carregado);
    QStringList ordem;
    // BandasNaSuperficie lists bands in band-kind order. Banda(i) keeps file order, so Banda(1)
    // below is B2.
    for (TDocBanda *b : doc.BandasNaSuperficie())
        ordem.append(b->Nome());
    EXPECT_EQ(ordem, (QStringList{"B4", "B3", "B2", "B1"}));
    EXPECT_EQ(doc.TopoBanda(doc.Banda(1)), 4); // below B4 and B3, both 0 high, and their splitters
    // An object belongs to the band before it in the file and ignores its Parent key: both Texto1
    // and X follow B2.
    ASSERT_EQ(doc.Banda(1)->NumeroObjetos(), 2);
    EXPECT_TRUE(doc.Banda(1)->Objeto(0)->EhTexto());
    EXPECT_TRUE(doc.Banda(1)->Objeto(1)->EhCampo());
    // These values come from a file that has no CharHeight, TypePrint, Height or permission keys.
    EXPECT_EQ(doc.Banda(1)->Objeto(0)->CharHeight, 19);
    EXPECT_EQ(doc.Banda(1)->Objeto(0)->TypePrint(), 2);
    EXPECT_TRUE(doc.Banda(1)->ImpComUma);
    EXPECT_EQ(doc.ReportLines, 1);
    EXPECT_EQ(doc.TipoPermissaoU, 1);
    // Saved back in file (creation) order.
    doc.Banda(1)->Objeto(1)->LigSql = "S";
    doc.Banda(1)->Objeto(1)->CampoDb = "C";
    // ConteudoArquivo returns the bytes a save would write without touching the disk.
    const QByteArray bytes = doc.ConteudoArquivo();
    EXPECT_LT(bytes.indexOf("[B1]"), bytes.indexOf("[B2]"));
    EXPECT_LT(bytes.indexOf("[X]"), bytes.indexOf("[B3]"));
    EXPECT_TRUE(bytes.contains("[X]\r\nField=X\r\nLigSql=S\r\nCampoDb=C\r\nAlignment=Esquerda\r\n"
                               "Class=TCampo\r\n"));
    // A document with no parameters writes no [Parametros] section.
    EXPECT_FALSE(bytes.contains("[Parametros]"));
}

TEST(ArquivoRelatorio, TypePrintForaDaFaixaFicaNormalComCelulaOito) {
    TDocumento doc;
    QTemporaryDir tmp;
    Grava(tmp.path() + "/r.rel", "[Global]\r\nEntreLinhas=15\r\nFontDefault=1\r\n"
                                 "[B]\r\nClass=TPanel\r\nType=Detalhe\r\n"
                                 "[T]\r\nClass=TTexto\r\nTypePrint=9\r\n"
                                 "[U]\r\nClass=TTexto\r\nTypePrint=4\r\n");
    ASSERT_EQ(doc.AbreRelatorio(tmp.path() + "/", "r.rel", false), TResultadoCarga::Carregado);
    // TypePrint 9 is out of range, so it becomes 2 with CharWidth 8. CharHeight comes from the
    // Global EntreLinhas of 15.
    const TDocObjeto *t = doc.Banda(0)->Objeto(0);
    EXPECT_EQ(t->CharWidth, 8);
    EXPECT_EQ(t->TypePrint(), 2);
    EXPECT_EQ(t->CharHeight, 15);
    const TDocObjeto *u = doc.Banda(0)->Objeto(1);
    // TypePrint 4 makes the text bold with font size 10.
    EXPECT_TRUE(u->Negrito);
    EXPECT_EQ(u->TamanhoFonte, 10);
    EXPECT_EQ(u->TypePrint(), 4);
    // EntreLinhas 15 marks the spacing as compressed, and the value is written back unchanged.
    EXPECT_TRUE(doc.EspacamentoComprimido());
    EXPECT_EQ(doc.FonteDefault, 1);
    EXPECT_EQ(doc.DefaultFontSize, 8);
    EXPECT_TRUE(doc.ConteudoArquivo().contains("EntreLinhas=15\r\n"));
}

TEST(ArquivoRelatorio, ArquivoInexistenteDeixaDocumentoVazio) {
    TDocumento doc;
    Roteiro r;
    r.Liga(doc);
    // The document already has a band and is unmodified. Opening a missing file warns, empties the
    // document and leaves it unmodified.
    doc.NovaBanda(QStringLiteral("Detalhe"));
    doc.ClearModified();
    QTemporaryDir tmp;
    EXPECT_EQ(doc.AbreRelatorio(tmp.path() + "/", "nao_ha.rel", false),
              TResultadoCarga::ArquivoInexistente);
    EXPECT_EQ(r.avisos, QStringList{MsgArquivoNaoExistente});
    EXPECT_EQ(doc.NumeroBandas(), 0);
    EXPECT_FALSE(doc.Modified());
}

// A load that fails keeps what it built but forgets the file, so that saving
// cannot replace the whole report with its first part.
TEST(ArquivoRelatorio, FalhaNaCargaEsqueceONomeDoArquivo) {
    // Each case holds a file's content and the error its load must throw.
    struct Caso {
        const char *conteudo;
        const char *mensagem;
    } casos[] = {
        {"[Global]\r\nEntreLinhas=7\r\n[B]\r\nClass=TPanel\r\n[T]\r\nClass=TTexto\r\n",
         "Não é permitido valor menor que 8 para CharHeight."},
        {"[Global]\r\n[T]\r\nClass=TTexto\r\n[B]\r\nClass=TPanel\r\n",
         "O objeto \"T\" não está em nenhuma banda."},
        {"[Global]\r\n[Sqls]\r\nB=<\r\n[B]\r\nClass=TPanel\r\n",
         "Nome Inválido ou Existente: \"B\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        QTemporaryDir tmp;
        Grava(tmp.path() + "/r.rel", c.conteudo);
        TDocumento doc;
        QString erro;
        // The error is caught so the checks after it still run. When nothing is thrown, erro stays
        // empty and the comparison fails.
        try {
            doc.AbreRelatorio(tmp.path() + "/", "r.rel", false);
        } catch (const EErro &e) {
            erro = e.mensagem();
        }
        EXPECT_EQ(erro, QString::fromUtf8(c.mensagem));
        // With the file name forgotten, Salvar refuses to save, and the partly read file stays as
        // it was on disk.
        EXPECT_TRUE(doc.ReportFile.isEmpty());
        EXPECT_THROW(doc.Salvar(), EErro);
        EXPECT_EQ(Le(tmp.path() + "/r.rel"), QByteArray(c.conteudo));
    }
}
