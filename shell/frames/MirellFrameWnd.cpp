#include "shell/frames/MirellFrameWnd.h"

#include "automation/core/ApplicationFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelView.h"
#include "commands/cmd/SaveQuestion.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/CommandLogic.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/FrameMain.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/MessageBox.h"

#include <QCloseEvent>

namespace {

constexpr UINT kNoticeStyle = 0x800;

bool MacroRunsModally() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app && app->IsMacroHostReady() && app->IsMacroRunning();
}

// The active document when it is a changed experiment whose last window this is.
CModelExperiment* ExperimentToOffer() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    auto* experiment =
        application ? dynamic_cast<CModelExperiment*>(application->GetActiveDocument()) : nullptr;
    if (!experiment || !experiment->IsModified())
        return nullptr;
    const CModel* windows = experiment->GetWindows();
    return windows && windows->GetChildCount() == 1 ? experiment : nullptr;
}

} // namespace

CMirellFrameWnd::~CMirellFrameWnd() {
    if (const CFrameMain* main = CFrameMain::GetMainFrame())
        if (CDescriptorSurface* surface = main->GetDescriptorSurface())
            surface->RemoveViewerDescriptor(this);
}

void CMirellFrameWnd::closeEvent(QCloseEvent* event) {
    // The widget stays until the close command has closed its model.
    event->ignore();
    CloseFrame();
}

void CMirellFrameWnd::Reactivate() {
    if (auto* view = dynamic_cast<CModelView*>(GetModel()))
        view->Activate();
    activateWindow();
}

bool CMirellFrameWnd::OfferToSave() {
    CModelExperiment* experiment = ExperimentToOffer();
    if (!experiment || OfferToSaveBeforeClosing(*experiment))
        return true;
    Reactivate();
    return false;
}

bool CMirellFrameWnd::RefuseWhileMacroRuns() {
    if (!MacroRunsModally())
        return false;
    ShowMessageBox(L"Can't close window during a running macro !\n\nMacro runs in modal mode.", nullptr,
                   kNoticeStyle);
    return true;
}

bool CMirellFrameWnd::CloseDocumentWindow(bool immediately) {
    if (RefuseWhileMacroRuns())
        return false;
    if (!OfferToSave())
        return false;
    CCommandLogic* logic = GetCommandLogic();
    if (!logic)
        return false;
    auto* command = new CCmdCloseWindow(dynamic_cast<CModelView*>(GetModel()));
    if (immediately) {
        logic->ExecuteAndRelease(command);
    } else {
        logic->Enqueue(command);
        ReleaseCommand(command);
    }
    return true;
}
