/*
 * Buffered queries open through their connection's session. AbreCursor prepares the joined text,
 * pairs each placeholder with the Params entry of the same name, and opens a cursor that keeps
 * every row. Changing the connection or the text closes the open result first.
 */
#include "data/queryreg.h"

#include "base/erro.h"
#include "data/conexao.h"
#include "data/sqlparams.h"

#include <atomic>

TDataSetReg::TDataSetReg(QObject *dono) : TDataSet(dono) {
    // One atomic counter for the whole process, so each provider name gets its own number.
    static std::atomic<int> contador{0};
    m_provedor = QStringLiteral("%1Provider%2").arg(objectName()).arg(++contador);
}

void TDataSetReg::SetConnection(TDataBaseReg *conexao) {
    m_conexao = conexao;
}

void TQueryReg::SetConnection(TDataBaseReg *conexao) {
    if (conexao == m_conexao)
        return;
    Close();
    TDataSetReg::SetConnection(conexao);
}

void TQueryReg::SetSql(const QStringList &linhas) {
    if (linhas.join(QLatin1Char('\n')) == m_sql.join(QLatin1Char('\n')))
        return;
    if (m_conexao)
        Close();
    m_sql = linhas;
}

void TQueryReg::FetchParams() {
    m_params.Clear();
    for (const QString &nome : AnalisaSql(m_sql.join(QLatin1Char('\n'))).nomes)
        m_params.Add(nome, ftUnknown, ptInput);
}

void TQueryReg::AbreCursor() {
    if (!m_conexao)
        GeraErro(QStringLiteral("Nenhum banco de dados foi definido para a consulta"));
    std::unique_ptr<TDriverComando> cmd = m_conexao->SessaoConectada().NovoComando();
    cmd->Prepara(m_sql.join(QLatin1Char('\n')));
    // Client-side parameters meet the placeholders by name.
    QList<TValorParametro> valores;
    for (const QString &nome : cmd->Parametros()) {
        const TParam *p = m_params.FindParam(nome);
        valores << (p ? TValorParametro{p->DataType(), p->Value()} : TValorParametro{});
    }
    // A negative packet size asks the cursor to read every row as it opens.
    m_cursor.Abre(std::move(cmd), valores, TCursor::TRetencao::Todas, m_pacote < 0);
}
