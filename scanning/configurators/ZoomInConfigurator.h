#pragma once
// Zooming into a region of the scan field, and zooming onto the ROIs of the ROI scan. These forms compute
// no zoom of their own yet: they keep the operator's switches, answer whether a zoom is possible now, and
// keep the settings from before a zoom so that it can be gone back on.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <memory>

class CScanSettingsResponder;

// The devices' and the scan settings before a zoom. Going back applies only the zoom, with or without
// the scan format, so that whatever else changed since stays.
class CZoomSettingsBackup {
public:
    CZoomSettingsBackup();
    void Save(CScanSettingsResponder& responder, bool withFormat);
    // False, with nothing changed, before the first save.
    bool Restore(CScanSettingsResponder& responder);

private:
    std::unique_ptr<CFilterSetting> m_filter;
    std::unique_ptr<CScannerSetting> m_scanner;
    CInstrumentSettingsMask m_zoomMask;
    CInstrumentSettingsMask m_zoomFormatMask;
    bool m_withFormat = false;
};

class CZoomInConfigurator {
public:
    explicit CZoomInConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {}
    void Initialize() {}
    void Release() {}
    void PrepareScan() {}

    // Not at the largest zoom, a square xy field, bleaching off, no format change under a running scan,
    // and a field that can still pan every way. The bleach switch is the bleacher's, above this layer.
    bool CanZoomIn(bool bleachEnabled) const;
    // While saving is not blocked, the settings to go back to replace the last ones.
    void SaveUndoState(bool withFormat);
    void SetUndoBlocked(bool block) { m_undoAllowed = !block; }
    // Goes back once; answers false in every case.
    bool Undo();
    bool CanUndo() const;

    bool zoomInEnabled = false;

private:
    CScanSettingsResponder& m_responder;
    CZoomSettingsBackup m_backup;
    bool m_undoAvailable = false;
    bool m_undoAllowed = true;
};

class CZoomRoiConfigurator {
public:
    explicit CZoomRoiConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {}
    void PrepareScan() {}

    // A square xy field, bleaching off and no scan running; otherwise the ROI zoom goes off.
    bool CanBeActive(bool bleachEnabled);
    // Switching on where the ROI zoom cannot be leaves it off and answers false.
    bool SetActive(bool on, bool bleachEnabled);
    bool IsActive() const { return m_active; }
    // Off, and the settings from before the last ROI zoom no longer to go back to.
    void Reset();
    // The settings to go back to after the ROI zoom; with the format when zooming in may change it.
    void SaveSettings();
    bool RestoreSettings();
    // Goes back to the settings from before the ROI zoom once; answers false in every case.
    bool RestorePending();
    bool CanRestore() const;

private:
    CScanSettingsResponder& m_responder;
    CZoomSettingsBackup m_backup;
    bool m_active = false;
    bool m_restorePending = false;
};
