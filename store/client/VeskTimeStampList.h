#pragma once
// One time stamp per frame of an image, bound to the image's description, which bounds how many it holds.

#include "store/client/VeskImageDescription.h"
#include "store/client/VeskTimeStamp.h"
#include "store/client/VessamoClientExport.h"

#include <vector>

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskTimeStampList {
public:
    explicit CVeskTimeStampList(const CVeskImageDescription& description);
    // Keeps the node's first time stamps up to the description's number of frames.
    CVeskTimeStampList(const CVeskImageDescription& description, const CXML_DOMNode& node);
    CVeskTimeStampList(const CVeskTimeStampList&) = default;
    CVeskTimeStampList& operator=(const CVeskTimeStampList&) = default;
    ~CVeskTimeStampList() = default;
    bool operator==(const CVeskTimeStampList& other) const;

    // False once the list holds one stamp per frame.
    bool AddTimeStamp(const CVeskTimeStamp& stamp);
    // CVeskException 0 for an index outside the list.
    const CVeskTimeStamp& GetTimeStamp(int index) const;
    bool SetTimeStamp(int index, const CVeskTimeStamp& stamp);
    int GetNumberOfTimeStamps() const { return int(m_TimeStamps.size()); }
    void RemoveAllTimeStamps() { m_TimeStamps.clear(); }
    bool IsCompatibleWith(const CVeskImageDescription& description) const;

    // The frame of a channel at a position; identifiers the position lacks count as 0. Only the
    // dimensions beyond the two that span one frame count.
    int CalculateFrameIndex(int channelIndex, const CVeskDimIndexMap& position) const;
    // -1 for tag 0 or a tag no channel has.
    int CalculateFrameIndex(EChannelTag tag, const CVeskDimIndexMap& position) const;
    CXML_DOMNode ToXML() const;

private:
    void Initialize(const CVeskImageDescription& description);

    std::vector<CVeskTimeStamp> m_TimeStamps;
    CVeskImageDescription m_Description;
    ULONG m_MaxTimeStamps = 0;
};

} // namespace KetraVessamo
