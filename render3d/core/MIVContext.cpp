/*
 * Keeps the panes and the stack of processing stages of one image window and hands the current
 * stage's data to the image tools. The pane set guards its list with its own lock. Of the
 * context's methods here only Reset takes the context's lock, so a caller whose steps must hold
 * together locks the context around them. Later stages borrow images from earlier ones and the
 * tool attachments refer to the stages' images, which fixes the order of teardown.
 */
#include "render3d/core/MIVContext.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "platform/dc/DC.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

void CMIVContext::SetPaneCount(int32_t count) {
    std::vector<CMIVPaneDescr> descrs;
    for (int32_t i = 0; i < count; ++i)
        descrs.emplace_back(i);
    SetPaneDescrs(descrs);
}

void CMIVContext::SetPaneDescrs(const std::vector<CMIVPaneDescr>& descrs) {
    std::vector<std::unique_ptr<CMIVPane>> panes;
    for (const CMIVPaneDescr& descr : descrs)
        panes.push_back(std::make_unique<CMIVPane>(descr));
    SetPanes(std::move(panes));
}

void CMIVPaneSet::Add(std::unique_ptr<CMIVPane> pane) {
    const std::lock_guard lock(m_lock);
    m_panes.push_back(std::move(pane));
}

void CMIVPaneSet::RemoveAll() {
    const std::lock_guard lock(m_lock);
    // Popping one by one fixes the order, which clear() does not promise.
    while (!m_panes.empty())
        m_panes.pop_back();
}

int32_t CMIVPaneSet::GetCount() const {
    const std::lock_guard lock(m_lock);
    return int32_t(m_panes.size());
}

// The lock covers only the lookup: the pointer is borrowed and ends with the pane, at the next
// RemoveAll.
CMIVPane* CMIVPaneSet::GetAt(int32_t index) const {
    const std::lock_guard lock(m_lock);
    return index >= 0 && index < int32_t(m_panes.size()) ? m_panes[size_t(index)].get() : nullptr;
}

int32_t CMIVPaneSet::IndexOf(const CMIVPane* pane) const {
    const std::lock_guard lock(m_lock);
    const auto found =
        std::find_if(m_panes.begin(), m_panes.end(),
                     [pane](const std::unique_ptr<CMIVPane>& held) { return held.get() == pane; });
    return found == m_panes.end() ? -1 : int32_t(found - m_panes.begin());
}

void CMIVPaneSet::DrawBackground(CDC& dc, int32_t currentPane, COLORREF background) const {
    const std::lock_guard lock(m_lock);
    if (dc.IsPrinting())
        return;
    const int saved = dc.SaveDC();
    // Cuts each pane's frame out of the clip region so that the single fill colours only the gaps;
    // RestoreDC brings the old clipping back. An inner rectangle from 10 to 100 is kept clear from
    // 8 to 102 when its pane is current.
    for (size_t i = 0; i < m_panes.size(); ++i) {
        RECT frame = m_panes[i]->GetInnerRect();
        if (int32_t(i) == currentPane)
            frame = RECT{frame.left - 2, frame.top - 2, frame.right + 2, frame.bottom + 2};
        dc.ExcludeClipRect(frame);
    }
    dc.FillSolidRect(GetRect(), background);
    dc.RestoreDC(saved);
}

void CMIVContext::SetPanes(std::vector<std::unique_ptr<CMIVPane>> panes) {
    m_paneSet.RemoveAll();
    m_paneIds.resize(panes.size());
    for (std::unique_ptr<CMIVPane>& pane : panes) {
        pane->SetContext(this);
        m_paneSet.Add(std::move(pane));
    }
    // The identifiers start again as 0, 1, 2 and so on, so a strategy's own order has to be set
    // after this call. The current pane index isn't touched and may lie outside the new panes.
    std::iota(m_paneIds.begin(), m_paneIds.end(), 0);
}

