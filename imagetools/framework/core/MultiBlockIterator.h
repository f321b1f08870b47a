#pragma once
// Walks several images in lock-step, in long runs with a constant step: the block is the longest group
// of dimensions that every image stores without gaps and in the same order; each block is cut into
// chunks of a chosen length, and an odometer steps over the remaining (outer) dimensions, the first
// outer kind fastest. For every chunk it gives each image's memory and its sample step. Every image's
// memory stays locked for reading from its registration until the iterator goes.

#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/DOFOrderList.h"
#include "store/client/VeskMemoryAccess.h"

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class CNDDimensionSingle;
class CNDMultiDimImage;

struct SMultiBlockDim {
    uint32_t stride = 0; // samples
    uint32_t size = 0;
    uint32_t kind = 0;
    // An outer dimension, walked by the odometer rather than part of the block.
    bool counted = false;
};

// One registered image: its dimensions sorted by stride, smallest first (those of size 1 left out).
class CMultiBlockImage {
public:
    // Refused for a kind recorded already; a dimension of size 1 is accepted without being kept.
    bool AddDimension(const SMultiBlockDim& dimension);
    void MarkCountedKinds(const CDOF_IDList& kinds);
    // The kinds of the uncounted dimensions that follow each other without a gap, in stride order.
    bool CollectContiguousKinds(CDOF_IDList& kinds) const;
    // Samples per block over the kinds (the others become counted) and the smallest of their strides.
    uint64_t ComputeBlock(const CDOF_IDList& kinds);
    const SMultiBlockDim* FindCountedDimension(uint32_t kind) const;

    std::deque<SMultiBlockDim> dimensions;
    const CNDMultiDimImage* image = nullptr;
    uint32_t bytesPerSample = 0;
    uint32_t blockStride = 0;
    uint64_t baseOffset = 0; // bytes
    VeskHeld<KetraVessamo::CVeskMemoryLock> memoryLock;
};

class CMultiBlockImageList {
public:
    using KindSizes = std::vector<std::pair<uint32_t, uint32_t>>;

    int32_t GetImageCount() const { return int32_t(m_images.size()); }

protected:
    // Finds the block kinds common to all images and the outer kinds with their sizes.
    bool Analyse(CDOF_IDList& outerKinds, KindSizes& sizes);
    bool BuildOrder(CDOF_OrderList& order, KindSizes& sizes) const;
    bool IntersectBlockKinds(CDOF_IDList& kinds) const;
    // False for a kind recorded with another size.
    static bool RecordKindSize(KindSizes& sizes, uint32_t kind, uint32_t size);

    std::deque<CMultiBlockImage> m_images;
    uint32_t m_blockLength = 1;
    uint64_t m_blockCount = 1;
    int32_t m_counterCount = 0;
};

class CMultiBlockIterator : public CMultiBlockImageList {
public:
    // Samples per chunk when Begin is asked for 0.
    static constexpr uint32_t kDefaultChunkLength = 52428800;
    // The chunk memory of an image too large to be kept mapped whole is mapped in windows of at least
    // this many bytes.
    static constexpr uint64_t kMinimumWindow = 1048576;

    CMultiBlockIterator() = default;
    // Each registers the image as the main one.
    explicit CMultiBlockIterator(const CNDMultiDimImage* image);
    CMultiBlockIterator(const CNDMultiDimImage* image, uint64_t baseOffset,
                        const std::array<std::pair<uint32_t, uint32_t>, 3>& strideAndSize);
    CMultiBlockIterator(const CMultiBlockIterator&) = delete;
    CMultiBlockIterator& operator=(const CMultiBlockIterator&) = delete;
    virtual ~CMultiBlockIterator();

