#pragma once
// The report document: the engine TRegRel and the plain objects it owns —
// bands, the texts and fields placed on them, the named SQL instructions, the
// group fields and the parameters.  Positions are in report units: lines from
// 1 and character cells from 1.  No widgets here: the engine runs headless.
#include "data/adapter.h"
#include "report/tipos.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRegIniFile;
class TArquivoPaginas;
class TPictureNumerica;
class TPictureData;
class TRegRel;
class TRelBanda;
class TRelTexto;
class TRelCampo;
class TRelSql;

// Raises "Índice de lista fora dos limites (i)", the error of a list read past
// its end.
[[noreturn]] void ErroIndiceLista(qsizetype indice);

// Session numbers of the logged-in user and of the workstation; nothing in
// this program assigns them, so they read 0 ("UserRel" prints them).
extern int CodigoUsuario;
extern int NumeroEstacao;

// The file a Relatorio write loads for the path: the user's copy in the
// "sis_usuario" directory parallel to a "sistema" one when it exists, else the
// path itself.  Where the file system ignores case the path is lower-cased
// (letters A to Z); elsewhere only the "sistema" directories are matched
// without regard to case and the rest is kept as given.
QString CaminhoRelatorioEfetivo(const QString &caminho);

struct TCampoGrupo {
    QString Nome;         // the group field (a column of the detail instruction)
    QVariant UltimoValor; // its value when the group's header was last printed
    bool Fechado = false; // footer printed (or not started): header due before the next row
    bool Mudou = false;   // scratch flag of the run loop
};

struct TRecParam {
    QString Nome;        // as written in the SQL text after the colon
    QString Rotulo;      // prompt text
    QString Opcoes;      // options text of the file row (not used in a run)
    QString ValorPadrao; // default value text of the file row (not used in a run)
    std::uint8_t Tipo = tpDesconhecido;
    int Tamanho = 0;
    int Precisao = 0;
    QObject *Controle = nullptr; // input control of the prompt while shown; not owned
    QVariant Valor;              // value bound to the SQL; null when left empty
};

// The compiled group expression of a group-function text.  The group-expression
// unit derives its expression from this and installs a compiler in
// TRegRel::CompiladorExpressao.
class TExpressaoBase {
public:
    virtual ~TExpressaoBase() = default;
    int Grupo = -1;         // group level it totals over (index into CamposGrupo)
    bool Habilitada = true; // when false, Acumular does nothing

    // Driven by the layout engine: start values, add the current row, the
    // value now.  The defaults do nothing (an expression without entries).
    virtual void Zerar() {}
    virtual void Acumular() {}
    virtual long double Calcular() { return 0; }
};

// Common part of texts and fields.
class TRelObj {
public:
    virtual ~TRelObj() = default;
    TRelObj(const TRelObj &) = delete;
    TRelObj &operator=(const TRelObj &) = delete;

    TRelBanda &Banda() const { return *m_banda; }
    const QString &Nome() const { return m_nome; }

    std::uint8_t Alinhamento() const { return m_alinhamento; } // 0 left, 1 right, 2 centre
    void DefineAlinhamento(std::uint8_t a) { m_alinhamento = a; }
    std::uint8_t TipoImpressao() const { return m_tipoImpressao; }
    void DefineTipoImpressao(std::uint8_t t) { m_tipoImpressao = t; }
    const QString &Mascara() const { return m_mascara; }
    void DefineMascara(const QString &m);
    // The mask read as a numeric and as a date picture, each the first time
    // a value of its kind is printed, and kept until the mask changes: a
    // field printed row after row reads its mask once.
    struct TMascaraCompilada {
        std::shared_ptr<const TPictureNumerica> Numerica;
        std::shared_ptr<const TPictureData> Data;
    };
    TMascaraCompilada &MascaraCompilada() const { return m_compilada; }

    // Geometry, checked against the band and the page whenever the value
    // changes; a failure raises "<Nome>: Valor passado para X inválido!".
    int Altura() const { return m_altura; }
    void DefineAltura(int a);
    int Linha() const { return m_linha; }
    void DefineLinha(int a);
    int Largura() const { return m_largura; }
    void DefineLargura(int a);
    int Coluna() const { return m_coluna; }
    void DefineColuna(int a);

    // The printed text, one entry per line.
    QStringList &Texto() { return m_texto; }
    const QStringList &Texto() const { return m_texto; }
    // Replaces the text by valor split at CR, LF or CR LF, unless the text
    // already reads valor (each line followed by CR LF).
    void DefineTexto(const QString &valor);

