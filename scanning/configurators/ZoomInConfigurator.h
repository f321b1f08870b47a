#pragma once
// Zooming into a region of the scan field, and zooming onto the ROIs of the ROI scan. From a rectangle in
// pixels of the current image the zoom-in works out a new zoom, a pan per axis in percent and, where
// allowed, a smaller scan format; it previews or applies the result and keeps the settings from before
// the last applied zoom-in so that it can be gone back on once.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "render3d/core/RoiZoomIn.h"
#include "roi/core/ROIContext.h"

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

class CZoomInConfigurator : private IZoomInScan {
public:
    // How the rectangle's x range is treated, whether the zoom changes and which format is sought.
    enum EZoomKind {
        kAutomatic = 0,
        kZoom = 1,
        kZoomSquareFormat = 2,
        kSquareFormat = 3,
        kZoomFewerLines = 4,
        kLinesFromHeight = 5,
        kSymmetric = 7,
        kSymmetricSquareFormat = 9,
        kSymmetricFewerLines = 10,
    };

    explicit CZoomInConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {
        m_zoomInContainer.SetScan(this);
    }
    CZoomInConfigurator(const CZoomInConfigurator&) = delete;
    CZoomInConfigurator& operator=(const CZoomInConfigurator&) = delete;
    void Initialize() {}
    void Release() {}
    // Before every scan: the marked rectangle, or the ROI zoom's box, zooms in. Saving an undo state
    // is blocked while only the ROI zoom applies, so that the operator's one survives. False when
    // there was nothing to do.
    bool PrepareScan();

    CRoiZoomInContainer& GetZoomInContainer() { return m_zoomInContainer; }
    // Replaces the held zoom-in ROI.
    void SetZoomInRoi(CROIZoomIn* roi);
    void ClearZoomInRois();
    // The zoom, format and pans that zooming into the held ROI's box gives; 1.0, the outputs untouched,
    // without one. A refused box leaves the outputs of the last computation.
    double GetZoomForRois(CScanFormat& format, double& panX, double& panY);

    LONG SetZoomKind(LONG kind) { return m_zoomKind = kind; }
    // The image rectangle that zooming into the rectangle would scan; false, with nothing stored, for an
    // empty rectangle or a zero zoom, and with the whole image for one larger than the image.
    bool GetZoom(const SROIRect& rectangle, SROIRect& result) { return GetZoom(rectangle, {}, result); }
    // The same for a rectangle in pixels of the field, as the image it was drawn on records it; the
    // result is in those pixels too.
    bool GetZoom(const SROIRect& rectangle, const SZoomInField& field, SROIRect& result) {
        return ComputeZoom(rectangle, field, result, false);
    }
    // Zooms in; the rectangle receives what the new scan covers. Always true. From another field than
    // the present one, the scan field first goes back to where that field lay.
    bool ZoomIn(SROIRect& rectangle, const SZoomInField& field = {});
    // Of the last computation that reached its end; the format is the current one before the first.
    CScanFormat GetChosenFormat() const;
    double GetPanX() const { return m_panX; }
    double GetPanY() const { return m_panY; }
    double GetZoomFactor() const { return m_zoom; }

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
    // The scan engine's state, 0 without one.
    LONG GetScanState() override;
    IZoomInTarget& GetZoomInTarget() override;

    struct SComputation;
    bool ComputeZoom(const SROIRect& rectangle, const SZoomInField& field, SROIRect& result, bool apply);
    LONG ChooseKind(bool formatChange, bool panXok, bool panYok, bool sizeCap) const;
    // May choose a smaller format and, for a wider one, lower the new field's height.
    void SearchFormat(SComputation& c, LONG kind) const;
    // Whether the field can pan to the rectangle in the candidate format at the new zoom.
    bool CanPan(const CScanFormat& current, const CScanFormat& candidate, double z, double zNew,
                SROIRect rectangle) const;
    void Apply(const SComputation& c, const SZoomInField& field);

    CScanSettingsResponder& m_responder;
    CZoomSettingsBackup m_backup;
    CRoiZoomInContainer m_zoomInContainer;
    bool m_undoAvailable = false;
    bool m_undoAllowed = true;
    bool m_formatChosenOnce = false;
    CScanFormat m_chosenFormat{0, 0};
    double m_panX = 0.0;
    double m_panY = 0.0;
    double m_zoom = 1.0;
    LONG m_zoomKind = kAutomatic;
};

class CZoomRoiConfigurator {
public:
    explicit CZoomRoiConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {}
    // While active, before every scan: the settings are kept, the ROI scan's box becomes the zoom-in
    // ROI and the ROIs are mapped onto the zoomed field; the zoom-in then applies it and ends the ROI
    // zoom.
    void PrepareScan();
    // The same at once, with the operator's undo state kept.
    void ZoomToRois();
    // The image rectangle that zooming into the ROIs' box would scan; empty while off or without ROIs.
    SROIRect GetZoomRectForRois();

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
    // The ROI scan's box as the zoom-in ROI, the ROIs mapped onto the field it zooms to.
    bool PrepareZoom();

    CScanSettingsResponder& m_responder;
    CZoomSettingsBackup m_backup;
    bool m_active = false;
    bool m_restorePending = false;
};
