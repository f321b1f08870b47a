/*
 * Keeps the ROI list and the selection in step while ROIs are added, pasted, merged, split or
 * deleted. Both hold pointers to the same objects, and the list is the owner. RemoveAll and
 * RemoveList drop pointers, while DeleteAll also frees the ROIs, so a command that frees ROIs
 * first takes them out of the other holder. List and own selection come into being on first use
 * through GetROIs and GetSelection. Copying goes through clones written to a clipboard block, and
 * pasting and duplicating meet again in AdoptAsSelection.
 */
#include "roi/core/ROIContainer.h"

#include "platform/Clipboard.h"
#include "platform/dc/DC.h"
#include "roi/core/ROIClipboardBlock.h"

// The ROIs are freed explicitly, because dropping a list leaves its ROIs alive; DuplicateSelection
// and Paste rely on that when their temporary lists go out of scope.
CROIContainer::~CROIContainer() {
    if (m_rois)
        m_rois->DeleteAll();
}

CROIs* CROIContainer::GetROIs() {
    if (!m_rois)
        m_rois = std::make_unique<CROIs>();
    return m_rois.get();
}

// An external selection takes precedence over the own one. The own one is made late, so it has to
// pick up the tracker setting stored before it existed.
CROISelection* CROIContainer::GetSelection() {
    if (m_externalSelection)
        return m_externalSelection;
    if (!m_ownSelection) {
        m_ownSelection = std::make_unique<CROISelection>();
        m_ownSelection->SetShowTracker(m_showTracker);
    }
    return m_ownSelection.get();
}

// Unlike GetSelection this creates nothing and may return null, which the callers must check.
CROISelection* CROIContainer::ExistingSelection() const {
    return m_externalSelection ? m_externalSelection : m_ownSelection.get();
}

// Reaches the container's own selection even while an external one is set; the external one keeps
// its own setting.
void CROIContainer::SetShowTracker(bool show) {
    m_showTracker = show;
    if (!m_ownSelection)
        m_ownSelection = std::make_unique<CROISelection>();
    m_ownSelection->SetShowTracker(show);
}

void CROIContainer::SetContext(const CROIContext& context, bool realWorldCheck) {
    GetROIs()->SetContext(context, realWorldCheck);
    m_context = context;
}

void CROIContainer::Draw(CDC& dc, bool withHandles) {
    dc.SaveDC();
    GetROIs()->Draw(dc);
    // Handles come after the regions so that they lie on top of them.
    if (withHandles)
        GetSelection()->DrawHandles(dc);
    dc.RestoreDC(-1);
}

void CROIContainer::SelectROIs(const CROIs& rois, bool add) {
    GetSelection()->Select(rois, add);
    IncrementChangeCount();
}

void CROIContainer::DeselectROIs(const CROIs* rois) {
    if (rois)
        GetSelection()->RemoveList(*rois);
    else
        GetSelection()->RemoveAll();
}

void CROIContainer::ClearSelection() {
    GetSelection()->RemoveAll();
}

void CROIContainer::AddROI(CROI* roi) {
    GetROIs()->AddWithFreeNumber(roi);
}

// The selection is emptied first, since its pointers would otherwise refer to freed ROIs.
void CROIContainer::DeleteAllROIs() {
    GetSelection()->RemoveAll();
    GetROIs()->DeleteAll();
    IncrementChangeCount();
}

void CROIContainer::DeleteSelectedROIs() {
    CROISelection* selection = GetSelection();
    // The list must let go of the selected ROIs before the next step frees them, or it would keep
    // dangling pointers.
    GetROIs()->RemoveList(*selection);
    selection->DeleteAll();
}

bool CROIContainer::HasSelection() {
    return !GetSelection()->IsEmpty();
}

void CROIContainer::TranslateSelection(const double* delta) {
    GetSelection()->Translate(delta);
}

void CROIContainer::ScaleSelection(const double* factors, int handle) {
    GetSelection()->ScaleAboutOppositeHandle(factors, handle);
}

void CROIContainer::RotateSelection(const double* delta) {
    GetSelection()->Rotate(delta);
}

// Acts on the first selected ROI alone; with an empty selection nothing happens.
void CROIContainer::SetVertexOfSelection(int index, SROIPoint value) {
    if (HasSelection())
        GetSelection()->GetHead()->SetVertex(index, value);
}

bool CROIContainer::CutSelection() {
    // The ROIs are deleted after the copy has reached the clipboard, so a failed copy loses
    // nothing.
    if (!CopySelection())
        return false;
    DeleteSelectedROIs();
    return true;
}

bool CROIContainer::CanCopy() {
    return HasSelection();
}

bool CROIContainer::CanCut() {
    return HasSelection();
}

bool CROIContainer::CopySelection() {
    std::unique_ptr<CROIs> clones = GetSelection()->Clone();
    if (!clones)
        return false;
    const std::vector<BYTE> block = roi_clipboard::Write(*clones);
    // The clones served to fill the block and belong to no container, so they are freed here
    // whether or not the clipboard accepts the block.
    clones->DeleteAll();
    return platform::PutClipboardData(kClipboardFormat, block);
}

// The list takes over the ROIs, so the caller must not free them afterwards. The former selection
// is dropped without being deleted, as its ROIs stay in the list. Moving comes last, when the
// selection holds just the new ROIs; the list sees the move because it shares the objects.
void CROIContainer::AdoptAsSelection(const CROIs& rois, const double* offset) {
    CROISelection* selection = GetSelection();
    selection->RemoveAll();
    selection->AddAll(rois);
    GetROIs()->AddAll(rois);
    selection->Translate(offset);
}

