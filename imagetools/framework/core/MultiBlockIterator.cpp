/*
 * Walks several images in step and hands out matching runs of samples as chunks. Registering an
 * image records its dimensions by rising stride; Analyse then finds the kinds that lie without
 * gaps and in the same order in all the images, which form the block, and leaves the other kinds
 * to counters. Begin stands on the first chunk, NextBlock moves on, and the chunk accessors map
 * memory for the current position, so they work only between a successful Begin and the NextBlock
 * that returns false. Image records, entries and each counter's steps share one index, the one
 * registration returned.
 */
#include "imagetools/framework/core/MultiBlockIterator.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "store/base/VeskException.h"
#include "store/client/KeptViews.h"

#include <algorithm>
#include <limits>

namespace {

bool RecordOf(const CNDDimensionSingle& dimension, SMultiBlockDim& record) {
    record.kind = dimension.GetDegreeOfFreedom().GetKind();
    record.stride = dimension.GetStride();
    record.size = dimension.GetSize();
    return record.kind != NDKind::Undefined;
}

} // namespace

// Image records

bool CMultiBlockImage::AddDimension(const SMultiBlockDim& dimension) {
    if (std::any_of(dimensions.begin(), dimensions.end(),
                    [&](const SMultiBlockDim& other) { return other.kind == dimension.kind; }))
        return false;
    // One element never moves the position, so it needs no record, and an image that has such a
    // dimension matches one that lacks it.
    if (dimension.size == 1)
        return true;
    // Inserting before the first larger stride keeps the list sorted, which CollectContiguousKinds
    // and the comparison by position in BuildOrder rely on.
    const auto larger = std::find_if(dimensions.begin(), dimensions.end(), [&](const SMultiBlockDim& other) {
        return other.stride > dimension.stride;
    });
    SMultiBlockDim record = dimension;
    record.counted = false;
    dimensions.insert(larger, record);
    return true;
}

void CMultiBlockImage::MarkCountedKinds(const CDOF_IDList& kinds) {
    for (SMultiBlockDim& dimension : dimensions)
        if (kinds.Contains(dimension.kind))
            dimension.counted = true;
}

bool CMultiBlockImage::CollectContiguousKinds(CDOF_IDList& kinds) const {
    if (dimensions.empty())
        return false;
    bool first = true;
    uint64_t expected = 0;
    for (const SMultiBlockDim& dimension : dimensions) {
        if (dimension.counted)
            continue;
        // The first uncounted dimension may have any stride, such as 3 in interleaved data; each
        // later one must begin where the one before it ends. X with size 512 and stride 1 calls
        // for stride 512 next, so a Y with stride 520 ends the run after X.
        if (first)
            expected = dimension.stride;
        else if (dimension.stride != expected)
            break;
        first = false;
        kinds.Append(dimension.kind);
        expected = uint64_t(dimension.size) * dimension.stride;
    }
    return true;
}

uint64_t CMultiBlockImage::ComputeBlock(const CDOF_IDList& kinds) {
    // Zero stands for no stride found yet. It remains when none of the kinds is in the block,
    // which then is a single sample.
    blockStride = 0;
    uint64_t length = 1;
    for (SMultiBlockDim& dimension : dimensions) {
        if (kinds.Contains(dimension.kind)) {
            length *= dimension.size;
            blockStride = blockStride == 0 ? dimension.stride : std::min(blockStride, dimension.stride);
        } else {
            // BuildCounters later finds these kinds through FindCountedDimension, which looks at
            // marked dimensions only.
            dimension.counted = true;
        }
    }
    return length;
}

const SMultiBlockDim* CMultiBlockImage::FindCountedDimension(uint32_t kind) const {
    for (const SMultiBlockDim& dimension : dimensions)
        if (dimension.counted && dimension.kind == kind)
            return &dimension;
    return nullptr;
}

// Analysis of the registered images

bool CMultiBlockImageList::RecordKindSize(KindSizes& sizes, uint32_t kind, uint32_t size) {
    const auto found =
        std::find_if(sizes.begin(), sizes.end(), [&](const auto& entry) { return entry.first == kind; });
    if (found == sizes.end()) {
        // The sizes keep the order in which kinds first appear, and Analyse passes it on as the
        // order of the counters, the first being the fastest.
        sizes.emplace_back(kind, size);
        return true;
    }
    return found->second == size;
}

