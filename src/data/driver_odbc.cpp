/*
 * Implements the driver interface over the ODBC C API, using its wide-character calls. A session
 * keeps the environment and connection handles in a shared TConexaoOdbc, together with a set of
 * its live statements, so a disconnect can free every statement handle before the connection goes.
 * A statement rewrites named placeholders to "?" and prepares once. At each execute it binds one
 * buffer per distinct name, then describes the result columns as field types and read modes. Each
 * row is then pulled column by column with SQLGetData, with text turned from UTF-16 into UTF-8.
 * Free functions build the connection string and map ODBC SQL types to field types.
 */
#include "data/driver_odbc.h"

#include "base/datahora.h"
#include "base/erro.h"
#include "data/sqlparams.h"
#include "data/valor.h"

#include <QRegularExpression>
#include <cmath>
#include <set>
#include <sql.h>
#include <sqlext.h>

// w and the wide reads below reinterpret QString storage as SQLWCHAR, which holds only when both
// are 16-bit units.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the driver manager must use UTF-16 SQLWCHAR (unixODBC, Windows)");

namespace {

// Characters asked of SQLGetData per piece when a text's length is not
// known in advance; a longer text grows the buffer to its announced size.
constexpr qsizetype PedacoTexto = 1024;

// Points into the string's own null-terminated storage, which SQL_NTS needs; s must outlive the
// call that receives the pointer.
const SQLWCHAR *w(const QString &s) {
    return reinterpret_cast<const SQLWCHAR *>(s.utf16());
}

// A handle that frees itself.
class THandle {
public:
    explicit THandle(SQLSMALLINT tipo) : m_tipo(tipo) {}
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    ~THandle() { Libera(); }
    SQLHANDLE get() const { return m_h; }
    SQLSMALLINT tipo() const { return m_tipo; }
    explicit operator bool() const { return m_h != SQL_NULL_HANDLE; }
    // Frees any handle already held before asking for a new one, so a second Aloca does not leak
    // the first.
    SQLRETURN Aloca(SQLHANDLE pai) {
        Libera();
        return SQLAllocHandle(m_tipo, pai, &m_h);
    }
    // Resets to null after freeing, so a later call or the destructor does nothing.
    void Libera() {
        if (m_h != SQL_NULL_HANDLE)
            SQLFreeHandle(m_tipo, m_h);
        m_h = SQL_NULL_HANDLE;
    }

private:
    SQLSMALLINT m_tipo;
    SQLHANDLE m_h = SQL_NULL_HANDLE;
};

// The diagnostic records of a handle, one message a line.  The driver
// manager prefixes them with the components that raised them
// ("[unixODBC][Oracle][ODBC][Ora]ORA-00942: ...").
QString diagnostico(SQLSMALLINT tipo, SQLHANDLE h) {
    QStringList linhas;
    // Reads up to 8 records and stops at the first call that fails, as happens past the last
    // record; a null handle gives an empty string.
    for (SQLSMALLINT rec = 1; h != SQL_NULL_HANDLE && rec <= 8; ++rec) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        std::vector<SQLWCHAR> msg(1024);
        SQLSMALLINT tamanho = 0;
        SQLRETURN rc = SQLGetDiagRecW(tipo, h, rec, estado, &nativo, msg.data(),
                                      SQLSMALLINT(msg.size()), &tamanho);
        // When the text did not fit, tamanho holds its full length in characters, so the buffer
        // grows to that plus the terminator and the same record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && tamanho >= SQLSMALLINT(msg.size())) {
            msg.resize(size_t(tamanho) + 1);
            rc = SQLGetDiagRecW(tipo, h, rec, estado, &nativo, msg.data(), SQLSMALLINT(msg.size()),
                                &tamanho);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // The length is clamped to the buffer less its terminator, in case the reported size still
        // exceeds what was written.
        const QString m = QString::fromUtf16(reinterpret_cast<const char16_t *>(msg.data()),
                                             std::min<qsizetype>(tamanho, msg.size() - 1))
                              .trimmed();
        // Empty and repeated messages are dropped, so two records with the same text give one
        // line.
        if (!m.isEmpty() && !linhas.contains(m))
            linhas << m;
    }
    return linhas.join(QLatin1Char('\n'));
}

// With no diagnostic records, the message is built from the return code alone.
[[noreturn]] void erroOdbc(SQLSMALLINT tipo, SQLHANDLE h, SQLRETURN rc) {
    QString msg = diagnostico(tipo, h);
    if (msg.isEmpty())
        msg = rc == SQL_INVALID_HANDLE ? QStringLiteral("Erro ODBC: identificador inválido")
                                       : QStringLiteral("Erro ODBC (código %1)").arg(rc);
    GeraErro(msg);
}

void confere(SQLRETURN rc, const THandle &h) {
    if (!SQL_SUCCEEDED(rc))
        erroOdbc(h.tipo(), h.get(), rc);
}

