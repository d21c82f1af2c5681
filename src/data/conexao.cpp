/*
 * Builds the session for the chosen product and keeps it in step with the component.
 * SetDataBaseType replaces the session and copies the prompt flag, the handlers and the server
 * name into it. After that, each setter forwards its value when a session exists. Connecting runs
 * BeforeConnect, then OnLogin when the prompt is off, then the driver's connect. SessaoConectada
 * connects on demand for statements and scripts.
 */
#include "data/conexao.h"

#include "base/erro.h"

#include <atomic>

QString MensagemFaltaImplementar() {
    return QStringLiteral("Falta Implementar o Código!");
}

namespace {
// Returns the text after the first '=' of the first line whose name equals the key, ignoring case.
// Lines with nothing before '=' are skipped, and no match gives a null string. For example,
// "servername=db.sqlite" with the key ServerName gives "db.sqlite".
QString valorDe(const QStringList &linhas, const QString &chave) {
    for (const QString &l : linhas) {
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && l.left(igual).compare(chave, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1);
    }
    return QString();
}
} // namespace

void TSessaoBanco::Conecta() {
    if (BeforeConnect)
        BeforeConnect(m_dono);
    // The handler receives UserName and Password by reference, so what it sets is what the driver
    // connects with.
    if (!LoginPrompt && OnLogin)
        OnLogin(m_dono, UserName, Password);
    m_driver->Conecta(ServerName, UserName, Password);
}

TDataBaseReg::TDataBaseReg(QObject *dono) : QObject(dono) {}

TDataBaseReg::~TDataBaseReg() = default;

void TDataBaseReg::SetDataBaseType(TDataBaseType tipo) {
    if (tipo == m_tipo)
        return;
    // Interbase raises before anything changes, so the old type and session remain.
    if (tipo == dbInterbase)
        GeraErro(MensagemFaltaImplementar());
    // The old session is destroyed before the new one is made, and dbNone stops here with no
    // session.
    m_sessao.reset();
    m_tipo = tipo;
    if (tipo == dbNone)
        return;
    m_sessao = std::make_unique<TSessaoBanco>(this, tipo == dbSqlite     ? NovaSessaoSqlite()
                                                    : tipo == dbPostgres ? NovaSessaoPostgres()
                                                                         : NovaSessaoOdbc());
    // Only an unnamed component gets a name, numbered by a counter shared by all instances.
    if (objectName().isEmpty()) {
        static std::atomic<int> contador{0};
        setObjectName(QStringLiteral("Database%1").arg(++contador));
    }
    m_sessao->LoginPrompt = m_loginPrompt;
    m_sessao->BeforeConnect = m_beforeConnect;
    m_sessao->OnLogin = m_onLogin;
    AplicaServidor();
}

void TDataBaseReg::AplicaServidor() {
    if (m_sessao)
        m_sessao->ServerName = valorDe(m_oraParams, QStringLiteral("ServerName"));
}

void TDataBaseReg::SetOraParams(const QStringList &linhas) {
    // The lists are compared as joined text; an unchanged list leaves the session's server name
    // alone.
    if (linhas.join(QLatin1Char('\n')) == m_oraParams.join(QLatin1Char('\n')))
        return;
    m_oraParams = linhas;
    AplicaServidor();
}

void TDataBaseReg::SetIBParams(const QStringList &) {
    GeraErro(MensagemFaltaImplementar());
}

void TDataBaseReg::SetLoginPrompt(bool valor) {
    if (valor == m_loginPrompt)
        return;
    if (m_sessao)
        m_sessao->LoginPrompt = valor;
    m_loginPrompt = valor;
}

bool TDataBaseReg::Connected() const {
    return m_sessao && m_sessao->Connected();
}

void TDataBaseReg::SetConnected(bool valor) {
    if (valor == Connected())
        return;
    if (!m_sessao) {
        if (valor)
            GeraErro(QStringLiteral("Nenhum tipo de banco de dados foi escolhido para a conexão"));
        return;
    }
    if (valor)
        m_sessao->Conecta();
    else
        m_sessao->Desconecta();
}

void TDataBaseReg::SetBeforeConnect(TNotifyEvent evento) {
    m_beforeConnect = std::move(evento);
    // An empty handler is stored on the component but does not replace the handler already in the
    // session.
    if (m_sessao && m_beforeConnect)
        m_sessao->BeforeConnect = m_beforeConnect;
}

void TDataBaseReg::SetOnLogin(TLoginEvent evento) {
    m_onLogin = std::move(evento);
    if (m_sessao && m_onLogin)
        m_sessao->OnLogin = m_onLogin;
}

// Only the current session receives the value; the component keeps no copy, so a session created
// later starts with its own default.
void TDataBaseReg::SetSilentMode(bool valor) {
    if (m_sessao)
        m_sessao->SilentMode = valor;
}

TDriverSessao &TDataBaseReg::SessaoConectada() {
    if (!m_sessao)
        GeraErro(QStringLiteral("Nenhum tipo de banco de dados foi escolhido para a conexão"));
    // Connects with the login already stored in the session; the returned driver session is owned
    // by m_sessao.
    if (!m_sessao->Connected())
        m_sessao->Conecta();
    return m_sessao->Driver();
}

void TDataBaseReg::ExecutaScript(const QString &script) {
    SessaoConectada().ExecutaScript(script);
}
