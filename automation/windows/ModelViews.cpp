#include "automation/windows/ModelViews.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDImageCollection.h"

IMPLEMENT_DYNAMIC(CModelViews, CModel)

namespace {

void SetActiveView(CModel* view) {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->SetActiveView(view);
}

} // namespace

CModelImageViewer* CModelViews::GetWindow(int32_t index) const {
    return index < GetChildCount() ? dynamic_cast<CModelImageViewer*>(GetChild(index)) : nullptr;
}

bool CModelViews::OpenImageWindow() {
    auto* viewer = new CModelImageViewer(&m_experiment);
    if (auto* experiment = dynamic_cast<CMirellExperiment*>(&m_experiment)) {
        CNDImageCollection* images = experiment->GetImageCollection();
        if (images && images->GetCount() > 0)
            viewer->SetImage(images->GetAt(images->GetCount() - 1));
    }
    viewer->SetParent(this);
    SetActiveView(viewer);
    NumberWindows();
    return true;
}

void CModelViews::ActivateFirstWindow() {
    SetActiveView(GetChildCount() > 0 ? GetChild(0) : nullptr);
    UpdateGUI();
}

void CModelViews::NumberWindows() {
    const int32_t count = GetChildCount();
    for (int32_t i = 0; i < count; ++i)
        if (CModelImageViewer* viewer = GetWindow(i))
            viewer->SetNumber(count == 1 ? 0 : i + 1);
}

void CModelViews::RemoveImageFromWindows(CNDAImage* image) {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelImageViewer* viewer = GetWindow(i); viewer && viewer->GetImage() == image)
            viewer->SetImage(nullptr);
}

void CModelViews::ShowImage(CNDAImage* image) {
    CModelImageViewer* target = nullptr;
    for (int32_t i = 0; i < GetChildCount() && !target; ++i)
        if (CModelImageViewer* viewer = GetWindow(i); viewer && viewer->GetImage() == image)
            target = viewer;
    if (!target)
        target = GetWindow(0);
    if (!target)
        return;
    target->SetImage(image);
    SetActiveView(target);
    UpdateGUI();
}
