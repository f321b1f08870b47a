/*
 * Builds the floating panels' frames and views from a table of class names. RegisterPanelWindows
 * gives each descriptor kind a creator bound to its table row; when that creator is called,
 * MakeWindows makes the view, passes it what the descriptor holds for it, and puts it into a new
 * frame. The laser control dialog has a maker of its own, which creates the frame first and shows
 * it itself. Both makers return an empty result when a step fails and otherwise leave the frame to
 * the caller.
 */
#include "shell/frames/PanelWindows.h"

#include "shell/frames/FrameMain.h"
#include "shell/frames/MiniFrames.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/LaserControlDialog.h"
#include "workspace/core/PanelDescriptors.h"

#include <memory>

namespace {

// The control id of a frame's view.
constexpr UINT kViewId = 0xE900;

// The kind is the key the creator is registered under; the other two are names looked up when the
// panel is made, so the compiler does not check their spelling.
struct SPanelWindows {
    const char* descriptorKind;
    const char* frameClass;
    const char* viewClass;
};

// The creators keep references to these rows, so the table has to live as long as the program. Two
// kinds may share a frame class, as CMiniFrameReplications does with two different views.
constexpr SPanelWindows kPanels[] = {
    {"CDescriptorPhaseView", "CMiniFramePhase", "CViewPhase"},
    {"CDescriptorFormatView", "CMiniFrameFormat", "CViewFormat"},
    {"CViewReplications", "CMiniFrameReplications", "CViewReplications"},
    {"CDescriptorSeriesScan", "CMiniFrameSeriesScan", "CViewSeriesScan"},
    {"CDescriptorPinholeView", "CMiniFramePinhole", "CViewPinhole"},
    {"CDescriptorXYStageView", "CMiniFrameXYStage", "CViewXYStage"},
    {"CDescriptorSpeedView", "CMiniFrameSpeed", "CViewSpeed"},
    {"CDescriptorZoomView", "CMiniFrameZoom", "CViewZoom"},
    {"CDescriptorWelvarView", "CMiniFrameWelvar", "CViewWelvar"},
    {"CDescriptorExpansionView", "CMiniFrameExpansion", "CViewExpansion"},
    {"CDescriptorSequentialView", "CMiniFrameSequential", "CViewSequential"},
    {"CDescriptorIPSView", "CMiniFrameIPSView", "CViewIPS"},
    {"CDescriptorZPosView", "CMiniFrameZPos", "CViewZPos"},
    {"CDescriptorSignalView", "CMiniFrameSignal", "CViewSignal"},
    {"CDescriptorSignalViewExtDyn", "CMiniFrameSignalExtDyn", "CViewSignalExtDyn"},
    {"CViewXTReplications", "CMiniFrameReplications", "CViewXTReplications"},
};

CDescriptorPanelView::SWindows MakeWindows(const SPanelWindows& panel, CDescriptorPanelView& descriptor,
                                           QWidget* parent, const RECT& rect) {
    // Owns the view until the frame takes it, so that an early return deletes it. If the cast
    // gives null, the label and column steps are skipped and the check further down returns.
    std::unique_ptr<QWidget> made(CreateWindowByClassName(panel.viewClass));
    auto* view = dynamic_cast<CBaseDlgControl*>(made.get());
    auto* labelled = dynamic_cast<CReplicationsLabelFace*>(view);
    if (const auto* replications = dynamic_cast<const CDescriptorReplicationsView*>(&descriptor);
        labelled && replications)
        labelled->SetLabel(replications->GetLabel());
    if (const auto* signal = dynamic_cast<const CDescriptorSignalView*>(&descriptor))
        if (auto* columns = dynamic_cast<CSignalColumnsFace*>(view))
            signal->SetUpColumns(*columns);
    std::unique_ptr<CMiniFrameWnd> frame(CMiniFrameWnd::CreateByClassName(panel.frameClass));
    if (view == nullptr || !frame || !frame->Create(descriptor.GetCaption(), rect, parent))
        return {};
    // From here the frame owns the view.
    made.release();
    // The view starts at the frame's origin: a rect of 100, 50, 400, 250 gives it 0, 0, 300, 200.
    if (!view->Create(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, frame.get(), kViewId))
        return {};
    return {frame.release(), view};
}

// The laser control dialog stands at the same place whenever it opens.
constexpr RECT kLaserDialogRect{500, 500, 900, 960};

SLaserControlDialog MakeLaserControlDialog(QWidget* owner) {
    auto frame = std::make_unique<CMiniFrameMPControl>();
    // Owner and parent differ here: the owner is the widget passed in, the parent is the main
    // frame.
    frame->SetOwner(owner);
    if (!frame->Create(QStringLiteral("Laser Control Dialog"), kLaserDialogRect, CFrameMain::GetMainFrame()))
        return {};
    std::unique_ptr<QWidget> made(CreateWindowByClassName("CViewMPControl"));
    auto* panel = dynamic_cast<CBaseDlgControl*>(made.get());
    if (panel == nullptr)
        return {};
    made.release();
    if (!panel->Create(RECT{0, 0, frame->width(), frame->height()}, frame.get(), 0))
        return {};
    // Shown only once the panel has been created inside it.
    frame->show();
    return {frame.release(), panel};
}

} // namespace

void RegisterPanelWindows() {
    CLaserControlDialog::SetMaker(&MakeLaserControlDialog);
    // The reference names the table row itself, so the captured one stays valid after the loop.
    for (const SPanelWindows& panel : kPanels)
        CDescriptorPanelView::SetWindowsCreator(
            panel.descriptorKind,
            [&panel](CDescriptorPanelView& descriptor, QWidget* parent, const RECT& rect) {
                return MakeWindows(panel, descriptor, parent, rect);
            });
}
