#pragma once
// The times of a series' frames since the series started, kept in the image description's XML document
// as "RelTimeStamp" elements of a "RelativeTime" node; the scan engine writes them, views read them.

#include "store/base/XML_DOMNode.h"

#include <cstdint>
#include <vector>

class CNDAImage;
class CNDImageDescription;

class CNDRelativeTimeStamps {
public:
    struct STimeStamp {
        // Seconds since the start of the series.
        double time = 0.0;
        int32_t frame = 0;
    };

    explicit CNDRelativeTimeStamps(CNDImageDescription* description) : m_description(description) {}
    // The image's own description; none for a null image.
    explicit CNDRelativeTimeStamps(CNDAImage* image);

    // Appends a stamp, making the "RelativeTime" node when missing; false without a description.
    bool AddTimeStamp(const STimeStamp& stamp);
    // 0 without a description or a "RelativeTime" node (none is made).
    int32_t GetCount();
    // False for an index past the stamps, another element or an attribute that cannot be read.
    bool GetTimeStamp(int32_t index, STimeStamp& stamp);
    // Every entry in order, read in one walk over the list; an entry GetTimeStamp cannot read has frame -1.
    std::vector<STimeStamp> GetTimeStamps();

private:
    // The "RelativeTime" node; with mustExist a missing one is not made and false results.
    bool FindNode(bool mustExist);
    static bool ReadStamp(const KetraVessamo::CXML_DOMNode& element, STimeStamp& stamp);

    CNDImageDescription* m_description;
    KetraVessamo::CXML_DOMNode m_node;
};
