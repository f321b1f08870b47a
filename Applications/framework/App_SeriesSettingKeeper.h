#pragma once
// The scan mode and time series the person set for his own series. A wizard programs the instrument
// for its acquisition while it is open; when it closes, the next series is the person's again.

#include "scanning/settings/ScanSettingsResponder.h"

#include <memory>
#include <optional>

class CApp_ScannerSettings;
class CInstrumentSettingsMask;

class CApp_SeriesSettingKeeper {
public:
    CApp_SeriesSettingKeeper();
    ~CApp_SeriesSettingKeeper();
    // Takes the instrument's scan mode and time series now; keeps nothing when they cannot be read.
    void Keep();
    // Puts back what Keep took, once.
    void GiveBack();

private:
    std::unique_ptr<CApp_ScannerSettings> m_kept;
    std::unique_ptr<CInstrumentSettingsMask> m_mask;
    // Kept apart from the setting, which holds no time series in a mode without t.
    std::optional<CScanSettingsResponder::SSeriesTiming> m_timing;
};