[[noreturn]] void semConexao() {
    GeraErro(QStringLiteral("Banco de dados não conectado"));
}

// UTF-16 to UTF-8, into a buffer whose capacity is kept between values.
void paraUtf8(const char16_t *s, qsizetype n, QByteArray &saida) {
    // Each UTF-16 unit gives at most 3 bytes, and a surrogate pair gives 4 bytes for 2 units, so
    // n*3 bounds the output; the final resize trims it to what was written.
    saida.resize(n * 3);
    char *o = saida.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        // A high surrogate followed by a low one combines, e.g. D83D DE00 gives 0x1F600, written
        // as four bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    saida.resize(o - saida.data());
}

class TComandoOdbc;

// Shared by the session and by each statement it made, so this record lives while any statement
// does; after a disconnect, conectada is false and Abandona has freed the statement handles.
struct TConexaoOdbc {
    THandle env{SQL_HANDLE_ENV};
    THandle dbc{SQL_HANDLE_DBC};
    bool conectada = false;
    // Statements enter the set in their constructor and leave it in their destructor; Desconecta
    // walks it.
    std::set<TComandoOdbc *> comandos;
};

// How a column's values are asked of the driver.
enum class TLeitura : std::uint8_t {
    Inteiro,
    Inteiro64,
    Real,
    DataHora,
    Hora,
    Bit,
    Texto,
    Binario
};

// The buffer of one bound parameter value.  Each distinct name has one; its
// occurrences all point at it.
struct TValorLigado {
    // The defaults describe a NULL wide text of size 1, the same state ligaNulo leaves for untyped
    // parameters.
    SQLSMALLINT tipoC = SQL_C_WCHAR;
    SQLSMALLINT tipoSql = SQL_WVARCHAR;
    SQLULEN tamanhoColuna = 1;
    SQLSMALLINT decimais = 0;
    // Holds SQL_NULL_DATA, the byte length for text and binary, or 0 for fixed-size values. The
    // driver keeps its address from binding until execution, so the buffer must not move in
    // between.
    SQLLEN indicador = SQL_NULL_DATA;
    SQLINTEGER inteiro = 0;
    SQLBIGINT inteiro64 = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_DATE_STRUCT data{};
    SQL_TIME_STRUCT hora{};
    SQL_TIMESTAMP_STRUCT dataHora{};
    QString texto;
    QByteArray binario;

    // Returns the member matching tipoC; for text, this points into the QString's UTF-16 data, so
    // texto must not change after binding.
    SQLPOINTER ponteiro() {
        switch (tipoC) {
        case SQL_C_SLONG:
            return &inteiro;
        case SQL_C_SBIGINT:
            return &inteiro64;
        case SQL_C_DOUBLE:
            return &real;
        case SQL_C_BIT:
            return &bit;
        case SQL_C_TYPE_DATE:
            return &data;
        case SQL_C_TYPE_TIME:
            return &hora;
        case SQL_C_TYPE_TIMESTAMP:
            return &dataHora;
        case SQL_C_BINARY:
            return binario.data();
        default:
            return const_cast<void *>(static_cast<const void *>(texto.utf16()));
        }
    }
    // Gives the length in bytes for variable-length types only; "abc" as text gives 6, and
    // fixed-size C types give 0.
    SQLLEN tamanhoBuffer() const {
        if (tipoC == SQL_C_WCHAR)
            return SQLLEN(texto.size() * 2);
        if (tipoC == SQL_C_BINARY)
            return SQLLEN(binario.size());
        return 0;
    }
};

