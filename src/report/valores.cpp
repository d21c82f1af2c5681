#include "report/valores.h"

#include "base/datahora.h"
#include "base/digitos.h"
#include "base/regional.h"
#include "data/adapter.h"
#include "data/valor.h"
#include "report/mascara.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A counter: its digits, or through the numeric picture.
QString contagem(long long n, const QString &mascara, const TConfigRegional &config) {
    return mascara.isEmpty() ? QString::number(n)
                             : FormataNumero(mascara, static_cast<double>(n), config);
}
} // namespace

QDateTime RelogioDoSistema() {
    return QDateTime::currentDateTime();
}

namespace {
QDateTime agora(const TRegRel &relatorio, const TRelogio &relogio) {
    if (relogio)
        return relogio();
    return relatorio.Relogio ? relatorio.Relogio() : RelogioDoSistema();
}
} // namespace

namespace {
// The field's column in the query of its instruction.  It is looked up by
// name only when the instructions or the query's fields have changed since
// the field was last printed; a framework dataset's wrapper is re-pointed at
// every lookup, so its columns are always looked up.
TSpeedField *colunaDe(TRegRel &relatorio, const TRelCampo &campo) {
    TRelCampo::TColunaResolvida &r = campo.ColunaResolvida();
    if (r.Campo && r.VersaoSqls == relatorio.VersaoSqls() && &r.Sql->Relatorio() == &relatorio) {
        const TSpeedDataset *d = r.Sql->Adaptador().Speed();
        if (d && d->GeracaoCampos() == r.GeracaoCampos)
            return r.Campo;
    }
    TRelSql &sql = relatorio.SqlPorNome(campo.LigSql());
    TSpeedField *f = sql.Adaptador().FieldByName(campo.CampoDb());
    const TSpeedDataset *d = sql.Adaptador().Speed();
    if (d && d->GeracaoCampos() != 0)
        r = {&sql, relatorio.VersaoSqls(), d->GeracaoCampos(), f};
    else
        r = {};
    return f;
}
} // namespace

