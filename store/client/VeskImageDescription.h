#pragma once
// The layout of an image element's memory as kept in its XML data: dimensions with their sizes,
// physical extents and increments, and channels with their data types, ranges and offsets.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"
#include "store/base/XML_DOMNode.h"
#include "store/client/VessamoClientExport.h"

#include <map>
#include <vector>

namespace KetraVessamo {

// The image model's dimension identifiers; 0 is no dimension.
enum EDimIdentifier : int32_t { VeskDimNone = 0 };
// The channel tags; 0 is no tag, 1 to 3 the channels of an RGB image.
enum EChannelTag : int32_t {
    VeskChannelNone = 0,
    VeskChannelRed = 1,
    VeskChannelGreen = 2,
    VeskChannelBlue = 3
};

// The distance in memory between neighbouring values, or a channel's offset: bytes plus bits.
class VESSAMO_CLIENT_API CVeskMemoryIncrement {
public:
    CVeskMemoryIncrement(ULONG bytes = 0, ULONG bits = 0) : m_Bytes(bytes), m_Bits(bits) {}
    bool operator==(const CVeskMemoryIncrement& other) const = default;
    bool operator<(const CVeskMemoryIncrement& other) const;
    // The whole bytes the value's start lies in: bytes, the whole bytes of the bits, one more for a rest.
    uint64_t SpannedBytes() const;

    ULONG m_Bytes;
    ULONG m_Bits;
};

class VESSAMO_CLIENT_API CVeskDimensionDescription {
public:
    CVeskDimensionDescription() = default;
    explicit CVeskDimensionDescription(const CXML_DOMNode& node);
    bool operator==(const CVeskDimensionDescription& other) const = default;
    bool operator<(const CVeskDimensionDescription& other) const { return Increment < other.Increment; }
    CXML_DOMNode ToXML() const;

    EDimIdentifier DimID = VeskDimNone;
    ULONG NumberOfElements = 0;
    double Origin = 0;
    double Length = 0;
    CVeskString Unit;
    CVeskMemoryIncrement Increment;
};

class VESSAMO_CLIENT_API CVeskChannelDescription {
public:
    CVeskChannelDescription() = default;
    explicit CVeskChannelDescription(const CXML_DOMNode& node);
    bool operator==(const CVeskChannelDescription& other) const = default;
    CXML_DOMNode ToXML() const;

    int32_t DataType = 0;
    EChannelTag ChannelTag = VeskChannelNone;
    ULONG Resolution = 8;
    CVeskString NameOfMeasuredQuantity;
    double Min = 0;
    double Max = 255;
    CVeskString Unit;
    CVeskString LUTName;
    bool IsLUTInverted = false;
    CVeskMemoryIncrement Offset;
};

// A position in an N-dimensional image; an identifier not yet present reads as 0 and is added.
class VESSAMO_CLIENT_API CVeskDimIndexMap {
public:
    int& operator[](EDimIdentifier id) { return m_Entries[id]; }
    int& operator[](EDimIdentifier id) const { return m_Entries[id]; }
    bool empty() const { return m_Entries.empty(); }
    void clear() { m_Entries.clear(); }

private:
    mutable std::map<EDimIdentifier, int> m_Entries;
};

class VESSAMO_CLIENT_API CVeskImageDescription {
public:
    CVeskImageDescription() = default;
    // Raises CVeskException 0 for a node that is not an "ImageDescription".
    explicit CVeskImageDescription(const CXML_DOMNode& node);
    CVeskImageDescription(const CVeskImageDescription&) = default;
    CVeskImageDescription& operator=(const CVeskImageDescription&) = default;
    virtual ~CVeskImageDescription() = default;
    bool operator==(const CVeskImageDescription& other) const;

    int GetNumberOfDimensions() const { return int(m_Dimensions.size()); }
    int GetNumberOfChannels() const { return int(m_Channels.size()); }
    // An index outside the list raises std::out_of_range.
    const CVeskDimensionDescription& GetDimDescription(int index) const;
    const CVeskChannelDescription& GetChannelDescription(int index) const;
    // CVeskException 0 when there is none.
    const CVeskDimensionDescription& GetDimDescription(EDimIdentifier id) const;
    const CVeskChannelDescription& GetChannelDescription(EChannelTag tag) const;
    bool HasDimension(EDimIdentifier id) const { return GetIndexOfDimDescription(id) >= 0; }
    bool HasChannel(EChannelTag tag) const { return GetIndexOfChannelDescription(tag) >= 0; }

    // Dimensions stay sorted by increment, so the first two span one frame.
    bool AddDimDescription(const CVeskDimensionDescription& dimension, bool replace);
    bool AddChannelDescription(const CVeskChannelDescription& channel, bool replace);
    bool SetChannelDescription(const CVeskChannelDescription& channel, int index);
    void RemoveAllDimDescriptions() { m_Dimensions.clear(); }
    void RemoveAllChannelDescriptions() { m_Channels.clear(); }

    bool IsRGBImage() const;
    // True with fewer than two channels; with more, CVeskException 0 unless the channels lie one frame
    // plane after another.
    bool ChannelsArePlanar() const;
    ULONG GetNumberOfFrames() const;
    // The bytes an image of this layout spans from its first byte, in 64 bits so that nothing wraps.
    uint64_t GetSpannedBytes() const;
    CXML_DOMNode ToXML() const;

private:
    int GetIndexOfDimDescription(EDimIdentifier id) const;
    int GetIndexOfChannelDescription(EChannelTag tag) const;
    void SortDimensions();

    std::vector<CVeskDimensionDescription> m_Dimensions;
    std::vector<CVeskChannelDescription> m_Channels;
};

} // namespace KetraVessamo
