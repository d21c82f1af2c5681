// ziduriv-run mascara TIPO MASCARA VALOR: prints what a field of that data type
// with that mask prints for that value, under the locale of the environment
// (LC_ALL), one line.  TIPO is numero (a float column; VALOR with "." as the
// decimal point), data (a date-and-time column; AAAA-MM-DD or AAAA-MM-DD
// HH:MM:SS), texto (a text column) or logico (a boolean column; T or F).  An
// empty VALOR is a Null for numero and data.
//
// The value goes through the data layer's conversions (AsString, AsBoolean,
// AsFloat, DisplayText), so the runner prints what a page prints.
#include "comando.h"

#include "base/erro.h"
#include "data/valor.h"
#include "report/mascara.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {
QString aspas(const QString &t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

TValorBruto leNumero(const QString &texto) {
    TValorBruto v;
    if (texto.isEmpty())
        return v;
    bool ok = false;
    const double d = QLocale::c().toDouble(texto, &ok);
    if (!ok || !std::isfinite(d))
        GeraErro(QStringLiteral("Valor numérico inválido: ") + aspas(texto));
    v.defineReal(d);
    return v;
}

TValorBruto leData(const QString &texto) {
    TValorBruto v;
    if (texto.isEmpty())
        return v;
    // Date and time are read apart, as wall-clock values: no time zone of
    // the machine may move them.
    QDateTime dt;
    const QDate data = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (texto.size() == 10)
        dt = QDateTime(data, QTime(0, 0), Qt::UTC);
    else if (texto.size() == 19 && texto[10] == QLatin1Char(' '))
        dt = QDateTime(data, QTime::fromString(texto.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    const double d = data.isValid() && dt.time().isValid() ? DataHoraParaDelphi(dt) : NAN;
    if (std::isnan(d))
        GeraErro(QStringLiteral("Data inválida (use AAAA-MM-DD ou AAAA-MM-DD HH:MM:SS): ") +
                 aspas(texto));
    v.defineReal(d);
    return v;
}

TValorBruto leLogico(const QString &texto) {
    TValorBruto v;
    if (texto == QLatin1String("T"))
        v.defineInteiro(1);
    else if (texto == QLatin1String("F"))
        v.defineInteiro(0);
    else
        GeraErro(QStringLiteral("Valor lógico inválido (use T ou F): ") + aspas(texto));
    return v;
}

int mascara(const QStringList &argumentos) {
    if (argumentos.size() != 3) {
        SaidaErro(QStringLiteral("uso: ziduriv-run mascara numero|data|texto|logico MASCARA "
                                 "VALOR\n"));
        return 2;
    }
    const QString &tipoTexto = argumentos[0];
    const QString &m = argumentos[1];
    const QString &texto = argumentos[2];
    const TConfigRegional &config = ConfigRegional();

    TFieldType tipo;
    TValorBruto v;
    if (tipoTexto == QLatin1String("numero")) {
        tipo = ftFloat;
        v = leNumero(texto);
    } else if (tipoTexto == QLatin1String("data")) {
        tipo = ftDateTime;
        v = leData(texto);
    } else if (tipoTexto == QLatin1String("texto")) {
        tipo = ftString;
        const QByteArray utf8 = texto.toUtf8();
        v.defineTexto(utf8.constData(), utf8.size());
    } else if (tipoTexto == QLatin1String("logico")) {
        tipo = ftBoolean;
        v = leLogico(texto);
    } else {
        GeraErro(QStringLiteral("Tipo desconhecido: %1 (use numero, data, texto ou logico)")
                     .arg(aspas(tipoTexto)));
    }

    QString saida;
    if (m.isEmpty())
        saida = ValorTextoExibicao(v, tipo);
    else if (tipo == ftFloat)
        saida = FormataNumero(m, ValorComoReal(v, tipo), config);
    else if (tipo == ftDateTime)
        saida = v.tipo == TValorBruto::Nulo
                    ? QString()
                    : FormataDataHora(m, ValorComoDataHora(v, tipo), config);
    else
        saida = FormataTextoMascara(m, ValorComoTexto(v, tipo), ValorComoBooleano(v, tipo), config);
    Saida(saida + QLatin1Char('\n'));
    return 0;
}
} // namespace

REGISTRA_COMANDO("mascara", "mascara numero|data|texto|logico MASCARA VALOR", mascara);
