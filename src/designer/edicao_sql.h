#pragma once
// The SQL instructions sheet without its window: creating, renaming and
// deleting instructions (their names live in the sheet's list, the fields'
// "SQL" list and the detail and group choices, all drawn from the document),
// the "Substituir" replace-all, the texts the sheet inserts into an editor,
// and checking an instruction against the database.
#include "designer/documento.h"
#include "designer/propriedades.h"

#include <QString>
#include <functional>

class TDataBaseReg;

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

// "Checar Instrução": runs the named instruction once, with every
// placeholder null and typed from the parameter grid, and fills its "Campos
// da SQL" with the result's columns in upper case.  Returns the plain
// message to show when a placeholder names no parameter row ("Parâmetro
// "X" não foi encontrado!"; nothing runs then), empty after a check.
//
// The author's SQL runs where it cannot change data: SQLite through a
// connection of its own opened read-only, PostgreSQL inside a read-only
// transaction that is rolled back.  It is stopped after limiteMs
// milliseconds with a message saying so.  Server errors raise EErro with the
// server's message; the column list is then left as it was.
QString ChecaInstrucao(TDocumento &doc, const QString &nome, TDataBaseReg &db,
                       int limiteMs = 15000);
// The message of a check stopped by the time limit.
QString MensagemTempoEsgotado(int limiteMs);
