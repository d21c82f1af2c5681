// The toolbox routines: splitting, joining, replacing, comparing, integers,
// paths and file lists.
#include "base/erro.h"
#include "base/uutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Separa, CasosDaVirgula) {
    struct Caso {
        const char *texto;
        QStringList itens;
    } casos[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {",", {""}},
        {",,", {"", ""}},
        {"a, b ", {"a", " b "}},
        {"CLIENTE,DATA", {"CLIENTE", "DATA"}},
    };
    // Each case goes through both overloads. The list overload must replace the "velho" already in
    // the list, not append to it. The cases show that a trailing comma adds no empty item ("a,"
    // gives {"a"}), while a lone "," still gives one empty item.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Separa(c.texto, QLatin1Char(',')), c.itens);
        QStringList lista{"velho"};
        Separa(c.texto, QLatin1Char(','), lista);
        EXPECT_EQ(lista, c.itens);
    }
}

TEST(Separa, PorConjunto) {
    EXPECT_EQ(SeparaPorConjunto("a+b-c", "+-"), QStringList({"a", "b", "c"}));
    // Two adjacent separators give an empty item between them, and the trailing '-' adds nothing:
    // "a+-b-" gives {"a", "", "b"}.
    EXPECT_EQ(SeparaPorConjunto("a+-b-", "+-"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SeparaPorConjunto("", "+-"), QStringList());
}

TEST(Junta, ItensESeparador) {
    EXPECT_EQ(Junta({}, ","), "");
    EXPECT_EQ(Junta({"a"}, ","), "a");
    EXPECT_EQ(Junta({"a", "", "b"}, ","), "a,,b");
    // JuntaLinhas joins with CR LF, and an empty list gives an empty string.
    EXPECT_EQ(JuntaLinhas({"um", "dois"}), "um\r\ndois");
    EXPECT_EQ(JuntaLinhas({}), "");
    // Splitting what was joined gives the items back (no trailing empty item).
    EXPECT_EQ(Separa(Junta({"a", "", "b"}, ","), QLatin1Char(',')), QStringList({"a", "", "b"}));
}

// "aab" with ab→b goes "aab" → "ab" → "b", because each pass can create a new occurrence. The
// cases where the new text contains the old show that each occurrence in the input is still
// replaced only once.
TEST(SubstituiTodos, RepeteAteNaoHaver) {
    struct Caso {
        const char *texto, *velho, *novo, *resultado;
    } casos[] = {
        {"a.b.c", ".", "", "abc"},
        {"aab", "ab", "b", "b"}, // a replacement forms a new occurrence
        {"xaaaay", "aa", "a", "xay"},
        {"abc", "", "z", "abc"}, // empty old changes nothing
        {"abc", "x", "y", "abc"},
        {"[DATA]/[DATA]", "[DATA]", "01/02/2024", "01/02/2024/01/02/2024"},
        // new contains old: every occurrence replaced once, no endless loop
        {"xax", "a", "aa", "xaax"},
        {"aa", "a", "ba", "baba"},
    };
    // SCOPED_TRACE labels any failure with the input text of its case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(SubstituiTodos(c.texto, c.velho, c.novo), c.resultado);
    }
}

TEST(Texto, RemoveRepeteEscolhe) {
    // Only the space character is removed; the tab in the next case stays.
    EXPECT_EQ(RemoveEspacos(" a b  c "), "abc");
    EXPECT_EQ(RemoveEspacos("a\tb"), "a\tb");
    EXPECT_EQ(RemoveCaracteres("1.234,56", "."), "1234,56");
    // Each character of the set is removed wherever it appears: here R, $, space and dot.
    EXPECT_EQ(RemoveCaracteres("R$ 1.234", "R$ ."), "1234");
    EXPECT_EQ(RepeteTexto("ab", 3), "ababab");
    // A count of zero or a negative count gives an empty string.
    EXPECT_EQ(RepeteTexto("ab", 0), "");
    EXPECT_EQ(RepeteTexto("ab", -2), "");
    EXPECT_EQ(EscolheTexto(true, "a", "b"), "a");
    EXPECT_EQ(EscolheTexto(false, "a", "b"), "b");
    EXPECT_EQ(EscolheInteiro(false, 1, 2), 2);
}

