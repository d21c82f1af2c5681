#include "data/driver_sqlite.h"

#include "base/erro.h"
#include "data/antecipada.h"
#include "data/sqlparams.h"
#include "data/valor.h"

#include <deque>
#include <set>
#include <sqlite3.h>

namespace {

class TComandoSqlite;

// The open database and the statements prepared on it, so that a disconnect
// can finalise them before closing (a statement must not outlive its handle).
// The connection is opened without SQLite's own locking: the lock here is
// taken around every use, because a long result is read by a thread of its
// own while the session's other statements run on the caller's.
struct TBancoSqlite {
    sqlite3 *db = nullptr;
    std::set<TComandoSqlite *> comandos;
    TTravaConexao trava;
};
using TGuarda = std::lock_guard<TTravaConexao>;

// Rows examined to find the type of a column without declaration whose first
// values are NULL; beyond them the column is text.
constexpr int LinhasParaTipo = 64;

// Rows handed out one by one before the rest of a result is read ahead on a
// thread: a short result (a lookup, a group's query, the first page of a
// preview) never starts one.
constexpr qint64 LinhasAntesDaLeitura = 2048;

class TComandoSqlite final : public TDriverComando {
public:
    explicit TComandoSqlite(std::shared_ptr<TBancoSqlite> banco) : m_banco(std::move(banco)) {
        m_banco->comandos.insert(this);
    }
    ~TComandoSqlite() override {
        Finaliza();
        m_banco->comandos.erase(this);
    }

    void Finaliza() {
        ParaLeitura();
        TGuarda g(m_banco->trava);
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_adiante.clear();
    }

    void Prepara(const QString &sql) override {
        Finaliza();
        TGuarda g(m_banco->trava);
        m_colunas.clear();
        sqlite3 *db = m_banco->db;
        if (!db)
            ErroSqlite(nullptr);
        const TSqlAnalisado a = AnalisaSql(sql);
        m_parametros = a.nomes;
        m_stmt = PreparaComandoSqlite(db, sql);
        m_indices.clear();
        for (int i = 0; i < m_parametros.size(); ++i)
            m_indices.push_back(
                sqlite3_bind_parameter_index(m_stmt, QStringLiteral(":p%1").arg(i + 1).toUtf8()));
        const int n = sqlite3_column_count(m_stmt);
        m_semTipo.assign(size_t(n), false);
        for (int c = 0; c < n; ++c) {
            TColunaDesc d;
            d.nome = QString::fromUtf8(sqlite3_column_name(m_stmt, c));
            const char *decl = sqlite3_column_decltype(m_stmt, c);
            d.tipo = decl ? TipoDeclaradoSqlite(QString::fromUtf8(decl), d.tamanho) : ftUnknown;
            m_semTipo[size_t(c)] = d.tipo == ftUnknown;
            m_colunas << d;
        }
    }

    const QStringList &Parametros() const override { return m_parametros; }
    const QList<TColunaDesc> &Colunas() const override { return m_colunas; }

    void Executa(const QList<TValorParametro> &valores) override {
        ParaLeitura();
        TGuarda g(m_banco->trava);
        if (!m_stmt)
            ErroSqlite(m_banco->db);
        m_adiante.clear();
        m_entregues = 0;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (size_t i = 0; i < m_indices.size(); ++i)
            if (m_indices[i] > 0 && qsizetype(i) < valores.size())
                Liga(m_indices[i], valores[qsizetype(i)]);
        // The first step runs the statement: its errors belong to Executa.
        TLinha linha;
        if (!Passo(linha))
            return;
        m_adiante.push_back(std::move(linha));
        ResolveTipos();
    }

    bool Proxima(TLinha &linha) override {
        if (m_antecipada)
            return m_antecipada->Proxima(linha);
        if (!m_adiante.empty()) {
            linha.swap(m_adiante.front());
            m_adiante.pop_front();
            return true;
        }
        TGuarda g(m_banco->trava);
        if (!Passo(linha))
            return false;
        // The thread waits for the lock held here before its first row.
        if (++m_entregues == LinhasAntesDaLeitura)
            m_antecipada = std::make_unique<TLeituraAntecipada>(
                m_banco->trava, [this](TLinha &l) { return Passo(l); });
        return true;
    }

    void Fecha() override {
        ParaLeitura();
        TGuarda g(m_banco->trava);
        m_adiante.clear();
        if (m_stmt)
            sqlite3_reset(m_stmt);
    }

private:
    // Stops the reading thread, if one runs, and drops the rows it read.
    // Never called with the connection's lock held: the thread may be
    // waiting for it.
    void ParaLeitura() { m_antecipada.reset(); }

