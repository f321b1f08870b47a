/*
 * Decides whether commands may run, as a set of small tests without side effects on the image
 * window. Nearly all of them go through a few helpers that fetch the window from the current
 * situation, answer false when there is none, and otherwise put one question to it. The situation
 * is either one installed through SetCommandSituation or a default that reads the application
 * object, the scanner and the bleacher. The default keeps a single window wrapper and replaces it
 * at each lookup, so a test must finish with its window before another lookup is made.
 */
#include "automation/CommandAvailability.h"

#include "automation/ImageViewerQueries.h"
#include "automation/ModelApplication.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelScanner.h"
#include "render3d/core/MIVState.h"

#include <functional>
#include <optional>

namespace {

// The application object as the tests see it.
class CApplicationSituation : public CCommandSituation {
public:
    const CImageWindowQueries* GetImageViewer(CModel* model) override {
        // The wrapper of the previous call goes away here, even when this call then finds no
        // window.
        m_window.reset();
        // A viewer of any other class fails the cast and counts as no image window.
        if (auto* viewer = dynamic_cast<CModelImageViewer*>(Application().GetImageViewer(model)))
            return &m_window.emplace(*viewer);
        return nullptr;
    }
    bool IsBusy() const override { return Application().IsBusy(); }
    bool HasCurrentAnnotations() const override { return Application().GetCurrentAnnotations() != nullptr; }
    bool IsRoiScanEnabled() const override {
        // No scanner means no ROI scan, so a missing scanner does not block the orthogonal
        // section. The zoom-in test below works alike.
        const CModelScanner* scanner = Application().GetScanner();
        return scanner && scanner->IsRoiScanEnabled();
    }
    bool IsZoomInEnabled() const override {
        const CModelScanner* scanner = Application().GetScanner();
        return scanner && scanner->IsZoomInEnabled();
    }
    // The bleach configuration's switch, which the scanner's bleach model reports.
    bool IsBleachEnabled() const override { return CBleacher::GetInstance()->IsBleachEnabled(); }

private:
    // The application object must exist whenever the default situation is asked, as the instance
    // is dereferenced untested.
    static CModelApplication& Application() { return *CModelApplication::GetInstance(); }

    // Owns the wrapper that GetImageViewer hands out by pointer; empty after a lookup that found
    // nothing.
    std::optional<CImageViewerQueries> m_window;
};

// The installed replacement, not owned here; null selects the default situation.
CCommandSituation* g_situation = nullptr;

CCommandSituation& Situation() {
    // Never destroyed: an update pass may still ask while the process ends from a lost display.
    static CApplicationSituation& application = *new CApplicationSituation;
    // The default is constructed on the first call even when a replacement is installed. That is
    // harmless, since it starts with an empty wrapper and touches the application only when asked
    // something.
    return g_situation ? *g_situation : application;
}

using Condition = std::function<bool(const CImageWindowQueries&)>;

// The common shape: unavailable without a window, else the condition's answer.
bool WithViewer(CModel* model, const Condition& condition) {
    // The window is looked up once and the condition runs only when there is one, so conditions
    // need no null test of their own.
    const CImageWindowQueries* viewer = Situation().GetImageViewer(model);
    return viewer && condition(*viewer);
}

bool WithViewer(CModel* model) {
    return Situation().GetImageViewer(model) != nullptr;
}

// A null model stands for the active window.
bool WithActiveViewer(const Condition& condition) {
    return WithViewer(nullptr, condition);
}

// Channels count from zero, as in the command names: command 0 asks about index 0.
bool WithChannel(CModel* model, int32_t channel) {
    return WithViewer(
        model, [channel](const CImageWindowQueries& viewer) { return viewer.IsChannelAvailable(channel); });
}

// The method number goes to the window unchanged; the commands below supply it.
bool WithQuantificationMethod(CModel* model, int32_t method) {
    return WithViewer(model, [method](const CImageWindowQueries& viewer) {
        return viewer.CanSetQuantificationMethod(method);
    });
}

bool WithROIInteraction(int32_t mode) {
    return WithActiveViewer(
        [mode](const CImageWindowQueries& viewer) { return viewer.CanSetROIInteraction(mode); });
}

// The flag is one of the CMIVState constants that the addition commands pass.
bool WithAddition(CModel* model, uint32_t flag) {
    return WithViewer(model,
                      [flag](const CImageWindowQueries& viewer) { return viewer.CanShowAddition(flag); });
}

// Every dimension above one element, the channels aside, is spatial, and there are at most three.
bool IsSpatialVolume(const CNDAImage* image) {
    // No image, no description or no dimension array all count as not being a volume.
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description || !description->GetDimensionArray())
        return false;
    // Two tallies in one pass: dimensions that matter, and those of them that are X, Y or Z. X
    // 512, Y 512, Z 20 and 3 channels give 3 and 3, which passes. A further non-spatial dimension
    // of 10 elements gives 4 and 3, which fails.
    int32_t extended = 0;
    int32_t spatial = 0;
    for (int32_t i = 0; i < description->GetDimensionCount(); ++i) {
        const CNDDimensionSingle* dimension = description->GetDimension(i);
        const uint32_t kind = dimension->GetDegreeOfFreedom().GetKind();
        // A dimension of one element adds no extent, so a series with a single step still passes
        // as a volume.
        if (kind == NDKind::Channel || dimension->GetSize() <= 1)
            continue;
        ++extended;
        if (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z)
            ++spatial;
    }
    // Equal tallies mean that nothing but space extends. The limit of three matters only if a
    // spatial kind occurs more than once. An image without any extended dimension gives 0 and 0
    // and passes too.
    return extended == spatial && spatial < 4;
}

