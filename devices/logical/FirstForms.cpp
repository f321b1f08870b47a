#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/SpectrumAnalyzer.h"

IMPLEMENT_DYNAMIC(CPanelBox, CLogicalDevice)
IMPLEMENT_DYNAMIC(CPanelBoxEx, CLogicalDevice)
IMPLEMENT_DYNAMIC(CSpectrumAnalyzer, CLogicalDevice)
