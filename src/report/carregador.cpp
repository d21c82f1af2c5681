// The engine's load of a report file into the document.  Positions and sizes
// in the file are design pixels: a line is "EntreLinhas" pixels high and a
// column is the cell width of the object's print type.
#include "base/erro.h"
#include "base/regini.h"
#include "base/uutils.h"
#include "report/modelo.h"

#include <QFileInfo>
#include <limits>

namespace {
// Section names of the report file; SqlsLists and SqlsListsU are keyed like Sqls, one entry per
// instruction.
const QString kGlobal = QStringLiteral("Global");
const QString kSqls = QStringLiteral("Sqls");
const QString kSqlsLists = QStringLiteral("SqlsLists");
const QString kSqlsListsU = QStringLiteral("SqlsListsU");
const QString kParametros = QStringLiteral("Parametros");
constexpr int kFuncaoGrupo = 6; // the text function that totals a group expression

// Keeps the engine marked as loading until the load ends, however it ends.
class MarcaCarga {
public:
    explicit MarcaCarga(bool &marca) : m_marca(marca) { m_marca = true; }
    ~MarcaCarga() { m_marca = false; }
    // Copies are refused: a copy's destructor would clear the flag while the load is still
    // running.
    MarcaCarga(const MarcaCarga &) = delete;
    MarcaCarga &operator=(const MarcaCarga &) = delete;

private:
    // Held by reference, so the object must not outlive the engine member it marks.
    bool &m_marca;
};

// A converted position that does not fit a 32-bit integer cannot lie on the
// page either: it fails as the property's own check would.
int geometria(long double valor, const TRelObj &obj, const char *propriedade) {
    // The negated test also rejects NaN, which satisfies neither bound.
    if (!(valor >= std::numeric_limits<int>::min() && valor <= std::numeric_limits<int>::max()))
        obj.ErroGeometria(propriedade);
    // Once in range, the cast truncates toward zero; the callers round beforehand where a fraction
    // can occur.
    return static_cast<int>(valor);
}

// Item i of a row read from the file; a row too short fails through ErroIndiceLista instead of
// being read past its end.
const QString &item(const QStringList &lista, qsizetype i) {
    if (i >= lista.size())
        ErroIndiceLista(i);
    return lista[i];
}

// Band types that need no group, matched exactly, case included; -1 sends the caller to the
// "type/field" form of group bands.
int tipoBandaSimples(const QString &t) {
    static const struct {
        const char16_t *texto;
        int tipo;
    } tabela[] = {{u"Cabeçalho de Página", tbCabecalhoPagina},
                  {u"Título", tbTitulo},
                  {u"Cabeçalho de Coluna", tbCabecalhoColuna},
                  {u"Detalhe", tbDetalhe},
                  {u"Sumário", tbSumario},
                  {u"Baixo de Página", tbBaixoPagina}};
    for (const auto &e : tabela)
        if (t == QStringView(e.texto))
            return e.tipo;
    return -1;
}

// Each row is a list: item 1 is the name, 2 the label, 3 the type, 4 the size, 5 the precision, 6
// the options and 7 the default; item 0 is not read.
void carregaParametros(const TRegIniFile &ini, std::vector<TRecParam> &parametros) {
    QStringList chaves;
    ini.ReadSection(kParametros, chaves);
    // Rows are read as Linha1..LinhaN whatever the keys are called.
    for (qsizetype k = 1; k <= chaves.size(); ++k) {
        QStringList l;
        ini.ReadList(kParametros, QStringLiteral("Linha%1").arg(k), l);
        TRecParam p;
        // A row needs at least four items, a Texto row five and a Numerico row six, or item fails
        // and the load stops.
        p.Nome = item(l, 1);
        p.Rotulo = item(l, 2);
        // Options and default are optional trailing items; a shorter row leaves them as TRecParam
        // starts them.
        if (l.size() >= 7)
            p.Opcoes = l[6];
        if (l.size() >= 8)
            p.ValorPadrao = l[7];
        // A type matching none of the names below leaves Tipo as TRecParam starts it, and the row
        // is still added.
        const QString &tipo = item(l, 3);
        if (MesmoTexto(tipo, u"Numerico")) {
            p.Tipo = tpNumero;
            p.Tamanho = TextoParaInteiro(item(l, 4));
            const QString &precisao = item(l, 5);
            // A blank precision gives 0 without converting anything.
            p.Precisao = precisao.trimmed().isEmpty() ? 0 : InteiroOuZero(precisao);
        } else if (MesmoTexto(tipo, u"Data")) {
            p.Tipo = tpData;
        } else if (MesmoTexto(tipo, u"Data / Hora")) {
            p.Tipo = tpDataHora;
        } else if (MesmoTexto(tipo, u"Booleano")) {
            p.Tipo = tpBooleano;
        } else if (MesmoTexto(tipo, u"Texto")) {
            p.Tipo = tpTexto;
            p.Tamanho = TextoParaInteiro(item(l, 4));
        }
        parametros.push_back(std::move(p));
    }
}

// Creates the band of a TPanel section and reads its height and page-break flags; the objects that
// follow attach to it.
TRelBanda &carregaBanda(TRegRel &rel, const TRegIniFile &ini, const QString &secao,
                        int entreLinhas) {
    const QString t = ini.ReadString(secao, QStringLiteral("Type"), QString());
    int tipo = tipoBandaSimples(t);
    int nivel = -1;
    if (tipo < 0) {
        const QStringList partes = Separa(t, QLatin1Char('/'));
        if (partes.size() != 2)
            GeraErro(QStringLiteral("Dados da Banda estão inconsistentes: ") + t);
        // "Cabeçalho de Grupo/CLIENTE" is the header of the group whose field is CLIENTE; any
        // other first part is taken as a group footer. The search starts at 2, where Carrega puts
        // the first group field, and a name found nowhere leaves the level at -1, which also skips
        // the duplicate test.
        tipo = partes[0] == QStringView(u"Cabeçalho de Grupo") ? tbCabecalhoGrupo : tbBaixoGrupo;
        // The field is matched exactly, case included; the last match wins.
        for (size_t i = 2; i < rel.CamposGrupo.size(); ++i)
            if (rel.CamposGrupo[i].Nome == partes[1])
                nivel = static_cast<int>(i);
    }
    // A second header or footer of the same group would never be printed.
    if (nivel != -1 && rel.ProcuraBanda(tipo, nivel))
        GeraErro(QStringLiteral("Banda já Existe!"));
    TRelBanda &banda = rel.NovaBanda(tipo, -1);
    banda.Grupo = nivel;
    const int altura = ini.ReadInteger(secao, QStringLiteral("Height"), 0);
    if (altura < 0)
        GeraErro(QStringLiteral("Altura da banda \"%1\" inválida: %2").arg(secao).arg(altura));
    // Design pixels become whole lines by integer division: 40 pixels at 19 per line give 2 lines,
    // the remainder dropped.
    banda.Altura = altura / entreLinhas;
    banda.MudaPagina = ini.ReadBool(secao, QStringLiteral("MudaPagina"), false);
    banda.ImpMudaPg = ini.ReadBool(secao, QStringLiteral("ImpMudaPg"), false);
    return banda;
}

// Adds a TTexto or TCampo section to the current band, then reads what both share: print type,
// mask, geometry and alignment.
void carregaObjeto(TRegRel &rel, const TRegIniFile &ini, const QString &secao, TRelBanda &banda,
                   bool ehTexto, int entreLinhas) {
    TRelObj *obj = nullptr;
    if (ehTexto) {
        TRelTexto &t = banda.NovoTexto(secao);
        ini.ReadList(secao, QStringLiteral("Text"), t.Texto());
        t.DefineFuncao(
            static_cast<std::uint8_t>(ini.ReadInteger(secao, QStringLiteral("Funcao"), 0)));
        if (t.Funcao() == kFuncaoGrupo) {
            const int grupo = ini.ReadInteger(secao, QStringLiteral("GrupoSistema"), -1);
            // The expression totals over CamposGrupo[grupo]: a level the report
            // does not have would total over nothing.
            if (grupo < -1 || grupo >= static_cast<int>(rel.CamposGrupo.size()))
                GeraErro(
                    QStringLiteral("%1: Valor de GrupoSistema inválido: %2").arg(secao).arg(grupo));
            t.DefineGrupoSistema(grupo);
            t.DefineExpressaoGrupo(
                ini.ReadString(secao, QStringLiteral("ExpressaoGrupo"), QString()));
        }
        obj = &t;
    } else {
        TRelCampo &c = banda.NovoCampo(secao);
        c.DefineLigSql(ini.ReadString(secao, QStringLiteral("LigSql"), QString()));
        c.DefineCampoDb(ini.ReadString(secao, QStringLiteral("CampoDb"), QString()));
        obj = &c;
    }
    obj->DefineTipoImpressao(
        TipoImpressaoDoArquivo(ini.ReadInteger(secao, QStringLiteral("TypePrint"), 2)));
    obj->DefineMascara(ini.ReadString(secao, QStringLiteral("Mascara"), QString()));

    // The cell width depends on the print type set just above, so the type must be defined before
    // any column is converted.
    const long double w = LarguraCelula(obj->TipoImpressao());
    const qint64 linha = ini.ReadInteger(secao, QStringLiteral("Line"), 0);
    const long double coluna = ini.ReadInteger(secao, QStringLiteral("Colum"), 0);
    const int altura = ini.ReadInteger(secao, QStringLiteral("Height"), 0);
    const long double largura = ini.ReadInteger(secao, QStringLiteral("Width"), 0);
    obj->DefineLinha(geometria(linha / entreLinhas + 1, *obj, "Linha"));
    obj->DefineColuna(geometria(ArredondaPar(coluna / w + 1), *obj, "Coluna"));
    // An int divided by a positive int always fits, so the height needs no range check.
    obj->DefineAltura(altura / entreLinhas);
    obj->DefineLargura(geometria(ArredondaPar(largura / w), *obj, "Largura"));

    // Alignment is matched exactly, case included; any other text, or none, gives 0.
    const QString alinhamento = ini.ReadString(secao, QStringLiteral("Alignment"), QString());
    if (alinhamento == QLatin1String("Direita"))
        obj->DefineAlinhamento(1);
    else if (alinhamento == QLatin1String("Centro"))
        obj->DefineAlinhamento(2);
    else
        obj->DefineAlinhamento(0);
}
} // namespace

