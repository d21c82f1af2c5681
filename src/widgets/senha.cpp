/*
 * Builds a fixed-size modal password prompt with absolute geometry and centres it on the primary
 * screen. PedeSenha creates one on the stack, runs it and reads the masked box only when it is
 * accepted.
 */
#include "widgets/senha.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TFSenha::TFSenha(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FSenha"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Senha"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(11);
    setFont(f);
    setFixedSize(239, 92);

    auto *rotulo = new QLabel(QStringLiteral("Digite a senha:"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    rotulo->setGeometry(8, 4, 223, 20);

    m_edSenha = new QLineEdit(this);
    m_edSenha->setObjectName(QStringLiteral("edSenha"));
    m_edSenha->setEchoMode(QLineEdit::Password);
    m_edSenha->setGeometry(8, 25, 223, 25);

    m_btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setGeometry(40, 57, 90, 28);
    // OK is the default button, so Enter in the password box accepts; Cancelar does not become the
    // default when it takes the focus.
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    m_btnCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_btnCancelar->setGeometry(138, 57, 93, 28);
    m_btnCancelar->setAutoDefault(false);
    connect(m_btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog is centred on the primary screen and keeps its position when there is no screen.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
}

void TFSenha::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    activateWindow();
    // The focus goes back to the password box each time the dialog is shown.
    m_edSenha->setFocus(Qt::OtherFocusReason);
}

QString PedeSenha(const QString &prompt) {
    TFSenha dlg(QApplication::activeWindow());
    dlg.setWindowTitle(prompt);
    // Cancel or closing the dialog gives "", which cannot be told apart from OK with an empty box.
    if (dlg.exec() == QDialog::Accepted)
        return dlg.edSenha()->text();
    return {};
}
