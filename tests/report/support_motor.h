/*
 * Builds small reports in memory with TRelTeste, writes them as report files and runs them through
 * a fresh engine in a temporary directory. A test constructs TAmbiente with a schema script, takes
 * an engine from Motor, passes it and a TRelTeste to Abre, then reads pages with Pagina. TRelTeste
 * keeps SQLs, bands and objects in the order they were added, which fixes the file's section order
 * and each object's band. Mensagem turns an EErro into its text for message checks.
 */
#pragma once
// Small reports for the engine's tests, written as the designer writes them
// (through TRegIniFile, in the designer's key order), run over a small SQLite
// database, and the page store read back as one line per record:
// "row column type width height alignment text" (the text's lines joined by
// "\n", its last line end dropped).
#include "base/ansi.h"
#include "base/erro.h"
#include "base/regini.h"
#include "data/uprodata.h"
#include "report/modelo.h"
#include "report/paginas.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Makes GoogleTest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace motor {

// A report under construction.  Positions are given in lines and Normal
// columns (objects are Normal unless tipoImpressao says otherwise) and
// written in design pixels at 19 pixels per line.
class TRelTeste {
public:
    // Page size in lines and Normal columns, written unconverted as Global Height and Width; band
    // widths use Largura * 10 pixels.
    int Altura = 20;
    int Largura = 40;
    // Campo copies this into each field that names no SQL at the time of the call, so changing it
    // later leaves fields already added on the old name.
    QString SqlDetalhe = QStringLiteral("D");
    QString SqlGrupo;
    QString CamposGrupo;
    // Rel_Continuo has no setting here and is always written false.
    bool CabColGrupo = false, BaixoRodape = false, SumarioRodape = false, RelsContinuo = false;

    TRelTeste &Sql(const QString &nome, const QString &texto, const QStringList &colunas) {
        // The text goes out one line per list item under Sqls, and colunas go under SqlsLists,
        // both keyed by nome.
        m_sqls.push_back({nome, texto.split(QLatin1Char('\n')), colunas});
        return *this;
    }
    TRelTeste &Banda(const QString &tipo, int linhas, bool mudaPagina = false,
                     bool impMudaPg = false) {
        TSecao s;
        // Bands are named Banda1, Banda2 and so on; each Texto or Campo added afterwards belongs
        // to this band until the next Banda call.
        s.nome = QStringLiteral("Banda%1").arg(++m_n);
        s.banda = true;
        s.tipo = tipo;
        s.linhas = linhas;
        s.mudaPagina = mudaPagina;
        s.impMudaPg = impMudaPg;
        m_secoes.push_back(s);
        return *this;
    }
    // Funcao 6 with a group expression; other functions leave it empty.
    TRelTeste &Texto(const QString &nome, int linha, int coluna, int largura, const QString &texto,
                     int funcao = 0, const QString &expressao = {}, int grupoSistema = -1,
                     const QString &alinhamento = QStringLiteral("Esquerda"),
                     const QString &mascara = {}) {
        TSecao s;
        s.nome = nome;
        s.texto = texto;
        s.funcao = funcao;
        s.expressao = expressao;
        s.grupoSistema = grupoSistema;
        s.linha = linha;
        s.coluna = coluna;
        s.largura = largura;
        s.alinhamento = alinhamento;
        s.mascara = mascara;
        m_secoes.push_back(s);
        return *this;
    }
    TRelTeste &Campo(const QString &nome, int linha, int coluna, int largura,
                     const QString &coluna_,
                     const QString &alinhamento = QStringLiteral("Esquerda"),
                     const QString &mascara = {}, const QString &sql = {}) {
        TSecao s;
        s.nome = nome;
        s.campo = true;
        s.ligSql = sql.isEmpty() ? SqlDetalhe : sql;
        s.campoDb = coluna_;
        s.linha = linha;
        s.coluna = coluna;
        s.largura = largura;
        s.alinhamento = alinhamento;
        s.mascara = mascara;
        m_secoes.push_back(s);
        return *this;
    }
    TRelTeste &Parametro(const QString &nome, const QString &rotulo, const QString &tipo,
                         int tamanho = 0, int precisao = 0) {
        // A row of eight items: 1-based index, name, label, type, size, precision and two empty
        // items; a zero precision is left empty, but a zero size is written as "0".
        m_parametros.push_back({QStringLiteral("%1").arg(m_parametros.size() + 1), nome, rotulo,
                                tipo, QString::number(tamanho),
                                precisao ? QString::number(precisao) : QString(), QString(),
                                QString()});
        return *this;
    }

