#pragma once
// The sample reports of the demo site and how their tests run them: through
// 'ziduriv-run executar', as a user does, compared with the reference texts
// in tests/report/referencias.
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

struct TResultado {
    int codigo = -1;
    QString saida, erro;
};

// Runs the runner under the Brazilian locale the references were made with;
// the environment (an ODBC registry of the test, for one) goes along.
inline TResultado Executa(const QStringList &argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-run"),
            QStringList{QStringLiteral("executar")} + argumentos);
    p.waitForFinished(120000);
    TResultado r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QString Relatorio(const char *nome) {
    return QStringLiteral(ZIDURIV_SOURCE_DIR "/site/Relatorio/%1.rel").arg(QLatin1String(nome));
}

inline QByteArray Le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace amostras
