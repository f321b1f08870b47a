#include "automation/hardware/ModelWelvar.h"

IMPLEMENT_DYNAMIC(CModelWelvar, CModel)
