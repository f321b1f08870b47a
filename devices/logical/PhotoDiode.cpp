#include "devices/logical/PhotoDiode.h"

#include "devices/logical/DriverChoices.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CPhotoDiode, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"PhotoDiodeDevice";

} // namespace

void CPhotoDiode::OnLinkChanged() {
    SetName(L"PhotoDiode");
}

bool CPhotoDiode::IsInitialized() const {
    const CPhysicalDevice* driver = GetPhysicalDevice();
    return CLogicalDevice::IsInitialized() && driver && driver->IsInitialized();
}

void CPhotoDiode::Initialize() {
    try {
        CPhysicalDevice* driver = GetPhysicalDevice();
        if (!driver)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_CONFIGERROR, kUnit, __LINE__)
                                 ->AddParam(GetName()));
        driver->Initialize();
        m_pDriver = dynamic_cast<IDrvPhotoDiode*>(driver);
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    } catch (const CLErrorPtr& error) {
        SetError(true);
        DeInitialize();
        throw CLErrorPtr(error);
    }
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
    if (archive.IsStoring()) {
        archive << DWORD(0);
        CLogicalDevice::Serialize(archive);
        return;
    }
    ReadArchiveVersion(archive, 0, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
}
