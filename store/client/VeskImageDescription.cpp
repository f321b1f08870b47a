/*
 * Converts the memory layout of an image between an XML node and two lists, one of dimensions and
 * one of channels, and answers questions about that layout. Reading starts at the
 * "ImageDescription" node, builds each part from its child node and passes it through the same add
 * methods that callers use, so duplicates and ids of 0 are handled alike on both paths. The
 * dimension list is re-sorted by increment after each accepted addition, and the planarity test
 * and the frame count depend on that order. Channels keep the order in which they were added.
 * Lookups by id or tag share two index finders that return -1 when nothing matches.
 */
#include "store/client/VeskImageDescription.h"

#include "store/base/VeskException.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <stdexcept>

namespace KetraVessamo {
namespace {

// The code carried by the exception for a node of another name, an absent dimension or channel,
// and a layout that fails the planarity test; callers can't tell these apart by the code.
constexpr int kMissingEntry = 0;

CXML_DOMNode NewElement(const char16_t* name) {
    CXML_DOMDocument document;
    return CXML_DOMNode(document, NODE_ELEMENT, name);
}

template <typename T> void ReadAttribute(const CXML_DOMNode& node, const char16_t* name, T& value) {
    node.GetAttribute(name, value); // a missing attribute keeps the default
}

} // namespace

// Bytes decide first and bits only break ties, without carrying bits over into bytes: 0 bytes and
// 16 bits sorts before 1 byte and 0 bits.
bool CVeskMemoryIncrement::operator<(const CVeskMemoryIncrement& other) const {
    return m_Bytes != other.m_Bytes ? m_Bytes < other.m_Bytes : m_Bits < other.m_Bits;
}

uint64_t CVeskMemoryIncrement::SpannedBytes() const {
    // Widening the first term makes the whole sum 64-bit. With 2 bytes and 12 bits the result is 2
    // + 1 + 1 = 4.
    return uint64_t(m_Bytes) + m_Bits / 8 + (m_Bits % 8 != 0 ? 1 : 0);
}

// A node of another name leaves the defaults in place, including DimID 0, which AddDimDescription
// then refuses.
CVeskDimensionDescription::CVeskDimensionDescription(const CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetName() != u"DimensionDescription")
        return;
    // The enum can't bind to an int32_t reference, so the value goes through a local that starts
    // with the default.
    int32_t id = DimID;
    ReadAttribute(node, u"DimID", id);
    DimID = EDimIdentifier(id);
    ReadAttribute(node, u"NumberOfElements", NumberOfElements);
    ReadAttribute(node, u"Origin", Origin);
    ReadAttribute(node, u"Length", Length);
    ReadAttribute(node, u"Unit", Unit);
    ReadAttribute(node, u"BitInc", Increment.m_Bits);
    ReadAttribute(node, u"BytesInc", Increment.m_Bytes);
}

// The attribute names have to match those in the constructor above, or a saved value reads back as
// its default.
CXML_DOMNode CVeskDimensionDescription::ToXML() const {
    CXML_DOMNode node = NewElement(u"DimensionDescription");
    node.SetAttribute(u"DimID", int32_t(DimID));
    node.SetAttribute(u"NumberOfElements", NumberOfElements);
    node.SetAttribute(u"Origin", Origin);
    node.SetAttribute(u"Length", Length);
    node.SetAttribute(u"Unit", Unit);
    node.SetAttribute(u"BitInc", Increment.m_Bits);
    node.SetAttribute(u"BytesInc", Increment.m_Bytes);
    return node;
}

CVeskChannelDescription::CVeskChannelDescription(const CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetName() != u"ChannelDescription")
        return;
    ReadAttribute(node, u"DataType", DataType);
    int32_t tag = ChannelTag;
    ReadAttribute(node, u"ChannelTag", tag);
    ChannelTag = EChannelTag(tag);
    ReadAttribute(node, u"Resolution", Resolution);
    ReadAttribute(node, u"NameOfMeasuredQuantity", NameOfMeasuredQuantity);
    ReadAttribute(node, u"Min", Min);
    ReadAttribute(node, u"Max", Max);
    ReadAttribute(node, u"Unit", Unit);
    ReadAttribute(node, u"LUTName", LUTName);
    // The flag is stored as a number; on reading, anything but 0 counts as true.
    int32_t inverted = IsLUTInverted ? 1 : 0;
    ReadAttribute(node, u"IsLUTInverted", inverted);
    IsLUTInverted = inverted != 0;
    ReadAttribute(node, u"BytesInc", Offset.m_Bytes);
    ReadAttribute(node, u"BitInc", Offset.m_Bits);
}

