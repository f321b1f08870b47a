/*
 * Keeps named regions over the frames of a recording as tracks, each mapping a frame to an id in
 * the global ROI manager and that id to a shared copy of the region. UpdateROIs sorts a list into
 * removed, added and changed names and writes the result forward from the current or first pending
 * frame; loading goes through AssignROIs instead. Both rely on StoreCopy and EraseFrom, where ids
 * are registered and released, so the manager and the tracks stay in step. SetCurrentFrame comes
 * before an update, because it decides which frames that update covers.
 */
#include "Applications/core/App_QuantiROIManager.h"

#include "Applications/core/ROIManager.h"
#include "roi/core/ROIs.h"
#include "store/base/XML_DOMNode.h"

#include <algorithm>

using KetraVessamo::CXML_DOMNode;

namespace {

// The name under which tracks register the ids of their regions.
constexpr const wchar_t* kTrackRegionName = L"QuantROIManager track region";

bool SameNames(const CROI& roi, const CROIs& rois) {
    return std::any_of(rois.begin(), rois.end(),
                       [&](const CROI* other) { return other && other->GetName() == roi.GetName(); });
}

} // namespace

CApp_QuantiROIManager::CApp_QuantiROIManager() = default;

// Erasing runs explicitly because destroying the maps alone would free the copies but leave their
// ids registered in the global manager.
CApp_QuantiROIManager::~CApp_QuantiROIManager() {
    RemoveAll();
}

// Only a frame past the last one moves the pending range; going back changes nothing but the
// current frame. With last frame 4 and its update taken, a step to 7 makes 5 the first pending
// frame when skipped frames count, so the next update covers 5 to 7; otherwise it starts at 7.
void CApp_QuantiROIManager::SetCurrentFrame(uint32_t frame, bool includeSkipped) {
    m_currentFrame = frame;
    if (frame > m_lastFrame) {
        // Frames still waiting for an update stay pending until one takes them.
        if (!includeSkipped)
            m_firstPendingFrame = frame;
        else if (m_pendingTaken)
            m_firstPendingFrame = m_lastFrame + 1;
        m_pendingTaken = false;
        m_lastFrame = frame;
    }
}

void CApp_QuantiROIManager::SetLastFrame(uint32_t frame) {
    m_lastFrame = m_firstPendingFrame = frame;
    m_pendingTaken = true;
}

void CApp_QuantiROIManager::ExtendTracksTo(uint32_t frame) {
    if (frame <= m_lastFrame)
        return;
    // The loop still needs the old last frame, so SetLastFrame comes after it. With last frame 4
    // and a target of 7, frames 5 to 7 share one new copy per track; a track with no region at 4
    // gets none.
    for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks)
        if (const CROI* roi = RegionAt(*track, m_lastFrame))
            StoreCopy(*track, uint64_t(m_lastFrame) + 1, uint64_t(frame) + 1, *roi);
    SetLastFrame(frame);
}

bool CApp_QuantiROIManager::GetTrackInfo(uint32_t track, CString& name, uint32_t& stamp,
                                         COLORREF& colour) const {
    if (!GetTrackName(track, name))
        return false;
    const SRoiPositionsInfo& info = *m_tracks[track];
    stamp = 0;
    // Each frame's region by the id at hand, not looked up by its frame again; frames that share a copy
    // add its checksum without computing it again.
    const CROI* previous = nullptr;
    uint32_t checksum = 0;
    for (const auto& [frame, id] : info.positions)
        if (const CROI* roi = GetROIManager().GetObject(id)) {
            if (roi != previous)
                checksum = roi->GetChecksum();
            previous = roi;
            // The sum wraps at 32 bits and weighs a shape by its frames: checksum 10 at three
            // frames and 7 at a fourth give 37.
            stamp += checksum;
        }
    colour = RegionAt(info, info.positions.begin()->first)->GetColour();
    return true;
}

bool CApp_QuantiROIManager::GetTrackName(uint32_t track, CString& name) const {
    if (track >= m_tracks.size() || m_tracks[track]->positions.empty())
        return false;
    const SRoiPositionsInfo& info = *m_tracks[track];
    if (!RegionAt(info, info.positions.begin()->first))
        return false;
    name = info.name;
    return true;
}

bool CApp_QuantiROIManager::GetTrackInfo(uint32_t track, SElementDescription& description) const {
    return GetTrackInfo(track, description.name, description.stamp, description.colour);
}

CROI* CApp_QuantiROIManager::GetROI(uint32_t track, uint32_t frame) const {
    return track < m_tracks.size() ? RegionAt(*m_tracks[track], frame) : nullptr;
}

bool CApp_QuantiROIManager::GetROIs(uint32_t frame, CROIs& rois, bool copies) const {
    for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks) {
        CROI* roi = RegionAt(*track, frame);
        if (!roi)
            continue;
        // Without copies the list only borrows the stored regions, which a later update or erasure
        // may destroy; with copies, release hands each clone to the list, and the caller must
        // delete it.
        if (!copies)
            rois.AddWithFreeNumber(roi);
        else if (std::unique_ptr<CROI> copy = roi->Clone())
            rois.AddWithFreeNumber(copy.release());
    }
    return true;
}

