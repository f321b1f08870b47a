/*
 * Lets the drawing strategies reach an image window's data without knowing the viewer class, and
 * decides when the picture has to be calculated anew. NeedsRecalculation compares the image, its
 * signature, the tables, the regions and the state with what was last used. The signature taken
 * there is kept for TakeImageSignature, and RefreshImageReference records the image that counts as
 * calculated. Until that is called for a new image, each check reports a change.
 */
#include "automation/windows/ViewerStrategyModel.h"

#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "viewer/core/ViewerOffScreenWindow.h"

CViewerStrategyModel::~CViewerStrategyModel() = default;

CNDMultiDimImage* CViewerStrategyModel::GetImage() {
    return m_viewer.GetMultiDimImage();
}

uint32_t CViewerStrategyModel::GetSignature(const CNDMultiDimImage* image) {
    if (!image)
        return 0;
    try {
        return image->GetCheckSum(kSignatureParts);
    } catch (...) {
        // Reading the samples failed; the window shows what it can and the user is warned.
        platform::ShowMessageBox(L"System is running low on memory resources (Viewer). \nPlease save and "
                                 L"close all your images",
                                 platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}

bool CViewerStrategyModel::NeedsRecalculation() {
    // Evaluated before the || below, which would otherwise skip the check, and the state it
    // updates, while an earlier report is still waiting to be taken.
    const bool changed = HasChanged();
    m_changeReported = m_changeReported || changed;
    return changed;
}

bool CViewerStrategyModel::HasChanged() {
    CNDMultiDimImage* image = GetImage();
    const uint32_t signature = GetSignature(image);
    m_signedImage = image;
    m_signature = signature;
    // Asked every time: a change is acknowledged by the recalculation that any reason causes.
    const bool roisChanged = m_viewer.m_context.GetROISets().HasChanged(true);
    // Settled before the early returns, so that the drawn state catches up even when another
    // reason already forces the recalculation. Otherwise the next check would report the same
    // difference again.
    const bool stateChanged = m_viewer.m_state.DiffersFrom(m_viewer.m_drawnState);
    if (stateChanged)
        m_viewer.m_drawnState.Assign(m_viewer.m_state);
    if (image != m_calculatedImage || m_viewer.m_context.GetStageCount() == 0)
        return true;
    if (signature != m_viewer.m_context.GetImageCheckSum() || m_viewer.m_luts.HasChanged())
        return true;
    // Places without a description are passed over, so a channel whose table was not yet asked for
    // causes no recalculation. Tables are compared by full name, not by their entries.
    for (size_t c = 0; c < m_tables.GetPlaceCount(); ++c)
        if (const CNDLUTDescription* drawn = m_tables.GetDescription(c))
            if (drawn->GetFullName() != m_viewer.GetLUTForDrawing(int32_t(c)).GetFullName())
                return true;
    return roisChanged || stateChanged;
}

uint32_t CViewerStrategyModel::TakeImageSignature(const CNDMultiDimImage& image) {
    // The signature covers the samples, so it is costly to take; the check's value is reused when
    // it belongs to this very image object.
    if (m_signedImage != &image)
        return GetSignature(&image);
    // Handed over once only: the samples may change afterwards, so a second call reads the image
    // again.
    m_signedImage = nullptr;
    return m_signature;
}

void CViewerStrategyModel::RefreshImageReference() {
    m_calculatedImage = GetImage();
}

CNDLookUpTable* CViewerStrategyModel::GetChannelLUT(int32_t channel) {
    const CNDMultiDimImage* image = GetImage();
    if (channel < 0 || channel >= m_viewer.m_luts.GetCount() || !image)
        return nullptr;
    // Kept across images: its entries depend on the LUT and their count alone, and filling them anew
    // takes longer than selecting an image.
    return m_tables.Take(size_t(channel), m_viewer.GetLUTForDrawing(channel), *image);
}

CDBLUTSubset& CViewerStrategyModel::GetLUTSubset() {
    return m_viewer.GetLUTSubset();
}

CMIVState& CViewerStrategyModel::GetState() {
    return m_viewer.m_state;
}

CMIVContext& CViewerStrategyModel::GetContext() {
    return m_viewer.m_context;
}

bool CViewerStrategyModel::IsApplicationBusy() {
    return CModelImageViewer::IsApplicationBusy();
}

bool CViewerStrategyModel::IsScaleBarMode() {
    return m_viewer.IsScaleBarMode();
}

bool CViewerStrategyModel::PaintOnWindow(HWND window, const std::function<RECT(CDC&, const RECT&)>& painter) {
    // The cast gives null for a window of another class as well as for none, and the painter then
    // does not run.
    auto* view = dynamic_cast<CViewerOffScreenWindow*>(platform::WindowOf(window));
    return view && view->PaintOffScreen(painter);
}

void CViewerStrategyModel::RefreshWindow() {
    m_viewer.InvalidateView();
}
