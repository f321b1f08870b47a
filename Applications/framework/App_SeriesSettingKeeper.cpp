#include "Applications/framework/App_SeriesSettingKeeper.h"

#include "Applications/framework/App_ScannerSettings.h"
#include "foundation/LErrorPtr.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScannerSettingIdentifiers.h"

#include <utility>

CApp_SeriesSettingKeeper::CApp_SeriesSettingKeeper() = default;
CApp_SeriesSettingKeeper::~CApp_SeriesSettingKeeper() = default;

void CApp_SeriesSettingKeeper::Keep() {
    m_kept.reset();
    m_timing.reset();
    CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
    // Without an instrument there is no series of the person's to keep.
    if (!responder.IsInitialized())
        return;
    try {
        auto kept = std::make_unique<CApp_ScannerSettings>();
        if (!kept->Capture())
            return;
        m_mask = std::make_unique<CInstrumentSettingsMask>();
        m_mask->Initialize();
        m_mask->ClearAll();
        // The mode first: the time series is read only in a mode with t.
        for (int group :
             {scanner_setting_identifiers::kGroupScanMode, scanner_setting_identifiers::kGroupTime})
            m_mask->SetGroup(group, true);
        m_kept = std::move(kept);
        m_timing = responder.GetSeriesTiming();
    } catch (const CLErrorPtr&) {
        // A setting that cannot be read leaves nothing to give back.
    }
}

void CApp_SeriesSettingKeeper::GiveBack() {
    const std::unique_ptr<CApp_ScannerSettings> kept = std::move(m_kept);
    if (!kept)
        return;
    try {
        kept->Apply(m_mask.get());
        CScanND::GetInstance()->GetResponder().RestoreSeriesTiming(*std::exchange(m_timing, std::nullopt));
    } catch (const CLErrorPtr&) {
        // The instrument refused the setting; it keeps what the wizard left, as before.
    }
}