namespace {
const TPictureNumerica &pictureNumerica(const TRelObj &objeto) {
    TRelObj::TMascaraCompilada &c = objeto.MascaraCompilada();
    if (!c.Numerica)
        c.Numerica = std::make_shared<const TPictureNumerica>(objeto.Mascara());
    return *c.Numerica;
}

const TPictureData &pictureData(const TRelObj &objeto) {
    TRelObj::TMascaraCompilada &c = objeto.MascaraCompilada();
    if (!c.Data)
        c.Data = std::make_shared<const TPictureData>(objeto.Mascara());
    return *c.Data;
}

bool tipoInteiro(TFieldType t) {
    return t == ftInteger || t == ftSmallint || t == ftWord || t == ftLargeint;
}

// The parts of a valid date stored as ISO text "yyyy-mm-dd" (what date
// columns usually hold), read without the round trip through a date-time
// value, which gives back these very parts; false for anything else.  The
// day of the week is worked out only when asked for (a picture of numbers
// alone never prints it).
bool partesDeDataIso(const TValorBruto &v, TPartesDataHora &p, bool comDiaSemana) {
    if (v.tipo != TValorBruto::Texto || v.texto.size() != 10)
        return false;
    const char *s = v.texto.constData();
    auto digito = [s](int i) { return static_cast<unsigned>(s[i] - '0') < 10u; };
    if (s[4] != '-' || s[7] != '-' || !digito(0) || !digito(1) || !digito(2) || !digito(3) ||
        !digito(5) || !digito(6) || !digito(8) || !digito(9))
        return false;
    auto valor = [s](int i) { return s[i] - '0'; };
    const int a = valor(0) * 1000 + valor(1) * 100 + valor(2) * 10 + valor(3);
    const int m = valor(5) * 10 + valor(6);
    const int d = valor(8) * 10 + valor(9);
    static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (a < 1 || m < 1 || m > 12 || d < 1 || d > dias[m - 1])
        return false;
    // 29 February only in a leap year.
    if (m == 2 && d == 29 && !((a % 4 == 0 && a % 100 != 0) || a % 400 == 0))
        return false;
    p = TPartesDataHora();
    p.ano = a;
    p.mes = m;
    p.dia = d;
    if (comDiaSemana) {
        // Day of the week, 1 for Sunday, of the proleptic Gregorian calendar.
        static const int deslocamento[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
        const int y = a - (m < 3 ? 1 : 0);
        p.diaSemana = (y + y / 4 - y / 100 + y / 400 + deslocamento[m - 1] + d) % 7 + 1;
    }
    return true;
}

// The digits of u written backwards from fim, two at a time; u in 32 bits
// (most integers a report prints) divides by 100 as a 32-bit number.
template <class U> void escreveDigitos(U u, char16_t *fim) {
    char16_t *p = fim;
    for (; u >= 100; u /= 100) {
        p -= 2;
        DoisDigitos(p, static_cast<unsigned>(u % 100));
    }
    if (u >= 10)
        DoisDigitos(p - 2, static_cast<unsigned>(u));
    else
        p[-1] = static_cast<char16_t>(u'0' + u);
}

void escreveInteiro(std::int64_t v, QString &saida);

// Gives saida n characters (at least one) of its own, then writes v.
[[gnu::noinline]] void escreveInteiroPreparando(std::int64_t v, QString &saida, qsizetype n) {
    saida.resize(n);
    saida.detach();
    escreveInteiro(v, saida);
}

// The decimal digits of v, as the data layer shows an integer, written into
// saida's own storage, which keeps its size from row to row.
void escreveInteiro(std::int64_t v, QString &saida) {
    // Negated as unsigned: the smallest value has no positive counterpart.
    const std::uint64_t u =
        v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // u | 1 has as many digits as u, and zero gets its one digit.
    const qsizetype n = ContaDigitos(u | 1) + (v < 0 ? 1 : 0);
    // Storage of another size, or shared, is made the field's own apart,
    // and the digits written again, so that the usual row calls nothing.
    if (saida.size() != n || !saida.isDetached()) [[unlikely]]
        return escreveInteiroPreparando(v, saida, n);
    char16_t *const o =
        const_cast<char16_t *>(reinterpret_cast<const char16_t *>(saida.constData()));
    if (u <= UINT32_MAX)
        escreveDigitos(static_cast<std::uint32_t>(u), o + n);
    else
        escreveDigitos(u, o + n);
    if (v < 0)
        *o = u'-';
}
} // namespace

namespace {
bool quebraLinha(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The value of the field's column f, formatted into saida.  True when the
// text is sure to be one line without looking at it: an integer column, or
// a number under a picture whose texts break no line (separadoresSimples:
// neither do the locale's separators).
bool valorCampo(const TRelCampo &campo, TSpeedField *f, const TConfigRegional &config,
                bool separadoresSimples, QString &saida) {
    const QString &m = campo.Mascara();
    const TFieldType tipo = f->DataType();
    // A column's value as delivered: integers print their digits, and the
    // number or date a picture needs is read without a variant.
    const TValorBruto *bruto = f->Bruto();
    if (bruto && bruto->tipo == TValorBruto::Inteiro && tipoInteiro(tipo)) {
        // Integer columns print as the data layer shows them; a mask does
        // not apply to them.
        escreveInteiro(bruto->inteiro, saida);
        return true;
    }
    if (m.isEmpty()) {
        saida = tipo == ftMemo ? f->AsString() : f->DisplayText();
        return false;
    }

    if (f->FieldKind() == fkAggregate) {
        const QVariant v = f->AsVariant();
        pictureNumerica(campo).Formata(v.isNull() ? 0.0 : v.toDouble(), config, saida);
        return false;
    }
    switch (tipo) {
    case ftString:
    case ftBoolean: {
        // The boolean is read only for a choice mask: a text column holding
        // "abc" has no boolean value, and an edit mask does not need one.
        QString sim, nao;
        if (MascaraEscolha(m, &sim, &nao))
            saida = f->AsBoolean() ? sim : nao;
        else
            // The edit mask reads the value as input characters only, a
            // missing one shown as a blank (the ";0; " fields of the mask
            // notation).
            saida = AplicaMascaraEdicao(m, f->AsString(), config);
        return false;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        const TPictureNumerica &picture = pictureNumerica(campo);
        picture.Formata(bruto && bruto->tipo == TValorBruto::Real ? bruto->real : f->AsFloat(),
                        config, saida);
        return separadoresSimples && picture.UmaLinha() && bruto &&
               bruto->tipo == TValorBruto::Real;
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        if (bruto ? bruto->tipo == TValorBruto::Nulo : f->IsNull()) {
            saida.resize(0);
        } else {
            TPartesDataHora partes;
            if (bruto && partesDeDataIso(*bruto, partes, true))
                pictureData(campo).Formata(partes, config, saida);
            else
                pictureData(campo).Formata(
                    bruto ? ValorComoDataHora(*bruto, tipo) : f->AsDateTime(), config, saida);
        }
        return false;
    default:
        // Integer columns (and every other type) print as the data layer
        // shows them; the mask does not apply.
        saida = f->DisplayText();
        return false;
    }
}

// No separator of the locale breaks a line: a picture whose own texts do not
// prints one line.
inline bool separadoresSimples(const TConfigRegional &config) {
    return !quebraLinha(config.SeparadorDecimal) && !quebraLinha(config.SeparadorMilhar) &&
           !quebraLinha(config.SeparadorData) && !quebraLinha(config.SeparadorHora);
}
} // namespace

void ValorCampo(TRegRel &relatorio, const TRelCampo &campo, QString &saida) {
    const TConfigRegional &config = ConfigRegional();
    valorCampo(campo, colunaDe(relatorio, campo), config, separadoresSimples(config), saida);
}

QString ValorCampo(TRegRel &relatorio, const TRelCampo &campo) {
    QString s;
    ValorCampo(relatorio, campo, s);
    return s;
}

namespace {
// A text that is not empty and breaks no line.  Blocks of eight characters,
// the last one overlapping the one before it: a field's text is short.
bool linhaUnica(const QString &s) {
    const qsizetype n = s.size();
    const auto *c = reinterpret_cast<const char16_t *>(s.constData());
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
        for (qsizetype i = 0;; i += 8) {
            if (i + 8 > n)
                i = n - 8;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))))
                return false;
            if (i + 8 == n)
                return true;
        }
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        if (c[i] == u'\r' || c[i] == u'\n')
            return false;
    return n > 0;
}
} // namespace