    virtual bool EhTexto() const = 0;

    // Raises "<Nome>: Valor passado para <propriedade> inválido!".
    [[noreturn]] void ErroGeometria(const char *propriedade) const;

protected:
    TRelObj(TRelBanda &banda, const QString &nome) : m_banda(&banda), m_nome(nome) {}

private:
    TRelBanda *m_banda;
    QString m_nome;
    std::uint8_t m_alinhamento = 0;
    int m_altura = 0;
    int m_largura = 0;
    int m_coluna = 0;
    int m_linha = 0;
    std::uint8_t m_tipoImpressao = 0;
    QStringList m_texto;
    QString m_mascara;
    mutable TMascaraCompilada m_compilada;
};

class TRelTexto : public TRelObj {
public:
    TRelTexto(TRelBanda &banda, const QString &nome) : TRelObj(banda, nome) {}
    ~TRelTexto() override;
    bool EhTexto() const override { return true; }

    std::uint8_t Funcao() const { return m_funcao; } // text function 0..7
    void DefineFuncao(std::uint8_t f) { m_funcao = f; }
    int GrupoSistema() const { return m_grupoSistema; } // -1 none, 0 report group, 1 page group
    void DefineGrupoSistema(int g) { m_grupoSistema = g; }

    // The group expression's text as the file holds it, and its compiled form
    // (none until the group-expression unit's compiler is installed).
    const QString &TextoExpressaoGrupo() const { return m_textoExpressao; }
    TExpressaoBase *ExpressaoGrupo() const { return m_expressao.get(); }
    // Drops the current expression and compiles the new one with the report's
    // compiler; its group is GrupoSistema, or the band's group when that is -1
    // (so GrupoSistema is set first).  A compile error propagates and leaves
    // the text without an expression.
    void DefineExpressaoGrupo(const QString &texto);

private:
    void liberaExpressao();

    std::uint8_t m_funcao = 0;
    int m_grupoSistema = -1;
    QString m_textoExpressao;
    std::unique_ptr<TExpressaoBase> m_expressao;
};

class TRelCampo : public TRelObj {
public:
    TRelCampo(TRelBanda &banda, const QString &nome) : TRelObj(banda, nome) {}
    bool EhTexto() const override { return false; }

    const QString &LigSql() const { return m_ligSql; }
    // The instruction must exist (SqlPorNome) when the name changes.
    void DefineLigSql(const QString &nome);
    const QString &CampoDb() const { return m_campoDb; }
    // The instruction named by LigSql must list the column when it changes,
    // else "Campo não encontrado: "X"".  LigSql is set first.
    void DefineCampoDb(const QString &nome);

    // The column the field printed last, with what vouches for it: the
    // instruction (alive while the report's VersaoSqls is unchanged) and the
    // generation of its query's fields.  Kept by ValorCampo so that a field
    // printed row after row is not looked up by name every time.
    struct TColunaResolvida {
        const TRelSql *Sql = nullptr;
        std::uint64_t VersaoSqls = 0;
        std::uint64_t GeracaoCampos = 0;
        TSpeedField *Campo = nullptr;
    };
    TColunaResolvida &ColunaResolvida() const { return m_colunaResolvida; }

private:
    QString m_ligSql;
    QString m_campoDb;
    mutable TColunaResolvida m_colunaResolvida;
};

class TRelBanda {
public:
    TRelBanda(TRegRel &relatorio, std::uint8_t tipo) : m_relatorio(&relatorio), m_tipo(tipo) {}
    ~TRelBanda(); // texts first, then fields
    TRelBanda(const TRelBanda &) = delete;
    TRelBanda &operator=(const TRelBanda &) = delete;

    TRegRel &Relatorio() const { return *m_relatorio; }
    std::uint8_t Tipo() const { return m_tipo; }

    int Altura = 0; // lines
    int Grupo = -1; // group level of a group band (2 or more); -1 otherwise
    bool MudaPagina = false;
    bool ImpMudaPg = false; // group bands: printed again after every page change

    // New objects; a name already used by any text or field of the report
    // fails with "Textos já Existe: "X"" / "campo já Existe: "X"".
    TRelTexto &NovoTexto(const QString &nome);
    TRelCampo &NovoCampo(const QString &nome);

