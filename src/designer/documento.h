#pragma once
// The designer's document: the open report as the designer edits it — bands
// stacked on the design surface, the texts and fields placed in them (pixel
// geometry, as the surface shows them), the SQL instructions, the parameter
// rows and the general settings — with the state the designer's commands
// share: current file, modified flag, selection, object clipboard, name
// counters and grid metrics.  The window only shows and edits this document;
// every algorithm that needs no widget (naming, snapping, line spacing, the
// report file read and write, the file commands) lives here, so that tests
// drive it without a window.
//
// The window observes the document through the signals of TDocumento.  Edits
// of an object's public data are announced with Notifica(), which also marks
// the document modified.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TRegIniFile;
class TDocBanda;

enum class TClasseElemento { Banda, Texto, Campo };
enum class TAlinhamentoObjeto { Esquerda, Centro, Direita };

// A named thing of the design surface: a band, a text or a field.  Names are
// unique in the document without regard to the case of A-Z, shared with the
// SQL instructions (and with the window's own named controls, through
// TDocumento::NomeExternoEmUso).
class TDocElemento {
public:
    virtual ~TDocElemento() = default;
    virtual TClasseElemento Classe() const = 0;
    const QString &Nome() const { return m_nome; }

protected:
    TDocElemento() = default;

private:
    friend class TDocumento;
    QString m_nome;
};

// A text or a field.  A field prints a column of an SQL instruction; its
// caption is saved instead of lines, and Funcao, ExpressaoGrupo and
// GrupoSistema are not saved for it.
class TDocObjeto : public TDocElemento {
public:
    TClasseElemento Classe() const override {
        return m_campo ? TClasseElemento::Campo : TClasseElemento::Texto;
    }
    bool EhCampo() const { return m_campo; }
    bool EhTexto() const { return !m_campo; }
    TDocBanda *Banda() const { return m_banda; }

    // Position inside the band and size, in design pixels.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // The print type is recognised from the font alone (size and bold); the
    // cell width goes with it.  New objects get Normal.
    int TamanhoFonte = 10;
    bool Negrito = false;
    double CharWidth = 10;
    double CharHeight = 19;
    TAlinhamentoObjeto Alinhamento = TAlinhamentoObjeto::Esquerda;
    QString Mascara;
    bool ImpComUma = false; // "Somente Primeira Linha Grupo"

    // Text only.
    QStringList Linhas;
    int Funcao = 0;
    QString ExpressaoGrupo;
    int GrupoSistema = -1;

    // Field only.
    QString Caption;
    QString LigSql;
    QString CampoDb;

    // "TypePrint" 1 to 5 recognised from the font; 0 for any other font.
    int TypePrint() const;
    // Font size, bold flag and cell width of a "TypePrint" value; a value
    // outside 1..5 gives the grid label's defaults (10 point, regular, cell
    // width 8).
    void DefineTypePrint(int typePrint);

private:
    friend class TDocumento;
    explicit TDocObjeto(bool campo) : m_campo(campo) {}
    bool m_campo;
    TDocBanda *m_banda = nullptr;
};

class TDocBanda : public TDocElemento {
public:
    TClasseElemento Classe() const override { return TClasseElemento::Banda; }

    QString Tipo; // the caption: a band kind, with "/" and the field for group bands
    int Width = 0;
    int Height = 0;
    bool MudaPagina = false;
    bool ImpMudaPg = false;
    bool ImpComUma = true;

    // Texts and fields in stacking order, back to front (the order saved).
    int NumeroObjetos() const { return static_cast<int>(m_objetos.size()); }
    TDocObjeto *Objeto(int i) const { return m_objetos[static_cast<size_t>(i)].get(); }
    int IndiceObjeto(const TDocObjeto *o) const;

private:
    friend class TDocumento;
    TDocBanda() = default;
    std::vector<std::unique_ptr<TDocObjeto>> m_objetos;
};

struct TDocSql {
    QString Nome;
    QStringList Texto;   // lines of the SQL text
    QStringList Campos;  // "Campos da SQL": columns last obtained from the database
    QStringList CamposU; // "Campos da Aplicação": typed by the author
};

// One row of the parameter grid: eight cells (marker, name, prompt, type,
// size, precision, options, default).
using TLinhaParametro = QStringList;
constexpr int ColunasParametro = 8;

