#include "designer/edicao_sql.h"

#include "base/erro.h"
#include "base/uutils.h"
#include "data/conexao.h"
#include "data/driver.h"
#include "data/sqlparams.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>

const QString MsgNomeSqlExiste = QStringLiteral("Nome da Instrução Sql já existe!");
const QString MsgExcluirSql = QStringLiteral("Deseja Realmente Excluir Esta Instrução SQL ?");
const QString MarcaSubstituicao = QStringLiteral("[*$%#@]");

TDocSql *NovaInstrucao(TDocumento &doc) {
    return doc.NovaSql();
}

TResultadoEdicao RenomeiaInstrucao(TDocumento &doc, const QString &antigo, const QString &novo) {
    TDocSql *s = doc.ProcuraSql(antigo);
    if (!s)
        return {false, {}};
    if (doc.ProcuraSql(novo))
        return {false, MsgNomeSqlExiste};
    if (!doc.RenomeiaSql(s, novo))
        return {false, MsgNomeInvalido};
    return {};
}

bool ExcluiInstrucao(TDocumento &doc, const QString &nome,
                     const std::function<bool(const QString &)> &confirma) {
    TDocSql *s = doc.ProcuraSql(nome);
    if (!s || !confirma || !confirma(MsgExcluirSql))
        return false;
    doc.RemoveSql(s);
    return true;
}

QString SubstituirTexto(const QString &t, const QString &a, const QString &b) {
    if (a.isEmpty())
        return t;
    if (b.contains(a)) {
        // Each occurrence once, left to right: replacing again would never
        // end, since every piece put in holds what is being replaced.  (The
        // replacement is made in one pass rather than through a marker text,
        // so that a text that happens to hold the marker keeps it.)
        QString r = t;
        return r.replace(a, b);
    }
    // No occurrence lies before the one just replaced, so a new one can only
    // begin within the last a.size() - 1 characters before it.
    //
    // Pieces that keep making new occurrences are caught by what they cost,
    // not by a count of steps: a replacement that ends may take many steps
    // ("ba" by "ab" sorts the text, one swap at a time).  The text may not
    // grow far beyond what replacing every occurrence once could make, the
    // steps may not exceed the square of its length (every pair of
    // characters swapped), and the work may not go on for seconds.
    const qsizetype teto =
        16 * (t.size() + (t.size() / a.size() + 1) * std::max(b.size(), a.size())) + 1024;
    QElapsedTimer relogio;
    relogio.start();
    QString r = t;
    qsizetype passos = 0;
    for (qsizetype desde = 0, p; (p = r.indexOf(a, desde)) >= 0;) {
        ++passos;
        if (r.size() > teto || passos > r.size() * r.size() + 1024 ||
            ((passos & 1023) == 0 && relogio.elapsed() > 5000))
            GeraErro(QStringLiteral("A substituição de \"%1\" por \"%2\" não termina.").arg(a, b));
        r.replace(p, a.size(), b);
        desde = std::max<qsizetype>(0, p - a.size() + 1);
    }
    return r;
}

bool Substituir(TDocumento &doc, const QString &nome, const QString &antigo, const QString &novo) {
    TDocSql *s = doc.ProcuraSql(nome);
    if (!s || antigo == novo)
        return false;
    s->Texto = SubstituirTexto(s->Texto.join(QStringLiteral("\r\n")), antigo, novo)
                   .split(QStringLiteral("\r\n"));
    doc.NotificaSqls();
    return true;
}

QString TextoParametroSql(const QString &item) {
    return QLatin1Char(':') + SubstituirTexto(item, QStringLiteral("&"), QString());
}

QString TextoColunaDaLista(const QString &linha) {
    const qsizetype branco = linha.indexOf(QLatin1Char(' '));
    return (branco >= 0 ? linha.left(branco) : linha).toLower() + QStringLiteral(", ");
}

QStringList SqlListaTabelas() {
    return {QStringLiteral("select tabela from (select distinct lower(tabela) tabela from "
                           "vw_tabelas) t"),
            QStringLiteral("order by substr(tabela, 1, 3), tabela")};
}

QStringList SqlColunasDaTabela() {
    return {QStringLiteral("select lista from vw_tabelas"),
            QStringLiteral("where tabela = :tabela"), QStringLiteral("order by seq")};
}

int TipoParametroDaGrade(const QString &tipo) {
    if (tipo == u"Numerico")
        return ftFloat;
    if (tipo == u"Data" || tipo == u"Data / Hora")
        return ftDateTime;
    if (tipo == u"Texto" || tipo == u"Booleano")
        return ftString;
    return ftUnknown;
}

QString MensagemTempoEsgotado(int limiteMs) {
    return QStringLiteral("A instrução SQL passou de %1 segundos e foi interrompida. "
                          "Verifique as condições e as ligações entre as tabelas.")
        .arg(QString::number(limiteMs / 1000.0, 'g', 3));
}