// With the identifiers 2, 0, 1, identifier 0 is found at position 1 and pane 1 becomes current:
// the position counts, not the identifier.
int32_t CMIVContext::SelectPaneById(int32_t id) {
    const auto found = std::find(m_paneIds.begin(), m_paneIds.end(), id);
    SelectPane(found == m_paneIds.end() ? nullptr : m_paneSet.GetAt(int32_t(found - m_paneIds.begin())));
    return m_currentPane;
}

void CMIVContext::SelectPane(const CMIVPane* pane) {
    m_currentPane = pane ? m_paneSet.IndexOf(pane) : -1;
    m_changed = true;
}

CMIVPane& CMIVContext::GetPane(int32_t index) {
    CMIVPane* pane = m_paneSet.GetAt(index);
    if (!pane)
        throw std::invalid_argument("pane outside the viewer's panes");
    return *pane;
}

CMIVContext::SStage& CMIVContext::GetStage(int32_t index) {
    if (index < 0 || index >= GetStageCount())
        throw std::invalid_argument("stage outside the context's stages");
    return *m_stages[size_t(index)];
}

void CMIVContext::DropLastStage() {
    if (!m_stages.empty())
        m_stages.pop_back();
}

void CMIVContext::HandOver(OwnedImage image) {
    // Searches from the first stage up: stages leave from the end, so the earliest one that shows
    // the image outlives the later ones that borrow it.
    for (const std::unique_ptr<SStage>& stage : m_stages) {
        for (int32_t i = 0; i < stage->images.GetCount(); ++i) {
            if (stage->images.GetAt(i) == image.get()) {
                stage->owned.push_back(std::move(image));
                return;
            }
        }
    }
}

void CMIVContext::Reset() {
    const std::lock_guard lock(m_lock);
    // The tool context was given plain pointers to the attachments, so it is reset before they are
    // destroyed.
    m_toolContext.Reset();
    // The attachments name the stages' images: they go first, the last made first.
    while (!m_toolAttachments.empty())
        m_toolAttachments.pop_back();
    m_meshContext.reset();
    // The record borrows the stages' images.
    m_cytofluorogramData.reset();
    // Later stages borrow the images of earlier ones: last first.
    while (!m_stages.empty())
        m_stages.pop_back();
    m_paneSet.RemoveAll();
    m_paneIds.clear();
    m_channelCount = 0;
    m_frameCount = 0;
    m_changed = true;
    m_positionText = CString();
    m_cytoLower = 0;
    m_cytoUpper = 0;
    m_cytoScale = 0;
}

CMIVROISets& CMIVContext::GetROISets() {
    if (!m_roiSets) {
        m_roiSets = std::make_unique<CMIVROISets>();
        // m_roiSets has to be set before these two calls: they come back to GetROISets through
        // GetROISet, which would otherwise recurse without end.
        CreateLineROI();
        RenewRotationIndicator();
    }
    return *m_roiSets;
}

void CMIVContext::CreateLineROI() {
    auto line = std::make_unique<CROI>();
    auto shape = std::make_unique<CPointSet>();
    shape->AddRepresentation(MakeRepresentation<CPSRepLine>());
    line->SetPointSet(std::move(shape));
    line->m_lineFlag = true;
    line->m_labelFlag = true;
    line->SetColour(0xFFFFFF);
    line->SetVisible(true);
    CROIContainer* profile = GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    profile->DeleteAllROIs();
    profile->AddROI(line.release());
}

uint32_t CMIVContext::GetOverlayFlagsToDraw() const {
    uint32_t overlays = 0;
    if (m_decorationFlags & CMIVState::kDecorationGrid)
        overlays |= CNDVToolContext::kOverlayGrid;
    if (m_decorationFlags & CMIVState::kDecorationCoordinates)
        overlays |= CNDVToolContext::kOverlayLabel;
    return overlays;
}

