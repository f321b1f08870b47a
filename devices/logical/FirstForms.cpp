#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/SpectrumAnalyzer.h"

IMPLEMENT_DYNAMIC(CPanelBoxEx, CLogicalDevice)
IMPLEMENT_DYNAMIC(CSpectrumAnalyzer, CLogicalDevice)
