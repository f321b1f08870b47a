#include "automation/windows/ViewerStrategyModel.h"

#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "viewer/core/ViewerOffScreenWindow.h"

CViewerStrategyModel::~CViewerStrategyModel() {
    for (STable& table : m_tables)
        GiveBack(table);
}

void CViewerStrategyModel::GiveBack(STable& table) {
    if (table.table)
        if (CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance())
            catalogue->ReleaseLUTReference(table.table);
    table = STable();
}

CNDMultiDimImage* CViewerStrategyModel::GetImage() {
    return m_viewer.GetMultiDimImage();
}

uint32_t CViewerStrategyModel::GetSignature(const CNDMultiDimImage* image) {
    if (!image)
        return 0;
    try {
        return image->GetCheckSum(kAllParts);
    } catch (...) {
        // Reading the samples failed; the window shows what it can and the user is warned.
        platform::ShowMessageBox(L"System is running low on memory resources (Viewer). \nPlease save and "
                                 L"close all your images",
                                 platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}

bool CViewerStrategyModel::NeedsRecalculation() {
    CNDMultiDimImage* image = GetImage();
    const uint32_t signature = GetSignature(image);
    m_signedImage = image;
    m_signature = signature;
    // Asked every time: a change is acknowledged by the recalculation that any reason causes.
    const bool roisChanged = m_viewer.m_context.GetROISets().HasChanged(true);
    const bool stateChanged = m_viewer.m_state.DiffersFrom(m_viewer.m_drawnState);
    if (stateChanged)
        m_viewer.m_drawnState.Assign(m_viewer.m_state);
    if (image != m_calculatedImage || m_viewer.m_context.GetStageCount() == 0)
        return true;
    if (signature != m_viewer.m_context.GetImageCheckSum() || m_viewer.m_luts.HasChanged())
        return true;
    for (size_t c = 0; c < m_tables.size(); ++c)
        if (m_tables[c].table && m_tables[c].name != m_viewer.GetLUTForDrawing(int32_t(c)).GetFullName())
            return true;
    return roisChanged || stateChanged;
}

uint32_t CViewerStrategyModel::TakeImageSignature(const CNDMultiDimImage& image) {
    if (m_signedImage != &image)
        return GetSignature(&image);
    m_signedImage = nullptr;
    return m_signature;
}

void CViewerStrategyModel::RefreshImageReference() {
    m_calculatedImage = GetImage();
}

CNDLookUpTable* CViewerStrategyModel::GetChannelLUT(int32_t channel) {
    const CNDMultiDimImage* image = GetImage();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (channel < 0 || channel >= m_viewer.m_luts.GetCount() || !image || !catalogue)
        return nullptr;
    if (size_t(channel) >= m_tables.size())
        m_tables.resize(size_t(channel) + 1);
    STable& table = m_tables[size_t(channel)];
    const CNDLUTDescription& drawn = m_viewer.GetLUTForDrawing(channel);
    const uint32_t checkValue = drawn.GetCheckValue();
    const int32_t bits = image->GetBitsPerSample();
    // Kept across images: its entries depend on the LUT and their count alone, and filling them anew
    // takes longer than selecting an image.
    if (table.table && table.name == drawn.GetFullName() && table.checkValue == checkValue &&
        table.bitsPerSample == bits)
        return table.table;
    // Given back first: a changed table nobody else holds is made anew, not found again by its name.
    GiveBack(table);
    table.table = catalogue->AddLUTReferenceForImage(drawn, image);
    table.name = drawn.GetFullName();
    table.checkValue = checkValue;
    table.bitsPerSample = bits;
    return table.table;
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

bool CViewerStrategyModel::PaintOnWindow(HWND window, const std::function<RECT(CDC&, const RECT&)>& painter) {
    auto* view = dynamic_cast<CViewerOffScreenWindow*>(platform::WindowOf(window));
    return view && view->PaintOffScreen(painter);
}

void CViewerStrategyModel::RefreshWindow() {
    m_viewer.InvalidateView();
}