    int NumeroTextos() const { return static_cast<int>(m_textos.size()); }
    int NumeroCampos() const { return static_cast<int>(m_campos.size()); }
    TRelTexto &Textos(int i) const {
        if (i < 0 || size_t(i) >= m_textos.size())
            ErroIndiceLista(i);
        return *m_textos[size_t(i)];
    }
    TRelCampo &Campos(int i) const {
        if (i < 0 || size_t(i) >= m_campos.size())
            ErroIndiceLista(i);
        return *m_campos[size_t(i)];
    }
    TRelTexto *ProcuraTexto(QStringView nome) const;
    TRelCampo *ProcuraCampo(QStringView nome) const;
    // Destroys the object and removes it from its list.
    void RemoveObjeto(TRelObj *objeto);

    // How the band's fields are filled row after row (see PreencheCampos),
    // kept with the band and checked against its fields at every use.
    struct TPlanoCampos;
    std::shared_ptr<TPlanoCampos> &PlanoCampos() const { return m_planoCampos; }

private:
    TRegRel *m_relatorio;
    std::uint8_t m_tipo;
    std::vector<std::unique_ptr<TRelTexto>> m_textos;
    std::vector<std::unique_ptr<TRelCampo>> m_campos;
    mutable std::shared_ptr<TPlanoCampos> m_planoCampos;
};

class TRelSql {
public:
    TRelSql(TRegRel &relatorio, const QString &nome) : m_relatorio(&relatorio), m_nome(nome) {}
    TRelSql(const TRelSql &) = delete;
    TRelSql &operator=(const TRelSql &) = delete;

    TRegRel &Relatorio() const { return *m_relatorio; }
    const QString &Nome() const { return m_nome; }

    QStringList Texto;  // the lines of the SQL text
    QStringList Campos; // the columns it yields, as the report file lists them

    bool ContemCampo(QStringView nome) const;

    // The data source through which the engine reads the instruction's rows
    // (fields by name, navigation); bound to the query when the report is
    // opened.  Always present.
    TDatasetsAdapter &Adaptador() const { return *m_adaptador; }
    // The query, created the first time the report is opened; nullptr before
    // and for an instruction whose SQL text is blank.
    TSpeedQuery *Consulta() const { return m_consulta.get(); }
    // Takes the query and binds the data source to it.
    void DefineConsulta(std::unique_ptr<TSpeedQuery> consulta);

private:
    TRegRel *m_relatorio;
    QString m_nome;
    // The query outlives the adapter that points at it.
    std::unique_ptr<TSpeedQuery> m_consulta;
    std::unique_ptr<TDatasetsAdapter> m_adaptador = std::make_unique<TDatasetsAdapter>();
};

class TRegRel {
public:
    TRegRel();
    ~TRegRel();
    TRegRel(const TRegRel &) = delete;
    TRegRel &operator=(const TRegRel &) = delete;

    // Page and report settings.
    int Altura = 0;  // page height in lines
    int Largura = 0; // page width in Normal columns
    bool E8LinhasPol = false;
    bool CabColGrupo = false;
    QString SqlDetalhe;
    QString SqlGrupo;
    QString Porta; // printer port or destination; never stored in the report file
    TModeloImpressora ModeloImpressora = miMatricial;
    bool BaixoRodape = false;
    bool SumarioRodape = false;
    bool Continuo = false;
    bool RelsContinuo = false;
    // The database connection the SQL instructions run on (not owned).
    QPointer<TDataBaseReg> Connection;

    std::function<void(int pagina)> OnNewPage;
    std::function<void(TRelBanda &banda)> OnNewBanda;
    // The clock of the date and time text functions; empty means the
    // system's (tests and reference runs fix it).
    std::function<QDateTime()> Relogio;

    // Group fields: entries 0 (report group) and 1 (page group) are reserved;
    // entry 2 onward are the report's group fields, outermost first.
    std::vector<TCampoGrupo> CamposGrupo;
    std::vector<TRecParam> Parametros;

    // Run state (motor.cpp).  Continuacao: the report loaded before this one
    // had RelsContinuo, so the run starts on that run's last page.
    bool Continuacao = false;
    int Pagina = 0;            // page being laid out in this run, from 1
    int ContadorLinhas = 0;    // detail rows since the run started or the last group header
    int ContadorPaginas = 0;   // pages started since the engine was created; never reset
    int LinhaAtual = 1;        // next free line on the page
    int DeslocamentoLinha = 0; // lines used by the previous run on a continued first page
    int PaginaAlvo = 0;        // 0: every placed band is written; n: only those of page n
    bool TituloPendente = false;
    bool Terminado = false; // the last page has been laid out
    bool CabecalhosLiberados = true;
    bool QuebraPendente = false; // a band with MudaPagina is due at the top of the next page
    bool PrimeiroCabecalhoGrupo = false;
    bool QuebraAtiva = true;
    TRelBanda *UltimaBandaRecusada = nullptr; // the band whose fit check failed last