// The general settings of section "Global" that the designer keeps as they
// are (the page size, group fields and flags the commands use are members of
// TDocumento).
struct TConfiguracoesGerais {
    QString TamDoc = QStringLiteral("Carta");
    QString SqlDetalhe;
    QString SqlGrupo;
    QStringList Observacao;
    bool CabColGrupo = false;
    bool BaixoRodape = false;
    bool SumarioRodape = false;
    bool RelContinuo = false;
    bool RelsContinuo = false;
};

enum class TTipoNome { Texto, Campo, Banda, Sql };
enum class TResposta { Sim, Nao, Cancelar };
enum class TResultadoCarga { Carregado, ArquivoInexistente, Cancelado };
enum class TResultadoExclusao { SemArquivo, Sistema, Excluido, Falhou };

// Messages the designer's file side shows.
extern const QString MsgArquivoNaoExistente;  // "Arquivo Não Existente !"
extern const QString MsgSalvarAlteracoes;     // "Deseja salvar as alterações do relatório ?"
extern const QString MsgArquivoSistema;       // "Este arquivo do sistema não pode ser excluído !"
extern const QString MsgArquivoExcluido;      // "Arquivo excluído com êxito !"
extern const QString MsgArquivoNaoExcluido;   // "Arquivo não excluído !"
extern const QString MsgSobrescreverAoFechar; // "Este arquivo já existe, deseja sobrescrever ?"
extern const QString MsgSalvoComExito;        // "O arquivo foi salvo com êxito !"
extern const QString MsgSobrescrever;         // "Este Arquivo já Existe, Deseja Sobrescrever ?"

// The sections of the report file that are not bands or objects; no object
// may take their names, since it would write its keys into them.
bool NomeDeSecaoReservado(QStringView nome);
// Round(Round(v / step) x step), both to the nearest integer, ties to even.
int SnapToGrid(double v, double step);
// The band kinds of the "Tipo da Banda" list for these group fields, in band
// order: page header, title, group headers (outermost first), column header,
// detail, group footers (innermost first), summary, page footer.
QStringList TiposBanda(const QStringList &camposGrupo);
// The backup of a report file: the path with its last four characters
// replaced by ".bak" when the file name ends with a three-letter extension
// (x.rel gives x.bak), else the path followed by ".bak".
QString NomeBackup(const QString &caminho);

class TDocumento : public QObject {
    Q_OBJECT
public:
    explicit TDocumento(QObject *parent = nullptr);
    ~TDocumento() override;

    // ---- Design grid ----
    static constexpr int LineHeightPadrao = 19;
    static constexpr int ColumnWidthPadrao = 10;
    int LineHeight = LineHeightPadrao;
    int ColumnWidth = ColumnWidthPadrao;
    int LarguraSuperficie() const { return ReportColumns * ColumnWidth; }
    int AlturaSuperficie() const { return ReportLines * LineHeight; }
    // left := SnapToGrid(left, CharWidth) + 1, top := SnapToGrid(top, CharHeight) + 1.
    static void AlignToGrid(TDocObjeto &objeto);

    // ---- Settings ----
    int ReportColumns = 81;
    int ReportLines = 64;
    QStringList GroupFields;
    int TipoPermissaoU = 1;
    // The print-type button that is down: 1 "Fonte Reduzida", 2 "Fonte
    // Normal", 3 "Fonte Expandida", 0 none.
    int FonteDefault = 2;
    int DefaultFontSize = 10;
    TConfiguracoesGerais Config;
    bool EspacamentoComprimido() const { return m_comprimido; }
    // "Entre Linhas": switching rescales every band and moves every object
    // to the same line in the new spacing, and marks the document modified;
    // choosing the spacing in effect does nothing.
    void DefineEspacamento(bool comprimido);
    // Choosing a paper: "Carta" and "A4" set the report size from the
    // paper's pixels on the design grid (64 x 81 and 67 x 81 lines by
    // columns); "Personalizado" keeps the size.  Marks the document modified.
    void EscolhePapel(const QString &tamDoc);
    // Sheet permissions 0..2; marks the document modified.
    void ApplyPermissions(int t);
    // "Fonte Reduzida" (1), "Fonte Normal" (2), "Fonte Expandida" (3):
    // DefaultFontSize 8, 10 or 11; marks the document modified.
    void EscolheFonte(int botao);

    // ---- File ----
    // The report directory (the path box), ending with a separator, and the
    // report's file name in it; ReportFile is empty for a report never saved.
    QString DiretorioRelatorios;
    QString ReportFile;
    // The common directory, for the rule that system reports are never deleted.
    QString DiretorioComum;
    QString CaminhoCompleto() const { return DiretorioRelatorios + ReportFile; }

