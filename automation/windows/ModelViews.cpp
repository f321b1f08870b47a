/*
 * Keeps an experiment's windows as child models and carries out requests on them, such as opening,
 * numbering, activating and showing an image. Requests meant for image windows filter the children
 * with a cast, so other children are skipped. Opening attaches the window first, then activates
 * it, numbers all windows and refreshes. Clients reach the same children through the collection
 * calls.
 */
#include "automation/windows/ModelViews.h"

#include "automation/core/ApplicationFace.h"
#include "automation/windows/CollectionAccess.h"
#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDAImage.h"

IMPLEMENT_DYNAMIC(CModelViews, CModel)

namespace {

// Null marks a child that is not an image window, so indexed access and the enumerator share one
// filter.
IDispatch* ImageWindowDispatch(CModel* child) {
    return dynamic_cast<CModelImageViewer*>(child) ? AnyChildDispatch(child) : nullptr;
}

} // namespace

CModelImageViewer* CModelViews::GetWindow(int32_t index) const {
    return index < GetChildCount() ? dynamic_cast<CModelImageViewer*>(GetChild(index)) : nullptr;
}

bool CModelViews::OpenImageWindow() {
    auto* viewer = new CModelImageViewer(&m_experiment);
    // Attached before Activate, which clears the active view for a window without a parent.
    viewer->SetParent(this);
    viewer->Activate();
    NumberWindows();
    // The windows opened before take their numbers in their titles now.
    UpdateGUI();
    return true;
}

void CModelViews::ActivateFirstWindow() {
    if (GetChildCount() == 0) {
        // With no window left, the application must not go on pointing at a former one.
        if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
            application->SetActiveView(nullptr);
    } else if (auto* first = dynamic_cast<CModelView*>(GetChild(0))) {
        first->Activate();
    }
    UpdateGUI();
}

void CModelViews::NumberWindows() {
    // A lone window gets 0, while three get 1, 2 and 3. The numbers follow child positions, so
    // they go stale when a window comes or goes until this runs again.
    const int32_t count = GetChildCount();
    for (int32_t i = 0; i < count; ++i)
        if (auto* view = dynamic_cast<CModelView*>(GetChild(i)))
            view->SetWindowNumber(count == 1 ? 0 : i + 1);
}

void CModelViews::ForEachImageWindow(const std::function<void(CModelImageViewer&)>& action) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelImageViewer* viewer = GetWindow(i))
            action(*viewer);
}

void CModelViews::RemoveImageFromWindows(CNDAImage* image) {
    ForEachImageWindow([image](CModelImageViewer& viewer) { viewer.OnImageRemoved(image); });
}

void CModelViews::ShowImage(CNDAImage* image) {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        // A null image matches a window that shows none, which is then activated without selecting
        // anything.
        if (CModelImageViewer* viewer = GetWindow(i); viewer && viewer->GetImage() == image) {
            if (image)
                viewer->SelectImage(image->GetName());
            viewer->Activate();
            // Leaves without the UpdateGUI at the end, which only the fallback reaches.
            return;
        }
    }
    // Children that are not image windows cannot show it.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (CModelImageViewer* viewer = GetWindow(i)) {
            if (image)
                viewer->SelectImage(image->GetName());
            viewer->Activate();
            break;
        }
    }
    UpdateGUI();
}

void CModelViews::NotifyWindows() {
    ForEachImageWindow([](CModelImageViewer& viewer) { viewer.DropROISelection(); });
}

void CModelViews::ReassignROISets() {
    ForEachImageWindow([](CModelImageViewer& viewer) {
        viewer.AssignROISets();
        viewer.InvalidateView();
    });
}

void CModelViews::ClearExclusiveModes() {
    ForEachImageWindow([](CModelImageViewer& viewer) { viewer.ClearExclusiveModes(); });
}

HRESULT CModelViews::get_Count(LONG* count) {
    return GetCollectionCount(*this, count);
}

HRESULT CModelViews::get_Item(LONG index, VARIANT* item) {
    return GetCollectionItem(*this, index, item, ImageWindowDispatch);
}

HRESULT CModelViews::get__NewEnum(IUnknown** enumerator) {
    return GetCollectionEnum(*this, enumerator, ImageWindowDispatch);
}

HRESULT CModelViews::Add() {
    return AutomationCall([this] {
        OpenImageWindow();
        return S_OK;
    });
}
