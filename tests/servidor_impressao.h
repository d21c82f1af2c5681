#pragma once
// The print server for tests: ziduriv-printd started on a port the system
// chooses, writing its output files into a directory, its log read as it
// comes; killed when the object goes.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class TServidor {
public:
    explicit TServidor(const QString &saida, QStringList extras = {}) {
        m_p.setReadChannel(QProcess::StandardError);
        m_p.setProgram(QStringLiteral(ZIDURIV_BIN_DIR "/ziduriv-printd"));
        m_p.setArguments(QStringList{QStringLiteral("--porta"), QStringLiteral("0"),
                                     QStringLiteral("--saida"), saida} +
                         extras);
        m_p.start();
        const auto m = Espera(QStringLiteral("ouvindo em 127\\.0\\.0\\.1:(\\d+)"));
        Porta = static_cast<quint16>(m.captured(1).toUInt());
    }
    ~TServidor() {
        m_p.kill();
        m_p.waitForFinished();
    }
    // Waits for the n-th line of the log that matches.
    QRegularExpressionMatch Espera(const QString &padrao, int n = 1) {
        const QRegularExpression re(padrao);
        for (int i = 0; i < 300; ++i) {
            int achadas = 0;
            QRegularExpressionMatch ultima;
            for (const QString &l : Log.split(QLatin1Char('\n'))) {
                const auto m = re.match(l);
                if (m.hasMatch() && ++achadas == n)
                    return m;
            }
            m_p.waitForReadyRead(100);
            Log += QString::fromUtf8(m_p.readAllStandardError());
        }
        ADD_FAILURE() << "no log line " << padrao.toStdString() << "\n" << Log.toStdString();
        return {};
    }
    bool Vivo() const { return m_p.state() == QProcess::Running; }

    quint16 Porta = 0;
    QString Log;

private:
    QProcess m_p;
};
