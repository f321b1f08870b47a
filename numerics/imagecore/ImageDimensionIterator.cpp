/*
 * Steps through several multi-dimensional images in step, keeping a byte offset for each, and
 * builds the normalised binomial weights of a smoothing kernel. Images are added first, then
 * dimensions excluded, reversed or offset; Start matches the images' dimensions by kind into
 * shared slots and locks their memory. Next then advances the slots like an odometer. Excluded
 * dimensions aren't stepped but form the block, sub-image or nested iterator available at each
 * position. Settings changed after Start take full effect only at the next Start.
 */
#include "numerics/imagecore/ImageDimensionIterator.h"

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <new>

namespace {

// GetPositionText leaves these kinds out unless all are asked for.
constexpr uint32_t kRotationKinds[] = {NDKind::Pack(L'r', L't'), NDKind::Pack(L'N', L'r'), NDKind::Angle,
                                       NDKind::Pack(L'N', L'A')};

// Gives null both for a missing description and for a kind the image doesn't have, so callers need
// one test only.
const CNDDimensionSingle* DimensionOfKind(const CNDImageDescription* description, uint32_t kind) {
    if (!description)
        return nullptr;
    const int32_t index = description->FindDimensionIndex(CNDDegreeOfFreedom(kind));
    return index < 0 ? nullptr : description->GetDimension(index);
}

bool Contains(const std::vector<uint32_t>& kinds, uint32_t kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

CImageDimensionIterator::~CImageDimensionIterator() {
    Clear();
}

// Returns the index by which the other methods address the image, or -1 for null. An image without
// a description is still added, with no dimensions.
int CImageDimensionIterator::AddImage(const CNDMultiDimImage* image) {
    if (!image)
        return -1;
    Record record{image, {}, 0, 0, 0, nullptr};
    KetraVessamo::CThreadLock lock(image->GetImageLock());
    // Sizes and steps are copied here under the image lock, and Start works from this copy.
    // Strides count samples, so they are turned into bytes: a stride of 640 at 2 bytes per sample
    // is a step of 1280.
    const CNDImageDescription* description = image->GetDescription();
    const int64_t bytes = description ? description->GetBytesPerSample() : 0;
    for (int32_t i = 0; description && i < description->GetDimensionCount(); ++i) {
        const CNDDimensionSingle* dimension = description->GetDimension(i);
        Entry entry;
        entry.size = dimension->GetSize();
        entry.step = bytes * int64_t(dimension->GetStride());
        entry.kind = dimension->GetDegreeOfFreedom().GetKind();
        record.entries.push_back(entry);
    }
    m_records.push_back(std::move(record));
    return int(m_records.size() - 1);
}

// An excluded kind is never stepped. Only with blockDimension set does it also count towards the
// byte span from GetBlockSize.
void CImageDimensionIterator::ExcludeDimension(uint32_t kind, bool blockDimension) {
    m_excluded.push_back(kind);
    if (blockDimension)
        m_blockKinds.insert(kind);
}

void CImageDimensionIterator::ExcludeDimensionOf(const CNDDimensionSingle* dimension, bool blockDimension) {
    if (dimension)
        ExcludeDimension(dimension->GetDegreeOfFreedom().GetKind(), blockDimension);
}

// Only sets a mark on the stored entry; Start applies it to its own copy, so starting again
// doesn't flip the direction back.
bool CImageDimensionIterator::SetReversed(int index, uint32_t kind) {
    if (!RecordAt(index))
        return false;
    std::vector<Entry>& entries = m_records[size_t(index)].entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.kind == kind; });
    if (found == entries.end())
        return false;
    found->reversed = true;
    return true;
}

bool CImageDimensionIterator::SetStartOffset(int index, uint64_t byteOffset) {
    if (!RecordAt(index))
        return false;
    m_records[size_t(index)].startOffset = byteOffset;
    return true;
}

bool CImageDimensionIterator::IsExcluded(uint32_t kind) const {
    return Contains(m_excluded, kind);
}

const CImageDimensionIterator::Record* CImageDimensionIterator::RecordAt(int index) const {
    return index >= 0 && size_t(index) < m_records.size() ? &m_records[size_t(index)] : nullptr;
}

// Drops what Start built, including the memory locks, but keeps the images and exclusions so that
// Start can run again.
void CImageDimensionIterator::ReleaseLayout() {
    m_active = false;
    m_slots.clear();
    m_stepped.clear();
    for (Record& record : m_records)
        record.memoryLock.reset();
}

