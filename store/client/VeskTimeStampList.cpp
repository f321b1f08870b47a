/*
 * Holds one image's time stamps in frame order and works out which frame a channel and position
 * belong to. Both constructors run Initialize first, because it copies the description and takes
 * from it the limit that later additions are tested against. The frame calculation reads only that
 * copied description and not the stamps, so it can return an index for which no stamp has been
 * added yet, and GetTimeStamp then throws.
 */
#include "store/client/VeskTimeStampList.h"

#include "store/base/VeskException.h"
#include "store/base/XML_DOMDocument.h"

namespace KetraVessamo {
namespace {

constexpr int kBadIndex = 0;
// The dimensions that span one frame come first in a description.
constexpr int kInFrameDimensions = 2;

} // namespace

CVeskTimeStampList::CVeskTimeStampList(const CVeskImageDescription& description) {
    Initialize(description);
}

CVeskTimeStampList::CVeskTimeStampList(const CVeskImageDescription& description, const CXML_DOMNode& node) {
    Initialize(description);
    // An invalid node or one of another name leaves an empty list that is bound to the description
    // and can still be filled.
    if (!node.HasValidNode() || node.GetName() != u"TimeStampList")
        return;
    const int count = node.GetNumberOfChildNodes();
    // The limit counts stamps kept, not children visited. With room for 2 and the children
    // TimeStamp, other, TimeStamp, TimeStamp, the first and third are kept and the fourth is not
    // read.
    for (int i = 0; i < count && m_TimeStamps.size() < m_MaxTimeStamps; ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        if (child.GetName() == u"TimeStamp")
            m_TimeStamps.emplace_back(child);
    }
}

void CVeskTimeStampList::Initialize(const CVeskImageDescription& description) {
    m_Description = description;
    m_MaxTimeStamps = description.GetNumberOfFrames();
    m_TimeStamps.clear();
}

bool CVeskTimeStampList::operator==(const CVeskTimeStampList& other) const {
    return m_TimeStamps == other.m_TimeStamps && m_Description == other.m_Description &&
           m_MaxTimeStamps == other.m_MaxTimeStamps;
}

bool CVeskTimeStampList::AddTimeStamp(const CVeskTimeStamp& stamp) {
    if (m_TimeStamps.size() >= m_MaxTimeStamps)
        return false;
    m_TimeStamps.push_back(stamp);
    return true;
}

// The reference points into the vector, so adding a stamp, clearing the list or assigning to it
// can invalidate it.
const CVeskTimeStamp& CVeskTimeStampList::GetTimeStamp(int index) const {
    if (index < 0 || size_t(index) >= m_TimeStamps.size())
        throw CVeskException(kBadIndex);
    return m_TimeStamps[size_t(index)];
}

bool CVeskTimeStampList::SetTimeStamp(int index, const CVeskTimeStamp& stamp) {
    if (index < 0 || size_t(index) >= m_TimeStamps.size())
        return false;
    m_TimeStamps[size_t(index)] = stamp;
    return true;
}

// Compares counts only: 3 stamps fit a description of 3 or more frames, whatever its dimensions
// are.
bool CVeskTimeStampList::IsCompatibleWith(const CVeskImageDescription& description) const {
    return description.GetNumberOfFrames() >= m_TimeStamps.size();
}

int CVeskTimeStampList::CalculateFrameIndex(int channelIndex, const CVeskDimIndexMap& position) const {
    const int channels = m_Description.GetNumberOfChannels();
    const int dimensions = m_Description.GetNumberOfDimensions();
    int index = 0;
    int multiplier = 1;
    if (channels < 2) {
        index = channelIndex;
        multiplier = channels;
        for (int i = kInFrameDimensions; i < dimensions; ++i) {
            const CVeskDimensionDescription& dimension = m_Description.GetDimDescription(i);
            index += position[dimension.DimID] * multiplier;
            multiplier *= int(dimension.NumberOfElements);
        }
        return index;
    }
    m_Description.ChannelsArePlanar();
    const CVeskMemoryIncrement& channelStride = m_Description.GetChannelDescription(1).Offset;
    bool channelCounted = false;
    for (int i = kInFrameDimensions; i < dimensions; ++i) {
        const CVeskDimensionDescription& dimension = m_Description.GetDimDescription(i);
        // The channel takes its place before the first dimension with a larger increment, and the
        // flag keeps later dimensions from counting it again. Take 2 channels, one further
        // dimension of 5 elements, channel 1 and position 3: a smaller channel stride gives 1 + 3
        // * 2 = 7, otherwise the result is 3 + 1 * 5 = 8.
        if (!channelCounted && channelStride < dimension.Increment) {
            index += channelIndex * multiplier;
            multiplier *= channels;
            channelCounted = true;
        }
        index += position[dimension.DimID] * multiplier;
        multiplier *= int(dimension.NumberOfElements);
    }
    // Channels stored after every other dimension are the outermost one.
    if (!channelCounted)
        index += channelIndex * multiplier;
    return index;
}

int CVeskTimeStampList::CalculateFrameIndex(EChannelTag tag, const CVeskDimIndexMap& position) const {
    // Tested before the search, because a channel whose own tag is 0 would otherwise match.
    if (tag == 0)
        return -1;
    for (int i = 0; i < m_Description.GetNumberOfChannels(); ++i)
        if (m_Description.GetChannelDescription(i).ChannelTag == tag)
            return CalculateFrameIndex(i, position);
    return -1;
}

CXML_DOMNode CVeskTimeStampList::ToXML() const {
    CXML_DOMDocument document;
    CXML_DOMNode node(document, NODE_ELEMENT, u"TimeStampList");
    for (const CVeskTimeStamp& stamp : m_TimeStamps)
        node.CopyAndAppendChildNode(stamp.ToXML());
    return node;
}

} // namespace KetraVessamo
