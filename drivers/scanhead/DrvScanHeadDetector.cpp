/*
 * Drives detector channels through text commands to the scan head's controller. A shared template
 * holds the voltage, offset, calibration, automation and archive logic, and a constant record per
 * class supplies names, archive version and the switch for the Hadrel2 V2 branches. Initialize
 * reads an offset base from the controller and SetVideoOffset sends its value on top of it, so the
 * base has to be read first. After loading, limits are corrected before the knob tables are built
 * from them. The V2 class adds reference correction and a power reading, while the first Hadrel2
 * generation replaces most commands with its own.
 */
#include "drivers/scanhead/DrvScanHeadDetector.h"

#include "devices/logical/DetectorChannelNames.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/PreampArray.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/transport/core/Range.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"
#include "platform/com/Bstr.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvKorvathDetectorV1, CDrvKorvathControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvGorvan4DetectorV1, CDrvGorvan4ControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2DetectorV2, CDrvHadrel2ControllerV2Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2Detector, CDrvHadrel2ControllerV1Device, 1)

namespace {

constexpr const wchar_t* kLineHeadReference = L"PMT !!!Error - do not connect to LP Visible!!!";

constexpr SDetectorClass kKorvath = {L"DrvKorvathDetectorV1", L"Korvath V1", kLineHeadReference, 0, false};
constexpr SDetectorClass kGorvan4 = {L"DrvGorvan4DetectorV1", L"Gorvan4 V1", kLineHeadReference, 0, false};
constexpr SDetectorClass kHadrel2V2 = {L"DrvHadrel2DetectorV2", L"Hadrel2", L"Detector LP Visible", 2, true};
constexpr SDetectorClass kHadrel2 = {L"DrvHadrel2Detector", L"Lurvin", L"PMT ?", 1, false};

// Logical channels for which IsNonDescanned answers true, and then only in the class whose record
// has the V2 switch set.
constexpr LONG kReflectedLightChannels[] = {1000, 1001};
// Archives of the V2 detector hold the second name from version 2 on; those of version 0 have
// their voltage limits replaced on loading.
constexpr DWORD kHadrel2V2NamedVersion = 2;
constexpr DWORD kHadrel2V2FixedRangeVersion = 0;
constexpr LONG kReferenceMaskOn = 255;
// Bits of the digital port that carry the preamplifier mode. The gain bit follows mode bit 0
// directly, the range bit is the inverse of mode bit 1.
constexpr LONG kPreampGainBit = 0x20;
constexpr LONG kPreampRangeBit = 0x02;
constexpr DWORD kBeepFrequency = 4000;
constexpr DWORD kBeepDuration = 50;

CString Formatted(const wchar_t* format, auto... values) {
    CString text;
    text.Format(format, values...);
    return text;
}

} // namespace

// ---- the family -----------------------------------------------------------------------------------

template <class D>
TScanHeadDetector<D>::TScanHeadDetector(const SDetectorClass& detectorClass) : m_class(detectorClass) {
    // A call made in a constructor reaches this class's version, never that of a derived class, so
    // a derived class with its own naming must call it again. The class record has to be bound
    // before, as the name uses its family.
    OnLinkChanged();
}

template <class D> void TScanHeadDetector<D>::SetDetectorNumber(LONG number) {
    m_detectorNumber = number;
    this->OnLinkChanged();
}

// The tables are computed from the present limits and resolution, so call this again after
// changing either. Other knob numbers are ignored.
template <class D> void TScanHeadDetector<D>::BuildSelectivity(LONG knob) {
    if (knob == kHighVoltageKnob)
        m_highVoltageKnob.FillForDetector(GetHighVoltageResolution(), m_highVoltageMin, m_highVoltageMax);
    else if (knob == kOffsetKnob)
        m_offsetKnob.FillForDetector(GetVideoOffsetResolution(), m_offsetMin, m_offsetMax);
}

// Only the flag changes and nothing is sent; the channel then shows up in GetChannelMask.
template <class D> void TScanHeadDetector<D>::Activate() {
    this->CheckInitialized(false);
    m_active = true;
}

