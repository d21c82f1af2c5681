// The band layout: pages are laid out one at a time, on demand, by walking the
// rows of the detail instruction and placing bands one below the other while
// they fit above the space kept for the bands that must end the page.  Every
// placed band's objects become records of the page store.
//
// Only the current row and the one before it are ever needed: group footers
// are placed with the previous row's values (one step back), so the detail
// query's scrollable cursor keeps a small window of rows and a run's memory
// does not grow with the rows.
#include "base/erro.h"
#include "base/uutils.h"
#include "data/speedquery.h"
#include "report/paginas.h"
#include "report/valores.h"

#include <algorithm>

namespace {
bool nulo(const QVariant &v) {
    return !v.isValid() || v.isNull();
}

// Group values compare as variants: two Nulls are equal, a Null differs from
// any value.
bool mesmoValor(const QVariant &a, const QVariant &b) {
    const bool na = nulo(a), nb = nulo(b);
    if (na || nb)
        return na && nb;
    return a == b;
}

} // namespace

TRelSql &TRegRel::sqlDetalhe() const {
    TRelSql *sql = SqlDetalheFonte();
    return sql ? *sql : SqlPorNome(SqlDetalhe);
}

TDatasetsAdapter &TRegRel::fonteDetalhe() const {
    TRelSql &sql = sqlDetalhe();
    if (!sql.Consulta())
        GeraErro(QStringLiteral("A instrução SQL de detalhe \"%1\" não tem texto").arg(sql.Nome()));
    return sql.Adaptador();
}

void TRegRel::ZeraGrupo(int g) {
    for (TExpressaoBase *e : m_expressoes)
        if (e->Grupo == g)
            e->Zerar();
}

void TRegRel::IniciaExecucao() {
    fonteDetalhe(); // a report without detail rows cannot run
    Pagina = 1;
    ContadorLinhas = 0;
    if (Continuacao) {
        DeslocamentoLinha = LinhaAtual - 1;
    } else {
        LinhaAtual = 1;
        DeslocamentoLinha = 0;
    }
    TituloPendente = true;
    PaginaAlvo = 0;
    Terminado = false;
    CabecalhosLiberados = true;
    for (TCampoGrupo &g : CamposGrupo)
        g.Fechado = true;
    for (TExpressaoBase *e : m_expressoes)
        e->Habilitada = true;
    ZeraGrupo(0);
    QuebraPendente = false;
    PrimeiroCabecalhoGrupo = false;
    UltimaBandaRecusada = nullptr;
    QuebraAtiva = true;
    m_camposGrupoDetalhe.assign(CamposGrupo.size(), nullptr);
    m_brutosGrupo.assign(CamposGrupo.size(), TValorBruto());
    m_brutosGrupoValidos.assign(CamposGrupo.size(), false);
    m_bandasExecucaoValidas = false;
    for (int tipo = 0; tipo < 8; ++tipo)
        m_bandasExecucao[tipo] = ProcuraBanda(tipo, -1);
    m_bandasExecucaoValidas = true;
    m_linhaContada = 0;
    m_situacoes.clear();
    // Bands do not change during a run: the room kept for the running
    // subtotals is measured once.
    m_alturaRodapesFixos = -1;
    m_alturaRodapesFixos = alturaRodapesFixos();

    TCabecalhoPaginas cab;
    cab.Largura = Largura;
    cab.Altura = Altura;
    cab.E8LinhasPol = E8LinhasPol;
    cab.ModeloImpressora = ModeloImpressora;
    cab.Continuo = Continuo;
    cab.RelsContinuo = RelsContinuo;
    cab.Continuacao = Continuacao;
    cab.Porta = Porta;
    const QString dir = DiretorioPaginas.isEmpty() ? DiretorioPaginasPadrao() : DiretorioPaginas;
    if (!m_paginas || m_paginas->Diretorio() != dir)
        m_paginas = std::make_unique<TArquivoPaginas>(dir);
    m_paginas->Cria(cab);
}

TSpeedField *TRegRel::campoDetalhe(int nivel) {
    return campoDetalhe(fonteDetalhe(), nivel);
}

