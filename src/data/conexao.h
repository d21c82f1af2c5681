#pragma once
// TDataBaseReg: the connection component.  It selects the server product and
// owns the session of that product; statements connect it on demand.
#include "data/driver.h"

#include <QObject>
#include <QStringList>
#include <functional>

// dbOracle is Oracle through Oracle's ODBC driver; dbOdbc any other ODBC
// source.  Both take an ODBC connection string as the server name.
enum TDataBaseType { dbNone, dbOracle, dbInterbase, dbSqlite, dbPostgres, dbOdbc };

class TDataBaseReg;

using TNotifyEvent = std::function<void(TDataBaseReg *sender)>;
// Called before connecting when LoginPrompt is false; sets the user name and
// password the session connects with.  Raising abandons the connection.
using TLoginEvent = std::function<void(TDataBaseReg *sender, QString &usuario, QString &senha)>;

// The session of a server product: server name, login and the driver's
// connection.
class TSessaoBanco {
public:
    TSessaoBanco(TDataBaseReg *dono, std::unique_ptr<TDriverSessao> driver)
        : m_dono(dono), m_driver(std::move(driver)) {}

    QString ServerName, UserName, Password;
    bool LoginPrompt = true;
    bool SilentMode = false;
    TNotifyEvent BeforeConnect;
    TLoginEvent OnLogin;

    bool Connected() const { return m_driver->Conectada(); }
    // BeforeConnect, then OnLogin when LoginPrompt is off, then the driver.
    // The data layer shows no dialog: with LoginPrompt on it connects with
    // the user name and password already set (the server name may carry them).
    void Conecta();
    void Desconecta() { m_driver->Desconecta(); }
    TDriverSessao &Driver() { return *m_driver; }

private:
    TDataBaseReg *m_dono;
    std::unique_ptr<TDriverSessao> m_driver;
};

class TDataBaseReg : public QObject {
public:
    explicit TDataBaseReg(QObject *dono = nullptr);
    ~TDataBaseReg() override;

    TDataBaseType DataBaseType() const { return m_tipo; }
    void SetDataBaseType(TDataBaseType tipo);

    // Session settings as name=value lines: "ServerName" (the SQLite file,
    // the libpq connection string or the ODBC connection string), "UserName"
    // and "Password" (kept, not applied: the login handler supplies them).
    const QStringList &OraParams() const { return m_oraParams; }
    void SetOraParams(const QStringList &linhas);
    const QStringList &IBParams() const { return m_ibParams; }
    void SetIBParams(const QStringList &linhas);

    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool valor);
    bool Connected() const;
    void SetConnected(bool valor);
    const TNotifyEvent &BeforeConnect() const { return m_beforeConnect; }
    void SetBeforeConnect(TNotifyEvent evento);
    const TLoginEvent &OnLogin() const { return m_onLogin; }
    void SetOnLogin(TLoginEvent evento);
    void SetSilentMode(bool valor);

    // The session while the type has one (every type but none); else nullptr.
    TSessaoBanco *Session() const { return m_sessao.get(); }

    // Connects when not connected and returns the driver session; raises the
    // message of the type when there is none.
    TDriverSessao &SessaoConectada();
    // Runs a script of several statements (site creation, tests).
    void ExecutaScript(const QString &script);

private:
    void AplicaServidor();

    TDataBaseType m_tipo = dbNone;
    QStringList m_oraParams, m_ibParams;
    bool m_loginPrompt = true;
    TNotifyEvent m_beforeConnect;
    TLoginEvent m_onLogin;
    std::unique_ptr<TSessaoBanco> m_sessao;
};

// The message of the type without a driver.
QString MensagemFaltaImplementar();
