#pragma once
// The program's start-up: the site configuration, the database login with the
// fixed user, the company's common directory from table Config, the report
// directory and the predefined report parameters.  Any failure is shown to the
// user and ends the start-up whole; nothing is left half started.
//
// The password prompt and the message display are injected so that every path
// can be run without windows.
#include "data/conexao.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The caption of the main window and the version appended to it.
inline constexpr const char *TituloPrograma = "Tarvo Ziduriv - Manutenção de Relatórios";
inline constexpr const char *VersaoPrograma = "5.00";
// The database user every login uses.
inline constexpr const char *UsuarioBanco = "NAUFST";

class TInicio {
public:
    TInicio();
    ~TInicio();

    // Asks for the password with the prompt "Login no banco"; "" abandons.
    std::function<QString(const QString &prompt)> PedeSenha;
    // Shows an error to the user.
    std::function<void(const QString &mensagem)> MostraErro;
    // Where ConfLoc.ini is looked for; the program's directory by default.
    QString DiretorioPrograma;

    // Runs the start-up.  False when the program must end: the reason has
    // been shown (nothing is shown when the user abandoned the login).
    bool Executa();

    // After a successful start-up:
    TDataBaseReg *Banco() const { return m_banco.get(); }
    // The connection, for the main window to own.
    std::unique_ptr<TDataBaseReg> TomaBanco() { return std::move(m_banco); }
    const QString &Empresa() const { return m_empresa; }
    // Path_Comum as stored, and the report directory formed from it by plain
    // concatenation (common directory + "Relatorio\").
    const QString &DiretorioComum() const { return m_comum; }
    QString DiretorioRelatorios() const;
    // The report directory as the file system names it.
    QString DiretorioRelatoriosLocal() const;
    // Predefined parameter names and their prompt texts, from paramrel.
    const QStringList &ParamsPredefinidos() const { return m_params; }
    const QStringList &TextosParams() const { return m_textos; }
    // Whether the user abandoned the login (the failure that shows nothing).
    bool LoginAbandonado() const { return m_abandonado; }

private:
    void login(QString &usuario, QString &senha);
    void executa();

    std::unique_ptr<TDataBaseReg> m_banco;
    QString m_empresa, m_comum;
    QStringList m_params, m_textos;
    bool m_abandonado = false;
};