TEST(Texto, MesmoTextoSoIgnoraCaixaDeAaZ) {
    EXPECT_TRUE(MesmoTexto(u"Sql1", u"SQL1"));
    EXPECT_TRUE(MesmoTexto(u"", u""));
    EXPECT_FALSE(MesmoTexto(u"Sql1", u"Sql"));
    // Only A–Z fold. ç/Ç and ã/Ã count as different, so this is false. The next pair is true
    // because its accented letters are already the same on both sides.
    EXPECT_FALSE(MesmoTexto(u"ação", u"AÇÃO"));
    EXPECT_TRUE(MesmoTexto(u"aÇão", u"AÇãO"));
    EXPECT_FALSE(MesmoTexto(u"[", u"{")); // '[' + 32 is '{': only letters fold
    EXPECT_TRUE(TextoNaLista(u"valor", {"CLIENTE", "VALOR"}));
    EXPECT_FALSE(TextoNaLista(u"DATA", {"CLIENTE", "VALOR"}));
    // An empty list contains nothing, not even the empty text.
    EXPECT_FALSE(TextoNaLista(u"", {}));
}

// Leading spaces and a single sign are accepted. Trailing spaces, hex, decimals, a lone or doubled
// sign, and values outside the int range are rejected. Both 2147483647 and -2147483648 still fit.
TEST(Inteiros, LeituraDecimal) {
    struct Caso {
        const char *texto;
        bool ok;
        int valor;
    } casos[] = {
        {"12", true, 12},
        {"  12", true, 12},
        {"-5", true, -5},
        {"+7", true, 7},
        {"12 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"80x", false, 0},
        {"1.5", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"99999999999999999999", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // 42 is a sentinel: a failed read must leave it unchanged. InteiroOuZero must give 0 for
        // those same inputs.
        int v = 42;
        EXPECT_EQ(LeInteiro(QString::fromUtf8(c.texto), v), c.ok);
        EXPECT_EQ(v, c.ok ? c.valor : 42);
        EXPECT_EQ(InteiroOuZero(QString::fromUtf8(c.texto)), c.valor);
    }
    EXPECT_EQ(TextoParaInteiro(" 30"), 30);
    // TextoParaInteiro throws EErro instead of returning a flag. The message quotes the input.
    try {
        TextoParaInteiro("abc");
        FAIL() << "converteu";
    } catch (const EErro &e) {
        EXPECT_EQ(e.mensagem(), "'abc' não é um valor inteiro válido");
    }
}

// Halves go to the even neighbour (2.5→2, 3.5→4, -2.5→-2, 0.5→0). Other values round to the
// nearest: 21.05→21, and -0.4 gives 0.
TEST(Inteiros, ArredondaMetadeParaPar) {
    const long double casos[][2] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4},  {2.4L, 2},
                                    {2.6L, 3}, {0.5L, 0}, {1.5L, 2},   {21.05L, 21}, {-0.4L, 0}};
    // The long double is cast to double only so gtest can print it.
    for (const auto &c : casos)
        EXPECT_EQ(ArredondaPar(c[0]), c[1]) << static_cast<double>(c[0]);
}

// ÿ and š have single uppercase forms in the table used; µ and ß are returned unchanged, as are
// digits and letters that are already uppercase.
TEST(Texto, MaiusculaDaPaginaDeCodigo) {
    const char16_t casos[][2] = {{u'a', u'A'}, {u'ç', u'Ç'}, {u'ã', u'Ã'},
                                 {u'ÿ', u'Ÿ'}, {u'š', u'Š'}, {u'µ', u'µ'},
                                 {u'ß', u'ß'}, {u'1', u'1'}, {u'É', u'É'}};
    for (const auto &c : casos)
        EXPECT_EQ(MaiusculaCaractere(QChar(c[0])), QChar(c[1])) << int(c[0]);
}

// A null variant, a variant typed as double but holding no value, and non-numeric text all give 0.
TEST(Texto, VariantParaReal) {
    EXPECT_EQ(VariantParaReal(QVariant()), 0.0);
    EXPECT_EQ(VariantParaReal(QVariant(QMetaType::fromType<double>())), 0.0);
    EXPECT_EQ(VariantParaReal(2.5), 2.5);
    EXPECT_EQ(VariantParaReal(7), 7.0);
    EXPECT_EQ(VariantParaReal(QString("abc")), 0.0);
}