    bool Modified() const { return m_modified; }
    void MarkModified();
    void ClearModified();

    // ---- Elements ----
    // Bands in creation order (the order saved) and in surface order (top
    // to bottom).
    int NumeroBandas() const { return static_cast<int>(m_bandas.size()); }
    TDocBanda *Banda(int i) const { return m_bandas[static_cast<size_t>(i)].get(); }
    const QList<TDocBanda *> &BandasNaSuperficie() const { return m_superficie; }
    // Top of the band on the surface: bands are stacked from the top, each
    // followed by its 2-pixel splitter.
    int TopoBanda(const TDocBanda *banda) const;
    // The first band on the surface whose caption is the kind, or nullptr.
    TDocBanda *FindBand(const QString &tipo) const;
    // Moves the band directly after the nearest band of an earlier kind, or
    // to the top when there is none (or its kind is not in the list).
    void PlaceBand(TDocBanda *banda);
    TDocElemento *ProcuraElemento(QStringView nome) const;

    // New band with the next free "Banda" name (or the given name), 7 lines
    // high, as wide as the surface, of kind tipo; selected and placed.
    TDocBanda *NovaBanda(const QString &tipo, const QString &nome = QString());
    // New text or field in the band, named by NextName (or the given name),
    // added at the front of the stacking order.  Geometry is the caller's.
    TDocObjeto *NovoObjeto(TDocBanda *banda, bool campo, const QString &nome = QString());
    void RemoveBanda(TDocBanda *banda);
    void RemoveObjeto(TDocObjeto *objeto);
    // Moves the object into another band (keeping its left and top).
    void MudaBanda(TDocObjeto *objeto, TDocBanda *banda);
    void TrazerParaFrente(TDocObjeto *objeto);
    void EnviarParaTraz(TDocObjeto *objeto);
    // Renames a band, text or field: a letter or underscore followed by
    // letters, digits or underscores, used by no other name.  false (and
    // nothing changes) when the name is refused.  A field's caption follows.
    bool Renomeia(TDocElemento *elemento, const QString &novo);
    // Announces an edit of the element's public data and marks modified.
    void Notifica(TDocElemento *elemento);

    // ---- SQL instructions (in order) ----
    int NumeroSqls() const { return static_cast<int>(m_sqls.size()); }
    TDocSql *Sql(int i) const { return m_sqls[static_cast<size_t>(i)].get(); }
    TDocSql *ProcuraSql(QStringView nome) const;
    TDocSql *NovaSql(const QString &nome = QString());
    // Fields bound to it lose their link and column; the detail and group
    // choices that named it are emptied.
    void RemoveSql(TDocSql *sql);
    bool RenomeiaSql(TDocSql *sql, const QString &novo);
    void NotificaSqls();

    // ---- Parameters: at least one row of eight cells ----
    QList<TLinhaParametro> Parametros;
    void NotificaParametros();

    // ---- Names ----
    int TextCounter = 1;
    int FieldCounter = 1;
    int BandCounter = 1;
    int SqlCounter = 1;
    // The first free name of the kind from its counter; the counter keeps
    // the number found.
    QString NextName(TTipoNome tipo);
    // Used by an element, an SQL instruction, a section of the report file
    // or (through the hook) one of the window's own controls.
    bool NomeEmUso(QStringView nome) const;
    static bool NomeValido(QStringView nome);
    std::function<bool(QStringView nome)> NomeExternoEmUso;

    // ---- Selection and clipboard ----
    QList<TDocElemento *> Selection;
    QList<TDocObjeto *> ObjectClipboard;
    bool CutMode = false;
    bool StickyTool = false;
    TDocElemento *Lead() const { return Selection.isEmpty() ? nullptr : Selection.first(); }
    // The lead element when it is a text or field, or when it is a band
    // (nullptr otherwise); the selected objects, or bands, in selection order.
    TDocObjeto *ObjetoLider() const;
    TDocBanda *BandaLider() const;
    QList<TDocObjeto *> ObjetosSelecionados() const;
    QList<TDocBanda *> BandasSelecionadas() const;
    // The selection rule: without add a member of a multi-selection keeps
    // it, else the selection becomes just this element; with add the element
    // is toggled when it is of the lead's class (never on an empty selection).
    void SelectObject(TDocElemento *elemento, bool add);
    void LimpaSelecao();

