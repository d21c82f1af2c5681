#pragma once
// The password dialog of the database login: a masked box, OK and Cancelar.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TFSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFSenha(QWidget *parent = nullptr);

    QLineEdit *edSenha() const { return m_edSenha; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancelar() const { return m_btnCancelar; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *m_edSenha;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancelar;
};

// Shows TFSenha modally with the prompt as its title; the typed text when it
// ends with OK, "" otherwise.
QString PedeSenha(const QString &prompt);