// m_relatorio is set only after a load that did not throw, so a failed load leaves it empty.
void TRegRel::Carrega(const QString &arquivo) {
    LimpaRelatorio();
    m_relatorio.clear();
    // Existence is tested on the disk path, while the report keeps the name as given.
    const QString caminho = CaminhoNoDisco(arquivo);
    if (arquivo.isEmpty() || !QFileInfo::exists(caminho))
        GeraErro(QStringLiteral("Arquivo Não Existente: ") + arquivo);
    const TRegIniFile ini(caminho);
    Carrega(ini);
    m_relatorio = arquivo;
}

void TRegRel::Carrega(const TRegIniFile &ini) {
    LimpaRelatorio();
    m_relatorio.clear();
    MarcaCarga marca(m_carregando);
    Parametros.clear();

    Altura = ini.ReadInteger(kGlobal, QStringLiteral("Height"), 65);
    Largura = ini.ReadInteger(kGlobal, QStringLiteral("Width"), 80);
    SqlDetalhe = ini.ReadString(kGlobal, QStringLiteral("SqlDetalhe"), QString());
    SqlGrupo = ini.ReadString(kGlobal, QStringLiteral("SqlGrupo"), QString());
    const int entreLinhas = ini.ReadInteger(kGlobal, QStringLiteral("EntreLinhas"), 19);
    BaixoRodape = ini.ReadBool(kGlobal, QStringLiteral("Baixo_Rodape"), false);
    SumarioRodape = ini.ReadBool(kGlobal, QStringLiteral("Sumario_Rodape"), false);
    CabColGrupo = ini.ReadBool(kGlobal, QStringLiteral("CabColGrupo"), false);
    Continuo = ini.ReadBool(kGlobal, QStringLiteral("Rel_Continuo"), false);
    // The report loaded before decides whether this run continues its page.
    Continuacao = RelsContinuo;
    RelsContinuo = ini.ReadBool(kGlobal, QStringLiteral("Rels_Continuo"), false);

    const QStringList grupos =
        Separa(ini.ReadString(kGlobal, QStringLiteral("CamposGrupo"), QString()), u',');
    // Two entries come before the file's group fields: "A,B" gives four entries, with A at index 2
    // and B at 3, the levels bands and GrupoSistema refer to.
    CamposGrupo.assign(static_cast<size_t>(grupos.size()) + 2, TCampoGrupo{});
    for (qsizetype i = 0; i < grupos.size(); ++i)
        CamposGrupo[static_cast<size_t>(i) + 2].Nome = grupos[i];

    // Every position is divided by the line height, and a page without lines
    // or columns can hold nothing: refuse them before they are used.
    if (entreLinhas <= 0)
        GeraErro(QStringLiteral("Valor de EntreLinhas inválido: %1").arg(entreLinhas));
    if (Altura <= 0)
        GeraErro(QStringLiteral("Valor de Height inválido: %1").arg(Altura));
    if (Largura <= 0)
        GeraErro(QStringLiteral("Valor de Width inválido: %1").arg(Largura));
    // Only 15 pixels per line selects 1/8-inch spacing; the outputs use 1/6 inch otherwise.
    E8LinhasPol = entreLinhas == 15;

    // Each key of Sqls is one instruction; its field list is the SqlsLists entry followed by the
    // SqlsListsU entry under the same key.
    QStringList chaves;
    ini.ReadSection(kSqls, chaves);
    for (const QString &chave : chaves) {
        TRelSql &sql = NovaSql(chave);
        ini.ReadList(kSqls, chave, sql.Texto);
        QStringList manuais;
        ini.ReadList(kSqlsLists, chave, sql.Campos);
        ini.ReadList(kSqlsListsU, chave, manuais);
        sql.Campos += manuais;
    }

    // Looked up after every instruction exists, so the detail one is found wherever it stands in
    // the section.
    m_sqlDetalhe = &SqlPorNome(SqlDetalhe);

    carregaParametros(ini, Parametros);

    // Sections are walked in file order: each object belongs to the last TPanel read before it,
    // and sections of any other class are skipped.
    QStringList secoes;
    ini.ReadSections(secoes);
    TRelBanda *banda = nullptr;
    for (const QString &secao : secoes) {
        const QString classe = ini.ReadString(secao, QStringLiteral("Class"), QString());
        if (classe == QLatin1String("TPanel")) {
            banda = &carregaBanda(*this, ini, secao, entreLinhas);
        } else if (MesmoTexto(classe, u"TTexto") || MesmoTexto(classe, u"TCampo")) {
            if (!banda)
                GeraErro(QStringLiteral(
                             "Objeto \"%1\" fora de banda: sua seção vem antes da primeira banda")
                             .arg(secao));
            carregaObjeto(*this, ini, secao, *banda, classe == QLatin1String("TTexto"),
                          entreLinhas);
        }
    }
}
