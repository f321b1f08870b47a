#pragma once
// Which ROI set a pane of the main image window shows and edits beside its image: the modes of the
// application, the hardware and the scanner come first, then the pane's cytofluorogram, the mask and
// the quantification.

#include "render3d/core/MIVROISets.h"

struct CMIVPaneDescr;
class CMIVState;
class CMIVViewerModel;

// What outside the window decides the set.
struct SAuxiliaryViewModes {
    // The FRET experiment wizard lets the user draw its regions.
    bool fretWizardROIs = false;
    // The active image window places its scale bar.
    bool scaleBarEditing = false;
    // The scan field's y line is being picked.
    bool yLineSelection = false;
    // A scan, a bleach or a job runs.
    bool applicationBusy = false;
    bool roiScan = false;
    bool zoomIn = false;
    bool bleach = false;

    // As the application, the hardware and the scanner models report them now.
    static SAuxiliaryViewModes Current(CMIVViewerModel& viewer);
};

EROISet AuxiliaryViewKind(const CMIVPaneDescr& pane, const CMIVState& state,
                          const SAuxiliaryViewModes& modes);
