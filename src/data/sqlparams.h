#pragma once
// Placeholders of SQL text: a colon followed by a name, as report files write
// them.  Colons inside string literals, quoted identifiers, comments and
// dollar-quoted text, PostgreSQL's "::" casts, ":=" and a colon glued to the
// end of a name or number (array slices "a[1:2]") are not placeholders.
#include <QList>
#include <QString>

struct TOcorrenciaParametro {
    qsizetype inicio = 0;  // position of the colon
    qsizetype tamanho = 0; // colon and name
    int indice = 0;        // index in TSqlAnalisado::nomes
};

struct TSqlAnalisado {
    // Distinct names in order of first appearance; names that differ only in
    // the case of A-Z are the same placeholder, spelled as first written.
    QStringList nomes;
    QList<TOcorrenciaParametro> ocorrencias;
};

TSqlAnalisado AnalisaSql(const QString &sql);

// The text with every placeholder occurrence replaced by marca(index), the
// index counting from 0 into TSqlAnalisado::nomes.
template <class F> QString ReescreveSql(const QString &sql, const TSqlAnalisado &a, F marca) {
    QString r;
    r.reserve(sql.size() + 8);
    qsizetype pos = 0;
    for (const TOcorrenciaParametro &o : a.ocorrencias) {
        r += QStringView(sql).mid(pos, o.inicio - pos);
        r += marca(o.indice);
        pos = o.inicio + o.tamanho;
    }
    r += QStringView(sql).mid(pos);
    return r;
}

// Whether the text, after blanks, comments and opening parentheses, starts
// with a keyword that returns rows (SELECT, WITH, VALUES, TABLE).
bool SqlRetornaLinhas(const QString &sql);