bool tipoInteiro(TFieldType t) {
    return t == ftInteger || t == ftSmallint || t == ftWord || t == ftLargeint;
}
bool tipoReal(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

// SQLBindParameter needs a C type and an SQL type even for NULL, so the parameter's declared type
// picks them.
void ligaNulo(TValorLigado &b, TFieldType tipo) {
    b.indicador = SQL_NULL_DATA;
    if (tipoInteiro(tipo)) {
        b.tipoC = SQL_C_SLONG;
        b.tipoSql = SQL_INTEGER;
    } else if (tipoReal(tipo)) {
        b.tipoC = SQL_C_DOUBLE;
        b.tipoSql = SQL_DOUBLE;
    } else if (tipo == ftTime) {
        b.tipoC = SQL_C_TYPE_TIME;
        b.tipoSql = SQL_TYPE_TIME;
        b.tamanhoColuna = 8;
    } else if (TipoDataHora(tipo)) {
        b.tipoC = SQL_C_TYPE_TIMESTAMP;
        b.tipoSql = SQL_TYPE_TIMESTAMP;
        b.tamanhoColuna = 19;
    } else if (tipo == ftBoolean) {
        b.tipoC = SQL_C_BIT;
        b.tipoSql = SQL_BIT;
    } else {
        b.tipoC = SQL_C_WCHAR;
        b.tipoSql = SQL_WVARCHAR;
        b.tamanhoColuna = 1;
    }
}

// A value that DecompoeDataHora cannot split into parts raises an error naming the parameter.
void ligaDataHora(TValorLigado &b, double valor, bool soHora, const QString &nome) {
    TPartesDataHora p;
    if (!DecompoeDataHora(valor, p))
        GeraErro(QStringLiteral("Data inválida no parâmetro \"%1\"").arg(nome));
    b.indicador = 0;
    if (soHora) {
        b.tipoC = SQL_C_TYPE_TIME;
        b.tipoSql = SQL_TYPE_TIME;
        b.tamanhoColuna = 8;
        b.hora = {SQLUSMALLINT(p.hora), SQLUSMALLINT(p.minuto), SQLUSMALLINT(p.segundo)};
    } else if (p.hora == 0 && p.minuto == 0 && p.segundo == 0 && p.milissegundo == 0) {
        b.tipoC = SQL_C_TYPE_DATE;
        b.tipoSql = SQL_TYPE_DATE;
        b.tamanhoColuna = 10;
        b.data = {SQLSMALLINT(p.ano), SQLUSMALLINT(p.mes), SQLUSMALLINT(p.dia)};
    } else {
        // Size 19 fits "yyyy-mm-dd hh:mm:ss", and 23 adds ".fff". The fraction is in nanoseconds,
        // so 250 ms becomes 250000000.
        b.tipoC = SQL_C_TYPE_TIMESTAMP;
        b.tipoSql = SQL_TYPE_TIMESTAMP;
        b.tamanhoColuna = p.milissegundo ? 23 : 19;
        b.decimais = p.milissegundo ? 3 : 0;
        b.dataHora = {SQLSMALLINT(p.ano),
                      SQLUSMALLINT(p.mes),
                      SQLUSMALLINT(p.dia),
                      SQLUSMALLINT(p.hora),
                      SQLUSMALLINT(p.minuto),
                      SQLUSMALLINT(p.segundo),
                      SQLUINTEGER(p.milissegundo) * 1000000u};
    }
}

// The value as the driver gets it: text given for a typed parameter is
// converted to that type first (as the user typed it into the prompt), so
// that the server compares numbers with numbers and dates with dates.
void preparaValor(TValorLigado &b, const TValorParametro &p, const QString &nome) {
    // Starting from a default buffer leaves no field of an earlier value behind.
    b = TValorLigado{};
    const QVariant &v = p.valor;
    // An invalid or null QVariant becomes a NULL typed by the parameter's declared type.
    if (!v.isValid() || v.isNull()) {
        ligaNulo(b, p.tipo);
        return;
    }
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        b.tipoC = SQL_C_BIT;
        b.tipoSql = SQL_BIT;
        b.bit = v.toBool() ? 1 : 0;
        b.indicador = 0;
        return;
    }
    if (id == QMetaType::QByteArray) {
        b.binario = v.toByteArray();
        b.tipoC = SQL_C_BINARY;
        // The declared column size is at least 1, even for empty bytes; more than 2000 bytes are
        // declared as a long binary value.
        b.tipoSql = b.binario.size() > 2000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        b.tamanhoColuna = SQLULEN(std::max<qsizetype>(1, b.binario.size()));
        b.indicador = SQLLEN(b.binario.size());
        return;
    }
    // A date field, or a QVariant holding a date or time, sends its number through ligaDataHora
    // instead of as a plain number.
    const bool ehData = id == QMetaType::QDateTime || id == QMetaType::QDate ||
                        id == QMetaType::QTime || TipoDataHora(p.tipo);
    TValorBruto bruto;
    // The kind that VariantParaValor yields for the declared type decides the binding below.
    VariantParaValor(v, p.tipo, bruto);
    switch (bruto.tipo) {
    case TValorBruto::Nulo:
        ligaNulo(b, p.tipo);
        return;
    case TValorBruto::Inteiro:
        if (ehData) {
            // A time-only field or a QTime binds as TIME; everything else binds as DATE or
            // TIMESTAMP.
            ligaDataHora(b, double(bruto.inteiro), p.tipo == ftTime || id == QMetaType::QTime,
                         nome);
        } else if (bruto.inteiro >= INT32_MIN && bruto.inteiro <= INT32_MAX) {
            b.tipoC = SQL_C_SLONG;
            b.tipoSql = SQL_INTEGER;
            b.inteiro = SQLINTEGER(bruto.inteiro);
        } else {
            b.tipoC = SQL_C_SBIGINT;
            b.tipoSql = SQL_BIGINT;
            b.inteiro64 = bruto.inteiro;
        }
        b.indicador = 0;
        return;
    case TValorBruto::Real:
        if (ehData) {
            ligaDataHora(b, bruto.real, p.tipo == ftTime || id == QMetaType::QTime, nome);
            return;
        }
        b.tipoC = SQL_C_DOUBLE;
        b.tipoSql = SQL_DOUBLE;
        b.real = bruto.real;
        b.indicador = 0;
        return;
    case TValorBruto::Texto:
        break;
    }
    // The raw text is UTF-8 and is turned back into UTF-16 for SQL_C_WCHAR.
    b.texto = QString::fromUtf8(bruto.texto);
    b.tipoC = SQL_C_WCHAR;
    // Oracle takes up to 4000 characters as a VARCHAR2 value; longer text
    // goes as a long value.
    b.tipoSql = b.texto.size() > 4000 ? SQL_WLONGVARCHAR : SQL_VARCHAR;
    // The column size counts UTF-16 units and the indicator counts bytes: "abc" gives 3 and 6.
    b.tamanhoColuna = SQLULEN(std::max<qsizetype>(1, b.texto.size()));
    b.indicador = SQLLEN(b.texto.size() * 2);
}

