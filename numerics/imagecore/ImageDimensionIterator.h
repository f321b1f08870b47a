#pragma once
// Walks several N-dimensional images in lock-step over every position of the dimensions the caller does
// not process whole, like an odometer (the first stepped dimension fastest), and gives each image's
// byte offset and data block at the current position. A dimension an image lacks, or has with one
// element, leaves that image in place while the others move.

#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CMultiBlockIterator;

class CImageDimensionIterator {
public:
    CImageDimensionIterator() = default;
    CImageDimensionIterator(const CImageDimensionIterator&) = delete;
    CImageDimensionIterator& operator=(const CImageDimensionIterator&) = delete;
    virtual ~CImageDimensionIterator();

    // The image's index (0, 1, 2 ... in the order of the calls), -1 for a null image. The image must
    // outlive the iterator's walk.
    int AddImage(const CNDMultiDimImage* image);
    // The kind is not stepped; with the block flag its extent belongs to the data block of a position.
    void ExcludeDimension(uint32_t kind, bool blockDimension = false);
    // Nothing for a null dimension.
    void ExcludeDimensionOf(const CNDDimensionSingle* dimension, bool blockDimension = false);
    // The image walks its dimension of the kind from the last element to the first; false when the image
    // or the kind is not found.
    bool SetReversed(int index, uint32_t kind);
    // Bytes added to the image's every position; false for an index of no image.
    bool SetStartOffset(int index, uint64_t byteOffset);

    // Lays the images out and sets the first position, holding each image's memory locked for reading
    // until Clear. False when there is nothing to iterate or a stepped dimension has two sizes (neither 1).
    bool Start();
    // False after the last position.
    bool Next();

    // The product of the stepped sizes; 1 with none stepped; 0 when not started.
    uint32_t GetPositionCount() const;
    // 0 for an index of no image or when not started.
    uint64_t GetCurrentOffset(int index) const;
    // Bytes from the first to the last sample of the block dimensions not left out, inclusive.
    uint64_t GetBlockSize(int index, const std::vector<uint32_t>& leaveOut = {}) const;
    // The image's dimensions of the excluded kinds not left out, in the order of the exclusions; false
    // when there is none, for an index of no image or when not started.
    bool GetBlockDimensions(int index, std::vector<CNDDimensionSingle>& dimensions,
                            const std::vector<uint32_t>& leaveOut = {}) const;
    // The counters of the stepped dimensions, fastest first; false when not started.
    bool GetPosition(CNDGenericCoordinate& position) const;
    // The image's index in each of its dimensions at the current position (0 in a dimension not
    // stepped); false for an index of no image or when not started.
    bool GetCurrentPosition(int index, CNDGenericCoordinate& position) const;
    // The image's data block at the current position, with one reference the caller releases; null for
    // an index of no image, when not started, or when the store refuses the range.
    KetraVessamo::CVeskMemoryAccess* GetCurrentBlock(int index,
                                                     KetraVessamo::EVeskMemoryFlushMode mode) const;
    // As GetCurrentBlock, with a size in bytes of the caller's choice.
    KetraVessamo::CVeskMemoryAccess* GetBlock(int index, uint64_t byteSize,
                                              KetraVessamo::EVeskMemoryFlushMode mode) const;
    // A view of the image's block dimensions at the current position plus the extra bytes; null when
    // not started, for an index of no image or without block dimensions.
    std::unique_ptr<CNDMultiDimImage> CreateCurrentSubImage(int index,
                                                            const std::vector<uint32_t>& leaveOut = {},
                                                            uint64_t extraOffset = 0) const;
    // A block iterator over every image's current block, its entries numbered as the images; null when
    // not started or when an image has no block dimension.
    std::unique_ptr<CMultiBlockIterator>
    CreateBlockIterator(const std::vector<uint32_t>& leaveOut = {}) const;
    // "t=1.50 s   z=2.0 µm": the stepped dimensions of the first image, slowest first; rotation and
    // angle kinds only with the flag.
    CString GetPositionText(bool includeAll) const;

    // Forgets images, exclusions and layout and releases the memory locks; the block kinds stay.
    void Clear();

private:
    struct Entry {
        uint32_t size = 1;
        int64_t step = 0; // bytes; 0 for a dimension of one element
        uint64_t levelOffset = 0;
        uint32_t kind = 0;
        bool reversed = false;
        uint64_t reverseStart = 0; // bytes from the first to the last element when reversed
    };
    struct Record {
        const CNDMultiDimImage* image;
        std::vector<Entry> entries;
        uint64_t startOffset = 0;
        uint64_t currentOffset = 0;
        uint64_t blockSize = 0;
        VeskHeld<KetraVessamo::CVeskMemoryLock> memoryLock;
    };
    struct Slot {
        std::vector<Entry> entries; // one per image
        bool stepped = true;
        uint32_t size = 1;
        uint32_t counter = 0;
        uint32_t kind = 0;
    };

    bool IsExcluded(uint32_t kind) const;
    const Record* RecordAt(int index) const;
    const Record* ActiveRecordAt(int index) const { return m_active ? RecordAt(index) : nullptr; }
    void ReleaseLayout();

    std::vector<Record> m_records;
    std::vector<uint32_t> m_excluded;
    std::set<uint32_t> m_blockKinds;
    std::vector<Slot> m_slots;
    std::vector<size_t> m_stepped; // indexes of the stepped slots, fastest first
    bool m_active = false;
};

// The binomial weights C(n - 1, k) / 2^(n - 1), k = 0 .. n - 1, which sum to 1; null for n < 1.
std::unique_ptr<double[]> CreateBinomialKernel(int n);
