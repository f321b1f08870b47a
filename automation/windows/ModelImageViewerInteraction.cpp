// What the image window's interactors ask of its model.

#include "automation/windows/ModelImageViewer.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/core/ScannerViewFace.h"
#include "render3d/core/RoiZoomIn.h"
#include "render3d/scene/AuxiliaryViewModes.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/ROI.h"
#include "workspace/core/MessageBox.h"

#include <cmath>

namespace {

// The scan field that the image's description records; not known for an image that is no xy scan.
SZoomInField FieldOf(const CNDMultiDimImage* image) {
    // Each step passes null on, so a missing image, description or scanner setting ends in the
    // empty field below instead of a null access.
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const CScannerSetting* settings = description ? description->GetScannerSetting() : nullptr;
    // Dimensions 0 and 1 are both read next, so a description with fewer than two gives the empty
    // field.
    if (!settings || description->GetDimensionCount() < 2)
        return {};
    const CNDDimensionSingle* x = description->GetDimension(0);
    const CNDDimensionSingle* y = description->GetDimension(1);
    COleVariant zoom;
    DWORD data = 0;
    // The zoom is converted to a double before dblVal is read. The test is written as !(zoom > 0),
    // which turns away NaN as well as zero and negative values; infinity needs isfinite. An axis
    // of size 0 is refused too, so a known field has positive sizes and a positive zoom.
    if (!x || !y || x->GetDegreeOfFreedom().GetKind() != NDKind::X ||
        y->GetDegreeOfFreedom().GetKind() != NDKind::Y || !settings->GetValue(L"dblZoom", zoom, data) ||
        zoom.ChangeType(VT_R8) != S_OK || !(zoom.dblVal > 0.0) || !std::isfinite(zoom.dblVal) ||
        x->GetSize() == 0 || y->GetSize() == 0)
        return {};
    // The leading true marks the field as known; the empty returns above leave it false.
    return {true,        double(x->GetSize()),      double(y->GetSize()),
            zoom.dblVal, x->GetOrigin().GetValue(), y->GetOrigin().GetValue()};
}

} // namespace

// An image pointer that fails the validity check comes back as null, so callers have to test for
// null only.
CNDMultiDimImage* CModelImageViewer::GetShownImage() {
    CNDMultiDimImage* image = GetMultiDimImage();
    return CLValidObject<0>::IsValid(image) ? image : nullptr;
}

// The selections of the ROI sets are cleared before the pane changes, so none made under the old
// pane is carried into the new one.
void CModelImageViewer::MakePaneCurrent(int32_t index) {
    m_context.GetROISets().ClearSelections();
    m_state.SetCurrentPane(index);
    m_context.SetChanged(true);
}

// The leading :: reaches the free function. Without it the name would find this member, which
// takes no arguments.
void CModelImageViewer::AssignROISets() {
    ::AssignROISets(m_context, SAuxiliaryViewModes::Current(m_strategyModel));
}

bool CModelImageViewer::PaintOnView(const std::function<RECT(CDC&, const RECT&)>& painter) {
    return m_strategyModel.PaintOnWindow(m_viewWindow, painter);
}

// The caller owns the region. A region of another kind, or none at all, fails the cast and is
// returned as it came.
std::unique_ptr<CROI> CModelImageViewer::NewRegionForScannerMode() {
    std::unique_ptr<CROI> region = RegionForScannerMode();
    // The rectangle is measured against the image it is drawn on, not the settings made since.
    if (auto* zoomIn = dynamic_cast<CROIZoomIn*>(region.get()))
        zoomIn->SetField(FieldOf(GetShownImage()));
    return region;
}

// Without a scanner the answer is false, not an error.
bool CModelImageViewer::IsZoomInEnabled() const {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    return scanner && scanner->IsZoomInEnabled();
}

void CModelImageViewer::TellHowToMarkTheZoomInField() {
    ShowMessageBox(L"Z.In waits for the field to zoom into: choose Rect in the image window's lower strip "
                   L"and draw the rectangle on the image.\n\nThe next scan then zooms into it.",
                   nullptr, SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
}

namespace {

// Gives null when there are no sets, when the id is unknown or when the set has no ROI model. The
// methods below rely on this and leave the ROIs alone in those cases.
CModelROIs* ROIsModelOf(CModelROISets* sets, int32_t set) {
    CModelROISet* model = sets ? sets->GetItemByID(set) : nullptr;
    return model ? model->GetROIsModel() : nullptr;
}

} // namespace

// Takes over roi in either case: the set's model receives it, or it is deleted here because nobody
// else would free it. After a call with an unknown set the caller's pointer is dangling.
void CModelImageViewer::AddROIToSet(int32_t set, CROI* roi) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->AddROI(roi);
    else
        delete roi;
}

// Unlike AddROIToSet, an unknown set leaves roi untouched here, so it stays with whoever holds it.
void CModelImageViewer::DeleteROIOfSet(int32_t set, CROI* roi) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->DeleteROI(roi);
}

void CModelImageViewer::SelectROIsOfSet(int32_t set, const CROIs& regions, bool add) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->SelectROIs(regions, add);
}

void CModelImageViewer::DeleteAllROIsOfSet(int32_t set) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->Clear();
}

void CModelImageViewer::DeleteSelectedROIsOfSet(int32_t set) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->DeleteSelected();
    // Comes after the deletion so that it sees the set as the deletion left it. It depends on the
    // set's id alone and so runs even when no ROI model was found.
    if (set == e_ROISET_SCALEBAR)
        UntickScaleWithoutBars();
}

void CModelImageViewer::InsertROIsIntoSet(int32_t set, const CROIs& regions) {
    if (CModelROIs* rois = ROIsModelOf(m_roiSets, set))
        rois->InsertROIs(regions, true);
}
