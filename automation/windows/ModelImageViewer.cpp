#include "automation/windows/ModelImageViewer.h"

#include "automation/core/ApplicationFace.h"
#include "automation/documents/ModelDocument.h"
#include "automation/windows/ModelViews.h"

IMPLEMENT_DYNAMIC(CModelImageViewer, CModelView)

void CModelImageViewer::CloseModel() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (application && application->IsBusy())
        return;
    auto* views = dynamic_cast<CModelViews*>(GetParent());
    auto* document = dynamic_cast<CModelDocument*>(GetDocument());
    if (!views || !document)
        return;
    if (views->GetChildCount() == 1) {
        document->CloseModel();
        return;
    }
    if (!views->RemoveChild(this))
        return;
    document->NumberWindows();
    views->ActivateFirstWindow();
    Release();
}