bool CMultiBlockImageList::BuildOrder(CDOF_OrderList& order, KindSizes& sizes) const {
    order.RemoveAll();
    if (m_images.empty())
        return false;
    size_t common = m_images.front().dimensions.size();
    for (const CMultiBlockImage& image : m_images)
        common = std::min(common, image.dimensions.size());
    // The first image's kinds are recorded too, so that a kind only it has is walked as well, and a
    // lone image with gaps is walked whole.
    for (const SMultiBlockDim& dimension : m_images.front().dimensions)
        if (!RecordKindSize(sizes, dimension.kind, dimension.size))
            return false;
    for (size_t i = 1; i < m_images.size(); ++i) {
        const auto& first = m_images.front().dimensions;
        const auto& other = m_images[i].dimensions;
        for (size_t j = 0; j < common; ++j) {
            // Kinds at different places in the stride order cannot share a block, so both go to
            // the counters. X, Y against Y, X puts both there and leaves blocks of one sample.
            if (first[j].kind != other[j].kind) {
                order.Add(other[j].kind);
                order.Add(first[j].kind);
            }
            if (!RecordKindSize(sizes, other[j].kind, other[j].size))
                return false;
        }
        // Dimensions past the length of the shortest record have no counterpart at their place in
        // that image, so counters walk them.
        for (size_t j = common; j < other.size(); ++j) {
            order.Add(other[j].kind);
            if (!RecordKindSize(sizes, other[j].kind, other[j].size))
                return false;
        }
    }
    return true;
}

bool CMultiBlockImageList::IntersectBlockKinds(CDOF_IDList& kinds) const {
    kinds.RemoveAll();
    if (m_images.empty() || !m_images.front().CollectContiguousKinds(kinds))
        return false;
    for (size_t i = 1; i < m_images.size(); ++i) {
        CDOF_IDList own;
        m_images[i].CollectContiguousKinds(own);
        CDOF_IDList common;
        // The shortest run decides: if one image is contiguous over X and Y and another over X
        // alone, X remains.
        for (uint32_t kind : kinds.Kinds())
            if (own.Contains(kind))
                common.Append(kind);
        kinds = common;
    }
    return true;
}

bool CMultiBlockImageList::Analyse(CDOF_IDList& outerKinds, KindSizes& sizes) {
    outerKinds.RemoveAll();
    sizes.clear();
    CDOF_OrderList order;
    if (!BuildOrder(order, sizes))
        return false;
    m_blockLength = 1;
    m_blockCount = 1;
    m_counterCount = 0;
    if (m_images.front().dimensions.empty())
        return true;
    // This must come before the runs are collected, since CollectContiguousKinds passes over
    // marked kinds.
    for (CMultiBlockImage& image : m_images)
        image.MarkCountedKinds(order);
    CDOF_IDList blockKinds;
    if (!IntersectBlockKinds(blockKinds))
        return false;
    for (size_t i = 0; i < m_images.size(); ++i) {
        const uint64_t length = m_images[i].ComputeBlock(blockKinds);
        // One chunk length serves all the images, so their blocks must hold the same number of
        // samples, and that number must fit 32 bits.
        if (length > std::numeric_limits<uint32_t>::max() || (i > 0 && length != m_blockLength))
            return false;
        m_blockLength = uint32_t(length);
    }
    // With X 512, Y 512, Z 10 and T 5 and a block of X and Y, the block has 262144 samples, and
    // counters for Z and T make 10 * 5 = 50 blocks.
    for (const auto& [kind, size] : sizes) {
        if (blockKinds.Contains(kind))
            continue;
        outerKinds.Append(kind);
        ++m_counterCount;
        m_blockCount *= size;
    }
    return true;
}

// The walk

CMultiBlockIterator::CMultiBlockIterator(const CNDMultiDimImage* image) {
    m_mainIndex = AddImage(image);
}

CMultiBlockIterator::CMultiBlockIterator(const CNDMultiDimImage* image, uint64_t baseOffset,
                                         const std::array<std::pair<uint32_t, uint32_t>, 3>& strideAndSize) {
    m_mainIndex = AddImageWithLayout(image, baseOffset, strideAndSize);
}

CMultiBlockIterator::~CMultiBlockIterator() = default;

