#include "base/datahora.h"

#include "base/digitos.h"
#include "base/erro.h"
#include "base/regional.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {
constexpr long long MsPorDia = 86400000LL;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual
// era-based arithmetic; exact for every date of the range).
long long diasDesdeCivil(long long a, unsigned m, unsigned d) {
    a -= m <= 2;
    const long long era = (a >= 0 ? a : a - 399) / 400;
    const unsigned ae = static_cast<unsigned>(a - era * 400);
    const unsigned dy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned de = ae * 365 + ae / 4 - ae / 100 + dy;
    return era * 146097 + static_cast<long long>(de) - 719468;
}

void civilDeDias(long long z, int &a, int &m, int &d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned de = static_cast<unsigned>(z - era * 146097);
    const unsigned ae = (de - de / 1460 + de / 36524 - de / 146096) / 365;
    const long long y = static_cast<long long>(ae) + era * 400;
    const unsigned dy = de - (365 * ae + ae / 4 - ae / 100);
    const unsigned mp = (5 * dy + 2) / 153;
    d = static_cast<int>(dy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    a = static_cast<int>(y + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long OrigemUnix = -25569;

bool dataValida(int a, int m, int d) {
    if (a < 1 || a > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    return d <= dias[m - 1] + (m == 2 && bissexto ? 1 : 0);
}
} // namespace

bool DecompoeDataHora(double valor, TPartesDataHora &partes) {
    if (!std::isfinite(valor) || valor < DataHoraMinima - 1 || valor > DataHoraMaxima + 1)
        return false;
    // The integer part is the day; the fraction, whatever the sign, the time.
    // Within the range both are exact in integer arithmetic: the cast
    // truncates toward zero, and the milliseconds round half away from zero.
    long long dia = static_cast<long long>(valor);
    const double inteiro = static_cast<double>(dia);
    const double emMs = std::fabs(valor - inteiro) * static_cast<double>(MsPorDia);
    long long ms = static_cast<long long>(emMs);
    if (emMs - static_cast<double>(ms) >= 0.5)
        ++ms;
    if (ms >= MsPorDia) {
        // Rounding reached the next day, counted away from the origin.
        ms -= MsPorDia;
        dia += valor < 0 ? -1 : 1;
    }
    if (dia < static_cast<long long>(DataHoraMinima) || dia > static_cast<long long>(2958465))
        return false;
    const long long diasUnix = dia + OrigemUnix;
    civilDeDias(diasUnix, partes.ano, partes.mes, partes.dia);
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    partes.diaSemana = static_cast<int>(((diasUnix % 7) + 7 + 4) % 7) + 1;
    partes.hora = static_cast<int>(ms / 3600000);
    partes.minuto = static_cast<int>(ms / 60000 % 60);
    partes.segundo = static_cast<int>(ms / 1000 % 60);
    partes.milissegundo = static_cast<int>(ms % 1000);
    return true;
}

double CompoeDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo,
                      int milissegundo) {
    if (!dataValida(ano, mes, dia) || hora < 0 || hora > 23 || minuto < 0 || minuto > 59 ||
        segundo < 0 || segundo > 59 || milissegundo < 0 || milissegundo > 999)
        return std::numeric_limits<double>::quiet_NaN();
    const long long d =
        diasDesdeCivil(ano, static_cast<unsigned>(mes), static_cast<unsigned>(dia)) - OrigemUnix;
    const double fracao =
        static_cast<double>(((hora * 60LL + minuto) * 60 + segundo) * 1000 + milissegundo) /
        static_cast<double>(MsPorDia);
    return d >= 0 ? static_cast<double>(d) + fracao : static_cast<double>(d) - fracao;
}

double DataParaDelphi(const QDate &data) {
    if (!data.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return CompoeDataHora(data.year(), data.month(), data.day());
}

double DataHoraParaDelphi(const QDateTime &dataHora) {
    if (!dataHora.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    return CompoeDataHora(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime DelphiParaDataHora(double valor) {
    TPartesDataHora p;
    if (!DecompoeDataHora(valor, p))
        return {};
    return QDateTime(QDate(p.ano, p.mes, p.dia), QTime(p.hora, p.minuto, p.segundo, p.milissegundo),
                     Qt::UTC);
}

// ---------------------------------------------------------------------------
// Date picture

namespace {
QChar maiuscula(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(u - 32) : c;
}

bool comecaCom(const QString &texto, int pos, const char *prefixo) {
    const int n = static_cast<int>(std::strlen(prefixo));
    if (pos + n > texto.size())
        return false;
    for (int k = 0; k < n; ++k)
        if (maiuscula(texto[pos + k]) != QLatin1Char(prefixo[k]))
            return false;
    return true;
}

} // namespace

TPictureData::TPictureData(const QString &picture) : m_picture(picture) {
    const QString &p = m_picture;
    const int n = static_cast<int>(p.size());
    QChar ultimo = QLatin1Char(' '); // last letter read: tells minutes from months
    bool doze = false;               // once an am/pm form is seen, hours are 12-hour
    auto literal = [&](int inicio, int tamanho) {
        if (tamanho <= 0)
            return;
        // Adjacent literal characters become one step.
        if (!m_passos.empty() && m_passos.back().tipo == Passo::Literal &&
            m_passos.back().inicio + m_passos.back().tamanho == m_textos.size()) {
            m_passos.back().tamanho += tamanho;
        } else {
            Passo s;
            s.inicio = static_cast<int>(m_textos.size());
            s.tamanho = tamanho;
            m_passos.push_back(s);
        }
        m_textos += p.mid(inicio, tamanho);
    };
    auto passo = [&](Passo::Tipo tipo, int digitos = 0) {
        Passo s;
        s.tipo = tipo;
        s.digitos = static_cast<unsigned char>(digitos);
        s.doze = doze;
        m_passos.push_back(s);
    };
    for (int i = 0; i < n;) {
        const QChar inicial = p[i];
        QChar t = maiuscula(inicial);
        const int pos = i++;
        const bool letra = t.unicode() >= u'A' && t.unicode() <= u'Z';
        if (letra) {
            if (t == QLatin1Char('M') && ultimo == QLatin1Char('H'))
                t = QLatin1Char('N');
            ultimo = t;
        }
        // Length of the run of this letter, either case.
        auto corrida = [&]() {
            while (i < n && maiuscula(p[i]) == maiuscula(inicial))
                ++i;
            return i - pos;
        };
        switch (t.unicode()) {
        case u'Y':
            passo(corrida() <= 2 ? Passo::Ano2 : Passo::Ano4);
            break;
        case u'M': {
            const int c = corrida();
            if (c <= 2)
                passo(Passo::Mes, c);
            else
                passo(c == 3 ? Passo::MesCurto : Passo::MesLongo);
            break;
        }
        case u'D': {
            const int c = corrida();
            if (c <= 2)
                passo(Passo::Dia, c);
            else
                passo(c == 3   ? Passo::DiaCurto
                      : c == 4 ? Passo::DiaLongo
                      : c == 5 ? Passo::DataCurta
                               : Passo::DataLonga);
            break;
        }
        case u'H': {
            const int c = corrida();
            // The hour is on the 12-hour clock when the next "a" of the
            // picture (outside quotes, before another hour) starts an am/pm form.
            bool entreAspas = false;
            for (int k = i; k < n; ++k) {
                const QChar q = maiuscula(p[k]);
                if (q == QLatin1Char('\'') || q == QLatin1Char('"')) {
                    entreAspas = !entreAspas;
                } else if (!entreAspas && q == QLatin1Char('A')) {
                    if (comecaCom(p, k, "AM/PM") || comecaCom(p, k, "A/P") ||
                        comecaCom(p, k, "AMPM"))
                        doze = true;
                    break;
                } else if (!entreAspas && q == QLatin1Char('H')) {
                    break;
                }
            }
            passo(Passo::Hora, std::min(c, 2));
            break;
        }
        case u'N':
            passo(Passo::Minuto, std::min(corrida(), 2));
            break;
        case u'S':
            passo(Passo::Segundo, std::min(corrida(), 2));
            break;
        case u'Z':
            passo(Passo::Milissegundo, std::min(corrida(), 3));
            break;
        case u'T':
            passo(corrida() == 1 ? Passo::HoraCurta : Passo::HoraLonga);
            break;
        case u'C':
            corrida();
            passo(Passo::DataEHora);
            break;
        case u'A':
            if (comecaCom(p, pos, "AM/PM") || comecaCom(p, pos, "A/P")) {
                // The texts print in the case the author wrote them.
                const bool longo = comecaCom(p, pos, "AM/PM");
                doze = true;
                Passo s;
                s.tipo = Passo::AmPm;
                s.inicio = static_cast<int>(m_textos.size());
                s.tamanho = longo ? 2 : 1;
                m_textos += p.mid(pos, s.tamanho);
                m_textos += p.mid(pos + s.tamanho + 1, s.tamanho);
                m_passos.push_back(s);
                i = pos + (longo ? 5 : 3);
            } else if (comecaCom(p, pos, "AMPM")) {
                doze = true;
                passo(Passo::AmPmLocal);
                i = pos + 4;
            } else {
                literal(pos, 1);
            }
            break;
        case u'/':
            passo(Passo::SeparadorData);
            break;
        case u':':
            passo(Passo::SeparadorHora);
            break;
        case u'\'':
        case u'"': {
            int fim = i;
            while (fim < n && p[fim] != inicial)
                ++fim;
            literal(i, fim - i);
            i = fim < n ? fim + 1 : n;
            break;
        }
        default:
            literal(pos, 1);
        }
    }
    // The width of every step, when each is known from the picture: two
    // digits for "dd", "mm", "yy", "hh", "nn", "ss", four for "yyyy", one
    // character or none for a separator.
    m_fixa = !m_passos.empty();
    for (const Passo &s : m_passos) {
        switch (s.tipo) {
        case Passo::Literal:
            m_largura += s.tamanho;
            break;
        case Passo::Ano2:
            m_largura += 2;
            break;
        case Passo::Ano4:
            m_largura += 4;
            break;
        case Passo::Mes:
        case Passo::Dia:
        case Passo::Hora:
        case Passo::Minuto:
        case Passo::Segundo:
            if (s.digitos == 2)
                m_largura += 2;
            else
                m_fixa = false;
            break;
        case Passo::SeparadorData:
            ++m_separadoresData;
            break;
        case Passo::SeparadorHora:
            ++m_separadoresHora;
            break;
        default:
            m_fixa = false;
        }
    }
    m_umaLinha =
        m_fixa && !m_textos.contains(QLatin1Char('\r')) && !m_textos.contains(QLatin1Char('\n'));
}

namespace {
// Writes v with at least `digitos` digits at o; returns the end.
char16_t *numeroEm(char16_t *o, int v, int digitos) {
    // Days, months, hours, minutes and seconds have one or two digits, years
    // four.
    if (v >= 0 && v < 100 && digitos <= 2) {
        if (v >= 10 || digitos == 2)
            *o++ = static_cast<char16_t>(u'0' + v / 10);
        *o++ = static_cast<char16_t>(u'0' + v % 10);
        return o;
    }
    if (v >= 1000 && v < 10000 && digitos <= 4) {
        o[0] = static_cast<char16_t>(u'0' + v / 1000);
        o[1] = static_cast<char16_t>(u'0' + v / 100 % 10);
        o[2] = static_cast<char16_t>(u'0' + v / 10 % 10);
        o[3] = static_cast<char16_t>(u'0' + v % 10);
        return o + 4;
    }
    char16_t buf[12];
    int n = 0;
    unsigned u = static_cast<unsigned>(v < 0 ? -v : v);
    do {
        buf[n++] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u);
    while (n < digitos)
        buf[n++] = u'0';
    if (v < 0)
        buf[n++] = u'-';
    while (n > 0)
        *o++ = buf[--n];
    return o;
}
} // namespace

// The text of one date collected in a buffer on the stack and handed to the
// output string in few pieces: a report formats the same picture row after
// row, and appending piece by piece to the string costs more than the
// formatting itself.
class TEscritorData {
public:
    explicit TEscritorData(QString &saida) : m_saida(saida) {}
    ~TEscritorData() { Termina(); }
    TEscritorData(const TEscritorData &) = delete;
    TEscritorData &operator=(const TEscritorData &) = delete;

    void Texto(const QChar *c, qsizetype n) {
        if (n > livre()) {
            Descarrega();
            if (n > Espaco) {
                m_saida.append(c, n);
                return;
            }
        }
        m_o = std::copy_n(reinterpret_cast<const char16_t *>(c), n, m_o);
    }
    void Texto(const QString &t) { Texto(t.constData(), t.size()); }
    void Caractere(QChar c) {
        if (livre() < 1)
            Descarrega();
        *m_o++ = c.unicode();
    }
    // v with at least `digitos` digits (at most four in a picture).
    void Numero(int v, int digitos) {
        if (livre() < 16)
            Descarrega();
        m_o = numeroEm(m_o, v, digitos);
    }
    void Descarrega() {
        if (!m_descarregou) {
            m_saida.resize(0);
            m_descarregou = true;
        }
        m_saida.append(reinterpret_cast<const QChar *>(m_buf), m_o - m_buf);
        m_o = m_buf;
    }
    // The whole text: a date that fit the buffer is copied over the output's
    // own storage, which usually has its length already.
    void Termina() {
        if (m_descarregou) {
            Descarrega();
            return;
        }
        const qsizetype n = m_o - m_buf;
        if (m_saida.size() != n)
            m_saida.resize(n);
        std::copy(m_buf, m_o, reinterpret_cast<char16_t *>(m_saida.data()));
        m_o = m_buf;
        m_descarregou = true;
    }

private:
    static constexpr qsizetype Espaco = 256;
    qsizetype livre() const { return Espaco - (m_o - m_buf); }
    QString &m_saida;
    char16_t m_buf[Espaco];
    char16_t *m_o = m_buf;
    bool m_descarregou = false; // the output holds the first part of the text
};

namespace {
// A name of the locale's lists, nothing for an index outside them.
void nome(TEscritorData &saida, const QStringList &nomes, int indice) {
    if (indice >= 0 && indice < nomes.size())
        saida.Texto(nomes[indice]);
}
} // namespace

void TPictureData::formata(const TPartesDataHora &d, const TConfigRegional &config,
                           TEscritorData &saida, int nivel) const {
    if (nivel >= 2)
        return;
    auto aninhado = [&](const QString &picture) {
        TPictureData(picture).formata(d, config, saida, nivel + 1);
    };
    for (const Passo &s : m_passos) {
        switch (s.tipo) {
        case Passo::Literal:
            saida.Texto(m_textos.constData() + s.inicio, s.tamanho);
            break;
        case Passo::Ano2:
            saida.Numero(d.ano % 100, 2);
            break;
        case Passo::Ano4:
            saida.Numero(d.ano, 4);
            break;
        case Passo::Mes:
            saida.Numero(d.mes, s.digitos);
            break;
        case Passo::MesCurto:
            nome(saida, config.MesesCurtos, d.mes - 1);
            break;
        case Passo::MesLongo:
            nome(saida, config.MesesLongos, d.mes - 1);
            break;
        case Passo::Dia:
            saida.Numero(d.dia, s.digitos);
            break;
        case Passo::DiaCurto:
            nome(saida, config.DiasCurtos, d.diaSemana - 1);
            break;
        case Passo::DiaLongo:
            nome(saida, config.DiasLongos, d.diaSemana - 1);
            break;
        case Passo::DataCurta:
            aninhado(config.DataCurta);
            break;
        case Passo::DataLonga:
            aninhado(config.DataLonga);
            break;
        case Passo::Hora: {
            int h = d.hora;
            if (s.doze)
                h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            saida.Numero(h, s.digitos);
            break;
        }
        case Passo::Minuto:
            saida.Numero(d.minuto, s.digitos);
            break;
        case Passo::Segundo:
            saida.Numero(d.segundo, s.digitos);
            break;
        case Passo::Milissegundo:
            saida.Numero(d.milissegundo, s.digitos);
            break;
        case Passo::HoraCurta:
            aninhado(config.HoraCurta);
            break;
        case Passo::HoraLonga:
            aninhado(config.HoraLonga);
            break;
        case Passo::AmPm:
            saida.Texto(m_textos.constData() + s.inicio + (d.hora >= 12 ? s.tamanho : 0),
                        s.tamanho);
            break;
        case Passo::AmPmLocal:
            saida.Texto(d.hora < 12 ? config.TextoAM : config.TextoPM);
            break;
        case Passo::DataEHora:
            aninhado(config.DataCurta);
            if (d.hora != 0 || d.minuto != 0 || d.segundo != 0) {
                saida.Caractere(QLatin1Char(' '));
                aninhado(config.HoraLonga);
            }
            break;
        case Passo::SeparadorData:
            if (!config.SeparadorData.isNull())
                saida.Caractere(config.SeparadorData);
            break;
        case Passo::SeparadorHora:
            if (!config.SeparadorHora.isNull())
                saida.Caractere(config.SeparadorHora);
            break;
        }
    }
}

namespace {
// n characters of storage of saida's own.
[[gnu::noinline]] void preparaSaida(QString &saida, qsizetype n) {
    saida.resize(n);
    saida.detach();
}
} // namespace

bool TPictureData::formataFixa(const TPartesDataHora &d, const TConfigRegional &config,
                               QString &saida) const {
    // Years of 0..9999 print in four digits, the other parts below 100 in
    // two (a 12-hour hour too); only parts handed in by a caller can be
    // outside.
    // (The parts below 100 together: a negative one is a large unsigned.)
    if (static_cast<unsigned>(d.ano) >= 10000u ||
        (static_cast<unsigned>(d.mes) | static_cast<unsigned>(d.dia) |
         static_cast<unsigned>(d.hora) | static_cast<unsigned>(d.minuto) |
         static_cast<unsigned>(d.segundo)) >= 100u)
        return false;
    const char16_t separadorData = config.SeparadorData.unicode();
    const char16_t separadorHora = config.SeparadorHora.unicode();
    const qsizetype n = m_largura + (separadorData != 0 ? m_separadoresData : 0) +
                        (separadorHora != 0 ? m_separadoresHora : 0);
    // The text goes into saida's own storage, which keeps its size from row
    // to row; storage of another size, or shared, is made so first (apart,
    // so that the usual row calls nothing).
    if (saida.size() != n || !saida.isDetached()) [[unlikely]]
        preparaSaida(saida, n);
    char16_t *o = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(saida.constData()));
    const char16_t *const textos = reinterpret_cast<const char16_t *>(m_textos.constData());
    for (const Passo &s : m_passos) {
        switch (s.tipo) {
        case Passo::Literal:
            for (int k = 0; k < s.tamanho; ++k)
                *o++ = textos[s.inicio + k];
            break;
        case Passo::Ano2:
            o = DoisDigitos(o, d.ano % 100);
            break;
        case Passo::Ano4:
            o = DoisDigitos(DoisDigitos(o, d.ano / 100), d.ano % 100);
            break;
        case Passo::Mes:
            o = DoisDigitos(o, d.mes);
            break;
        case Passo::Dia:
            o = DoisDigitos(o, d.dia);
            break;
        case Passo::Hora: {
            int h = d.hora;
            if (s.doze)
                h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            o = DoisDigitos(o, h);
            break;
        }
        case Passo::Minuto:
            o = DoisDigitos(o, d.minuto);
            break;
        case Passo::Segundo:
            o = DoisDigitos(o, d.segundo);
            break;
        case Passo::SeparadorData:
            if (separadorData != 0)
                *o++ = separadorData;
            break;
        case Passo::SeparadorHora:
            if (separadorHora != 0)
                *o++ = separadorHora;
            break;
        default:
            // No other step is in a picture of fixed widths.
            break;
        }
    }
    return true;
}

void TPictureData::FormataSemAtalho(const TPartesDataHora &partes, const TConfigRegional &config,
                                    QString &saida) const {
    TEscritorData escritor(saida);
    formata(partes, config, escritor, 0);
}

void TPictureData::Formata(double valor, const TConfigRegional &config, QString &saida) const {
    TPartesDataHora partes;
    if (!DecompoeDataHora(valor, partes))
        GeraErro(QStringLiteral("Valor de data e hora inválido: ") +
                 QString::number(valor, 'g', 17));
    Formata(partes, config, saida);
}

QString TPictureData::Formata(double valor, const TConfigRegional &config) const {
    QString saida;
    Formata(valor, config, saida);
    return saida;
}

namespace {
// A few compiled pictures per thread: a report prints the same few masks
// row after row.
const TPictureData &compilada(const QString &picture) {
    constexpr int N = 8;
    thread_local std::unique_ptr<TPictureData> cache[N];
    thread_local int proximo = 0;
    for (const auto &c : cache)
        if (c && c->Picture() == picture)
            return *c;
    auto &slot = cache[proximo];
    proximo = (proximo + 1) % N;
    slot = std::make_unique<TPictureData>(picture);
    return *slot;
}
} // namespace

QString FormataDataHora(const QString &picture, double valor, const TConfigRegional &config) {
    return compilada(picture).Formata(valor, config);
}

void FormataDataHora(const QString &picture, double valor, const TConfigRegional &config,
                     QString &saida) {
    compilada(picture).Formata(valor, config, saida);
}
