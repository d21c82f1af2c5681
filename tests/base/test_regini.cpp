// The sectioned settings file store: reading rules, first-match lookups,
// packed lists, atomic rewrite and refusal of unreadable or huge files.
#include "base/erro.h"
#include "base/regini.h"
#include "limite_arquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// UTF-8 source text with "\n" line ends, as Windows-1252 with CR LF.
QByteArray ansi(const char *texto) {
    // Each character becomes one byte of its code value, with the one remap shown. "\n" becomes CR
    // LF, the line end the store writes.
    QByteArray b;
    for (QChar c : QString::fromUtf8(texto)) {
        if (c == QLatin1Char('\n'))
            b += "\r\n";
        else
            b += static_cast<char>(c.unicode() == 0x0178 ? 0x9F : c.unicode());
    }
    return b;
}

// Builds a store from bytes with no file behind it.
TRegIniFile doTexto(const char *texto) {
    return TRegIniFile::DoConteudo(ansi(texto));
}

QByteArray le(const QString &caminho) {
    QFile f(caminho);
    // An unreadable file yields a marker text, so a comparison fails visibly instead of matching
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegível)");
}

void grava(const QString &caminho, const QByteArray &bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the EErro message, or an empty string when f does not throw. Other exceptions propagate.
template <typename F> QString erroDe(F &&f) {
    try {
        f();
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return QString();
}
} // namespace

// Keys match without regard to case and the first occurrence wins (66, not 70). A leading space
// belongs to the key name. Text that is not an integer, and an empty value, give the integer
// default, yet ReadString returns the empty value itself. A value is split at its first '=' only.
TEST(RegIni, PrimeiraOcorrenciaSemCaixa) {
    const TRegIniFile ini = doTexto("[Global]\nHeight=66\nheight=70\n Width=80\nVazio=\n"
                                    "Largura=80x\nMascara=a=b\n");
    EXPECT_EQ(ini.ReadInteger("GLOBAL", "Height", 65), 66);
    EXPECT_EQ(ini.ReadInteger("global", "Width", 65), 65); // " Width" is another key
    EXPECT_EQ(ini.ReadString("Global", " width", ""), "80");
    EXPECT_EQ(ini.ReadInteger("Global", "Largura", 65), 65);
    EXPECT_EQ(ini.ReadInteger("Global", "Vazio", 65), 65);
    EXPECT_EQ(ini.ReadString("Global", "Vazio", "X"), "");
    EXPECT_EQ(ini.ReadString("Global", "Falta", "X"), "X");
    EXPECT_EQ(ini.ReadString("Outra", "Height", "X"), "X");
    EXPECT_EQ(ini.ReadString("Global", "Mascara", ""), "a=b");
}

// Any nonzero integer reads as true. A non-numeric value gives the default, whichever it is.
TEST(RegIni, ReadBool) {
    const TRegIniFile ini = doTexto("[S]\nDois=2\nZero=0\nTexto=True\nMenos=-1\n");
    EXPECT_TRUE(ini.ReadBool("S", "Dois", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "Texto", true));
    EXPECT_FALSE(ini.ReadBool("S", "Texto", false));
    EXPECT_TRUE(ini.ReadBool("S", "Menos", false));
    EXPECT_TRUE(ini.ReadBool("S", "Falta", true));
}

// Lines before the first section, lines without '=' and a "[" line without "]" are dropped, and
// the section before continues. Text after "]" is ignored, and "[]" names a section with an empty
// name.
TEST(RegIni, RegrasDeLeitura) {
    const TRegIniFile ini = doTexto("antes=1\n\n[A]\nx=1\n[sem fim\ny=2\nsem igual\n"
                                    "[B]lixo\nz=3\n[]\nvazia=4\n[Ção]\nk=5\n");
    QStringList secoes;
    ini.ReadSections(secoes);
    EXPECT_EQ(secoes, QStringList({"A", "B", "", "Ção"}));
    QStringList chaves;
    ini.ReadSection("A", chaves);
    EXPECT_EQ(chaves, QStringList({"x", "y"})); // "[sem fim" is dropped, A goes on
    ini.ReadSection("b", chaves);
    EXPECT_EQ(chaves, QStringList({"z"}));
    ini.ReadSection("nada", chaves);
    EXPECT_TRUE(chaves.isEmpty());
    EXPECT_EQ(ini.ReadString("", "vazia", ""), "4");
    EXPECT_EQ(ini.ReadString("ÇÃO", "K", ""), "5"); // accented letters too
}

// Only the first of repeated sections is seen by lookups, and writes go to it as well.
TEST(RegIni, SecaoRepetida) {
    TRegIniFile ini = doTexto("[Sqls]\nA=1\n[Outra]\nq=0\n[SQLS]\nB=2\nA=9\n");
    QStringList lista;
    ini.ReadSections(lista);
    EXPECT_EQ(lista, QStringList({"Sqls", "Outra", "SQLS"}));
    ini.ReadSection("Sqls", lista);
    EXPECT_EQ(lista, QStringList({"A"}));
    EXPECT_EQ(ini.ReadString("Sqls", "B", "X"), "X");
    ini.WriteString("sqls", "B", "3"); // goes to the first one
    EXPECT_EQ(ini.Conteudo(), ansi("[Sqls]\nA=1\nB=3\n[Outra]\nq=0\n[SQLS]\nB=2\nA=9\n"));
}

// A rewritten key takes the new spelling but keeps its place. New keys go at the end of their
// section and new sections at the end of the file. Booleans are written as 1 and 0, and a value
// with a line break is refused with an EErro naming key and section.
TEST(RegIni, WriteString) {
    TRegIniFile ini = doTexto("[A]\nChave=1\nOutra=2\n");
    EXPECT_FALSE(ini.Alterado());
    ini.WriteString("a", "CHAVE", "9"); // the key keeps the spelling passed now
    ini.WriteString("A", "Nova", "x");
    ini.WriteString("Z", "k", "");
    ini.WriteInteger("Z", "n", -12);
    ini.WriteBool("Z", "b", true);
    ini.WriteBool("Z", "c", false);
    EXPECT_TRUE(ini.Alterado());
    EXPECT_EQ(ini.Conteudo(), ansi("[A]\nCHAVE=9\nOutra=2\nNova=x\n[Z]\nk=\nn=-12\nb=1\nc=0\n"));
    EXPECT_EQ(erroDe([&] { ini.WriteString("A", "k", "um\r\ndois"); }),
              "Quebra de linha não pode ser gravada na chave \"k\" da seção \"A\".");
}

// A list value skips its first character, whatever it is, then takes each item ended by 0xFF. An
// unterminated tail is dropped ("SemFim", "Resto", the "Z" of "Marca"). An empty or missing value
// gives an empty list, and the list is always replaced, never appended to.
TEST(RegIni, Listas) {
    const TRegIniFile ini =
        doTexto("[L]\nDois=<aÿbÿ\nVazioNoFim=<aÿÿ\nSo=<\nNada=\nSemFim=<abc\nResto=<aÿbc\n"
                "Marca=XaÿbÿZ\n");
    struct Caso {
        const char *chave;
        QStringList itens;
    } casos[] = {{"Dois", {"a", "b"}},
                 {"VazioNoFim", {"a", ""}},
                 {"So", {}},
                 {"Nada", {}},
                 {"SemFim", {}},
                 {"Resto", {"a"}},
                 {"Marca", {"a", "b"}},
                 {"Ausente", {}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        QStringList lista{"velho"};
        ini.ReadList("L", c.chave, lista);
        EXPECT_EQ(lista, c.itens);
    }
}

// WriteList writes '<' and ends each item with 0xFF. An item containing 0xFF, or a CR LF or LF
// line break, comes back as several items instead of being refused.
TEST(RegIni, WriteListEIdaEVolta) {
    TRegIniFile ini = TRegIniFile::DoConteudo({});
    ini.WriteList("Sqls", "Sql1", {"select *", "from clientes"});
    ini.WriteList("Sqls", "Vazia", {});
    ini.WriteList("Sqls", "ComFF", {"aÿb"});
    ini.WriteList("Sqls", "ComQuebra", {"um\r\ndois", "tres\nquatro"});
    EXPECT_EQ(ini.ReadString("Sqls", "Sql1", ""), "<select *ÿfrom clientesÿ");
    EXPECT_EQ(ini.ReadString("Sqls", "Vazia", "x"), "<");
    QStringList lista;
    ini.ReadList("Sqls", "Sql1", lista);
    EXPECT_EQ(lista, QStringList({"select *", "from clientes"}));
    ini.ReadList("Sqls", "ComFF", lista);
    EXPECT_EQ(lista, QStringList({"a", "b"}));
    ini.ReadList("Sqls", "ComQuebra", lista);
    EXPECT_EQ(lista, QStringList({"um", "dois", "tres", "quatro"}));
    // 0xFF is the byte of the file.
    EXPECT_TRUE(ini.Conteudo().contains("Sql1=<select *\xFF"
                                        "from clientes\xFF\r\n"));
}

// LF line ends are accepted, and bytes read as Windows-1252. Salva rewrites every line end as CR
// LF, keeps the other bytes as read, and clears Alterado.
TEST(RegIni, ArquivoComLFOuCRLFEAcentos) {
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath("rel.rel");
    grava(caminho, "[Banda1]\nType=Cabe\xE7"
                   "alho de Grupo/CLIENTE\nText=<\x80 1\xFF\n");
    TRegIniFile ini(caminho);
    EXPECT_EQ(ini.ReadString("Banda1", "Type", ""), "Cabeçalho de Grupo/CLIENTE");
    QStringList lista;
    ini.ReadList("banda1", "text", lista);
    EXPECT_EQ(lista, QStringList({"€ 1"}));
    ini.WriteString("Banda1", "Height", "19");
    ini.Salva();
    EXPECT_FALSE(ini.Alterado());
    EXPECT_EQ(le(caminho), QByteArray("[Banda1]\r\nType=Cabe\xE7"
                                      "alho de Grupo/CLIENTE\r\nText=<\x80 1\xFF\r\n"
                                      "Height=19\r\n"));
}

// A missing file reads as empty. Release writes the file only when something was written, even
// when the value is the same as before.
TEST(RegIni, LiberacaoGravaSoQuandoAlterado) {
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath("conf.ini");
    {
        TRegIniFile ini(caminho); // missing: empty, and not created on release
        EXPECT_EQ(ini.ReadString("global", "empresa", "1"), "1");
    }
    EXPECT_FALSE(QFile::exists(caminho));
    {
        TRegIniFile ini(caminho);
        ini.WriteString("global", "empresa", "3");
    }
    EXPECT_EQ(le(caminho), QByteArray("[global]\r\nempresa=3\r\n"));

    // Blank lines are lost on a rewrite; writing the same value still rewrites.
    grava(caminho, "[global]\r\n\r\nempresa=3\r\n");
    {
        TRegIniFile ini(caminho);
        ini.WriteString("Global", "empresa", "3");
    }
    EXPECT_EQ(le(caminho), QByteArray("[global]\r\nempresa=3\r\n"));

    // Reading only never rewrites.
    grava(caminho, "[global]\n\nempresa=4\n");
    { TRegIniFile ini(caminho); }
    EXPECT_EQ(le(caminho), QByteArray("[global]\n\nempresa=4\n"));
    // Nothing but the file is left in the directory (the temporary was renamed).
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"conf.ini"}));
}