template <class D> void TScanHeadDetector<D>::Deactivate() {
    this->CheckInitialized(false);
    m_active = false;
}

template <class D> LONG TScanHeadDetector<D>::GetChannelMask() {
    // A number outside the 32-bit mask would shift beyond it.
    if (!this->IsInitialized() || !m_active || m_detectorNumber < 1 || m_detectorNumber > 32)
        return 0;
    // Detector 1 is bit 0, so detector 3 answers 4. The shift is done on an unsigned value because
    // detector 32 uses the top bit, which makes the LONG result negative.
    return LONG(DWORD(1) << (m_detectorNumber - 1));
}

// Physical units per device step: limits of 100 and 1250 over a device range of 2300 give 0.5.
template <class D> double TScanHeadDetector<D>::GetHighVoltageResolution() {
    return (m_highVoltageMax - m_highVoltageMin) / double(GetHighVoltageDevRange());
}

template <class D> double TScanHeadDetector<D>::GetVideoOffsetResolution() {
    return (m_offsetMax - m_offsetMin) / double(GetVideoOffsetDevRange());
}

// The member is updated after the command, so an exception while sending leaves the former value
// for GetHighVoltage, which answers from the member and does not ask the controller.
template <class D> void TScanHeadDetector<D>::SetHighVoltage(LONG dev) {
    this->CheckInitialized(false);
    this->SendCommand(ChannelCommand(L"SPmtHV %d,%d", dev));
    m_highVoltage = dev;
}

template <class D> LONG TScanHeadDetector<D>::GetHighVoltage() {
    this->CheckInitialized(false);
    return m_highVoltage;
}

template <class D> bool TScanHeadDetector<D>::IsHighVoltageInRange(double phys) {
    return IsInRange(phys, GetHighVoltageMin(), GetHighVoltageMax());
}

template <class D> bool TScanHeadDetector<D>::IsHighVoltageDevInRange(LONG dev) {
    return IsInRange(double(dev), double(GetHighVoltageDevMin()), double(GetHighVoltageDevMax()));
}

template <class D> void TScanHeadDetector<D>::SetVideoOffset(LONG dev) {
    this->CheckInitialized(false);
    if (!IsVideoOffsetDevInRange(dev))
        ThrowOffsetOutOfRange(dev, kOffsetCommandMin, kOffsetCommandMax, __LINE__);
    // The controller gets base plus offset: detector 2 with a base of 120 and dev 5 sends
    // "SPmtOffs 1,125". The member keeps the relative 5.
    this->SendCommand(ChannelCommand(L"SPmtOffs %d,%d", m_offsetBase + dev));
    m_offset = dev;
    // An offset set by hand is no longer the calibrated one, so the mark is dropped until a
    // calibration succeeds or Initialize runs.
    m_offsetCalibrated = false;
}

template <class D> bool TScanHeadDetector<D>::IsVideoOffsetInRange(double phys) {
    return IsInRange(phys, GetVideoOffsetMin(), GetVideoOffsetMax());
}

template <class D> bool TScanHeadDetector<D>::IsVideoOffsetDevInRange(LONG dev) {
    return IsInRange(double(dev), double(GetVideoOffsetDevMin()), double(GetVideoOffsetDevMax()));
}

template <class D> bool TScanHeadDetector<D>::IsNonDescanned() {
    return m_class.hadrel2V2 &&
           std::find(std::begin(kReflectedLightChannels), std::end(kReflectedLightChannels),
                     m_logicalChannel) != std::end(kReflectedLightChannels);
}

// The shared detector offers no modes, so entries the caller left in the array are removed.
template <class D> void TScanHeadDetector<D>::GetPreampModes(CPreampArray& modes) {
    modes.RemoveAll();
}

