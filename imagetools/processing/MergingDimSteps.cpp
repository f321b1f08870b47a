/*
 * Places two images and their merged result on common axes and maps every result index to the
 * nearest source element. The step list gathers stride, count, origin and length per dimension;
 * Init turns one source and result pair into a start and step, and BuildTable into offsets. A list
 * of these maps is then walked like an odometer, each dimension caching the summed offset and
 * validity of the slower ones. Reset has to follow filling the list and precede the walk.
 */
#include "imagetools/processing/MergingDimSteps.h"

#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/framework/core/MergeDimList.h"

#include <algorithm>
#include <cmath>

SMergeDimStep CMergeDimStepList::MakeDimStep(CNDDimensionSingle dimension) {
    return SMergeDimStep{dimension.GetStride(), dimension.GetSize(), dimension.GetOrigin().GetValue(),
                         dimension.GetLength().GetValue()};
}

SMergeDimStepTriple CMergeDimStepList::MakeDimStepTriple(CNDDimensionSingle image1, CNDDimensionSingle image2,
                                                         CNDDimensionSingle result) {
    return SMergeDimStepTriple{MakeDimStep(image1), MakeDimStep(image2), MakeDimStep(result)};
}

// Strides and counts come from the dimensions, positions from the entry. Images at 0 and 5, each
// of length 10, give a result from 0 to 15.
void CMergeDimStepList::AddDimension(const CImageToolMergeDimensions& entry, CNDDimensionSingle image1,
                                     CNDDimensionSingle image2, CNDDimensionSingle result) {
    SMergeDimensionEntry place;
    entry.GetEntry(place);
    SMergeDimStepTriple triple = MakeDimStepTriple(image1, image2, result);
    triple.image1.origin = place.Start1;
    triple.image1.length = place.Length1;
    triple.image2.origin = place.Start2;
    triple.image2.length = place.Length2;
    double start = 0.0, end = 0.0;
    MergeUnionRange(place.Start1, place.Length1, place.Start2, place.Length2, start, end);
    triple.result.origin = start;
    triple.result.length = end - start;
    push_back(triple);
}

void CMergeDimStepList::AddChannelDimension(const CImageToolMergeChannels& entry, CNDDimensionSingle image1,
                                            CNDDimensionSingle image2, CNDDimensionSingle result) {
    SMergeChannelEntry place;
    entry.GetEntry(place);
    SMergeDimStepTriple triple = MakeDimStepTriple(image1, image2, result);
    const SMergeChannelLayout layout = MergeChannelLayout(place.start1, int32_t(triple.image1.count),
                                                          place.start2, int32_t(triple.image2.count));
    // Setting each length to its count makes the spacing 1, so channels map one to one, shifted by
    // their first positions.
    triple.image1.origin = double(layout.first1);
    triple.image1.length = triple.image1.count;
    triple.image2.origin = double(layout.first2);
    triple.image2.length = triple.image2.count;
    triple.result.origin = double(std::min(layout.first1, layout.first2));
    triple.result.length = triple.result.count;
    push_back(triple);
}

// Example: a source of 4 elements at origin 2 and a result of 6 at origin 0, both of spacing 1,
// give start -2 and step 1. Result indices 2 to 5 then meet source elements 0 to 3.
bool CMergingDimStepInfo::Init(const SMergeDimStep& source, const SMergeDimStep& result, int32_t factor) {
    m_stride = source.stride;
    m_sourceCount = int32_t(source.count);
    m_count = int32_t(result.count);
    m_index = 0;
    m_factor = factor;
    // Without elements there is no spacing to map by.
    m_empty = source.count == 0 || result.count == 0;
    double resultSpacing = m_empty ? 1.0 : result.length / double(result.count);
    double sourceSpacing = m_empty ? 1.0 : source.length / double(source.count);
    // A source of zero length would divide by zero below; with both spacings at 1, each result
    // index advances one source element.
    if (sourceSpacing == 0.0) {
        sourceSpacing = 1.0;
        resultSpacing = 1.0;
    }
    // The centre of result element 0 in source elements, from the centre of source element 0.
    m_start = ((resultSpacing * 0.5 + result.origin) - (sourceSpacing * 0.5 + source.origin)) *
              (1.0 / sourceSpacing);
    m_step = (1.0 / sourceSpacing) * resultSpacing;
    return BuildTable();
}

