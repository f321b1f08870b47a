#pragma once
// The ordered dimensions of an image (at most 15; dimension 0 varies fastest) with the stride of each
// in samples.

#include "foundation/IODataBlockGenerator.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDGenericCoordinate.h"

#include <memory>
#include <vector>

namespace KetraVessamo {
class CVeskImageDescription;
}

class CNDDimensionArray {
public:
    static constexpr int32_t kMaxDimensions = 15;
    static constexpr DWORD kVersion = 2000;

    CNDDimensionArray() = default;
    CNDDimensionArray(const CNDDimensionArray& other) { *this = other; }
    // Always dense, whatever the other's strides.
    CNDDimensionArray& operator=(const CNDDimensionArray& other);
    // A dimension whose check fails here is logged: a destructor that throws ends the program.
    virtual ~CNDDimensionArray();
    // The dense dimensions of a stored image with a channel dimension "ch" placed where the channel
    // offsets say the channels lie.
    static std::unique_ptr<CNDDimensionArray>
    FromVesk(const KetraVessamo::CVeskImageDescription& description);

    int32_t GetCount() const { return int32_t(m_dimensions.size()); }
    // Raises std::invalid_argument for an index outside the dimensions.
    CNDDimensionSingle* GetDimension(int32_t index) const;
    // Appends a copy with the stride; stride 0 continues densely after the last dimension. False,
    // adding nothing, when the array is full.
    bool Add(const CNDDimensionSingle& dimension, uint32_t stride);
    bool Remove(int32_t index);
    void RemoveAll();
    int32_t FindDimension(const CNDDegreeOfFreedom& degreeOfFreedom) const;
    CNDDimensionSingle* GetChannelDimension() const;
    bool IsDensePacked() const;
    // The samples that the dimensions span, gaps between strides included.
    uint64_t GetDataSpan() const;
    // Sets the size of dimension i and makes the later strides dense after it.
    bool SetSizeAndStrides(int32_t index, uint32_t size);
    // Divides every size by its factor, rounded up; false, changing nothing, for a missing or zero
    // factor.
    bool ReduceSizes(const CNDGenericCoordinate& factors);
    // The first n dimensions, dense or with their strides; null when n exceeds the count.
    std::unique_ptr<CNDDimensionArray> CopyPart(int32_t count, bool dense) const;
    bool operator==(const CNDDimensionArray& other) const;
    bool IsCompatible(const CNDDimensionArray& other) const;
    // A dense copy whose channel dimension has size 1; null for an empty array or a channel that the
    // channel dimension does not have.
    std::unique_ptr<CNDDimensionArray> CreateSingleChannelCopy(int32_t channel) const;
    // Dimensions without a physical extent re-expressed in resolution elements of their related kind.
    std::unique_ptr<CNDDimensionArray> CreateReselArray() const;
    // The leading dimensions that the range covers whole, and the rest of the range to walk.
    bool SplitRange(const CNDGenericRange& range, std::unique_ptr<CNDGenericRange>& rest,
                    std::unique_ptr<CNDDimensionArray>& leading) const;

    bool Write(CIODataBlockGenerator& generator) const;
    // The largest size of a dimension: callers count elements in signed 32 bits.
    static constexpr uint32_t kMaxSize = 0x7FFFFFFF;

    // Appends the dimensions read, dense. False for another version, more dimensions than fit, a
    // count that does not fit the bytes left, a kind outside the table, or a size of 0 or above
    // kMaxSize; the problem, when given, then says why as said of the image ("has dimension 1 of
    // size 0").
    bool Read(CIODataBlockGenerator& generator, CString* problem = nullptr);

private:
    std::vector<std::unique_ptr<CNDDimensionSingle>> m_dimensions;
};