// What filling a band's fields learns once: for each field, its column and
// the route its value takes while the column and the picture stay the same.
// The usual routes read the row's raw value straight from the query's field
// and print it without asking the column or the field anything again.
struct TRelBanda::TPlanoCampos {
    enum Rota : std::uint8_t {
        Geral,   // everything else: valorCampo, column looked up every time
        Inteiro, // an integer column: its digits
        Numero,  // a real column under a numeric picture
        Data,    // a date column under a date picture
    };
    struct Passo {
        TRelCampo *campo = nullptr;
        Rota rota = Geral;
        const TFieldDb *db = nullptr;  // the column: the query's field holding the raw value
        const void *picture = nullptr; // the field's compiled picture (kept in pictures)
    };
    // A query the steps read, with the generation of its fields when the
    // plan was made: its fields (the steps' columns) live while it is the
    // instruction's query and the generation is the same.
    struct Consulta {
        const TRelSql *sql = nullptr;
        std::uint64_t geracao = 0;
    };
    const TRegRel *relatorio = nullptr;
    std::uint64_t versaoSqls = 0;
    std::uint64_t versaoCampos = 0;
    std::vector<Passo> passos;
    std::vector<Consulta> consultas;
    // The pictures the steps point to, alive as long as the plan.
    std::vector<std::shared_ptr<const void>> pictures;
};

