#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/SpectrumAnalyzer.h"

IMPLEMENT_DYNAMIC(CPanelBox, CLogicalDevice)
IMPLEMENT_DYNAMIC(CPanelBoxEx, CLogicalDevice)
IMPLEMENT_DYNAMIC(CSpectrumAnalyzer, CLogicalDevice)
IMPLEMENT_DYNAMIC(CMicroscopeStand, CLogicalDevice)

void CMicroscopeStand::OnDeviceRemoved(CDevice* device) {
    if (device == static_cast<CDevice*>(m_pCurrentObjective))
        m_pCurrentObjective = nullptr;
    CLogicalDevice::OnDeviceRemoved(device);
}