inline TSpeedField *TRegRel::campoDetalhe(TDatasetsAdapter &det, int nivel) {
    TSpeedField *&campo = m_camposGrupoDetalhe[size_t(nivel)];
    if (campo && det.EhSpeed())
        return campo;
    // Fields of a query stay put until it is opened again; a framework
    // dataset's wrapper is re-pointed at every lookup.
    TSpeedField *c = det.FieldByName(CamposGrupo[size_t(nivel)].Nome);
    if (det.EhSpeed())
        campo = c;
    return c;
}

QVariant TRegRel::valorDetalhe(int nivel) {
    return campoDetalhe(nivel)->AsVariant();
}

namespace {
// Whether two raw values of a column of that type are sure to read as equal
// variants: the same integer, text bytes or non-NaN number, where the
// reading is a plain conversion whose equality holds for equal inputs.
bool mesmoBruto(const TValorBruto &a, const TValorBruto &b, TFieldType tipo) {
    if (a.tipo != b.tipo)
        return false;
    switch (tipo) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftLargeint:
        return a.tipo == TValorBruto::Nulo ||
               (a.tipo == TValorBruto::Inteiro && a.inteiro == b.inteiro);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return a.tipo == TValorBruto::Nulo ||
               (a.tipo == TValorBruto::Inteiro && a.inteiro == b.inteiro) ||
               (a.tipo == TValorBruto::Real && a.real == b.real); // NaN never equals
    case ftString:
    case ftMemo:
    case ftUnknown:
        return a.tipo == TValorBruto::Nulo ||
               (a.tipo == TValorBruto::Inteiro && a.inteiro == b.inteiro) ||
               (a.tipo == TValorBruto::Texto && a.texto == b.texto);
    default:
        return a.tipo == TValorBruto::Nulo;
    }
}
} // namespace

// The group field has the value it had at its header.  Rows of one group
// mostly repeat the very same raw value, which is compared as it is; any
// other case compares the variants, two Nulls equal and a Null different
// from any value.
bool TRegRel::mesmoGrupo(TDatasetsAdapter &det, int nivel) {
    TSpeedField *campo = campoDetalhe(det, nivel);
    const TValorBruto *bruto = campo->Bruto();
    if (bruto && m_brutosGrupoValidos[size_t(nivel)] &&
        mesmoBruto(*bruto, m_brutosGrupo[size_t(nivel)], campo->DataType()))
        return true;
    return mesmoValor(campo->AsVariant(), CamposGrupo[size_t(nivel)].UltimoValor);
}

void TRegRel::guardaValorGrupo(int nivel) {
    TSpeedField *campo = campoDetalhe(nivel);
    CamposGrupo[size_t(nivel)].UltimoValor = campo->AsVariant();
    const TValorBruto *bruto = campo->Bruto();
    m_brutosGrupoValidos[size_t(nivel)] = bruto != nullptr;
    if (bruto)
        m_brutosGrupo[size_t(nivel)] = *bruto;
}

inline TRelBanda *TRegRel::banda(int tipo, int grupo) const {
    if (grupo == -1 && m_bandasExecucaoValidas && tipo >= 0 && tipo < 8)
        return m_bandasExecucao[tipo];
    return ProcuraBanda(tipo, grupo);
}

void TRegRel::GeraPagina() {
    if (Terminado)
        return;
    if (!m_paginas || !m_paginas->Aberto())
        GeraErro(QStringLiteral("Relatório não está aberto!"));
    TDatasetsAdapter &det = fonteDetalhe();
    m_paginas->MarcaInicioPagina();
    if (Pagina > 1 || !Continuacao) {
        LinhaAtual = 1;
        DeslocamentoLinha = 0;
        ++ContadorPaginas;
    }
    if (OnNewPage)
        OnNewPage(Pagina);

    corpoPagina();

    const int niveis = int(CamposGrupo.size());
    if (det.Eof()) {
        bool todos = true;
        for (int i = niveis - 1; i >= 2; --i) {
            if (CamposGrupo[size_t(i)].Fechado)
                continue;
            if (!ImprimeBanda(tbBaixoGrupo, i)) {
                todos = false;
                break;
            }
            CamposGrupo[size_t(i)].Fechado = true;
        }
        if (todos && ImprimeBanda(tbSumario, -1))
            Terminado = true;
    } else {
        // Running subtotals at the end of every page inside their group.
        QuebraAtiva = false;
        for (int i = 2; i < niveis; ++i) {
            const TRelBanda *b = ProcuraBanda(tbBaixoGrupo, i);
            if (b && b->ImpMudaPg && !CamposGrupo[size_t(i)].Fechado)
                ImprimeBanda(tbBaixoGrupo, i);
        }
        QuebraAtiva = true;
    }
    ImprimeBanda(tbBaixoPagina, -1);
    ++Pagina;

    if (!Terminado)
        verificaAvanco();
}