CXML_DOMNode CVeskChannelDescription::ToXML() const {
    CXML_DOMNode node = NewElement(u"ChannelDescription");
    node.SetAttribute(u"DataType", DataType);
    node.SetAttribute(u"ChannelTag", int32_t(ChannelTag));
    node.SetAttribute(u"Resolution", Resolution);
    node.SetAttribute(u"NameOfMeasuredQuantity", NameOfMeasuredQuantity);
    node.SetAttribute(u"Min", Min);
    node.SetAttribute(u"Max", Max);
    node.SetAttribute(u"Unit", Unit);
    node.SetAttribute(u"LUTName", LUTName);
    node.SetAttribute(u"IsLUTInverted", int32_t(IsLUTInverted ? 1 : 0));
    node.SetAttribute(u"BytesInc", Offset.m_Bytes);
    node.SetAttribute(u"BitInc", Offset.m_Bits);
    return node;
}

CVeskImageDescription::CVeskImageDescription(const CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetName() != u"ImageDescription")
        throw CVeskException(kMissingEntry);
    const CXML_DOMNode channels = node.GetChildNode(u"Channels");
    // An invalid list node counts as an empty list. Since replace is true, a later channel with
    // the same nonzero tag overwrites the earlier one in its place.
    for (int i = 0; channels.HasValidNode() && i < channels.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = channels.GetChildNode(i);
        if (child.GetName() == u"ChannelDescription")
            AddChannelDescription(CVeskChannelDescription(child), true);
    }
    const CXML_DOMNode dimensions = node.GetChildNode(u"Dimensions");
    for (int i = 0; dimensions.HasValidNode() && i < dimensions.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = dimensions.GetChildNode(i);
        if (child.GetName() == u"DimensionDescription")
            AddDimDescription(CVeskDimensionDescription(child), true);
    }
    SortDimensions();
}

bool CVeskImageDescription::operator==(const CVeskImageDescription& other) const {
    // Both lists compare element by element, so the same channels in a different order make two
    // descriptions unequal.
    return m_Dimensions == other.m_Dimensions && m_Channels == other.m_Channels;
}

// The reference points into the vector: adding, replacing or removing dimensions can leave it
// dangling or showing another dimension.
const CVeskDimensionDescription& CVeskImageDescription::GetDimDescription(int index) const {
    if (index < 0)
        throw std::out_of_range("dimension index");
    return m_Dimensions.at(size_t(index));
}

const CVeskChannelDescription& CVeskImageDescription::GetChannelDescription(int index) const {
    if (index < 0)
        throw std::out_of_range("channel index");
    return m_Channels.at(size_t(index));
}

const CVeskDimensionDescription& CVeskImageDescription::GetDimDescription(EDimIdentifier id) const {
    const int index = GetIndexOfDimDescription(id);
    if (index < 0)
        throw CVeskException(kMissingEntry);
    return m_Dimensions[size_t(index)];
}

const CVeskChannelDescription& CVeskImageDescription::GetChannelDescription(EChannelTag tag) const {
    const int index = GetIndexOfChannelDescription(tag);
    if (index < 0)
        throw CVeskException(kMissingEntry);
    return m_Channels[size_t(index)];
}

int CVeskImageDescription::GetIndexOfDimDescription(EDimIdentifier id) const {
    if (id == 0)
        return -1;
    const auto found = std::find_if(m_Dimensions.begin(), m_Dimensions.end(),
                                    [id](const CVeskDimensionDescription& d) { return d.DimID == id; });
    return found == m_Dimensions.end() ? -1 : int(found - m_Dimensions.begin());
}

int CVeskImageDescription::GetIndexOfChannelDescription(EChannelTag tag) const {
    // Tag 0 doesn't count as a match even when untagged channels exist, so AddChannelDescription
    // appends each of those instead of replacing one.
    if (tag == 0)
        return -1;
    const auto found = std::find_if(m_Channels.begin(), m_Channels.end(),
                                    [tag](const CVeskChannelDescription& c) { return c.ChannelTag == tag; });
    return found == m_Channels.end() ? -1 : int(found - m_Channels.begin());
}

void CVeskImageDescription::SortDimensions() {
    // Being stable, the sort leaves dimensions with equal increments in their previous order.
    std::stable_sort(m_Dimensions.begin(), m_Dimensions.end());
}

