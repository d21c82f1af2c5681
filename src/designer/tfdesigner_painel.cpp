#include "designer/tfdesigner.h"

void TFDesigner::ligaPainel() {}
