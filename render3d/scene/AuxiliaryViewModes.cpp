#include "viewer/miv/AuxiliaryViewKind.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "jobs/core/ScannerViewFace.h"
#include "render3d/core/MIVState.h"
#include "render3d/core/MIVViewerModel.h"

SAuxiliaryViewModes SAuxiliaryViewModes::Current(CMIVViewerModel& viewer) {
    SAuxiliaryViewModes modes;
    modes.applicationBusy = viewer.IsApplicationBusy();
    if (const CMirellApplicationFace* application = CMirellApplicationFace::Get()) {
        modes.fretWizardROIs = application->IsFRETWizardROIMode();
        if (const CModelImageViewerFace* active = application->GetActiveImageViewer())
            modes.scaleBarEditing = active->IsScaleBarMode();
    }
    if (const CModelHardwareFace* hardware = CModelHardwareFace::Get())
        modes.yLineSelection = hardware->IsYLineSelectionEnabled();
    if (const CScannerViewFace* scanner = CScannerViewFace::Get()) {
        modes.roiScan = scanner->IsRoiScanEnabled();
        modes.zoomIn = scanner->IsZoomInEnabled();
        modes.bleach = scanner->IsBleachEnabled();
    }
    return modes;
}

EROISet AuxiliaryViewKind(const CMIVPaneDescr& pane, const CMIVState& state,
                          const SAuxiliaryViewModes& modes) {
    // The wizard's regions share the set number with the XYZ calibration's.
    if (modes.fretWizardROIs)
        return e_ROISET_XYZ_CALIBRATION;
    if (modes.scaleBarEditing)
        return e_ROISET_SCALEBAR;
    // The scanner's regions are not edited while it scans with them.
    if (modes.yLineSelection)
        return modes.applicationBusy ? e_ROISET_NONE : e_ROISET_SCANFIELDDIRECTION;
    if (state.GetTopoViewFlag())
        return e_ROISET_TOPOLEVEL;
    if (modes.roiScan)
        return modes.applicationBusy ? e_ROISET_NONE : e_ROISET_ROISCAN;
    if (modes.zoomIn)
        return e_ROISET_ZOOMIN;
    if (modes.bleach)
        return e_ROISET_BLEACH;
    if (pane.displayFlag == CMIVState::kFlagCyto3D)
        return e_ROISET_CF3D;
    if (pane.displayFlag == CMIVState::kFlagCyto2D)
        return e_ROISET_CF2D;
    if (state.IsMaskShown())
        return e_ROISET_CFMASK;
    switch (state.GetQuantificationMethod()) {
    case 0: // profile
    case 5: // materials
        return e_ROISET_QUANTIFY_PROFILE;
    case 1: // live cell
    case 2: // fast live cell
        return e_ROISET_QUANTIFY_LIVECELL;
    case 3:
        return e_ROISET_QUANTIFY_SUM_PROFILE;
    case 4:
        return e_ROISET_QUANTIFY_HISTOGRAMM;
    case 8:
        return e_ROISET_QUANTIFY_SURFACEAREA;
    case 9:
        return e_ROISET_QUANTIFY_AREAANALYSIS;
    default:
        return e_ROISET_NONE;
    }
}