    // Compiles a group expression for a text.  Installed by the
    // group-expression unit; while it is empty only the text is kept.
    std::function<std::unique_ptr<TExpressaoBase>(TRelTexto &texto, const QString &expressao)>
        CompiladorExpressao;

    // The path of the report loaded last; empty before a load and after one
    // that failed.
    const QString &Relatorio() const { return m_relatorio; }
    bool Carregando() const { return m_carregando; }
    // Empties the document and loads the report file into it.  A failure
    // raises EErro and leaves whatever was built until the next load.
    void Carrega(const QString &arquivo);
    // The same from a store already open (the file is not rewritten).
    void Carrega(const TRegIniFile &ini);

    // Bands, in file order.
    int NumeroBandas() const { return static_cast<int>(m_bandas.size()); }
    TRelBanda &Bandas(int i) const;
    TRelBanda *ProcuraBanda(int tipo, int grupo) const;
    TRelBanda &BandaPorTipo(int tipo, int grupo) const; // "Banda não encontrada!"
    bool ExisteBanda(int tipo) const { return ProcuraBanda(tipo, -1) != nullptr; }
    TRelBanda &NovaBanda(int tipo, int grupo); // "Banda já Existe!"
    void RemoveBanda(TRelBanda *banda);

    // Objects by name (A-Z case-blind).  ProcuraTexto sees texts only;
    // ProcuraObjeto sees, band by band, the texts and then the fields.
    TRelTexto *ProcuraTexto(QStringView nome) const;
    TRelTexto &TextoPorNome(const QString &nome) const; // "Texto não encontrado: "X""
    TRelObj *ProcuraObjeto(QStringView nome) const;
    int NumeroObjetos() const;

    // SQL instructions, in the order of the file's "Sqls" section.
    int NumeroSqls() const { return static_cast<int>(m_sqls.size()); }
    TRelSql &Sqls(int i) const;
    TRelSql *ProcuraSql(QStringView nome) const;
    TRelSql &SqlPorNome(const QString &nome) const; // "Sql não encontrado: "X""
    TRelSql &NovaSql(const QString &nome);          // "Sql já Existe: "X""
    void RemoveSql(TRelSql *sql);
    // Changes whenever an instruction is added or destroyed.
    std::uint64_t VersaoSqls() const { return m_versaoSqls; }
    // Changes whenever a field is added or removed, or an object's mask or a
    // field's instruction or column changes: what a band's fill plan learnt
    // of its fields holds while this and VersaoSqls are unchanged (and the
    // queries it reads keep their fields).
    std::uint64_t VersaoCampos() const { return m_versaoCampos; }
    void MarcaMudancaCampos() { ++m_versaoCampos; }
    // The instruction named by SqlDetalhe, found when the report was loaded;
    // its rows drive the detail band.
    TRelSql *SqlDetalheFonte() const { return m_sqlDetalhe; }

    // Group expressions of all group-function texts, in load order; each text
    // owns its own and takes it off this list when it drops it.
    int NumeroExpressoes() const { return static_cast<int>(m_expressoes.size()); }
    TExpressaoBase &Expressoes(int i) const;

    // Destroys every band (with its objects), then every SQL instruction.
    // Group fields, parameters and settings stay.
    void LimpaRelatorio();

    // ---- Activation (ativacao.cpp) ----

    // Writing Relatorio: empties the document, then loads the file, or the
    // user's copy of it when the file lies in a "sistema" directory and a file
    // of the same name exists in the parallel "sis_usuario" one.  A load
    // failure is shown through OnErro and leaves Relatorio empty; it does not
    // propagate.
    void DefineRelatorio(const QString &caminho);
    // The engine's error display for failures it does not propagate; the
    // default writes the message to standard error.
    std::function<void(const QString &mensagem)> OnErro;

    bool Ativo() const { return m_ativo; }
    // true: creates the queries (once), asks for the parameters, binds them,
    // opens the queries, creates the page store and starts a run.  false:
    // closes the queries and the page store.  Writing the current value does
    // nothing.
    void DefineAtivo(bool ativo);
    // Fills the texts "NomeRel" and "UserRel" when the report has them, then
    // activates it.
    void Abrir();
    void Fechar() { DefineAtivo(false); }
    // "Relatório não está aberto!" unless active.
    void VerificaAberto() const;

