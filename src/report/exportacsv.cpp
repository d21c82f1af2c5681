// The CSV export of the detail rows: what the detail band's fields print, one
// line per row of the detail instruction.
#include "base/ansi.h"
#include "base/erro.h"
#include "data/speedquery.h"
#include "report/paginas.h"
#include "report/valores.h"

#include <QFile>
#include <algorithm>

namespace {
// A value never breaks the line or the separation of the values: a final line
// end goes, an inner one becomes a blank, and ";" becomes ",".
QString limpa(QString t) {
    if (t.size() > 1) {
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('\r')))
            t.chop(1);
    }
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    return t;
}
} // namespace

void TRegRel::ExportaCsv(const QString &arquivo) {
    VerificaAberto();
    TRelBanda *detalhe = ProcuraBanda(tbDetalhe, -1);
    std::vector<TRelCampo *> campos;
    if (detalhe)
        for (int i = 0; i < detalhe->NumeroCampos(); ++i)
            campos.push_back(&detalhe->Campos(i));
    std::stable_sort(campos.begin(), campos.end(), [](const TRelCampo *a, const TRelCampo *b) {
        return a->Coluna() < b->Coluna();
    });

    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        GeraErro(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                     .arg(arquivo, f.errorString()));
    QString linha;
    auto grava = [&] {
        linha += QLatin1String("\r\n");
        const QByteArray b = TextoParaAnsi(linha);
        if (f.write(b) != b.size())
            GeraErro(QStringLiteral("Falha ao gravar o arquivo \"%1\": %2")
                         .arg(arquivo, f.errorString()));
        linha.clear();
    };
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i)
            linha += QLatin1Char(';');
        linha += limpa(campos[i]->CampoDb());
    }
    grava();

    // The run goes on after the export from where it stood.
    TSpeedQuery *q = sqlDetalhe().Consulta();
    TDatasetsAdapter &det = fonteDetalhe();
    const int registro = q->RecNo();
    const bool fim = q->Eof();
    det.First();
    while (!det.Eof()) {
        if (detalhe)
            PreencheCampos(*this, *detalhe);
        for (size_t i = 0; i < campos.size(); ++i) {
            if (i)
                linha += QLatin1Char(';');
            linha += limpa(JuntaLinhasRegistro(campos[i]->Texto()));
        }
        grava();
        det.Next();
    }
    if (registro > 0 && !fim)
        q->SetRecNo(registro);
    else if (registro > 0)
        q->Last();
    if (!f.flush())
        GeraErro(
            QStringLiteral("Falha ao gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
}
