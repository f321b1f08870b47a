#include "commands/cmd/SnapshotCommands.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "workspace/core/MessageBox.h"

namespace {

// The coloured box.
constexpr UINT kNoticeStyle = 2048;

CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

} // namespace

CCmdRememberBase::CCmdRememberBase(const wchar_t* description) {
    m_sDescription = description;
}

void CCmdRememberBase::Execute(bool) {
    CModelImageViewer* viewer = ActiveViewer();
    if (viewer && !Remember(*viewer))
        ShowMessageBox(
            L"Can't perform operation.\nPlease increase the color quality (32 bit) in Control Panel / "
            L"Display !",
            nullptr, kNoticeStyle);
}

bool CCmdRememberActivePaneImage::Remember(CModelImageViewer& viewer) {
    viewer.RememberActivePaneImage();
    // Copies of images need no screen.
    return true;
}

bool CCmdRememberViewerSnapShot::Remember(CModelImageViewer& viewer) {
    return viewer.RememberViewerSnapShot();
}

bool CCmdRememberActivePaneSnapShot::Remember(CModelImageViewer& viewer) {
    return viewer.RememberActivePaneSnapShot();
}

CCmdSnapBase::CCmdSnapBase(const wchar_t* description) {
    m_sDescription = description;
}

// The sheet that Annot. or a pasting brought in front takes the active view, not the window to paste:
// that stays the image window last in front.
CModelImageViewer* CCmdSnapBase::SnapSource() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetLastImageViewer());
}

// An empty window would paste only its black panes.
bool CCmdSnapBase::HasPicture(CModelImageViewer& viewer) {
    return viewer.GetImage() != nullptr;
}

bool CCmdSnapBase::CanExecute(const NMHDR*) {
    CModelImageViewer* viewer = SnapSource();
    return !TheApplication().IsBusy() && viewer && HasPicture(*viewer) &&
           TheApplication().GetCurrentAnnotations();
}

void CCmdSnapBase::Execute(bool) {
    CModelImageViewer* viewer = SnapSource();
    CModelAnnotation* annotation = TheApplication().GetCurrentAnnotations();
    CModelAnnotationViewer* page = annotation ? annotation->GetViewer() : nullptr;
    if (!viewer || !page)
        return;
    std::unique_ptr<CPrintItem> item = CreatePrintItem(*viewer);
    if (!item)
        return;
    // The person sees what is pasted: the sheet comes in front first, so that the picture is then
    // brought into sight on it.
    page->Activate();
    page->InsertSnapshot(*item);
}

std::unique_ptr<CPrintItem> CCmdSnap::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreateViewerPrintItem();
}

std::unique_ptr<CPrintItem> CCmdSnapActivePane::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreatePanePrintItem();
}
