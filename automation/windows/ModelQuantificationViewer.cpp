#include "automation/windows/ModelQuantificationViewer.h"

IMPLEMENT_DYNAMIC(CModelQuantificationViewer, CModel)
