/*
 * Collects the modes that lie outside a pane into one record, asking the viewer, the application,
 * the hardware and the scanner in turn. The result is a snapshot and has to be taken anew after a
 * mode changes.
 */
#include "render3d/scene/AuxiliaryViewModes.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "jobs/core/ScannerViewFace.h"
#include "render3d/core/MIVViewerModel.h"

SAuxiliaryViewModes SAuxiliaryViewModes::Current(CMIVViewerModel& viewer) {
    SAuxiliaryViewModes modes;
    modes.applicationBusy = viewer.IsApplicationBusy();
    // The bars are placed in one window at a time; the other windows' panes keep their own sets.
    modes.scaleBarEditing = viewer.IsScaleBarMode();
    // Each of the three faces may be absent; its modes then keep their default of false.
    if (const CMirellApplicationFace* application = CMirellApplicationFace::Get()) {
        modes.fretWizardROIs = application->IsFRETWizardROIMode();
        // The question concerns one particular image, so without one the answer stays false.
        if (const CNDMultiDimImage* image = viewer.GetImage())
            modes.evaluatedBleachRegions = application->AreBleachRegionsEvaluatedOn(*image);
    }
    if (const CModelHardwareFace* hardware = CModelHardwareFace::Get())
        modes.yLineSelection = hardware->IsYLineSelectionInForce();
    if (const CScannerViewFace* scanner = CScannerViewFace::Get()) {
        modes.roiScan = scanner->IsRoiScanEnabled();
        modes.zoomIn = scanner->IsZoomInEnabled();
        modes.bleach = scanner->IsBleachEnabled();
    }
    return modes;
}
