/*
 * Holds the fixed table of the five print types and two text helpers. ResolvePorta gets the
 * print-server host from a port string, and DivideLinhas splits a record's bytes into lines that
 * are views into the same buffer.
 */
#include "output/impressao.h"

#include <cmath>

namespace {
constexpr TInfoTipoImpressao kTipos[NumeroTiposImpressao] = {
    {"Reduzido", 5.835L, false, 9},         {"Normal", 10.0L, false, 11},
    {"Normal Negrito", 10.0L, true, 11},    {"Expandido", 20.0L, false, 11},
    {"Expandido Negrito", 20.0L, true, 11},
};
} // namespace

const TInfoTipoImpressao &InfoTipoImpressao(int codigo) {
    return (codigo >= 0 && codigo < NumeroTiposImpressao) ? kTipos[codigo] : kTipos[tiNormal];
}

QString ResolvePorta(const QString &porta, TModeloImpressora modelo) {
    const QString local = QStringLiteral("localhost");
    // Any other model, or a blank port, always means the local host.
    if ((modelo != miMatricial && modelo != miLaserJato) || porta.trimmed().isEmpty())
        return local;
    // A colon at the very end gives no piece after it, so "srv01:" has one piece.
    QStringList pedacos = porta.split(QLatin1Char(':'));
    if (!pedacos.isEmpty() && pedacos.last().isEmpty())
        pedacos.removeLast();
    // "srv01" alone is one piece and ":LPT1" has an empty host, so both give localhost.
    if (pedacos.size() < 2 || pedacos.first().isEmpty())
        return local;
    return pedacos.first();
}

QList<QByteArrayView> DivideLinhas(QByteArrayView texto) {
    QList<QByteArrayView> linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = texto[i];
        if (c != '\r' && c != '\n')
            continue;
        linhas.append(texto.sliced(inicio, i - inicio));
        // CR LF counts as one break. "a\r\nb" gives "a","b", while "a\n\nb" keeps an empty middle
        // line.
        if (c == '\r' && i + 1 < n && texto[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    // A trailing break leaves inicio at n, so it adds no empty line.
    if (inicio < n)
        linhas.append(texto.sliced(inicio));
    return linhas;
}
