/*
 * Prints, pastes or exports the quantification view of an image window. Print and export look the
 * view up anew at each call, through the application's current image viewer; the snapshot starts
 * from the window SnapSource returns. Print and snapshot run their base class's Execute, then
 * refresh the window.
 */
#include "commands/cmd/QuantificationCommands.h"

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "commands/cmd/ApplicationModels.h"

namespace {

// Null without an image viewer, for a viewer of another kind and for one without a quantification:
// dynamic_cast passes a null pointer through.
CModelQuantificationViewer* ActiveQuantification() {
    auto* viewer = dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
    return viewer ? viewer->GetQuantificationView() : nullptr;
}

std::unique_ptr<CPrintItem> QuantificationPrintItem(CModelImageViewer& viewer) {
    CModelQuantificationViewer* quantification = viewer.GetQuantificationView();
    return quantification ? quantification->CreatePrintItem() : nullptr;
}

} // namespace

bool CCmdPrintQuantification::CanExecute(const NMHDR*) {
    return ActiveQuantification() != nullptr;
}

void CCmdPrintQuantification::Execute(bool mode) {
    CModelQuantificationViewer* quantification = ActiveQuantification();
    if (!quantification)
        return;
    CCmdPrintBase::Execute(mode);
    quantification->GetParent()->UpdateGUI();
}

std::unique_ptr<CPrintItem> CCmdPrintQuantification::CreatePrintItem(CModelImageViewer& viewer) {
    return QuantificationPrintItem(viewer);
}

bool CCmdSnapQuantification::HasPicture(CModelImageViewer& viewer) {
    return viewer.GetQuantificationView() != nullptr;
}

void CCmdSnapQuantification::Execute(bool mode) {
    // Held across the paste, so the refresh reaches the window pasted from even if another is
    // active by then.
    CModelImageViewer* viewer = SnapSource();
    if (!viewer || !HasPicture(*viewer))
        return;
    CCmdSnapBase::Execute(mode);
    viewer->UpdateGUI();
}

std::unique_ptr<CPrintItem> CCmdSnapQuantification::CreatePrintItem(CModelImageViewer& viewer) {
    return QuantificationPrintItem(viewer);
}

CCmdExportQuantification::CCmdExportQuantification(const CString& path) : m_path(path) {
    m_sDescription.Format(L"CCmdExportQuantification: %s", path.Str());
}

bool CCmdExportQuantification::CanExecute(const NMHDR*) {
    const CModelQuantificationViewer* quantification = ActiveQuantification();
    return quantification && quantification->CanExportData();
}

// Without a quantification this returns silently: no file is written and no error raised.
void CCmdExportQuantification::Execute(bool) {
    if (CModelQuantificationViewer* quantification = ActiveQuantification())
        quantification->ExportData(m_path);
}
