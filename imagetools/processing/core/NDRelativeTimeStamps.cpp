/*
 * Stores and reads frame times as child elements of one XML node, which FindNode looks up and
 * keeps for later calls. Reading and writing both start with FindNode, but only AddTimeStamp lets
 * it create the node; both ways of reading stamps decode an element through ReadStamp.
 */
#include "imagetools/processing/core/NDRelativeTimeStamps.h"

#include "imagemodel/NDAImage.h"
#include "imagemodel/NDImageDescription.h"

namespace {

constexpr char16_t kNodeName[] = u"RelativeTime";
constexpr char16_t kStampName[] = u"RelTimeStamp";

} // namespace

CNDRelativeTimeStamps::CNDRelativeTimeStamps(CNDAImage* image)
    : m_description(image ? image->GetDescription() : nullptr) {}

bool CNDRelativeTimeStamps::FindNode(bool mustExist) {
    // Only a found node is remembered, so a count of 0 taken before the first stamp does not keep
    // later calls from finding it.
    if (m_node.HasValidNode())
        return true;
    if (!m_description || (mustExist && !m_description->HasChildNode(kNodeName)))
        return false;
    m_node = m_description->GetChildNode(kNodeName);
    return m_node.HasValidNode();
}

bool CNDRelativeTimeStamps::AddTimeStamp(const STimeStamp& stamp) {
    if (!FindNode(false))
        return false;
    KetraVessamo::CXML_DOMNode element =
        m_node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kStampName);
    return element.HasValidNode() && element.SetAttribute(u"Time", stamp.time) &&
           element.SetAttribute(u"Frame", stamp.frame);
}

int32_t CNDRelativeTimeStamps::GetCount() {
    // Counts child nodes of whatever kind: the result bounds the indexes for GetTimeStamp, not the
    // number of readable stamps.
    return FindNode(true) ? int32_t(m_node.GetNumberOfChildNodes()) : 0;
}

bool CNDRelativeTimeStamps::GetTimeStamp(int32_t index, STimeStamp& stamp) {
    // Past the last stamp there is no child: the list is walked once, not counted first.
    if (!FindNode(true) || index < 0)
        return false;
    return ReadStamp(m_node.GetChildNode(int(index)), stamp);
}

std::vector<CNDRelativeTimeStamps::STimeStamp> CNDRelativeTimeStamps::GetTimeStamps() {
    std::vector<STimeStamp> stamps;
    if (!FindNode(true))
        return stamps;
    // Every child node as GetChildNode counts them, in their order, found in one walk.
    for (const KetraVessamo::CXML_DOMNode& element : m_node.SelectNodes(u"node()")) {
        STimeStamp stamp;
        // ReadStamp may have filled in the time before the frame failed, so both fields are
        // overwritten. The entry is kept so that positions match GetTimeStamp's indexes.
        if (!ReadStamp(element, stamp))
            stamp = {0.0, -1};
        stamps.push_back(stamp);
    }
    return stamps;
}

bool CNDRelativeTimeStamps::ReadStamp(const KetraVessamo::CXML_DOMNode& element, STimeStamp& stamp) {
    if (!element.HasValidNode() || element.GetName() != kStampName)
        return false;
    return element.GetAttribute(u"Time", stamp.time) && element.GetAttribute(u"Frame", stamp.frame);
}
