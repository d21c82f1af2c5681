#include "widgets/viewer_logica.h"

#include "data/queryreg.h"
#include "output/desenhapaginas.h"
#include "report/modelo.h"
#include "report/paginas.h"

#include <QPainter>
#include <QSize>

void MostraPagina(TRegRel &rel, QPainter &painter, int n) {
    rel.VerificaAberto();
    rel.GeraAtePagina(n);
    // Page 0 would draw every page over one another; the viewer never asks for
    // it, and a page not laid out (past the end) draws nothing.
    if (n < 1 || n > rel.NumeroPaginas())
        return;
    TArquivoPaginas *paginas = rel.Paginas();
    if (!paginas)
        return;
    DesenhaPaginas(painter, n, *paginas);
}

QSize TamanhoImagemPagina(int largura, int altura) {
    return {std::max(largura, 1) * 10, std::max(altura, 1) * 15};
}

// ---- Navigation ----

TNavegacaoViewer::TNavegacaoViewer(TRegRel &rel, std::function<void(int)> desenha)
    : m_rel(rel), m_desenha(std::move(desenha)) {}

void TNavegacaoViewer::Mostra(int n) {
    m_atual = std::max(n, 1);
    m_desenha(m_atual);
    // The page asked for may turn out to lie past the end only once it has
    // been tried (the engine learns that it is done when it runs out of rows).
    if (corrigeAlemDoFim())
        m_desenha(m_atual);
}

bool TNavegacaoViewer::corrigeAlemDoFim() {
    if (!m_rel.Terminado || m_atual <= m_rel.NumeroPaginas())
        return false;
    m_atual = std::max(m_rel.NumeroPaginas(), 1);
    return true;
}

void TNavegacaoViewer::Primeira() {
    Mostra(1);
}

void TNavegacaoViewer::Anterior() {
    if (m_atual != 1)
        Mostra(m_atual - 1);
}

void TNavegacaoViewer::Proxima() {
    if (m_rel.Terminado && m_rel.NumeroPaginas() < m_atual + 1)
        return;
    Mostra(m_atual + 1);
}

void TNavegacaoViewer::Ultima() {
    m_rel.GeraTodas();
    Mostra(m_rel.NumeroPaginas());
}

TNavegacaoViewer::TResultadoIr TNavegacaoViewer::IrPara(int t) {
    if (t <= 0 || t < m_atual)
        return irNada;
    const int salvo = m_atual;
    // Every page on the way is laid out in full, so that each can be shown
    // and printed later; only the last one is drawn.
    for (int p = salvo; p < t && !m_rel.Terminado; ++p)
        m_rel.GeraAtePagina(p);
    if (m_rel.Terminado && t > m_rel.NumeroPaginas()) {
        // The image keeps showing the page whose number comes back.
        Mostra(salvo);
        return irForaDoMaximo;
    }
    Mostra(t);
    if (m_rel.Terminado && t > m_rel.NumeroPaginas()) {
        Mostra(salvo);
        return irForaDoMaximo;
    }
    return irMostrou;
}

int PaginaIr(int ir, int pagF) {
    return (pagF > 0 && ir == 0) ? pagF : ir;
}

TIntervaloPaginas IntervaloImpressao(int ir, int pagF, int atual) {
    if (pagF < 1)
        return {atual, atual};
    return {std::max(ir, 1), pagF};
}

// ---- Printer models ----

QStringList ItensImpressora() {
    return {QStringLiteral("Matricial"), QStringLiteral("Laser"), QStringLiteral("Arquivo"),
            QStringLiteral("Arquivo CSV")};
}

TModeloImpressora ModeloDoIndice(int indice) {
    switch (indice) {
    case 1:
        return miLaserJato;
    case 2:
        return miFile;
    default:
        return miMatricial;
    }
}

// ---- Registered devices ----

QStringList SqlDispositivos(int empresa, int estacao) {
    const QString e = QString::number(empresa);
    const QString s = QString::number(estacao);
    return {QStringLiteral("select a.id, a.descritivo, a.estacao, a.idempresa, a.dispositivo,"),
            QStringLiteral("       a.porta"),
            QStringLiteral("  from dispositivos a"),
            QStringLiteral(" where upper(porta) like '%LPT%'"),
            QStringLiteral("   and ((estacao is null and idempresa is null)"),
            QStringLiteral("    or (idempresa = ") + e + QStringLiteral(")"),
            QStringLiteral("    or (idempresa = ") + e,
            QStringLiteral("   and  estacao = ") + s + QStringLiteral("))")};
}

QList<TDispositivo> LeDispositivos(TDataBaseReg *conexao, int empresa, int estacao) {
    TQueryReg q;
    q.SetConnection(conexao);
    q.SetSql(SqlDispositivos(empresa, estacao));
    q.Open();
    TField *id = q.FieldByName(QStringLiteral("ID"));
    TField *descritivo = q.FieldByName(QStringLiteral("DESCRITIVO"));
    TField *dispositivo = q.FieldByName(QStringLiteral("DISPOSITIVO"));
    TField *porta = q.FieldByName(QStringLiteral("PORTA"));
    QList<TDispositivo> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(
            {id->AsInteger(), descritivo->AsString(), dispositivo->AsInteger(), porta->AsString()});
    q.Close();
    return r;
}

int IndiceDoDispositivo(int dispositivo) {
    return (dispositivo >= 1 && dispositivo <= IndiceArquivoCsv + 1) ? dispositivo - 1 : -1;
}

QString TextoPagina(int pagina) {
    return QStringLiteral("Página ") + QString::number(pagina);
}
