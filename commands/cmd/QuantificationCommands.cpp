#include "commands/cmd/QuantificationCommands.h"

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "commands/cmd/ApplicationModels.h"

namespace {

CModelQuantificationViewer* ActiveQuantification() {
    auto* viewer = dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
    return viewer ? viewer->GetQuantificationView() : nullptr;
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
    CModelQuantificationViewer* quantification = viewer.GetQuantificationView();
    return quantification ? quantification->CreatePrintItem() : nullptr;
}

CCmdExportQuantification::CCmdExportQuantification(const CString& path) : m_path(path) {
    m_sDescription.Format(L"CCmdExportQuantification: %s", path.Str());
}

bool CCmdExportQuantification::CanExecute(const NMHDR*) {
    const CModelQuantificationViewer* quantification = ActiveQuantification();
    return quantification && quantification->CanExportData();
}

void CCmdExportQuantification::Execute(bool) {
    if (CModelQuantificationViewer* quantification = ActiveQuantification())
        quantification->ExportData(m_path);
}
