#include "drivers/peripherals/DrvJuvetPmt.h"

#include "Applications/core/IsBetween.h"
#include "devices/logical/DetectorChannelNames.h"
#include "devices/logical/PreampArray.h"
#include "drivers/transport/CarrierLink.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"

#include <algorithm>
#include <array>

IMPLEMENT_SERIAL(CDrvJuvet1Pmt, CDrvMicroControllerDevice, 0)
IMPLEMENT_SERIAL(CDrvJuvet2Pmt, CDrvMicroControllerDevice, 0)

namespace {

constexpr const wchar_t* kJuvet1Unit = L"DrvJuvet1Pmt";
constexpr const wchar_t* kJuvet2Unit = L"DrvJuvetPmt";
constexpr DWORD kJuvet1Version = 2;
constexpr DWORD kJuvet2Version = 3;
// The first Juvet1 version that holds the offset ranges, and the first that holds the logical channel.
constexpr DWORD kRangesVersion = 1;
constexpr DWORD kChannelVersion = 2;
const CString kFirstStateMachine = L"State Machine V1";

const std::array<CString, 3> kStateMachineClasses = {L"CDrvStateMachineBase", L"CDrvStateMachineV1",
                                                     L"CDrvStateMachineV2"};

} // namespace

template <class I> void TJuvetPmt<I>::SetDetectorNumber(LONG number) {
    m_detectorNumber = number;
    OnLinkChanged();
}

template <class I> CDrvStateMachineBase& TJuvetPmt<I>::StateMachine() const {
    CDrvStateMachineBase* board = GetStateMachine();
    if (!board)
        throw CLErrorPtr(this->DeviceError(E_HW_PERFORMACTIONERROR, kJuvet1Unit, __LINE__));
    return *board;
}

template <class I> void TJuvetPmt<I>::OnDeviceRemoved(CDevice* device) {
    CDrvMicroControllerDevice::OnDeviceRemoved(device);
    if (device && m_stateMachine.GetObject() == device)
        m_stateMachine.Forget();
}

template <class I> void TJuvetPmt<I>::OnLinkChanged() {
    CString name;
    if (m_detectorNumber == kTransmissionDetector)
        name.Format(L"Detector Trans (%ls)", m_boardName);
    else
        name.Format(L"Detector %ld (%ls)", long(m_detectorNumber), m_boardName);
    this->SetName(name);
}

template <class I> bool TJuvetPmt<I>::IsInitialized() const {
    const CDrvStateMachineBase* board = GetStateMachine();
    return CDrvMicroControllerDevice::IsInitialized() && board && board->IsInitialized();
}

template <class I> void TJuvetPmt<I>::DeInitialize() {
    if (!IsInitialized())
        return;
    this->DeInitializeDroppingErrors([&] { CDrvMicroControllerDevice::DeInitialize(); });
    m_highVoltageRange = CRangeRecord();
    m_nonLinearOffsetRange = CRangeRecord();
}

template <class I> void TJuvetPmt<I>::Initialize() {
    try {
        CDrvStateMachineBase* board = GetStateMachine();
        if (!board)
            throw CLErrorPtr(this->DeviceError(E_HW_CONFIGERROR, m_unit, __LINE__));
        board->Initialize();
        if (!this->CPhysicalDevice::IsInitialized()) {
            CDrvMicroControllerDevice::Initialize();
            StartRanges(m_highVoltageRange, m_nonLinearOffsetRange);
        }
    } catch (const CLErrorPtr&) {
        this->SetError(true);
        DeInitialize();
        throw;
    }
}

template <class I> void TJuvetPmt<I>::StartRanges(CRangeRecord& highVoltage, CRangeRecord&) {
    highVoltage = kConfiguredHighVoltage;
}

template <class I> void TJuvetPmt<I>::SetContainer(CDeviceContainer* container) {
    m_stateMachine.SetContainer(container);
    CDrvMicroControllerDevice::SetContainer(container);
}

template <class I> void TJuvetPmt<I>::CheckInitialized(bool noThrow) const {
    CDrvMicroControllerDevice::CheckInitialized(noThrow);
    if (m_detectorNumber == -1 || !GetStateMachine() || m_logicalChannel == 0)
        throw CLErrorPtr(this->DeviceError(E_HW_PERFORMACTIONERROR, kJuvet1Unit, __LINE__));
}

template <class I> CString TJuvetPmt<I>::GetDescription() const {
    if (m_logicalChannel == kTransmissionChannel)
        return L"PMT Trans";
    if (m_logicalChannel < 1 || m_logicalChannel > 10)
        return L"PMT ???";
    CString description;
    description.Format(L"PMT %ld", long(m_logicalChannel));
    return description;
}