class TComandoOdbc final : public TDriverComando {
public:
    // The statement enters the connection's set so a disconnect can free its handle, and the
    // shared_ptr keeps the record alive as long as the statement.
    explicit TComandoOdbc(std::shared_ptr<TConexaoOdbc> c) : m_c(std::move(c)) {
        m_c->comandos.insert(this);
    }
    ~TComandoOdbc() override {
        // The handle is freed before this statement leaves the set.
        Abandona();
        m_c->comandos.erase(this);
    }

    void Prepara(const QString &sql) override {
        Fecha();
        if (!m_c->conectada)
            semConexao();
        // m_ordem maps each marker, in text order, to its name index; ":a ... :b ... :a" gives the
        // names [a, b] and the order [0, 1, 0].
        const TSqlAnalisado a = AnalisaSql(sql);
        m_parametros = a.nomes;
        m_ordem.clear();
        for (const TOcorrenciaParametro &o : a.ocorrencias)
            m_ordem.push_back(o.indice);
        QString t = ReescreveSql(sql, a, [](int) { return QStringLiteral("?"); }).trimmed();
        // Oracle refuses the statement terminator of SQL scripts, except at
        // the end of a PL/SQL block, where it belongs.
        static const QRegularExpression plsql(QStringLiteral("^(BEGIN|DECLARE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        // Trailing semicolons are stripped one by one, so "select 1;;" becomes "select 1", but
        // text starting with BEGIN or DECLARE keeps them.
        if (!plsql.match(t).hasMatch())
            while (t.endsWith(QLatin1Char(';')))
                t = t.chopped(1).trimmed();
        // Columns are known only after execution, so the old description is dropped here.
        m_colunas.clear();
        // The statement handle is allocated once and reused by later prepares.
        if (!m_stmt)
            confere(m_stmt.Aloca(m_c->dbc.get()), m_c->dbc);
        const SQLRETURN rc = SQLPrepareW(m_stmt.get(), const_cast<SQLWCHAR *>(w(t)), SQL_NTS);
        // Diagnostics are read before the handle is freed; the next Prepara then allocates a fresh
        // handle.
        if (!SQL_SUCCEEDED(rc)) {
            const QString msg = diagnostico(SQL_HANDLE_STMT, m_stmt.get());
            m_stmt.Libera();
            GeraErro(msg.isEmpty() ? QStringLiteral("Erro ODBC (código %1)").arg(rc) : msg);
        }
        m_preparado = true;
    }

    const QStringList &Parametros() const override { return m_parametros; }
    const QList<TColunaDesc> &Colunas() const override { return m_colunas; }

    void Executa(const QList<TValorParametro> &valores) override {
        Fecha();
        if (!m_c->conectada || !m_stmt || !m_preparado)
            semConexao();
        // The buffers are rebuilt for each execute and stay in place until the next one, because
        // the driver keeps their addresses. A name with no value gets a default TValorParametro,
        // which is NULL.
        m_valores.assign(size_t(m_parametros.size()), TValorLigado{});
        for (qsizetype i = 0; i < m_parametros.size(); ++i)
            preparaValor(m_valores[size_t(i)], i < valores.size() ? valores[i] : TValorParametro{},
                         m_parametros[i]);
        // Drops the previous execute's bindings before binding again.
        SQLFreeStmt(m_stmt.get(), SQL_RESET_PARAMS);
        // Markers are numbered from 1, and a repeated name binds the same buffer to each of its
        // markers.
        for (size_t k = 0; k < m_ordem.size(); ++k) {
            TValorLigado &b = m_valores[size_t(m_ordem[k])];
            confere(SQLBindParameter(m_stmt.get(), SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, b.tipoC,
                                     b.tipoSql, b.tamanhoColuna, b.decimais, b.ponteiro(),
                                     b.tamanhoBuffer(), &b.indicador),
                    m_stmt);
        }
        const SQLRETURN rc = SQLExecute(m_stmt.get());
        // SQL_NO_DATA: a searched UPDATE or DELETE that touched no row.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            erroOdbc(SQL_HANDLE_STMT, m_stmt.get(), rc);
        SQLSMALLINT n = 0;
        confere(SQLNumResultCols(m_stmt.get(), &n), m_stmt);
        // With no result columns the cursor is closed at once and Colunas stays empty.
        if (n <= 0) {
            SQLFreeStmt(m_stmt.get(), SQL_CLOSE);
            return;
        }
        m_aberto = true;
        Descreve(n);
    }

    // Once the result is closed, including after its last row, this returns false without touching
    // linha.
    bool Proxima(TLinha &linha) override {
        if (!m_aberto)
            return false;
        const SQLRETURN rc = SQLFetch(m_stmt.get());
        // End of data closes the result, so any later call returns false at once.
        if (rc == SQL_NO_DATA) {
            Fecha();
            return false;
        }
        if (!SQL_SUCCEEDED(rc)) {
            // The message is taken before Fecha, since each ODBC call on the handle clears its
            // earlier diagnostics.
            const QString msg = diagnostico(SQL_HANDLE_STMT, m_stmt.get());
            Fecha();
            GeraErro(msg.isEmpty() ? QStringLiteral("Erro ODBC (código %1)").arg(rc) : msg);
        }
        const size_t n = m_leitura.size();
        // The row is resized only when the column count differs, so its value slots are reused row
        // after row.
        if (linha.size() != n)
            linha.resize(n);
        // Columns are read in increasing order, the order SQLGetData accepts on unbound columns
        // without extra driver support.
        for (size_t c = 0; c < n; ++c)
            Le(SQLUSMALLINT(c + 1), m_leitura[c], linha[c]);
        return true;
    }

    void Fecha() override {
        // The prepared statement and its handle stay, so Executa can run again.
        if (!m_aberto)
            return;
        m_aberto = false;
        if (m_stmt)
            SQLFreeStmt(m_stmt.get(), SQL_CLOSE);
    }

    // The session is going away: the statement handle goes first.
    void Abandona() {
        // Unlike Fecha, this also clears m_preparado and frees the handle, so Executa then raises
        // as not connected and Prepara allocates anew.
        m_aberto = false;
        m_preparado = false;
        m_stmt.Libera();
    }

private:
    void Descreve(SQLSMALLINT n) {
        m_colunas.clear();
        m_leitura.clear();
        // The name buffer starts at 256 characters and keeps its growth across columns.
        std::vector<SQLWCHAR> nome(256);
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(n); ++c) {
            SQLSMALLINT tamNome = 0, tipoSql = 0, decimais = 0, nulavel = 0;
            SQLULEN tamanho = 0;
            SQLRETURN rc = SQLDescribeColW(m_stmt.get(), c, nome.data(), SQLSMALLINT(nome.size()),
                                           &tamNome, &tipoSql, &tamanho, &decimais, &nulavel);
            // A truncated name grows the buffer to the reported length plus terminator, and the
            // column is described again.
            if (rc == SQL_SUCCESS_WITH_INFO && tamNome >= SQLSMALLINT(nome.size())) {
                nome.resize(size_t(tamNome) + 1);
                rc = SQLDescribeColW(m_stmt.get(), c, nome.data(), SQLSMALLINT(nome.size()),
                                     &tamNome, &tipoSql, &tamanho, &decimais, &nulavel);
            }
            confere(rc, m_stmt);
            TColunaDesc d;
            d.nome = QString::fromUtf16(reinterpret_cast<const char16_t *>(nome.data()),
                                        std::min<qsizetype>(tamNome, nome.size() - 1));
            d.tipo = TipoOdbc(tipoSql, tamanho, decimais, d.tamanho);
            m_colunas << d;
            // 64-bit reads are used only for BIGINT; ftMemo, ftString and any other type are read
            // as text.
            TLeitura l = TLeitura::Texto;
            switch (d.tipo) {
            case ftInteger:
                l = (tipoSql == SQL_BIGINT) ? TLeitura::Inteiro64 : TLeitura::Inteiro;
                break;
            case ftFloat:
                l = TLeitura::Real;
                break;
            case ftDateTime:
                l = TLeitura::DataHora;
                break;
            case ftTime:
                l = TLeitura::Hora;
                break;
            case ftBoolean:
                l = TLeitura::Bit;
                break;
            case ftBlob:
                l = TLeitura::Binario;
                break;
            default:
                break;
            }
            m_leitura.push_back(l);
        }
    }

    // Each typed read writes v only for a non-null value; the NULL case is set after the switch.
    void Le(SQLUSMALLINT coluna, TLeitura l, TValorBruto &v) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQL_SUCCESS;
        switch (l) {
        case TLeitura::Inteiro: {
            SQLINTEGER x = 0;
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_SLONG, &x, 0, &ind);
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineInteiro(x);
            break;
        }
        case TLeitura::Inteiro64: {
            SQLBIGINT x = 0;
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_SBIGINT, &x, 0, &ind);
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineInteiro(x);
            break;
        }
        case TLeitura::Real: {
            double x = 0;
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_DOUBLE, &x, 0, &ind);
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineReal(x);
            break;
        }
        case TLeitura::DataHora: {
            SQL_TIMESTAMP_STRUCT x{};
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_TYPE_TIMESTAMP, &x, sizeof x, &ind);
            // The fraction is in nanoseconds, and dividing keeps whole milliseconds: 123456789
            // gives 123.
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineReal(CompoeDataHora(x.year, x.month, x.day, x.hour, x.minute, x.second,
                                            int(x.fraction / 1000000u)));
            break;
        }
        case TLeitura::Hora: {
            SQL_TIME_STRUCT x{};
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_TYPE_TIME, &x, sizeof x, &ind);
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineReal((x.hour * 3600 + x.minute * 60 + x.second) / 86400.0);
            break;
        }
        case TLeitura::Bit: {
            unsigned char x = 0;
            rc = SQLGetData(m_stmt.get(), coluna, SQL_C_BIT, &x, sizeof x, &ind);
            if (SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA)
                v.defineInteiro(x ? 1 : 0);
            break;
        }
        case TLeitura::Texto:
        case TLeitura::Binario:
            rc = LeLongo(coluna, l == TLeitura::Binario, v, ind);
            break;
        }
        if (!SQL_SUCCEEDED(rc))
            erroOdbc(SQL_HANDLE_STMT, m_stmt.get(), rc);
        // A NULL overwrites whatever the reused slot held from the previous row.
        if (ind == SQL_NULL_DATA)
            v.defineNulo();
    }

    // Text (as UTF-16) or bytes, in as many pieces as the driver needs.
    SQLRETURN LeLongo(SQLUSMALLINT coluna, bool binario, TValorBruto &v, SQLLEN &ind) {
        // Offsets are in bytes; text reserves one 2-byte unit for the driver's terminating null,
        // and bytes reserve none.
        const qsizetype unidade = binario ? 1 : qsizetype(sizeof(SQLWCHAR));
        const qsizetype terminador = binario ? 0 : unidade;
        // The buffer keeps its size between columns and rows, with room for at least PedacoTexto
        // characters.
        if (m_pedaco.size() < PedacoTexto * 2)
            m_pedaco.resize(PedacoTexto * 2);
        qsizetype lidos = 0; // bytes already in m_pedaco
        for (;;) {
            const qsizetype livre = m_pedaco.size() - lidos;
            const SQLRETURN rc =
                SQLGetData(m_stmt.get(), coluna, binario ? SQL_C_BINARY : SQL_C_WCHAR,
                           m_pedaco.data() + lidos, SQLLEN(livre), &ind);
            // SQL_NO_DATA comes once every piece of a value read over several calls has been
            // returned.
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return rc;
            if (ind == SQL_NULL_DATA)
                return rc;
            // A piece is cut when the total is unknown or when the remaining length exceeds the
            // free space less the terminator; with 2048 bytes free, a 3000-byte text is cut.
            const bool cortado = ind == SQL_NO_TOTAL || ind > livre - terminador;
            if (!cortado) {
                lidos += ind;
                break;
            }
            // This piece filled the buffer (less the terminator, whole
            // characters only); grow to what the driver says is left.
            const qsizetype veio = ((livre - terminador) / unidade) * unidade;
            lidos += veio;
            // With an unknown total, the buffer grows by its own current size each round.
            const qsizetype falta = ind == SQL_NO_TOTAL ? m_pedaco.size() : ind - veio;
            m_pedaco.resize(lidos + falta + terminador);
        }
        if (binario) {
            // Bytes are stored as they came, through the same slot that text uses.
            v.defineTexto(m_pedaco.constData(), lidos);
        } else {
            // lidos / unidade is the number of UTF-16 units, and m_utf8 keeps its capacity between
            // values.
            paraUtf8(reinterpret_cast<const char16_t *>(m_pedaco.constData()), lidos / unidade,
                     m_utf8);
            v.defineTexto(m_utf8.constData(), m_utf8.size());
        }
        // ind is reset so that Le does not treat the value as NULL.
        ind = 0;
        return SQL_SUCCESS;
    }

    std::shared_ptr<TConexaoOdbc> m_c;
    THandle m_stmt{SQL_HANDLE_STMT};
    bool m_preparado = false;
    bool m_aberto = false;
    QStringList m_parametros;
    std::vector<int> m_ordem; // name index of each marker
    std::vector<TValorLigado> m_valores;
    QList<TColunaDesc> m_colunas;
    std::vector<TLeitura> m_leitura;
    // The raw bytes of the value LeLongo is reading; kept between reads.
    QByteArray m_pedaco;
    QByteArray m_utf8;
};

