/*
 * PostgreSQL driver over libpq. A session owns a TConexaoPg that it shares with every command it
 * creates. Each command registers itself there, so disconnecting can reach all of them. Statements
 * that return rows run as server-side NO SCROLL cursors and are fetched in batches of
 * LinhasPorLote, inside a transaction the driver opens itself when none is active and ends once
 * the last cursor closes. Each step that could fail inside that transaction runs under savepoint
 * zd_sp, so one failing statement does not abort the transaction the other open cursors read from.
 */
#include "data/driver_postgres.h"

#include "base/erro.h"
#include "data/sqlparams.h"
#include "data/valor.h"

#include <libpq-fe.h>
#include <set>

namespace {

// Rows per FETCH: big enough that round trips do not count, small enough
// that a batch of wide rows stays a few megabytes.
constexpr int LinhasPorLote = 1000;

class TComandoPg;

// State shared by a session and its commands: cursoresAbertos counts declared cursors still open,
// transacaoPropria is set only when the driver itself sent BEGIN, proximoCursor numbers cursor
// names so each is unique on the connection, and comandos holds every live command so Desconecta
// can abandon them.
struct TConexaoPg {
    PGconn *conn = nullptr;
    int cursoresAbertos = 0;
    bool transacaoPropria = false;
    unsigned proximoCursor = 0;
    std::set<TComandoPg *> comandos;
};

// Prefers the primary diagnostic text, then the result's whole error message, then the
// connection's; if that trims to nothing, the connection's message is used, so a null result still
// yields libpq's last error.
QString mensagemResultado(const PGresult *r, PGconn *conn) {
    const char *primaria = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString msg = QString::fromUtf8(primaria ? primaria
                                    : r      ? PQresultErrorMessage(r)
                                             : PQerrorMessage(conn));
    msg = msg.trimmed();
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return msg;
}

[[noreturn]] void semConexao() {
    GeraErro(QStringLiteral("Banco de dados não conectado"));
}

// A result that frees itself.
struct TResultado {
    // Copying is deleted so one PGresult is never cleared twice; a null result fails ok() because
    // libpq reports a fatal-error status for it.
    PGresult *r = nullptr;
    explicit TResultado(PGresult *p = nullptr) : r(p) {}
    TResultado(const TResultado &) = delete;
    TResultado &operator=(const TResultado &) = delete;
    ~TResultado() { PQclear(r); }
    bool ok() const {
        const auto s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
    }
};

void executa(TConexaoPg &c, const char *sql) {
    TResultado r(PQexec(c.conn, sql));
    if (!r.ok())
        GeraErro(mensagemResultado(r.r, c.conn));
}

// Commands that must not raise (cleanup after another error).
void executaSemErro(TConexaoPg &c, const char *sql) {
    // The result is discarded unchecked and nothing is sent without a connection, so it can run
    // inside error paths without raising a second error.
    if (c.conn)
        PQclear(PQexec(c.conn, sql));
}

// Acts only when no cursor is open and the driver began the transaction; a transaction the caller
// began stays untouched. The flag is cleared first, and a transaction already in error is rolled
// back because it cannot commit.
void encerraTransacaoOciosa(TConexaoPg &c) {
    if (c.cursoresAbertos == 0 && c.transacaoPropria) {
        c.transacaoPropria = false;
        if (PQtransactionStatus(c.conn) == PQTRANS_INERROR)
            executaSemErro(c, "ROLLBACK");
        else
            executaSemErro(c, "COMMIT");
    }
}

class TComandoPg final : public TDriverComando {
public:
    // The shared pointer keeps the connection state alive as long as the command exists, even
    // after the session is gone.
    explicit TComandoPg(std::shared_ptr<TConexaoPg> c) : m_c(std::move(c)) {
        m_c->comandos.insert(this);
    }
    // Fecha runs before unregistering so an open cursor is closed and counted down on the
    // connection.
    ~TComandoPg() override {
        Fecha();
        m_c->comandos.erase(this);
    }