bool CVeskImageDescription::AddDimDescription(const CVeskDimensionDescription& dimension, bool replace) {
    if (dimension.DimID == 0)
        return false;
    const int index = GetIndexOfDimDescription(dimension.DimID);
    if (index < 0) {
        m_Dimensions.push_back(dimension);
    } else {
        if (!replace)
            return false;
        m_Dimensions[size_t(index)] = dimension;
    }
    // A replacement may change the increment and so the position: with increments 1 and 512,
    // changing the first to 1024 moves it to index 1. Indexes obtained earlier may no longer fit.
    SortDimensions();
    return true;
}

bool CVeskImageDescription::AddChannelDescription(const CVeskChannelDescription& channel, bool replace) {
    const int index = GetIndexOfChannelDescription(channel.ChannelTag);
    if (index < 0) {
        m_Channels.push_back(channel);
        return true;
    }
    if (!replace)
        return false;
    m_Channels[size_t(index)] = channel;
    return true;
}

// Replaces by position without comparing tags; if two channels end up with the same tag, lookups
// by tag find the first.
bool CVeskImageDescription::SetChannelDescription(const CVeskChannelDescription& channel, int index) {
    if (index < 0)
        throw std::out_of_range("channel index");
    m_Channels.at(size_t(index)) = channel;
    return true;
}

bool CVeskImageDescription::IsRGBImage() const {
    return HasChannel(VeskChannelRed) && HasChannel(VeskChannelGreen) && HasChannel(VeskChannelBlue);
}

bool CVeskImageDescription::ChannelsArePlanar() const {
    if (m_Channels.size() < 2)
        return true;
    // Compares the smallest increment with the second channel's offset. Interleaved bytes with
    // increment 3 and offset 1 throw, while increment 1 and offset 262144 pass; equal values throw
    // too.
    if (m_Dimensions.empty() || !(m_Dimensions.front().Increment < m_Channels[1].Offset))
        throw CVeskException(kMissingEntry);
    return true;
}

// Each channel counts as frames of its own, and the first two dimensions form the frame: 3
// channels with sizes 512, 512, 10 and 5 give 3 * 10 * 5 = 150. Without channels the result is 0.
ULONG CVeskImageDescription::GetNumberOfFrames() const {
    ULONG frames = ULONG(m_Channels.size());
    for (size_t i = 2; i < m_Dimensions.size(); ++i)
        frames *= m_Dimensions[i].NumberOfElements;
    return frames;
}

// Adds the distance to the last element, the largest channel offset and the size of one value. For
// 512 x 512 bytes with increments 1 and 512 that is 511 + 261632 + 0 + 1 = 262144.
uint64_t CVeskImageDescription::GetSpannedBytes() const {
    uint64_t bytes = 0;
    for (const CVeskDimensionDescription& dimension : m_Dimensions) {
        // Without this skip, subtracting 1 from an unsigned 0 would wrap to a huge count.
        if (dimension.NumberOfElements == 0)
            continue;
        const uint64_t last = dimension.NumberOfElements - 1;
        const uint64_t bits = last * dimension.Increment.m_Bits;
        // Bits are multiplied out before rounding, so packed values aren't rounded up one by one:
        // 511 steps of 12 bits are 6132 bits, or 767 bytes.
        bytes += last * dimension.Increment.m_Bytes + bits / 8 + (bits % 8 != 0 ? 1 : 0);
    }
    uint64_t largestOffset = 0;
    for (const CVeskChannelDescription& channel : m_Channels)
        largestOffset = std::max(largestOffset, channel.Offset.SpannedBytes());
    const uint64_t valueBytes = m_Channels.empty() ? 1 : (uint64_t(m_Channels.back().Resolution) + 7) / 8;
    return bytes + largestOffset + valueBytes;
}

CXML_DOMNode CVeskImageDescription::ToXML() const {
    CXML_DOMNode node = NewElement(u"ImageDescription");
    CXML_DOMNode channels = node.CreateAndAppendChildNode(NODE_ELEMENT, u"Channels");
    // Each part builds its node in a document of its own, so it is copied into this tree. Both
    // list elements are written even when empty.
    for (const CVeskChannelDescription& channel : m_Channels)
        channels.CopyAndAppendChildNode(channel.ToXML());
    CXML_DOMNode dimensions = node.CreateAndAppendChildNode(NODE_ELEMENT, u"Dimensions");
    for (const CVeskDimensionDescription& dimension : m_Dimensions)
        dimensions.CopyAndAppendChildNode(dimension.ToXML());
    return node;
}

} // namespace KetraVessamo