    void Grava(const QString &arquivo) const {
        // Removes any earlier file first, so only the keys written below end up in it.
        QFile::remove(arquivo);
        TRegIniFile ini(arquivo);
        const QString g = QStringLiteral("Global");
        ini.WriteString(g, QStringLiteral("PathRel"), QStringLiteral("relatorio\\"));
        ini.WriteInteger(g, QStringLiteral("Height"), Altura);
        ini.WriteInteger(g, QStringLiteral("Width"), Largura);
        ini.WriteString(g, QStringLiteral("TamDoc"), QStringLiteral("Personalizado"));
        ini.WriteInteger(g, QStringLiteral("EntreLinhas"), 19);
        ini.WriteString(g, QStringLiteral("SqlDetalhe"), SqlDetalhe);
        ini.WriteString(g, QStringLiteral("SqlGrupo"), SqlGrupo);
        ini.WriteString(g, QStringLiteral("CamposGrupo"), CamposGrupo);
        ini.WriteList(g, QStringLiteral("Observacao"), {});
        ini.WriteBool(g, QStringLiteral("CabColGrupo"), CabColGrupo);
        ini.WriteBool(g, QStringLiteral("Baixo_Rodape"), BaixoRodape);
        ini.WriteBool(g, QStringLiteral("Sumario_Rodape"), SumarioRodape);
        ini.WriteBool(g, QStringLiteral("Rel_Continuo"), false);
        ini.WriteBool(g, QStringLiteral("Rels_Continuo"), RelsContinuo);
        ini.WriteInteger(g, QStringLiteral("TipoPermissaoU"), 1);
        for (const auto &s : m_sqls) {
            ini.WriteList(QStringLiteral("Sqls"), s.nome, s.linhas);
            ini.WriteList(QStringLiteral("SqlsLists"), s.nome, s.colunas);
            ini.WriteList(QStringLiteral("SqlsListsU"), s.nome, {});
        }
        // Latest band seen; objects take it as Parent, and an object added before any band gets an
        // empty Parent.
        QString banda;
        for (const TSecao &s : m_secoes) {
            if (s.banda) {
                banda = s.nome;
                ini.WriteString(s.nome, QStringLiteral("Class"), QStringLiteral("TPanel"));
                // Bands are 19 pixels high per line, so a band of 2 lines is 38 pixels high.
                ini.WriteInteger(s.nome, QStringLiteral("Width"), Largura * 10);
                ini.WriteInteger(s.nome, QStringLiteral("Height"), s.linhas * 19);
                ini.WriteString(s.nome, QStringLiteral("Type"), s.tipo);
                ini.WriteBool(s.nome, QStringLiteral("MudaPagina"), s.mudaPagina);
                ini.WriteBool(s.nome, QStringLiteral("ImpMudaPg"), s.impMudaPg);
                ini.WriteBool(s.nome, QStringLiteral("ImpComUma"), true);
                continue;
            }
            if (s.campo) {
                ini.WriteString(s.nome, QStringLiteral("Field"), s.campoDb);
                ini.WriteString(s.nome, QStringLiteral("LigSql"), s.ligSql);
                ini.WriteString(s.nome, QStringLiteral("CampoDb"), s.campoDb);
            } else {
                // Only texts get Text, Funcao, ExpressaoGrupo and GrupoSistema, and only fields
                // get Field, LigSql and CampoDb; the shared keys follow.
                ini.WriteList(s.nome, QStringLiteral("Text"), s.texto.split(QLatin1Char('\n')));
                ini.WriteInteger(s.nome, QStringLiteral("Funcao"), s.funcao);
                ini.WriteString(s.nome, QStringLiteral("ExpressaoGrupo"), s.expressao);
                ini.WriteInteger(s.nome, QStringLiteral("GrupoSistema"), s.grupoSistema);
            }
            ini.WriteString(s.nome, QStringLiteral("Alignment"), s.alinhamento);
            ini.WriteString(s.nome, QStringLiteral("Class"),
                            s.campo ? QStringLiteral("TCampo") : QStringLiteral("TTexto"));
            ini.WriteInteger(s.nome, QStringLiteral("Height"), 19);
            ini.WriteInteger(s.nome, QStringLiteral("Width"), s.largura * 10);
            // Line and Colum turn 1-based positions into pixel offsets: linha 3 and coluna 5
            // become 38 and 40, and largura 12 becomes Width 120.
            ini.WriteInteger(s.nome, QStringLiteral("Line"), (s.linha - 1) * 19);
            ini.WriteInteger(s.nome, QStringLiteral("Colum"), (s.coluna - 1) * 10);
            ini.WriteString(s.nome, QStringLiteral("Parent"), banda);
            ini.WriteString(s.nome, QStringLiteral("Mascara"), s.mascara);
            ini.WriteBool(s.nome, QStringLiteral("ImpComUma"), false);
            ini.WriteInteger(s.nome, QStringLiteral("TypePrint"), 2);
        }
        // Parameter rows are keyed Linha1, Linha2 and so on, in the order they were added.
        for (qsizetype i = 0; i < qsizetype(m_parametros.size()); ++i)
            ini.WriteList(QStringLiteral("Parametros"), QStringLiteral("Linha%1").arg(i + 1),
                          m_parametros[size_t(i)]);
        ini.Salva();
    }

private:
    struct TSql {
        QString nome;
        QStringList linhas, colunas;
    };
    struct TSecao {
        QString nome;
        bool banda = false;
        QString tipo;
        int linhas = 0;
        bool mudaPagina = false, impMudaPg = false;
        bool campo = false;
        QString texto, expressao, ligSql, campoDb, alinhamento, mascara;
        int funcao = 0, grupoSistema = -1, linha = 1, coluna = 1, largura = 1;
    };
    std::vector<TSql> m_sqls;
    std::vector<TSecao> m_secoes;
    std::vector<QStringList> m_parametros;
    int m_n = 0;
};

