// ziduriv-run formula "TEXTO" [NOME=VALOR ...]
// Defines each NOME as a variable holding VALOR (a number with "." as the
// decimal point), compiles the formula and prints its value on one line, in the
// shortest form that reads back to the same double.  A compile or evaluation
// error prints the parser's message on standard error and exits with 1.
#include "comando.h"

#include "expr/parser10.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <string>

namespace {

bool LeNumero(const std::string &texto, double &valor) {
    const char *inicio = texto.data();
    const char *fim = inicio + texto.size();
    if (inicio != fim && *inicio == '+')
        ++inicio;
    const auto [resto, erro] = std::from_chars(inicio, fim, valor);
    return erro == std::errc() && resto == fim && std::isfinite(valor);
}

int Formula(const QStringList &argumentos) {
    if (argumentos.isEmpty()) {
        SaidaErro(QStringLiteral("uso: ziduriv-run formula \"TEXTO\" [NOME=VALOR ...]\n"));
        return 2;
    }
    TCustomParser parser;
    std::deque<double> celulas; // the parser keeps the addresses: they must not move
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        const qsizetype igual = argumento.indexOf(QLatin1Char('='));
        double valor = 0;
        if (igual <= 0 || !LeNumero(argumento.mid(igual + 1).toStdString(), valor)) {
            SaidaErro(
                QStringLiteral("Variável inválida (use NOME=VALOR): \"%1\"\n").arg(argumento));
            return 1;
        }
        celulas.push_back(valor);
        parser.DefineVariable(argumento.left(igual).toStdString(), &celulas.back());
    }
    try {
        parser.SetExpression(argumentos[0].toStdString());
        const double resultado = parser.Value();
        char texto[64];
        const auto fim = std::to_chars(texto, texto + sizeof texto, resultado).ptr;
        Saida(QString::fromLatin1(texto, fim - texto) + QLatin1Char('\n'));
        return 0;
    } catch (const EMathParserError &e) {
        SaidaErro(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    } catch (const EMathEvalError &e) {
        SaidaErro(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    return 1;
}

} // namespace

REGISTRA_COMANDO("formula", "formula \"TEXTO\" [NOME=VALOR ...]", Formula);