template <typename Fill>
int32_t CMultiBlockIterator::Register(const CNDMultiDimImage* image, uint64_t baseOffset, Fill fill) {
    if (!CImageAnalyser(image).IsImageValid())
        return -1;
    CMultiBlockImage& record = m_images.emplace_back();
    record.image = image;
    record.baseOffset = baseOffset;
    record.bytesPerSample = uint32_t(image->GetDescription()->GetBytesPerSample());
    record.memoryLock.reset(image->LockMemory(false));
    // A failed fill drops the whole record and its memory lock; as it was the last one, indices
    // already handed out stay right.
    if (!fill(record)) {
        m_images.pop_back();
        return -1;
    }
    // Another image can change the block and the counters, so the next Begin must prepare again.
    m_needsPreparation = true;
    return int32_t(m_images.size()) - 1;
}

int32_t CMultiBlockIterator::AddImage(const CNDMultiDimImage* image) {
    return AddImageExcluding(image, 0, CDOF_IDList());
}

int32_t CMultiBlockIterator::AddImageExcluding(const CNDMultiDimImage* image, uint64_t baseOffset,
                                               const CDOF_IDList& excluded) {
    return Register(image, baseOffset, [&](CMultiBlockImage& record) {
        const CImageAnalyser analyser(image);
        bool recorded = true;
        for (int32_t i = 0; i < analyser.GetDimensionCount(); ++i) {
            uint32_t kind = 0;
            CNDDimensionSingle dimension;
            SMultiBlockDim entry;
            if (!analyser.GetDimensionDOF(i, kind)) {
                recorded = false;
                continue;
            }
            // An excluded kind is not walked; the position along it is the one baseOffset selects,
            // for instance one channel.
            if (excluded.Contains(kind))
                continue;
            recorded = analyser.FindDimension(kind, dimension) && RecordOf(dimension, entry) &&
                       record.AddDimension(entry) && recorded;
        }
        return recorded;
    });
}

int32_t CMultiBlockIterator::AddImageWithDimensions(const CNDMultiDimImage* image, uint64_t baseOffset,
                                                    const std::vector<CNDDimensionSingle>& dimensions) {
    if (dimensions.empty())
        return -1;
    return Register(image, baseOffset, [&](CMultiBlockImage& record) {
        bool recorded = true;
        for (const CNDDimensionSingle& dimension : dimensions) {
            SMultiBlockDim entry;
            recorded = RecordOf(dimension, entry) && record.AddDimension(entry) && recorded;
        }
        return recorded;
    });
}

int32_t
CMultiBlockIterator::AddImageWithLayout(const CNDMultiDimImage* image, uint64_t baseOffset,
                                        const std::array<std::pair<uint32_t, uint32_t>, 3>& strideAndSize) {
    std::vector<CNDDimensionSingle> dimensions(3);
    const std::array<uint32_t, 3> kinds{NDKind::X, NDKind::Y, NDKind::Z};
    for (size_t i = 0; i < 3; ++i) {
        dimensions[i].GetDegreeOfFreedom().SetKind(kinds[i]);
        dimensions[i].SetStride(strideAndSize[i].first);
        dimensions[i].SetSize(strideAndSize[i].second);
    }
    return AddImageWithDimensions(image, baseOffset, dimensions);
}

bool CMultiBlockIterator::Prepare() {
    if (m_running)
        return false;
    CDOF_IDList outerKinds;
    KindSizes sizes;
    if (!Analyse(outerKinds, sizes) || !BuildCounters(outerKinds, sizes))
        return false;
    BuildEntries();
    // Cleared on success only, so that a Begin after a failed preparation tries it again.
    m_needsPreparation = false;
    return true;
}

bool CMultiBlockIterator::BuildCounters(const CDOF_IDList& outerKinds, const KindSizes& sizes) {
    m_counters.clear();
    if (m_images.empty())
        return false;
    for (uint32_t kind : outerKinds.Kinds()) {
        const auto found =
            std::find_if(sizes.begin(), sizes.end(), [&](const auto& entry) { return entry.first == kind; });
        if (found == sizes.end())
            return false;
        SCounter& counter = m_counters.emplace_back();
        counter.kind = kind;
        counter.size = found->second;
        for (const CMultiBlockImage& image : m_images) {
            const SMultiBlockDim* dimension = image.FindCountedDimension(kind);
            if (dimension && dimension->size != counter.size)
                return false;
            // Steps are in bytes: stride 262144 at 2 bytes per sample moves 524288. An image
            // without the kind gets step 0 and so shows the same block again, as a single plane
            // does beside a stack.
            const uint64_t step = dimension ? uint64_t(image.bytesPerSample) * dimension->stride : 0;
            counter.steps.emplace_back(step, 0);
        }
    }
    return true;
}

