/*
 * Answers questions about detectors and changes their settings by looking up the detection or
 * reference unit at the time of the call and forwarding to it. Plain queries go through AskUnit,
 * which supplies the answer for a channel without a unit. Gains and offsets go through ReadValue
 * and WriteValue, which put the virtual settings record in place of the device while virtual mode
 * is on; reference correction makes the same choice in its own methods. The panel column methods
 * near the end turn a column position into a channel number before they ask about the unit.
 */
#include "automation/hardware/ModelSignal.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectorChannelNames.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ReferenceUnit.h"

IMPLEMENT_DYNAMIC(CModelSignal, CModel)

template <class R, class Ask> R CModelSignal::AskUnit(LONG channel, R fallback, Ask&& ask) {
    // R is deduced from the fallback alone, so callers must spell out its type: LONG(0), not 0,
    // which would make R an int. The result of ask is converted to R so that both branches of the
    // conditional have one type.
    CDetectionUnit* unit = GetDetectionUnit(channel);
    return unit ? R(ask(*unit)) : fallback;
}

bool CModelSignal::CanAutoCalibrate(LONG channel) const {
    return AskUnit(channel, false, [](CDetectionUnit& unit) { return unit.CanAutoCalibrate(); });
}

void CModelSignal::AutoCalibrateDetectionUnit(LONG channel) {
    CDetectionUnit* unit = GetDetectionUnit(channel);
    if (!unit)
        return;
    // The refresh has to follow Calibrate; done earlier, the views would still show the values
    // from before it.
    unit->Calibrate();
    UpdateGUI();
}

bool CModelSignal::IsReflectedLightDetector(LONG channel) const {
    return GetDetectionUnitTypeLabel(channel) == L"RLD";
}

CString CModelSignal::GetDetectionUnitTypeLabel(LONG channel) const {
    return DetectorPosition(GetDetectionUnitDescription(channel));
}

CString CModelSignal::GetDetectionUnitName(LONG channel) const {
    return AskUnit(channel, CString(), [](CDetectionUnit& unit) { return unit.GetName(); });
}

CString CModelSignal::GetDetectionUnitDescription(LONG channel) const {
    return AskUnit(channel, CString(), [](CDetectionUnit& unit) { return unit.GetSecondName(); });
}

bool CModelSignal::IsDetectionUnitInitialized(LONG channel) const {
    return AskUnit(channel, false, [](CDetectionUnit& unit) { return unit.IsInitialized(); });
}

void CModelSignal::GetPreampModes(LONG channel, CPreampArray& modes) const {
    // Without a unit the caller's array is left as it was, not emptied.
    if (CDetectionUnit* unit = GetDetectionUnit(channel))
        unit->GetPreampModes(modes);
}

bool CModelSignal::HasPreampModes(LONG channel) const {
    // Fetches the modes into a local array just to count them; a unit that adds none counts as
    // having no preamplifier choice.
    return AskUnit(channel, false, [](CDetectionUnit& unit) {
        CPreampArray modes;
        unit.GetPreampModes(modes);
        return modes.GetSize() > 0;
    });
}

LONG CModelSignal::GetPreampMode(LONG channel) const {
    // -1 instead of the usual 0, so a caller can tell a missing unit from a mode numbered 0.
    return AskUnit(channel, LONG(-1), [](CDetectionUnit& unit) { return unit.GetPreampMode(); });
}

void CModelSignal::SetPreampMode(LONG channel, LONG mode) {
    if (CDetectionUnit* unit = GetDetectionUnit(channel))
        unit->SetPreampMode(mode);
}

LONG CModelSignal::GetVideoOffsetDevMin(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) { return unit.GetVideoOffsetDevMin(); });
}

LONG CModelSignal::GetVideoOffsetDevMax(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) { return unit.GetVideoOffsetDevMax(); });
}

LONG CModelSignal::GetVideoOffsetStepCount(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) {
        // Both limits count, hence the + 1: limits of 0 and 255 give 256 steps. The sum is done
        // inside AskUnit so that a channel without a unit gives 0; subtracting the two public
        // getters there would give 0 - 0 + 1 = 1.
        return unit.GetVideoOffsetDevMax() - unit.GetVideoOffsetDevMin() + 1;
    });
}

double CModelSignal::VideoOffsetToPhysical(LONG dev, LONG channel) const {
    return AskUnit(channel, 0.0, [&](CDetectionUnit& unit) { return unit.VideoOffsetToPhysical(dev); });
}

LONG CModelSignal::PhysicalToVideoOffset(double phys, LONG channel) const {
    return AskUnit(channel, LONG(0), [&](CDetectionUnit& unit) { return unit.VideoOffsetToDevice(phys); });
}