bool CROIContainer::Paste(const double* offset) {
    const std::optional<std::vector<BYTE>> block = platform::TakeClipboardData(kClipboardFormat);
    if (!block)
        return false;
    std::unique_ptr<CROIs> pasted = roi_clipboard::Read(*block);
    if (!pasted)
        return false;
    AdoptAsSelection(*pasted, offset);
    return true;
}

bool CROIContainer::CanPaste() {
    return platform::IsClipboardFormatAvailable(kClipboardFormat);
}

bool CROIContainer::DuplicateSelection(const double* offset) {
    std::unique_ptr<CROIs> clones = GetSelection()->Clone();
    if (!clones)
        return false;
    AdoptAsSelection(*clones, offset);
    return true;
}

bool CROIContainer::InsertROIs(const CROIs& rois, bool moveOutside) {
    // ROIs that do not fit the context last given to SetContext are placed at 0, 0. This changes
    // the caller's ROIs themselves, although their list is const.
    if (moveOutside)
        for (CROI* roi : rois)
            if (!roi->FitsContext(m_context))
                roi->SetRealWorldPosition(0, 0);
    return rois.AppendTo(*GetROIs(), true, true, true);
}

bool CROIContainer::ReplaceSelectionByMerge(std::unique_ptr<CROI> merged) {
    if (!merged)
        return false;
    CROIs* rois = GetROIs();
    // The number is taken while the merged ROIs are still in the list, and set before the colour,
    // which is derived from it.
    merged->SetNumber(rois->GetFreeNumber(), true);
    merged->UpdateColourFromNumber();
    CROISelection* selection = GetSelection();
    rois->RemoveList(*selection);
    selection->DeleteAll();
    // Ownership passes to the list here; the raw pointer is kept to select the new ROI.
    CROI* added = merged.release();
    rois->AddTail(added);
    selection->SelectROI(added, false);
    IncrementChangeCount();
    return true;
}

bool CROIContainer::MergeSelection() {
    return ReplaceSelectionByMerge(GetSelection()->MergeIntoPolygon());
}

bool CROIContainer::MergeSelectionWithHoles() {
    return ReplaceSelectionByMerge(GetSelection()->MergeWithHoles());
}

bool CROIContainer::SplitSelection() {
    CROISelection* selection = GetSelection();
    // The parts join the list with the whole selection: another selected ROI would join it twice.
    if (!selection->IsSingleMultiContour())
        return false;
    std::unique_ptr<CROI> split = selection->SplitFirst();
    if (!split)
        return false;
    // The ROI that was split is destroyed when this method returns, so the list has to forget it
    // first.
    GetROIs()->RemoveROI(split.get());
    selection->AppendTo(*GetROIs(), true, true, false);
    return true;
}

bool CROIContainer::SendSelectionToBack() {
    CROIs* rois = GetROIs();
    CROISelection* selection = GetSelection();
    // Each ROI goes to the head in turn, so the last one selected ends up first: with the list C,
    // A, B and the selection A, B the result is B, A, C.
    for (CROI* roi : *selection) {
        rois->RemoveROI(roi);
        rois->AddHead(roi);
    }
    selection->RemoveAll();
    return true;
}

// The acknowledged count starts at -1 and the change count at 0, so the first call reports a
// change. After an acknowledging call both are 0 and the answer is false until the next increment.
bool CROIContainer::HasChanged(bool acknowledge) {
    const bool changed = m_changeCount != m_acknowledgedCount;
    if (acknowledge)
        m_acknowledgedCount = m_changeCount;
    return changed;
}

bool CROIContainer::IsSingleSelection() {
    const CROISelection* selection = ExistingSelection();
    return selection && selection->GetCount() == 1;
}

// Reads the list directly, so asking does not create one; a missing or empty list cannot be saved.
bool CROIContainer::CanSaveROIs() {
    return m_rois && m_rois->AllRegular() && !m_rois->IsEmpty();
}

bool CROIContainer::AllROIsRegular() {
    return m_rois && m_rois->AllRegular();
}

bool CROIContainer::AnySelectedRealWorldSizeOff() {
    const CROISelection* selection = ExistingSelection();
    return selection && selection->AnyRealWorldSizeOff();
}

bool CROIContainer::AnySelectedRealWorldSizeOn() {
    const CROISelection* selection = ExistingSelection();
    return selection && selection->AnyRealWorldSizeOn();
}

bool CROIContainer::IsMultipleSelection() {
    return GetSelection()->GetCount() > 1;
}

// The outermost ROI is looked for once at least two are selected.
bool CROIContainer::CanMergeWithHoles() {
    return IsMultipleSelection() && GetSelection()->FindOutermost();
}

bool CROIContainer::HasOneSelected() {
    return IsSingleSelection();
}

bool CROIContainer::CanSplitSelection() {
    return GetSelection()->IsSingleMultiContour();
}

bool CROIContainer::CanSendToBack() {
    return GetROICount() > 1 && HasSelection();
}

bool CROIContainer::CanInvertSelection() {
    return HasSelection() && GetSelection()->CanInvert();
}

bool CROIContainer::CanUninvertSelection() {
    return HasSelection() && GetSelection()->CanUninvert();
}

// Gives -1 when no selection object exists, and 0 for one selected ROI but also for an empty
// selection, so 0 alone does not prove that something is selected.
int CROIContainer::FindOutermostSelected() {
    const CROISelection* selection = ExistingSelection();
    if (!selection)
        return -1;
    if (selection->GetCount() < 2)
        return 0;
    return selection->FindOutermostIndex();
}
