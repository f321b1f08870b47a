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

bool CCmdSnapBase::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy() && ActiveViewer() && TheApplication().GetCurrentAnnotations();
}

void CCmdSnapBase::Execute(bool) {
    CModelImageViewer* viewer = ActiveViewer();
    CModelAnnotation* annotation = TheApplication().GetCurrentAnnotations();
    CModelAnnotationViewer* page = annotation ? annotation->GetViewer() : nullptr;
    if (!viewer || !page)
        return;
    if (std::unique_ptr<CPrintItem> item = CreatePrintItem(*viewer))
        page->InsertSnapshot(*item);
}

std::unique_ptr<CPrintItem> CCmdSnap::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreateViewerPrintItem();
}

std::unique_ptr<CPrintItem> CCmdSnapActivePane::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreatePanePrintItem();
}
