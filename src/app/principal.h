#pragma once
// The main window of a started program: the designer, handed the connection,
// the report directory and the predefined parameters of the start-up.
#include "designer/tfdesigner.h"

#include <memory>

class TInicio;

// Takes the connection of a successful start-up.
std::unique_ptr<TFDesigner> CriaJanelaPrincipal(TInicio &inicio);