CString CModelSignal::GetDetectorOffsetUnit(LONG channel) const {
    return AskUnit(channel, CString(L"?"), [](CDetectionUnit& unit) { return unit.GetVideoOffsetUnit(); });
}

LONG CModelSignal::GetHighVoltageDevMin(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) { return unit.GetHighVoltageDevMin(); });
}

LONG CModelSignal::GetHighVoltageDevMax(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) { return unit.GetHighVoltageDevMax(); });
}

LONG CModelSignal::GetHighVoltageStepCount(LONG channel) const {
    return AskUnit(channel, LONG(0), [](CDetectionUnit& unit) {
        return unit.GetHighVoltageDevMax() - unit.GetHighVoltageDevMin() + 1;
    });
}

double CModelSignal::GetHighVoltageMin(LONG channel) const {
    return AskUnit(channel, 0.0, [](CDetectionUnit& unit) { return unit.GetHighVoltageMin(); });
}

double CModelSignal::GetHighVoltageMax(LONG channel) const {
    return AskUnit(channel, 0.0, [](CDetectionUnit& unit) { return unit.GetHighVoltageMax(); });
}

double CModelSignal::HighVoltageToPhysical(LONG dev, LONG channel) const {
    return AskUnit(channel, 0.0, [&](CDetectionUnit& unit) { return unit.HighVoltageToPhysical(dev); });
}

LONG CModelSignal::PhysicalToHighVoltage(double volts, LONG channel) const {
    return AskUnit(channel, LONG(0), [&](CDetectionUnit& unit) { return unit.HighVoltageToDevice(volts); });
}

CString CModelSignal::GetHighVoltageUnit(LONG channel) const {
    return AskUnit(channel, CString(L"?"), [](CDetectionUnit& unit) { return unit.GetHighVoltageUnit(); });
}

CPanelBoxSelectivityArray* CModelSignal::GetDetectionUnitKnobData(LONG index, LONG channel) const {
    // The selectivity arrays are numbered 0 and 1; another index is turned away before the unit is
    // looked up.
    if (index != 0 && index != 1)
        return nullptr;
    // The cast gives AskUnit the pointer type to deduce; a bare nullptr would make R
    // std::nullptr_t, to which the unit's pointer cannot be converted.
    return AskUnit(channel, static_cast<CPanelBoxSelectivityArray*>(nullptr),
                   [&](CDetectionUnit& unit) { return unit.GetSelectivityArray(index); });
}

template <class Record, class Device>
LONG CModelSignal::ReadValue(LONG channel, Record&& record, Device&& device) const {
    // The unit is looked up before the mode is considered, so even in virtual mode a channel
    // without a unit reads 0 and its record entry is not consulted.
    CDetectionUnit* unit = GetDetectionUnit(channel);
    if (!unit)
        return 0;
    LONG value = 0;
    // A true result means virtual mode has answered, and value then holds the record's entry or
    // the neutral 0.
    if (m_virtualMode.OnRecord(value, LONG(0), record))
        return value;
    return device(*unit);
}

template <class Record, class Device>
void CModelSignal::WriteValue(LONG channel, Record&& record, Device&& device) {
    CDetectionUnit* unit = GetDetectionUnit(channel);
    // The order of the operands is the logic: without a unit the record is not touched, and once
    // OnRecord has taken the value the device is skipped.
    if (unit && !m_virtualMode.OnRecord(record))
        device(*unit);
}

LONG CModelSignal::GetDetectorGain(LONG channel) const {
    return ReadValue(
        channel, [&](CVirtualScannerSettings& record) { return record.GetDetectorGain(channel); },
        [](CDetectionUnit& unit) { return unit.GetHighVoltage(); });
}