// Pages after the first are laid out alike from the run state they start
// with: a page that ends in the state it started with, or in the state of two
// pages back, would be followed by the same pages forever (a band taller than
// the room a page has for it).  That is an error, not an endless run.
void TRegRel::verificaAvanco() {
    std::vector<qintptr> s;
    s.push_back(sqlDetalhe().Consulta()->RecNo());
    s.push_back(fonteDetalhe().Eof());
    s.push_back(CabecalhosLiberados);
    s.push_back(QuebraPendente);
    s.push_back(PrimeiroCabecalhoGrupo);
    s.push_back(reinterpret_cast<qintptr>(UltimaBandaRecusada));
    for (const TCampoGrupo &g : CamposGrupo)
        s.push_back(g.Fechado);
    if (Pagina > 2 && std::find(m_situacoes.begin(), m_situacoes.end(), s) != m_situacoes.end()) {
        const QString banda =
            UltimaBandaRecusada ? NomeTipoBanda(UltimaBandaRecusada->Tipo()) : QStringLiteral("?");
        GeraErro(QStringLiteral("A banda \"%1\" não cabe na página de %2 linhas: o relatório "
                                "não pode continuar (página %3)")
                     .arg(banda)
                     .arg(Altura)
                     .arg(Pagina - 1));
    }
    m_situacoes.push_back(std::move(s));
    if (m_situacoes.size() > 2)
        m_situacoes.erase(m_situacoes.begin());
}

void TRegRel::corpoPagina() {
    TDatasetsAdapter &det = fonteDetalhe();
    const int niveis = int(CamposGrupo.size());
    bool primeiroDetalhe = true;

    if (LinhaAtual == 1)
        ImprimeBanda(tbCabecalhoPagina, -1); // a continued first page has none
    ZeraGrupo(1);
    if (TituloPendente) {
        ImprimeBanda(tbTitulo, -1);
        TituloPendente = false;
    }
    if (Pagina > 1 && CabecalhosLiberados)
        RepeteCabecalhos();

    while (!det.Eof()) {
        bool cabecalhoColuna = false;
        bool detalhe = true;

        // Group headers, outermost first.
        bool algumFechado = false;
        for (int i = 2; i < niveis; ++i)
            algumFechado = algumFechado || CamposGrupo[size_t(i)].Fechado;
        if (CabecalhosLiberados && algumFechado) {
            if (!SqlGrupo.isEmpty())
                posicionaGrupo();
            for (int i = 2; i < niveis; ++i) {
                TCampoGrupo &g = CamposGrupo[size_t(i)];
                if (!g.Fechado)
                    continue;
                cabecalhoColuna = !CabColGrupo;
                ZeraGrupo(i);
                ContadorLinhas = 0;
                // The group's first row is counted here; the detail step
                // below skips these expressions once.
                for (TExpressaoBase *e : m_expressoes)
                    if (e->Grupo == i) {
                        e->Acumular();
                        e->Habilitada = false;
                    }
                if (!ImprimeBanda(tbCabecalhoGrupo, i)) {
                    for (TExpressaoBase *e : m_expressoes)
                        if (e->Grupo == i)
                            e->Habilitada = true;
                    return;
                }
                guardaValorGrupo(i);
                g.Fechado = false;
            }
        }

        // Group changes: the first level whose value changed, and every
        // open level inside it.
        bool algumMudou = false;
        for (int i = 2; i < niveis; ++i) {
            TCampoGrupo &g = CamposGrupo[size_t(i)];
            if (!mesmoGrupo(det, i)) {
                g.Mudou = true;
                for (int j = i + 1; j < niveis; ++j)
                    CamposGrupo[size_t(j)].Mudou = !CamposGrupo[size_t(j)].Fechado;
                algumMudou = true;
                break;
            }
            g.Mudou = false;
        }

        // Group footers, innermost first, with the previous row's values.
        // Without a change there is none to place, and the step back and
        // forth would leave the position where it is.
        if (algumMudou)
            det.Prior();
        if (algumMudou && !det.Bof()) {
            bool fimPagina = false;
            for (int n = niveis - 1; n >= 2; --n) {
                TCampoGrupo &g = CamposGrupo[size_t(n)];
                if (!g.Mudou)
                    continue;
                if (const TRelBanda *b = ProcuraBanda(tbBaixoGrupo, n)) {
                    const bool colocado = ImprimeBanda(tbBaixoGrupo, n);
                    g.Fechado = colocado || b->ImpMudaPg;
                    if (!colocado) {
                        CabecalhosLiberados = false;
                        fimPagina = true;
                        break;
                    }
                } else {
                    g.Fechado = true;
                }
                detalhe = false;
                CabecalhosLiberados = true;
            }
            det.Next();
            if (fimPagina)
                return;
        }
        if (!detalhe)
            continue; // the headers of the new group come first

        if (primeiroDetalhe || cabecalhoColuna) {
            if (!ImprimeBanda(tbCabecalhoColuna, -1))
                return;
            primeiroDetalhe = false;
        }
        if (CabeNaPagina(tbDetalhe, -1)) {
            // A row whose band is held back by a page change (MudaPagina on
            // the detail) is counted once, not again on the next page.
            const int registro = sqlDetalhe().Consulta()->RecNo();
            if (registro != m_linhaContada) {
                m_linhaContada = registro;
                ++ContadorLinhas;
                for (TExpressaoBase *e : m_expressoes)
                    e->Acumular();
            }
            for (TExpressaoBase *e : m_expressoes)
                e->Habilitada = true;
        }
        if (!ImprimeBanda(tbDetalhe, -1))
            return;
        det.Next();
    }
}

