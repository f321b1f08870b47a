/*
 * Puts a logical detection unit in front of an IDrvDetectionDevice driver, which supplies the
 * ranges, the current values and the switching. Setters check initialisation, and for high voltage
 * and video offset also the range, then call the driver and publish a message that names the
 * channel. Physical and device values are converted by one shared pair of routines, fed with an
 * SRanges for the property concerned. Settings store physical values and the name of the
 * preamplifier mode; loading turns them back into device values and uses the public setters.
 * Initialize and DeInitialize both pass through the same resting values.
 */
#include "devices/logical/DetectionUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DriverChoices.h"
#include "foundation/LMessageManager.h"
#include "foundation/Quantity.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"

#include <cmath>
#include <string>
#include <vector>

IMPLEMENT_SERIAL(CDetectionUnit, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DetectionUnit";
constexpr const wchar_t* kClassName = L"CDetectionUnit";
constexpr const wchar_t* kHighVoltage = L"HighVoltage";
constexpr const wchar_t* kVideoOffset = L"VideoOffset";
constexpr const wchar_t* kState = L"State";
constexpr const wchar_t* kPreampMode = L"PreampMode";
constexpr const wchar_t* kActive = L"Active";
constexpr DWORD kArchiveVersion = 5;

// Enters the error in the message manager's list and returns it, so that callers can append
// parameters before they throw it.
CLMessageBase* NewError(DWORD code, int line) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line);
}

// Truncation toward zero after moving half a step up, or away from zero.
LONG RoundHalfUp(double value) {
    return LONG(value + 0.5);
}
// The two differ for negative halves: -2.5 becomes -3 here, but -2 in RoundHalfUp.
LONG RoundHalfAwayFromZero(double value) {
    return LONG(value >= 0.0 ? value + 0.5 : value - 0.5);
}

CString NumberText(LONG value) {
    return CString(std::to_wstring(value).c_str());
}

} // namespace

// ---- forwarding ------------------------------------------------------------------------------------

bool CDetectionUnit::IsActive() const {
    // The forwarding methods hand Ask the driver method, a neutral value such as false, 0 or an
    // empty text, and then the arguments of the method.
    return Ask(&IDrvDetectionDevice::IsActive, false);
}
LONG CDetectionUnit::GetChannelMask() const {
    return Ask(&IDrvDetectionDevice::GetChannelMask, 0);
}
double CDetectionUnit::GetHighVoltageMin() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageMin, 0.0);
}
double CDetectionUnit::GetHighVoltageMax() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageMax, 0.0);
}
double CDetectionUnit::GetHighVoltageResolution() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageResolution, 0.0);
}
CString CDetectionUnit::GetHighVoltageUnit() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageUnit, CString());
}
LONG CDetectionUnit::GetHighVoltageDevMin() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageDevMin, 0);
}
LONG CDetectionUnit::GetHighVoltageDevMax() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageDevMax, 0);
}
LONG CDetectionUnit::GetHighVoltageDevRange() const {
    return Ask(&IDrvDetectionDevice::GetHighVoltageDevRange, 0);
}
bool CDetectionUnit::IsHighVoltageInRange(double phys) const {
    return Ask(&IDrvDetectionDevice::IsHighVoltageInRange, false, phys);
}
bool CDetectionUnit::IsHighVoltageDevInRange(LONG dev) const {
    return Ask(&IDrvDetectionDevice::IsHighVoltageDevInRange, false, dev);
}
double CDetectionUnit::GetVideoOffsetMin() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetMin, 0.0);
}
double CDetectionUnit::GetVideoOffsetMax() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetMax, 0.0);
}
double CDetectionUnit::GetVideoOffsetResolution() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetResolution, 0.0);
}
LONG CDetectionUnit::GetVideoOffsetDevMin() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetDevMin, 0);
}
LONG CDetectionUnit::GetVideoOffsetDevMax() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetDevMax, 0);
}
LONG CDetectionUnit::GetVideoOffsetDevRange() const {
    return Ask(&IDrvDetectionDevice::GetVideoOffsetDevRange, 0);
}
bool CDetectionUnit::IsVideoOffsetDevInRange(LONG dev) const {
    return Ask(&IDrvDetectionDevice::IsVideoOffsetDevInRange, false, dev);
}
CString CDetectionUnit::GetSecondName() const {
    return Ask(&IDrvDetectionDevice::GetSecondName, CString());
}
bool CDetectionUnit::IsNonDescanned() const {
    return Ask(&IDrvDetectionDevice::IsNonDescanned, false);
}
CPanelBoxSelectivityArray* CDetectionUnit::GetSelectivityArray(LONG knob) const {
    return Ask(&IDrvDetectionDevice::GetSelectivityArray, nullptr, knob);
}
LONG CDetectionUnit::GetDetectorNumber() const {
    return Ask(&IDrvDetectionDevice::GetDetectorNumber, 0);
}