void CApp_QuantiROIManager::UpdateROIs(const CROIs& rois) {
    const uint32_t f = std::min(m_currentFrame, m_firstPendingFrame);
    CROIs old;
    GetROIs(f, old, false);
    // Names are copied out because the erasure below may destroy the regions that old points to.
    std::vector<CString> removed;
    for (const CROI* roi : old)
        if (!SameNames(*roi, rois))
            removed.push_back(roi->GetName());
    std::vector<const CROI*> added, changed;
    for (const CROI* roi : rois) {
        if (!CROI::IsValid(roi))
            continue;
        const SRoiPositionsInfo* track = FindTrack(roi->GetName());
        // A track without a region at f gives checksum 0 there, so a region returning under a
        // known name normally counts as changed, not added.
        if (!track)
            added.push_back(roi);
        else if (ShapeChecksumAt(*track, f) != roi->GetChecksum())
            changed.push_back(roi);
    }
    // A region missing from the list disappears from f on, while its earlier frames keep it; only
    // a track left with no frame at all is dropped.
    for (const CString& name : removed)
        for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks)
            if (track->name == name)
                EraseFrom(*track, f, false);
    RemoveEmptyTracks();
    for (const CROI* roi : added)
        StoreCopy(GetOrCreateTrack(roi->GetName()), f, uint64_t(m_lastFrame) + 1, *roi);
    for (const CROI* roi : changed) {
        SRoiPositionsInfo& track = GetOrCreateTrack(roi->GetName());
        const uint32_t before = ShapeChecksumAt(track, f);
        // The edit runs forward until the shape differs from the one at f. With shapes A A A B A
        // at frames 5 to 9 and a change at 5, end stops at 8: frames 5 to 7 are replaced, while B
        // at 8 and the later A at 9 stay. The 64-bit counter can step past the largest frame
        // number.
        uint64_t end = f;
        while (end <= m_lastFrame && ShapeChecksumAt(track, uint32_t(end)) == before)
            ++end;
        StoreCopy(track, f, end, *roi);
    }
    m_pendingTaken = true;
}

bool CApp_QuantiROIManager::SaveToXML(CXML_DOMNode& parent) {
    if (!parent.HasValidNode())
        return false;
    if (m_tracks.empty())
        return true;
    const std::optional<std::pair<uint32_t, uint32_t>> range = GetFrameRange();
    if (!range)
        return false;
    CXML_DOMNode node = parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"QuantROIManager");
    if (!node.HasValidNode())
        return false;
    CROIs previous;
    CXML_DOMNode run;
    for (uint64_t g = range->first; g <= range->second; ++g) {
        CROIs current;
        GetROIs(uint32_t(g), current, false);
        // Emptiness is compared besides the checksum, so a list with regions whose checksum equals
        // that of an empty list still starts a run.
        if (current.GetChecksum() == previous.GetChecksum() && !previous.IsEmpty() == !current.IsEmpty()) {
            if (!previous.IsEmpty())
                run.SetAttribute(u"EndPos", int32_t(g));
        } else if (!current.IsEmpty()) {
            run = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ROILIST");
            for (const CROI* roi : current) {
                CXML_DOMNode element = roi->ToXML(true);
                if (element.HasValidNode())
                    run.AppendChildNode(element);
            }
            run.SetAttribute(u"StartPos", int32_t(g));
            run.SetAttribute(u"EndPos", int32_t(g));
        }
        // An empty frame also becomes the previous one, which closes the run: equal regions at 2
        // to 4 and at 6, with none at 5, give the runs 2 to 4 and 6 to 6.
        previous.RemoveAll();
        previous.AddAll(current);
    }
    return true;
}

bool CApp_QuantiROIManager::LoadFromXML(const CXML_DOMNode& node) {
    if (!node.HasValidNode())
        return false;
    RemoveAll();
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        int32_t start = -1, end = -1;
        const bool bounded = child.GetAttribute(u"StartPos", start) && child.GetAttribute(u"EndPos", end);
        // An overlong run would clone every region for each of its frames.
        if (!bounded || start < 0 || end < start || int64_t(end) - start >= kMaxLoadedRun)
            break;
        CROIs rois;
        for (int j = 0; j < child.GetNumberOfChildNodes(); ++j) {
            const CXML_DOMNode element = child.GetChildNode(j);
            if (element.GetNodeType() == KetraVessamo::NODE_ELEMENT && element.GetName() == u"ROI")
                rois.AddWithFreeNumber(new CROI(element));
        }
        AssignROIs(rois, uint32_t(start), uint32_t(end));
        // AssignROIs has stored clones, so the parsed regions still belong to this list and are
        // deleted here.
        rois.DeleteAll();
    }
    return true;
}

void CApp_QuantiROIManager::RemoveAll() {
    for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks)
        EraseFrom(*track, 0, false);
    m_tracks.clear();
}

