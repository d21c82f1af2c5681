// Opening a report: loading its file (with the user's copy of a system
// report), turning its SQL instructions into queries, asking for and binding
// the parameters, and starting a run.
#include "base/erro.h"
#include "base/uutils.h"
#include "data/speedquery.h"
#include "report/paginas.h"
#include "report/parametros.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

int CodigoUsuario = 0;
int NumeroEstacao = 0;

namespace {
const QString kSistema = QStringLiteral("sistema");
const QString kSisUsuario = QStringLiteral("sis_usuario");

// Letters A to Z only, as report names compare.
QString minusculasAZ(const QString &t) {
    QString r = t;
    for (QChar &c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

bool mesmoArquivo(const QString &a, const QString &b) {
    struct stat sa {
    }, sb{};
    const QByteArray ca = QFile::encodeName(a), cb = QFile::encodeName(b);
    return ::stat(ca.constData(), &sa) == 0 && ::stat(cb.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether the file system that holds the path ignores the case of names: the
// nearest existing part of the path is looked up with the case of its last
// letters swapped, and both names must lead to the same file.
bool ignoraCaixa(const QString &caminho) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(caminho);
    return true;
#else
    QString p = QFileInfo(CaminhoLocal(caminho)).absoluteFilePath();
    while (!p.isEmpty() && p != QLatin1String("/")) {
        const QString nome = QFileInfo(p).fileName();
        bool temLetra = false;
        for (QChar c : nome)
            temLetra = temLetra || (c.isLetter() && c.toUpper() != c.toLower());
        if (temLetra && QFileInfo::exists(p)) {
            QString trocado = nome;
            for (QChar &c : trocado)
                c = c.isUpper() ? c.toLower() : c.toUpper();
            const QString outro = QFileInfo(p).absolutePath() + QLatin1Char('/') + trocado;
            return mesmoArquivo(p, outro);
        }
        p = QFileInfo(p).absolutePath();
    }
    return false;
#endif
}

// The path with every directory named "sistema" (any case) renamed
// "sis_usuario"; the rest as given.  The file name itself is not a directory.
QString trocaSistema(const QString &caminho, bool &trocou) {
    trocou = false;
    QString r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < caminho.size(); ++i) {
        const QChar c = caminho[i];
        if (c != QLatin1Char('/') && c != QLatin1Char('\\'))
            continue;
        const QStringView parte = QStringView(caminho).mid(inicio, i - inicio);
        if (MesmoTexto(parte, kSistema)) {
            r += kSisUsuario;
            trocou = true;
        } else {
            r += parte;
        }
        r += c;
        inicio = i + 1;
    }
    r += QStringView(caminho).mid(inicio);
    return r;
}

TFieldType tipoDoParametro(std::uint8_t tipo) {
    // A boolean travels as the text "T" or "F"; a date as a date and time.
    switch (tipo) {
    case tpBooleano:
        return ftString;
    case tpData:
        return ftDateTime;
    default:
        return TFieldType(tipo);
    }
}
} // namespace

// ---- Relatorio ----

QString CaminhoRelatorioEfetivo(const QString &caminho) {
    QString p = caminho;
    if (ignoraCaixa(p)) {
        // Names are one and the same whatever their case: the path is kept in
        // lower case, as the report list and "NomeRel" show it.
        p = minusculasAZ(p);
        for (const auto &[de, para] :
             {std::pair{QStringLiteral("/sistema/"), QStringLiteral("/sis_usuario/")},
              std::pair{QStringLiteral("\\sistema\\"), QStringLiteral("\\sis_usuario\\")}}) {
            if (!p.contains(de))
                continue;
            const QString q = SubstituiTodos(p, de, para);
            if (QFileInfo::exists(CaminhoLocal(q)))
                p = q;
        }
        return p;
    }
    // Here a capital letter makes another name: only the "sistema" directories
    // are found without regard to case, and the user's copy is looked up the
    // same way.
    bool trocou = false;
    const QString q = trocaSistema(p, trocou);
    if (trocou && QFileInfo::exists(CaminhoNoDisco(q)))
        p = q;
    return p;
}

void TRegRel::DefineRelatorio(const QString &caminho) {
    LimpaRelatorio();
    m_relatorio.clear();
    const QString p = CaminhoRelatorioEfetivo(caminho);
    if (p.isEmpty())
        return;
    try {
        Carrega(p);
    } catch (const EErro &e) {
        m_relatorio.clear();
        mostraErro(e.mensagem());
    } catch (const std::exception &e) {
        m_relatorio.clear();
        mostraErro(QString::fromUtf8(e.what()));
    }
}

void TRegRel::mostraErro(const QString &mensagem) {
    if (OnErro) {
        OnErro(mensagem);
        return;
    }
    const QByteArray b = (mensagem + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

// ---- Ativo ----

void TRegRel::VerificaAberto() const {
    if (!m_ativo)
        GeraErro(QStringLiteral("Relatório não está aberto!"));
}

void TRegRel::DefineAtivo(bool ativo) {
    if (ativo == m_ativo)
        return;
    if (ativo) {
        ativa();
        return;
    }
    for (int i = 0; i < NumeroSqls(); ++i)
        if (TSpeedQuery *q = Sqls(i).Consulta())
            q->Close();
    if (m_paginas)
        m_paginas->Fecha();
    m_ativo = false;
}

void TRegRel::ativa() {
    if (m_relatorio.isEmpty())
        GeraErro(QStringLiteral("Relatório não carregado!"));

    for (int i = 0; i < NumeroSqls(); ++i) {
        TRelSql &sql = Sqls(i);
        if (sql.Consulta())
            continue;
        const QString texto = JuntaLinhas(sql.Texto);
        if (texto.trimmed().isEmpty())
            continue; // no query: its fields cannot be filled
        if (!Connection)
            GeraErro(QStringLiteral("Nenhum banco de dados foi definido para o relatório"));
        auto q = std::make_unique<TSpeedQuery>();
        q->SetDataBase(Connection);
        q->SetSql(sql.Texto);
        if (texto.toLower().contains(QLatin1String("/*fetchall*/")))
            q->FetchAll();
        const bool grupo = !SqlGrupo.isEmpty() && MesmoTexto(sql.Nome(), SqlGrupo);
        if (grupo || MesmoTexto(sql.Nome(), SqlDetalhe)) {
            // The run moves back one row at every group test.
            q->SetUnidirectional(false);
            if (grupo) {
                // The empty row appended below stays in the client.
                TComandoSql *st = q->Statement();
                st->SetReadOnly(false);
                st->SetCachedUpdates(true);
                st->SetUpdatingAllowed(TComandoSql::opLock | TComandoSql::opUnlock |
                                       TComandoSql::opInsert);
            }
        }
        sql.DefineConsulta(std::move(q));
        sql.Consulta()->ReadParams();
    }

    pedeParametros();
    ligaParametros();

    for (int i = 0; i < NumeroSqls(); ++i) {
        TRelSql &sql = Sqls(i);
        TSpeedQuery *q = sql.Consulta();
        if (!q)
            continue;
        q->WriteParams();
        // A failed activation may have left it open: a run starts on fresh rows.
        q->Close();
        q->Open();
        if (!SqlGrupo.isEmpty() && MesmoTexto(sql.Nome(), SqlGrupo)) {
            // A group with no row of its own locates this empty one.
            q->Last();
            q->Append();
            q->Post();
        }
    }

    IniciaExecucao();
    m_ativo = true;
}

void TRegRel::pedeParametros() {
    if (Parametros.empty())
        return;
    bool pergunta = false;
    for (const TRecParam &p : Parametros)
        pergunta = pergunta || !p.Rotulo.trimmed().isEmpty();
    if (!pergunta) {
        for (TRecParam &p : Parametros)
            p.Valor = QVariant();
        return;
    }
    if (EntradaParametros) {
        EntradaParametros(Parametros);
        return;
    }
    for (TRecParam &p : Parametros)
        p.Valor = ValorParametroDigitado(p, QString());
}

void TRegRel::ligaParametros() {
    for (int i = 0; i < NumeroSqls(); ++i) {
        TSpeedQuery *q = Sqls(i).Consulta();
        if (!q)
            continue;
        TParams &params = q->Params();
        for (int k = 0; k < params.Count(); ++k) {
            TParam &param = params[k];
            for (const TRecParam &p : Parametros) {
                if (!MesmoTexto(p.Nome, param.Name()))
                    continue;
                param.SetDataType(tipoDoParametro(p.Tipo));
                param.SetValue(p.Valor);
                break;
            }
        }
        q->WriteParams();
    }
}

void TRegRel::Abrir() {
    if (TRelTexto *t = ProcuraTexto(u"NomeRel"))
        t->DefineTexto(minusculasAZ(m_relatorio.mid(DiretorioDoArquivo(m_relatorio).size())));
    if (TRelTexto *t = ProcuraTexto(u"UserRel"))
        t->DefineTexto(QStringLiteral("Usr/Est: %1/%2").arg(CodigoUsuario).arg(NumeroEstacao));
    DefineAtivo(true);
}