// From here on the forwarded calls run the initialisation check first; the ones above can be asked
// at any time.
LONG CDetectionUnit::GetHighVoltage() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::GetHighVoltage, 0);
}
LONG CDetectionUnit::GetVideoOffset() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::GetVideoOffset, 0);
}
// The neutral value is -1 here, not 0 as in the other LONG getters.
LONG CDetectionUnit::GetPreampMode() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::GetPreampMode, -1);
}
// Without a driver the array is left as the caller passed it.
void CDetectionUnit::GetPreampModes(CPreampArray& modes) const {
    CheckInitialized(false);
    if (m_pDriver)
        m_pDriver->GetPreampModes(modes);
}
bool CDetectionUnit::CanAutoCalibrate() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::CanAutoCalibrate, false);
}
bool CDetectionUnit::SupportsExtDyn() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::SupportsExtDyn, false);
}
bool CDetectionUnit::IsExtDynActive() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::IsExtDynActive, false);
}
void CDetectionUnit::SetExtDynActive(bool on) {
    CheckInitialized(false);
    if (m_pDriver)
        m_pDriver->SetExtDynActive(on);
}
LONG CDetectionUnit::GetExtDynOffset() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::GetExtDynOffset, 0);
}
LONG CDetectionUnit::GetExtDynGain() const {
    CheckInitialized(false);
    return Ask(&IDrvDetectionDevice::GetExtDynGain, 0);
}

// ---- ranges and conversions ------------------------------------------------------------------------

bool CDetectionUnit::IsVideoOffsetInRange(double phys) const {
    // The bounds may come in either order. NaN fails both comparisons and is therefore out of
    // range.
    const double a = GetVideoOffsetMin();
    const double b = GetVideoOffsetMax();
    return phys >= std::min(a, b) && phys <= std::max(a, b);
}

double CDetectionUnit::GetHighVoltageSpan() const {
    // Number of device steps times the size of one step: 1000 steps of 1.25 make a span of 1250.
    return GetHighVoltageDevRange() * GetHighVoltageResolution();
}

double CDetectionUnit::GetVideoOffsetSpan() const {
    return GetVideoOffsetDevRange() * GetVideoOffsetResolution();
}

// Gathers the bounds afresh from the driver on each call, together with the property name for
// error messages. The order of the values must match the members of SRanges.
CDetectionUnit::SRanges CDetectionUnit::HighVoltageRanges() const {
    return {kHighVoltage, GetHighVoltageMin(), GetHighVoltageMax(), GetHighVoltageDevMin(),
            GetHighVoltageDevMax()};
}

CDetectionUnit::SRanges CDetectionUnit::VideoOffsetRanges() const {
    return {kVideoOffset, GetVideoOffsetMin(), GetVideoOffsetMax(), GetVideoOffsetDevMin(),
            GetVideoOffsetDevMax()};
}

// The caller brings the verdict, which for device values comes from the driver's own range test;
// the bounds in ranges only go into the error.
void CDetectionUnit::CheckDeviceValue(const SRanges& ranges, LONG dev, bool inRange) const {
    if (!inRange)
        ThrowOutOfRange(dev, ranges.devMin, ranges.devMax, ranges.property);
}

