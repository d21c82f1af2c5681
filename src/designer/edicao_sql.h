#pragma once
// The SQL instructions sheet without its window: creating, renaming and
// deleting instructions (their names live in the sheet's list, the fields'
// "SQL" list and the detail and group choices, all drawn from the document),
// the "Substituir" replace-all, the texts the sheet inserts into an editor,
// and checking an instruction against the database.
#include "designer/documento.h"
#include "designer/propriedades.h"

#include "data/conexao.h"
#include "data/tipos.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
struct sqlite3;

extern const QString MsgNomeSqlExiste;  // "Nome da Instrução Sql já existe!"
extern const QString MsgExcluirSql;     // "Deseja Realmente Excluir Esta Instrução SQL ?"
extern const QString MarcaSubstituicao; // "[*$%#@]"

// "Nova Instrução": "SQL" and the first free number from SqlCounter.
TDocSql *NovaInstrucao(TDocumento &doc);
// "Aplicar o novo nome": refused with "Nome da Instrução Sql já existe!" when
// an instruction has the new name (compared without regard to case, the
// unchanged name included), and with "Nome Inválido ou Existente !" when the
// name is not an identifier or another object has it.  Bound fields and the
// detail and group choices follow the new name.
TResultadoEdicao RenomeiaInstrucao(TDocumento &doc, const QString &antigo, const QString &novo);
// "Excluir Instrução SQL" after the question ("Sim" goes on): bound fields
// lose their link and column, SqlCounter goes back to 1.
bool ExcluiInstrucao(TDocumento &doc, const QString &nome,
                     const std::function<bool(const QString &pergunta)> &confirma);

// Every occurrence of a in t replaced by b, compared exactly.  When b holds
// a, occurrences are replaced once, left to right; otherwise the first
// occurrence is replaced until none is left, so pieces made by a replacement
// are replaced again ("ab" by "a" in "aabb" gives "aa").  An empty a changes
// nothing.  Unlike the toolbox's SubstituiTodos, which stops quietly at a
// size bound and returns what it reached, a replacement that would never end
// (or grow the text without bound) raises an error: the author's SQL must
// never be replaced by a runaway text, nor the designer freeze on the way.
// One that ends, however many steps it takes, gives its result.
QString SubstituirTexto(const QString &t, const QString &a, const QString &b);
// "Substituir" on the named instruction's text: only when the two texts
// differ.  True when the text was set again (the document is then modified).
bool Substituir(TDocumento &doc, const QString &nome, const QString &antigo, const QString &novo);

// The placeholder a parameter menu item inserts: ":" and the item's text
// without "&".
QString TextoParametroSql(const QString &item);
// What choosing a row of the column list inserts: the row up to its first
// blank, in lower case, and ", " ("CODIGO NUMBER(10)" gives "codigo, ").
QString TextoColunaDaLista(const QString &linha);

// The table list of F8: every table of vw_tabelas once, in lower case,
// ordered by its first three letters (then by name, so that the order is
// the same on every run).  The ordering is made outside the DISTINCT, which
// every database accepts.
QStringList SqlListaTabelas();
// A table's column rows from vw_tabelas in their order; the table is the
// parameter :tabela, never part of the text.
QStringList SqlColunasDaTabela();

// The parameter type of a "Tipo Dado" cell for the check: "Numerico" a
// floating-point number, "Data" and "Data / Hora" a date-time, "Texto" and
// "Booleano" a string; ftUnknown for anything else.
int TipoParametroDaGrade(const QString &tipo);

// "Checar Instrução" in three steps, so that the window stays alive while
// the author's SQL runs: PreparaChecagem on the window's thread reads the
// document and the connection settings, TChecagemSql runs the query on any
// thread without touching either, and AplicaChecagem puts the columns into
// the document on the window's thread again.
//
// The author's SQL runs where it cannot change data, on a connection of the
// check's own, so that a check left running never shares the designer's
// session: SQLite opened read-only, PostgreSQL inside a read-only
// transaction that is rolled back (with the designer's search path).  It is
// stopped after limiteMs milliseconds with MensagemTempoEsgotado.

// What one check runs: gathered from the document and the connection.
struct TPedidoChecagem {
    QString instrucao;
    QString sql;
    QList<TValorParametro> valores; // every one NULL, typed from the grid
    TDataBaseType tipo = dbNone;
    QString servidor, usuario, senha;
    QString searchPath; // PostgreSQL: the designer's session's
    int limiteMs = 15000;
};

struct TResultadoChecagem {
    enum TFim { Concluida, Falhou, Cancelada };
    TFim fim = Falhou;
    QStringList colunas; // in upper case, in result order
    QString erro;        // the server's message, or the time limit's
};

// Fills pedido for the named instruction.  Returns the plain message to show
// when a placeholder names no parameter row ("Parâmetro "X" não foi
// encontrado!"; nothing is to run then), else "".  Raises EErro when the
// connection cannot be reached or its type has no check.
QString PreparaChecagem(const TDocumento &doc, const QString &nome, TDataBaseReg &db, int limiteMs,
                        TPedidoChecagem &pedido);

// One run of a check.  Executa runs on the calling thread; Inicia runs it on
// a thread of its own, which keeps the check (and its connection) alive until
// the query has ended, and hands the result to aoTerminar on the thread of
// contexto.  Cancela may be called from any thread at any time.
class TChecagemSql : public std::enable_shared_from_this<TChecagemSql> {
public:
    explicit TChecagemSql(TPedidoChecagem pedido);
    ~TChecagemSql();
    TChecagemSql(const TChecagemSql &) = delete;
    TChecagemSql &operator=(const TChecagemSql &) = delete;

    const TPedidoChecagem &Pedido() const { return m_pedido; }
    TResultadoChecagem Executa();
    void Inicia(QObject *contexto, std::function<void(const TResultadoChecagem &)> aoTerminar);
    // Stops the query: SQLite at once; PostgreSQL, whose driver session
    // offers no cancel, when the server's statement time limit ends it.  The
    // result is then Cancelada.
    void Cancela();
    // Cancela, and no result is handed over any more: for a contexto that
    // goes away while the query still runs.
    void Abandona();
    // The query has ended (its connection closed) or was never started.
    bool Terminou() const { return m_terminou; }

private:
    TResultadoChecagem executa();
    QStringList colunasSqlite();
    QStringList colunasPostgres();

    TPedidoChecagem m_pedido;
    std::atomic<bool> m_cancelada{false};
    std::atomic<bool> m_terminou{true};
    // Guards the SQLite connection against an interrupt while it closes, and
    // the hand-over of the result against the contexto going away.
    std::mutex m_mutex;
    sqlite3 *m_sqlite = nullptr;
    QObject *m_contexto = nullptr;
};

// Puts the columns into the named instruction's "Campos da SQL" (the
// instruction may have gone meanwhile: false then).
bool AplicaChecagem(TDocumento &doc, const QString &nome, const QStringList &colunas);

// The three steps on the calling thread: the message of PreparaChecagem, or
// "" after the columns were applied; a failed check raises EErro and leaves
// the column list as it was.
QString ChecaInstrucao(TDocumento &doc, const QString &nome, TDataBaseReg &db,
                       int limiteMs = 15000);
// The message of a check stopped by the time limit.
QString MensagemTempoEsgotado(int limiteMs);
