// ziduriv-run executar ARQUIVO.rel [opções]: opens a report as the designer's
// trial run does (Abrir) on a database, lays out its pages into the page store
// and prints "ok: N paginas".
//
//   --banco TIPO:SERVIDOR  sqlite:/caminho/arquivo.db, postgres:CONNINFO,
//                          oracle:CONNSTRING (Oracle through ODBC, as the
//                          user NAUFST unless the string names one) or
//                          odbc:CONNSTRING ("odbc:DSN=tarvo");
//                          without it, the database of the ConfLoc.ini beside
//                          the program (section "banco": "tipo", "servidor")
//   --param NOME=VALOR     as typed into the prompt under LC_ALL (repeatable);
//                          a parameter not given is an untouched input
//   --saida DIR            where paginas.rrl and paginas.idx go
//   --paginas N            lay out up to page N only (GeraAtePagina)
//   --texto ARQUIVO        the pages as plain text (UTF-8), form feed between
//   --csv ARQUIVO          the CSV export of the detail rows
//   --imprimir HOST[:PORTA]  sends the whole report to the print server there
//                          (port 9876, or ZIDURIV_PORTA_IMPRESSAO, by default)
//   --modelo M             matricial, laser or arquivo: the header's model
//   --porta-texto TEXTO    the header's port text (a file name for arquivo)
//
// The password of a database that asks for one comes from ZIDURIV_SENHA.
// Failures print the engine's or the database's message (exit 1).
#include "comando.h"

#include "base/erro.h"
#include "base/regini.h"
#include "base/uutils.h"
#include "data/uprodata.h"
#include "output/clienteimpressao.h"
#include "output/saidaspaginas.h"
#include "report/modelo.h"
#include "report/paginas.h"
#include "report/parametros.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <unistd.h>

namespace {
const char *const kUso =
    "uso: ziduriv-run executar ARQUIVO.rel [--banco TIPO:SERVIDOR] [--param NOME=VALOR]... "
    "[--saida DIR] [--paginas N] [--texto ARQUIVO] [--csv ARQUIVO] [--imprimir HOST[:PORTA]] "
    "[--modelo matricial|laser|arquivo] [--porta-texto TEXTO]\n";

struct TOpcoes {
    QString relatorio;
    QString banco;
    std::vector<std::pair<QString, QString>> parametros;
    QString saida;
    int paginas = 0;
    QString texto;
    QString csv;
    QString imprimir; // print server host; empty: no printing
    quint16 portaImpressao = 0;
    TModeloImpressora modelo = miMatricial;
    QString portaTexto;
};

// HOST or HOST:PORTA; the port defaults to the print server's.
void leServidor(const QString &texto, TOpcoes &o) {
    o.imprimir = texto;
    o.portaImpressao = PortaServidorImpressao();
    const qsizetype dois = texto.lastIndexOf(QLatin1Char(':'));
    if (dois >= 0) {
        bool ok = false;
        const uint p = texto.mid(dois + 1).toUInt(&ok);
        o.imprimir.truncate(dois);
        if (!ok || p == 0 || p > 65535)
            o.imprimir.clear();
        o.portaImpressao = static_cast<quint16>(p);
    }
    if (o.imprimir.isEmpty())
        GeraErro(QStringLiteral("Servidor de impressão inválido (use HOST ou HOST:PORTA): \"%1\"")
                     .arg(texto));
}

bool leOpcoes(const QStringList &args, TOpcoes &o) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto valor = [&](QString &destino) {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--banco")) {
            if (!valor(o.banco))
                return false;
        } else if (a == QLatin1String("--param")) {
            if (!valor(v))
                return false;
            const qsizetype igual = v.indexOf(QLatin1Char('='));
            if (igual <= 0)
                GeraErro(QStringLiteral("Parâmetro inválido (use NOME=VALOR): \"%1\"").arg(v));
            o.parametros.emplace_back(v.left(igual), v.mid(igual + 1));
        } else if (a == QLatin1String("--saida")) {
            if (!valor(o.saida))
                return false;
        } else if (a == QLatin1String("--paginas")) {
            if (!valor(v))
                return false;
            if (!LeInteiro(v, o.paginas) || o.paginas < 1)
                GeraErro(QStringLiteral("Número de páginas inválido: \"%1\"").arg(v));
        } else if (a == QLatin1String("--texto")) {
            if (!valor(o.texto))
                return false;
        } else if (a == QLatin1String("--csv")) {
            if (!valor(o.csv))
                return false;
        } else if (a == QLatin1String("--imprimir")) {
            if (!valor(v))
                return false;
            leServidor(v, o);
        } else if (a == QLatin1String("--modelo")) {
            if (!valor(v))
                return false;
            const QStringList modelos = {QStringLiteral("matricial"), QStringLiteral("laser"),
                                         QStringLiteral("arquivo")};
            const qsizetype m = modelos.indexOf(v.toLower());
            if (m < 0)
                GeraErro(QStringLiteral("Modelo inválido (use matricial, laser ou arquivo): \"%1\"")
                             .arg(v));
            o.modelo = static_cast<TModeloImpressora>(m);
        } else if (a == QLatin1String("--porta-texto")) {
            if (!valor(o.portaTexto))
                return false;
        } else if (a.startsWith(QLatin1String("--")) || !o.relatorio.isEmpty()) {
            return false;
        } else {
            o.relatorio = a;
        }
    }
    // Pages skipped by --paginas are left empty; printing them would send
    // blank pages.
    if (!o.imprimir.isEmpty() && o.paginas > 0)
        GeraErro(QStringLiteral("--imprimir envia o relatório inteiro: não use com --paginas"));
    return !o.relatorio.isEmpty();
}