TEST(Datas, NomeDiaSemana) {
    const char *completos[] = {"Domingo",      "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                               "Quinta-Feira", "Sexta-Feira",   "Sábado"};
    const char *curtos[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"};
    // 7 January 2024 is a Sunday, so i counts from Sunday, matching the order of the name arrays.
    const QDate domingo(2024, 1, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(NomeDiaSemana(true, domingo.addDays(i)), QString::fromUtf8(completos[i]));
        EXPECT_EQ(NomeDiaSemana(false, domingo.addDays(i)), QString::fromUtf8(curtos[i]));
    }
    // An invalid date gives an empty name.
    EXPECT_EQ(NomeDiaSemana(true, QDate()), "");
}

TEST(Caminhos, DiretorioDoArquivo) {
    // The result keeps everything up to and including the last separator, whether '\\' or '/'.
    // With no separator, the result is empty.
    EXPECT_EQ(DiretorioDoArquivo("c:\\comum\\relatorio\\vendas.rel"), "c:\\comum\\relatorio\\");
    EXPECT_EQ(DiretorioDoArquivo("/srv/rel/vendas.rel"), "/srv/rel/");
    EXPECT_EQ(DiretorioDoArquivo("a\\b/c.rel"), "a\\b/");
    EXPECT_EQ(DiretorioDoArquivo("vendas.rel"), "");
    // CaminhoLocal turns backslashes into forward slashes.
    EXPECT_EQ(CaminhoLocal("c:\\a\\b.rel"), "c:/a/b.rel");
}

TEST(Caminhos, DiretorioDoPrograma) {
    const QString d = DiretorioDoPrograma();
    EXPECT_TRUE(d.endsWith('/'));
    EXPECT_TRUE(QDir(d).exists());
}

namespace {
// ASSERT_TRUE inside a void helper ends only the helper, not the calling test.
void cria(const QString &caminho) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

// ListaArquivos returns bare file names. It accepts '\\' in the pattern and matches both directory
// names and extensions regardless of case. It lists neither directories nor files in
// subdirectories.
TEST(Caminhos, ListaArquivosECaixaDoDisco) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir d(tmp.path());
    ASSERT_TRUE(d.mkpath("Relatorio/Sistema"));
    // A directory whose name matches *.rel must not be listed.
    ASSERT_TRUE(d.mkdir("Relatorio/pasta.rel"));
    cria(d.filePath("Relatorio/vendas.rel"));
    cria(d.filePath("Relatorio/CLIENTES.REL"));
    cria(d.filePath("Relatorio/notas.txt"));
    cria(d.filePath("Relatorio/Sistema/Estoque.rel"));

    QStringList achados = ListaArquivos(tmp.path() + "\\Relatorio\\*.rel");
    // Sorted because the listing order is not part of what is checked.
    achados.sort();
    EXPECT_EQ(achados, QStringList({"CLIENTES.REL", "vendas.rel"}));
    // The directory as a Windows user typed it.
    achados = ListaArquivos(tmp.path() + "/relatorio/sistema/*.REL");
    EXPECT_EQ(achados, QStringList({"Estoque.rel"}));
    // Both a pattern with no matches and a missing directory give an empty list.
    EXPECT_TRUE(ListaArquivos(tmp.path() + "/Relatorio/*.doc").isEmpty());
    EXPECT_TRUE(ListaArquivos(tmp.path() + "/Nada/*.rel").isEmpty());
    QStringList lista{"velho"};
    // The list overload replaces the previous contents.
    ListaArquivos(tmp.path() + "/Relatorio/*.txt", lista);
    EXPECT_EQ(lista, QStringList({"notas.txt"}));

    // CaminhoNoDisco gives each component its case on disk and turns '\\' into '/'.
    EXPECT_EQ(CaminhoNoDisco(tmp.path() + "\\RELATORIO\\sistema\\estoque.REL"),
              tmp.path() + "/Relatorio/Sistema/Estoque.rel");
    // A file that does not exist comes back as given.
    EXPECT_EQ(CaminhoNoDisco(tmp.path() + "/Relatorio/falta.rel"),
              tmp.path() + "/Relatorio/falta.rel");
}