void TRegRel::posicionaGrupo() {
    TRelSql &sql = SqlPorNome(SqlGrupo);
    TDatasetsAdapter &grupo = sql.Adaptador();
    const int niveis = int(CamposGrupo.size());
    bool achou;
    if (niveis == 3) {
        achou = grupo.Locate(CamposGrupo[2].Nome, valorDetalhe(2));
    } else {
        QStringList nomes;
        TVariantArray valores;
        for (int i = 2; i < niveis; ++i) {
            nomes << CamposGrupo[size_t(i)].Nome;
            valores << valorDetalhe(i);
        }
        achou = grupo.Locate(nomes.join(QLatin1Char(';')), QVariant(valores));
    }
    if (!achou)
        grupo.Last(); // the empty row appended when the report was opened
}

inline int TRegRel::alturaRodapesFixos() const {
    if (m_alturaRodapesFixos >= 0)
        return m_alturaRodapesFixos;
    int h = 0;
    for (int i = 0; i < NumeroBandas(); ++i) {
        const TRelBanda &b = Bandas(i);
        if (b.Tipo() == tbBaixoGrupo && b.ImpMudaPg)
            h += b.Altura;
    }
    return h;
}

// The object's record as its text stands (a function text has been
// computed by the caller).
inline void TRegRel::gravaObjeto(const TRelObj &objeto) {
    TCabecaRegistro r;
    r.TipoImpressao = objeto.TipoImpressao();
    r.Altura = objeto.Altura();
    r.Largura = objeto.Largura();
    r.Linha = LinhaAtual + objeto.Linha() - 2 - DeslocamentoLinha;
    r.Coluna = objeto.Coluna();
    r.Alinhamento = objeto.Alinhamento();
    // Every line followed by CR LF, encoded from the lines themselves.
    const QStringList &texto = objeto.Texto();
    if (texto.size() == 1) {
        m_paginas->GravaLinha(r, texto.front());
    } else {
        TRegistroTexto completo;
        static_cast<TCabecaRegistro &>(completo) = r;
        m_paginas->GravaRegistro(completo, texto);
    }
}

