#include "designer/tfdesigner.h"

void TFDesigner::ligaFolhas() {}