    // Asks the user for the parameters' values: called with Parametros when at
    // least one parameter has a prompt text; it sets every entry's Valor (see
    // parametros.h for the rules).  The windowed program shows TFormParam; the
    // runner answers from its command line.  Without one, every input counts
    // as left untouched.
    std::function<void(std::vector<TRecParam> &parametros)> EntradaParametros;

    // Where the page store is written; empty means DiretorioPaginasPadrao().
    QString DiretorioPaginas;
    // The page store of the run while the report is active (the viewer and
    // the print client read through it); nullptr otherwise.
    TArquivoPaginas *Paginas() const;

    // The engine was created from a stored form (the designer's); the viewer
    // enables printing only then.
    bool CriadoDeFormulario = false;

    // ---- Band layout (motor.cpp) ----

    // Start of a run: run state, group flags, report-group expressions, page
    // store created.  Called by the activation.
    void IniciaExecucao();
    // Lays out the next page; nothing once Terminado.
    void GeraPagina();
    // Lays out pages up to page n; the pages before n get their index entry
    // but no records.
    void GeraAtePagina(int n);
    void GeraTodas();
    // Pages laid out so far.
    int NumeroPaginas() const { return Pagina > 0 ? Pagina - 1 : 0; }
    // Calls Zerar on every expression of group g.
    void ZeraGrupo(int g);
    // Places the band of that kind and group at LinhaAtual when it fits;
    // true when there is no such band.
    bool ImprimeBanda(int tipo, int grupo);
    // Whether the band would fit now (used for the detail row).
    bool CabeNaPagina(int tipo, int grupo);
    // Group headers with ImpMudaPg again at the top of a page.
    void RepeteCabecalhos();

    // Writes the detail rows to a CSV file: the detail fields' column names,
    // then one line per row with their printed texts, ";"-separated, Windows-
    // 1252, CR LF.  The run's position is kept, so page layout goes on after.
    void ExportaCsv(const QString &arquivo);

private:
    friend class TRelTexto;
    friend class TRelBanda;
    // Object names are unique without regard to the case of A-Z: the index
    // holds each object under its name with A-Z lowered, so that creating the
    // objects of a large report does not compare every name with every other.
    static QString chaveObjeto(QStringView nome);
    QHash<QString, TRelObj *> m_objetosPorNome;

    void corpoPagina();
    QVariant valorDetalhe(int nivel);
    TSpeedField *campoDetalhe(int nivel);
    // The same for the detail instruction's data source, already at hand.
    TSpeedField *campoDetalhe(TDatasetsAdapter &det, int nivel);
    bool mesmoGrupo(TDatasetsAdapter &det, int nivel);
    void guardaValorGrupo(int nivel);
    TRelBanda *banda(int tipo, int grupo) const;
    TRelSql &sqlDetalhe() const;
    TDatasetsAdapter &fonteDetalhe() const;
    void posicionaGrupo();
    int alturaRodapesFixos() const;
    void gravaObjeto(const TRelObj &objeto);
    void verificaAvanco();
    void mostraErro(const QString &mensagem);
    void ativa();
    void pedeParametros();
    void ligaParametros();

    bool m_ativo = false;
    std::unique_ptr<TArquivoPaginas> m_paginas;
    std::vector<TSpeedField *> m_camposGrupoDetalhe; // detail fields of the group levels
    // The raw values of the group fields when their headers were printed:
    // a row whose value is the same, byte for byte, is in the same group
    // without a variant being built (see mesmoGrupo).
    std::vector<TValorBruto> m_brutosGrupo;
    std::vector<char> m_brutosGrupoValidos;
    // The bands of every kind without a group level, looked up when a run
    // starts (bands do not change during a run); unused while not valid.
    TRelBanda *m_bandasExecucao[8] = {};
    bool m_bandasExecucaoValidas = false;
    int m_linhaContada = 0;                        // detail row counted last
    int m_alturaRodapesFixos = -1;                 // lines kept for ImpMudaPg footers; -1 unknown
    std::vector<std::vector<qintptr>> m_situacoes; // run state at the end of the last pages

    QString m_relatorio;
    bool m_carregando = false;
    std::vector<std::unique_ptr<TRelBanda>> m_bandas;
    std::vector<std::unique_ptr<TRelSql>> m_sqls;
    std::uint64_t m_versaoSqls = 1;
    std::uint64_t m_versaoCampos = 1;
    std::vector<TExpressaoBase *> m_expressoes;
    TRelSql *m_sqlDetalhe = nullptr;
};