// One line per record of page p.
inline std::vector<std::string> Pagina(TArquivoPaginas &paginas, int p) {
    std::vector<std::string> r;
    for (const TRegistroPagina &reg : paginas.LePagina(p)) {
        // One final CR LF is dropped and inner ones become "\n", so "a\r\nb\r\n" reads as "a\nb".
        QString t = AnsiParaTexto(reg.Texto);
        if (t.endsWith(QLatin1String("\r\n")))
            t.chop(2);
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // The text is substituted last, so a % marker inside it is never taken for a placeholder.
        r.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(reg.Linha)
                        .arg(reg.Coluna)
                        .arg(reg.TipoImpressao)
                        .arg(reg.Largura)
                        .arg(reg.Altura)
                        .arg(reg.Alinhamento)
                        .arg(t)
                        .toStdString());
    }
    return r;
}

// A temporary directory with an SQLite database made by the script, the
// report files and the page store.
class TAmbiente {
public:
    explicit TAmbiente(const QString &script) {
        banco.SetDataBaseType(dbSqlite);
        // The SQLite URI's mode=rwc opens t.db read-write, creating it inside the temporary
        // directory.
        banco.SetOraParams({QStringLiteral("ServerName=file:%1?mode=rwc")
                                .arg(dir.filePath(QStringLiteral("t.db")))});
        // The whole script runs inside one transaction.
        banco.ExecutaScript(QStringLiteral("BEGIN;\n%1\nCOMMIT;").arg(script));
    }
    QString Caminho(const QString &nome) const { return dir.filePath(nome); }

    // A new engine on the database, writing its pages here.
    std::unique_ptr<TRegRel> Motor() {
        // The caller owns the engine, but it keeps pointers to banco and, through OnErro, to this
        // object, so the environment must outlive it.
        auto rel = std::make_unique<TRegRel>();
        rel->Connection = &banco;
        rel->DiretorioPaginas = dir.path();
        // A fixed clock keeps any date or time the report prints the same on every run.
        rel->Relogio = [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC); };
        rel->OnErro = [this](const QString &m) { erros << m; };
        return rel;
    }
    // Writes the report, loads it into the engine and opens it.
    void Abre(TRegRel &rel, const TRelTeste &r, const QString &nome = QStringLiteral("r.rel")) {
        r.Grava(Caminho(nome));
        rel.DefineRelatorio(Caminho(nome));
        // Messages collected through OnErro, including any from DefineRelatorio, are thrown as one
        // EErro joined by newlines before Abrir runs. erros is never cleared, so once it holds a
        // message, every later Abre on this environment throws.
        if (!erros.isEmpty())
            throw EErro(erros.join(QLatin1Char('\n')));
        rel.Abrir();
    }

    // Members are destroyed in reverse order, so banco goes before the directory and its database
    // file are deleted.
    QTemporaryDir dir;
    TDataBaseReg banco;
    QStringList erros;
};

inline QString Mensagem(const std::function<void()> &f) {
    // Returns the message of an EErro thrown by f, or an empty string when f returns normally;
    // other exceptions pass through.
    try {
        f();
    } catch (const EErro &e) {
        return e.mensagem();
    }
    return {};
}

} // namespace motor