// Linear from the device range to the physical one: with 0 to 1000 steps for 0 to 1250, step 400
// gives 0 + 400 * 1250 / 1000 = 500.
double CDetectionUnit::ToPhysical(const SRanges& ranges, LONG dev, bool inRange) const {
    CheckDeviceValue(ranges, dev, inRange);
    // Taken as double, because the difference of two LONG bounds can overflow.
    const double divisor = std::abs(double(ranges.devMax) - double(ranges.devMin));
    // An empty device range cannot be scaled. The error names the unit and the property, so the
    // user can tell which range is meant.
    if (divisor == 0.0)
        throw CLErrorPtr(NewError(E_DIVBYZERO, __LINE__)->AddParam(GetName())->AddParam(ranges.property));
    return ranges.min +
           std::abs(double(dev) - double(ranges.devMin)) * std::abs(ranges.max - ranges.min) / divisor;
}

// Leaves the rounding to the caller, because high voltage and video offset round differently. A
// range of -10 to 10 on 0 to 4095 steps turns 0 into 10 * 4095 / 20 = 2047.5.
double CDetectionUnit::ToDeviceUnrounded(const SRanges& ranges, double phys, bool inRange) const {
    if (!inRange)
        ThrowOutOfRange(phys, ranges.min, ranges.max, ranges.property);
    // Here the physical span is the divisor, so this is the range that must not be empty.
    const double divisor = std::abs(ranges.max - ranges.min);
    if (divisor == 0.0)
        throw CLErrorPtr(NewError(E_DIVBYZERO, __LINE__)->AddParam(GetName())->AddParam(ranges.property));
    return ranges.devMin +
           std::abs(phys - ranges.min) * std::abs(double(ranges.devMax) - double(ranges.devMin)) / divisor;
}

double CDetectionUnit::HighVoltageToPhysical(LONG dev) const {
    return ToPhysical(HighVoltageRanges(), dev, IsHighVoltageDevInRange(dev));
}

// With 0 to 1250 on 0 to 1000 steps, 501 gives 400.8, and adding 0.5 before the cut makes it 401.
LONG CDetectionUnit::HighVoltageToDevice(double phys) const {
    return RoundHalfUp(ToDeviceUnrounded(HighVoltageRanges(), phys, IsHighVoltageInRange(phys)));
}

double CDetectionUnit::VideoOffsetToPhysical(LONG dev) const {
    return ToPhysical(VideoOffsetRanges(), dev, IsVideoOffsetDevInRange(dev));
}

// Device offsets can be negative, so halves move away from zero on both sides: 2047.5 becomes 2048
// and -2047.5 becomes -2048.
LONG CDetectionUnit::VideoOffsetToDevice(double phys) const {
    return RoundHalfAwayFromZero(ToDeviceUnrounded(VideoOffsetRanges(), phys, IsVideoOffsetInRange(phys)));
}

// ---- changes ---------------------------------------------------------------------------------------

template <class Message, class... Extra> void CDetectionUnit::PublishChannelMessage(Extra... extra) {
    // The channel is the first argument of each message, so a receiver can tell which unit has
    // changed; further arguments follow it.
    PublishNew(new Message(GetChannel(), extra...));
}

// A value out of range raises before the driver is touched. There is no comparison with the
// current value: setting the same one again is sent and published again, so ApplyRecordedValue
// compares before it calls.
void CDetectionUnit::SetHighVoltage(LONG dev, bool publish) {
    CheckInitialized(false);
    CheckDeviceValue(HighVoltageRanges(), dev, IsHighVoltageDevInRange(dev));
    m_pDriver->SetHighVoltage(dev);
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnit>();
}

// Built like SetHighVoltage and publishes the same message type, so a receiver has to read both
// values to see which one moved.
void CDetectionUnit::SetVideoOffset(LONG dev, bool publish) {
    CheckInitialized(false);
    CheckDeviceValue(VideoOffsetRanges(), dev, IsVideoOffsetDevInRange(dev));
    m_pDriver->SetVideoOffset(dev);
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnit>();
}

