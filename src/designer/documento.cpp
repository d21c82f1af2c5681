/*
 * Implements the designer document: a name registry, the bands and objects it owns, the SQL
 * instructions, the selection, and the grid arithmetic. Names are kept in m_nomes under a key that
 * lowers only A-Z. Each creation or removal keeps that hash, the owning vectors and the
 * raw-pointer lists (the surface order, Selection and ObjectClipboard) in step. Most edits emit a
 * specific signal and then call MarkModified, which emits modificadoAlterado only when the flag
 * flips. Removals emit their signal before the element is destroyed, so observers still see it
 * alive.
 */
#include "designer/documento.h"

#include "base/erro.h"
#include "base/uutils.h"

#include <algorithm>

const QString MsgArquivoNaoExistente = QStringLiteral("Arquivo Não Existente !");
const QString MsgSalvarAlteracoes = QStringLiteral("Deseja salvar as alterações do relatório ?");
const QString MsgArquivoSistema = QStringLiteral("Este arquivo do sistema não pode ser excluído !");
const QString MsgArquivoExcluido = QStringLiteral("Arquivo excluído com êxito !");
const QString MsgArquivoNaoExcluido = QStringLiteral("Arquivo não excluído !");
const QString MsgSobrescreverAoFechar =
    QStringLiteral("Este arquivo já existe, deseja sobrescrever ?");
const QString MsgSalvoComExito = QStringLiteral("O arquivo foi salvo com êxito !");
const QString MsgSobrescrever = QStringLiteral("Este Arquivo já Existe, Deseja Sobrescrever ?");