// Runs with the channel active and the high voltage at 0. The voltage is still 0 on return, so a
// caller that needs the former value must set it again.
template <class D> bool TScanHeadDetector<D>::Calibrate() {
    const bool wasActive = m_active;
    if (!wasActive)
        Activate();
    UpdateControllerChannels();
    this->CheckInitialized(false);
    SetHighVoltage(0);
    // Starts as a failure, so only a reply that yields 0 counts as success.
    LONG result = 1;
    QueryInteger(ChannelCommand(L"DCALIBRATE %d"), L"%d", result);
    if (result == 0) {
        m_offsetCalibrated = true;
        // Later offsets are sent on top of the base, so it is read again after a successful
        // calibration. A failed one leaves the old base and mark in place.
        QueryInteger(ChannelCommand(L"GPmtOffs %d"), L"%d", m_offsetBase);
    }
    // A channel that was inactive before goes back to inactive; one that was active stays so.
    if (!wasActive)
        Deactivate();
    return result == 0;
}

// The tables are members of the detector: the caller must not delete them, and the pointer is
// valid only as long as the detector lives. An unknown knob gives nullptr.
template <class D> CPanelBoxSelectivityArray* TScanHeadDetector<D>::GetSelectivityArray(LONG knob) {
    if (knob == kHighVoltageKnob)
        return &m_highVoltageKnob;
    return knob == kOffsetKnob ? &m_offsetKnob : nullptr;
}

// The name is made from the detector number and the logical channel, so it has to be rebuilt when
// they change.
template <class D> void TScanHeadDetector<D>::OnLinkChanged() {
    this->SetName(DetectorChannelName(m_detectorNumber, m_logicalChannel, m_class.family));
}

template <class D> void TScanHeadDetector<D>::Initialize() {
    if (!this->IsInitialized()) {
        this->InitializeOrFail([this] {
            D::Initialize();
            // The base class must be initialised before the first query goes out. SetVideoOffset
            // depends on the value read here.
            QueryInteger(ChannelCommand(L"GPmtOffs %d"), L"%d", m_offsetBase);
            if (m_class.hadrel2V2 && m_logicalChannel == kReferenceChannel)
                this->SendCommand(ChannelCommand(L"SREFCHAN %d"));
        });
    }
    m_offsetCalibrated = true;
}

// noThrow reaches only the base's check. An unset detector number or a logical channel of 0 throws
// whatever the flag, because the channel commands need the number.
template <class D> void TScanHeadDetector<D>::CheckInitialized(bool noThrow) const {
    D::CheckInitialized(noThrow);
    if (m_detectorNumber == kUnset || m_logicalChannel == 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, m_class.unit, __LINE__)
                             ->AddParam(this->GetName()));
}

template <class D> CString TScanHeadDetector<D>::GetDescription() const {
    return DetectorChannelDescription(m_logicalChannel, m_class.referenceDescription);
}

// Writes or reads the version, then the base's data, then the common fields. Both chains must keep
// the same order, and a new field needs a new version. The version is returned so that the caller
// can decide which later fields and corrections apply.
template <class D> DWORD TScanHeadDetector<D>::SerializeFields(CArchive& archive) {
    const bool storing = archive.IsStoring();
    DWORD version = m_class.archiveVersion;
    if (storing)
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    D::Serialize(archive);
    if (storing) {
        archive << m_detectorNumber << m_highVoltageDevMin << m_highVoltageDevMax << m_offsetDevMin
                << m_offsetDevMax << m_highVoltageMin << m_highVoltageMax << m_offsetMin << m_offsetMax
                << m_logicalChannel;
    } else {
        archive >> m_detectorNumber >> m_highVoltageDevMin >> m_highVoltageDevMax >> m_offsetDevMin >>
            m_offsetDevMax >> m_highVoltageMin >> m_highVoltageMax >> m_offsetMin >> m_offsetMax >>
            m_logicalChannel;
    }
    return version;
}

