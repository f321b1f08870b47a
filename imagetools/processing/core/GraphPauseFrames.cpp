/*
 * Reads and edits the pause elements in the XML nodes of an image description that the object
 * points to but does not own, so the description has to outlive it. No list of frames is cached:
 * each call goes to the document anew.
 */
#include "imagetools/processing/core/GraphPauseFrames.h"

#include "imagemodel/NDAImage.h"
#include "imagemodel/NDImageDescription.h"

namespace {

constexpr char16_t kGraphName[] = u"GraphTimeDesc";
constexpr char16_t kPausesName[] = u"PauseFrames";
constexpr char16_t kPauseName[] = u"Pause";
constexpr char16_t kFrameName[] = u"FrameNr";

} // namespace

CGraphPauseFrames::CGraphPauseFrames(CNDAImage* image)
    : m_description(image ? image->GetDescription() : nullptr) {}

// Does not look for an existing entry: the same frame added twice makes two elements, which
// GetPauses merges in its set. The frame must be 0 or more, as GetPauses answers false on a
// negative one.
bool CGraphPauseFrames::AddPause(int32_t frame) {
    if (!m_description)
        return false;
    KetraVessamo::CXML_DOMNode graph = m_description->GetChildNode(kGraphName);
    if (!graph.HasValidNode())
        return false;
    KetraVessamo::CXML_DOMNode pauses = graph.GetChildNode(KetraVessamo::CVeskString(kPausesName));
    if (!pauses.HasValidNode())
        pauses = graph.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kPausesName);
    if (!pauses.HasValidNode())
        return false;
    KetraVessamo::CXML_DOMNode pause =
        pauses.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kPauseName);
    return pause.HasValidNode() && pause.SetAttribute(kFrameName, frame);
}

bool CGraphPauseFrames::AddPauses(const std::set<int32_t>& frames) {
    if (!m_description)
        return false;
    // A frame that cannot be stored is passed over, and the others are still added.
    for (const int32_t frame : frames)
        AddPause(frame);
    return true;
}

void CGraphPauseFrames::RemoveAllPauses() {
    if (m_description && m_description->HasChildNode(kGraphName))
        m_description->GetChildNode(kGraphName).RemoveAllChildNodes();
}

bool CGraphPauseFrames::GetPauses(std::set<int32_t>& frames) const {
    if (!m_description)
        return false;
    // Cleared only once there is a description; without one the caller's set keeps its content.
    frames.clear();
    if (!m_description->HasChildNode(kGraphName))
        return true;
    const KetraVessamo::CXML_DOMNode pauses =
        m_description->GetChildNode(kGraphName).GetChildNode(KetraVessamo::CVeskString(kPausesName));
    if (!pauses.HasValidNode())
        return true;
    for (int i = 0; i < pauses.GetNumberOfChildNodes(); ++i) {
        const KetraVessamo::CXML_DOMNode pause = pauses.GetChildNode(i);
        if (pause.GetName() != kPauseName)
            continue;
        int32_t frame = -1;
        if (!pause.GetAttribute(kFrameName, frame) || frame < 0)
            return false;
        frames.insert(frame);
    }
    return true;
}
