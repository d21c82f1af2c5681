// The designer's file commands without the window: save with backup, save as,
// delete with the system-report rule, the report list with its headings, and
// the questions of new, open and close.
#include "limite_arquivo.h"
#include "support_designer.h"

#include "base/erro.h"
#include "designer/documento.h"
#include "designer/lista_relatorios.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace designer_teste;

namespace {
// A small valid report, modified, named r.rel in dir (not yet written).
void novo(TDocumento &doc, const QString &dir, const QString &texto = QStringLiteral("um")) {
    // The directory is given with its trailing slash and the name is set, but nothing is written
    // until a save.
    doc.DiretorioRelatorios = dir;
    doc.ReportFile = QStringLiteral("r.rel");
    TDocBanda *b = doc.NovaBanda(QStringLiteral("Detalhe"));
    doc.NovoObjeto(b, false)->Linhas = {texto};
}

} // namespace

TEST(ComandosArquivo, SalvarGuardaAVersaoAnteriorNoBak) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TDocumento doc;
    novo(doc, dir);
    doc.Salvar();
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(QFile::exists(dir + "r.bak")); // nothing to back up the first time
    const QByteArray primeira = Le(dir + "r.rel");
    doc.Banda(0)->Objeto(0)->Linhas = {QStringLiteral("dois")};
    // The object's lines were changed directly, so the change is reported to the document before
    // saving.
    doc.Notifica(doc.Banda(0)->Objeto(0));
    doc.Salvar();
    const QByteArray segunda = Le(dir + "r.rel");
    EXPECT_NE(segunda, primeira);
    // The second save first keeps the previous file as r.bak, so the backup holds the first
    // version.
    EXPECT_EQ(Le(dir + "r.bak"), primeira);

    // A save refused for a field without its link leaves file and backup.
    doc.NovoObjeto(doc.Banda(0), true);
    // A field without its link makes Salvar throw before anything on disk is touched.
    EXPECT_THROW(doc.Salvar(), EErro);
    EXPECT_EQ(Le(dir + "r.rel"), segunda);
    EXPECT_EQ(Le(dir + "r.bak"), primeira);
    EXPECT_TRUE(doc.Modified());
}

TEST(ComandosArquivo, GravacaoQueFalhaNaoPerdeOArquivoAnterior) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TDocumento doc;
    novo(doc, dir);
    doc.Salvar();
    const QByteArray antes = Le(dir + "r.rel");
    // The original is over 200 bytes, and the 4000 new characters push the save well past the
    // limit of its size plus 100, so the write fails partway.
    ASSERT_GT(antes.size(), 200);
    doc.Banda(0)->Objeto(0)->Linhas = {QString(4000, QLatin1Char('x'))};
    doc.MarkModified();
    {
        // The limit lasts only for this block, so the reads after it are not limited.
        LimiteDeArquivo limite(static_cast<rlim_t>(antes.size() + 100));
        EXPECT_THROW(doc.SaveReport(), EErro);
    }
    EXPECT_EQ(Le(dir + "r.rel"), antes);
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"r.rel"}); // no leftover temporary
}

TEST(ComandosArquivo, DiretorioSemPermissaoDeEscrita) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TDocumento doc;
    novo(doc, dir);
    doc.Salvar();
    const QByteArray antes = Le(dir + "r.rel");
    // With read and execute only, nothing can be created in the directory. Write permission is
    // given back before the checks so the temporary directory can still be removed.
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner);
    doc.MarkModified();
    EXPECT_THROW(doc.SaveReport(), EErro);
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Le(dir + "r.rel"), antes);
}

TEST(ComandosArquivo, SemNomeNaoGravaEPedeUmNome) {
    QTemporaryDir tmp;
    TDocumento doc;
    Roteiro r;
    r.Liga(doc);
    novo(doc, tmp.path() + QLatin1Char('/'));
    doc.ReportFile.clear();
    try {
        doc.Salvar();
        FAIL() << "saved without a name";
    } catch (const EErro &e) {
        EXPECT_EQ(
            e.mensagem(),
            QStringLiteral("O relatório ainda não tem nome de arquivo: use \"Salvar Como\"."));
    }
    EXPECT_THROW(doc.SaveReport(), EErro);
    // A path that ends at a directory, with no file name, is refused too.
    EXPECT_THROW(doc.SalvarComo(tmp.path() + QLatin1Char('/')), EErro);
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());

    // Asked to save changes, a design never saved is named, not thrown away.
    r.respostas = {TResposta::Sim};
    // The name prompt returns this path, so the changes are saved there before the new report
    // starts.
    r.nomesPedidos = {tmp.path() + QStringLiteral("/novo.rel")};
    EXPECT_TRUE(doc.NovoRelatorio());
    EXPECT_EQ(r.pedidosDeNome, 1);
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/novo.rel")));
    EXPECT_EQ(doc.NumeroBandas(), 0);
    // After NovoRelatorio the document has no bands and no file name, even though the old design
    // was saved under novo.rel.
    EXPECT_TRUE(doc.ReportFile.isEmpty());
}