template <class D> void TScanHeadDetector<D>::Serialize(CArchive& archive) {
    const DWORD version = SerializeFields(archive);
    if (archive.IsStoring()) {
        if (m_class.hadrel2V2)
            archive << m_secondName;
        return;
    }
    if (m_class.hadrel2V2) {
        // The limits just read from a version 0 archive are overwritten with 100 to 1250. This
        // must come before BuildSelectivity, which would otherwise fill the voltage table from the
        // old limits.
        if (version == kHadrel2V2FixedRangeVersion) {
            m_highVoltageMin = 100.0;
            m_highVoltageMax = 1250.0;
        }
        // Older archives hold no second name. It is derived from the logical channel if that is a
        // non-descanned one; otherwise the member stays as it is.
        if (version >= kHadrel2V2NamedVersion)
            archive >> m_secondName;
        else if (IsNonDescannedChannel(m_logicalChannel))
            m_secondName = NonDescannedSecondName(m_logicalChannel);
    }
    this->OnLinkChanged();
    BuildSelectivity(kHighVoltageKnob);
    BuildSelectivity(kOffsetKnob);
}

// Channels in the commands count from 0, so detector 3 turns "GPmtOffs %d" into "GPmtOffs 2". The
// format must hold exactly one %d; the cast gives the variadic call the int that %d expects.
template <class D> CString TScanHeadDetector<D>::ChannelCommand(const wchar_t* format) const {
    return Formatted(format, int(m_detectorNumber - 1));
}

// The format takes the channel first and the value second, both as %d.
template <class D> CString TScanHeadDetector<D>::ChannelCommand(const wchar_t* format, LONG value) const {
    return Formatted(format, int(m_detectorNumber - 1), int(value));
}

// Whether the reply held a number is not reported. A caller that must notice a missing one presets
// the value to something that means failure, as Calibrate does.
template <class D>
void TScanHeadDetector<D>::QueryInteger(const CString& command, const wchar_t* format, LONG& value) const {
    platform::Scan(this->SendCommand(command).Str(), format, &value);
}

template <class D>
void TScanHeadDetector<D>::ThrowOffsetOutOfRange(LONG dev, LONG min, LONG max, int line) const {
    ThrowDeviceRangeError(this->GetName(), m_class.unit, line, L"VideoOffset", dev, min, max);
}

// Does nothing when there is no scan control unit.
template <class D> void TScanHeadDetector<D>::UpdateControllerChannels() {
    if (CScanCtrlUnit* unit = GetScanCtrlUnit())
        unit->SetChannels();
}

// Goes through SetDetectorNumber instead of writing the member, so that the name follows the
// number.
template <class D> HRESULT TScanHeadDetector<D>::put_DetectorNumber(LONG value) {
    return this->AutomationCall([&] {
        SetDetectorNumber(value);
        return S_OK;
    });
}
template <class D> HRESULT TScanHeadDetector<D>::get_HighVoltageDevMin(LONG* value) {
    return this->GetAutomationValue(value, GetHighVoltageDevMin());
}
template <class D> HRESULT TScanHeadDetector<D>::get_HighVoltageDevMax(LONG* value) {
    return this->GetAutomationValue(value, GetHighVoltageDevMax());
}
// This and the maximum below answer the constant limits of the offset command, not the device
// limits that an archive can change.
template <class D> HRESULT TScanHeadDetector<D>::get_VideoOffsetDevMin(LONG* value) {
    return this->GetAutomationValue(value, kOffsetCommandMin);
}
template <class D> HRESULT TScanHeadDetector<D>::get_VideoOffsetDevMax(LONG* value) {
    return this->GetAutomationValue(value, kOffsetCommandMax);
}
template <class D> HRESULT TScanHeadDetector<D>::get_HighVoltageMin_Unit(BSTR* unit) {
    return this->GetAutomationText(unit, GetHighVoltageUnit());
}
template <class D> HRESULT TScanHeadDetector<D>::get_HighVoltageMax_Unit(BSTR* unit) {
    return this->GetAutomationText(unit, GetHighVoltageUnit());
}
template <class D> HRESULT TScanHeadDetector<D>::get_VideoOffsetMin_Unit(BSTR* unit) {
    return this->GetAutomationText(unit, GetVideoOffsetUnit());
}
template <class D> HRESULT TScanHeadDetector<D>::get_VideoOffsetMax_Unit(BSTR* unit) {
    return this->GetAutomationText(unit, GetVideoOffsetUnit());
}
template <class D> HRESULT TScanHeadDetector<D>::get_LogicalChannel_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        GetLogicalChannelChoices(choices);
        return S_OK;
    });
}

