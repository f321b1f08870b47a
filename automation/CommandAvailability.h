#pragma once
// Whether each image-window command can run now: the body of the command's CanExecute (of the GUI
// action's enabled test). Tests that take a model ask about the image window of that model, or of the
// active window for null; the others always ask about the active window. Without an image window a
// command is unavailable unless its comment says otherwise.

#include "automation/ImageWindowQueries.h"

class CModel;

// What the tests read of the program: the application object, its scanner and the bleacher by default.
class CCommandSituation {
public:
    virtual ~CCommandSituation() = default;
    // The image window of the model, or of the active window for null; null without one. Valid until
    // the next call.
    virtual const CImageWindowQueries* GetImageViewer(CModel* model) = 0;
    virtual bool IsBusy() const = 0;
    virtual bool HasCurrentAnnotations() const = 0;
    virtual bool IsRoiScanEnabled() const = 0;
    virtual bool IsZoomInEnabled() const = 0;
    virtual bool IsBleachEnabled() const = 0;
};

// The situation the tests read from now on; null goes back to the program's own. Answers the previous
// one (null for the program's own).
CCommandSituation* SetCommandSituation(CCommandSituation* situation);

// An image window is all these need.
bool CanExecuteSetGallery(CModel* model);
bool CanExecuteSetSingle(CModel* model);
bool CanExecuteSetTiled(CModel* model);
bool CanExecuteSetOverlayMethod(CModel* model);
bool CanExecuteSetTopoMethod(CModel* model);
bool CanExecuteSetCytoGrayScaleRange(CModel* model);
bool CanExecuteSetCytoFreqRange(CModel* model);
bool CanExecuteSetCytoColorMode(CModel* model);
bool CanExecuteSetCytoBinaryCLutName(CModel* model);
bool CanExecuteSetCytoFrequencyCLutName(CModel* model);
bool CanExecuteSetCytoCLutSmoothing(CModel* model);
bool CanExecuteSet25DMethod(CModel* model);
bool CanExecuteSetMeshIsolineInterval(CModel* model);
bool CanExecuteSetMeshMinIsolineLength(CModel* model);
bool CanExecuteSet3DCoordSystemElements(CModel* model);
bool CanExecuteRender3DDataInVolatileMode(CModel* model);
bool CanExecuteSetMeshScaleHeight(CModel* model);
bool CanExecuteSetTopoScaleHeight(CModel* model);
bool CanExecuteSetMeshClipping(CModel* model);
bool CanExecuteSetMeshLOD(CModel* model);
bool CanExecuteSet3DProjectionType(CModel* model);

// An active image window is all these need.
bool CanExecutePrintActivePane();
bool CanExecuteToggleCytoMaskEnabled();
bool CanExecuteToggleCytoMaskInverted();
bool CanExecuteSetCytoMaskMode();
bool CanExecuteSetCytoFreqScale();
bool CanExecuteToggleCytoFreqAutoScale();
bool CanExecuteSetCyto3DRenderQuality();
bool CanExecuteSetCytoVisibleElements();

// Always available, with an image window or without.
bool CanExecuteRememberActivePaneImage();
bool CanExecuteRememberViewerSnapShot();
bool CanExecuteRememberActivePaneSnapShot();

// The window's own answer.
bool CanExecuteNextFrame(CModel* model);
bool CanExecutePreviousFrame(CModel* model);
bool CanExecuteFirstFrame(CModel* model);
bool CanExecuteLastFrame(CModel* model);
bool CanExecuteToggleMovie(CModel* model);
bool CanExecuteSelectASlice(CModel* model);
bool CanExecuteViewerZoom(CModel* model);
bool CanExecuteSet3DNavigationMode(CModel* model);
bool CanExecuteDeleteROIs(CModel* model);

// The channel of the command's name is available.
bool CanExecuteViewSetChannel0(CModel* model);
bool CanExecuteViewSetChannel1(CModel* model);
bool CanExecuteViewSetChannel2(CModel* model);
bool CanExecuteViewSetChannel3(CModel* model);
bool CanExecuteViewSetChannel4(CModel* model);
bool CanExecuteViewSetChannel5(CModel* model);
bool CanExecuteViewSetChannel6(CModel* model);
bool CanExecuteViewSetChannel7(CModel* model);

// The window can take the command's quantification method.
bool CanExecuteSetQuantificationQuantifyProfile(CModel* model);
bool CanExecuteSetQuantificationQuantifyLivecell(CModel* model);
bool CanExecuteSetQuantificationQuantifyFastLivecell(CModel* model);
bool CanExecuteSetQuantificationSumProfile(CModel* model);
bool CanExecuteSetQuantificationQuantifyHistogramm(CModel* model);
bool CanExecuteSetQuantificationMaterials(CModel* model);
bool CanExecuteSetQuantificationCFMask(CModel* model);
bool CanExecuteSetQuantificationVolumeCurve(CModel* model);
bool CanExecuteSetQuantificationSurfaceArea(CModel* model);
bool CanExecuteSetQuantificationAreaAnalysis(CModel* model);
bool CanExecuteSetQuantificationNone(CModel* model);

// The active window can take the command's ROI interaction mode.
bool CanExecuteSetROIInteractionSelectAndMove();
bool CanExecuteSetROIInteractionSelectAndRotate();
bool CanExecuteSetROIInteractioneDefineXT();
bool CanExecuteSetROIInteractionDefineRect();
bool CanExecuteSetROIInteractioneDefineEllipse();
bool CanExecuteSetROIInteractionDefineLine();
bool CanExecuteSetROIInteractioneDefinePolygon();
bool CanExecuteSetROIInteractioneDefinePolyline();
bool CanExecuteSetROIInteractionDefinePoint();

// The window can show the command's addition.
bool CanExecuteToggleAdditionRatio(CModel* model);
bool CanExecuteToggleAdditionOverlay(CModel* model);
bool CanExecuteToggleAdditionCytoOverlay(CModel* model);
bool CanExecuteToggleAdditionCyto2D(CModel* model);
bool CanExecuteToggleAdditionCyto3D(CModel* model);

// While the application is not busy.
bool CanExecuteSetRendereringMethod(CModel* model);
// By the method code: 1 raw data, 2 and 4 or 16 what the window can compute from its image, 8 the
// orthogonal section, which needs neither ROI scan nor zoom-in and an image whose dimensions above one
// element (the channels aside) are at most three, all spatial. Any other code is unavailable.
bool CanExecuteSetCalculationMethod(CModel* model, int32_t method);
// Both of the above.
bool CanExecuteSetRendereringAndCalculationMethod(CModel* model, int32_t method);

// Not while the window plays a movie; without a window, while an annotation sheet is current.
bool CanExecutePrint();
// While the window shows a quantification.
bool CanExecutePrintQuantification();
bool CanExecuteExportQuantification();
// Available without a window and while bleaching is enabled; else not in the select modes, and
// otherwise when the window can take rectangles.
bool CanExecuteToggleROIWizard();