TEST(ComandosArquivo, SalvarComoTrocaArquivoEDiretorioSoDepoisDeGravar) {
    QTemporaryDir tmp;
    const QString velho = tmp.path() + QStringLiteral("/a/");
    const QString novoDir = tmp.path() + QStringLiteral("/relatorio/b/");
    QDir().mkpath(velho);
    QDir().mkpath(novoDir);
    TDocumento doc;
    novo(doc, velho);
    // The unlinked field makes SalvarComo throw; the document must keep its old directory and
    // name, and no new file may appear.
    doc.NovoObjeto(doc.Banda(0), true); // no link: refused
    EXPECT_THROW(doc.SalvarComo(novoDir + "c.rel"), EErro);
    EXPECT_EQ(doc.DiretorioRelatorios, velho);
    EXPECT_EQ(doc.ReportFile, QStringLiteral("r.rel"));
    EXPECT_FALSE(QFile::exists(novoDir + "c.rel"));

    // Removing the unlinked field, object 1, lets the save succeed.
    doc.RemoveObjeto(doc.Banda(0)->Objeto(1));
    doc.SalvarComo(novoDir + "c.rel");
    EXPECT_EQ(doc.DiretorioRelatorios, novoDir);
    EXPECT_EQ(doc.ReportFile, QStringLiteral("c.rel"));
    EXPECT_FALSE(doc.Modified());
    // PathRel is the new directory's part from "relatorio", written with backslashes.
    EXPECT_TRUE(Le(novoDir + "c.rel").startsWith("[Global]\r\nPathRel=relatorio\\b\\\r\n"));
    // A save into a new name has no earlier file there, so no backup is made.
    EXPECT_FALSE(QFile::exists(novoDir + "c.bak"));
}

TEST(ComandosArquivo, NomeDoBackup) {
    // The extension is replaced whatever its case, and the separators of the given path are kept.
    EXPECT_EQ(NomeBackup("/d/relatorio/x.rel"), QStringLiteral("/d/relatorio/x.bak"));
    EXPECT_EQ(NomeBackup("C:\\Rel\\vendas.REL"), QStringLiteral("C:\\Rel\\vendas.bak"));
    // Cutting four characters off a name without an extension would leave
    // the directory: the backup stays beside the report.
    EXPECT_EQ(NomeBackup("/d/rel/ab"), QStringLiteral("/d/rel/ab.bak"));
    EXPECT_EQ(NomeBackup("/d/rel/vendas"), QStringLiteral("/d/rel/vendas.bak"));
}

TEST(ComandosArquivo, RelatorioChamadoComoOBackupNaoSePerde) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TDocumento doc;
    novo(doc, dir);
    doc.ReportFile = QStringLiteral("x.bak");
    // Here the report's name equals its own backup name, so the second save must still leave a
    // report in x.bak.
    doc.Salvar();
    doc.MarkModified();
    doc.Salvar();
    EXPECT_TRUE(Le(dir + "x.bak").startsWith("[Global]"));
}

