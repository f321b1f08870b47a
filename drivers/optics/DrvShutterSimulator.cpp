#include "drivers/optics/DrvShutterSimulator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvShutterSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvShutterSimulator";
constexpr DWORD kArchiveVersion = 1;

} // namespace

CDrvShutterSimulator::CDrvShutterSimulator() {
    OnLinkChanged();
}

void CDrvShutterSimulator::OnLinkChanged() {
    SetName(GetDescription() + L" (Sim)");
}

void CDrvShutterSimulator::Initialize() {
    InitializeOrFail([this] {
        if (!IsInitialized())
            CPhysicalDevice::Initialize();
    });
}

void CDrvShutterSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvShutterSimulator::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (m_shutterNumber == kUnset)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, 157)
                             ->AddParam(GetName()));
}

CString CDrvShutterSimulator::GetDescription() const {
    constexpr const wchar_t* kDescriptions[] = {L"Visible Shutter", L"Scan Shutter", L"UV Shutter",
                                                L"MP Shutter"};
    if (m_shutterNumber >= 0 && m_shutterNumber < LONG(std::size(kDescriptions)))
        return kDescriptions[m_shutterNumber];
    return L"??? Shutter";
}

void CDrvShutterSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_shutterNumber << m_onTime << m_offTime;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_shutterNumber;
    if (version == 1)
        archive >> m_onTime >> m_offTime;
}

HRESULT CDrvShutterSimulator::get_ShutterNumber(LONG* value) {
    return GetAutomationValue(value, m_shutterNumber);
}
HRESULT CDrvShutterSimulator::put_ShutterNumber(LONG value) {
    return AutomationCall([&] {
        m_shutterNumber = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvShutterSimulator::get_OnTime(LONG* value) {
    return GetAutomationValue(value, m_onTime);
}
HRESULT CDrvShutterSimulator::put_OnTime(LONG value) {
    return PutAutomationValue(m_onTime, value);
}
HRESULT CDrvShutterSimulator::get_OffTime(LONG* value) {
    return GetAutomationValue(value, m_offTime);
}
HRESULT CDrvShutterSimulator::put_OffTime(LONG value) {
    return PutAutomationValue(m_offTime, value);
}
