#pragma once
// The signal model's operations on detection channels, addressed by channel number: they switch and set
// the channel's detection unit, or, while the model works in virtual mode on a settings store, the
// channel's entry in the store's current record and never the hardware. The signal model supplies
// the mode, the store and its GUI update.

#include "platform/wintypes.h"

#include <vector>

class CVirtualScannerSettings;
class CVirtualScannerSettingsStore;

class CSignalChannelAccess {
public:
    virtual ~CSignalChannelAccess() = default;

    // False, nothing changed, when no detection unit serves the channel. Switching ends with the GUI
    // update, also in virtual mode without a current record. Errors of the unit pass to the caller.
    bool SetDetectionUnitActive(bool active, LONG channel);
    // As SetDetectionUnitActive, and the channel's extended dynamics take the same state.
    bool SetDetectionUnitActiveExtended(bool active, LONG channel);
    bool IsDetectionUnitActive(LONG channel);
    bool SetDetectionUnitHighVoltage(LONG value, LONG channel);
    bool SetDetectionUnitVideoOffset(LONG value, LONG channel);
    // Units on channel 100, and on channels 1000 to 1003.
    LONG GetTransmissionChannelCount();
    LONG GetExternalChannelCount();

    // Whatever the mode: the channels of the detection-unit list in its order, and whether any of
    // its units runs extended dynamics.
    void GetDetectionUnitChannels(std::vector<LONG>& channels) const;
    bool IsAnyExtendedDynamicActive();

protected:
    virtual bool IsVirtualMode() const = 0;
    // Null when there is none.
    virtual CVirtualScannerSettingsStore* GetVirtualSettingsStore() const = 0;
    virtual void UpdateGUI() = 0;

private:
    // The store's current record while the model works on one; null otherwise (a reference the caller
    // releases).
    CVirtualScannerSettings* CurrentRecord() const;
    bool UsesRecord() const;
    // What read answers of the current record; the type's zero without one.
    template <class Read> auto ReadCurrentRecord(Read read) const;
    template <class OnRecord, class OnUnit>
    bool ChangeChannel(LONG channel, OnRecord onRecord, OnUnit onUnit);
    LONG CountUnits(bool (*counts)(LONG channel));
};
