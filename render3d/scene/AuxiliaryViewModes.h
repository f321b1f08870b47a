#pragma once
// What besides a pane's own state decides the ROI set it shows and edits beside its image: the
// modes of the application, the window itself, the hardware and the scanner.

class CMIVViewerModel;

struct SAuxiliaryViewModes {
    // The FRET experiment wizard lets the user draw its regions.
    bool fretWizardROIs = false;
    // The image window places its own scale bar.
    bool scaleBarEditing = false;
    // The scan field's y line is being picked.
    bool yLineSelection = false;
    // A scan, a bleach or a job runs.
    bool applicationBusy = false;
    bool roiScan = false;
    bool zoomIn = false;
    bool bleach = false;
    // A wizard evaluates the scanner's bleach regions on the window's image, which shows them.
    bool evaluatedBleachRegions = false;

    // As the application, the hardware and the scanner models report them now for the viewer's image.
    static SAuxiliaryViewModes Current(CMIVViewerModel& viewer);
};