class TSessaoOdbc final : public TDriverSessao {
public:
    TSessaoOdbc() : m_c(std::make_shared<TConexaoOdbc>()) {}
    ~TSessaoOdbc() override { Desconecta(); }

    int Capacidades() const override { return m_capacidades; }

    void Conecta(const QString &servidor, const QString &usuario, const QString &senha) override {
        // Any earlier connection is closed first, which frees every registered statement's handle.
        Desconecta();
        if (servidor.trimmed().isEmpty())
            GeraErro(QStringLiteral("Cadeia de conexão ODBC não informada"));
        // The environment handle is made once, set to ODBC 3 behaviour, and reused by later
        // connections.
        if (!m_c->env) {
            const SQLRETURN rc = m_c->env.Aloca(SQL_NULL_HANDLE);
            if (!SQL_SUCCEEDED(rc)) {
                m_c->env.Libera();
                GeraErro(QStringLiteral("Não foi possível iniciar o gerenciador de drivers ODBC"));
            }
            confere(SQLSetEnvAttr(m_c->env.get(), SQL_ATTR_ODBC_VERSION,
                                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                    m_c->env);
        }
        confere(m_c->dbc.Aloca(m_c->env.get()), m_c->env);
        // Asks for a 10-second login timeout; the call's result is ignored.
        SQLSetConnectAttr(m_c->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(10)), 0);
        const QString cadeia = CadeiaConexaoOdbc(servidor, usuario, senha);
        SQLWCHAR saida[1024];
        SQLSMALLINT tamSaida = 0;
        // With NOPROMPT and no window handle, a missing value in the string fails instead of
        // opening a dialog.
        const SQLRETURN rc =
            SQLDriverConnectW(m_c->dbc.get(), nullptr, const_cast<SQLWCHAR *>(w(cadeia)), SQL_NTS,
                              saida, SQLSMALLINT(std::size(saida)), &tamSaida, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            QString msg = diagnostico(SQL_HANDLE_DBC, m_c->dbc.get());
            // The connection handle is freed after its diagnostics are read, and the environment
            // stays for the next attempt.
            m_c->dbc.Libera();
            if (msg.isEmpty())
                msg = QStringLiteral("Falha ao conectar pelo ODBC");
            GeraErro(msg);
        }
        m_c->conectada = true;
        // A driver that allows one active statement at a time says so here
        // (0 means no limit).
        SQLUSMALLINT ativos = 0;
        // Declared types are assumed for any ODBC connection. Concurrent cursors are added only
        // when the driver reports 0 or more than 1 active statement, and a failed SQLGetInfo
        // leaves them off.
        m_capacidades = TiposDeclarados;
        if (SQL_SUCCEEDED(SQLGetInfo(m_c->dbc.get(), SQL_MAX_CONCURRENT_ACTIVITIES, &ativos,
                                     sizeof ativos, nullptr)) &&
            (ativos == 0 || ativos > 1))
            m_capacidades |= CursoresSimultaneos;
    }