template <class I> void TJuvetPmt<I>::Activate() {
    CheckInitialized(false);
    m_active = true;
}

template <class I> void TJuvetPmt<I>::Deactivate() {
    CheckInitialized(false);
    m_active = false;
}

template <class I> LONG TJuvetPmt<I>::GetChannelMask() {
    // A number outside 1 to 32 has no bit in the 32-bit mask.
    if (!IsInitialized() || !m_active || m_detectorNumber < 1 || m_detectorNumber > 32)
        return 0;
    return LONG(DWORD(1) << (m_detectorNumber - 1));
}

template <class I> double TJuvetPmt<I>::GetHighVoltageMin() {
    return IsInitialized() ? m_highVoltageRange.physicalFirst : -1.0;
}

template <class I> double TJuvetPmt<I>::GetHighVoltageMax() {
    return IsInitialized()
               ? m_highVoltageRange.range * m_highVoltageRange.physicalStep + m_highVoltageRange.physicalFirst
               : -1.0;
}

template <class I> double TJuvetPmt<I>::GetHighVoltageResolution() {
    return IsInitialized() ? m_highVoltageRange.physicalStep : -1.0;
}

template <class I> LONG TJuvetPmt<I>::GetHighVoltageDevMin() {
    return IsInitialized() ? m_highVoltageRange.first : -1;
}

template <class I> LONG TJuvetPmt<I>::GetHighVoltageDevMax() {
    return IsInitialized() ? m_highVoltageRange.first + m_highVoltageRange.range : -1;
}

template <class I> LONG TJuvetPmt<I>::GetHighVoltageDevRange() {
    return IsInitialized() ? m_highVoltageRange.range : -1;
}

template <class I> void TJuvetPmt<I>::SendDetectorCommand(const wchar_t* command, LONG value) const {
    this->SendCommand(CString(platform::Format(L"%ls %ld %ld", command, m_detectorNumber, value)), true,
                      true);
}

template <class I> void TJuvetPmt<I>::SetHighVoltage(LONG value) {
    CheckInitialized(false);
    SendDetectorCommand(HighVoltageCommand(), value);
    m_highVoltage = value;
}

template <class I> LONG TJuvetPmt<I>::GetHighVoltage() {
    CheckInitialized(false);
    return m_highVoltage;
}

template <class I> double TJuvetPmt<I>::GetVideoOffsetResolution() {
    return (m_offsetMax - m_offsetMin) / GetVideoOffsetDevRange();
}

template <class I> void TJuvetPmt<I>::SetVideoOffset(LONG value) {
    CheckInitialized(false);
    this->CheckRange(value, m_offsetDevMin, m_offsetDevMax, L"VideoOffset", kJuvet1Unit, __LINE__);
    StoreVideoOffset(value);
}

template <class I> void TJuvetPmt<I>::StoreVideoOffset(LONG value) {
    StateMachine().SetPmtOffset(m_detectorNumber - 1, value);
    m_videoOffset = value;
}

template <class I> LONG TJuvetPmt<I>::GetVideoOffset() {
    CheckInitialized(false);
    return m_videoOffset;
}

template <class I> bool TJuvetPmt<I>::IsVideoOffsetInRange(double value) {
    return value >= std::min(m_offsetMin, m_offsetMax) && value <= std::max(m_offsetMin, m_offsetMax);
}

template <class I> bool TJuvetPmt<I>::IsVideoOffsetDevInRange(LONG value) {
    return IsBetween(value, m_offsetDevMin, m_offsetDevMax);
}

template <class I> void TJuvetPmt<I>::GetPreampModes(CPreampArray& modes) {
    modes.RemoveAll();
}

template <class I> CPanelBoxSelectivityArray* TJuvetPmt<I>::GetSelectivityArray(LONG knob) {
    if (knob == kHighVoltageKnob)
        return &m_highVoltageKnob;
    return knob == kOffsetKnob ? &m_offsetKnob : nullptr;
}

template <class I> void TJuvetPmt<I>::BuildKnobSteps(LONG knob) {
    if (knob == kHighVoltageKnob) {
        const CRangeRecord& range =
            m_highVoltageRange.physicalStep != 0.0 ? m_highVoltageRange : kConfiguredHighVoltage;
        // The span is taken from the range's top less its first value, as the boards' tables expect.
        m_highVoltageKnob.FillForDetector(range.physicalStep, range.physicalFirst,
                                          range.range * range.physicalStep);
    } else if (knob == kOffsetKnob) {
        m_offsetKnob.FillForDetector(GetVideoOffsetResolution(), m_offsetMin, m_offsetMax);
    }
}

