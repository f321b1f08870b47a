/*
 * Keeps the settings of a simulated photomultiplier, with high voltage and video offset each held
 * as a range with device limits, physical limits and a current value. Setting either one goes
 * through SetChecked, which accepts device values only within the limits. The selectivity knobs
 * are computed from the physical ranges, so they are rebuilt once an archive has been loaded.
 * Activation and the detector number together decide the channel mask, while the logical channel
 * feeds the names and descriptions.
 */
#include "drivers/optics/DrvPmtSimulator.h"

#include "devices/logical/DetectorChannelNames.h"
#include "devices/logical/PreampArray.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvPmtSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvPmtSimulator";
constexpr DWORD kArchiveVersion = 4;

} // namespace

CDrvPmtSimulator::CDrvPmtSimulator() {
    OnLinkChanged();
}

void CDrvPmtSimulator::SetupSelectivity(LONG kind) {
    // Every kind other than the high-voltage knob is treated as the offset knob. The knob reflects
    // the range as it is at the time of the call, so the limits have to be in place first.
    const bool highVoltage = kind == kHighVoltageKnob;
    const SRange& range = highVoltage ? m_highVoltage : m_offset;
    (highVoltage ? m_highVoltageKnob : m_offsetKnob).FillForDetector(range.Step(), range.min, range.max);
}

void CDrvPmtSimulator::SetDefaultSecondName() {
    // Other channels have no default, and their second name stays as it is.
    if (IsNonDescannedChannel(m_logicalChannel))
        m_secondName = NonDescannedSecondName(m_logicalChannel);
}

void CDrvPmtSimulator::Activate() {
    CheckInitialized(false);
    // The flag has one effect here: it lets GetChannelMask report the detector's bit.
    m_active = true;
}

void CDrvPmtSimulator::Deactivate() {
    CheckInitialized(false);
    m_active = false;
}

LONG CDrvPmtSimulator::GetChannelMask() {
    // Answers 0 instead of throwing, so it can be called on a device that is not initialised. The
    // limits on the number also keep the shift below the width of the 32-bit value.
    if (!IsInitialized() || !m_active || m_detectorNumber < 1 || m_detectorNumber > 32)
        return 0;
    // Detector 1 gives 1 and detector 5 gives 16. Detector 32 uses the top bit, which makes the
    // result negative as a LONG; the unsigned 1 keeps that shift well defined.
    return LONG(1u << (m_detectorNumber - 1));
}

// Shared by both setters; the line number and the property name passed in tell in the error which
// of them refused the value.
void CDrvPmtSimulator::SetChecked(SRange& range, LONG dev, int line, const wchar_t* what) {
    CheckInitialized(false);
    if (!range.ContainsDev(dev))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                             ->AddParam(GetName())
                             ->AddParam(what)
                             ->AddParamInt(dev)
                             ->AddParamInt(range.devMin)
                             ->AddParamInt(range.devMax));
    // Reached only after the check, so a refused value leaves the previous one in force.
    range.value = dev;
}

void CDrvPmtSimulator::SetHighVoltage(LONG dev) {
    SetChecked(m_highVoltage, dev, 445, L"HighVoltage");
}

LONG CDrvPmtSimulator::GetHighVoltage() {
    CheckInitialized(false);
    return m_highVoltage.value;
}

void CDrvPmtSimulator::SetVideoOffset(LONG dev) {
    SetChecked(m_offset, dev, 398, L"VideoOffset");
}

LONG CDrvPmtSimulator::GetVideoOffset() {
    CheckInitialized(false);
    return m_offset.value;
}

bool CDrvPmtSimulator::IsNonDescanned() {
    return m_logicalChannel == 1000 || m_logicalChannel == 1001;
}

void CDrvPmtSimulator::GetPreampModes(CPreampArray& modes) {
    // The list is replaced, not extended, so a caller may pass the same array again.
    modes.RemoveAll();
    modes.Add({0, L"Low"});
    modes.Add({1, L"Medium"});
    modes.Add({2, L"Standard"});
    modes.Add({3, L"Extended"});
}

CPanelBoxSelectivityArray* CDrvPmtSimulator::GetSelectivityArray(LONG knob) {
    // The result points into this object, so the caller must not delete it or keep it beyond the
    // device's lifetime. An unknown knob gives null.
    if (knob == kHighVoltageKnob)
        return &m_highVoltageKnob;
    return knob == kOffsetKnob ? &m_offsetKnob : nullptr;
}

void CDrvPmtSimulator::OnLinkChanged() {
    SetName(DetectorChannelName(m_detectorNumber, m_logicalChannel, L"Sim"));
}

CString CDrvPmtSimulator::GetDescription() const {
    CString reference;
    // The cast makes the argument match %d, whatever integer type the constant has.
    reference.Format(L"PMT %d", int(kReferenceChannel));
    return DetectorChannelDescription(m_logicalChannel, reference);
}

void CDrvPmtSimulator::Initialize() {
    InitializeOrFail([this] {
        // A repeated call skips the base initialisation and changes nothing.
        if (!IsInitialized())
            CPhysicalDevice::Initialize();
    });
}

void CDrvPmtSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvPmtSimulator::CheckInitialized(bool noCheck) const {
    // The base check comes first, so its error takes precedence over that of an unset detector
    // number.
    CPhysicalDevice::CheckInitialized(noCheck);
    if (m_detectorNumber == -1)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, 372)
                             ->AddParam(GetName()));
}

void CDrvPmtSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        // The order is the file format: the device limits of both ranges, then their physical
        // limits, then the channel and the second name. The current values are not stored, nor is
        // the active flag.
        archive << m_detectorNumber << m_highVoltage.devMin << m_highVoltage.devMax << m_offset.devMin
                << m_offset.devMax << m_highVoltage.min << m_highVoltage.max << m_offset.min << m_offset.max
                << m_logicalChannel << m_secondName;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    // Each later version adds fields at the end, so the steps build on one another: a version 3
    // archive passes through the first, second and fourth of them. Fields that an archive lacks
    // keep their present values unless they are derived below.
    if (version >= 1)
        archive >> m_detectorNumber >> m_highVoltage.devMin >> m_highVoltage.devMax >> m_offset.devMin >>
            m_offset.devMax;
    if (version >= 2)
        archive >> m_highVoltage.min >> m_highVoltage.max >> m_offset.min >> m_offset.max;
    // Version 2 has no logical channel, so it is derived from the detector number: detector 3
    // becomes channel 3, and detector 5 the transmission channel.
    if (version == 2)
        m_logicalChannel = m_detectorNumber == 5 ? kTransmissionChannel : m_detectorNumber;
    if (version >= 3)
        archive >> m_logicalChannel;
    // A stored name is taken as it is. Older archives get the default, which depends on the
    // logical channel and so has to come after it is settled.
    if (version == 4)
        archive >> m_secondName;
    else
        SetDefaultSecondName();
    // The name and both knobs are derived from the fields above, so they are refreshed only when
    // all of these have been read.
    OnLinkChanged();
    SetupSelectivity(kHighVoltageKnob);
    SetupSelectivity(kOffsetKnob);
}

HRESULT CDrvPmtSimulator::get_DetectorNumber(LONG* value) {
    return GetAutomationValue(value, m_detectorNumber);
}
HRESULT CDrvPmtSimulator::put_DetectorNumber(LONG value) {
    return AutomationCall([&] {
        m_detectorNumber = value;
        // The detector number is part of the device name, so the name has to follow at once.
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvPmtSimulator::get_HighVoltageDevMin(LONG* value) {
    return GetAutomationValue(value, m_highVoltage.devMin);
}
HRESULT CDrvPmtSimulator::put_HighVoltageDevMin(LONG value) {
    // The new limit is stored without being compared with the other one, and the current value is
    // not tested against it here. SetChecked uses it from the next setting on.
    return PutAutomationValue(m_highVoltage.devMin, value);
}
HRESULT CDrvPmtSimulator::get_HighVoltageDevMax(LONG* value) {
    return GetAutomationValue(value, m_highVoltage.devMax);
}
HRESULT CDrvPmtSimulator::put_HighVoltageDevMax(LONG value) {
    return PutAutomationValue(m_highVoltage.devMax, value);
}
HRESULT CDrvPmtSimulator::get_VideoOffsetDevMin(LONG* value) {
    return GetAutomationValue(value, m_offset.devMin);
}
HRESULT CDrvPmtSimulator::put_VideoOffsetDevMin(LONG value) {
    return PutAutomationValue(m_offset.devMin, value);
}
HRESULT CDrvPmtSimulator::get_VideoOffsetDevMax(LONG* value) {
    return GetAutomationValue(value, m_offset.devMax);
}
HRESULT CDrvPmtSimulator::put_VideoOffsetDevMax(LONG value) {
    return PutAutomationValue(m_offset.devMax, value);
}
HRESULT CDrvPmtSimulator::get_HighVoltageMin(double* value) {
    return GetAutomationValue(value, m_highVoltage.min);
}
HRESULT CDrvPmtSimulator::put_HighVoltageMin(double value) {
    // Changes the physical limit only; the device limits are separate fields, and neither is
    // computed from the other.
    return PutAutomationValue(m_highVoltage.min, value);
}
HRESULT CDrvPmtSimulator::get_HighVoltageMax(double* value) {
    return GetAutomationValue(value, m_highVoltage.max);
}
HRESULT CDrvPmtSimulator::put_HighVoltageMax(double value) {
    return PutAutomationValue(m_highVoltage.max, value);
}
HRESULT CDrvPmtSimulator::get_HighVoltageMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"V");
}
HRESULT CDrvPmtSimulator::get_HighVoltageMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"V");
}
HRESULT CDrvPmtSimulator::get_VideoOffsetMin(double* value) {
    return GetAutomationValue(value, m_offset.min);
}
HRESULT CDrvPmtSimulator::put_VideoOffsetMin(double value) {
    return PutAutomationValue(m_offset.min, value);
}
HRESULT CDrvPmtSimulator::get_VideoOffsetMax(double* value) {
    return GetAutomationValue(value, m_offset.max);
}
HRESULT CDrvPmtSimulator::put_VideoOffsetMax(double value) {
    return PutAutomationValue(m_offset.max, value);
}
HRESULT CDrvPmtSimulator::get_VideoOffsetMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, CString());
}
HRESULT CDrvPmtSimulator::get_VideoOffsetMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, CString());
}
HRESULT CDrvPmtSimulator::get_LogicalChannel(LONG* value) {
    return GetAutomationValue(value, m_logicalChannel);
}
HRESULT CDrvPmtSimulator::put_LogicalChannel(LONG value) {
    return PutAutomationValue(m_logicalChannel, value);
}
HRESULT CDrvPmtSimulator::get_LogicalChannel_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // Tested before the helper is asked to fill the variant, so a missing output is answered
        // with E_POINTER.
        if (!choices)
            return E_POINTER;
        GetLogicalChannelChoices(choices);
        return S_OK;
    });
}
HRESULT CDrvPmtSimulator::get_SecondName(BSTR* name) {
    return GetAutomationText(name, m_secondName);
}
HRESULT CDrvPmtSimulator::put_SecondName(BSTR name) {
    return AutomationCall([&] {
        // Replaces a default name as well. The text is stored with the device and comes back
        // unchanged from a version 4 archive.
        m_secondName = CString(platform::BstrToWide(name));
        return S_OK;
    });
}