void CDetectionUnit::Activate(bool publish) {
    CheckInitialized(false);
    // A unit that is already on is left alone, and no message goes out.
    if (!m_pDriver || m_pDriver->IsActive())
        return;
    m_pDriver->Activate();
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnitActivate>();
}

void CDetectionUnit::Deactivate(bool publish) {
    CheckInitialized(false);
    if (!m_pDriver || !m_pDriver->IsActive())
        return;
    m_pDriver->Deactivate();
    // The same message type as in Activate, and it carries just the channel; the receiver asks
    // IsActive for the new state.
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnitActivate>();
}

// Has no publish switch and does not compare with the current mode; LoadFilterSetting tests for a
// difference before it calls.
void CDetectionUnit::SetPreampMode(LONG mode) {
    CheckInitialized(false);
    if (m_pDriver)
        m_pDriver->SetPreampMode(mode);
    PublishChannelMessage<TM_HW_DetectionUnitPreampMode>();
}

bool CDetectionUnit::Calibrate() {
    CheckInitialized(false);
    const bool success = m_pDriver && m_pDriver->Calibrate();
    // Published after a failed calibration too, with the result in the message, so that a receiver
    // waiting for the end is told in either case.
    PublishChannelMessage<TM_HW_DetectionUnitCalibrationEnd>(success);
    return success;
}

// The value is passed to the driver without a range check here; the same holds for SetExtDynGain.
void CDetectionUnit::SetExtDynOffset(LONG value, bool publish) {
    CheckInitialized(false);
    if (m_pDriver)
        m_pDriver->SetExtDynOffset(value);
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnitExtDyn>();
}

void CDetectionUnit::SetExtDynGain(LONG value, bool publish) {
    CheckInitialized(false);
    if (m_pDriver)
        m_pDriver->SetExtDynGain(value);
    if (publish)
        PublishChannelMessage<TM_HW_DetectionUnitExtDyn>();
}

// ---- channel ---------------------------------------------------------------------------------------

LONG CDetectionUnit::GetChannel() const {
    // Outside the initialised state m_pDriver is null, so the driver is sought through
    // GetDriverCapability. This lets the channel be known before Initialize. The result 0 stands
    // for no driver, and ChannelText turns it into "unknown".
    IDrvDetectionDevice* driver = m_pDriver ? m_pDriver : GetDriverCapability<IDrvDetectionDevice>();
    return driver ? driver->GetLogicalChannel() : 0;
}

CString CDetectionUnit::ChannelText(LONG channel) {
    if (channel >= 1 && channel <= 10)
        return L"Channel " + NumberText(channel);
    if (channel == 100)
        return L"Transmission";
    // The numbers from 1000 count from 1 in the text: 1002 gives 1002 - 999 = 3, that is "Channel
    // NDD3".
    if (channel >= 1000 && channel <= 1003)
        return L"Channel NDD" + NumberText(channel - 999);
    return L"unknown";
}

// ---- life cycle ------------------------------------------------------------------------------------

bool CDetectionUnit::IsInitialized() const {
    return IsInitializedWithDriver();
}

// The middle of the offset range and the lowest device step of the high voltage. Both are worked
// out before either is set, so a failing conversion leaves the hardware as it was. Nothing is
// published.
void CDetectionUnit::MoveToRestingValues() {
    const LONG offset = VideoOffsetToDevice((GetVideoOffsetMin() + GetVideoOffsetMax()) * 0.5);
    const LONG highVoltage = GetHighVoltageDevMin();
    SetVideoOffset(offset, false);
    SetHighVoltage(highVoltage, false);
}

void CDetectionUnit::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The driver must be up before its ranges are read and its values set.
        driver.Initialize();
        m_pDriver = dynamic_cast<IDrvDetectionDevice*>(&driver);
        // True on the first call only; a repeated Initialize keeps the voltage and offset in use.
        if (!CLogicalDevice::IsInitialized()) {
            // Has to come before the resting values, because SetVideoOffset and SetHighVoltage
            // both begin with the initialisation check.
            CLogicalDevice::Initialize();
            MoveToRestingValues();
        }
        OnLinkChanged();
    });
}