    // Placeholders become $1, $2… and trailing semicolons are removed because the text is later
    // embedded after "DECLARE … CURSOR FOR". Columns are cleared because they are known only after
    // Executa fetches.
    void Prepara(const QString &sql) override {
        Fecha();
        const TSqlAnalisado a = AnalisaSql(sql);
        m_parametros = a.nomes;
        QString t = ReescreveSql(sql, a, [](int i) { return QStringLiteral("$%1").arg(i + 1); });
        t = t.trimmed();
        while (t.endsWith(QLatin1Char(';')))
            t = t.chopped(1).trimmed();
        m_sql = t.toUtf8();
        m_retornaLinhas = SqlRetornaLinhas(t);
        m_colunas.clear();
    }

    const QStringList &Parametros() const override { return m_parametros; }
    const QList<TColunaDesc> &Colunas() const override { return m_colunas; }

    void Executa(const QList<TValorParametro> &valores) override {
        Fecha();
        if (!m_c->conn)
            semConexao();
        // Values go as text; the type is named where the server could not
        // infer it from the value's use.
        const int n = int(m_parametros.size());
        // A null pointer sends SQL NULL and a type of 0 lets the server infer it; values missing
        // past valores.size() are bound from a default TValorParametro.
        std::vector<QByteArray> textos(static_cast<size_t>(n));
        std::vector<const char *> ponteiros(size_t(n), nullptr);
        std::vector<unsigned> tipos(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const TValorParametro p = i < valores.size() ? valores[i] : TValorParametro{};
            tipos[size_t(i)] = TextoParametro(p, textos[size_t(i)]);
            if (!textos[size_t(i)].isNull())
                ponteiros[size_t(i)] = textos[size_t(i)].constData();
        }
        // Parameters and results both use text format, so no lengths or formats are passed.
        auto roda = [&](const QByteArray &sql) {
            return PQexecParams(m_c->conn, sql.constData(), n, tipos.data(), ponteiros.data(),
                                nullptr, nullptr, 0);
        };
        if (!m_retornaLinhas) {
            // Inside the cursors' transaction a failure must not end it.
            const bool protegido = m_c->cursoresAbertos > 0;
            if (protegido)
                executa(*m_c, "SAVEPOINT zd_sp");
            TResultado r(roda(m_sql));
            if (!r.ok()) {
                const QString msg = mensagemResultado(r.r, m_c->conn);
                if (protegido)
                    executaSemErro(*m_c, "ROLLBACK TO SAVEPOINT zd_sp");
                GeraErro(msg);
            }
            if (protegido)
                executa(*m_c, "RELEASE SAVEPOINT zd_sp");
            return;
        }
        // Cursors that are not WITH HOLD exist only inside a transaction block, so one is opened
        // when the session is idle; one the caller opened is reused and never ended here.
        if (m_c->cursoresAbertos == 0 && PQtransactionStatus(m_c->conn) == PQTRANS_IDLE) {
            executa(*m_c, "BEGIN");
            m_c->transacaoPropria = true;
        }
        // Names run zd_c1, zd_c2… per connection, so concurrent cursors never clash.
        m_cursor = QByteArray("zd_c") + QByteArray::number(++m_c->proximoCursor);
        try {
            executa(*m_c, "SAVEPOINT zd_sp");
            // The query is prepared first so that the server infers the
            // types of the placeholders from their use; DECLARE then gets
            // them stated (it cannot infer them itself).
            TResultado prep(PQprepare(m_c->conn, "", m_sql.constData(), n, tipos.data()));
            const char *estado = PQresultErrorField(prep.r, PG_DIAG_SQLSTATE);
            // The failed prepare aborted the transaction, so the savepoint is restored before
            // retrying with every still-unknown type (0) set to oid 25.
            if (!prep.ok() && estado &&
                (qstrcmp(estado, "42P08") == 0 || qstrcmp(estado, "42P18") == 0)) {
                // A placeholder whose use says nothing of its type (":p is
                // null" alone): text, as Oracle would take it.
                executa(*m_c, "ROLLBACK TO SAVEPOINT zd_sp");
                for (unsigned &t : tipos)
                    if (t == 0)
                        t = 25;
                PQclear(prep.r);
                prep.r = PQprepare(m_c->conn, "", m_sql.constData(), n, tipos.data());
            }
            if (prep.ok()) {
                // The types the server inferred are copied back into tipos, which roda passes to
                // DECLARE.
                TResultado desc(PQdescribePrepared(m_c->conn, ""));
                if (desc.ok())
                    for (int i = 0; i < n && i < PQnparams(desc.r); ++i)
                        tipos[size_t(i)] = PQparamtype(desc.r, i);
            }
            TResultado r(prep.ok() ? roda("DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + m_sql)
                                   : nullptr);
            // The prepare failure is checked before the DECLARE one so its message is the one
            // raised.
            if (!prep.ok()) {
                const QString msg = mensagemResultado(prep.r, m_c->conn);
                executaSemErro(*m_c, "ROLLBACK TO SAVEPOINT zd_sp");
                GeraErro(msg);
            }
            if (!r.ok()) {
                const QString msg = mensagemResultado(r.r, m_c->conn);
                executaSemErro(*m_c, "ROLLBACK TO SAVEPOINT zd_sp");
                GeraErro(msg);
            }
            executa(*m_c, "RELEASE SAVEPOINT zd_sp");
        } catch (...) {
            // Any failure after BEGIN ends the driver's own transaction if nothing else is open;
            // the count is not yet raised for this cursor.
            encerraTransacaoOciosa(*m_c);
            throw;
        }
        ++m_c->cursoresAbertos;
        m_aberto = true;
        m_fimCursor = false;
        // DECLARE returns no columns, so the first batch is fetched at once and its field
        // descriptions fill m_colunas.
        BuscaLote();
        DescreveColunas();
    }

    bool Proxima(TLinha &linha) override {
        if (!m_aberto)
            return false;
        // A short batch marks the end, so no further FETCH is sent. With 2500 rows the batches are
        // 1000, 1000 and 500; with exactly 1000, a second FETCH returns 0 rows and reading stops.
        if (m_linhaLote >= PQntuples(m_lote)) {
            if (m_fimCursor)
                return false;
            BuscaLote();
            if (PQntuples(m_lote) == 0)
                return false;
        }
        const int n = int(m_colunas.size());
        // The row is resized only when the width differs, so the values already in it are reused.
        if (linha.size() != size_t(n))
            linha.resize(size_t(n));
        for (int c = 0; c < n; ++c) {
            TValorBruto &v = linha[size_t(c)];
            if (PQgetisnull(m_lote, m_linhaLote, c))
                v.defineNulo();
            else
                v.defineTexto(PQgetvalue(m_lote, m_linhaLote, c),
                              PQgetlength(m_lote, m_linhaLote, c));
        }
        ++m_linhaLote;
        return true;
    }

    void Fecha() override {
        PQclear(m_lote);
        m_lote = nullptr;
        m_linhaLote = 0;
        if (!m_aberto)
            return;
        m_aberto = false;
        if (!m_c->conn)
            return;
        // In a failed transaction the server refuses every command but ROLLBACK, so CLOSE is
        // skipped there; the count still drops so the transaction can end.
        if (PQtransactionStatus(m_c->conn) != PQTRANS_INERROR)
            executaSemErro(*m_c, ("CLOSE " + m_cursor).constData());
        --m_c->cursoresAbertos;
        encerraTransacaoOciosa(*m_c);
    }

    // The session went away: the cursor with it.
    void Abandona() {
        // No server command is sent: the connection is being finished and the session resets the
        // counters itself.
        PQclear(m_lote);
        m_lote = nullptr;
        m_aberto = false;
    }

private:
    void BuscaLote() {
        PQclear(m_lote);
        m_lote = nullptr;
        m_linhaLote = 0;
        // On failure the cursor is marked closed and uncounted here, so a later Fecha returns
        // early instead of counting it twice.
        executa(*m_c, "SAVEPOINT zd_sp");
        const QByteArray sql =
            "FETCH FORWARD " + QByteArray::number(LinhasPorLote) + " FROM " + m_cursor;
        PGresult *r = PQexec(m_c->conn, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const QString msg = mensagemResultado(r, m_c->conn);
            PQclear(r);
            // The failed cursor cannot run again; the others go on.
            executaSemErro(*m_c, "ROLLBACK TO SAVEPOINT zd_sp");
            m_aberto = false;
            --m_c->cursoresAbertos;
            encerraTransacaoOciosa(*m_c);
            GeraErro(msg);
        }
        executa(*m_c, "RELEASE SAVEPOINT zd_sp");
        m_lote = r;
        // Fewer rows than asked means the cursor is exhausted.
        m_fimCursor = PQntuples(r) < LinhasPorLote;
    }

    void DescreveColunas() {
        m_colunas.clear();
        // Field descriptions come with the batch even when it holds no rows.
        const int n = PQnfields(m_lote);
        for (int c = 0; c < n; ++c) {
            TColunaDesc d;
            d.nome = QString::fromUtf8(PQfname(m_lote, c));
            d.tipo = TipoPostgres(PQftype(m_lote, c), PQfmod(m_lote, c), d.tamanho);
            m_colunas << d;
        }
    }

    // Returns the PostgreSQL type oid to send, or 0 to let the server infer it. A null value sends
    // only the oid from the declared field type. Date and time values, or numbers given for a
    // date-time field, go through TValorBruto to ISO text. Integers go as int8 (20), floats as
    // float8 (701) with 17 significant digits so a double survives the round trip, and booleans as
    // "t" or "f". Anything else is untyped UTF-8 text.
    static unsigned TextoParametro(const TValorParametro &p, QByteArray &texto) {
        const QVariant &v = p.valor;
        const int id = v.metaType().id();
        auto oidDoTipo = [&]() -> unsigned {
            switch (p.tipo) {
            case ftInteger:
            case ftSmallint:
            case ftWord:
            case ftLargeint:
                return 20;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd:
                return 701;
            case ftBoolean:
                return 16;
            case ftDate:
            case ftDateTime:
            case ftTimeStamp:
                return 1114;
            case ftTime:
                return 1083;
            default:
                return 0;
            }
        };
        if (!v.isValid() || v.isNull()) {
            texto = QByteArray();
            return oidDoTipo();
        }
        if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime ||
            (TipoDataHora(p.tipo) &&
             (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong))) {
            TValorBruto b;
            VariantParaValor(v, p.tipo, b);
            texto = DataHoraParaIso(b.real, p.tipo == ftTime);
            return p.tipo == ftTime ? 1083 : 1114;
        }
        if (id == QMetaType::Bool) {
            texto = v.toBool() ? "t" : "f";
            return 16;
        }
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
            id == QMetaType::Short || id == QMetaType::Long) {
            texto = QByteArray::number(v.toLongLong());
            return 20;
        }
        if (id == QMetaType::Double || id == QMetaType::Float) {
            texto = QByteArray::number(v.toDouble(), 'g', 17);
            return 701;
        }
        texto = v.toString().toUtf8();
        return 0;
    }