namespace {
// Names compare ignoring the case of A-Z only, as everywhere in the system.
QString chaveNome(QStringView nome) {
    // Builds the m_nomes key by lowering only ASCII A-Z, so "Banda1" and "BANDA1" collide while
    // accented capitals such as "Á" stay distinct from "á".
    QString k = nome.toString();
    for (QChar &c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return k;
}

// Rounds through ArredondaPar on a long double; SnapToGrid's header documents this rounding as
// ties to even.
int arredonda(double v) {
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}

// QStringList(int) yields ColunasParametro (8) empty cells, which is the shape of one blank
// parameter row.
TLinhaParametro linhaVazia() {
    return TLinhaParametro(ColunasParametro);
}
} // namespace

bool NomeDeSecaoReservado(QStringView nome) {
    for (const char16_t *s : {u"Global", u"Sqls", u"SqlsLists", u"SqlsListsU", u"Parametros"})
        if (MesmoTexto(nome, QStringView(s)))
            return true;
    return false;
}

// Worked example with step 10: v=25 gives 2.5, which rounds to 2, so 20; v=35 gives 3.5, which
// rounds to 4, so 40; v=37 gives 3.7, which rounds to 4, so 40.
int SnapToGrid(double v, double step) {
    return arredonda(static_cast<double>(ArredondaPar(static_cast<long double>(v) / step)) * step);
}

// With group fields {A, B} the list is page header, title, "Cabeçalho de Grupo/A", ".../B", column
// header, detail, "Baixo de Grupo/B", ".../A", summary, page footer, so the footers mirror the
// headers.
QStringList TiposBanda(const QStringList &camposGrupo) {
    QStringList t{QStringLiteral("Cabeçalho de Página"), QStringLiteral("Título")};
    for (const QString &g : camposGrupo)
        t.append(QStringLiteral("Cabeçalho de Grupo/") + g);
    t.append(QStringLiteral("Cabeçalho de Coluna"));
    t.append(QStringLiteral("Detalhe"));
    for (qsizetype i = camposGrupo.size() - 1; i >= 0; --i)
        t.append(QStringLiteral("Baixo de Grupo/") + camposGrupo[i]);
    t.append(QStringLiteral("Sumário"));
    t.append(QStringLiteral("Baixo de Página"));
    return t;
}

// ---- Objects ----

int TDocObjeto::TypePrint() const {
    // Only 8-point regular maps to 1; 8-point bold, or any size other than 8, 10 and 11, gives 0.
    if (TamanhoFonte == 8 && !Negrito)
        return 1;
    if (TamanhoFonte == 10)
        return Negrito ? 4 : 2;
    if (TamanhoFonte == 11)
        return Negrito ? 5 : 3;
    return 0;
}

// For 1..5, TypePrint() afterwards returns the same value. The default branch sets 10-point
// regular, which TypePrint reads back as 2 even though CharWidth stays 8.
void TDocObjeto::DefineTypePrint(int typePrint) {
    switch (typePrint) {
    case 1:
        TamanhoFonte = 8, Negrito = false, CharWidth = 5.835;
        break;
    case 2:
    case 4:
        TamanhoFonte = 10, Negrito = typePrint == 4, CharWidth = 10;
        break;
    case 3:
    case 5:
        TamanhoFonte = 11, Negrito = typePrint == 5, CharWidth = 20;
        break;
    default:
        TamanhoFonte = 10, Negrito = false, CharWidth = 8;
        break;
    }
}

// Compares owning pointers by identity; -1 when the object is not in this band.
int TDocBanda::IndiceObjeto(const TDocObjeto *o) const {
    for (size_t i = 0; i < m_objetos.size(); ++i)
        if (m_objetos[i].get() == o)
            return static_cast<int>(i);
    return -1;
}

// ---- Document ----

TDocumento::TDocumento(QObject *parent) : QObject(parent) {
    // Starts with one blank parameter row, the minimum that NotificaParametros and ClearDocument
    // also keep.
    Parametros.append(linhaVazia());
}

TDocumento::~TDocumento() = default;

void TDocumento::AlignToGrid(TDocObjeto &o) {
    // Both coordinates land one pixel past a grid multiple, e.g. Left 37 with CharWidth 10 becomes
    // 40 + 1 = 41.
    o.Left = SnapToGrid(o.Left, o.CharWidth) + 1;
    o.Top = SnapToGrid(o.Top, o.CharHeight) + 1;
}

void TDocumento::MarkModified() {
    const bool antes = m_modified;
    m_modified = true;
    if (!antes)
        emit modificadoAlterado(true);
}

void TDocumento::ClearModified() {
    const bool antes = m_modified;
    m_modified = false;
    if (antes)
        emit modificadoAlterado(false);
}

// a is the old line height and b the new one (19 and 15). Going compressed, a band of 133 pixels
// becomes 133/19*15 = 105. An object's old spacing is read from its own CharHeight, not from a.
// Top 39 with c=19 gives round(3.05) = 3, so the new top is 15*2 + 1 = 31, the same third line.
// LineHeight itself is not changed here.
void TDocumento::DefineEspacamento(bool comprimido) {
    if (comprimido == m_comprimido)
        return;
    m_comprimido = comprimido;
    const double a = comprimido ? 19 : 15;
    const int b = comprimido ? 15 : 19;
    for (const auto &banda : m_bandas) {
        banda->Height = arredonda(banda->Height / a * b);
        for (const auto &o : banda->m_objetos) {
            const double c = o->CharHeight;
            o->CharHeight = b;
            o->Top = arredonda(b * (arredonda(o->Top / c + 1) - 1) + 1);
            emit elementoAlterado(o.get());
        }
        emit elementoAlterado(banda.get());
    }
    emit configuracoesAlteradas();
    MarkModified();
}

// Uses the current LineHeight and ColumnWidth. For Carta, 1225/19 = 64.47 gives 64 lines and
// 806/10 = 80.6 gives 81 columns; for A4, 1282/19 gives 67 lines. Any other name is stored in
// TamDoc and keeps the current size.
void TDocumento::EscolhePapel(const QString &tamDoc) {
    // Paper height x width in design pixels.
    static const struct {
        const char16_t *nome;
        int altura, largura;
    } papeis[] = {{u"Carta", 1225, 806}, {u"A4", 1282, 806}};
    Config.TamDoc = tamDoc;
    for (const auto &p : papeis)
        if (tamDoc == QStringView(p.nome)) {
            ReportLines = arredonda(double(p.altura) / LineHeight);
            ReportColumns = arredonda(double(p.largura) / ColumnWidth);
        }
    emit configuracoesAlteradas();
    MarkModified();
}

void TDocumento::ApplyPermissions(int t) {
    TipoPermissaoU = t;
    emit configuracoesAlteradas();
    MarkModified();
}

void TDocumento::EscolheFonte(int botao) {
    // Indexed by button number; slot 0 only pads the table. Values outside 1..3 return without a
    // signal or a modified mark.
    static const int tamanhos[] = {0, 8, 10, 11};
    if (botao < 1 || botao > 3)
        return;
    FonteDefault = botao;
    DefaultFontSize = tamanhos[botao];
    MarkModified();
}

// ---- Bands ----

int TDocumento::TopoBanda(const TDocBanda *banda) const {
    // Sums each earlier band's height plus its 2-pixel splitter: with heights 133 and 95, the
    // second band's top is 135. Returns -1 for a band not on the surface.
    int topo = 0;
    for (const TDocBanda *b : m_superficie) {
        if (b == banda)
            return topo;
        topo += b->Height + 2;
    }
    return -1;
}

TDocBanda *TDocumento::FindBand(const QString &tipo) const {
    for (TDocBanda *b : m_superficie)
        if (b->Tipo == tipo)
            return b;
    return nullptr;
}

// The band is taken out first so that it cannot find itself. The loop then walks backwards from
// its kind to the nearest kind present on the surface. Placing "Detalhe" with only "Título"
// present skips the absent column header and lands right after "Título". For a kind not in the
// list, indexOf gives -1, the loop never runs and the band goes to position 0.
void TDocumento::PlaceBand(TDocBanda *banda) {
    m_superficie.removeOne(banda);
    const QStringList tipos = TiposBanda(GroupFields);
    qsizetype posicao = 0;
    for (qsizetype k = tipos.indexOf(banda->Tipo) - 1; k >= 0; --k)
        if (TDocBanda *anterior = FindBand(tipos[k])) {
            posicao = m_superficie.indexOf(anterior) + 1;
            break;
        }
    m_superficie.insert(posicao, banda);
    emit ordemBandasAlterada();
}

TDocElemento *TDocumento::ProcuraElemento(QStringView nome) const {
    return m_nomes.value(chaveNome(nome), nullptr);
}

// Refuses empty, reserved or taken names through GeraErro. Unlike Renomeia it does not apply
// NomeValido's character rule to a name passed in.
void TDocumento::registraNome(TDocElemento *e, const QString &nome) {
    if (nome.isEmpty() || NomeDeSecaoReservado(nome) || NomeEmUso(nome))
        GeraErro(QStringLiteral("Nome Inválido ou Existente: \"%1\"").arg(nome));
    e->m_nome = nome;
    m_nomes.insert(chaveNome(nome), e);
}

void TDocumento::esqueceNome(const QString &nome) {
    m_nomes.remove(chaveNome(nome));
}

// m_bandas takes ownership, in creation order; the band is appended to the surface end until a
// caller places it.
TDocBanda *TDocumento::criaBanda(const QString &nome, const QString &tipo) {
    auto b = std::unique_ptr<TDocBanda>(new TDocBanda);
    registraNome(b.get(), nome);
    b->Tipo = tipo;
    TDocBanda *p = b.get();
    m_bandas.push_back(std::move(b));
    m_superficie.append(p);
    emit bandaCriada(p);
    return p;
}

TDocBanda *TDocumento::NovaBanda(const QString &tipo, const QString &nome) {
    TDocBanda *p = criaBanda(nome.isEmpty() ? NextName(TTipoNome::Banda) : nome, tipo);
    // 7 lines of the current grid, e.g. 133 pixels at the default height of 19.
    p->Height = 7 * LineHeight;
    p->Width = LarguraSuperficie();
    PlaceBand(p);
    MarkModified();
    SelectObject(p, false);
    return p;
}

// Appended to the vector's back, which is the front of the stacking order. Unlike NovaBanda, the
// new object is not selected.
TDocObjeto *TDocumento::NovoObjeto(TDocBanda *banda, bool campo, const QString &nome) {
    auto o = std::unique_ptr<TDocObjeto>(new TDocObjeto(campo));
    registraNome(o.get(),
                 nome.isEmpty() ? NextName(campo ? TTipoNome::Campo : TTipoNome::Texto) : nome);
    o->m_banda = banda;
    o->CharHeight = LineHeight;
    if (campo)
        o->Caption = o->Nome();
    else
        o->Linhas = QStringList{o->Nome()};
    TDocObjeto *p = o.get();
    banda->m_objetos.push_back(std::move(o));
    emit objetoCriado(p);
    MarkModified();
    return p;
}

void TDocumento::tiraDasListas(TDocObjeto *o) {
    Selection.removeAll(o);
    ObjectClipboard.removeAll(o);
}

// The signal fires while the object still exists. Its pointers leave Selection and ObjectClipboard
// before the erase destroys it, so neither list dangles.
void TDocumento::RemoveObjeto(TDocObjeto *objeto) {
    TDocBanda *b = objeto->m_banda;
    const int i = b->IndiceObjeto(objeto);
    if (i < 0)
        return;
    emit objetoRemovido(objeto);
    tiraDasListas(objeto);
    esqueceNome(objeto->Nome());
    b->m_objetos.erase(b->m_objetos.begin() + i);
    emit selecaoAlterada();
    MarkModified();
}

// Objects go first, last to first, each with its own removal signals, before the band's signal and
// its destruction by erase_if.
void TDocumento::RemoveBanda(TDocBanda *banda) {
    while (!banda->m_objetos.empty())
        RemoveObjeto(banda->m_objetos.back().get());
    emit bandaRemovida(banda);
    Selection.removeAll(banda);
    m_superficie.removeOne(banda);
    esqueceNome(banda->Nome());
    std::erase_if(m_bandas, [banda](const auto &b) { return b.get() == banda; });
    emit ordemBandasAlterada();
    emit selecaoAlterada();
    MarkModified();
}

void TDocumento::MudaBanda(TDocObjeto *objeto, TDocBanda *banda) {
    TDocBanda *velha = objeto->m_banda;
    if (velha == banda)
        return;
    const int i = velha->IndiceObjeto(objeto);
    // Moves the owning pointer into the new band, at the front of its stacking order, then erases
    // the emptied slot from the old band.
    banda->m_objetos.push_back(std::move(velha->m_objetos[static_cast<size_t>(i)]));
    velha->m_objetos.erase(velha->m_objetos.begin() + i);
    objeto->m_banda = banda;
    Notifica(objeto);
}

void TDocumento::TrazerParaFrente(TDocObjeto *objeto) {
    auto &v = objeto->m_banda->m_objetos;
    const int i = objeto->m_banda->IndiceObjeto(objeto);
    // Moves the object to the end of the vector: [A,B,C,D] with i=1 becomes [A,C,D,B].
    std::rotate(v.begin() + i, v.begin() + i + 1, v.end());
    Notifica(objeto);
}

void TDocumento::EnviarParaTraz(TDocObjeto *objeto) {
    auto &v = objeto->m_banda->m_objetos;
    const int i = objeto->m_banda->IndiceObjeto(objeto);
    // Moves the object to index 0: [A,B,C,D] with i=2 becomes [C,A,B,D].
    std::rotate(v.begin(), v.begin() + i, v.begin() + i + 1);
    Notifica(objeto);
}

// Only ASCII letters, digits and underscores count: "_1" passes, "1a" and "Ação" fail.
bool TDocumento::NomeValido(QStringView nome) {
    if (nome.isEmpty())
        return false;
    auto letra = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    };
    if (!letra(nome[0]))
        return false;
    return std::all_of(nome.begin(), nome.end(), [&](QChar c) {
        return letra(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

bool TDocumento::Renomeia(TDocElemento *elemento, const QString &novo) {
    if (!NomeValido(novo) || NomeDeSecaoReservado(novo))
        return false;
    // Finding the element itself under the new key is allowed, so a change of letter case alone
    // succeeds. The old key is removed before the new one is inserted.
    const TDocElemento *outro = ProcuraElemento(novo);
    if ((outro && outro != elemento) || ProcuraSql(novo) ||
        (NomeExternoEmUso && NomeExternoEmUso(novo)))
        return false;
    const QString antigo = elemento->Nome();
    esqueceNome(antigo);
    elemento->m_nome = novo;
    m_nomes.insert(chaveNome(novo), elemento);
    if (elemento->Classe() == TClasseElemento::Campo)
        static_cast<TDocObjeto *>(elemento)->Caption = novo;
    emit elementoRenomeado(elemento, antigo);
    MarkModified();
    return true;
}

void TDocumento::Notifica(TDocElemento *elemento) {
    emit elementoAlterado(elemento);
    MarkModified();
}

// ---- SQL instructions ----

TDocSql *TDocumento::ProcuraSql(QStringView nome) const {
    for (const auto &s : m_sqls)
        if (MesmoTexto(s->Nome, nome))
            return s.get();
    return nullptr;
}

TDocSql *TDocumento::NovaSql(const QString &nome) {
    const QString n = nome.isEmpty() ? NextName(TTipoNome::Sql) : nome;
    if (NomeDeSecaoReservado(n) || NomeEmUso(n))
        GeraErro(QStringLiteral("Nome Inválido ou Existente: \"%1\"").arg(n));
    auto s = std::make_unique<TDocSql>();
    s->Nome = n;
    m_sqls.push_back(std::move(s));
    NotificaSqls();
    return m_sqls.back().get();
}

// The name is copied because erase_if destroys the instruction. SqlCounter restarts at 1 so that
// NextName finds the lowest free number again, e.g. after removing SQL1 from {SQL1, SQL2} the next
// name is SQL1.
void TDocumento::RemoveSql(TDocSql *sql) {
    const QString nome = sql->Nome;
    std::erase_if(m_sqls, [sql](const auto &s) { return s.get() == sql; });
    SqlCounter = 1;
    for (const auto &b : m_bandas)
        for (const auto &o : b->m_objetos)
            if (o->EhCampo() && o->LigSql == nome) {
                o->LigSql.clear();
                o->CampoDb.clear();
                emit elementoAlterado(o.get());
            }
    if (Config.SqlDetalhe == nome)
        Config.SqlDetalhe.clear();
    if (Config.SqlGrupo == nome)
        Config.SqlGrupo.clear();
    NotificaSqls();
}

// Any instruction found under the new name refuses it, this one included, whereas Renomeia lets an
// element match itself. Bound fields and the detail and group choices follow the new name.
bool TDocumento::RenomeiaSql(TDocSql *sql, const QString &novo) {
    if (!NomeValido(novo) || NomeDeSecaoReservado(novo) || ProcuraSql(novo) ||
        ProcuraElemento(novo) || (NomeExternoEmUso && NomeExternoEmUso(novo)))
        return false;
    const QString antigo = sql->Nome;
    sql->Nome = novo;
    for (const auto &b : m_bandas)
        for (const auto &o : b->m_objetos)
            if (o->EhCampo() && o->LigSql == antigo) {
                o->LigSql = novo;
                emit elementoAlterado(o.get());
            }
    if (Config.SqlDetalhe == antigo)
        Config.SqlDetalhe = novo;
    if (Config.SqlGrupo == antigo)
        Config.SqlGrupo = novo;
    NotificaSqls();
    return true;
}

void TDocumento::NotificaSqls() {
    emit sqlsAlteradas();
    MarkModified();
}

void TDocumento::NotificaParametros() {
    // Restores the one-row minimum if an editor left the list empty.
    if (Parametros.isEmpty())
        Parametros.append(linhaVazia());
    emit parametrosAlterados();
    MarkModified();
}

// ---- Names ----

bool TDocumento::NomeEmUso(QStringView nome) const {
    return NomeDeSecaoReservado(nome) || ProcuraElemento(nome) || ProcuraSql(nome) ||
           (NomeExternoEmUso && NomeExternoEmUso(nome));
}

// The counter stops at the first free number without going past it. With Texto1 and Texto2 taken
// and TextCounter at 1, the result is "Texto3" and the counter becomes 3. Calling again before
// that name is registered returns "Texto3" again.
QString TDocumento::NextName(TTipoNome tipo) {
    int *contador = nullptr;
    QString prefixo;
    switch (tipo) {
    case TTipoNome::Texto:
        contador = &TextCounter, prefixo = QStringLiteral("Texto");
        break;
    case TTipoNome::Campo:
        contador = &FieldCounter, prefixo = QStringLiteral("Campo");
        break;
    case TTipoNome::Banda:
        contador = &BandCounter, prefixo = QStringLiteral("Banda");
        break;
    case TTipoNome::Sql:
        contador = &SqlCounter, prefixo = QStringLiteral("SQL");
        break;
    }
    while (NomeEmUso(prefixo + QString::number(*contador)))
        ++*contador;
    return prefixo + QString::number(*contador);
}

// ---- Selection ----

void TDocumento::SelectObject(TDocElemento *elemento, bool add) {
    // Without add, clicking a member of a multi-selection leaves it intact, e.g. {A,B} stays {A,B}
    // when B is clicked. With add, an element of another class than the lead, such as a band added
    // to texts, is ignored without a signal.
    if (!add) {
        if (Selection.size() > 1 && Selection.contains(elemento))
            return;
        Selection = {elemento};
    } else {
        if (Selection.isEmpty() || elemento->Classe() != Selection.first()->Classe())
            return;
        if (!Selection.removeOne(elemento))
            Selection.append(elemento);
    }
    emit selecaoAlterada();
}

void TDocumento::LimpaSelecao() {
    Selection.clear();
    emit selecaoAlterada();
}

// ---- Lifecycle ----

void TDocumento::ClearDocument() {
    // Selection and the clipboard are cleared, and the surface list emptied, before m_bandas
    // destroys the objects. No per-element removal signals are sent, only documentoLimpo, and
    // Modified is left as it was.
    Selection.clear();
    // The clipboard names live objects only: they are all going away.
    ObjectClipboard.clear();
    CutMode = false;
    m_superficie.clear();
    m_bandas.clear();
    m_sqls.clear();
    m_nomes.clear();
    Parametros = {linhaVazia()};
    TextCounter = FieldCounter = BandCounter = SqlCounter = 1;
    emit documentoLimpo();
    emit selecaoAlterada();
}

// The paper name survives the reset of Config. ReportLines, ReportColumns, the spacing flag and
// TipoPermissaoU are left as they are.
void TDocumento::LimpaRelatorio() {
    ClearDocument();
    FonteDefault = 2;
    DefaultFontSize = 10;
    const QString tamDoc = Config.TamDoc;
    Config = TConfiguracoesGerais{};
    Config.TamDoc = tamDoc;
    LineHeight = LineHeightPadrao;
    ColumnWidth = ColumnWidthPadrao;
    GroupFields.clear();
    ReportFile.clear();
    emit configuracoesAlteradas();
    emit arquivoAlterado();
    ClearModified();
}

void TDocumento::CheckFieldLinks() const {
    // Trimming makes a blank-only link count as missing. Bands are checked in creation order and
    // objects in stacking order, and the first failure stops the check.
    for (const auto &b : m_bandas)
        for (const auto &o : b->m_objetos)
            if (o->EhCampo() && (o->LigSql.trimmed().isEmpty() || o->CampoDb.trimmed().isEmpty()))
                GeraErro(QStringLiteral("Ligação para o campo \"%1\" é inválida!").arg(o->Nome()));
}

// ---- Selection ----

TDocObjeto *TDocumento::ObjetoLider() const {
    TDocElemento *e = Lead();
    // Any non-band lead is a text or field, which is what makes the static_cast valid.
    return e && e->Classe() != TClasseElemento::Banda ? static_cast<TDocObjeto *>(e) : nullptr;
}

TDocBanda *TDocumento::BandaLider() const {
    TDocElemento *e = Lead();
    return e && e->Classe() == TClasseElemento::Banda ? static_cast<TDocBanda *>(e) : nullptr;
}

QList<TDocObjeto *> TDocumento::ObjetosSelecionados() const {
    QList<TDocObjeto *> r;
    for (TDocElemento *e : Selection)
        if (e->Classe() != TClasseElemento::Banda)
            r.append(static_cast<TDocObjeto *>(e));
    return r;
}

QList<TDocBanda *> TDocumento::BandasSelecionadas() const {
    QList<TDocBanda *> r;
    for (TDocElemento *e : Selection)
        if (e->Classe() == TClasseElemento::Banda)
            r.append(static_cast<TDocBanda *>(e));
    return r;
}
