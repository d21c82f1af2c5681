#pragma once
// The sample reports of the demo site and how their tests run them: through
// 'ziduriv-run executar', as a user does, compared with the reference texts
// in tests/report/referencias.
#include "executa_runner.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace amostras {

struct TAmostra {
    const char *nome;
    QStringList parametros;
};

inline const TAmostra kAmostras[] = {
    {"clientes", {}},
    {"vendas_por_cliente", {}},
    {"estoque_por_grupo", {}},
    {"produtos_caros", {}},
    {"vendas_parametros",
     {QStringLiteral("VENDEDOR=Beatriz Lopes"), QStringLiteral("VALORMIN=1000,5"),
      QStringLiteral("DATAINI=01/03/23"), QStringLiteral("DATAFIM=31/05/23 23:59:59"),
      QStringLiteral("SOATIVOS=T")}},
};

using TResultado = TExecucaoRunner;

// Runs the runner under the Brazilian locale the references were made with;
// the environment (an ODBC registry of the test, for one) goes along.
inline TResultado Executa(const QStringList &argumentos) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    return ExecutaRunner(QStringList{QStringLiteral("executar")} + argumentos, env);
}

inline QString Relatorio(const char *nome) {
    return QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio/%1.rel").arg(QLatin1String(nome));
}

inline QByteArray Le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace amostras