bool TRegRel::ImprimeBanda(int tipo, int grupo) {
    TRelBanda *b = banda(tipo, grupo);
    if (!b)
        return true;

    bool resultado = true;
    bool quebraDepois = false;
    if (b->MudaPagina && QuebraAtiva) {
        if (QuebraPendente) {
            // The page change has happened: a footer was placed before it,
            // any other band now goes at the top of the new page.
            QuebraPendente = false;
            if (tipo == tbBaixoGrupo)
                return true;
        } else if (tipo != tbCabecalhoGrupo || PrimeiroCabecalhoGrupo || Pagina > 1) {
            resultado = false;
            if (tipo != tbBaixoGrupo) {
                QuebraPendente = true;
                return false;
            }
            // A footer is placed now and ends the page; the change is due
            // only once it has really been placed (one that does not fit is
            // placed on the next page first).
            quebraDepois = true;
        } else {
            PrimeiroCabecalhoGrupo = true;
        }
    }

    const TRelBanda *rodape = banda(tbBaixoPagina, -1);
    if (tipo == tbBaixoPagina && (BaixoRodape || SumarioRodape)) {
        LinhaAtual = Altura - b->Altura + 1;
    } else {
        qint64 fim = qint64(LinhaAtual) + b->Altura;
        if (tipo != tbBaixoPagina && rodape)
            fim += rodape->Altura;
        if (tipo == tbCabecalhoColuna)
            fim += BandaPorTipo(tbDetalhe, -1).Altura;
        // The running subtotals are placed before the page footer, never
        // after it: their room is kept under every band but that footer.
        if (tipo != tbBaixoGrupo && tipo != tbBaixoPagina)
            fim += alturaRodapesFixos();
        if (fim > Altura) {
            UltimaBandaRecusada = b;
            return false;
        }
    }
    if (quebraDepois)
        QuebraPendente = true;
    if (tipo == tbSumario && SumarioRodape)
        LinhaAtual = Altura - (rodape ? rodape->Altura : 0) - b->Altura + 1;

    if (PaginaAlvo == 0 || PaginaAlvo == Pagina) {
        PreencheCampos(*this, *b);
        for (int i = 0; i < b->NumeroTextos(); ++i) {
            TRelTexto &texto = b->Textos(i);
            if (texto.Funcao() != fnNormal)
                CalculaFuncao(*this, texto,
                              Relogio ? TRelogio(Relogio) : TRelogio(RelogioDoSistema));
            gravaObjeto(texto);
        }
        for (int i = 0; i < b->NumeroCampos(); ++i)
            gravaObjeto(b->Campos(i));
    }
    LinhaAtual += b->Altura;
    return resultado;
}

bool TRegRel::CabeNaPagina(int tipo, int grupo) {
    const TRelBanda *b = banda(tipo, grupo);
    if (!b || b->MudaPagina)
        return true;
    if (tipo == tbBaixoPagina && (BaixoRodape || SumarioRodape))
        return true;
    if (tipo == tbBaixoGrupo && b->ImpMudaPg)
        return true;
    qint64 fim = qint64(LinhaAtual) + b->Altura;
    if (tipo != tbBaixoPagina)
        fim += alturaRodapesFixos();
    const TRelBanda *rodape = banda(tbBaixoPagina, -1);
    if (tipo != tbBaixoPagina && rodape)
        fim += rodape->Altura;
    if (tipo == tbCabecalhoColuna)
        fim += BandaPorTipo(tbDetalhe, -1).Altura;
    return fim <= Altura;
}

// Only the headers of groups still open are repeated: a closed group's header
// is due in the page body anyway (it would print twice).  A repeated header
// starts no group, so its MudaPagina does not apply: otherwise the repetition
// would itself ask for a page change, and a header with both flags would
// never be printed again and the run would never end.
void TRegRel::RepeteCabecalhos() {
    const bool quebraAtiva = QuebraAtiva;
    QuebraAtiva = false;
    for (int i = 2; i < int(CamposGrupo.size()); ++i) {
        const TRelBanda *b = ProcuraBanda(tbCabecalhoGrupo, i);
        if (b && b->ImpMudaPg && b != UltimaBandaRecusada && !CamposGrupo[size_t(i)].Fechado)
            ImprimeBanda(tbCabecalhoGrupo, i);
    }
    QuebraAtiva = quebraAtiva;
}

void TRegRel::GeraAtePagina(int n) {
    if (n < Pagina)
        return;
    PaginaAlvo = n;
    while (!Terminado && n >= Pagina)
        GeraPagina();
    PaginaAlvo = 0;
}

void TRegRel::GeraTodas() {
    while (!Terminado)
        GeraPagina();
}
