#include "automation/windows/ModelImageViewer.h"

IMPLEMENT_DYNAMIC(CModelImageViewer, CModel)
