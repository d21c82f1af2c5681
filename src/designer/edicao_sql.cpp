#include "designer/edicao_sql.h"

#include "base/erro.h"
#include "base/uutils.h"
#include "data/conexao.h"
#include "data/driver.h"
#include "data/driver_sqlite.h"
#include "data/sqlparams.h"

#include "data/valor.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <sqlite3.h>
#include <thread>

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

QString PreparaChecagem(const TDocumento &doc, const QString &nome, TDataBaseReg &db, int limiteMs,
                        TPedidoChecagem &pedido) {
    const TDocSql *s = doc.ProcuraSql(nome);
    if (!s)
        GeraErro(QStringLiteral("Sql não encontrado: \"%1\"").arg(nome));
    pedido = TPedidoChecagem();
    pedido.instrucao = s->Nome;
    pedido.sql = s->Texto.join(QLatin1Char('\n'));
    pedido.limiteMs = limiteMs;
    for (const QString &p : AnalisaSql(pedido.sql).nomes) {
        TValorParametro v;
        bool achou = false;
        for (qsizetype i = 0; i < doc.Parametros.size(); ++i)
            if (MesmoTexto(doc.Parametros[i].value(1), p)) {
                achou = true;
                v.tipo = static_cast<TFieldType>(TipoParametroDaGrade(doc.Parametros[i].value(3)));
            }
        if (!achou)
            return QStringLiteral("Parâmetro \"%1\" não foi encontrado!").arg(p);
        pedido.valores.append(v);
    }
    pedido.tipo = db.DataBaseType();
    switch (pedido.tipo) {
    case dbSqlite:
    case dbPostgres: {
        // Connecting the designer's session settles the login, which the
        // check's own connection then repeats.
        TDriverSessao &sessao = db.SessaoConectada();
        const TSessaoBanco *banco = db.Session();
        pedido.servidor = banco->ServerName;
        pedido.usuario = banco->UserName;
        pedido.senha = banco->Password;
        if (pedido.tipo == dbPostgres) {
            // Tables are found where the designer's own queries find them.
            std::unique_ptr<TDriverComando> cmd = sessao.NovoComando();
            cmd->Prepara(QStringLiteral("select current_setting('search_path')"));
            cmd->Executa({});
            TLinha linha;
            if (cmd->Proxima(linha) && !linha.empty())
                pedido.searchPath = ValorComoTexto(linha[0], ftString);
            cmd->Fecha();
        }
        break;
    }
    default:
        // Raises the message of a connection type without a driver.
        db.SessaoConectada();
        GeraErro(QStringLiteral("Tipo de banco de dados sem checagem de instruções."));
    }
    return {};
}

TChecagemSql::TChecagemSql(TPedidoChecagem pedido) : m_pedido(std::move(pedido)) {}

TChecagemSql::~TChecagemSql() = default;

void TChecagemSql::Cancela() {
    m_cancelada = true;
    // Interrupting is safe from another thread as long as the connection
    // is not being closed meanwhile; the lock sees to that.
    const std::lock_guard trava(m_mutex);
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
}

void TChecagemSql::Abandona() {
    {
        const std::lock_guard trava(m_mutex);
        m_contexto = nullptr;
    }
    Cancela();
}

TResultadoChecagem TChecagemSql::Executa() {
    m_terminou = false;
    TResultadoChecagem r = executa();
    m_terminou = true;
    return r;
}

TResultadoChecagem TChecagemSql::executa() {
    TResultadoChecagem r;
    try {
        r.colunas = m_pedido.tipo == dbPostgres ? colunasPostgres() : colunasSqlite();
        for (QString &c : r.colunas)
            c = c.toUpper();
        r.fim = TResultadoChecagem::Concluida;
    } catch (const EErro &e) {
        r.erro = e.mensagem();
    } catch (const std::exception &e) {
        r.erro = QString::fromUtf8(e.what());
    }
    if (m_cancelada) {
        r.fim = TResultadoChecagem::Cancelada;
        r.colunas.clear();
        r.erro.clear();
    }
    return r;
}

void TChecagemSql::Inicia(QObject *contexto,
                          std::function<void(const TResultadoChecagem &)> aoTerminar) {
    m_contexto = contexto;
    m_terminou = false;
    std::thread([self = shared_from_this(), aoTerminar = std::move(aoTerminar)] {
        const TResultadoChecagem r = self->executa();
        // Ended only after the hand-over, so that whoever waits for the end
        // also finds the result posted.
        {
            const std::lock_guard trava(self->m_mutex);
            if (self->m_contexto)
                QMetaObject::invokeMethod(
                    self->m_contexto, [aoTerminar, r] { aoTerminar(r); }, Qt::QueuedConnection);
        }
        self->m_terminou = true;
    }).detach();
}