// The template bodies are in this file, so each base in use must be instantiated here; a class on
// a base that is not listed would fail to link.
template class TScanHeadDetector<
    CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathDetectorV1>>;
template class TScanHeadDetector<
    CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4DetectorV1>>;
template class TScanHeadDetector<
    CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2DetectorV2>>;
template class TScanHeadDetector<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Detector>>;

CDrvKorvathDetectorV1::CDrvKorvathDetectorV1() : TScanHeadDetector(kKorvath) {}
CDrvGorvan4DetectorV1::CDrvGorvan4DetectorV1() : TScanHeadDetector(kGorvan4) {}

// ---- the Hadrel2 generation 2: photodiode and reference correction --------------------------------

CDrvHadrel2DetectorV2::CDrvHadrel2DetectorV2() : TScanHeadDetector(kHadrel2V2) {}

// Channel and mask are set before the correction is switched on, so it does not start with the
// former settings.
void CDrvHadrel2DetectorV2::EnableReferenceCorrection() {
    CheckInitialized(false);
    SendCommand(ChannelCommand(L"SREFCHAN %d"));
    SendCommand(Formatted(L"SREFMASK %d", int(kReferenceMaskOn)));
    SendCommand(L"SREFENAB 1");
    m_referenceEnabled = true;
}

// The reverse order of enabling: the correction is switched off before its mask is cleared. The
// reference channel stays selected in the controller.
void CDrvHadrel2DetectorV2::DisableReferenceCorrection() {
    CheckInitialized(false);
    SendCommand(L"SREFENAB 0");
    SendCommand(Formatted(L"SREFMASK %d", 0));
    m_referenceEnabled = false;
}

// The reading is also kept in the member, because ToValue computes from it.
LONG CDrvHadrel2DetectorV2::ReadRaw() {
    CheckInitialized(false);
    QueryInteger(L"GPOWER", L"%d", m_lastPower);
    return m_lastPower;
}

// Converts the last reading, not the argument, to percent of kPowerDevMax, so ReadRaw must be
// called first. A reading of a quarter of the maximum gives 25.
double CDrvHadrel2DetectorV2::ToValue(LONG) {
    return 100.0 * double(m_lastPower) / double(kPowerDevMax);
}

HRESULT CDrvHadrel2DetectorV2::put_SecondName(BSTR name) {
    return AutomationCall([&] {
        m_secondName = CString(platform::BstrToWide(name));
        return S_OK;
    });
}

// ---- the Hadrel2 first generation -----------------------------------------------------------------

CDrvHadrel2Detector::CDrvHadrel2Detector() : TScanHeadDetector(kHadrel2) {
    m_highVoltageDevMax = 2650;
    m_highVoltageMin = 1.0;
    m_highVoltageMax = 100.0;
    m_offsetMin = 1.0;
    m_offsetMax = 100.0;
    // No base is known until Initialize has asked the controller for it.
    m_offsetBase = kUnset;
    // The base constructor could only reach the shared naming; this call sets the name of this
    // class.
    OnLinkChanged();
}

// Reads the monitor before setting the voltage. A saturated monitor only sounds a beep, and the
// new value is sent all the same.
void CDrvHadrel2Detector::SetHighVoltage(LONG dev) {
    CheckInitialized(false);
    LONG monitor = 0;
    QueryInteger(L"RADC 2", L"%x", monitor);
    if (DWORD(monitor) == kSaturatedMonitor)
        platform::Beep(kBeepFrequency, kBeepDuration);
    SendCommand(Formatted(L"SDAC 0,2,%d", int(dev)));
    m_highVoltage = dev;
}