namespace {
using TPlanoCampos = TRelBanda::TPlanoCampos;

// Whether the plan still describes the band's fields.  Everything a step
// relies on but the queries (the band's fields, their instructions,
// columns and masks, the instructions themselves) changes the report's
// versions when it changes; the queries are asked for their generation.
bool planoValido(const TPlanoCampos &plano, const TRegRel &relatorio) {
    if (plano.relatorio != &relatorio || plano.versaoSqls != relatorio.VersaoSqls() ||
        plano.versaoCampos != relatorio.VersaoCampos())
        return false;
    // The instruction lives while VersaoSqls is unchanged; its query may
    // have been replaced or opened again since (new fields, a new
    // generation).
    for (const TPlanoCampos::Consulta &c : plano.consultas) {
        const TSpeedDataset *dados = c.sql->Adaptador().Speed();
        if (!dados || dados->GeracaoCampos() != c.geracao)
            return false;
    }
    return true;
}

TPlanoCampos::Passo passoDe(TRegRel &relatorio, TRelCampo &campo, TPlanoCampos &plano) {
    TPlanoCampos::Passo p;
    p.campo = &campo;
    TSpeedField *f = colunaDe(relatorio, campo);
    const TRelCampo::TColunaResolvida &r = campo.ColunaResolvida();
    // Only a column resolved for good (a query's own field) and read from
    // a row as delivered takes a shortcut.
    const auto *db = dynamic_cast<const TFieldDb *>(f);
    if (!db || r.Campo != f || !db->Field() || db->FieldKind() != fkData)
        return p;
    const TFieldType tipo = db->DataType();
    const TRelObj::TMascaraCompilada &c = campo.MascaraCompilada();
    if (tipoInteiro(tipo)) {
        p.rota = TPlanoCampos::Inteiro;
    } else if (campo.Mascara().isEmpty()) {
        return p;
    } else if (tipo == ftFloat || tipo == ftCurrency || tipo == ftBCD || tipo == ftFMTBcd) {
        p.rota = TPlanoCampos::Numero;
        p.picture = &pictureNumerica(campo);
        plano.pictures.push_back(c.Numerica);
    } else if (tipo == ftDate || tipo == ftTime || tipo == ftDateTime || tipo == ftTimeStamp) {
        p.rota = TPlanoCampos::Data;
        p.picture = &pictureData(campo);
        plano.pictures.push_back(c.Data);
    } else {
        return p;
    }
    p.db = db;
    const bool conhecida =
        std::any_of(plano.consultas.begin(), plano.consultas.end(),
                    [&r](const TPlanoCampos::Consulta &k) { return k.sql == r.Sql; });
    if (!conhecida)
        plano.consultas.push_back({r.Sql, r.GeracaoCampos});
    return p;
}

const TPlanoCampos &planoDe(TRegRel &relatorio, const TRelBanda &banda) {
    std::shared_ptr<TPlanoCampos> &plano = banda.PlanoCampos();
    if (plano && planoValido(*plano, relatorio))
        return *plano;
    auto novo = std::make_shared<TPlanoCampos>();
    novo->passos.reserve(size_t(banda.NumeroCampos()));
    for (int i = 0; i < banda.NumeroCampos(); ++i)
        novo->passos.push_back(passoDe(relatorio, banda.Campos(i), *novo));
    novo->relatorio = &relatorio;
    novo->versaoSqls = relatorio.VersaoSqls();
    novo->versaoCampos = relatorio.VersaoCampos();
    plano = std::move(novo);
    return *plano;
}

// The value by the plan's route straight into the field's only line; false
// when the row's value is not of the kind the route prints (a Null, a text
// in a number column...), which the general route then prints.
bool formataPeloPlano(const TPlanoCampos::Passo &p, const TConfigRegional &config, bool simples,
                      QString &linha) {
    const TValorBruto &v = p.db->Field()->Valor();
    switch (p.rota) {
    case TPlanoCampos::Inteiro:
        if (v.tipo != TValorBruto::Inteiro)
            return false;
        escreveInteiro(v.inteiro, linha);
        return true;
    case TPlanoCampos::Numero: {
        // An integer in a number column is read as the field reads it.
        double x;
        if (v.tipo == TValorBruto::Real)
            x = v.real;
        else if (v.tipo == TValorBruto::Inteiro)
            x = static_cast<double>(v.inteiro);
        else
            return false;
        const auto &picture = *static_cast<const TPictureNumerica *>(p.picture);
        picture.Formata(x, config, linha);
        return simples && picture.UmaLinha() ? !linha.isEmpty() : linhaUnica(linha);
    }
    case TPlanoCampos::Data: {
        const auto &picture = *static_cast<const TPictureData *>(p.picture);
        TPartesDataHora partes;
        if (!partesDeDataIso(v, partes, !picture.Fixa()))
            return false;
        picture.Formata(partes, config, linha);
        return simples && picture.UmaLinha() ? !linha.isEmpty() : linhaUnica(linha);
    }
    case TPlanoCampos::Geral:
        break;
    }
    return false;
}
} // namespace

