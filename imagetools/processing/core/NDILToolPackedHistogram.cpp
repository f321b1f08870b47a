/*
 * Counts how often each combination of channel values occurs in a set of images. Run first calls
 * Prepare, which checks the images, allocates the histogram and picks a worker; CountRegions or
 * CountBlocks then feeds the worker runs with one pointer per channel, and Flush moves over what
 * it still holds. The generic worker writes to the histogram as it goes, while the buffered ones
 * touch it only in Flush. Workers borrow the histogram and the tool, so they must not outlive
 * either.
 */
#include "imagetools/processing/core/NDILToolPackedHistogram.h"

#include "foundation/SystemUtilities.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILCollectionSubSpaceIterator.h"
#include "imagetools/processing/core/PointSetRunIterator.h"
#include "roi/core/PointSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNCREATE(CNDILToolPackedHistogram, CNDILToolCP)

bool CIPWorker::IsAborted() const {
    return m_owner->IsAborted();
}

void CIPWorker::Add(uint32_t count, const uint16_t* tuple) {
    if (!m_histogram->AddCount(count, tuple))
        m_owner->ReportFull();
}

template <typename T> void CIPWorkerGeneric<T>::Process(const BYTE* const* samples, int32_t count) {
    std::array<T, CNDIAPackedHistogram::kMaxChannels> tuple{};
    for (int32_t start = 0; start < count; start += kChunk) {
        if (IsAborted())
            return;
        for (int32_t i = start; i < std::min(count, start + kChunk); ++i) {
            // The offset is in bytes and memcpy makes no demand on alignment: 16-bit sample 3 is
            // read from bytes 6 and 7.
            for (int32_t c = 0; c < m_channels; ++c)
                std::memcpy(&tuple[size_t(c)], samples[c] + size_t(i) * sizeof(T), sizeof(T));
            bool added;
            if constexpr (sizeof(T) == 1)
                added = m_histogram->AddSample8(tuple.data(), m_channels);
            else
                added = m_histogram->AddSample16(tuple.data(), m_channels);
            if (!added)
                m_owner->ReportFull();
        }
    }
}

template class CIPWorkerGeneric<BYTE>;
template class CIPWorkerGeneric<uint16_t>;

