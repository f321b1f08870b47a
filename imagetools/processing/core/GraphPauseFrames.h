#pragma once
// The frames after which an acquisition paused, kept in the image description's XML document as
// "Pause" elements (attribute "FrameNr") of "GraphTimeDesc"/"PauseFrames", so that graph views can mark
// the gaps.

#include <cstdint>
#include <set>

class CNDAImage;
class CNDImageDescription;

class CGraphPauseFrames {
public:
    // The image's own description; none for a null image.
    explicit CGraphPauseFrames(CNDAImage* image);
    explicit CGraphPauseFrames(CNDImageDescription* description) : m_description(description) {}

    // Appends one pause, making the elements on the way; false without a description.
    bool AddPause(int32_t frame);
    // Every frame in ascending order; false only without a description.
    bool AddPauses(const std::set<int32_t>& frames);
    // Removes every child of "GraphTimeDesc"; nothing without one.
    void RemoveAllPauses();
    // The pauses in the document; true and empty without them. False without a description and for a
    // "Pause" without a valid frame number, keeping those read before it.
    bool GetPauses(std::set<int32_t>& frames) const;

private:
    CNDImageDescription* m_description;
};
