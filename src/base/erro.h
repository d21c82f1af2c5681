#pragma once
// The program's one error type.  Failures of the engine, the file store and the
// data layer are raised as EErro with the Portuguese message the user reads; the
// user interface shows what() in its error display and the runner prints it.
#include <QString>
#include <QByteArray>
#include <stdexcept>

class EErro : public std::exception {
public:
    explicit EErro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// Raises the program's general error with the message.
[[noreturn]] inline void GeraErro(const QString &mensagem) { throw EErro(mensagem); }