namespace {
// A connection of the check's own to an SQLite database, opened read-only,
// whose statements are interrupted once the deadline has passed.
class TChecagemSqlite {
public:
    TChecagemSqlite(const QString &servidor, int limiteMs) : m_limite(limiteMs) {
        int modo = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        if (servidor.startsWith(QLatin1String("file:")))
            modo |= SQLITE_OPEN_URI;
        if (sqlite3_open_v2(servidor.toUtf8().constData(), &m_db, modo, nullptr) != SQLITE_OK)
            erro();
        sqlite3_busy_timeout(m_db, limiteMs);
        sqlite3_progress_handler(
            m_db, 1000,
            [](void *p) -> int {
                auto *self = static_cast<TChecagemSqlite *>(p);
                return self->m_relogio.isValid() && self->m_relogio.elapsed() > self->m_limite;
            },
            this);
    }
    ~TChecagemSqlite() {
        sqlite3_finalize(m_stmt);
        sqlite3_close_v2(m_db);
    }
    TChecagemSqlite(const TChecagemSqlite &) = delete;
    TChecagemSqlite &operator=(const TChecagemSqlite &) = delete;

    QStringList Colunas(const QString &sql) {
        const TSqlAnalisado a = AnalisaSql(sql);
        const QByteArray texto =
            ReescreveSql(sql, a, [](int i) { return QStringLiteral(":p%1").arg(i + 1); }).toUtf8();
        m_relogio.start();
        const char *resto = nullptr;
        if (sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &m_stmt, &resto) !=
            SQLITE_OK)
            erro();
        if (!m_stmt)
            GeraErro(QStringLiteral("O texto SQL não contém nenhum comando"));
        if (resto && *resto) {
            sqlite3_stmt *outro = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, resto, -1, &outro, nullptr);
            const bool existe = outro != nullptr;
            sqlite3_finalize(outro);
            if (rc != SQLITE_OK || existe)
                GeraErro(QStringLiteral("O texto SQL contém mais de um comando"));
        }
        // Placeholders stay unbound: NULL, whatever their type.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_INTERRUPT)
            GeraErro(MensagemTempoEsgotado(m_limite));
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            erro();
        QStringList nomes;
        for (int c = 0; c < sqlite3_column_count(m_stmt); ++c)
            nomes.append(QString::fromUtf8(sqlite3_column_name(m_stmt, c)));
        return nomes;
    }

private:
    [[noreturn]] void erro() {
        GeraErro(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                      : QStringLiteral("Banco de dados não conectado"));
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QElapsedTimer m_relogio;
    int m_limite;
};

// PostgreSQL: the statement runs in a read-only transaction with a statement
// time limit, on the designer's own session, and the transaction is rolled
// back whatever happened.
QStringList colunasPostgres(TDataBaseReg &db, const QString &sql,
                            const QList<TValorParametro> &valores, int limiteMs) {
    TDriverSessao &sessao = db.SessaoConectada();
    sessao.ExecutaScript(
        QStringLiteral("BEGIN READ ONLY; SET LOCAL statement_timeout = %1").arg(limiteMs));
    QElapsedTimer relogio;
    relogio.start();
    QStringList nomes;
    try {
        std::unique_ptr<TDriverComando> cmd = sessao.NovoComando();
        cmd->Prepara(sql);
        cmd->Executa(valores);
        for (const TColunaDesc &c : cmd->Colunas())
            nomes.append(c.nome);
        cmd->Fecha();
    } catch (const EErro &) {
        try {
            sessao.ExecutaScript(QStringLiteral("ROLLBACK"));
        } catch (const EErro &) {
        }
        // The server's cancel message is in the server's language; the time
        // spent tells the stop apart.
        if (relogio.elapsed() >= limiteMs)
            GeraErro(MensagemTempoEsgotado(limiteMs));
        throw;
    }
    sessao.ExecutaScript(QStringLiteral("ROLLBACK"));
    return nomes;
}
} // namespace

QString ChecaInstrucao(TDocumento &doc, const QString &nome, TDataBaseReg &db, int limiteMs) {
    TDocSql *s = doc.ProcuraSql(nome);
    if (!s)
        return {};
    const QString sql = s->Texto.join(QLatin1Char('\n'));
    const TSqlAnalisado a = AnalisaSql(sql);
    QList<TValorParametro> valores;
    for (const QString &p : a.nomes) {
        TValorParametro v;
        bool achou = false;
        for (qsizetype i = 0; i < doc.Parametros.size(); ++i)
            if (MesmoTexto(doc.Parametros[i].value(1), p)) {
                achou = true;
                v.tipo = static_cast<TFieldType>(TipoParametroDaGrade(doc.Parametros[i].value(3)));
            }
        if (!achou)
            return QStringLiteral("Parâmetro \"%1\" não foi encontrado!").arg(p);
        valores.append(v);
    }
    QStringList colunas;
    switch (db.DataBaseType()) {
    case dbSqlite: {
        if (!db.Session())
            db.SessaoConectada();
        TChecagemSqlite checagem(db.Session()->ServerName, limiteMs);
        colunas = checagem.Colunas(sql);
        break;
    }
    case dbPostgres:
        colunas = colunasPostgres(db, sql, valores, limiteMs);
        break;
    default:
        // Raises the message of a connection type without a driver.
        db.SessaoConectada();
        GeraErro(QStringLiteral("Tipo de banco de dados sem checagem de instruções."));
    }
    for (QString &c : colunas)
        c = c.toUpper();
    s->Campos = colunas;
    doc.NotificaSqls();
    return {};
}
