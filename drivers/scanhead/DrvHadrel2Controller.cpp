#include "drivers/scanhead/DrvHadrel2Controller.h"

#include "devices/framework/DeviceContainer.h"
#include "drivers/scanhead/Hadrel2ScanCommands.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/Bstr.h"

#include <array>

IMPLEMENT_DYNAMIC(CDrvHadrel2Controller, CPhysicalDevice)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2Controller";
constexpr DWORD kSettingsVersion = 1;

CLErrorPtr DeviceError(DWORD code, const CString& name, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name));
}

} // namespace

void CDrvHadrel2Controller::OnDeviceRemoved(CDevice* device) {
    if (device && m_transport.GetObject() == device)
        m_transport.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvHadrel2Controller::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_transport.SetContainer(container);
}

bool CDrvHadrel2Controller::IsInitialized() const {
    const CPhysicalDevice* transport = GetTransport();
    return CPhysicalDevice::IsInitialized() && transport && transport->IsInitialized();
}

void CDrvHadrel2Controller::CheckInitialized(bool noThrow) const {
    CPhysicalDevice::CheckInitialized(noThrow);
    if (!m_channel.IsAttached())
        throw DeviceError(E_HW_PERFORMACTIONERROR, GetName(), __LINE__);
}

const CHadrel2CommandChannel& CDrvHadrel2Controller::Command() const {
    CheckInitialized(false);
    return m_channel;
}

void CDrvHadrel2Controller::Connect() {
    CPhysicalDevice* transport = GetTransport();
    if (!transport)
        throw DeviceError(E_HW_CONFIGERROR, GetName(), __LINE__);
    auto* scsi = dynamic_cast<IDrvSCSICtrlV1*>(transport);
    if (!scsi)
        throw DeviceError(E_HW_PERFORMACTIONERROR, GetName(), __LINE__);
    scsi->SetScannerIdentity(m_scsiVendor, m_scsiProduct);
    transport->Initialize();
    m_channel.Attach(scsi);
    if (!CPhysicalDevice::IsInitialized())
        CPhysicalDevice::Initialize();
}

void CDrvHadrel2Controller::DisconnectTransport() {
    m_channel.Detach();
    if (CPhysicalDevice* transport = GetTransport())
        transport->DeInitialize();
    CPhysicalDevice::DeInitialize();
}

void CDrvHadrel2Controller::WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) {
    Command().Transport().WriteBlockTimed(data, count, timeout);
}

void CDrvHadrel2Controller::WriteDataBlock(const BYTE* data, LONG count) {
    Command().Transport().WriteBlock(data, count);
}

void CDrvHadrel2Controller::SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) {
    reply = Command().Send(command, timeout);
}

void CDrvHadrel2Controller::SendCommand(const CString& command, CString& reply) {
    reply = Command().Send(command);
}

void CDrvHadrel2Controller::StartDataRead(BYTE* buffer, LONG count, LONG block) {
    Command().Transport().ReadBlock(buffer, count, block);
}

void CDrvHadrel2Controller::CompleteDataRead() {
    Command().Transport().WaitReadBlock();
}

void CDrvHadrel2Controller::StopScan() {
    hadrel2::StopScan(Command(), m_calibrating);
}

void CDrvHadrel2Controller::TriggerScan() {
    hadrel2::TriggerScan(Command());
}

double CDrvHadrel2Controller::GetTimerPeriod() {
    return hadrel2::ReadRealtimePeriod(Command());
}

void CDrvHadrel2Controller::StartTimer(LONG a, LONG b) {
    hadrel2::StartTimer(Command(), a, b);
}

void CDrvHadrel2Controller::StopTimer() {
    hadrel2::StopTimer(Command());
}

void CDrvHadrel2Controller::CheckImageDataLost() {
    hadrel2::CheckImageDataLost(Command());
}

LONG CDrvHadrel2Controller::GetSpeed() {
    CheckInitialized(false);
    return m_currentSpeed;
}

void CDrvHadrel2Controller::SetPhaseDevRange(LONG min, LONG max) {
    m_phaseDevMin = min;
    m_phaseDevMax = max;
}

void CDrvHadrel2Controller::SetPhaseYDevRange(LONG min, LONG max) {
    m_phaseYMin = min;
    m_phaseYMax = max;
}

void CDrvHadrel2Controller::SerializeSettings(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kSettingsVersion;
        CPhysicalDevice::Serialize(archive);
        m_transport.Serialize(archive);
        archive << m_speedMin << m_speedMax << m_speedDevMin << m_speedDevMax << m_phaseDevMin
                << m_phaseDevMax << m_internalMagnification << m_systemType;
        return;
    }
    // A later record would leave the rest of the file unread: it fails instead of being skipped.
    const DWORD version = ReadArchiveVersion(archive, kSettingsVersion, kUnit, GetName());
    LoadOldLayout(archive, 2);
    m_systemType = 0;
    if (version == kSettingsVersion)
        archive >> m_systemType;
}

