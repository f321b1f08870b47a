#include "drivers/scanhead/DrvHadrel2ControllerV1.h"

#include "devices/logical/ScanActuator.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvHadrel2ControllerV1, CDrvHadrel2Controller, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2ControllerV1";
constexpr DWORD kArchiveVersion = 3;
constexpr LONG kResonantSpeed = 4000;

} // namespace

CDrvHadrel2ControllerV1::CDrvHadrel2ControllerV1() {
    m_speedMin = kResonantSpeed;
    m_speedMax = kResonantSpeed;
    m_speedDevMin = kResonantSpeed;
    m_speedDevMax = kResonantSpeed;
    m_currentSpeed = kResonantSpeed;
    m_speeds = {{kResonantSpeed, double(kResonantSpeed), L"resonant", 4, 0}};
    m_phaseDevMin = 0;
    m_phaseDevMax = 0xFFFF;
    m_scsiVendor = L"Varnok";
    m_scsiProduct = L"Lurvin 1000";
    m_systemType = eLurvin1000;
    OnLinkChanged();
}

CDrvHadrel2ControllerV1::~CDrvHadrel2ControllerV1() {
    DeInitialize();
}

void CDrvHadrel2ControllerV1::OnLinkChanged() {
    SetName(L"Lurvin Controller");
}

void CDrvHadrel2ControllerV1::Initialize() {
    InitializeOrFail([this] { Connect(); });
}

void CDrvHadrel2ControllerV1::DeInitialize() {
    if (CPhysicalDevice::IsInitialized() || m_channel.IsAttached())
        DeInitializeDroppingErrors([this] { DisconnectTransport(); });
}

void CDrvHadrel2ControllerV1::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        SerializeSettings(archive);
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version == kArchiveVersion)
        SerializeSettings(archive);
    else if (version <= 2)
        LoadOldLayout(archive, int(version));
    else
        ThrowArchiveVersion(kUnit, __LINE__);
}

void CDrvHadrel2ControllerV1::StartScan() {
    Command().Send(CString(platform::Format(L"scan 1,%d", m_directionX == 2 ? 1 : 0)));
}

LONG CDrvHadrel2ControllerV1::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    CheckInitialized(false);
    pixelsPerLine = kFormatX;
    lines = kFormatY;
    return 0;
}

void CDrvHadrel2ControllerV1::GetPossibleFormats(CScanFormatList& list, LONG, LONG, LONG, LONG) {
    GetStandardFormats(list);
}

LONG CDrvHadrel2ControllerV1::GetStandardFormats(CScanFormatList& list) {
    list = {{kFormatX, kFormatY}};
    return 1;
}

void CDrvHadrel2ControllerV1::SetSpeed(LONG speed) {
    CheckInitialized(false);
    m_currentSpeed = speed;
}

const CDiscreteSpeed* CDrvHadrel2ControllerV1::SpeedAt(LONG index) const {
    return index >= 0 && size_t(index) < m_speeds.size() ? &m_speeds[size_t(index)] : nullptr;
}

CString CDrvHadrel2ControllerV1::GetSpeedName(LONG index) {
    const CDiscreteSpeed* speed = SpeedAt(index);
    return speed ? speed->name : CString();
}

LONG CDrvHadrel2ControllerV1::GetSpeedScanSpeedCode(LONG index) {
    const CDiscreteSpeed* speed = SpeedAt(index);
    return speed ? speed->scanSpeedCode : 0;
}

LONG CDrvHadrel2ControllerV1::GetSpeedId(LONG index) {
    const CDiscreteSpeed* speed = SpeedAt(index);
    return speed ? speed->id : 0;
}

double CDrvHadrel2ControllerV1::GetSpeedValueAt(LONG index) {
    const CDiscreteSpeed* speed = SpeedAt(index);
    return speed ? speed->value : 0.0;
}

void CDrvHadrel2ControllerV1::SetPhase(LONG phase) {
    Command().Send(CString(platform::Format(L"setphase %x", phase)));
}

LONG CDrvHadrel2ControllerV1::GetPhase() {
    const CString reply = Command().Send(L"getphase");
    unsigned phase = 0;
    platform::Scan(reply.Str(), L"%x", &phase);
    return LONG(phase);
}

LONG CDrvHadrel2ControllerV1::GetMaxActuatorGain(CScanActuator* actuator, LONG) {
    return actuator ? actuator->GetGainDevMax() : 0;
}
