#pragma once
// What outside an image window decides the ROI set its panes show and edit beside their images: the
// modes of the application, the hardware and the scanner.

class CMIVViewerModel;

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
    // A wizard evaluates the scanner's bleach regions on the window's image, which shows them.
    bool evaluatedBleachRegions = false;

    // As the application, the hardware and the scanner models report them now for the viewer's image.
    static SAuxiliaryViewModes Current(CMIVViewerModel& viewer);
};