    void Desconecta() override {
        // The statements stay in the set after their handles are freed, and they can be prepared
        // again after a new Conecta.
        for (TComandoOdbc *c : m_c->comandos)
            c->Abandona();
        if (m_c->conectada)
            SQLDisconnect(m_c->dbc.get());
        m_c->conectada = false;
        m_c->dbc.Libera();
    }

    bool Conectada() const override { return m_c->conectada; }

    std::unique_ptr<TDriverComando> NovoComando() override {
        if (!m_c->conectada)
            semConexao();
        // The statement shares m_c rather than the session; once the session is gone, its Prepara
        // and Executa raise as not connected.
        return std::make_unique<TComandoOdbc>(m_c);
    }

    // Statements one at a time: ODBC runs one statement per call, and
    // drivers differ in whether they accept several.
    void ExecutaScript(const QString &script) override {
        if (!m_c->conectada)
            semConexao();
        // Each piece gets its own statement handle, freed at the end of the iteration. An error
        // stops the script, and the statements that ran before it stay done.
        for (const QString &comando : DivideScript(script)) {
            THandle st(SQL_HANDLE_STMT);
            confere(st.Aloca(m_c->dbc.get()), m_c->dbc);
            const SQLRETURN rc =
                SQLExecDirectW(st.get(), const_cast<SQLWCHAR *>(w(comando)), SQL_NTS);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
                erroOdbc(SQL_HANDLE_STMT, st.get(), rc);
        }
    }

private:
    // The statements of a script, split at the ";" outside literals,
    // identifiers and comments.
    static QStringList DivideScript(const QString &script) {
        QStringList r;
        QString atual;
        const qsizetype n = script.size();
        // Quoted text, quoted identifiers and comments are copied whole, so a ";" inside them does
        // not split; fim marks the last character of each run.
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = script[i];
            const QChar prox = i + 1 < n ? script[i + 1] : QChar();
            qsizetype fim = i;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                fim = i + 1;
                while (fim < n) {
                    if (script[fim] == c) {
                        // A doubled quote, as in 'it''s', is an escaped quote and stays inside the
                        // literal.
                        if (fim + 1 < n && script[fim + 1] == c) {
                            fim += 2;
                            continue;
                        }
                        break;
                    }
                    ++fim;
                }
            } else if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
                // A line comment runs to its newline, which is kept, or to the end of the script.
                fim = script.indexOf(QLatin1Char('\n'), i);
                if (fim < 0)
                    fim = n - 1;
            } else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
                fim = script.indexOf(QLatin1String("*/"), i + 2);
                fim = fim < 0 ? n - 1 : fim + 1;
            } else if (c == QLatin1Char(';')) {
                // Empty statements from ";;" or a trailing ";" are dropped, and each statement is
                // trimmed.
                if (!atual.trimmed().isEmpty())
                    r << atual.trimmed();
                atual.clear();
                continue;
            }
            // An unclosed quote leaves fim at n, which is clamped to the last character.
            fim = std::min(fim, n - 1);
            atual += QStringView(script).mid(i, fim - i + 1);
            i = fim;
        }
        if (!atual.trimmed().isEmpty())
            r << atual.trimmed();
        return r;
    }

    std::shared_ptr<TConexaoOdbc> m_c;
    int m_capacidades = TiposDeclarados | CursoresSimultaneos;
};