void PreencheCampos(TRegRel &relatorio, TRelBanda &banda) {
    // A field of one line (every field, row after row) gets its value
    // formatted straight into that line, which keeps its storage from row to
    // row: a field printed row after row allocates nothing.  A value that is
    // empty or breaks lines is then handed to DefineTexto, which makes the
    // field's lines of it.
    thread_local QString valor;
    const TConfigRegional &config = ConfigRegional();
    const bool simples = separadoresSimples(config);
    const TPlanoCampos &plano = planoDe(relatorio, banda);
    for (const TPlanoCampos::Passo &p : plano.passos) {
        TRelCampo &campo = *p.campo;
        QStringList &texto = campo.Texto();
        if (texto.size() == 1) {
            // (data() makes the list the field's own once; operator[] would
            // check twice.)
            QString &linha = *texto.data();
            if (p.rota != TPlanoCampos::Geral && formataPeloPlano(p, config, simples, linha))
                continue;
            const bool umaLinha =
                valorCampo(campo, colunaDe(relatorio, campo), config, simples, linha);
            if (umaLinha ? linha.isEmpty() : !linhaUnica(linha))
                campo.DefineTexto(QString(linha));
            continue;
        }
        valorCampo(campo, colunaDe(relatorio, campo), config, simples, valor);
        campo.DefineTexto(valor);
    }
    if (relatorio.OnNewBanda)
        relatorio.OnNewBanda(banda);
}

QString ValorGrupo(const TRelTexto &texto) {
    // A text whose report had no expression compiler keeps no expression:
    // it totals nothing.
    TExpressaoBase *e = texto.ExpressaoGrupo();
    const double x = e ? static_cast<double>(e->Calcular()) : 0.0;
    const TConfigRegional &config = ConfigRegional();
    return texto.Mascara().isEmpty() ? FormatoGeral(x, config)
                                     : pictureNumerica(texto).Formata(x, config);
}

QString ValorFuncao(const TRegRel &relatorio, const TRelTexto &texto, const TRelogio &relogio) {
    const QString &m = texto.Mascara();
    const TConfigRegional &config = ConfigRegional();
    switch (texto.Funcao()) {
    case fnNumeroPagina:
        return contagem(relatorio.Pagina, m, config);
    case fnNumeroLinha:
        return contagem(relatorio.ContadorLinhas, m, config);
    case fnPaginasRelatorios:
        return contagem(relatorio.ContadorPaginas, m, config);
    case fnData: {
        const double hoje = DataParaDelphi(agora(relatorio, relogio).date());
        return FormataDataHora(m.isEmpty() ? config.DataCurta : m, hoje, config);
    }
    case fnHora: {
        // The time of day alone, as the date part of day 0.
        const double hora = agora(relatorio, relogio).time().msecsSinceStartOfDay() / 86400000.0;
        return FormataDataHora(m.isEmpty() ? config.HoraLonga : m, hora, config);
    }
    case fnDataHora: {
        const QDateTime momento = agora(relatorio, relogio);
        const double valor = DataHoraParaDelphi(momento);
        if (!m.isEmpty())
            return FormataDataHora(m, valor, config);
        QString t = FormataDataHora(config.DataCurta, valor, config);
        if (momento.time() != QTime(0, 0))
            t += QLatin1Char(' ') + FormataDataHora(config.HoraLonga, valor, config);
        return t;
    }
    case fnFuncaoGrupo:
        return ValorGrupo(texto);
    default:
        return QString();
    }
}

void CalculaFuncao(TRegRel &relatorio, TRelTexto &texto, const TRelogio &relogio) {
    if (texto.Funcao() == fnNormal)
        return;
    texto.Texto().clear();
    texto.DefineTexto(ValorFuncao(relatorio, texto, relogio));
}

void CalculaFuncao(TRegRel &relatorio, TRelObj &objeto, const TRelogio &relogio) {
    if (objeto.EhTexto())
        CalculaFuncao(relatorio, static_cast<TRelTexto &>(objeto), relogio);
}