void CDrvHadrel2Detector::SetVideoOffset(LONG dev) {
    CheckInitialized(false);
    if (!IsVideoOffsetDevInRange(dev))
        ThrowOffsetOutOfRange(dev, m_offsetDevMin, m_offsetDevMax, __LINE__);
    // As in the shared version the base is added: a base of 200 and dev -10 send "sdac 0,4,190".
    SendCommand(Formatted(L"sdac 0,4,%d", int(m_offsetBase + dev)));
    m_offset = dev;
}

// The reply is read as hexadecimal, so "22" is 34. The port starts at 0 in case the reply holds no
// number.
LONG CDrvHadrel2Detector::ReadPort() const {
    LONG port = 0;
    QueryInteger(L"GETDIGOUT 0", L"%x", port);
    return port;
}

// Reads the port, changes the two mode bits and writes it back, so that the other bits keep their
// state. With the port at 0x40, mode 1 sets both bits and gives 0x62, which is sent in decimal as
// 98.
void CDrvHadrel2Detector::SetPreampMode(LONG mode) {
    CheckInitialized(false);
    LONG port = ReadPort();
    port = (mode & 1) ? port | kPreampGainBit : port & ~kPreampGainBit;
    port = (mode & 2) ? port & ~kPreampRangeBit : port | kPreampRangeBit;
    SendCommand(Formatted(L"DIGO 0,%d", int(port)));
    m_preampMode = mode;
}

// The inverse of the mapping in SetPreampMode: of the two bits, both set is mode 1, both clear is
// mode 2, only gain set is mode 3 and only range set is mode 0.
LONG CDrvHadrel2Detector::GetPreampMode() {
    CheckInitialized(false);
    const LONG port = ReadPort();
    m_preampMode = ((port & kPreampGainBit) ? 1 : 0) + ((port & kPreampRangeBit) ? 0 : 2);
    return m_preampMode;
}

// The numbers are the values that SetPreampMode splits into its two bits, so they must not be
// renumbered.
void CDrvHadrel2Detector::GetPreampModes(CPreampArray& modes) {
    modes.RemoveAll();
    modes.Add({0, L"Low"});
    modes.Add({1, L"Medium"});
    modes.Add({2, L"Standard"});
    modes.Add({3, L"Extended"});
}

bool CDrvHadrel2Detector::Calibrate() {
    CheckInitialized(false);
    SendCommand(L"DCALIBRATE");
    LONG status = 1;
    bool answered = false;
    for (int poll = 0; poll < kCalibrationPolls && status != 0; ++poll) {
        // Sleeps before asking, so the first status is read a second after the command. The wait
        // goes through m_pClock and blocks the caller.
        m_pClock->SleepFor(std::chrono::seconds(1));
        if (platform::Scan(SendCommand(L"GSTATUS").Str(), L"%d", &status) == 1)
            answered = true;
    }
    // Without a single status the controller has said nothing about the calibration.
    return answered && status == 1;
}

void CDrvHadrel2Detector::OnLinkChanged() {
    SetName(Formatted(L"Detector %d (Lurvin)", int(m_detectorNumber)));
}

// Calls the dispatch base directly instead of the shared Initialize, because this generation reads
// its offset base with a different command. It is the same output that SetVideoOffset writes.
void CDrvHadrel2Detector::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CLineHeadDeviceDispatch::Initialize();
        QueryInteger(L"GDAC 0,4", L"%d", m_offsetBase);
    });
}

CString CDrvHadrel2Detector::GetDescription() const {
    return m_logicalChannel == 1 ? L"Detector 1" : L"Detector ???";
}

void CDrvHadrel2Detector::Serialize(CArchive& archive) {
    const DWORD version = SerializeFields(archive);
    if (archive.IsStoring())
        return;
    // Offset device limits from a version 0 archive are replaced by the command limits, before the
    // tables are built.
    if (version == 0) {
        m_offsetDevMin = kOffsetCommandMin;
        m_offsetDevMax = kOffsetCommandMax;
    }
    BuildSelectivity(kHighVoltageKnob);
    BuildSelectivity(kOffsetKnob);
}

HRESULT CDrvHadrel2Detector::get_LogicalChannel_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        GetLogicalChannelChoices(choices, true);
        return S_OK;
    });
}
