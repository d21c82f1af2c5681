#pragma once
// Runs the built ziduriv-run as a user does from a shell, for the tests of its
// fixed subcommands: exit code, standard output and standard error, as UTF-8.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TExecucaoRunner {
    int codigo = -1; // -1 when it did not end normally within the time
    QString saida, erro;
};

inline TExecucaoRunner
ExecutaRunner(const QStringList &argumentos,
              const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment(),
              int limiteMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-run"), argumentos);
    TExecucaoRunner r;
    if (!p.waitForFinished(limiteMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.codigo = p.exitCode();
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}
