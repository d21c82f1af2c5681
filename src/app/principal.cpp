/*
 * Copies the start-up's directories and parameters for the designer and hands it the connection,
 * which the start-up holds no longer afterwards.
 */
#include "app/principal.h"

#include "app/inicio.h"
#include "data/conexao.h"

std::unique_ptr<TFDesigner> CriaJanelaPrincipal(TInicio &inicio) {
    TInicioDesigner dados;
    dados.DiretorioComum = inicio.DiretorioComum();
    dados.DiretorioRelatorios = inicio.DiretorioRelatorios();
    dados.ParamsPredefinidos = inicio.ParamsPredefinidos();
    dados.TextosParams = inicio.TextosParams();
    return std::make_unique<TFDesigner>(inicio.TomaBanco(), dados);
}