bool CImageDimensionIterator::Start() {
    ReleaseLayout();
    if (m_records.empty())
        return false;
    // The image with the most dimensions supplies the slots and their order, the first of them on
    // a tie. Its first stepped dimension will run fastest.
    const auto longest =
        std::max_element(m_records.begin(), m_records.end(), [](const Record& a, const Record& b) {
            return a.entries.size() < b.entries.size();
        });
    if (longest->entries.empty())
        return false;
    for (const Entry& dimension : longest->entries) {
        Slot slot;
        slot.kind = dimension.kind;
        slot.size = dimension.size;
        slot.stepped = !IsExcluded(dimension.kind);
        m_slots.push_back(std::move(slot));
    }
    for (Slot& slot : m_slots) {
        for (const Record& record : m_records) {
            const auto found = std::find_if(record.entries.begin(), record.entries.end(),
                                            [&](const Entry& entry) { return entry.kind == slot.kind; });
            Entry entry;
            entry.kind = slot.kind;
            if (found != record.entries.end())
                entry = *found;
            // An image that lacks this kind, or has it with size 1, stays where it is while the
            // others advance along the slot.
            if (entry.size <= 1)
                entry.step = 0;
            // A reversed dimension begins at its last element and walks back: size 5 and step 100
            // give a start of 400 and a step of -100. The step of a size 1 dimension is already 0
            // here, so it isn't shifted.
            if (entry.reversed) {
                entry.reverseStart = uint64_t(std::abs(entry.step)) * (entry.size - 1);
                entry.step = -entry.step;
            }
            // A slot of size 1 grows to the first larger size found, so a single plane can be
            // paired with a stack of seven.
            if (slot.size == 1 && entry.size > 1)
                slot.size = entry.size;
            // Stepped sizes must agree, apart from size 1. Excluded dimensions may differ because
            // they are never walked together.
            if (entry.size != slot.size && entry.size > 1 && slot.stepped) {
                ReleaseLayout();
                return false;
            }
            slot.entries.push_back(entry);
        }
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].stepped)
            m_stepped.push_back(i);
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record& record = m_records[i];
        // The lock stays in the record for the whole walk, and past its end, until ReleaseLayout
        // frees it.
        record.memoryLock.reset(record.image->LockMemory(false));
        record.blockSize = GetBlockSize(int(i));
        record.currentOffset = record.startOffset;
        for (const size_t slot : m_stepped)
            record.currentOffset += m_slots[slot].entries[i].reverseStart;
    }
    // Every level starts from the same offset, which already includes the start offset and all
    // reversals.
    for (const size_t slot : m_stepped) {
        m_slots[slot].counter = 0;
        for (size_t i = 0; i < m_records.size(); ++i)
            m_slots[slot].entries[i].levelOffset = m_records[i].currentOffset;
    }
    m_active = true;
    return true;
}

// Moves to the next position, the first stepped slot running fastest. With sizes 3 and 2 and steps
// 10 and 100, the offsets are 0, 10, 20, 100, 110, 120. With nothing to step, Start's position is
// the only one and the first call returns false.
bool CImageDimensionIterator::Next() {
    if (!m_active)
        return false;
    size_t advanced = 0;
    // Every slot that stands on its last element returns to 0 and carries over to the next slower
    // one.
    while (advanced < m_stepped.size() &&
           m_slots[m_stepped[advanced]].counter + 1 >= m_slots[m_stepped[advanced]].size)
        m_slots[m_stepped[advanced++]].counter = 0;
    if (advanced == m_stepped.size()) {
        m_active = false;
        return false;
    }
    Slot& slot = m_slots[m_stepped[advanced]];
    ++slot.counter;
    for (size_t image = 0; image < m_records.size(); ++image) {
        Entry& entry = slot.entries[image];
        // Added as signed numbers since a reversed dimension has a negative step.
        entry.levelOffset = uint64_t(int64_t(entry.levelOffset) + entry.step);
        m_records[image].currentOffset = entry.levelOffset;
        // The faster slots were reset, so they must restart from the new offset. In the example
        // above, level 0 goes from 20 to 100; without this the next step would give 30.
        for (size_t faster = 0; faster < advanced; ++faster)
            m_slots[m_stepped[faster]].entries[image].levelOffset = entry.levelOffset;
    }
    return true;
}

// The product of the stepped sizes: 1 if every dimension is excluded, 0 when no walk is active.
uint32_t CImageDimensionIterator::GetPositionCount() const {
    if (!m_active)
        return 0;
    uint32_t count = 1;
    for (const size_t slot : m_stepped)
        count *= m_slots[slot].size;
    return count;
}