void CMIVContext::PrepareToolContext(int32_t index) {
    m_toolContext.Reset();
    while (!m_toolAttachments.empty())
        m_toolAttachments.pop_back();
    SStage* stage = GetCurrentStage();
    if (!stage)
        return;
    CNDAImage* input = nullptr;
    CNDAImage* item = nullptr;
    // A stage of one image and at most one table is offered as a plain image, not as a collection:
    // -1 becomes 0. With three images -1 stays and the two collections are used.
    const int32_t member =
        index == -1 && stage->images.GetCount() == 1 && stage->luts.GetCount() <= 1 ? 0 : index;
    if (member == -1) {
        input = &stage->images;
        item = &stage->luts;
    } else {
        input = member >= 0 && member < stage->images.GetCount() ? stage->images.GetAt(member) : nullptr;
        item = member >= 0 && member < stage->luts.GetCount() ? stage->luts.GetAt(member) : nullptr;
    }
    auto* image = dynamic_cast<CNDMultiDimImage*>(input);
    auto* collection = dynamic_cast<CNDImageCollection*>(input);
    const int32_t kind = image ? image->GetDescription()->GetSampleDescription().GetKind() : 0;
    // An image goes with its table, an RGB or RGBA image also without one, and a collection with
    // its tables. Other input, such as the null of a member outside the stage, gets no attachment,
    // while the fields below are still filled.
    std::unique_ptr<CNDVToolAttachment> attachment;
    if (image && dynamic_cast<CNDMultiDimImage*>(item))
        attachment = std::make_unique<CNDVToolAttachmentDataImage>(image, item);
    else if (image && (kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba))
        attachment = std::make_unique<CNDVToolAttachmentDataImage>(image, nullptr);
    else if (collection && dynamic_cast<CNDImageCollection*>(item))
        attachment = std::make_unique<CNDVToolAttachmentDataCollection>(collection, item);
    if (attachment) {
        m_toolContext.AddAttachment(attachment.get());
        m_toolAttachments.push_back(std::move(attachment));
    }
    m_toolContext.m_paneIndex = m_currentPane;
    m_toolContext.m_label = m_positionText.GetString();
    m_toolContext.m_orthoMode = m_orthoMode;
    m_toolContext.m_screenBackground = m_background;
    m_toolContext.m_foreground = m_foreground;
    m_toolContext.m_overlayFlags = GetOverlayFlagsToDraw();
    // Modes 1 and 4 both become 1 for the tools; a value other than 1, 2 or 4 leaves the mode as
    // it is after the reset above.
    if (m_viewMode == 1 || m_viewMode == 4)
        m_toolContext.m_viewMode = 1;
    else if (m_viewMode == 2)
        m_toolContext.m_viewMode = 2;
}

namespace {

CMIVContext::RotationIndicatorCreator& RotationIndicatorCreatorSlot() {
    // Made on the first call, so a creator can be installed whatever the order in which static
    // objects are built; all contexts share it.
    static CMIVContext::RotationIndicatorCreator creator;
    return creator;
}

} // namespace

void CMIVContext::SetRotationIndicatorCreator(RotationIndicatorCreator creator) {
    RotationIndicatorCreatorSlot() = std::move(creator);
}

void CMIVContext::RenewRotationIndicator() {
    const RotationIndicatorCreator& create = RotationIndicatorCreatorSlot();
    if (!create)
        return;
    if (!m_rotationIndicator)
        m_rotationIndicator = create(*this);
    // If making or copying the dial fails, the method returns before the container is touched, so
    // the previous copy stays in the set.
    std::unique_ptr<CROI> copy = create(*this);
    if (!m_rotationIndicator || !copy || !m_rotationIndicator->CopyTo(*copy))
        return;
    // On a context without ROI sets this call makes them, which runs this method once more inside;
    // emptying the container afterwards still leaves exactly one dial.
    CROIContainer* container = GetROISet(e_ROISET_SCANFIELDDIRECTION)->GetContainer();
    container->DeleteAllROIs();
    container->AddROI(copy.release());
}
