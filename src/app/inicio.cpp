/*
 * Runs the start-up in a fixed order: it checks that ConfLoc.ini exists in the program directory
 * and reads it. It then builds the connection with the fixed user and a login handler that asks
 * for the password. Last, it reads Path_Comum for the company and the rows of paramrel. Any EErro
 * raised on the way drops the connection and is shown, except an abandoned login, which is flagged
 * and shows nothing.
 */
#include "app/inicio.h"

#include "app/confloc.h"
#include "base/erro.h"
#include "base/uutils.h"
#include "data/queryreg.h"
#include "data/speedquery.h"
#include "widgets/senha.h"
#include "widgets/showmsg.h"

#include <QFileInfo>

namespace {
// Raised by the login handler when the user gives no password; caught by the
// start-up, which then ends without a message.
const QString LoginAbandonadoMsg = QStringLiteral("Login abandonado");
} // namespace

// The defaults reach the real password dialog and message display; callers may replace both
// members to run every path without windows.
TInicio::TInicio()
    : PedeSenha([](const QString &prompt) { return ::PedeSenha(prompt); }),
      MostraErro([](const QString &m) { MensagemErro(m); }),
      DiretorioPrograma(DiretorioDoPrograma()) {}

TInicio::~TInicio() = default;

QString TInicio::DiretorioRelatorios() const {
    return m_comum + QStringLiteral("Relatorio\\");
}

QString TInicio::DiretorioRelatoriosLocal() const {
    return CaminhoNoDisco(DiretorioRelatorios());
}

// Called by the connection for its credentials; an empty answer sets m_abandonado before raising,
// so that Executa's handler stays silent.
void TInicio::login(QString &usuario, QString &senha) {
    m_banco->SetSilentMode(false);
    const QString resposta = PedeSenha(QStringLiteral("Login no banco"));
    if (resposta.isEmpty()) {
        m_abandonado = true;
        GeraErro(LoginAbandonadoMsg);
    }
    usuario = QString::fromUtf8(UsuarioBanco);
    senha = resposta;
}

bool TInicio::Executa() {
    m_abandonado = false;
    // Adds a slash unless one ends the path or the path is empty, so "C:/prog" gives
    // "C:/prog/ConfLoc.ini".
    const QString dir = DiretorioPrograma.endsWith(QLatin1Char('/')) || DiretorioPrograma.isEmpty()
                            ? DiretorioPrograma
                            : DiretorioPrograma + QLatin1Char('/');
    if (!QFileInfo(dir + QString::fromLatin1(NomeConfLoc)).isFile()) {
        MostraErro(QStringLiteral("Faltando arquivo de configuração: Confloc.ini"));
        return false;
    }
    try {
        const TConfLoc conf = LeConfLoc(dir + QString::fromLatin1(NomeConfLoc), dir);
        m_empresa = conf.Empresa;
        m_banco = std::make_unique<TDataBaseReg>();
        m_banco->SetDataBaseType(conf.Tipo);
        m_banco->SetOraParams({QStringLiteral("ServerName=") + conf.Servidor,
                               QStringLiteral("UserName=") + QString::fromUtf8(UsuarioBanco),
                               QStringLiteral("Password=")});
        m_banco->SetLoginPrompt(false);
        m_banco->SetOnLogin(
            [this](TDataBaseReg *, QString &usuario, QString &senha) { login(usuario, senha); });
        executa();
        return true;
    } catch (const EErro &e) {
        // A failed start-up keeps no connection, so Banco() and TomaBanco() then give null.
        m_banco.reset();
        if (!m_abandonado)
            MostraErro(e.mensagem());
        return false;
    }
}

void TInicio::executa() {
    // The company is bound as a parameter: the configuration file's text never
    // becomes part of the SQL.
    {
        TSpeedQuery q;
        q.SetDataBase(m_banco.get());
        q.SetSql(QStringLiteral("Select Path_Comum from Config where id = :empresa"));
        q.ReadParams();
        q.Params().ParamByName(QStringLiteral("empresa")).SetValue(m_empresa);
        q.WriteParams();
        q.Open();
        // No Config row for the company stops the start-up, naming the company in the message.
        if (q.Eof())
            GeraErro(QStringLiteral("Não existe configuração para a empresa: ") + m_empresa);
        m_comum = q.FieldByName(QStringLiteral("Path_Comum"))->AsString();
        q.Close();
    }
    TQueryReg qrParams;
    qrParams.SetConnection(m_banco.get());
    qrParams.SetSql(
        QStringList{QStringLiteral("select * from paramrel"), QStringLiteral("order by param")});
    qrParams.Open();
    // Cleared first so that a second run does not append; the two lists stay parallel, one entry
    // per paramrel row in param order.
    m_params.clear();
    m_textos.clear();
    for (qrParams.First(); !qrParams.Eof(); qrParams.Next()) {
        m_params << qrParams.FieldByName(QStringLiteral("PARAM"))->AsString();
        m_textos << qrParams.FieldByName(QStringLiteral("TEXTO"))->AsString();
    }
    qrParams.Close();
}