uint64_t CImageDimensionIterator::GetCurrentOffset(int index) const {
    const Record* record = RecordAt(index);
    return record && m_active ? record->currentOffset : 0;
}

// Gives one coordinate per dimension of this image, in the image's own order, so excluded
// dimensions and those of size 1 appear as 0.
bool CImageDimensionIterator::GetCurrentPosition(int index, CNDGenericCoordinate& position) const {
    const Record* record = RecordAt(index);
    if (!record || !m_active)
        return false;
    position.RemoveAll();
    for (const Entry& entry : record->entries) {
        const auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                                       [&](const Slot& candidate) { return candidate.kind == entry.kind; });
        const bool stepped = slot != m_slots.end() && slot->stepped && entry.size > 1;
        position.Add(stepped ? int32_t(slot->counter) : 0);
    }
    return true;
}

// Unlike GetCurrentPosition, this holds the stepped slots alone, fastest first, whichever image is
// meant.
bool CImageDimensionIterator::GetPosition(CNDGenericCoordinate& position) const {
    position.RemoveAll();
    if (!m_active)
        return false;
    for (const size_t slot : m_stepped)
        position.Add(int32_t(m_slots[slot].counter));
    return true;
}

uint64_t CImageDimensionIterator::GetBlockSize(int index, const std::vector<uint32_t>& leaveOut) const {
    const Record* record = RecordAt(index);
    if (!record)
        return 0;
    KetraVessamo::CThreadLock lock(record->image->GetImageLock());
    const CNDImageDescription* description = record->image->GetDescription();
    if (!description)
        return 0;
    // Sums the distance from the first to the last sample, then adds that last one. For 640 by 480
    // with strides 1 and 640: 639 + 479 · 640 + 1 = 307200 samples, or 614400 bytes at 2 bytes
    // each. Gaps between rows are included.
    uint64_t span = 0;
    for (const uint32_t kind : m_excluded)
        if (m_blockKinds.count(kind) && !Contains(leaveOut, kind))
            if (const CNDDimensionSingle* dimension = DimensionOfKind(description, kind))
                span += uint64_t(dimension->GetSize() - 1) * dimension->GetStride();
    return (span + 1) * uint64_t(description->GetBytesPerSample());
}

bool CImageDimensionIterator::GetBlockDimensions(int index, std::vector<CNDDimensionSingle>& dimensions,
                                                 const std::vector<uint32_t>& leaveOut) const {
    dimensions.clear();
    const Record* record = ActiveRecordAt(index);
    if (!record)
        return false;
    KetraVessamo::CThreadLock lock(record->image->GetImageLock());
    const CNDImageDescription* description = record->image->GetDescription();
    // Goes by the order of exclusion, not the image's order, and takes every excluded kind, block
    // dimension or not.
    for (const uint32_t kind : m_excluded) {
        if (Contains(leaveOut, kind))
            continue;
        for (int32_t i = 0; description && i < description->GetDimensionCount(); ++i)
            if (description->GetDimension(i)->GetDegreeOfFreedom().GetKind() == kind)
                dimensions.push_back(*description->GetDimension(i));
    }
    return !dimensions.empty();
}

KetraVessamo::CVeskMemoryAccess*
CImageDimensionIterator::GetCurrentBlock(int index, KetraVessamo::EVeskMemoryFlushMode mode) const {
    const Record* record = RecordAt(index);
    return record ? GetBlock(index, record->blockSize, mode) : nullptr;
}

KetraVessamo::CVeskMemoryAccess*
CImageDimensionIterator::GetBlock(int index, uint64_t byteSize,
                                  KetraVessamo::EVeskMemoryFlushMode mode) const {
    const Record* record = ActiveRecordAt(index);
    // The end of the block is tested in 64 bits before offset and size are narrowed to ULONG
    // below.
    if (!record || record->currentOffset + byteSize > CNDMultiDimImage::kMaxStoredBytes)
        return nullptr;
    return record->image->GetMemoryRangeAccess(ULONG(record->currentOffset), ULONG(byteSize), mode);
}

