#pragma once
// The walk of a merge result over both source images: for every degree of freedom where it lies in
// image 1, in image 2 and in the result, and per result index the nearest source element as a table of
// offsets with the run of indices inside the source, stepped for all degrees of freedom together like an
// odometer.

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

// The nearest source element of one result index: its offset. Whether it lies inside the source is
// told by the table's run of valid indices, so that a line's offsets lie densely for the loop over them.
struct SMergeStepEntry {
    int32_t offset = 0;
};

// The positions along the fastest dimension at the current position of the slower ones: position i
// lies at entries[i].offset + baseOffset and is inside the image when i lies from validBegin to before
// validEnd and baseValid.
struct SMergeStepLine {
    const SMergeStepEntry* entries = nullptr;
    int32_t count = 0;
    int32_t validBegin = 0;
    int32_t validEnd = 0;
    uint32_t baseOffset = 0;
    bool baseValid = false;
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
    bool GetCurrentOffset(uint32_t& offset) const {
        if (m_index < 0 || size_t(m_index) >= m_table.size()) {
            offset = m_baseOffset;
            return false;
        }
        offset = uint32_t(m_table[size_t(m_index)].offset) + m_baseOffset;
        return m_index >= m_validBegin && m_index < m_validEnd && m_baseValid;
    }
    // The table entry of a result index.
    bool IsValidAt(int32_t index) const { return index >= m_validBegin && index < m_validEnd; }
    int32_t GetOffsetAt(int32_t index) const { return m_table.at(size_t(index)).offset; }
    int32_t GetCount() const { return m_count; }

private:
    friend class CMergingDimStepInfoList;

    std::vector<SMergeStepEntry> m_table;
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
    // The run of valid table entries, the only ones: the nearest source element moves monotonically with
    // the index.
    int32_t m_validBegin = 0;
    int32_t m_validEnd = 0;
};

// The step infos of all degrees of freedom of one image, the first moving fastest. A walk goes position
// by position (GetCurrentOffset, Next) or line by line along the fastest dimension (GetCurrentLine,
// NextLine), which leaves the inner loop over a line to the caller.
class CMergingDimStepInfoList : public std::deque<CMergingDimStepInfo> {
public:
    // Every index to 0.
    void Reset();
    // The next position; false after the last.
    bool Next() {
        // The fastest dimension moves alone but at its end.
        if (m_inUse > 0) {
            CMergingDimStepInfo& fastest = front();
            if (fastest.m_index + 1 < fastest.m_count) {
                ++fastest.m_index;
                return true;
            }
        }
        return Carry();
    }
    // The product of all counts; 0 for an empty list.
    uint32_t GetTotalCount() const;
    // 0 and true for an empty list.
    bool GetCurrentOffset(uint32_t& offset) const {
        if (empty()) {
            offset = 0;
            return true;
        }
        return front().GetCurrentOffset(offset);
    }
    // The line of the current position, from its first position; false for an empty list.
    bool GetCurrentLine(SMergeStepLine& line) const;
    // The first position of the next line; false after the last.
    bool NextLine();

private:
    // The next position where the fastest dimension is at its end.
    bool Carry();

    int32_t m_inUse = 0;
};
