#include "Applications/core/App_QuantiROIManager.h"

#include "roi/core/ROIs.h"

CApp_QuantiROIManager::CApp_QuantiROIManager() = default;
CApp_QuantiROIManager::~CApp_QuantiROIManager() = default;

void CApp_QuantiROIManager::UpdateROIs(const CROIs& rois, uint32_t /*frame*/) {
    m_tracks.clear();
    for (const CROI* roi : rois)
        if (CROI::IsValid(roi))
            if (std::unique_ptr<CROI> copy = roi->Clone())
                m_tracks.push_back(std::move(copy));
}

bool CApp_QuantiROIManager::GetTrackInfo(uint32_t track, SElementDescription& description) const {
    if (track >= m_tracks.size())
        return false;
    const CROI& roi = *m_tracks[track];
    description = {roi.GetName(), roi.GetChecksum(), roi.GetColour()};
    return true;
}

CROI* CApp_QuantiROIManager::GetTrackROI(uint32_t track, uint32_t /*frame*/) const {
    return track < m_tracks.size() ? m_tracks[track].get() : nullptr;
}

void CQuantElementList::Rebuild(const CROIs& rois) {
    CROIs first;
    for (CROI* roi : rois) {
        if (uint32_t(first.GetCount()) == kMaxElements)
            break;
        first.AddTail(roi);
    }
    m_tracks.UpdateROIs(first, m_frame);
}

bool CQuantElementList::GetDescription(uint32_t element, SElementDescription& description) const {
    return m_tracks.GetTrackInfo(element, description);
}