void CMultiBlockIterator::BuildEntries() {
    // Entries are rebuilt in image order, which keeps the indices equal; windows cached in the old
    // entries go with them.
    m_entries.clear();
    for (const CMultiBlockImage& image : m_images) {
        SEntry& entry = m_entries.emplace_back();
        entry.baseOffset = image.baseOffset;
        entry.blockStride = image.blockStride;
        entry.image = image.image;
    }
}

bool CMultiBlockIterator::Begin(uint32_t chunkLength, uint32_t& chunkSamples, uint64_t& blockCount) {
    // Prepare refuses while a walk is running, so the flag has to be cleared first.
    m_running = false;
    m_chunkLength = chunkLength == 0 ? kDefaultChunkLength : chunkLength;
    m_chunkPosition = 0;
    if (m_needsPreparation && !Prepare())
        return false;
    if (m_entries.empty())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_entries[i].currentOffset = m_entries[i].baseOffset;
        for (SCounter& counter : m_counters)
            counter.steps[i].second = m_entries[i].baseOffset;
    }
    // A walk abandoned part-way starts again from its first block.
    for (SCounter& counter : m_counters)
        counter.index = 0;
    // The first chunk is current once this returns, so it has to be processed before the first
    // call of NextBlock.
    chunkSamples = std::min(m_chunkLength, m_blockLength);
    blockCount = m_blockCount;
    m_running = true;
    return true;
}

bool CMultiBlockIterator::BeginMain(uint32_t chunkLength, uint32_t& mainStride, uint32_t& chunkSamples,
                                    uint64_t& blockCount) {
    return Begin(chunkLength, chunkSamples, blockCount) && GetBlockStride(m_mainIndex, mainStride);
}

bool CMultiBlockIterator::NextBlock(uint32_t& chunkSamples) {
    if (!m_running)
        return false;
    // A block of 1000 samples in chunks of 400 is read at positions 0, 400 and 800 with 400, 400
    // and 200 samples; position 1200 lies past the block, so the walk goes on to the next one.
    const uint64_t position = uint64_t(m_chunkPosition) + m_chunkLength;
    chunkSamples = m_chunkLength;
    if (position < m_blockLength) {
        m_chunkPosition = uint32_t(position);
        if (position + m_chunkLength > m_blockLength)
            chunkSamples = m_blockLength - m_chunkPosition;
        return true;
    }
    m_chunkPosition = 0;
    chunkSamples = std::min(m_chunkLength, m_blockLength);
    // The counters turn like an odometer: the first with room left advances and those before it
    // restart. With sizes 3 and 2, the indices (2, 0) are followed by (0, 1).
    const auto advancing = std::find_if(m_counters.begin(), m_counters.end(), [](const SCounter& counter) {
        return counter.index + 1 < counter.size;
    });
    if (advancing == m_counters.end()) {
        // From here on entry offsets read 0 and the chunk accessors return null until another
        // Begin.
        m_running = false;
        return false;
    }
    ++advancing->index;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The second value is the offset with this counter at its index and the faster ones at 0,
        // so one added step gives the new block's start without a sum over all counters.
        advancing->steps[i].second += advancing->steps[i].first;
        m_entries[i].currentOffset = advancing->steps[i].second;
    }
    for (auto counter = m_counters.begin(); counter != advancing; ++counter) {
        counter->index = 0;
        // The faster counters continue from the new block; with their old offsets the next step
        // would land back in the previous round.
        for (size_t i = 0; i < m_entries.size(); ++i)
            counter->steps[i].second = m_entries[i].currentOffset;
    }
    return true;
}

bool CMultiBlockIterator::GetBlockStride(int32_t index, uint32_t& stride) const {
    if (!m_running || !IsEntry(index))
        return false;
    stride = m_entries[size_t(index)].blockStride;
    return true;
}

uint64_t CMultiBlockIterator::GetEntryOffset(int32_t index) const {
    return m_running && IsEntry(index) ? m_entries[size_t(index)].currentOffset : 0;
}