    // The next row of the statement; the connection's lock is held.
    bool Passo(TLinha &linha) {
        if (!m_stmt)
            ErroSqlite(nullptr);
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_banco->db));
            sqlite3_reset(m_stmt);
            GeraErro(msg);
        }
        const int n = int(m_colunas.size());
        if (linha.size() != size_t(n))
            linha.resize(size_t(n));
        // The column's value is fetched once and read through the value
        // interface: each sqlite3_column_* call would look the column up and
        // check the statement's error state again.  The statement belongs to
        // one thread, so the unprotected value may be read this way.
        for (int c = 0; c < n; ++c) {
            TValorBruto &v = linha[size_t(c)];
            sqlite3_value *valor = sqlite3_column_value(m_stmt, c);
            switch (sqlite3_value_type(valor)) {
            case SQLITE_INTEGER:
                v.defineInteiro(sqlite3_value_int64(valor));
                break;
            case SQLITE_FLOAT:
                v.defineReal(sqlite3_value_double(valor));
                break;
            case SQLITE_NULL:
                v.defineNulo();
                break;
            default: {
                const char *t = reinterpret_cast<const char *>(sqlite3_value_text(valor));
                v.defineTexto(t, sqlite3_value_bytes(valor));
            }
            }
        }
        return true;
    }

    // Columns without a declared type take the type of their first non-null
    // value; rows read ahead for this are handed out by Proxima first.
    void ResolveTipos() {
        auto pendente = [this] {
            for (bool b : m_semTipo)
                if (b)
                    return true;
            return false;
        };
        size_t examinada = 0;
        while (pendente()) {
            if (examinada == m_adiante.size()) {
                TLinha linha;
                if (m_adiante.size() >= LinhasParaTipo || !Passo(linha))
                    break;
                m_adiante.push_back(std::move(linha));
            }
            const TLinha &l = m_adiante[examinada++];
            for (size_t c = 0; c < m_semTipo.size(); ++c) {
                if (!m_semTipo[c] || l[c].tipo == TValorBruto::Nulo)
                    continue;
                m_colunas[qsizetype(c)].tipo = l[c].tipo == TValorBruto::Inteiro ? ftInteger
                                               : l[c].tipo == TValorBruto::Real  ? ftFloat
                                                                                 : ftString;
                m_semTipo[c] = false;
            }
        }
        for (size_t c = 0; c < m_semTipo.size(); ++c)
            if (m_semTipo[c]) {
                m_colunas[qsizetype(c)].tipo = ftString;
                m_semTipo[c] = false;
            }
    }

    void Liga(int indice, const TValorParametro &p) {
        const QVariant &v = p.valor;
        int rc = SQLITE_OK;
        const int id = v.metaType().id();
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, indice);
        } else if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime ||
                   (TipoDataHora(p.tipo) && (id == QMetaType::Double || id == QMetaType::Int ||
                                             id == QMetaType::LongLong))) {
            // Dates are stored as ISO text: a date alone when it has no time,
            // as the site keeps its DATE columns.
            TValorBruto b;
            VariantParaValor(v, p.tipo, b);
            const QByteArray iso = DataHoraParaIso(b.real, p.tipo == ftTime);
            rc = sqlite3_bind_text(m_stmt, indice, iso.constData(), int(iso.size()),
                                   SQLITE_TRANSIENT);
        } else if (id == QMetaType::Bool) {
            rc = sqlite3_bind_int(m_stmt, indice, v.toBool() ? 1 : 0);
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                   id == QMetaType::Short || id == QMetaType::Long) {
            rc = sqlite3_bind_int64(m_stmt, indice, v.toLongLong());
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            rc = sqlite3_bind_double(m_stmt, indice, v.toDouble());
        } else if (id == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, indice, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, indice, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            ErroSqlite(m_banco->db);
    }

    std::shared_ptr<TBancoSqlite> m_banco;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_parametros;
    std::vector<int> m_indices;
    QList<TColunaDesc> m_colunas;
    std::vector<bool> m_semTipo;
    std::deque<TLinha> m_adiante;
    qint64 m_entregues = 0; // rows handed out one by one since Executa
    std::unique_ptr<TLeituraAntecipada> m_antecipada;
};

class TSessaoSqlite final : public TDriverSessao {
public:
    TSessaoSqlite() : m_banco(std::make_shared<TBancoSqlite>()) {}
    ~TSessaoSqlite() override { Desconecta(); }

    int Capacidades() const override { return CursoresSimultaneos | TiposDeclarados; }

    void Conecta(const QString &servidor, const QString &, const QString &) override {
        Desconecta();
        if (servidor.trimmed().isEmpty())
            GeraErro(QStringLiteral("Arquivo do banco de dados não informado"));
        sqlite3 *db = nullptr;
        // A plain path must name an existing database (a typing error must
        // not leave an empty file behind); a "file:" URI says its own mode.
        // Each session is used by one thread at a time (the user interface
        // thread); the one other thread, a result's reader, takes the
        // session's own lock.
        int modo = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        if (servidor.startsWith(QLatin1String("file:")))
            modo |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(servidor.toUtf8().constData(), &db, modo, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg =
                db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem memória");
            sqlite3_close_v2(db);
            GeraErro(QStringLiteral("%1: %2").arg(msg, servidor));
        }
        sqlite3_busy_timeout(db, 5000);
        m_banco->db = db;
    }