namespace {
// The progress handler and the busy handler of the check's connection: both
// give up once the check is cancelled or past its deadline.
struct TLimiteSqlite {
    QElapsedTimer relogio;
    int limiteMs;
    const std::atomic<bool> *cancelada;
    bool passou() const { return *cancelada || relogio.elapsed() > limiteMs; }
};

} // namespace

QStringList TChecagemSql::colunasSqlite() {
    if (m_pedido.tipo != dbSqlite)
        GeraErro(QStringLiteral("Tipo de banco de dados sem checagem de instruções."));
    TLimiteSqlite limite{{}, m_pedido.limiteMs, &m_cancelada};
    limite.relogio.start();
    int modo = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (m_pedido.servidor.startsWith(QLatin1String("file:")))
        modo |= SQLITE_OPEN_URI;
    sqlite3 *db = nullptr;
    const int aberto = sqlite3_open_v2(m_pedido.servidor.toUtf8().constData(), &db, modo, nullptr);
    sqlite3_stmt *stmt = nullptr;
    {
        const std::lock_guard trava(m_mutex);
        m_sqlite = db;
    }
    // Finalised and closed whatever happens; the interrupt is barred first.
    struct TFecha {
        TChecagemSql *self;
        sqlite3 *&db;
        sqlite3_stmt *&stmt;
        ~TFecha() {
            const std::lock_guard trava(self->m_mutex);
            self->m_sqlite = nullptr;
            sqlite3_finalize(stmt);
            sqlite3_close_v2(db);
        }
    } fecha{this, db, stmt};
    if (aberto != SQLITE_OK)
        ErroSqlite(db);
    // A cancel that came before the connection existed.
    if (m_cancelada)
        sqlite3_interrupt(db);
    sqlite3_busy_handler(
        db,
        [](void *p, int) -> int {
            if (static_cast<const TLimiteSqlite *>(p)->passou())
                return 0;
            sqlite3_sleep(10);
            return 1;
        },
        &limite);
    sqlite3_progress_handler(
        db, 1000, [](void *p) -> int { return static_cast<const TLimiteSqlite *>(p)->passou(); },
        &limite);

    stmt = PreparaComandoSqlite(db, m_pedido.sql);
    // Placeholders stay unbound: NULL, whatever their type.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_INTERRUPT || (rc == SQLITE_BUSY && limite.passou()))
        GeraErro(MensagemTempoEsgotado(m_pedido.limiteMs));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ErroSqlite(db);
    QStringList nomes;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        nomes.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    return nomes;
}

// PostgreSQL: the statement runs in a read-only transaction with a statement
// time limit, rolled back whatever happened, and the connection closed.
QStringList TChecagemSql::colunasPostgres() {
    std::unique_ptr<TDriverSessao> sessao = NovaSessaoPostgres();
    sessao->Conecta(m_pedido.servidor, m_pedido.usuario, m_pedido.senha);
    QString inicio =
        QStringLiteral("BEGIN READ ONLY; SET LOCAL statement_timeout = %1").arg(m_pedido.limiteMs);
    if (!m_pedido.searchPath.isEmpty())
        inicio += QStringLiteral("; SET LOCAL search_path TO ") + m_pedido.searchPath;
    sessao->ExecutaScript(inicio);
    QElapsedTimer relogio;
    relogio.start();
    QStringList nomes;
    try {
        std::unique_ptr<TDriverComando> cmd = sessao->NovoComando();
        cmd->Prepara(m_pedido.sql);
        cmd->Executa(m_pedido.valores);
        for (const TColunaDesc &c : cmd->Colunas())
            nomes.append(c.nome);
        cmd->Fecha();
    } catch (const EErro &) {
        // The server's cancel message is in the server's language; the time
        // spent tells the stop apart.
        if (relogio.elapsed() >= m_pedido.limiteMs)
            GeraErro(MensagemTempoEsgotado(m_pedido.limiteMs));
        throw;
    }
    sessao->ExecutaScript(QStringLiteral("ROLLBACK"));
    return nomes;
}

bool AplicaChecagem(TDocumento &doc, const QString &nome, const QStringList &colunas) {
    TDocSql *s = doc.ProcuraSql(nome);
    if (!s)
        return false;
    s->Campos = colunas;
    doc.NotificaSqls();
    return true;
}

QString ChecaInstrucao(TDocumento &doc, const QString &nome, TDataBaseReg &db, int limiteMs) {
    if (!doc.ProcuraSql(nome))
        return {};
    TPedidoChecagem pedido;
    const QString aviso = PreparaChecagem(doc, nome, db, limiteMs, pedido);
    if (!aviso.isEmpty())
        return aviso;
    TChecagemSql checagem(std::move(pedido));
    const TResultadoChecagem r = checagem.Executa();
    if (r.fim != TResultadoChecagem::Concluida)
        GeraErro(r.erro);
    AplicaChecagem(doc, nome, r.colunas);
    return {};
}
