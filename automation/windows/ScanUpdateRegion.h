#pragma once
// Where a window draws the blocks of lines a scan writes into its image: each block joined with the
// one before it, and the pane (frame) the block belongs to.

#include "imagemodel/NDGenericCoordinate.h"

#include <optional>
#include <vector>

class CScanUpdateRegion {
public:
    // At a scan start into the window's image. With bidirectional Y scanning the frame that is still
    // being written back is not shown.
    void Start(bool bidirectionalY);
    // The scan stopped: the next block starts afresh, and no frame count is kept.
    void Drop() {
        m_previous.reset();
        m_framesTaken.reset();
    }
    bool HasPrevious() const { return m_previous.has_value(); }

    // The block joined with the previous one. The first block reaches down to 0 in every dimension; a
    // block that begins above the previous block's end line (the scan wrapped to the top) starts at
    // line 0. The block itself, not the join, is kept for the next one.
    CNDGenericRange Merge(const CNDGenericRange& block);

    // The pane of the merged range of an image with these dimension sizes: 0 below four dimensions
    // or when the range does not fit the image. A range that spans more than one frame is widened to
    // the whole frame height and shows the last complete frame.
    int32_t GetUpdatePane(const std::vector<int32_t>& sizes, CNDGenericRange& range);

    // Counts the frames of an image with these dimension sizes that the blocks have written whole: those
    // before the block's last frame, and that one too when the block ends on its last line. The count
    // never goes back, as a continuous scan writes its frame anew.
    void CountFramesTaken(const std::vector<int32_t>& sizes, const CNDGenericRange& block);
    // The scan went on to another image of its set, of which the blocks tell the frames anew.
    void CountFramesOfAnotherImage() {
        if (m_framesTaken)
            m_framesTaken = 0;
    }
    // The frames written whole since the scan started; none before a start and after a stop.
    std::optional<int32_t> GetFramesTaken() const { return m_framesTaken; }

private:
    std::optional<CNDGenericRange> m_previous;
    bool m_bidirectionalY = false;
    bool m_lastPaneEven = true;
    std::optional<int32_t> m_framesTaken;
};
