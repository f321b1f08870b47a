#include "devices/logical/SpectrumAnalyzer.h"

IMPLEMENT_DYNAMIC(CSpectrumAnalyzer, CLogicalDevice)