void CDrvHadrel2Controller::LoadOldLayout(CArchive& archive, int layout) {
    CPhysicalDevice::Serialize(archive);
    m_transport.Serialize(archive);
    if (layout >= 1)
        archive >> m_speedMin >> m_speedMax >> m_speedDevMin >> m_speedDevMax >> m_phaseDevMin >>
            m_phaseDevMax;
    if (layout >= 2)
        archive >> m_internalMagnification;
}

void CDrvHadrel2Controller::ThrowArchiveVersion(const wchar_t* unit, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, unit, line)
                         ->AddParam(GetName()));
}

HRESULT CDrvHadrel2Controller::get_Controller(IDispatch** transport) {
    return AutomationCall([&] { return GetCarrierDispatch(m_transport, transport); });
}

HRESULT CDrvHadrel2Controller::put_Controller(IDispatch* transport) {
    return AutomationCall([&] {
        LinkCarrierDispatch(m_transport, transport, GetContainer());
        return S_OK;
    });
}

HRESULT CDrvHadrel2Controller::get_Controller_Choices(VARIANT* choices) {
    static const std::array<CString, 2> kTransports = {CString(L"CDrvSCSIControllerV1"),
                                                       CString(L"CDrvSCSIControllerV2")};
    return AutomationCall([&] { return GetCarrierChoices(GetContainer(), kTransports, choices); });
}

HRESULT CDrvHadrel2Controller::get_SCSIVendor(BSTR* value) {
    return GetAutomationText(value, m_scsiVendor);
}
HRESULT CDrvHadrel2Controller::put_SCSIVendor(BSTR value) {
    return PutAutomationValue(m_scsiVendor, CString(platform::BstrToWide(value)));
}
HRESULT CDrvHadrel2Controller::get_SCSIProduct(BSTR* value) {
    return GetAutomationText(value, m_scsiProduct);
}
HRESULT CDrvHadrel2Controller::put_SCSIProduct(BSTR value) {
    return PutAutomationValue(m_scsiProduct, CString(platform::BstrToWide(value)));
}
HRESULT CDrvHadrel2Controller::get_PhaseDevMin(LONG* value) {
    return GetAutomationValue(value, m_phaseDevMin);
}
HRESULT CDrvHadrel2Controller::put_PhaseDevMin(LONG value) {
    return PutAutomationValue(m_phaseDevMin, value);
}
HRESULT CDrvHadrel2Controller::get_PhaseDevMax(LONG* value) {
    return GetAutomationValue(value, m_phaseDevMax);
}
HRESULT CDrvHadrel2Controller::put_PhaseDevMax(LONG value) {
    return PutAutomationValue(m_phaseDevMax, value);
}
HRESULT CDrvHadrel2Controller::get_SpeedDevMin(LONG* value) {
    return GetAutomationValue(value, m_speedDevMin);
}
HRESULT CDrvHadrel2Controller::put_SpeedDevMin(LONG value) {
    return PutAutomationValue(m_speedDevMin, value);
}
HRESULT CDrvHadrel2Controller::get_SpeedDevMax(LONG* value) {
    return GetAutomationValue(value, m_speedDevMax);
}
HRESULT CDrvHadrel2Controller::put_SpeedDevMax(LONG value) {
    return PutAutomationValue(m_speedDevMax, value);
}
HRESULT CDrvHadrel2Controller::get_Revision(BSTR* value) {
    return AutomationCall([&] { return ReturnText(value, GetRevision()); });
}
HRESULT CDrvHadrel2Controller::get_InternalMagnification(double* value) {
    return GetAutomationValue(value, m_internalMagnification);
}
HRESULT CDrvHadrel2Controller::put_InternalMagnification(double value) {
    return PutAutomationValue(m_internalMagnification, value);
}
HRESULT CDrvHadrel2Controller::get_SystemType(LONG* value) {
    return GetAutomationValue(value, m_systemType);
}
HRESULT CDrvHadrel2Controller::put_SystemType(LONG value) {
    return PutAutomationValue(m_systemType, value);
}
HRESULT CDrvHadrel2Controller::get_SystemType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{L"Mirell-Arvoka2", eMirell_Arvoka2},
                                       {L"Mirell-Cordelo", eMirell_Cordelo},
                                       {L"Lurvin-1000", eLurvin1000}});
    });
}
