#pragma once
// The walk of a merge result over both source images: for every degree of freedom where it lies in
// image 1, in image 2 and in the result, and per result index the nearest source element as a table of
// (valid, offset), stepped for all degrees of freedom together like an odometer.

#include "imagemodel/NDDimensionSingle.h"

#include <cstdint>
#include <deque>
#include <vector>

class CImageToolMergeChannels;
class CImageToolMergeDimensions;

struct SMergeDimStep {
    uint32_t stride = 0; // samples between successive elements
    uint32_t count = 0;
    double origin = 0.0;
    double length = 0.0;
};

struct SMergeDimStepTriple {
    SMergeDimStep image1;
    SMergeDimStep image2;
    SMergeDimStep result;
};

class CMergeDimStepList : public std::deque<SMergeDimStepTriple> {
public:
    static SMergeDimStep MakeDimStep(CNDDimensionSingle dimension);
    static SMergeDimStepTriple MakeDimStepTriple(CNDDimensionSingle image1, CNDDimensionSingle image2,
                                                 CNDDimensionSingle result);
    // Each image at its place of the entry; the result over the hull of both.
    void AddDimension(const CImageToolMergeDimensions& entry, CNDDimensionSingle image1,
                      CNDDimensionSingle image2, CNDDimensionSingle result);
    // The channels of both images on one axis of spacing 1, from the entry's first channels; neither
    // block starts after the other's end.
    void AddChannelDimension(const CImageToolMergeChannels& entry, CNDDimensionSingle image1,
                             CNDDimensionSingle image2, CNDDimensionSingle result);
};

// The nearest-neighbour map of the result's indices along one dimension onto a source's elements.
class CMergingDimStepInfo {
public:
    virtual ~CMergingDimStepInfo() = default;

    // Factor multiplies every offset (bytes per sample gives byte offsets). A dimension without
    // elements maps every result index as outside.
    bool Init(const SMergeDimStep& source, const SMergeDimStep& result, int32_t factor);
    bool BuildTable();
    // The current index's offset plus those of the dimensions that move slower; true when the position
    // lies inside the source in every one of them.
    bool GetCurrentOffset(uint32_t& offset) const;
    // The table entry of a result index.
    bool IsValidAt(int32_t index) const { return m_table.at(size_t(index)).valid; }
    int32_t GetOffsetAt(int32_t index) const { return m_table.at(size_t(index)).offset; }
    int32_t GetCount() const { return m_count; }

private:
    friend class CMergingDimStepInfoList;
    struct SEntry {
        bool valid = false;
        int32_t offset = 0;
    };

    std::vector<SEntry> m_table;
    uint32_t m_stride = 0;
    int32_t m_sourceCount = 0;
    double m_start = 0.0;
    double m_step = 0.0;
    int32_t m_count = 0;
    int32_t m_index = 0;
    uint32_t m_baseOffset = 0;
    bool m_baseValid = true;
    int32_t m_factor = 1;
    bool m_empty = false;
};

// The step infos of all degrees of freedom of one image, the first moving fastest.
class CMergingDimStepInfoList : public std::deque<CMergingDimStepInfo> {
public:
    // Every index to 0.
    void Reset();
    // The next position; false after the last.
    bool Next();
    // The product of all counts; 0 for an empty list.
    uint32_t GetTotalCount() const;
    // 0 and true for an empty list.
    bool GetCurrentOffset(uint32_t& offset) const;

private:
    int32_t m_inUse = 0;
};