void CMultiBlockIterator::GetChunkExtent(int32_t index, uint64_t& span, uint64_t& byteOffset) const {
    const SEntry& entry = m_entries[size_t(index)];
    const uint64_t samples = std::min<uint64_t>(m_chunkLength, m_blockLength - m_chunkPosition);
    // Strides count samples, and the span reaches from the first sample to the last: 100 samples
    // at stride 3 span 297. At 2 bytes per sample ChunkWindow then asks for 2 * 298 = 596 bytes,
    // ending with the last sample instead of a full stride later.
    span = samples > 1 ? (samples - 1) * entry.blockStride : 0;
    byteOffset = uint64_t(entry.blockStride) * m_images[size_t(index)].bytesPerSample * m_chunkPosition;
}

KetraVessamo::CVeskMemoryAccess* CMultiBlockIterator::ChunkWindow(int32_t index, uint64_t extraOffset,
                                                                  KetraVessamo::EVeskMemoryFlushMode mode,
                                                                  uint64_t& start, uint64_t& size) {
    if (!m_running || !IsEntry(index))
        return nullptr;
    SEntry& entry = m_entries[size_t(index)];
    uint64_t span = 0, byteOffset = 0;
    GetChunkExtent(index, span, byteOffset);
    start = entry.currentOffset + byteOffset + extraOffset;
    size = uint64_t(m_images[size_t(index)].bytesPerSample) * (span + 1);
    if (start + size > CNDMultiDimImage::kMaxStoredBytes)
        return nullptr;
    // A window mapped for reading only is not written through, so that its writes are not lost.
    if (entry.cached && mode <= entry.cachedMode && entry.cached->GetSubRange(ULONG(start), ULONG(size)))
        return entry.cached.get();
    // The total starts at the end of the request, so limiting a window to it below cannot cut off
    // requested bytes.
    uint64_t total = start + size;
    if (KetraVessamo::CVeskImage* data = entry.image->GetDataObject()) {
        total = std::max<uint64_t>(total, data->GetMemorySize());
        data->Release();
    }
    // Memory small enough to be kept mapped is mapped whole: every chunk then lies in the one view that
    // the whole image's accesses share and keep, so that pages faulted in already (a fresh target's, or
    // those of the image's last whole access) are not faulted in again through windows of their own.
    uint64_t windowStart = start, windowSize = size;
    if (total <= KetraVessamo::CKeptViews::kMostBytes) {
        windowStart = 0;
        windowSize = total;
    } else if (size < kMinimumWindow) {
        // A small chunk gets a wider window, so that following chunks can fall inside it and reuse
        // the mapping; near the end of the memory the window stops at the total.
        windowSize = std::min(start + kMinimumWindow, total) - start;
    }
    KetraVessamo::CVeskMemoryAccess* window = nullptr;
    try {
        window = entry.image->GetMemoryRangeAccess(ULONG(windowStart), ULONG(windowSize), mode);
    } catch (const KetraVessamo::CVeskException&) {
        return nullptr;
    }
    if (!window)
        return nullptr;
    // The previous window is given up only once the new mapping has succeeded. The entry owns the
    // window; callers must not delete what ChunkWindow returns.
    entry.cached.reset(window);
    entry.cachedMode = mode;
    return window;
}

KetraVessamo::CVeskMemoryAccess*
CMultiBlockIterator::GetChunkMemory(int32_t index, uint64_t extraOffset,
                                    KetraVessamo::EVeskMemoryFlushMode mode) {
    uint64_t start = 0, size = 0;
    KetraVessamo::CVeskMemoryAccess* window = ChunkWindow(index, extraOffset, mode, start, size);
    // The start counts from the beginning of the image's memory even when the window begins later,
    // in a cached window as in a new one.
    return window ? window->GetSubAccess(ULONG(start), ULONG(size)) : nullptr;
}

BYTE* CMultiBlockIterator::GetChunkPointer(int32_t index, uint64_t extraOffset,
                                           KetraVessamo::EVeskMemoryFlushMode mode) {
    uint64_t start = 0, size = 0;
    KetraVessamo::CVeskMemoryAccess* window = ChunkWindow(index, extraOffset, mode, start, size);
    // The pointer lies in the window the entry holds. A later request for the same image can
    // replace that window, so the pointer has to be fetched anew for each chunk.
    return window ? window->GetSubRange(ULONG(start), ULONG(size)) : nullptr;
}
