#include "render3d/core/MIVContext.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

void CMIVContext::SetPaneCount(int32_t count) {
    std::vector<CMIVPane> panes;
    for (int32_t i = 0; i < count; ++i)
        panes.emplace_back(CMIVPaneDescr{i});
    SetPanes(std::move(panes));
}

void CMIVContext::SetPanes(std::vector<CMIVPane> panes) {
    m_panes = std::move(panes);
    m_paneIds.resize(m_panes.size());
    std::iota(m_paneIds.begin(), m_paneIds.end(), 0);
}

int32_t CMIVContext::SelectPaneById(int32_t id) {
    const auto found = std::find(m_paneIds.begin(), m_paneIds.end(), id);
    m_changed = true;
    return found == m_paneIds.end() ? -1 : int32_t(found - m_paneIds.begin());
}

CMIVPane& CMIVContext::GetPane(int32_t index) {
    if (!IsValidPaneIndex(index))
        throw std::invalid_argument("pane outside the viewer's panes");
    return m_panes[size_t(index)];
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
    m_meshContext.reset();
    // Later stages borrow the images of earlier ones: last first.
    while (!m_stages.empty())
        m_stages.pop_back();
    m_panes.clear();
    m_paneIds.clear();
    m_paneSetRect = RECT{0, 0, 0, 0};
    m_channelCount = 0;
    m_frameCount = 0;
    m_changed = false;
    m_positionText = CString();
    m_cytoLower = 0;
    m_cytoUpper = 0;
    m_cytoScale = 0;
}

namespace {

CMIVContext::RotationIndicatorCreator& RotationIndicatorCreatorSlot() {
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
    std::unique_ptr<CROI> copy = create(*this);
    if (!m_rotationIndicator || !copy || !m_rotationIndicator->CopyTo(*copy))
        return;
    CROIContainer* container = GetROISet(e_ROISET_SCANFIELDDIRECTION)->GetContainer();
    container->DeleteAllROIs();
    container->AddROI(copy.release());
}
