// What the image window's interactors ask of its model.

#include "automation/windows/ModelImageViewer.h"

#include "imagemodel/NDMultiDimImage.h"
#include "jobs/core/ScannerViewFace.h"

CNDMultiDimImage* CModelImageViewer::GetShownImage() {
    CNDMultiDimImage* image = GetMultiDimImage();
    return CLValidObject<0>::IsValid(image) ? image : nullptr;
}

void CModelImageViewer::MakePaneCurrent(int32_t index) {
    m_context.GetROISets().ClearSelections();
    m_state.SetCurrentPane(index);
    m_context.SetChanged(true);
}

bool CModelImageViewer::PaintOnView(const std::function<RECT(CDC&, const RECT&)>& painter) {
    return m_strategyModel.PaintOnWindow(m_viewWindow, painter);
}

bool CModelImageViewer::IsZoomInEnabled() const {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    return scanner && scanner->IsZoomInEnabled();
}