    std::shared_ptr<TConexaoPg> m_c;
    QStringList m_parametros;
    QByteArray m_sql;
    QByteArray m_cursor;
    bool m_retornaLinhas = false;
    bool m_aberto = false;
    // Starts true so Proxima sees no more rows before any Executa; m_linhaLote is the next row of
    // m_lote to return.
    bool m_fimCursor = true;
    PGresult *m_lote = nullptr;
    int m_linhaLote = 0;
    QList<TColunaDesc> m_colunas;
};

class TSessaoPg final : public TDriverSessao {
public:
    TSessaoPg() : m_c(std::make_shared<TConexaoPg>()) {}
    ~TSessaoPg() override { Desconecta(); }

    int Capacidades() const override { return CursoresSimultaneos; }

    void Conecta(const QString &servidor, const QString &usuario, const QString &senha) override {
        Desconecta();
        // The byte arrays hold the text whose pointers go into valores, so they must outlive
        // PQconnectdbParams.
        const QByteArray dbname = servidor.toUtf8(), user = usuario.toUtf8(), pass = senha.toUtf8();
        // Later keywords override earlier ones: the string's own timeout wins
        // over the default, the login's user and password over the string's.
        std::vector<const char *> chaves{"connect_timeout", "dbname"};
        std::vector<const char *> valores{"10", dbname.constData()};
        if (!usuario.isEmpty()) {
            chaves.push_back("user");
            valores.push_back(user.constData());
        }
        if (!senha.isEmpty()) {
            chaves.push_back("password");
            valores.push_back(pass.constData());
        }
        chaves.push_back("client_encoding");
        valores.push_back("UTF8");
        chaves.push_back(nullptr);
        valores.push_back(nullptr);
        // With expand_dbname set to 1, a dbname holding a connection string or URI is parsed into
        // its keywords. client_encoding comes last, so it overrides the string and text arrives as
        // UTF-8.
        PGconn *conn = PQconnectdbParams(chaves.data(), valores.data(), 1);
        if (PQstatus(conn) != CONNECTION_OK) {
            const QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
            // libpq returns a connection object even on failure, and it must still be freed.
            PQfinish(conn);
            GeraErro(msg.isEmpty() ? QStringLiteral("Falha ao conectar ao PostgreSQL") : msg);
        }
        m_c->conn = conn;
        // Server notices ("table does not exist, skipping") are not errors
        // and have no reader here.
        PQsetNoticeProcessor(
            conn, [](void *, const char *) {}, nullptr);
        try {
            // ISO year-month-day output keeps the date and time text in rows in one fixed layout.
            // If it fails, the session is dropped rather than left half set up.
            executa(*m_c, "SET datestyle TO ISO, YMD");
        } catch (...) {
            Desconecta();
            throw;
        }
    }