// The database of --banco, or the one ConfLoc.ini beside the program names
// (the same keys the program reads; the program logs in as NAUFST).
void configuraBanco(TDataBaseReg &banco, const QString &opcao) {
    QString tipo, servidor, usuario;
    if (!opcao.isEmpty()) {
        const qsizetype dois = opcao.indexOf(QLatin1Char(':'));
        if (dois <= 0)
            GeraErro(QStringLiteral("Banco inválido (use sqlite:ARQUIVO, postgres:CONNINFO, "
                                    "oracle:CONEXAO ou odbc:CONEXAO): \"%1\"")
                         .arg(opcao));
        tipo = opcao.left(dois).toLower();
        servidor = opcao.mid(dois + 1);
    } else {
        const QString dir = DiretorioDoPrograma();
        const QString arquivo = dir + QStringLiteral("ConfLoc.ini");
        if (!QFileInfo(arquivo).isFile())
            GeraErro(QStringLiteral("Faltando arquivo de configuração: Confloc.ini"));
        const TRegIniFile ini(arquivo);
        const QString secao = QStringLiteral("banco");
        tipo = ini.ReadString(secao, QStringLiteral("tipo"), QStringLiteral("sqlite"))
                   .trimmed()
                   .toLower();
        servidor = ini.ReadString(secao, QStringLiteral("servidor"), QString()).trimmed();
        if (tipo == QLatin1String("sqlite")) {
            if (servidor.isEmpty())
                servidor = QStringLiteral("tarvo.db");
            if (QFileInfo(servidor).isRelative())
                servidor = dir + servidor;
        }
        usuario = QStringLiteral("NAUFST");
    }
    if (tipo == QLatin1String("sqlite")) {
        // An absent file would be created empty: say so instead.
        if (!servidor.startsWith(QLatin1String("file:")) && !QFileInfo(servidor).isFile())
            GeraErro(QStringLiteral("Banco de dados não encontrado: %1").arg(servidor));
        banco.SetDataBaseType(dbSqlite);
        usuario.clear();
    } else if (tipo == QLatin1String("postgres")) {
        banco.SetDataBaseType(dbPostgres);
    } else if (tipo == QLatin1String("oracle")) {
        banco.SetDataBaseType(dbOracle);
        usuario = QStringLiteral("NAUFST");
    } else if (tipo == QLatin1String("odbc")) {
        banco.SetDataBaseType(dbOdbc);
    } else {
        GeraErro(QStringLiteral("Tipo de banco desconhecido: \"%1\"").arg(tipo));
    }
    banco.SetOraParams({QStringLiteral("ServerName=") + servidor});
    if (TSessaoBanco *s = banco.Session()) {
        s->UserName = usuario;
        s->Password = qEnvironmentVariable("ZIDURIV_SENHA");
    }
}

// The print client's socket, sent to the server named on the command line
// instead of the host the port text would give.
class TTransporteServidor : public TTransporteImpressao {
public:
    TTransporteServidor(QString host, quint16 porta)
        : m_host(std::move(host)), m_porta(porta), m_tcp(CriaTransporteTcp()) {}
    void Conecta(const QString &, quint16) override { m_tcp->Conecta(m_host, m_porta); }
    void Escreve(QByteArrayView dados) override { m_tcp->Escreve(dados); }
    void Conclui() override { m_tcp->Conclui(); }
    void Desconecta() override { m_tcp->Desconecta(); }

private:
    QString m_host;
    quint16 m_porta;
    std::unique_ptr<TTransporteImpressao> m_tcp;
};

