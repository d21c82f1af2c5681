#include "designer/tfdesigner.h"

void TFDesigner::ligaSuperficie() {}