TEST(ComandosArquivo, ExcluirRespeitaRelatoriosDoSistema) {
    QTemporaryDir tmp;
    const QString comum = tmp.path() + QLatin1Char('/');
    // The system rule matches relatorio/sistema below the common directory in any letter case,
    // also for subdirectories and paths that pass through "..".
    struct Caso {
        const char *dir;
        bool sistema;
    } casos[] = {{"relatorio/sistema/", true},   {"RELATORIO/SISTEMA/", true},
                 {"Relatorio/Sistema/x/", true}, {"Relatorio/", false},
                 {"sis_usuario/", false},        {"Relatorio/../relatorio/sistema/", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dir);
        const QString dir = comum + QString::fromUtf8(c.dir);
        QDir().mkpath(dir);
        TDocumento doc;
        doc.DiretorioComum = comum;
        novo(doc, dir);
        doc.Salvar();
        EXPECT_EQ(doc.EhRelatorioDoSistema(), c.sistema);
        const TResultadoExclusao r = doc.ExcluirRelatorio();
        if (c.sistema) {
            EXPECT_EQ(r, TResultadoExclusao::Sistema);
            EXPECT_TRUE(QFile::exists(dir + "r.rel"));
            // A system report keeps both its file and the loaded design. Any other report is
            // deleted and the document is emptied.
            EXPECT_EQ(doc.NumeroBandas(), 1);
        } else {
            EXPECT_EQ(r, TResultadoExclusao::Excluido);
            EXPECT_FALSE(QFile::exists(dir + "r.rel"));
            EXPECT_EQ(doc.NumeroBandas(), 0);
            EXPECT_TRUE(doc.ReportFile.isEmpty());
        }
    }
    // Windows separators in the common directory, as ConfLoc gives it.
    EXPECT_TRUE(DiretorioDoSistema(comum + "relatorio\\sistema\\", comum.chopped(1) + "\\"));

    // With no file name the result is SemArquivo. A name whose file is missing gives Falhou.
    TDocumento semArquivo;
    EXPECT_EQ(semArquivo.ExcluirRelatorio(), TResultadoExclusao::SemArquivo);
    TDocumento sumiu;
    sumiu.DiretorioRelatorios = comum;
    sumiu.ReportFile = QStringLiteral("nao_ha.rel");
    EXPECT_EQ(sumiu.ExcluirRelatorio(), TResultadoExclusao::Falhou);
}

TEST(ComandosArquivo, ListaComCabecalhosDeLetra) {
    QTemporaryDir tmp;
    // Only plain files ending in .rel are listed: nota.txt, c.rel.bak and the directory d.rel are
    // left out. The order ignores case, so abc.rel comes before Abd.rel.
    for (const char *n : {"b.rel", "Abd.rel", "abc.rel", "nota.txt", "c.rel.bak"})
        Grava(tmp.path() + QLatin1Char('/') + n, "x");
    QDir(tmp.path()).mkdir(QStringLiteral("d.rel"));
    const QStringList nomes = ListaRelatorios(tmp.path());
    EXPECT_EQ(nomes, (QStringList{"abc.rel", "Abd.rel", "b.rel"}));
    const QList<TItemListaRelatorios> itens = ListaComCabecalhos(nomes);
    QStringList textos;
    for (const auto &i : itens)
        textos.append((i.Cabecalho ? QStringLiteral("* ") : QString()) + i.Texto);
    // Each new initial letter gets one upper-cased heading before its names.
    EXPECT_EQ(textos, (QStringList{"* [A]--------------------------", "abc.rel", "Abd.rel",
                                   "* [B]--------------------------", "b.rel"}));
    // A directory that does not exist gives no names and no headings.
    EXPECT_TRUE(ListaComCabecalhos(ListaRelatorios(tmp.path() + "/vazio")).isEmpty());
    // Accented initials are upper-cased as the code page does.
    EXPECT_EQ(ListaComCabecalhos({QStringLiteral("área.rel"), QStringLiteral("Ária.rel")}).size(),
              3);
    // The lower-case initial still produces the upper-case heading.
    EXPECT_EQ(CabecalhoLetra(QChar(0xE1)), QStringLiteral("[Á]--------------------------"));
}