template <class I> void TJuvetPmt<I>::SerializeFields(CArchive& archive, DWORD version) {
    CDrvMicroControllerDevice::Serialize(archive);
    if (archive.IsStoring()) {
        archive << m_detectorNumber;
        m_stateMachine.Serialize(archive);
        archive << m_offsetDevMin << m_offsetDevMax << m_offsetMin << m_offsetMax << m_logicalChannel;
        return;
    }
    archive >> m_detectorNumber;
    if (version < kRangesVersion) {
        m_stateMachine.SetName(kFirstStateMachine);
        return;
    }
    m_stateMachine.Serialize(archive);
    archive >> m_offsetDevMin >> m_offsetDevMax >> m_offsetMin >> m_offsetMax;
    if (version >= kChannelVersion)
        archive >> m_logicalChannel;
}

template <class I> void TJuvetPmt<I>::SerializeJuvet1(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kJuvet1Version;
        SerializeFields(archive, kJuvet1Version);
        return;
    }
    SerializeFields(archive, ReadArchiveVersion(archive, kJuvet1Version, kJuvet1Unit, this->GetName()));
    BuildKnobSteps(kHighVoltageKnob);
    BuildKnobSteps(kOffsetKnob);
}

template <class I> HRESULT TJuvetPmt<I>::put_DetectorNumber(LONG value) {
    return this->AutomationCall([&] {
        SetDetectorNumber(value);
        return S_OK;
    });
}

template <class I> HRESULT TJuvetPmt<I>::get_StateMachine(IDispatch** board) {
    return this->AutomationCall([&] { return GetCarrierDispatch(m_stateMachine, board); });
}

template <class I> HRESULT TJuvetPmt<I>::put_StateMachine(IDispatch* board) {
    return this->AutomationCall([&] {
        LinkCarrierDispatch(m_stateMachine, board, this->GetContainer());
        return S_OK;
    });
}

template <class I> HRESULT TJuvetPmt<I>::get_StateMachine_Choices(VARIANT* choices) {
    return this->AutomationCall(
        [&] { return GetCarrierChoices(this->GetContainer(), kStateMachineClasses, choices); });
}

template <class I> HRESULT TJuvetPmt<I>::get_LogicalChannel_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        GetLogicalChannelChoices(choices, true);
        return S_OK;
    });
}

template class TJuvetPmt<IDrvJuvet1Pmt>;
template class TJuvetPmt<IDrvJuvet2Pmt>;

CDrvJuvet1Pmt::CDrvJuvet1Pmt() : TJuvetPmt(L"Juvet1", kJuvet1Unit) {}

CDrvJuvet2Pmt::CDrvJuvet2Pmt() : TJuvetPmt(L"Juvet2", kJuvet2Unit) {}

void CDrvJuvet2Pmt::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kJuvet2Version;
        SerializeJuvet1(archive);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kJuvet2Version, kJuvet2Unit, GetName());
    if (version == kJuvet2Version)
        SerializeJuvet1(archive);
    else
        SerializeFields(archive, version);
}

void CDrvJuvet2Pmt::StartRanges(CRangeRecord& highVoltage, CRangeRecord& nonLinearOffset) {
    QueryRange(CString(platform::Format(L"nlofranged %ld", GetDetectorNumber())), nonLinearOffset);
    QueryRange(CString(platform::Format(L"hvranged %ld", GetDetectorNumber())), highVoltage);
    BuildKnobSteps(kHighVoltageKnob);
    BuildKnobSteps(kOffsetKnob);
}

void CDrvJuvet2Pmt::SetVideoOffset(LONG value) {
    CheckInitialized(false);
    StoreVideoOffset(value);
}

void CDrvJuvet2Pmt::SetExtDynActive(bool on) {
    CheckInitialized(false);
    SendDetectorCommand(L"snlen", on ? 1 : 0);
    m_extDynOn = on;
}

void CDrvJuvet2Pmt::SetExtDynOffset(LONG value) {
    CheckInitialized(false);
    SendDetectorCommand(L"snlofd", value);
    m_extDynOffset = value;
}

void CDrvJuvet2Pmt::SetExtDynGain(LONG value) {
    CheckInitialized(false);
    SendDetectorCommand(L"snlgnd", value);
    m_extDynGain = value;
}