    // Each answers the image's index, or -1 when it cannot be registered (nothing is then added).
    int32_t AddImage(const CNDMultiDimImage* image);
    int32_t AddImageExcluding(const CNDMultiDimImage* image, uint64_t baseOffset,
                              const CDOF_IDList& excluded);
    // The dimension records come from the list instead of the image's description.
    int32_t AddImageWithDimensions(const CNDMultiDimImage* image, uint64_t baseOffset,
                                   const std::vector<CNDDimensionSingle>& dimensions);
    // Dimensions x, y and z of the (stride, size) pairs, in samples.
    int32_t AddImageWithLayout(const CNDMultiDimImage* image, uint64_t baseOffset,
                               const std::array<std::pair<uint32_t, uint32_t>, 3>& strideAndSize);
    int32_t GetMainIndex() const { return m_mainIndex; }

    bool Prepare();
    // Starts the walk at the first chunk; false when the images do not walk together.
    bool Begin(uint32_t chunkLength, uint32_t& chunkSamples, uint64_t& blockCount);
    bool BeginMain(uint32_t chunkLength, uint32_t& mainStride, uint32_t& chunkSamples, uint64_t& blockCount);
    // The next chunk; false after the last one.
    bool NextBlock(uint32_t& chunkSamples);
    bool IsRunning() const { return m_running; }

    // 0 when not running.
    uint32_t GetBlockLength() const { return m_running ? m_blockLength : 0; }
    // Samples between successive samples of a block; false when not running or for no entry.
    bool GetBlockStride(int32_t index, uint32_t& stride) const;
    // Bytes from the image's memory start to its current block; 0 when not running or for no entry.
    uint64_t GetEntryOffset(int32_t index) const;
    // The current chunk's span in samples and its byte offset inside the current block.
    void GetChunkExtent(int32_t index, uint64_t& span, uint64_t& byteOffset) const;
    // The memory of the current chunk of the image, the first sample at its pointer, with one reference
    // the caller releases; null when not running, for no entry, or when it cannot be mapped.
    KetraVessamo::CVeskMemoryAccess* GetChunkMemory(int32_t index, uint64_t extraOffset,
                                                    KetraVessamo::EVeskMemoryFlushMode mode);
    // The current chunk's first sample in the window the iterator holds of the image, without an
    // access of its own: for loops over many short chunks. Valid until the next chunk of the image is
    // asked for or the iterator goes; writes count when the window ends. Null as for GetChunkMemory.
    BYTE* GetChunkPointer(int32_t index, uint64_t extraOffset, KetraVessamo::EVeskMemoryFlushMode mode);

private:
    struct SEntry {
        uint64_t currentOffset = 0;
        uint64_t baseOffset = 0;
        uint32_t blockStride = 0;
        const CNDMultiDimImage* image = nullptr;
        VeskHeld<KetraVessamo::CVeskMemoryAccess> cached;
        KetraVessamo::EVeskMemoryFlushMode cachedMode = KetraVessamo::VeskFlushNone;
    };
    struct SCounter {
        uint32_t size = 0;
        uint32_t index = 0;
        uint32_t kind = 0;
        // Per image: the byte step of this dimension and the image's running offset at this counter.
        std::vector<std::pair<uint64_t, uint64_t>> steps;
    };

    // Appends the record, fills it through the callback and keeps it when that succeeds.
    template <typename Fill> int32_t Register(const CNDMultiDimImage* image, uint64_t baseOffset, Fill fill);
    bool BuildCounters(const CDOF_IDList& outerKinds, const KindSizes& sizes);
    void BuildEntries();
    bool IsEntry(int32_t index) const { return index >= 0 && index < int32_t(m_entries.size()); }
    // The image's window holding the current chunk, moved along offset bytes, for the mode, and the
    // chunk's start and size in bytes; null when not running, for no entry, or when it cannot be mapped.
    KetraVessamo::CVeskMemoryAccess* ChunkWindow(int32_t index, uint64_t extraOffset,
                                                 KetraVessamo::EVeskMemoryFlushMode mode, uint64_t& start,
                                                 uint64_t& size);

    bool m_running = false;
    bool m_needsPreparation = true;
    uint32_t m_chunkLength = 0;
    uint32_t m_chunkPosition = 0;
    std::vector<SEntry> m_entries;
    std::vector<SCounter> m_counters; // index 0 moves fastest
    int32_t m_mainIndex = -1;
};
