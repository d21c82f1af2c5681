/*
 * Dispatches the subcommands. Each REGISTRA_COMANDO fills a name-keyed table during static
 * initialization, before main runs. main looks up the first argument, drops the program and
 * subcommand names and runs the function. An EErro or std::exception it throws is printed on
 * standard error with exit code 1; a missing or unknown name prints every usage line with exit
 * code 2.
 */
#include "comando.h"

#include "base/erro.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

namespace {
struct Comando {
    std::string uso;
    FuncaoComando funcao;
};

// A function-local static, so registrations made from other files' static initializers find the
// table built, whatever order those files initialize in.
std::map<std::string, Comando> &comandos() {
    static std::map<std::string, Comando> tabela;
    return tabela;
}

void escreve(FILE *f, const QString &texto) {
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    std::fflush(f);
}

int uso() {
    QString texto = QStringLiteral("uso: ziduriv-run COMANDO [argumentos]\ncomandos:\n");
    // The map is ordered, so the usage lines come out sorted by command name.
    for (const auto &[nome, c] : comandos())
        texto += QStringLiteral("  ") + QString::fromStdString(c.uso) + QLatin1Char('\n');
    SaidaErro(texto);
    return 2;
}
} // namespace

bool RegistraComando(const char *nome, const char *usoTexto, FuncaoComando funcao) {
    // A name registered twice keeps only the later entry.
    comandos()[nome] = Comando{usoTexto, std::move(funcao)};
    return true;
}

void Saida(const QString &texto) { escreve(stdout, texto); }
void SaidaErro(const QString &texto) { escreve(stderr, texto); }

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return uso();
    const auto it = comandos().find(args[1].toStdString());
    if (it == comandos().end())
        return uso();
    args.remove(0, 2);
    try {
        return it->second.funcao(args);
    } catch (const EErro &e) {
        SaidaErro(e.mensagem() + QLatin1Char('\n'));
    } catch (const std::exception &e) {
        SaidaErro(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    return 1;
}
