// "ziduriv-run mascara" under the locale of the environment: what a field of
// each data type prints with and without a mask.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {
// Exit code of the child plus its standard output and standard error, each decoded as UTF-8.
struct Resultado {
    int codigo;
    QString saida, erro;
};

// Runs ziduriv-run with "mascara" as its first argument, followed by the given arguments, in a
// copy of the current environment where only LC_ALL is replaced by the given locale.
Resultado roda(const char *locale, const QStringList &argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_* variables, so the child formats with
    // this locale whatever the surrounding environment says.
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-run"),
            QStringList{QStringLiteral("mascara")} + argumentos);
    // A timeout is only a non-fatal failure: the helper returns a value, so ASSERT_* cannot be
    // used here, and the exit code and output of the unfinished process are still returned.
    EXPECT_TRUE(p.waitForFinished(30000)) << "ziduriv-run não terminou";
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// tipo, mascara and valor are passed in that order as the three arguments; brasil and eua are the
// expected stdout, without its trailing newline, under pt_BR and under en_US.
struct Caso {
    const char *tipo, *mascara, *valor;
    const char *brasil, *eua;
};

TEST(ComandoMascara, ImprimeComoOCampoDaPagina) {
    // Only separators, the general format and month names differ by locale: ",0.00" on 1234.5
    // gives 1.234,50 in pt_BR and 1,234.50 in en_US, while "00000000-0" has no separators and
    // prints 00001234-5 in both.
    const Caso casos[] = {
        {"numero", ",0.00", "1234.5", "1.234,50", "1,234.50"},
        {"numero", "#,##0.00;(#,##0.00)", "-1500", "(1.500,00)", "(1,500.00)"},
        {"numero", "00000000-0", "12345", "00001234-5", "00001234-5"},
        // Without mask a float prints its display text: the general format.
        {"numero", "", "1234.5", "1234,5", "1234.5"},
        // A Null float is 0 for the picture and empty as display text.
        {"numero", ",0.00", "", "0,00", "0.00"},
        {"numero", "", "", "", ""},
        {"data", "dd/mm/yyyy", "2024-03-05 14:07:09", "05/03/2024", "05/03/2024"},
        {"data", "dd/mm/yyyy hh:mm", "2024-03-05 14:07:09", "05/03/2024 14:07", "05/03/2024 14:07"},
        {"data", "mmmm", "2024-03-05", "março", "March"},
        {"data", "", "2024-03-05 14:07:09", "05/03/2024 14:07:09", "3/5/2024 2:07:09 PM"},
        {"data", "", "2024-03-05", "05/03/2024", "3/5/2024"},
        // A Null date prints nothing, with a mask or without.
        {"data", "dd/mm/yyyy", "", "", ""},
        {"data", "", "", "", ""},
        {"texto", "999.999.999-99", "12345678901", "123.456.789-01", "123.456.789-01"},
        {"texto", "999.999.999-99", "123", "123.   .   -  ", "123.   .   -  "},
        {"texto", "99/99/9999", "05032024", "05/03/2024", "05/03/2024"},
        {"texto", "sim|nao", "T", "sim", "sim"},
        {"texto", "sim|nao", "F", "nao", "nao"},
        {"texto", "", "Ação", "Ação", "Ação"},
        {"logico", "sim|nao", "T", "sim", "sim"},
        {"logico", "sim|nao", "F", "nao", "nao"},
    };
    // Every case runs twice; the exit code and stderr are checked only for the pt_BR run.
    for (const auto &c : casos) {
        const QStringList args{QString::fromUtf8(c.tipo), QString::fromUtf8(c.mascara),
                               QString::fromUtf8(c.valor)};
        const Resultado br = roda("pt_BR.UTF-8", args);
        EXPECT_EQ(br.codigo, 0) << br.erro.toStdString();
        EXPECT_EQ(br.saida.toStdString(), std::string(c.brasil) + "\n")
            << c.tipo << " " << c.mascara << " " << c.valor;
        const Resultado us = roda("en_US.UTF-8", args);
        EXPECT_EQ(us.saida.toStdString(), std::string(c.eua) + "\n")
            << c.tipo << " " << c.mascara << " " << c.valor;
    }
}

TEST(ComandoMascara, LogicoSemEscolhaUsaOTextoDoCampo) {
    // Without a choice mask a boolean prints its text, through the edit mask.
    const Resultado semMascara = roda("pt_BR.UTF-8", {"logico", "", "T"});
    // The mask has 13 digit positions after "!", so the boolean's text comes out right-aligned in
    // 13 characters, padded with spaces on the left.
    const Resultado comMascara = roda("pt_BR.UTF-8", {"logico", "!9999999999999", "T"});
    ASSERT_EQ(semMascara.codigo, 0);
    // chopped(1) drops the newline; the boolean's text itself is not fixed here, only required to
    // be non-empty.
    const QString texto = semMascara.saida.chopped(1);
    EXPECT_FALSE(texto.isEmpty());
    EXPECT_EQ(comMascara.saida.chopped(1), QString(13 - texto.size(), QLatin1Char(' ')) + texto);
}

// Exit code 1 for a bad value or an unknown type, 2 for a missing argument (the usage text); "1,5"
// is rejected even under pt_BR, and a date must be given in year-month-day form and name a real
// day, so "2024-02-30" fails. In every case stdout stays empty.
TEST(ComandoMascara, EntradaInvalidaFalhaComMensagem) {
    struct CasoErro {
        QStringList args;
        int codigo;
        const char *inicio;
    } casos[] = {
        {{"numero", "0", "abc"}, 1, "Valor numérico inválido"},
        {{"numero", "0", "1,5"}, 1, "Valor numérico inválido"},
        {{"data", "dd", "2024-02-30"}, 1, "Data inválida"},
        {{"data", "dd", "05/03/2024"}, 1, "Data inválida"},
        {{"logico", "sim|nao", "X"}, 1, "Valor lógico inválido"},
        {{"inteiro", "0", "1"}, 1, "Tipo desconhecido"},
        {{"numero", "0"}, 2, "uso:"},
    };
    for (const auto &c : casos) {
        const Resultado r = roda("pt_BR.UTF-8", c.args);
        EXPECT_EQ(r.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(c.inicio))) << r.erro.toStdString();
        EXPECT_TRUE(r.saida.isEmpty());
    }
}
} // namespace
