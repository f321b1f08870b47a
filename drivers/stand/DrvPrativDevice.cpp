#include "drivers/stand/DrvPrativDevice.h"

#include "platform/classlib/Archive.h"

IMPLEMENT_DYNAMIC(CDrvPrativDevice, CPhysicalDevice)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_Device";
constexpr DWORD kArchiveVersion = 0;

} // namespace

void CDrvPrativDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_controller.SetContainer(container);
}

void CDrvPrativDevice::OnDeviceRemoved(CDevice* device) {
    if (device && m_controller.GetObject() == device)
        m_controller.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvPrativDevice::DeInitialize() {
    m_unit = nullptr;
    CPhysicalDevice::DeInitialize();
}

CString CDrvPrativDevice::GetDescription() const {
    CDrvPrativController* controller = m_controller.GetObject();
    return controller ? controller->GetDescription() : CString(L"???");
}

solvik::Unit* CDrvPrativDevice::ConnectUnit(int32_t unitType) {
    m_unit = nullptr;
    CDrvPrativController* controller = GetController();
    if (!controller)
        return nullptr;
    if (!controller->IsInitialized())
        controller->Initialize();
    m_unit = controller->FindUnitByType(unitType);
    m_unitGeneration = controller->GetTreeGeneration();
    return m_unit;
}

solvik::Unit* CDrvPrativDevice::GetUnit() const {
    CDrvPrativController* controller = m_controller.GetObject();
    if (!m_unit || !controller || controller->GetTreeGeneration() != m_unitGeneration)
        return nullptr;
    return m_unit;
}

void CDrvPrativDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_controller.Serialize(archive);
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    m_controller.Serialize(archive);
}