void CModelSignal::SetDetectorGain(LONG value, LONG channel, bool publish) {
    // This method takes the value before the channel, the record takes the channel before the
    // value; both are LONG, so a mix-up would compile. The publish flag reaches the unit and has
    // no part in the virtual write.
    WriteValue(
        channel, [&](CVirtualScannerSettings& record) { record.SetDetectorGain(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetHighVoltage(value, publish); });
}

LONG CModelSignal::GetDetectorOffset(LONG channel) const {
    return ReadValue(
        channel, [&](CVirtualScannerSettings& record) { return record.GetDetectorOffset(channel); },
        [](CDetectionUnit& unit) { return unit.GetVideoOffset(); });
}

void CModelSignal::SetDetectorOffset(LONG value, LONG channel, bool publish) {
    WriteValue(
        channel, [&](CVirtualScannerSettings& record) { record.SetDetectorOffset(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetVideoOffset(value, publish); });
}

LONG CModelSignal::GetExtDynDetectorGain(LONG channel) const {
    return ReadValue(
        channel, [&](CVirtualScannerSettings& record) { return record.GetExtDynGain(channel); },
        [](CDetectionUnit& unit) { return unit.GetExtDynGain(); });
}

void CModelSignal::SetExtDynDetectorGain(LONG value, LONG channel) {
    // The signature leaves the caller no publish choice; the unit gets a fixed true as its second
    // argument, as in SetExtDynDetectorOffset.
    WriteValue(
        channel, [&](CVirtualScannerSettings& record) { record.SetExtDynGain(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetExtDynGain(value, true); });
}

LONG CModelSignal::GetExtDynDetectorOffset(LONG channel) const {
    return ReadValue(
        channel, [&](CVirtualScannerSettings& record) { return record.GetExtDynOffset(channel); },
        [](CDetectionUnit& unit) { return unit.GetExtDynOffset(); });
}

void CModelSignal::SetExtDynDetectorOffset(LONG value, LONG channel) {
    WriteValue(
        channel, [&](CVirtualScannerSettings& record) { record.SetExtDynOffset(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetExtDynOffset(value, true); });
}

bool CModelSignal::HasReferenceUnit(LONG number) const {
    return GetReferenceUnit(number) != nullptr;
}

bool CModelSignal::HasReferenceCorrection(LONG number) const {
    CReferenceUnit* unit = GetReferenceUnit(number);
    return unit && unit->IsReferenceCorrectionSupported();
}

void CModelSignal::SwitchReferenceCorrection(LONG number, bool on) {
    // One path for on and off, so both treat a missing unit and virtual mode alike. OnRecord runs
    // only when the unit exists, and its true result ends the call before the device is switched.
    CReferenceUnit* unit = GetReferenceUnit(number);
    if (!unit || m_virtualMode.OnRecord(
                     [&](CVirtualScannerSettings& record) { record.SetReferenceCorrection(number, on); }))
        return;
    if (on)
        unit->EnableReferenceCorrection();
    else
        unit->DisableReferenceCorrection();
}

void CModelSignal::EnableReferenceCorrection(LONG number) {
    SwitchReferenceCorrection(number, true);
}

void CModelSignal::DisableReferenceCorrection(LONG number) {
    SwitchReferenceCorrection(number, false);
}

bool CModelSignal::GetReferenceCorrection(LONG number) const {
    CReferenceUnit* unit = GetReferenceUnit(number);
    if (!unit)
        return false;
    // OnRecord fills this variable; the false handed to it is the neutral value.
    bool on = false;
    if (m_virtualMode.OnRecord(on, false, [&](CVirtualScannerSettings& record) {
            return record.GetReferenceCorrection(number);
        }))
        return on;
    return unit->IsReferenceCorrectionEnabled();
}

int CModelSignal::GetDetectionChannelCount() const {
    std::vector<LONG> channels;
    GetDetectionUnitChannels(channels);
    return int(channels.size());
}

LONG CModelSignal::GetChannelNumber(int channel) const {
    std::vector<LONG> channels;
    GetDetectionUnitChannels(channels);
    // Panel columns count from 1 while the vector counts from 0: with channels 3, 5 and 8, column
    // 2 gives channels[1] = 5, and columns 0 and 4 give 0. The test against 1 comes first, so a
    // negative column is not converted to a huge size_t.
    return channel >= 1 && size_t(channel) <= channels.size() ? channels[size_t(channel) - 1] : 0;
}

CString CModelSignal::GetChannelName(int channel) const {
    return GetDetectionUnitName(GetChannelNumber(channel));
}

// A unit that is not initialised offers neither: its driver cannot be asked.
bool CModelSignal::HasFirstChannelProperty(int channel) const {
    const LONG number = GetChannelNumber(channel);
    // The left operand guards the right one: HasPreampModes calls into the unit, so the two must
    // not be swapped.
    return IsDetectionUnitInitialized(number) && HasPreampModes(number);
}

bool CModelSignal::HasSecondChannelProperty(int channel) const {
    const LONG number = GetChannelNumber(channel);
    return IsDetectionUnitInitialized(number) && CanAutoCalibrate(number);
}

void CModelSignal::SwitchOffExtendedDynamics() {
    std::vector<LONG> channels;
    GetDetectionUnitChannels(channels);
    // The list holds channel numbers, so each unit is looked up again and tested for null before
    // it is used.
    for (LONG channel : channels)
        if (CDetectionUnit* unit = GetDetectionUnit(channel); unit != nullptr && unit->IsInitialized())
            unit->SetExtDynActive(false);
}