void CDetectionUnit::DeInitialize() {
    if (!CLogicalDevice::IsInitialized())
        return;
    try {
        if (CPhysicalDevice* driver = GetPhysicalDevice()) {
            // Needs the driver still running and this unit still initialised, hence before both
            // DeInitialize calls.
            MoveToRestingValues();
            driver->DeInitialize();
        }
        CLogicalDevice::DeInitialize();
        // Reached only when no step has thrown; otherwise the interface is kept together with the
        // initialised state.
        m_pDriver = nullptr;
    } catch (const CLErrorPtr&) {
        // Already in the error list; a unit that cannot be released stays initialised.
    }
}

void CDetectionUnit::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvDetectionDevice>(GetContainer(), choices, [](IDrvDetectionDevice& driver) {
        return driver.GetLogicalChannel() != kReferenceChannel;
    });
}

// ---- instrument parameter settings -----------------------------------------------------------------

CFilterSettingRecord CDetectionUnit::NewRecord(const wchar_t* attribute, const CString& description) const {
    // Leaves m_Variant to the caller. The records of one unit share the object name and differ in
    // the attribute, and m_dwData holds the channel by which ChannelRecords selects them on
    // loading.
    CFilterSettingRecord record;
    record.m_csObjectName = GetName();
    record.m_csClassName = kClassName;
    record.m_csAttribute = attribute;
    record.m_csDescription = description;
    record.m_dwData = DWORD(GetChannel());
    return record;
}

// The mask is not consulted when saving; LoadFilterSetting uses it to choose what is applied.
void CDetectionUnit::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    SaveStateRecords(setting, IsActive());
}

// The first state record decides. A setting without one counts as not active.
bool CDetectionUnit::IsRecordedActive(const CFilterSetting& setting) const {
    for (const CFilterSettingRecord& record : setting.FindRecords(CString(kClassName) + GetName()))
        if (record.m_csAttribute == kState)
            return record.m_Variant.GetAsString() == kActive;
    return false;
}

// Changes the setting alone and does not switch the hardware. The old records go first, or the
// unit would be listed twice; the new ones take the values the unit has now.
void CDetectionUnit::RecordAsActive(CFilterSetting& setting) const {
    setting.RemoveRecord(CString(kClassName) + GetName());
    SaveStateRecords(setting, true);
}

void CDetectionUnit::SaveStateRecords(CFilterSetting& setting, bool active) const {
    CFilterSettingRecord state = NewRecord(kState, GetName());
    state.m_Variant = CLVariant(CString(active ? kActive : L"Inactive"));
    setting.AddRecord(state);
    // An inactive unit is stored with its state alone, so loading the setting later leaves its
    // voltage, offset and preamplifier mode untouched.
    if (!active)
        return;
    CFilterSettingRecord offset = NewRecord(kVideoOffset, GetName() + L" (Offs.)");
    // Stored as a physical value, so the record does not depend on the step count of the driver
    // that wrote it.
    offset.m_Variant = COleVariant(VideoOffsetToPhysical(GetVideoOffset()));
    setting.AddRecord(offset);
    CFilterSettingRecord highVoltage = NewRecord(kHighVoltage, GetName() + L" (HV)");
    highVoltage.m_Variant = COleVariant(HighVoltageToPhysical(GetHighVoltage()));
    setting.AddRecord(highVoltage);

    CPreampArray modes;
    GetPreampModes(modes);
    // FindByMode answers with a negative index for a mode that is not in the list; the
    // preamplifier record is then left out.
    const LONG index = modes.FindByMode(GetPreampMode());
    if (index < 0)
        return;
    CFilterSettingRecord preamp = NewRecord(kPreampMode, GetName() + L" (Preamp)");
    // The name is stored, not the mode number, and LoadFilterSetting looks the mode up by that
    // name.
    preamp.m_Variant = CLVariant(modes.GetAt(index).name);
    setting.AddRecord(preamp);
}