    // ---- Document lifecycle ----
    // Removes every band with its objects and every SQL instruction; one
    // empty parameter row; selection and clipboard emptied; counters to 1.
    void ClearDocument();
    // "Novo Relatório" after its question: the document cleared, the general
    // settings and print-type button back to their defaults, no file name,
    // not modified.
    void LimpaRelatorio();

    // Every field needs its SQL instruction and column: raises
    // "Ligação para o campo "X" é inválida!" for the first that lacks one.
    void CheckFieldLinks() const;

    // Reads the report file CaminhoCompleto() into the document (after the
    // question when modified; see SalvaAlteracoes).  A missing file leaves
    // an empty document and shows MsgArquivoNaoExistente.  A file that fails
    // to load raises EErro, keeps what was built and forgets the file name,
    // so that no save can overwrite the file with the part that was read.
    TResultadoCarga LoadReport();
    // Writes the document to CaminhoCompleto(), atomically: the previous file
    // stays whole until the new one has been written.  Refuses an empty file
    // name.  Does not clear Modified.
    void SaveReport();
    // The report file's bytes as SaveReport writes them.
    QByteArray ConteudoArquivo() const;

    // ---- File commands ----
    // Opens a report: unsaved changes are saved first (after the question
    // when perguntar), then the file is loaded.
    TResultadoCarga AbreRelatorio(const QString &diretorio, const QString &arquivo, bool perguntar);
    // "Salvar": the backup renewed, the file written, Modified cleared.
    // Raises EErro for a report never saved (the window asks for a name and
    // uses SalvarComo).
    void Salvar();
    // "Salvar Como": writes to the path (the name as typed) and makes it the
    // report's file and directory; the question about an existing file is
    // the window's.
    void SalvarComo(const QString &caminho);
    // "Excluir Relatório" after its question.
    TResultadoExclusao ExcluirRelatorio();
    // "Novo Relatório": asks about unsaved changes; false when cancelled.
    bool NovoRelatorio();
    // Closing: asks about unsaved changes; true when the window may close.
    bool PodeFechar();
    // Unsaved changes: asks (when perguntar), then saves; a report never
    // saved is named through PedeNomeArquivo.  false when the user cancels.
    bool SalvaAlteracoes(bool perguntar);
    // The report under the system directory (common directory followed by
    // "relatorio\sistema"), compared without regard to letter case.
    bool EhRelatorioDoSistema() const;

    // The window's dialogs.  Without them a question is answered "Cancelar",
    // a name prompt is cancelled and a plain message is dropped, so that
    // nothing is ever written or thrown away unasked.
    std::function<TResposta(const QString &pergunta)> Pergunta;
    std::function<QString()> PedeNomeArquivo; // full path, "" when cancelled
    std::function<void(const QString &mensagem)> Aviso;

signals:
    void modificadoAlterado(bool modificado);
    void documentoLimpo();
    void bandaCriada(TDocBanda *banda);
    void bandaRemovida(TDocBanda *banda); // just before it is destroyed
    void ordemBandasAlterada();
    void objetoCriado(TDocObjeto *objeto);
    void objetoRemovido(TDocObjeto *objeto); // just before it is destroyed
    void elementoAlterado(TDocElemento *elemento);
    void elementoRenomeado(TDocElemento *elemento, const QString &antigo);
    void selecaoAlterada();
    void sqlsAlteradas();
    void parametrosAlterados();
    void configuracoesAlteradas();
    void arquivoAlterado();

private:
    void registraNome(TDocElemento *e, const QString &nome);
    TDocBanda *criaBanda(const QString &nome, const QString &tipo);
    QByteArray conteudo(const QString &diretorio) const;
    void esqueceNome(const QString &nome);
    void tiraDasListas(TDocObjeto *o);
    void leGlobal(const TRegIniFile &ini);
    void leParametros(const TRegIniFile &ini);
    void leSqls(const TRegIniFile &ini);
    TDocBanda *leBanda(const TRegIniFile &ini, const QString &secao);
    void leObjeto(const TRegIniFile &ini, const QString &secao, TDocBanda *banda, int entreLinhas);
    static void gravaArquivo(const QString &caminho, const QByteArray &bytes);

    std::vector<std::unique_ptr<TDocBanda>> m_bandas;
    QList<TDocBanda *> m_superficie;
    std::vector<std::unique_ptr<TDocSql>> m_sqls;
    QHash<QString, TDocElemento *> m_nomes; // by the name with A-Z lowered
    bool m_modified = false;
    bool m_comprimido = false;
};
