#include "devices/logical/PhotoDiode.h"

#include "devices/logical/DriverChoices.h"

IMPLEMENT_SERIAL(CPhotoDiode, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"PhotoDiodeDevice";

} // namespace

void CPhotoDiode::OnLinkChanged() {
    SetName(L"PhotoDiode");
}

bool CPhotoDiode::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CPhotoDiode::Initialize() {
    InitializeWithDriver(kUnit, false, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        m_pDriver = dynamic_cast<IDrvPhotoDiode*>(&driver);
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

void CPhotoDiode::DeInitialize() {
    if (!CLogicalDevice::IsInitialized())
        return;
    if (CPhysicalDevice* driver = GetPhysicalDevice()) {
        m_pDriver = nullptr;
        driver->DeInitialize();
    }
    CLogicalDevice::DeInitialize();
}

void CPhotoDiode::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvPhotoDiode>(GetContainer(), choices);
}

void CPhotoDiode::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