// Braces are needed for a ";", a brace, or leading or trailing spaces, which the plain key=value
// form cannot carry.
bool precisaChaves(const QString &v) {
    return v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) ||
           v.contains(QLatin1Char('}')) || v != v.trimmed();
}

QString valorConexao(const QString &v) {
    if (!precisaChaves(v))
        return v;
    QString r = v;
    // Closing braces are doubled inside the braces, so pa}ss becomes {pa}}ss}.
    r.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + r + QLatin1Char('}');
}

// The keys of a connection string, upper case; braced values are skipped.
QStringList chavesConexao(const QString &s) {
    QStringList chaves;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype igual = s.indexOf(QLatin1Char('='), i);
        const qsizetype pv = s.indexOf(QLatin1Char(';'), i);
        if (igual < 0)
            break;
        // A ";" before the next "=" means an entry with no key, which is skipped.
        if (pv >= 0 && pv < igual) {
            i = pv + 1;
            continue;
        }
        chaves << s.mid(i, igual - i).trimmed().toUpper();
        qsizetype k = igual + 1;
        while (k < n && s[k].isSpace())
            ++k;
        // A braced value is skipped to its closing brace, doubled braces included, so a ";" or "="
        // inside it starts no key.
        if (k < n && s[k] == QLatin1Char('{')) {
            ++k;
            while (k < n) {
                if (s[k] == QLatin1Char('}')) {
                    if (k + 1 < n && s[k + 1] == QLatin1Char('}')) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
        }
        const qsizetype fim = s.indexOf(QLatin1Char(';'), k);
        // With no ";" after the value, this was the last entry.
        if (fim < 0)
            break;
        i = fim + 1;
    }
    return chaves;
}

} // namespace