TEST(ComandosArquivo, FecharPerguntaAntesDePerderAlteracoes) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    // The first answer is to "save changes?". For a file already on disk, a "Sim" is followed by a
    // second question about overwriting it, and a "Nao" there leaves the document open.
    struct Caso {
        const char *nome;
        bool salvo; // the file exists on disk
        QList<TResposta> respostas;
        QStringList nomes;
        bool fecha;
        bool grava;
    } casos[] = {
        {"Não fecha sem gravar", true, {TResposta::Nao}, {}, true, false},
        {"Cancelar mantém aberto", true, {TResposta::Cancelar}, {}, false, false},
        {"Sim e sobrescrever", true, {TResposta::Sim, TResposta::Sim}, {}, true, true},
        {"Sim e não sobrescrever", true, {TResposta::Sim, TResposta::Nao}, {}, false, false},
        {"Nunca salvo, nome cancelado", false, {TResposta::Sim}, {""}, false, false},
        {"Nunca salvo, nome dado", false, {TResposta::Sim}, {"n.rel"}, true, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The directory is emptied for every case, so a file left by an earlier case cannot count
        // as written.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        TDocumento doc;
        Roteiro r;
        r.Liga(doc);
        novo(doc, dir);
        if (c.salvo)
            doc.Salvar();
        else
            doc.ReportFile.clear();
        const QByteArray antes = Le(dir + "r.rel");
        doc.Banda(0)->Objeto(0)->Linhas = {QStringLiteral("mudou")};
        doc.MarkModified();
        r.respostas = c.respostas;
        for (const QString &n : c.nomes)
            r.nomesPedidos.append(n.isEmpty() ? QString() : dir + n);
        EXPECT_EQ(doc.PodeFechar(), c.fecha);
        const QString arquivo = dir + (c.salvo ? "r.rel" : "n.rel");
        EXPECT_EQ(Le(arquivo).contains("mudou"), c.grava);
        // The success message appears exactly when the changes reached the disk.
        EXPECT_EQ(r.avisos.contains(MsgSalvoComExito), c.grava);
        if (c.salvo && !c.grava) {
            EXPECT_EQ(Le(dir + "r.rel"), antes);
        }
    }
    TDocumento limpo;
    EXPECT_TRUE(limpo.PodeFechar()); // unmodified: no question
}

TEST(ComandosArquivo, NovoEAbrirComAlteracoes) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    TDocumento doc;
    Roteiro r;
    r.Liga(doc);
    novo(doc, dir);
    doc.Salvar();
    // outro.rel has a single band whose Tipo is checked after it loads.
    Grava(dir + "outro.rel", "[Global]\r\n[B]\r\nClass=TPanel\r\nType=T\xedtulo\r\n");
    doc.MarkModified();

    r.respostas = {TResposta::Cancelar};
    // Cancelar on NovoRelatorio keeps the band and the modified state.
    EXPECT_FALSE(doc.NovoRelatorio());
    EXPECT_EQ(doc.NumeroBandas(), 1);
    EXPECT_TRUE(doc.Modified());

    // Loading with the question answered "Cancelar" keeps everything.
    r.respostas = {TResposta::Cancelar};
    // With true, the load asks about the unsaved changes first, and Cancelar gives Cancelado with
    // nothing changed.
    EXPECT_EQ(doc.AbreRelatorio(dir, "outro.rel", true), TResultadoCarga::Cancelado);
    EXPECT_EQ(doc.ReportFile, QStringLiteral("r.rel"));
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(r.perguntas.last(), MsgSalvarAlteracoes);

    // Opening from the list saves without asking, then loads.
    doc.Banda(0)->Objeto(0)->Linhas = {QStringLiteral("gravado")};
    const int perguntas = static_cast<int>(r.perguntas.size());
    // With false, the changes are saved without a question, so the question count stays the same,
    // and then outro.rel loads.
    EXPECT_EQ(doc.AbreRelatorio(dir, "outro.rel", false), TResultadoCarga::Carregado);
    EXPECT_EQ(r.perguntas.size(), perguntas);
    EXPECT_TRUE(Le(dir + "r.rel").contains("gravado"));
    EXPECT_EQ(doc.Banda(0)->Tipo, QStringLiteral("Título"));

    doc.MarkModified();
    r.respostas = {TResposta::Nao};
    // Nao discards the changes, starts an empty unnamed report and leaves outro.rel untouched.
    EXPECT_TRUE(doc.NovoRelatorio());
    EXPECT_EQ(doc.NumeroBandas(), 0);
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(doc.ReportFile.isEmpty());
    EXPECT_EQ(Le(dir + "outro.rel"),
              QByteArray("[Global]\r\n[B]\r\nClass=TPanel\r\nType=T\xedtulo\r\n"));
}

TEST(ComandosArquivo, SemJanelaNadaEGravadoNemDescartado) {
    // Without the window's dialogs every question is answered "Cancelar".
    QTemporaryDir tmp;
    // No Roteiro is connected, so each question gets the document's own "Cancelar".
    TDocumento doc;
    novo(doc, tmp.path() + QLatin1Char('/'));
    EXPECT_FALSE(doc.PodeFechar());
    EXPECT_FALSE(doc.NovoRelatorio());
    EXPECT_EQ(doc.NumeroBandas(), 1);
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}
