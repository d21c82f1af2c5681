/*
 * Lists and sorts the report files of a directory and builds the list rows with letter headings.
 * Also decides whether a directory lies under the system report directory, and deletes the open
 * report's file unless it lies there.
 */
#include "designer/lista_relatorios.h"

#include "base/uutils.h"
#include "designer/documento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

QStringList ListaRelatorios(const QString &diretorio) {
    QString dir = diretorio;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    // A separator is added when missing, so the pattern is appended to the directory itself.
    QStringList nomes = ListaArquivos(CaminhoNoDisco(dir) + QStringLiteral("*.rel"));
    // Names that differ only in case are then ordered case-sensitively, so "ABC.rel" comes before
    // "abc.rel".
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return nomes;
}

QString CabecalhoLetra(QChar inicial) {
    return QLatin1Char('[') + MaiusculaCaractere(inicial) +
           QStringLiteral("]--------------------------");
}

// The first name always gets a heading. An empty name counts as the null initial. Example:
// {"a1","A2","b"} gives [A], a1, A2, [B], b.
QList<TItemListaRelatorios> ListaComCabecalhos(const QStringList &nomes) {
    QList<TItemListaRelatorios> itens;
    bool primeiro = true;
    QChar ultima;
    for (const QString &nome : nomes) {
        const QChar inicial = nome.isEmpty() ? QChar() : MaiusculaCaractere(nome[0]);
        if (primeiro || inicial != ultima)
            itens.append({CabecalhoLetra(inicial), true});
        primeiro = false;
        ultima = inicial;
        itens.append({nome, false});
    }
    return itens;
}

namespace {
bool comeca(const QString &caminho, const QString &prefixo) {
    return caminho.size() >= prefixo.size() &&
           QStringView(caminho).first(prefixo.size()).compare(prefixo, Qt::CaseInsensitive) == 0;
}
} // namespace

bool DiretorioDoSistema(const QString &diretorio, const QString &comum) {
    QString base = comum;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    const QString sistema = base + QStringLiteral("relatorio/sistema");
    // A text comparison of cleaned paths is tried first.
    if (comeca(QDir::cleanPath(CaminhoLocal(diretorio)), QDir::cleanPath(CaminhoLocal(sistema))))
        return true;
    // The same directory reached through a link.
    const QString real = QFileInfo(CaminhoNoDisco(diretorio)).canonicalFilePath();
    const QString realSistema = QFileInfo(CaminhoNoDisco(sistema)).canonicalFilePath();
    return !real.isEmpty() && !realSistema.isEmpty() && comeca(real, realSistema);
}

bool TDocumento::EhRelatorioDoSistema() const {
    return DiretorioDoSistema(DiretorioRelatorios, DiretorioComum);
}

// Checks run in order: no file gives SemArquivo, and a system report gives Sistema before the disk
// is touched. When the removal fails, the document stays as it was.
TResultadoExclusao TDocumento::ExcluirRelatorio() {
    if (ReportFile.isEmpty())
        return TResultadoExclusao::SemArquivo;
    if (EhRelatorioDoSistema())
        return TResultadoExclusao::Sistema;
    if (!QFile::remove(CaminhoNoDisco(CaminhoCompleto())))
        return TResultadoExclusao::Falhou;
    ClearModified();
    LimpaRelatorio();
    return TResultadoExclusao::Excluido;
}