std::unique_ptr<CNDMultiDimImage>
CImageDimensionIterator::CreateCurrentSubImage(int index, const std::vector<uint32_t>& leaveOut,
                                               uint64_t extraOffset) const {
    std::vector<CNDDimensionSingle> dimensions;
    if (!GetBlockDimensions(index, dimensions, leaveOut))
        return nullptr;
    const Record& record = *RecordAt(index);
    const uint64_t offset = record.currentOffset + extraOffset;
    // CreateSubImage takes a signed 32-bit offset, so anything larger is refused before the cast.
    if (offset > uint64_t(INT32_MAX))
        return nullptr;
    return CImageAnalyser(record.image)
        .CreateSubImage(int32_t(offset),
                        std::deque<CNDDimensionSingle>(dimensions.begin(), dimensions.end()));
}

// Builds an iterator over the excluded dimensions at the current position. The returned index must
// equal i for each image, so that an index means the same image in both iterators; otherwise the
// result is null.
std::unique_ptr<CMultiBlockIterator>
CImageDimensionIterator::CreateBlockIterator(const std::vector<uint32_t>& leaveOut) const {
    if (!m_active)
        return nullptr;
    auto blocks = std::make_unique<CMultiBlockIterator>();
    for (size_t i = 0; i < m_records.size(); ++i) {
        std::vector<CNDDimensionSingle> dimensions;
        if (!GetBlockDimensions(int(i), dimensions, leaveOut) ||
            blocks->AddImageWithDimensions(m_records[i].image, m_records[i].currentOffset, dimensions) !=
                int(i))
            return nullptr;
    }
    return blocks;
}

CString CImageDimensionIterator::GetPositionText(bool includeAll) const {
    CString text;
    if (!m_active || m_records.empty())
        return text;
    const CNDMultiDimImage* first = m_records.front().image;
    KetraVessamo::CThreadLock lock(first->GetImageLock());
    for (size_t k = 0; k < m_stepped.size(); ++k) {
        // Counts back from the end of m_stepped, so the slowest dimension is written first.
        const Slot& slot = m_slots[m_stepped[m_stepped.size() - 1 - k]];
        const CNDDimensionSingle* dimension = DimensionOfKind(first->GetDescription(), slot.kind);
        // A kind the first image lacks becomes Undefined. The test below has to drop it, because
        // dimension is null then and is dereferenced further on.
        const CNDDegreeOfFreedom kind(dimension ? slot.kind : NDKind::Undefined);
        if (!kind.HasRelatedKind())
            continue;
        if (!includeAll && std::find(std::begin(kRotationKinds), std::end(kRotationKinds), slot.kind) !=
                               std::end(kRotationKinds))
            continue;
        if (k > 0)
            text += L"   ";
        text += kind.GetCode() + L"=";
        const CQuantityRange& range = dimension->GetRange();
        // The counter is spread over the full range: index 2 of 5 positions gives the fraction
        // 0.5. A single position has no such fraction and would divide by zero.
        const CQuantity value =
            slot.size > 1 ? range.Interpolate(double(slot.counter) / double(slot.size - 1)) : CQuantity();
        // The difference in decades between the end of the range and the point one size-th into
        // it, so the number follows how finely the dimension is divided.
        const int32_t digits = range.Interpolate(1.0).GetDecade() -
                               range.Interpolate(1.0 / double(dimension->GetSize())).GetDecade();
        text += value.Format(CQuantity::kModeAuto, range.Interpolate(0.5).GetDecade(), digits, 3);
    }
    return text;
}

void CImageDimensionIterator::Clear() {
    ReleaseLayout();
    m_records.clear();
    m_excluded.clear();
}

// Returns row n - 1 of Pascal's triangle scaled to a sum of 1: n = 4 gives 1/8, 3/8, 3/8, 1/8. The
// result is null for n below 1 or when the memory can't be had.
std::unique_ptr<double[]> CreateBinomialKernel(int n) {
    if (n < 1)
        return nullptr;
    std::unique_ptr<double[]> weights(new (std::nothrow) double[size_t(n)]);
    if (!weights)
        return nullptr;
    // Pascal's triangle row by row, each row in place from its end.
    weights[0] = 1.0;
    for (int row = 1; row < n; ++row) {
        weights[row] = 1.0;
        // Runs downwards because each weight needs its left neighbour from the previous row: 1 2 1
        // becomes 1 3 3 1. Going upwards would add values already updated.
        for (int k = row - 1; k > 0; --k)
            weights[k] += weights[k - 1];
    }
    // The weights of row n - 1 add up to 2^(n - 1), so this power of two normalises them.
    const double scale = std::ldexp(1.0, -(n - 1));
    for (int k = 0; k < n; ++k)
        weights[k] *= scale;
    return weights;
}
