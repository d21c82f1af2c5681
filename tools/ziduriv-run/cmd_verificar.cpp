// ziduriv-run verificar ARQUIVO.rel: loads a report with the engine and prints
// the counts of what it loaded.  The engine's error, if any, reaches standard
// error through the dispatcher, with exit code 1.
#include "comando.h"

#include "report/modelo.h"

namespace {
int verificar(const QStringList &argumentos) {
    if (argumentos.size() != 1) {
        SaidaErro(QStringLiteral("uso: ziduriv-run verificar ARQUIVO.rel\n"));
        return 2;
    }
    TRegRel rel;
    rel.Carrega(argumentos[0]);
    Saida(QStringLiteral("ok: %1 bandas, %2 objetos, %3 sqls, %4 parametros\n")
              .arg(rel.NumeroBandas())
              .arg(rel.NumeroObjetos())
              .arg(rel.NumeroSqls())
              .arg(rel.Parametros.size()));
    return 0;
}
} // namespace

REGISTRA_COMANDO("verificar", "verificar ARQUIVO.rel", verificar);
