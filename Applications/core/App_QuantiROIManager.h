#pragma once
// The regions a calculation quantifies, as tracks, and the element list over them. A track is one
// region followed over the frames of a recording; here every track holds the region of one frame, so
// the list's element i is track i. The tracks keep copies of the regions: the sets that publish the
// originals may reshape or delete them at any time.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CROI;
class CROIs;

// What identifies one element of a calculation: its name, a stamp that changes with its geometry,
// and its colour.
struct SElementDescription {
    CString name;
    uint32_t stamp = 0;
    COLORREF colour = 0;
};

class CApp_QuantiROIManager {
public:
    CApp_QuantiROIManager();
    ~CApp_QuantiROIManager();

    // One track per region of the list, in list order, holding a copy of it; regions that cannot be
    // copied are left out.
    void UpdateROIs(const CROIs& rois, uint32_t frame);
    uint32_t GetTrackCount() const { return uint32_t(m_tracks.size()); }
    // Name, shape checksum and colour of the track's region; false past the last track.
    bool GetTrackInfo(uint32_t track, SElementDescription& description) const;
    // Null past the last track.
    CROI* GetTrackROI(uint32_t track, uint32_t frame) const;

private:
    std::vector<std::unique_ptr<CROI>> m_tracks;
};

class CQuantElementList {
public:
    static constexpr uint32_t kMaxElements = 4096;

    // At most kMaxElements elements, from the first regions of the list.
    void Rebuild(const CROIs& rois);
    uint32_t GetCount() const { return m_tracks.GetTrackCount(); }
    bool GetDescription(uint32_t element, SElementDescription& description) const;
    // The region standing for the element at the current frame; null past the count.
    CROI* GetROI(uint32_t element) const { return m_tracks.GetTrackROI(element, m_frame); }
    void SetCurrentFrame(uint32_t frame) { m_frame = frame; }
    uint32_t GetCurrentFrame() const { return m_frame; }

private:
    CApp_QuantiROIManager m_tracks;
    uint32_t m_frame = 0;
};