bool CMergingDimStepInfo::BuildTable() {
    m_table.assign(size_t(std::max(m_count, 0)), SMergeStepEntry{});
    double position = m_start;
    m_validBegin = m_validEnd = 0;
    for (size_t k = 0; k < m_table.size(); ++k) {
        // Rounds to nearest, halves away from zero. The cast truncates towards zero, so adding 0.5
        // to a negative position would turn -0.7 into element 0, inside the source; subtracting
        // gives -1, outside.
        const int64_t index = int64_t(position > 0 ? position + 0.5 : position - 0.5);
        // Entries outside the source get an offset too, so it may be used only within the valid
        // run.
        m_table[k].offset = int32_t(uint32_t(int64_t(m_stride) * index * m_factor));
        if (!m_empty && index >= 0 && index < m_sourceCount) {
            // Equal bounds mean that no valid index has been found yet, so this one opens the run.
            if (m_validEnd == m_validBegin)
                m_validBegin = int32_t(k);
            m_validEnd = int32_t(k) + 1;
        }
        position += m_step;
    }
    return true;
}

// Goes from the slowest dimension to the fastest, because each base is the sum over all slower
// ones. It also sets the number of dimensions that Next and NextLine step; before the first call
// both return false.
void CMergingDimStepInfoList::Reset() {
    uint32_t offset = 0;
    bool valid = true;
    for (auto info = rbegin(); info != rend(); ++info) {
        info->m_index = 0;
        info->m_baseOffset = offset;
        info->m_baseValid = valid;
        valid = info->GetCurrentOffset(offset);
    }
    m_inUse = int32_t(size());
}

// Wraps dimensions at their end until one can advance. With counts 3 and 2, position (2, 0)
// becomes (0, 1). If all wrap, the walk is over; the bases are then merely cleared, and Reset must
// restore them before another walk.
bool CMergingDimStepInfoList::Carry() {
    if (m_inUse <= 0)
        return false;
    int32_t moved = 0;
    for (;;) {
        CMergingDimStepInfo& info = (*this)[size_t(moved)];
        if (++info.m_index < info.m_count)
            break;
        info.m_index = 0;
        info.m_baseOffset = 0;
        info.m_baseValid = true;
        if (++moved == m_inUse)
            return false;
    }
    // Only the wrapped dimensions need new bases, as nothing slower than the advanced one has
    // changed. Once a position is outside, the offset is no longer updated, so a base offset
    // counts only together with its flag.
    uint32_t offset = 0;
    bool valid = (*this)[size_t(moved)].GetCurrentOffset(offset);
    for (int32_t j = moved - 1; j >= 0; --j) {
        CMergingDimStepInfo& info = (*this)[size_t(j)];
        info.m_baseOffset = offset;
        info.m_baseValid = valid;
        if (valid)
            valid = info.GetCurrentOffset(offset);
    }
    return true;
}

// The line points into the fastest dimension's table and must not be used after that table is
// rebuilt or its element removed.
bool CMergingDimStepInfoList::GetCurrentLine(SMergeStepLine& line) const {
    if (empty()) {
        line = SMergeStepLine();
        return false;
    }
    const CMergingDimStepInfo& fastest = front();
    line.entries = fastest.m_table.data();
    line.count = int32_t(fastest.m_table.size());
    line.validBegin = fastest.m_validBegin;
    line.validEnd = fastest.m_validEnd;
    line.baseOffset = fastest.m_baseOffset;
    line.baseValid = fastest.m_baseValid;
    return true;
}

bool CMergingDimStepInfoList::NextLine() {
    if (m_inUse <= 0)
        return false;
    CMergingDimStepInfo& fastest = front();
    // Moving to the last index makes Carry's increment wrap this dimension at once; the lower
    // bound of 0 lets that work for a count of 0 too.
    fastest.m_index = std::max(fastest.m_count - 1, 0);
    return Carry();
}

// The product starts at 1, so an empty list needs its own return; any dimension without elements
// makes the total 0.
uint32_t CMergingDimStepInfoList::GetTotalCount() const {
    if (empty())
        return 0;
    uint32_t total = 1;
    for (const CMergingDimStepInfo& info : *this)
        total *= uint32_t(std::max(info.m_count, 0));
    return total;
}