bool CanCalculate(const CImageWindowQueries& viewer, int32_t method) {
    // Codes are compared whole, not as bit flags: 3 is not taken as 1 and 2 together but ends in
    // the default branch.
    switch (method) {
    case eCalcRawData:
        return true;
    case eCalcProjection:
        return viewer.CanCalculateFromImageA();
    case eCalcDepthMap:
    case eCalcFreeProjection:
        return viewer.CanCalculateFromImageB();
    case eCalcOrthoSection:
        // These two questions do not look up a window, so the viewer reference stays valid for the
        // image test that follows. The dimensions are examined last, after both scan modes are
        // ruled out.
        return !Situation().IsRoiScanEnabled() && !Situation().IsZoomInEnabled() &&
               IsSpatialVolume(viewer.GetImage());
    default:
        return false;
    }
}

// The window's ROI interaction modes: the first two select, the others define a new region.
enum EROIInteraction : int32_t {
    eSelectAndMove = 0,
    eSelectAndRotate = 1,
    eDefineXT = 2,
    eDefineRect = 3,
    eDefineEllipse = 4,
    eDefineLine = 5,
    eDefinePolygon = 6,
    eDefinePolyline = 7,
    // The numbering skips 8. These values are passed to the window and compared with the mode it
    // reports, so they must keep matching its numbers.
    eDefinePoint = 9,
};

} // namespace

// Exchanges the pointer without taking ownership: the caller keeps the object alive until it is
// replaced. Passing the returned value back restores the earlier state; after a first installation
// that value is null, which brings back the default.
CCommandSituation* SetCommandSituation(CCommandSituation* situation) {
    CCommandSituation* previous = g_situation;
    g_situation = situation;
    return previous;
}

