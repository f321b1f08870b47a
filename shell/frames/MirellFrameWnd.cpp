/*
 * Takes a close request from the widget to the command that closes the window's model. The ways to
 * close one window meet in CloseDocumentWindow, which checks its refusals, asks the save question
 * and then hands a command to the command logic. Closing everything runs in two passes:
 * AskBeforeClosingAll collects the documents already asked about, and that list keeps the later
 * close from asking again. The helpers at the top decide which document, if any, a window has to
 * answer for.
 */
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

namespace {

constexpr UINT kNoticeStyle = 0x800;
constexpr UINT kScanRunningStyle = 0x821;

bool MacroRunsModally() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    // No application object or a macro host that is not ready counts as no macro, so closing goes
    // on.
    return app && app->IsMacroHostReady() && app->IsMacroRunning();
}

// The window's own document when it is changed: its experiment, or the page an annotation sheet shows.
CModelDocument* ChangedDocument(CModel* window) {
    const auto* view = dynamic_cast<CModelView*>(window);
    auto* document = view ? dynamic_cast<CModelDocument*>(view->GetDocument()) : nullptr;
    if (!document || !document->IsModified())
        return nullptr;
    // A window answers only for a document it belongs to: its parent must be the experiment's
    // window list or, for another kind of document, the document itself. Otherwise the result is
    // null and nothing is asked.
    const CModel* holder = view->GetParent();
    if (const auto* experiment = dynamic_cast<CModelExperiment*>(document))
        return holder && holder == experiment->GetWindows() ? document : nullptr;
    return holder == document ? document : nullptr;
}

// The changed document that goes with this window alone: an experiment whose last window this is, or
// an annotation sheet's page.
CModelDocument* DocumentToOffer(CModel* window) {
    CModelDocument* document = ChangedDocument(window);
    const auto* experiment = dynamic_cast<CModelExperiment*>(document);
    // With two windows on a changed experiment the count is 2 and closing one asks nothing; the
    // last one finds 1 and asks. A null document fails the cast as well and is returned as null.
    return !experiment || experiment->GetWindows()->GetChildCount() == 1 ? document : nullptr;
}

bool IsAnswered(const AnsweredDocuments& answered, const CModelDocument* document) {
    return std::find(answered.begin(), answered.end(), document) != answered.end();
}

// Refused before the save question, whose answer could not be followed.
bool RefuseWhileScanWritesInto(CModel* window) {
    const auto* view = dynamic_cast<CModelView*>(window);
    const auto* document = view ? dynamic_cast<CModelDocument*>(view->GetDocument()) : nullptr;
    if (!document || document->MayClose())
        return false;
    ShowMessageBox(CModelDocument::kScanRunningText, nullptr, kScanRunningStyle);
    return true;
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
    // The result is dropped, as the event is refused whether the command was queued or the window
    // stays.
    CloseFrame();
}

bool CMirellFrameWnd::IsInFront() const {
    const auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    return area == nullptr || area->currentSubWindow() == sub;
}

void CMirellFrameWnd::Reactivate() {
    if (auto* view = dynamic_cast<CModelView*>(GetModel()))
        view->Activate();
    activateWindow();
}

bool CMirellFrameWnd::OfferToSave(CModelDocument* document, const AnsweredDocuments& answered) {
    // True means that closing may go on, so nothing to ask counts as a yes.
    if (!document || IsAnswered(answered, document))
        return true;
    // While the question is open a macro or an automation client may close the experiment, and this
    // window with it: then nothing is left to close.
    const QPointer<CMirellFrameWnd> alive(this);
    const bool mayClose = OfferToSaveBeforeClosing(*document);
    if (alive.isNull())
        return false;
    if (!mayClose)
        Reactivate();
    return mayClose;
}

bool CMirellFrameWnd::AskBeforeClosingAll(AnsweredDocuments& answered) {
    if (RefuseWhileMacroRuns())
        return false;
    // ChangedDocument and not DocumentToOffer: no window has closed yet, so an experiment with two
    // windows would still count 2 at both and never be asked about.
    CModelDocument* document = ChangedDocument(GetModel());
    if (!OfferToSave(document, answered))
        return false;
    if (document && !IsAnswered(answered, document))
        answered.push_back(document);
    return true;
}

bool CMirellFrameWnd::RefuseWhileMacroRuns() {
    if (!MacroRunsModally())
        return false;
    ShowMessageBox(L"Can't close window during a running macro !\n\nMacro runs in modal mode.", nullptr,
                   kNoticeStyle);
    return true;
}

bool CMirellFrameWnd::CloseDocumentWindow(bool immediately, const AnsweredDocuments& answered) {
    // The first refusal that applies ends the call, so the operator sees one message at most.
    if (RefuseWhileMacroRuns() || RefuseWhileScanWritesInto(GetModel()))
        return false;
    if (!OfferToSave(DocumentToOffer(GetModel()), answered))
        return false;
    CCommandLogic* logic = GetCommandLogic();
    if (!logic)
        return false;
    // Enqueue leaves this function its own hold on the command, given up by ReleaseCommand;
    // ExecuteAndRelease covers both steps. No member is used afterwards, since a command run at
    // once closes the model.
    auto* command = new CCmdCloseWindow(dynamic_cast<CModelView*>(GetModel()));
    if (immediately) {
        logic->ExecuteAndRelease(command);
    } else {
        logic->Enqueue(command);
        ReleaseCommand(command);
    }
    return true;
}