std::vector<CFilterSettingRecord> CDetectionUnit::ChannelRecords(const CFilterSetting& setting) const {
    const DWORD channel = DWORD(GetChannel());
    std::vector<CFilterSettingRecord> records = setting.FindRecords(CString(kClassName) + GetName());
    // The key covers class and object name only. A record with the same name but another channel
    // is dropped here, so it cannot act on this unit.
    std::erase_if(records, [&](const CFilterSettingRecord& record) { return record.m_dwData != channel; });
    return records;
}

// One routine for both properties: the caller passes the matching conversion and setter as member
// pointers, along with the ranges and the current device value. These have to belong to the same
// property.
bool CDetectionUnit::ApplyRecordedValue(const CFilterSettingRecord& record, const SRanges& ranges,
                                        LONG current, LONG (CDetectionUnit::*toDevice)(double) const,
                                        void (CDetectionUnit::*set)(LONG, bool)) {
    // Settings come from files: a value that is no finite number would turn into an arbitrary one.
    double value = 0.0;
    // A record that does not hold a double is skipped as well, and the remaining records are still
    // applied.
    if (record.m_Variant.GetAsDouble(value) != VT_R8 || !std::isfinite(value))
        return false;
    // Values beyond the bounds are moved onto them, because the conversion would raise: with a
    // range of 0 to 1250, a recorded 1400 becomes 1250.
    if (!(value < ranges.max))
        value = ranges.max;
    if (!(value > ranges.min))
        value = ranges.min;
    const LONG device = (this->*toDevice)(value);
    // Compared in device steps, so a small physical difference that rounds to the same step sends
    // and publishes nothing.
    if (device == current)
        return false;
    (this->*set)(device, true);
    return true;
}

bool CDetectionUnit::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    const bool onOff = mask.IsGroupSet(CInstrumentSettingsMask::kGroupPmtsOnOff);
    const bool gainOffset = mask.IsGroupSet(CInstrumentSettingsMask::kGroupPmtsGainOffset);
    // Switching and values are two separate groups of the mask; each record below is applied only
    // if its own group is set.
    if (!onOff && !gainOffset)
        return false;
    if (!IsInitialized())
        return false;
    bool changed = false;
    // Works through the records in the order of the setting; the attribute decides what each one
    // changes.
    for (const CFilterSettingRecord& record : ChannelRecords(setting)) {
        const CString& attribute = record.m_csAttribute;
        if (attribute == kHighVoltage && gainOffset) {
            // With |= the call on the right runs for each record, even after an earlier one has
            // reported a change.
            changed |=
                ApplyRecordedValue(record, HighVoltageRanges(), GetHighVoltage(),
                                   &CDetectionUnit::HighVoltageToDevice, &CDetectionUnit::SetHighVoltage);
        } else if (attribute == kVideoOffset && gainOffset) {
            changed |=
                ApplyRecordedValue(record, VideoOffsetRanges(), GetVideoOffset(),
                                   &CDetectionUnit::VideoOffsetToDevice, &CDetectionUnit::SetVideoOffset);
        } else if (attribute == kState && onOff) {
            CString state;
            record.m_Variant.GetString(state);
            // Any other text than "Active" counts as off, but with kGroupPmtsKeepOn set in the
            // mask a running unit is not switched off.
            if (state == kActive)
                Activate(true);
            else if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupPmtsKeepOn))
                Deactivate(true);
        } else if (attribute == kPreampMode && gainOffset) {
            CString name;
            record.m_Variant.GetString(name);
            CPreampArray modes;
            GetPreampModes(modes);
            const LONG index = modes.FindByName(name);
            // A mode name this driver does not know gives a negative index, and the record is
            // ignored. An equal mode is skipped, because SetPreampMode would publish it
            // regardless.
            if (index >= 0 && modes.GetAt(index).mode != GetPreampMode()) {
                SetPreampMode(modes.GetAt(index).mode);
                changed = true;
            }
        }
    }
    return changed;
}