// UID and PWD are added only when given and not already keys of the string, in any letter case;
// "DSN=base" with user "u" gives "DSN=base;UID=u".
QString CadeiaConexaoOdbc(const QString &servidor, const QString &usuario, const QString &senha) {
    QString r = servidor.trimmed();
    const QStringList chaves = chavesConexao(r);
    auto junta = [&](const char *chave, const QString &valor) {
        if (valor.isEmpty() || chaves.contains(QLatin1String(chave)))
            return;
        // A separator is added only when the string does not already end in one.
        if (!r.isEmpty() && !r.endsWith(QLatin1Char(';')))
            r += QLatin1Char(';');
        r += QLatin1String(chave) + QLatin1Char('=') + valorConexao(valor);
    };
    junta("UID", usuario);
    junta("PWD", senha);
    return r;
}

TFieldType TipoOdbc(int tipoSql, unsigned long long tamanhoColuna, int decimais, int &tamanho) {
    // tamanho stays 0 for every type except the four character types.
    tamanho = 0;
    switch (tipoSql) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // Whole numbers of up to 9 digits fit a 32-bit integer field.
        return (decimais == 0 && tamanhoColuna > 0 && tamanhoColuna <= 9) ? ftInteger : ftFloat;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        // BIGINT also maps to ftInteger; Descreve picks the 64-bit read from the SQL type.
        return ftInteger;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ftFloat;
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ftDateTime;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ftTime;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return ftMemo;
    case SQL_BIT:
        return ftBoolean;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ftBlob;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        // A size of a million characters or more is reported as 0.
        tamanho = tamanhoColuna < 1000000 ? int(tamanhoColuna) : 0;
        return ftString;
    default:
        // Unknown SQL types are read as text.
        return ftString;
    }
}

std::unique_ptr<TDriverSessao> NovaSessaoOdbc() {
    return std::make_unique<TSessaoOdbc>();
}
