/*
 * Ties a window model to the application's active view: attaching announces the window, Activate
 * makes it current, and destruction makes the application forget it.
 */
#include "automation/windows/ModelView.h"

#include "automation/core/ApplicationFace.h"

IMPLEMENT_DYNAMIC(CModelView, CModel)

CModelView::~CModelView() {
    LeaveActiveView();
}

void CModelView::LeaveActiveView() {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->ForgetView(this);
}

bool CModelView::SetParent(CModel* parent) {
    // Published only once attached, so listeners find the parent in place.
    const bool attached = CModel::SetParent(parent);
    if (attached)
        PublishNewModel(this);
    return attached;
}

void CModelView::Activate() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // A view that is already active returns here without another UpdateGUI.
    if (!application || application->GetActiveView() == this)
        return;
    if (!GetParent()) {
        application->SetActiveView(nullptr);
        return;
    }
    application->SetActiveView(this);
    UpdateGUI();
}

HRESULT CModelView::Close() {
    return AutomationCall([this] {
        // The window may release its own reference while it closes; this one keeps it alive to the end.
        const CComPtr<QuorvelWindow> hold(GetInterface());
        CloseModel();
        return S_OK;
    });
}
