#pragma once
// The regions a calculation quantifies, as named tracks over the frames of a recording, and the
// element list over them. An edit made at one frame carries over to the following frames that still
// show the shape the edited frame showed. Every region a track holds is a copy owned by the track and
// listed under its own id in the global ROI manager for as long as the track holds it. The frames that
// receive a region in one update share one copy of it; a later update stores a copy of its own, so it
// changes only the frames it reaches.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CROI;
class CROIs;
namespace KetraVessamo {
class CXML_DOMNode;
}

// What identifies one element of a calculation: its name, a stamp that changes with its geometry,
// and its colour.
struct SElementDescription {
    CString name;
    uint32_t stamp = 0;
    COLORREF colour = 0;
};

class CApp_QuantiROIManager {
public:
    // A "ROILIST" run longer than this ends a load as an invalid run does.
    static constexpr int32_t kMaxLoadedRun = 1000000;

    // One named region over time: frame -> id in the global ROI manager, and the copies it owns by id.
    struct SRoiPositionsInfo {
        std::map<uint32_t, int32_t> positions;
        CString name;
        std::map<int32_t, std::shared_ptr<CROI>> regions;
    };

    CApp_QuantiROIManager();
    ~CApp_QuantiROIManager();
    CApp_QuantiROIManager(const CApp_QuantiROIManager&) = delete;
    CApp_QuantiROIManager& operator=(const CApp_QuantiROIManager&) = delete;

    static CString GetXMLNodeName() { return L"QuantROIManager"; }

    // Past the last frame, the frames in between receive the next update when includeSkipped is set.
    void SetCurrentFrame(uint32_t frame, bool includeSkipped);
    uint32_t GetCurrentFrame() const { return m_currentFrame; }
    void SetLastFrame(uint32_t frame);
    uint32_t GetLastFrame() const { return m_lastFrame; }
    // Frames past the last one, up to the frame, get the regions the tracks hold at the last frame,
    // which the frame becomes.
    void ExtendTracksTo(uint32_t frame);

    uint32_t GetNumberOfTracks() const { return uint32_t(m_tracks.size()); }
    // Name, change stamp (the sum of its regions' shape checksums) and the colour of its first region;
    // false past the last track or for a track without regions.
    bool GetTrackInfo(uint32_t track, CString& name, uint32_t& stamp, COLORREF& colour) const;
    bool GetTrackInfo(uint32_t track, SElementDescription& description) const;
    // The name alone, with the answer of GetTrackInfo, without summing the stamp over the frames.
    bool GetTrackName(uint32_t track, CString& name) const;
    // The stored region; null past the last track or without one at the frame.
    CROI* GetROI(uint32_t track, uint32_t frame) const;
    CROI* GetCurrentROI(uint32_t track) const { return GetROI(track, m_currentFrame); }
    // The regions of every track at the frame in track order, copies owned by the caller when copies
    // is set, else the stored ones; always true.
    bool GetROIs(uint32_t frame, CROIs& rois, bool copies) const;
    bool GetROICopies(uint32_t frame, CROIs& rois) const { return GetROIs(frame, rois, true); }

    // The list as the calculation's regions from the current frame on (from the first pending frame
    // when that is earlier); the list's regions stay the caller's.
    void UpdateROIs(const CROIs& rois);

    // One "ROILIST" per run of frames with equal regions under a "QuantROIManager" child of the parent;
    // true without tracks, false for tracks without regions or an invalid parent.
    bool SaveToXML(KetraVessamo::CXML_DOMNode& parent);
    // Replaces the tracks by the runs of the node; a run with missing, negative, reversed or overlong
    // bounds ends the load, which is still true. False for an invalid node.
    bool LoadFromXML(const KetraVessamo::CXML_DOMNode& node);

    // Every track and its regions go; the frame numbers stay.
    void RemoveAll();
    // No tracks and no frame seen: the next update gives the regions to every frame from the first.
    void StartOver();

private:
    SRoiPositionsInfo* FindTrack(const CString& name) const;
    SRoiPositionsInfo& GetOrCreateTrack(const CString& name);
    static CROI* RegionAt(const SRoiPositionsInfo& track, uint32_t frame);
    static uint32_t ShapeChecksumAt(const SRoiPositionsInfo& track, uint32_t frame);
    // One copy of the region at the frames from first up to (not including) end, replacing what the
    // track held there.
    static void StoreCopy(SRoiPositionsInfo& track, uint64_t first, uint64_t end, const CROI& roi);
    // The entries from the frame on (only the one at the frame when single), destroyed and unregistered.
    static void EraseFrom(SRoiPositionsInfo& track, uint32_t frame, bool single);
    void RemoveEmptyTracks();
    std::optional<std::pair<uint32_t, uint32_t>> GetFrameRange() const;
    // The list as the regions of frames start to end.
    void AssignROIs(const CROIs& rois, uint32_t start, uint32_t end);

    std::vector<std::unique_ptr<SRoiPositionsInfo>> m_tracks;
    uint32_t m_currentFrame = 0;
    uint32_t m_lastFrame = 0;
    uint32_t m_firstPendingFrame = 0;
    // Whether an update has given the regions to the pending frames.
    bool m_pendingTaken = true;
};

// The elements of a calculation: the manager's tracks seen at its current frame.
class CQuantElementList {
public:
    static constexpr uint32_t kMaxElements = 4096;

    // At most kMaxElements elements, from the first regions of the list, at the current frame.
    void Rebuild(const CROIs& rois);
    uint32_t GetCount() const { return m_tracks.GetNumberOfTracks(); }
    bool GetDescription(uint32_t element, SElementDescription& description) const;
    bool GetName(uint32_t element, CString& name) const { return m_tracks.GetTrackName(element, name); }
    // The region standing for the element at the current frame; null past the count.
    CROI* GetROI(uint32_t element) const { return m_tracks.GetCurrentROI(element); }
    void SetCurrentFrame(uint32_t frame, bool includeSkipped) {
        m_tracks.SetCurrentFrame(frame, includeSkipped);
    }
    uint32_t GetCurrentFrame() const { return m_tracks.GetCurrentFrame(); }
    CApp_QuantiROIManager& GetROIManager() { return m_tracks; }
    const CApp_QuantiROIManager& GetROIManager() const { return m_tracks; }

private:
    CApp_QuantiROIManager m_tracks;
};
