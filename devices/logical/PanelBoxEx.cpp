#include "devices/logical/PanelBoxEx.h"

namespace {

constexpr const wchar_t* kUnit = L"PanelBoxEx";

} // namespace

void CPanelBoxEx::Initialize() {
    InitializeWithDriver(kUnit, false, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

IDrvPanelBoxDisplayDevice* CPanelBoxEx::Display() const {
    return IsInitialized() ? GetDriverCapability<IDrvPanelBoxDisplayDevice>() : nullptr;
}

void CPanelBoxEx::SetDisplayText(LONG knob, LONG line, const CString& text) {
    if (IDrvPanelBoxDisplayDevice* display = Display())
        display->SetDisplayText(knob, line, text);
}

LONG CPanelBoxEx::GetDisplaySettingMin(LONG setting) const {
    IDrvPanelBoxDisplayDevice* display = Display();
    return display ? display->GetDisplaySettingMin(setting) : 0;
}

LONG CPanelBoxEx::GetDisplaySettingMax(LONG setting) const {
    IDrvPanelBoxDisplayDevice* display = Display();
    return display ? display->GetDisplaySettingMax(setting) : 0;
}

LONG CPanelBoxEx::GetDisplaySetting(LONG setting) const {
    IDrvPanelBoxDisplayDevice* display = Display();
    return display ? display->GetDisplaySetting(setting) : 0;
}

LONG CPanelBoxEx::SetDisplaySetting(LONG setting, LONG value) {
    IDrvPanelBoxDisplayDevice* display = Display();
    return display ? display->SetDisplaySetting(setting, value) : 0;
}