// This test and the ones after it that check just for a window do not ask whether the application
// is busy, so they stay true during a scan or other work.
bool CanExecuteSetGallery(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetSingle(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetTiled(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetOverlayMethod(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetTopoMethod(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoGrayScaleRange(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoFreqRange(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoColorMode(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoBinaryCLutName(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoFrequencyCLutName(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetCytoCLutSmoothing(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSet25DMethod(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetMeshIsolineInterval(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetMeshMinIsolineLength(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSet3DCoordSystemElements(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteRender3DDataInVolatileMode(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetMeshScaleHeight(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetTopoScaleHeight(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetMeshClipping(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSetMeshLOD(CModel* model) {
    return WithViewer(model);
}
bool CanExecuteSet3DProjectionType(CModel* model) {
    return WithViewer(model);
}

// Does not look at direct rendering, so it can be true while CanExecutePrint is false for the same
// window.
bool CanExecutePrintActivePane() {
    return WithViewer(nullptr);
}
bool CanExecuteToggleCytoMaskEnabled() {
    return WithViewer(nullptr);
}
bool CanExecuteToggleCytoMaskInverted() {
    return WithViewer(nullptr);
}
bool CanExecuteSetCytoMaskMode() {
    return WithViewer(nullptr);
}
bool CanExecuteSetCytoFreqScale() {
    return WithViewer(nullptr);
}
bool CanExecuteToggleCytoFreqAutoScale() {
    return WithViewer(nullptr);
}
bool CanExecuteSetCyto3DRenderQuality() {
    return WithViewer(nullptr);
}
bool CanExecuteSetCytoVisibleElements() {
    return WithViewer(nullptr);
}

// These constant answers consult no situation, so they can be asked even before an application
// object exists.
bool CanExecuteRememberActivePaneImage() {
    return true;
}
bool CanExecuteRememberViewerSnapShot() {
    return true;
}
bool CanExecuteRememberActivePaneSnapShot() {
    return true;
}

// The member function pointer becomes a Condition that is called on the window found for the
// model. The navigation tests below use the same form, each with its own question.
bool CanExecuteNextFrame(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanGoToNextFrame);
}
bool CanExecutePreviousFrame(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanGoToPreviousFrame);
}
bool CanExecuteFirstFrame(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanGoToFirstFrame);
}
bool CanExecuteLastFrame(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanGoToLastFrame);
}
bool CanExecuteToggleMovie(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanToggleMovie);
}
bool CanExecuteSelectASlice(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanSelectSlice);
}
bool CanExecuteViewerZoom(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanZoom);
}
bool CanExecuteSet3DNavigationMode(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanSet3DNavigation);
}
bool CanExecuteDeleteROIs(CModel* model) {
    return WithViewer(model, &CImageWindowQueries::CanDeleteROIs);
}

bool CanExecuteViewSetChannel0(CModel* model) {
    return WithChannel(model, 0);
}
bool CanExecuteViewSetChannel1(CModel* model) {
    return WithChannel(model, 1);
}
bool CanExecuteViewSetChannel2(CModel* model) {
    return WithChannel(model, 2);
}
bool CanExecuteViewSetChannel3(CModel* model) {
    return WithChannel(model, 3);
}
bool CanExecuteViewSetChannel4(CModel* model) {
    return WithChannel(model, 4);
}
bool CanExecuteViewSetChannel5(CModel* model) {
    return WithChannel(model, 5);
}
bool CanExecuteViewSetChannel6(CModel* model) {
    return WithChannel(model, 6);
}
bool CanExecuteViewSetChannel7(CModel* model) {
    return WithChannel(model, 7);
}

// The numbers in this group are the window's own method codes and must match what
// CanSetQuantificationMethod expects.
bool CanExecuteSetQuantificationQuantifyProfile(CModel* model) {
    return WithQuantificationMethod(model, 0);
}
bool CanExecuteSetQuantificationQuantifyLivecell(CModel* model) {
    return WithQuantificationMethod(model, 1);
}
bool CanExecuteSetQuantificationQuantifyFastLivecell(CModel* model) {
    return WithQuantificationMethod(model, 1);
}
bool CanExecuteSetQuantificationSumProfile(CModel* model) {
    return WithQuantificationMethod(model, 3);
}
bool CanExecuteSetQuantificationQuantifyHistogramm(CModel* model) {
    return WithQuantificationMethod(model, 4);
}
bool CanExecuteSetQuantificationMaterials(CModel* model) {
    return WithQuantificationMethod(model, 5);
}
bool CanExecuteSetQuantificationCFMask(CModel* model) {
    return WithQuantificationMethod(model, 6);
}
bool CanExecuteSetQuantificationVolumeCurve(CModel* model) {
    return WithQuantificationMethod(model, 7);
}
bool CanExecuteSetQuantificationSurfaceArea(CModel* model) {
    return WithQuantificationMethod(model, 8);
}
bool CanExecuteSetQuantificationAreaAnalysis(CModel* model) {
    return WithQuantificationMethod(model, 9);
}
// Switching quantification off is a method like the others here: the window is asked whether it
// accepts it.
bool CanExecuteSetQuantificationNone(CModel* model) {
    return WithQuantificationMethod(model, CMIVState::kNoQuantification);
}

// The ROI mode tests take no model, so a window in the background never influences them.
bool CanExecuteSetROIInteractionSelectAndMove() {
    return WithROIInteraction(eSelectAndMove);
}
bool CanExecuteSetROIInteractionSelectAndRotate() {
    return WithROIInteraction(eSelectAndRotate);
}
bool CanExecuteSetROIInteractioneDefineXT() {
    return WithROIInteraction(eDefineXT);
}
bool CanExecuteSetROIInteractionDefineRect() {
    return WithROIInteraction(eDefineRect);
}
bool CanExecuteSetROIInteractioneDefineEllipse() {
    return WithROIInteraction(eDefineEllipse);
}
bool CanExecuteSetROIInteractionDefineLine() {
    return WithROIInteraction(eDefineLine);
}
bool CanExecuteSetROIInteractioneDefinePolygon() {
    return WithROIInteraction(eDefinePolygon);
}
bool CanExecuteSetROIInteractioneDefinePolyline() {
    return WithROIInteraction(eDefinePolyline);
}
bool CanExecuteSetROIInteractionDefinePoint() {
    return WithROIInteraction(eDefinePoint);
}

bool CanExecuteToggleAdditionRatio(CModel* model) {
    return WithAddition(model, CMIVState::kFlagRatio);
}
bool CanExecuteToggleAdditionOverlay(CModel* model) {
    return WithAddition(model, CMIVState::kFlagOverlay);
}
bool CanExecuteToggleAdditionCytoOverlay(CModel* model) {
    return WithAddition(model, CMIVState::kFlagCytoOverlay);
}
bool CanExecuteToggleAdditionCyto2D(CModel* model) {
    return WithAddition(model, CMIVState::kFlagCyto2D);
}
bool CanExecuteToggleAdditionCyto3D(CModel* model) {
    return WithAddition(model, CMIVState::kFlagCyto3D);
}

// The condition ignores the window it is given, yet WithViewer still requires one: an idle
// application without a window answers false.
bool CanExecuteSetRendereringMethod(CModel* model) {
    return WithViewer(model, [](const CImageWindowQueries&) { return !Situation().IsBusy(); });
}

// Takes no account of a busy application, unlike the combined test below.
bool CanExecuteSetCalculationMethod(CModel* model, int32_t method) {
    return WithViewer(model,
                      [method](const CImageWindowQueries& viewer) { return CanCalculate(viewer, method); });
}

// The busy state is tested first, so while the application is busy even raw data is refused and
// the image is not examined.
bool CanExecuteSetRendereringAndCalculationMethod(CModel* model, int32_t method) {
    return WithViewer(model, [method](const CImageWindowQueries& viewer) {
        return !Situation().IsBusy() && CanCalculate(viewer, method);
    });
}

// A window decides alone. When it renders directly the answer is false even if annotations are
// current, because these count only when there is no window.
bool CanExecutePrint() {
    if (const CImageWindowQueries* viewer = Situation().GetImageViewer(nullptr))
        return !viewer->IsDirectRender();
    return Situation().HasCurrentAnnotations();
}

bool CanExecutePrintQuantification() {
    return WithActiveViewer(&CImageWindowQueries::HasQuantificationViewer);
}
bool CanExecuteExportQuantification() {
    return WithActiveViewer([](const CImageWindowQueries& viewer) {
        // Stricter than printing: the quantification must also be exportable, which is asked only
        // once a quantification viewer is known to be there.
        return viewer.HasQuantificationViewer() && viewer.CanExportQuantification();
    });
}

bool CanExecuteToggleROIWizard() {
    // Looked up directly instead of through WithActiveViewer, because a missing window must give
    // true here and that helper would give false.
    const CImageWindowQueries* viewer = Situation().GetImageViewer(nullptr);
    // Enabled bleaching settles the answer before the mode is read, so the wizard is then
    // available even in a select mode.
    if (!viewer || Situation().IsBleachEnabled())
        return true;
    const int32_t mode = viewer->GetROIInteractionMode();
    // With bleaching off, mode 0 or 1 gives false. In any other mode, such as 5 for a line, the
    // window is still asked about rectangles and not about its current mode.
    return mode != eSelectAndMove && mode != eSelectAndRotate && viewer->CanSetROIInteraction(eDefineRect);
}