    void Desconecta() override {
        if (!m_c->conn)
            return;
        // Commands are abandoned before PQfinish so none later sends CLOSE on a freed connection.
        // The counters reset because the cursors and the transaction die with the session.
        // Surviving commands see a null conn and raise on Executa.
        for (TComandoPg *c : m_c->comandos)
            c->Abandona();
        PQfinish(m_c->conn);
        m_c->conn = nullptr;
        m_c->cursoresAbertos = 0;
        m_c->transacaoPropria = false;
    }

    bool Conectada() const override { return m_c->conn != nullptr; }

    std::unique_ptr<TDriverComando> NovoComando() override {
        if (!m_c->conn)
            semConexao();
        return std::make_unique<TComandoPg>(m_c);
    }

    void ExecutaScript(const QString &script) override {
        if (!m_c->conn)
            semConexao();
        // PQexec runs several ;-separated statements in one call, without placeholders or a
        // savepoint.
        executa(*m_c, script.toUtf8().constData());
    }

private:
    std::shared_ptr<TConexaoPg> m_c;
};

} // namespace

TFieldType TipoPostgres(unsigned oid, int modificador, int &tamanho) {
    tamanho = 0;
    switch (oid) {
    case 16: // bool
        return ftBoolean;
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return ftInteger;
    case 700: // float4
    case 701: // float8
    case 790: // money
        return ftFloat;
    // numeric(9,0) has modifier (9<<16)+4 = 589828, giving p=9 and s=0, so it is an integer;
    // numeric(10,0) or numeric(9,2) is a float. An unconstrained numeric has modifier -1 and is a
    // float.
    case 1700: { // numeric: modifier is ((precision << 16) | scale) + 4
        if (modificador < 4)
            return ftFloat;
        const int p = ((modificador - 4) >> 16) & 0xffff, s = (modificador - 4) & 0xffff;
        return (s == 0 && p <= 9) ? ftInteger : ftFloat;
    }
    case 1082: // date
        return ftDate;
    case 1083: // time
    case 1266: // timetz
        return ftTime;
    case 1114: // timestamp
    case 1184: // timestamptz
        return ftDateTime;
    case 1042: // bpchar
    case 1043: // varchar
        // The modifier includes a 4-byte header: varchar(20) has 24, so tamanho is 20; with no
        // length limit it is 0.
        tamanho = modificador >= 4 ? modificador - 4 : 0;
        return ftString;
    default: // text, name, char and everything else read as text
        return ftString;
    }
}

// Creates a disconnected session; Conecta must succeed before NovoComando or ExecutaScript, which
// otherwise raise.
std::unique_ptr<TDriverSessao> NovaSessaoPostgres() {
    return std::make_unique<TSessaoPg>();
}
