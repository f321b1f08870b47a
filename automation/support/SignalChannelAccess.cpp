/*
 * Routes each channel operation either to a detection unit or to the current record of the virtual
 * settings store. The setters go through ChangeChannel, which runs one of two lambdas; the readers
 * that depend on the mode branch on UsesRecord and go through ReadCurrentRecord. The channel list
 * and the extended dynamics query look at the units in both modes.
 */
#include "automation/support/SignalChannelAccess.h"

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanPath.h"
#include "foundation/RefCount.h"

namespace {

constexpr LONG kTransmissionChannel = 100;

bool IsTransmission(LONG channel) {
    return channel == kTransmissionChannel;
}

bool IsExternal(LONG channel) {
    return channel >= 1000 && channel <= 1003;
}

} // namespace

// Both conditions are needed: in virtual mode without a store, the operations work on the units.
bool CSignalChannelAccess::UsesRecord() const {
    return IsVirtualMode() && GetVirtualSettingsStore();
}

CVirtualScannerSettings* CSignalChannelAccess::CurrentRecord() const {
    return UsesRecord() ? GetVirtualSettingsStore()->GetCurrent() : nullptr;
}

// The result type is deduced from read without calling it, so without a record a bool reader gives
// false and a count reader 0. read must return by value, since the record may be gone once the
// reference is released.
template <class Read> auto CSignalChannelAccess::ReadCurrentRecord(Read read) const {
    CVirtualScannerSettings* record = CurrentRecord();
    if (!record)
        return decltype(read(*record))();
    // Takes over the reference from CurrentRecord and releases it after the result has been
    // formed, also when read throws.
    const CRefCountPtr reference(record);
    return read(*record);
}

// The result tells whether a unit serves the channel, not whether something changed: with a unit
// but no current record in virtual mode, neither lambda runs and the answer is still true.
template <class OnRecord, class OnUnit>
bool CSignalChannelAccess::ChangeChannel(LONG channel, OnRecord onRecord, OnUnit onUnit) {
    // Looked up before the mode is asked, so even in virtual mode a channel without a unit leaves
    // the record untouched.
    CDetectionUnit* unit = GetDetectionUnit(channel);
    if (!unit)
        return false;
    if (UsesRecord()) {
        // This test must stay nested: joined to the outer condition, a missing record would send
        // the change to the hardware.
        if (CVirtualScannerSettings* record = CurrentRecord()) {
            const CRefCountPtr reference(record);
            onRecord(*record);
        }
    } else {
        onUnit(*unit);
    }
    return true;
}

bool CSignalChannelAccess::SetDetectionUnitActive(bool active, LONG channel) {
    const bool found = ChangeChannel(
        channel, [&](CVirtualScannerSettings& record) { record.SetDetectorActive(channel, active); },
        [&](CDetectionUnit& unit) { active ? unit.Activate(true) : unit.Deactivate(true); });
    // An error thrown by the unit leaves before this point, so no GUI update follows a failed
    // switch.
    if (found)
        UpdateGUI();
    return found;
}

bool CSignalChannelAccess::SetDetectionUnitActiveExtended(bool active, LONG channel) {
    const bool found = ChangeChannel(
        channel,
        [&](CVirtualScannerSettings& record) {
            record.SetDetectorActive(channel, active);
            record.SetExtDynActive(channel, active);
        },
        [&](CDetectionUnit& unit) {
            active ? unit.Activate(true) : unit.Deactivate(true);
            unit.SetExtDynActive(active);
        });
    if (found)
        UpdateGUI();
    return found;
}

// In virtual mode the unit only decides whether the channel exists; the state comes from the
// record.
bool CSignalChannelAccess::IsDetectionUnitActive(LONG channel) {
    CDetectionUnit* unit = GetDetectionUnit(channel);
    if (!unit)
        return false;
    if (!UsesRecord())
        return unit->IsActive();
    return ReadCurrentRecord(
        [channel](const CVirtualScannerSettings& record) { return record.IsDetectorActive(channel); });
}

// Setting the high voltage or the video offset makes no GUI update, unlike switching.
bool CSignalChannelAccess::SetDetectionUnitHighVoltage(LONG value, LONG channel) {
    return ChangeChannel(
        channel, [&](CVirtualScannerSettings& record) { record.SetDetectorGain(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetHighVoltage(value, true); });
}

bool CSignalChannelAccess::SetDetectionUnitVideoOffset(LONG value, LONG channel) {
    return ChangeChannel(
        channel, [&](CVirtualScannerSettings& record) { record.SetDetectorOffset(channel, value); },
        [&](CDetectionUnit& unit) { unit.SetVideoOffset(value, true); });
}

// Null entries in the list are skipped. Units on 1, 2, 100 and 1001 give 1 with IsTransmission and
// 1 with IsExternal.
LONG CSignalChannelAccess::CountUnits(bool (*counts)(LONG channel)) {
    LONG count = 0;
    const CDetectionUnitArray units = GetDetectionUnits();
    for (CDetectionUnit* unit : units.GetUnits())
        if (unit && counts(unit->GetChannel()))
            ++count;
    return count;
}

LONG CSignalChannelAccess::GetTransmissionChannelCount() {
    if (!UsesRecord())
        return CountUnits(IsTransmission);
    return ReadCurrentRecord(
        [](const CVirtualScannerSettings& record) { return record.GetTransmissionChannelCount(); });
}

LONG CSignalChannelAccess::GetExternalChannelCount() {
    if (!UsesRecord())
        return CountUnits(IsExternal);
    return ReadCurrentRecord(
        [](const CVirtualScannerSettings& record) { return record.GetExternalChannelCount(); });
}

void CSignalChannelAccess::GetDetectionUnitChannels(std::vector<LONG>& channels) const {
    channels.clear();
    const CDetectionUnitArray units = GetDetectionUnits();
    for (CDetectionUnit* unit : units.GetUnits())
        if (unit)
            channels.push_back(unit->GetChannel());
}

bool CSignalChannelAccess::IsAnyExtendedDynamicActive() {
    const CDetectionUnitArray units = GetDetectionUnits();
    for (CDetectionUnit* unit : units.GetUnits()) {
        // Holds a counted link to the unit while it is asked, and drops it on the early return as
        // well.
        const CDevicePtr<CDetectionUnit> held(unit);
        if (held.Get() && held->IsExtDynActive())
            return true;
    }
    return false;
}
