#include "shell/frames/MirellFrameWnd.h"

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

// The window's own document when it is changed and goes with this window: an experiment whose last
// window this is, or the page an annotation sheet shows.
CModelDocument* DocumentToOffer(CModel* window) {
    const auto* view = dynamic_cast<CModelView*>(window);
    auto* document = view ? dynamic_cast<CModelDocument*>(view->GetDocument()) : nullptr;
    if (!document || !document->IsModified())
        return nullptr;
    const CModel* holder = view->GetParent();
    if (const auto* experiment = dynamic_cast<CModelExperiment*>(document))
        return holder && holder == experiment->GetWindows() && holder->GetChildCount() == 1 ? document
                                                                                            : nullptr;
    return holder == document ? document : nullptr;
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
    CModelDocument* document = DocumentToOffer(GetModel());
    if (!document || OfferToSaveBeforeClosing(*document))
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