// Sends the whole report to HOST[:PORTA] with the header's model and port text.
void imprime(TRegRel &rel, const TOpcoes &o) {
    rel.ModeloImpressora = o.modelo;
    rel.Porta = o.portaTexto;
    TClienteImpressao cliente(MotorImpressaoDoRelatorio(rel),
                              std::make_unique<TTransporteServidor>(o.imprimir, o.portaImpressao));
    cliente.ImprimirTudo();
}

bool gravaArquivo(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size() &&
           f.flush();
}

int executar(const QStringList &argumentos) {
    TOpcoes o;
    if (!leOpcoes(argumentos, o)) {
        SaidaErro(QString::fromLatin1(kUso));
        return 2;
    }

    TDataBaseReg banco;
    configuraBanco(banco, o.banco);

    TRegRel rel;
    rel.Connection = &banco;
    if (!o.saida.isEmpty()) {
        if (!QDir().mkpath(o.saida))
            GeraErro(QStringLiteral("Não foi possível criar o diretório \"%1\"").arg(o.saida));
        rel.DiretorioPaginas = o.saida;
    }
    QStringList errosCarga;
    rel.OnErro = [&](const QString &m) { errosCarga << m; };

    // The prompt's answers: every parameter gets what its input would read
    // with the text given, or left untouched.
    bool perguntou = false;
    rel.EntradaParametros = [&](std::vector<TRecParam> &parametros) {
        perguntou = true;
        for (TRecParam &p : parametros) {
            QString texto;
            for (const auto &[nome, valor] : o.parametros)
                if (MesmoTexto(nome, p.Nome))
                    texto = valor;
            p.Valor = ValorParametroDigitado(p, texto);
        }
    };

    rel.DefineRelatorio(o.relatorio);
    if (!errosCarga.isEmpty())
        GeraErro(errosCarga.join(QLatin1Char('\n')));
    for (const auto &[nome, valor] : o.parametros) {
        bool existe = false;
        for (const TRecParam &p : rel.Parametros)
            existe = existe || MesmoTexto(p.Nome, nome);
        if (!existe)
            GeraErro(QStringLiteral("O relatório não tem o parâmetro \"%1\"").arg(nome));
    }

    // Progress for long runs, only where someone watches.
    const bool terminal = isatty(STDERR_FILENO);
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    bool mostrou = false;
    if (terminal)
        rel.OnNewPage = [&](int pagina) {
            if (relogio.elapsed() - ultimo < 250)
                return;
            ultimo = relogio.elapsed();
            mostrou = true;
            SaidaErro(QStringLiteral("\rpágina %1...").arg(pagina));
        };

    rel.Abrir();
    if (!o.parametros.empty() && !perguntou)
        SaidaErro(QStringLiteral("aviso: o relatório não pede parâmetros (nenhum tem texto de "
                                 "pergunta); --param não foi usado\n"));
    if (o.paginas > 0)
        rel.GeraAtePagina(o.paginas);
    else
        rel.GeraTodas();
    if (mostrou)
        SaidaErro(QStringLiteral("\r\033[K"));

    const int n = rel.NumeroPaginas();
    if (!o.texto.isEmpty()) {
        TArquivoPaginas *paginas = rel.Paginas();
        const QString texto = TextoPaginas(n, [paginas](int p) { return paginas->LePagina(p); });
        if (!gravaArquivo(o.texto, texto.toUtf8()))
            GeraErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(o.texto));
    }
    if (!o.csv.isEmpty())
        rel.ExportaCsv(o.csv);
    if (!o.imprimir.isEmpty())
        imprime(rel, o);
    rel.Fechar();
    Saida(QStringLiteral("ok: %1 paginas\n").arg(n));
    return 0;
}
} // namespace

REGISTRA_COMANDO("executar",
                 "executar ARQUIVO.rel [--banco TIPO:SERVIDOR] [--param NOME=VALOR]... "
                 "[--saida DIR] [--paginas N] [--texto ARQUIVO] [--csv ARQUIVO] "
                 "[--imprimir HOST[:PORTA]] [--modelo matricial|laser|arquivo] "
                 "[--porta-texto TEXTO]",
                 executar);