// Reads the setting without applying it. A quantity without a matching record keeps the value the
// caller gave it, so the caller should set both beforehand.
bool CDetectionUnit::GetRecordedValues(const CFilterSetting& setting, CQuantity& highVoltage,
                                       CQuantity& videoOffset) const {
    if (!IsInitialized())
        return false;
    bool active = false;
    for (const CFilterSettingRecord& record : ChannelRecords(setting)) {
        double value = 0.0;
        if (record.m_csAttribute == kHighVoltage && record.m_Variant.GetAsDouble(value) == VT_R8)
            highVoltage.SetFromUnitText(value, L"V");
        else if (record.m_csAttribute == kVideoOffset && record.m_Variant.GetAsDouble(value) == VT_R8)
            videoOffset.SetFromUnitText(value, L"V");
        else if (record.m_csAttribute == kState) {
            CString state;
            record.m_Variant.GetString(state);
            // Here the last state record counts, while IsRecordedActive stops at the first.
            active = state == kActive;
        }
    }
    return active;
}

// ---- archive ---------------------------------------------------------------------------------------

void CDetectionUnit::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version precedes the base class data, and loading reads in the same order. A new
        // field needs a higher version and a case of its own below.
        archive << DWORD(kArchiveVersion);
        CLogicalDevice::Serialize(archive);
        archive << m_dVideoOffsetMin << m_dVideoOffsetMax << m_nReserved;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    // Fields that are no longer used must still be read, or the data after them would be taken
    // from the wrong position.
    LONG discardedInt = 0;
    double discardedDouble = 0.0;
    // Each case reads exactly the fields that its version wrote; members that a version lacks keep
    // the values they had.
    switch (version) {
    case 1:
        // Fields of an older unit that no longer mean anything.
        for (int block = 0; block < 2; ++block)
            archive >> discardedInt >> discardedInt >> discardedDouble >> discardedDouble;
        // Completes the nine values of version 1: twice two integers and two doubles, then this
        // integer.
        archive >> discardedInt;
        break;
    case 2:
        archive >> discardedInt;
        break;
    case 3:
        // Version 3 still has the old integer in front of the offset bounds; version 4 starts with
        // the bounds at once.
        archive >> discardedInt >> m_dVideoOffsetMin >> m_dVideoOffsetMax;
        break;
    case 4:
        archive >> m_dVideoOffsetMin >> m_dVideoOffsetMax;
        break;
    case 5:
        archive >> m_dVideoOffsetMin >> m_dVideoOffsetMax >> m_nReserved;
        break;
    // For other version numbers nothing is read beyond the base class data.
    default:
        break;
    }
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDetectionUnit::get_Channel(BSTR* channel) {
    // Works before initialisation as well, since GetChannel can find the driver by itself; without
    // one the text is "unknown".
    return AutomationCall([&] {
        if (!channel)
            return E_POINTER;
        *channel = platform::AllocBstr(ChannelText(GetChannel()).Str());
        return *channel ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CDetectionUnit::get_VideoOffsetMin(double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = GetVideoOffsetMin();
        return S_OK;
    });
}

// Changes the member that Serialize stores and sends nothing to the driver.
HRESULT CDetectionUnit::put_VideoOffsetMin(double value) {
    return AutomationCall([&] {
        m_dVideoOffsetMin = value;
        return S_OK;
    });
}

HRESULT CDetectionUnit::get_VideoOffsetMax(double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = GetVideoOffsetMax();
        return S_OK;
    });
}

HRESULT CDetectionUnit::put_VideoOffsetMax(double value) {
    return AutomationCall([&] {
        m_dVideoOffsetMax = value;
        return S_OK;
    });
}

// Shared by both unit properties, as the two bounds have the same unit. The caller owns the
// returned string under the COM rules, and a failed allocation is reported as E_OUTOFMEMORY.
HRESULT CDetectionUnit::GetUnitText(BSTR* unit) const {
    if (!unit)
        return E_POINTER;
    *unit = platform::AllocBstr(GetVideoOffsetUnit().Str());
    return *unit ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDetectionUnit::get_VideoOffsetMin_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetUnitText(unit); });
}

HRESULT CDetectionUnit::get_VideoOffsetMax_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetUnitText(unit); });
}
