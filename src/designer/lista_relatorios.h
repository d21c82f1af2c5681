#pragma once
// The report list of the first sheet: the report files of a directory, sorted,
// with a letter heading before the first name of each initial; and the rule
// that reports under the system directory are never deleted.
#include <QList>
#include <QString>
#include <QStringList>

struct TItemListaRelatorios {
    QString Texto;
    bool Cabecalho = false; // a heading row: never opened nor deleted
};

// Names of the "*.rel" files of the directory (directories left out), sorted
// without regard to case.
QStringList ListaRelatorios(const QString &diretorio);
// "[A]--------------------------" for the initial a or A.
QString CabecalhoLetra(QChar inicial);
// The sorted names with a heading row before each name whose upper-cased
// initial differs from the name before it (and before the first name).
QList<TItemListaRelatorios> ListaComCabecalhos(const QStringList &nomes);
// The directory lies under common directory + "relatorio\sistema": compared
// over the length of that text without regard to letter case, separators
// and "." or ".." steps made alike, links followed when both exist.
bool DiretorioDoSistema(const QString &diretorio, const QString &comum);