    void Desconecta() override {
        if (!m_banco->db)
            return;
        for (TComandoSqlite *c : m_banco->comandos)
            c->Finaliza();
        TGuarda g(m_banco->trava);
        sqlite3_close_v2(m_banco->db);
        m_banco->db = nullptr;
    }

    bool Conectada() const override { return m_banco->db != nullptr; }

    std::unique_ptr<TDriverComando> NovoComando() override {
        if (!m_banco->db)
            ErroSqlite(nullptr);
        return std::make_unique<TComandoSqlite>(m_banco);
    }

    void ExecutaScript(const QString &script) override {
        if (!m_banco->db)
            ErroSqlite(nullptr);
        TGuarda g(m_banco->trava);
        char *erro = nullptr;
        if (sqlite3_exec(m_banco->db, script.toUtf8().constData(), nullptr, nullptr, &erro) !=
            SQLITE_OK) {
            const QString msg = QString::fromUtf8(erro ? erro : sqlite3_errmsg(m_banco->db));
            sqlite3_free(erro);
            GeraErro(msg);
        }
    }

private:
    std::shared_ptr<TBancoSqlite> m_banco;
};

} // namespace

TFieldType TipoDeclaradoSqlite(const QString &declarado, int &tamanho) {
    tamanho = 0;
    const QString d = declarado.trimmed().toUpper();
    const qsizetype abre = d.indexOf(QLatin1Char('('));
    const QString base = (abre < 0 ? d : d.left(abre)).simplified();
    QList<int> args;
    if (abre >= 0) {
        const qsizetype fecha = d.indexOf(QLatin1Char(')'), abre);
        for (const QString &a : d.mid(abre + 1, fecha < 0 ? -1 : fecha - abre - 1)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int v = a.trimmed().toInt(&ok);
            args << (ok ? v : -1);
        }
    }
    auto e = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (base == QLatin1String(n))
                return true;
        return false;
    };
    if (e({"NUMBER", "NUMERIC", "DECIMAL"})) {
        // Whole numbers of up to 9 digits fit a 32-bit integer field.
        const bool inteiro =
            !args.isEmpty() && args[0] > 0 && args[0] <= 9 && (args.size() < 2 || args[1] == 0);
        return inteiro ? ftInteger : ftFloat;
    }
    if (e({"INTEGER", "INT", "SMALLINT", "BIGINT", "TINYINT", "MEDIUMINT", "INT2", "INT4", "INT8"}))
        return ftInteger;
    if (e({"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "BINARY_DOUBLE", "BINARY_FLOAT"}))
        return ftFloat;
    if (e({"DATE", "DATETIME"}) || base.startsWith(QLatin1String("TIMESTAMP")))
        return ftDateTime;
    if (base == QLatin1String("TIME"))
        return ftTime;
    if (e({"CHAR", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "NVARCHAR2", "TEXT", "CHARACTER",
           "CHARACTER VARYING", "STRING"})) {
        tamanho = args.isEmpty() ? 0 : std::max(0, args[0]);
        return ftString;
    }
    if (e({"CLOB", "NCLOB", "LONG"}))
        return ftMemo;
    if (e({"BOOLEAN", "BOOL"}))
        return ftBoolean;
    if (e({"BLOB", "RAW", "LONG RAW"}))
        return ftBlob;
    return ftUnknown;
}

std::unique_ptr<TDriverSessao> NovaSessaoSqlite() {
    return std::make_unique<TSessaoSqlite>();
}

[[noreturn]] void ErroSqlite(sqlite3 *db) {
    GeraErro(db ? QString::fromUtf8(sqlite3_errmsg(db))
                : QStringLiteral("Banco de dados não conectado"));
}

sqlite3_stmt *PreparaComandoSqlite(sqlite3 *db, const QString &sql) {
    const TSqlAnalisado a = AnalisaSql(sql);
    const QByteArray texto =
        ReescreveSql(sql, a, [](int i) { return QStringLiteral(":p%1").arg(i + 1); }).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *resto = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &stmt, &resto) != SQLITE_OK)
        ErroSqlite(db);
    if (!stmt)
        GeraErro(QStringLiteral("O texto SQL não contém nenhum comando"));
    if (resto && *resto) {
        sqlite3_stmt *outro = nullptr;
        const int rc = sqlite3_prepare_v2(db, resto, -1, &outro, nullptr);
        const bool existe = outro != nullptr;
        sqlite3_finalize(outro);
        if (rc != SQLITE_OK || existe) {
            sqlite3_finalize(stmt);
            GeraErro(QStringLiteral("O texto SQL contém mais de um comando"));
        }
    }
    return stmt;
}
