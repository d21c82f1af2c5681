/*
 * Finds colon-named placeholders in SQL text. pulaNaoCodigo measures spans whose colons never
 * count: line and block comments, quoted strings and identifiers, PostgreSQL escape strings and
 * dollar-quoted bodies. AnalisaSql steps over those spans and records each remaining :name with
 * its position and the index of its name, with names compared ignoring case. SqlRetornaLinhas
 * reuses the same comment skipping to reach the first keyword of a statement.
 */
#include "data/sqlparams.h"

#include "base/uutils.h"

namespace {

bool caractereDeNome(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Skips the literal, identifier or comment starting at i; returns the
// position after it, or i when none starts there.
qsizetype pulaNaoCodigo(const QString &s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    const QChar prox = i + 1 < n ? s[i + 1] : QChar();
    if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
        const qsizetype f = s.indexOf(QLatin1Char('\n'), i);
        return f < 0 ? n : f + 1;
    }
    if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
        const qsizetype f = s.indexOf(QLatin1String("*/"), i + 2);
        return f < 0 ? n : f + 2;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // E'...' (PostgreSQL escape string): a backslash escapes the next
        // character.  Elsewhere the quote is escaped by doubling it.
        const bool escape = c == QLatin1Char('\'') && i > 0 &&
                            (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                            (i < 2 || !caractereDeNome(s[i - 2]));
        // The E counts only as a word of its own. In WHERE'x' the e follows r, a name character,
        // so backslashes stay ordinary.
        qsizetype k = i + 1;
        while (k < n) {
            if (escape && s[k] == QLatin1Char('\\')) {
                k += 2;
                continue;
            }
            if (s[k] == c) {
                // A doubled quote, as in 'it''s' or "a""b", stays inside. An unterminated literal
                // runs to the end of the text.
                if (k + 1 < n && s[k + 1] == c) {
                    k += 2;
                    continue;
                }
                return k + 1;
            }
            ++k;
        }
        return n;
    }
    if (c == QLatin1Char('$') && (i == 0 || !caractereDeNome(s[i - 1]))) {
        // PostgreSQL dollar quoting: $$...$$ or $tag$...$tag$.
        qsizetype k = i + 1;
        while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_')))
            ++k;
        // The tag is letters, digits and underscores closed by $. A digit right after the first $,
        // as in $1$, is not a tag and is left as code.
        if (k < n && s[k] == QLatin1Char('$') && !(k > i + 1 && s[i + 1].isDigit())) {
            const QString marca = s.mid(i, k - i + 1);
            const qsizetype f = s.indexOf(marca, k + 1);
            return f < 0 ? n : f + marca.size();
        }
    }
    return i;
}

} // namespace

TSqlAnalisado AnalisaSql(const QString &s) {
    TSqlAnalisado r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype depois = pulaNaoCodigo(s, i);
        if (depois != i) {
            i = depois;
            continue;
        }
        if (s[i] != QLatin1Char(':')) {
            ++i;
            continue;
        }
        // The pair is skipped together, so in x::int the second colon is never taken as the start
        // of :int.
        if (i + 1 < n && (s[i + 1] == QLatin1Char(':') || s[i + 1] == QLatin1Char('='))) {
            i += 2; // cast "::" or assignment ":="
            continue;
        }
        // In a[1:2] the colon follows a digit and is skipped. A colon after another colon is
        // skipped for the same reason.
        if (i > 0 && (caractereDeNome(s[i - 1]) || s[i - 1] == QLatin1Char(':'))) {
            ++i;
            continue;
        }
        qsizetype k = i + 1;
        while (k < n && caractereDeNome(s[k]))
            ++k;
        if (k == i + 1) {
            ++i;
            continue;
        }
        const QString nome = s.mid(i + 1, k - i - 1);
        int indice = -1;
        // A linear search with MesmoTexto gives :Id and :ID the same index, keeping the first
        // spelling.
        for (int j = 0; j < r.nomes.size(); ++j)
            if (MesmoTexto(r.nomes[j], nome)) {
                indice = j;
                break;
            }
        if (indice < 0) {
            indice = int(r.nomes.size());
            r.nomes << nome;
        }
        // In "where id = :Id" this records position 11, length 3 (the colon and the name) and
        // index 0.
        r.ocorrencias << TOcorrenciaParametro{i, k - i, indice};
        i = k;
    }
    return r;
}

bool SqlRetornaLinhas(const QString &s) {
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        if (s[i].isSpace() || s[i] == QLatin1Char('(')) {
            ++i;
            continue;
        }
        const qsizetype d = pulaNaoCodigo(s, i);
        // Only comments are passed over here. A quote at the start stops the scan, so a quoted
        // first word never matches.
        if (d != i && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('/'))) {
            i = d;
            continue;
        }
        break;
    }
    qsizetype k = i;
    while (k < n && s[k].isLetter())
        ++k;
    const QStringView palavra = QStringView(s).mid(i, k - i);
    // The word is compared ignoring case and is letters only, so "select*" reads as select. Empty
    // text gives false.
    for (const char *p : {"select", "with", "values", "table"})
        if (MesmoTexto(palavra, QString::fromLatin1(p)))
            return true;
    return false;
}