// A directory path fails in the constructor. Saving into a missing directory fails with the file's
// name and leaves Alterado set. A store built from bytes has no file name, so Salva throws.
TEST(RegIni, FalhasNomeiamOArquivo) {
    QTemporaryDir tmp;
    EXPECT_EQ(erroDe([&] { TRegIniFile ini(tmp.path()); }),
              QString("Não foi possível ler o arquivo \"%1\": é um diretório.").arg(tmp.path()));

    const QString semDir = tmp.filePath("nao/existe.ini");
    TRegIniFile ini(semDir);
    ini.WriteString("a", "b", "c");
    const QString msg = erroDe([&] { ini.Salva(); });
    EXPECT_TRUE(msg.startsWith(QString("Não foi possível gravar o arquivo \"%1\": ").arg(semDir)))
        << msg.toStdString();
    EXPECT_TRUE(ini.Alterado()); // still unsaved; the destructor tries again and only warns

    TRegIniFile semNome = TRegIniFile::DoConteudo("[a]\nb=c\n");
    semNome.WriteString("a", "b", "d");
    EXPECT_FALSE(erroDe([&] { semNome.Salva(); }).isEmpty());
}

// A size above TamanhoMaximo is refused before any reading, with a message naming the file.
TEST(RegIni, ArquivoGrandeDemaisERecusado) {
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath("enorme.rel");
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TRegIniFile::TamanhoMaximo + 1)); // sparse: costs no disk
    }
    EXPECT_EQ(erroDe([&] { TRegIniFile ini(caminho); }),
              QString("O arquivo \"%1\" é grande demais (mais de 64 MiB).").arg(caminho));
}

TEST(RegIni, GravacaoCortadaNaoSubstituiOArquivo) {
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath(QStringLiteral("r.rel"));
    {
        TRegIniFile ini(caminho);
        ini.WriteString(QStringLiteral("Global"), QStringLiteral("Height"), QStringLiteral("66"));
        ini.Salva();
    }
    QFile antes(caminho);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray original = antes.readAll();
    antes.close();

    TRegIniFile ini(caminho);
    ini.WriteString(QStringLiteral("Global"), QStringLiteral("Obs"),
                    QString(5000, QLatin1Char('x')));
    {
        // With the limit in scope the larger content cannot be written and Salva throws. The old
        // file must stay byte for byte, with no temporary left beside it.
        LimiteDeArquivo limite(1000);
        EXPECT_THROW(ini.Salva(), EErro);
    }
    QFile depois(caminho);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), original);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.rel")});
}