void CApp_QuantiROIManager::StartOver() {
    RemoveAll();
    m_currentFrame = m_lastFrame = m_firstPendingFrame = 0;
    // With the flag cleared, a step to 7 that includes skipped frames leaves the first pending
    // frame at 0, so the update covers 0 to 7. With the flag set, it would start at 1.
    m_pendingTaken = false;
}

CApp_QuantiROIManager::SRoiPositionsInfo* CApp_QuantiROIManager::FindTrack(const CString& name) const {
    for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks)
        if (track->name == name)
            return track.get();
    return nullptr;
}

CApp_QuantiROIManager::SRoiPositionsInfo& CApp_QuantiROIManager::GetOrCreateTrack(const CString& name) {
    if (SRoiPositionsInfo* track = FindTrack(name))
        return *track;
    m_tracks.push_back(std::make_unique<SRoiPositionsInfo>());
    m_tracks.back()->name = name;
    return *m_tracks.back();
}

CROI* CApp_QuantiROIManager::RegionAt(const SRoiPositionsInfo& track, uint32_t frame) {
    const auto found = track.positions.find(frame);
    return found == track.positions.end() ? nullptr : GetROIManager().GetObject(found->second);
}

uint32_t CApp_QuantiROIManager::ShapeChecksumAt(const SRoiPositionsInfo& track, uint32_t frame) {
    const CROI* roi = RegionAt(track, frame);
    return roi ? roi->GetChecksum() : 0;
}

void CApp_QuantiROIManager::StoreCopy(SRoiPositionsInfo& track, uint64_t first, uint64_t end,
                                      const CROI& roi) {
    if (first >= end)
        return;
    const std::shared_ptr<CROI> copy = roi.Clone();
    if (!copy)
        return;
    for (uint64_t frame = first; frame < end; ++frame) {
        // A frame that already has an entry keeps its id; only the object behind it changes.
        auto [entry, inserted] = track.positions.try_emplace(uint32_t(frame), 0);
        if (inserted)
            entry->second = GetROIManager().RegisterName(kTrackRegionName);
        // The manager is pointed at the new copy first, because the assignment below may release
        // the last share of the old region.
        GetROIManager().SetObject(entry->second, copy.get());
        track.regions[entry->second] = copy;
    }
}

void CApp_QuantiROIManager::EraseFrom(SRoiPositionsInfo& track, uint32_t frame, bool single) {
    const auto first = track.positions.lower_bound(frame);
    const auto last = single ? track.positions.upper_bound(frame) : track.positions.end();
    for (auto entry = first; entry != last; ++entry) {
        // The id is cleared and unregistered before the track gives up its share, so the manager
        // does not keep a pointer to a destroyed region. A copy shared by several frames lives
        // until the last of their ids is erased.
        GetROIManager().SetObject(entry->second, nullptr);
        GetROIManager().Unregister(entry->second);
        track.regions.erase(entry->second);
    }
    track.positions.erase(first, last);
}

void CApp_QuantiROIManager::RemoveEmptyTracks() {
    std::erase_if(m_tracks,
                  [](const std::unique_ptr<SRoiPositionsInfo>& track) { return track->positions.empty(); });
}

std::optional<std::pair<uint32_t, uint32_t>> CApp_QuantiROIManager::GetFrameRange() const {
    std::optional<std::pair<uint32_t, uint32_t>> range;
    for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks) {
        if (track->positions.empty())
            continue;
        const uint32_t first = track->positions.begin()->first, last = track->positions.rbegin()->first;
        range = range ? std::pair{std::min(range->first, first), std::max(range->second, last)}
                      : std::pair{first, last};
    }
    return range;
}

void CApp_QuantiROIManager::AssignROIs(const CROIs& rois, uint32_t start, uint32_t end) {
    // A run reaching past the last frame moves it, and the first pending frame follows directly
    // after. Otherwise frames start to end are cleared first, so names missing from the list
    // vanish there.
    if (end > m_lastFrame) {
        m_lastFrame = end;
        m_firstPendingFrame = end + 1;
    } else {
        for (const std::unique_ptr<SRoiPositionsInfo>& track : m_tracks)
            for (uint64_t g = start; g <= end; ++g)
                EraseFrom(*track, uint32_t(g), true);
    }
    for (const CROI* roi : rois) {
        if (!CROI::IsValid(roi))
            continue;
        StoreCopy(GetOrCreateTrack(roi->GetName()), start, uint64_t(end) + 1, *roi);
    }
    RemoveEmptyTracks();
}

// The list built here borrows the caller's regions. Regions past the limit are left out of it, so
// UpdateROIs treats their names as removed if a track still holds them.
void CQuantElementList::Rebuild(const CROIs& rois) {
    CROIs first;
    for (CROI* roi : rois) {
        if (uint32_t(first.GetCount()) == kMaxElements)
            break;
        first.AddTail(roi);
    }
    m_tracks.UpdateROIs(first);
}

bool CQuantElementList::GetDescription(uint32_t element, SElementDescription& description) const {
    return m_tracks.GetTrackInfo(element, description);
}