bool CIPWorkerBuffer::Init() {
    m_bins.clear();
    try {
        // With three channels this asks for 16777216 * 4 bytes = 64 MiB. If that fails, the false
        // result makes Prepare drop the histogram and Run return false.
        m_bins.assign(GetBinCount(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CIPWorkerBuffer::CanUseBuffer(int64_t samples) const {
    // Both tests are strict. With the default threshold, 6291456 samples still go to the generic
    // worker; for 16777216 bins more than 71303168 bytes must be free.
    return samples > m_owner->GetDenseSampleThreshold() &&
           m_owner->GetFreeMemory() > double(GetBinCount()) * 4 + 4194304.0;
}

// The bins go over in a scattered order (steps of 13), so that the bucket trees are not built from
// sorted keys.
void CIPWorkerBuffer::Flush() {
    const uint32_t bins = uint32_t(m_bins.size());
    // Bins minus empty bins is the number of different tuples, the room asked for before the first
    // insertion.
    m_histogram->Reserve(uint32_t(bins - std::count(m_bins.begin(), m_bins.end(), 0u)));
    uint32_t index = 0, start = 0;
    for (uint32_t visited = 0; visited < bins;) {
        if (IsAborted())
            return;
        for (const uint32_t end = std::min(bins, visited + kChunk); visited < end; ++visited) {
            if (const uint32_t count = m_bins[index]) {
                // Undoes the index built in Process: values 5 and 2 of channels 0 and 1 gave bin 2
                // * 256 + 5 = 517, and 517 & 255 = 5, 517 >> 8 = 2. With two channels the third
                // entry is 0.
                const std::array<uint16_t, 3> key{uint16_t(index & 255), uint16_t((index >> 8) & 255),
                                                  uint16_t(index >> 16)};
                Add(count, key.data());
            }
            index += 13;
            // Past the end, the walk restarts one bin further on, so the starts 0 to 12 together
            // reach each bin once. With 65536 bins the first pass ends at 65533, since 65546 is
            // too high, and the next begins at 1.
            if (index > bins - 1)
                index = ++start;
        }
    }
}

void CIPWorkerBuffer2D8::Process(const BYTE* const* samples, int32_t count) {
    for (int32_t start = 0; start < count; start += kChunk) {
        if (IsAborted())
            return;
        for (int32_t i = start; i < std::min(count, start + kChunk); ++i)
            ++m_bins[size_t(samples[1][i]) * 256 + samples[0][i]];
    }
}

void CIPWorkerBuffer3D8::Process(const BYTE* const* samples, int32_t count) {
    for (int32_t start = 0; start < count; start += kChunk) {
        if (IsAborted())
            return;
        for (int32_t i = start; i < std::min(count, start + kChunk); ++i)
            ++m_bins[(size_t(samples[2][i]) * 256 + samples[1][i]) * 256 + samples[0][i]];
    }
}

// Stores the function without calling it, so memory is measured when CreateWorker asks, not when
// the tool is built.
CNDILToolPackedHistogram::CNDILToolPackedHistogram() : m_freeMemory(GetAvailablePhysicalMemory) {}

// Const because the workers hold a const tool, which is why the flag is mutable; Prepare clears it
// for the next run.
void CNDILToolPackedHistogram::ReportFull() const {
    if (m_reportedFull)
        return;
    m_reportedFull = true;
    Notify(L"Packed Histogram", L"The histogram is full: further value tuples are not counted.");
}

std::unique_ptr<CIPWorker> CNDILToolPackedHistogram::CreateWorker(int32_t channels, int32_t bytes,
                                                                  int64_t samples) {
    CNDIAPackedHistogram* histogram = m_histogram.get();
    if (bytes == 2)
        return std::make_unique<CIPWorkerGeneric<uint16_t>>(histogram, this, channels);
    if (bytes != 1)
        return nullptr;
    // Dense without asking for sample count or free memory: 65536 bins take just 256 KiB.
    if (channels == 2)
        return std::make_unique<CIPWorkerBuffer2D8>(histogram, this);
    if (channels == 3) {
        auto dense = std::make_unique<CIPWorkerBuffer3D8>(histogram, this);
        if (dense->CanUseBuffer(samples))
            return dense;
    }
    return std::make_unique<CIPWorkerGeneric<BYTE>>(histogram, this, channels);
}

bool CNDILToolPackedHistogram::Prepare() {
    m_histogram.reset();
    m_worker.reset();
    m_reportedFull = false;
    CNDImageCollection* source = GetSource();
    const int32_t channels = source ? source->GetCount() : 0;
    if (channels < 1 || channels > CNDIAPackedHistogram::kMaxChannels)
        return false;
    // Every channel is read with the first image's sample count and width.
    const CNDMultiDimImage* first = source->GetAt(0) ? source->GetAt(0)->AsMultiDimImage() : nullptr;
    if (!first)
        return false;
    const int32_t bytes = first->GetDescription()->GetBytesPerSample();
    const int32_t bits = first->GetBitsPerSample();
    if (bytes != 1 && bytes != 2)
        return false;
    const uint64_t samples = first->GetDataSize() / uint64_t(bytes);
    for (int32_t c = 1; c < channels; ++c) {
        const CNDMultiDimImage* image = source->GetAt(c) ? source->GetAt(c)->AsMultiDimImage() : nullptr;
        if (!image || image->GetDescription()->GetBytesPerSample() != bytes ||
            image->GetDataSize() != first->GetDataSize())
            return false;
    }
    // There cannot be more different tuples than samples or possible values: 1000000 samples of
    // two 8-bit channels give min(1000000, 65536, 16777216) = 65536. The power is a double because
    // ten 16-bit channels make 2^160.
    const double tuples = std::pow(std::pow(2.0, bits), channels);
    const uint32_t capacity = uint32_t(std::min<double>({double(samples), tuples, double(kMaxCapacity)}));
    auto histogram = std::make_unique<CNDIAPackedHistogram>();
    histogram->SetReduceFactor(reduceFactor);
    if (!histogram->Allocate(int32_t(capacity), channels, bits, bytes))
        return false;
    m_histogram = std::move(histogram);
    m_worker = CreateWorker(channels, bytes, int64_t(samples));
    if (m_worker && m_worker->Init())
        return true;
    m_histogram.reset();
    return false;
}

void CNDILToolPackedHistogram::CountRegions() {
    CPointSetRunIterator runs;
    runs.SetImages(GetSource());
    runs.SetPointSetList(regions);
    uint32_t length = 0;
    // The loop has no step of its own: the cursor goes to GetRun, which has to move it on and set
    // the length.
    for (PSRunCookie cursor = runs.Begin(); cursor != 0 && !IsAborted();) {
        BYTE* const* samples = runs.GetRun(cursor, length);
        if (!samples)
            break;
        const int32_t channels = GetSource()->GetCount();
        if (std::all_of(samples, samples + channels, [](const BYTE* p) { return p; }))
            m_worker->Process(const_cast<const BYTE* const*>(samples), int32_t(length));
    }
    runs.Destroy();
}

void CNDILToolPackedHistogram::CountBlocks() {
    CNDILCollectionSubSpaceIterator blocks;
    blocks.Attach(GetSource());
    blocks.AttachBlockwise();
    std::array<const BYTE*, CNDIAPackedHistogram::kMaxChannels> samples{};
    for (int32_t index = 0; index < blocks.GetCount() && !IsAborted(); ++index) {
        blocks.SetPosition(index);
        auto views = blocks.CreateSubImages();
        if (!views)
            continue;
        std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> accesses;
        for (int32_t c = 0; c < views->GetCount(); ++c) {
            accesses.emplace_back(
                views->GetAt(c)->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushNone));
            samples[size_t(c)] =
                accesses.back() ? static_cast<const BYTE*>(accesses.back()->GetMemoryPtr()) : nullptr;
        }
        const CNDMultiDimImage* block = views->GetAt(0)->AsMultiDimImage();
        const int64_t count =
            int64_t(block->GetDataSize() / uint64_t(block->GetDescription()->GetBytesPerSample()));
        // A block missing the memory of one channel is left out whole, since its tuples would be
        // incomplete.
        if (std::all_of(samples.begin(), samples.begin() + views->GetCount(),
                        [](const BYTE* p) { return p; }))
            m_worker->Process(samples.data(), int32_t(count));
        // The accesses were taken from the views, so they are let go before the views are
        // released.
        accesses.clear();
        blocks.ReleaseSubImages(std::move(views));
    }
}

bool CNDILToolPackedHistogram::Run(int32_t /*targetMode*/) {
    if (!Prepare())
        return false;
    if (regions && regions->GetCount() > 0)
        CountRegions();
    else
        CountBlocks();
    // Flush has to come before the reset, which destroys the bins. The worker ends here so that it
    // keeps no pointer to a histogram the caller may detach.
    m_worker->Flush();
    m_worker.reset();
    return true;
}
