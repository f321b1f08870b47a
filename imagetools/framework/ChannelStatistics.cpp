/*
 * Gathers minimum, maximum and histogram of one channel at a time and condenses them into a
 * record. ComputeChannelStatistics makes one search object for the image's bit depth and uses it
 * for each channel in turn: SearchChannel resets it and feeds it block by block, then Summarise
 * derives threshold and background mean from its histogram. The record must be taken before the
 * next channel is searched, since the reset discards the histogram.
 */
#include "imagetools/framework/ChannelStatistics.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <algorithm>

namespace {

// Histograms of one bin per value stay within memory up to this depth.
constexpr int32_t kMaxHistogramBits = 16;
// The double nearest 1/255: maps a bin of the 256-bin copy back to sample values.
constexpr double kOneOver255 = 0.00392156862745098;

std::unique_ptr<CAlgorithmMinMaxSearch> CreateSearch(int32_t bits) {
    if (bits < 1 || bits > kMaxHistogramBits)
        return nullptr;
    // Depths of 9 to 16 bits are read as 16-bit samples, so 12-bit data takes the second branch.
    if (bits <= 8)
        return std::make_unique<TCAlgorithmMinMaxSearch<uint8_t>>(uint32_t(bits));
    return std::make_unique<TCAlgorithmMinMaxSearch<uint16_t>>(uint32_t(bits));
}

// Feeds every sample of the channel at the byte offset to the search.
bool SearchChannel(const CNDMultiDimImage* image, uint64_t byteOffset, CAlgorithmMinMaxSearch& search) {
    // The channel dimension is left out of the walk, so the byte offset alone decides which
    // channel is read.
    CDOF_IDList channel;
    channel.Append(NDKind::Channel);
    CMultiBlockIterator walk;
    const int32_t index = walk.AddImageExcluding(image, byteOffset, channel);
    uint32_t samples = 0, step = 0;
    uint64_t blocks = 0;
    if (index < 0 || !walk.Begin(0, samples, blocks) || !walk.GetBlockStride(index, step))
        return false;
    search.Reset();
    // Begin already stands on the first block, hence the test at the end. The block holder goes
    // out of scope before NextBlock moves the walk on.
    do {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> block(
            walk.GetChunkMemory(index, 0, KetraVessamo::VeskFlushNone));
        if (!block || !search.Accumulate(block->GetMemoryPtr(), int32_t(samples), int32_t(step)))
            return false;
    } while (walk.NextBlock(samples));
    return true;
}

SChannelStatistics Summarise(const CAlgorithmMinMaxSearch& search, int32_t bits) {
    // These starting values remain when there is no histogram: the threshold equals the minimum
    // and the background mean is 0. If only the coarse copy is missing, the mean is still
    // computed, with the minimum as threshold.
    SChannelStatistics record{search.GetMinimum(), search.GetMaximum(), search.GetMinimum(), 0};
    const SHistogramData* histogram = search.GetHistogram();
    if (!histogram)
        return record;
    if (const std::unique_ptr<SHistogramData> coarse = histogram->Rebin(2)) {
        const double t = CHistAlgoVariance().ComputeThreshold(*coarse, 1, -1, -1);
        // Scales a bin number to the image's depth: for 12 bits the factor is 4095 / 255 = 16.06,
        // so bin 100 becomes threshold 1605 after truncation.
        const double factor = double(MaxValueOfBits(uint32_t(bits))) * kOneOver255;
        record.threshold = uint32_t(t * factor);
    }
    record.backgroundMean = uint32_t(histogram->Mean(0, int32_t(record.threshold)));
    return record;
}

} // namespace

void CAlgorithmMinMaxSearch::Reset() {
    m_firstBlock = true;
    m_histogram.reset();
    m_minimum = m_maximum = 0;
}

template <typename T>
bool TCAlgorithmMinMaxSearch<T>::Accumulate(const void* data, int32_t count, int32_t step) {
    if (!data || count < 1)
        return false;
    const T* sample = static_cast<const T*>(data);
    // The first sample seeds both extremes; starting from the 0 of Reset, the minimum could never
    // rise above 0. The flag is cleared only once the histogram exists, so a failed creation is
    // tried again on the next call.
    if (m_firstBlock) {
        m_histogram = SHistogramData::Create(this->GetMaxValue() + 1);
        if (!m_histogram)
            return false;
        m_minimum = m_maximum = *sample;
        m_firstBlock = false;
    }
    uint32_t* bins = m_histogram->counts.data();
    const uint32_t binCount = m_histogram->size;
    for (int32_t i = 0; i < count; ++i, sample += step) {
        const uint32_t value = *sample;
        // Samples beyond the image's bit depth have no bin.
        if (value < binCount)
            ++bins[value];
        // Samples without a bin still count here: in 12-bit data a value of 5000 misses the 4096
        // bins but raises the maximum to 5000.
        m_minimum = std::min(m_minimum, value);
        m_maximum = std::max(m_maximum, value);
    }
    return true;
}

template class TCAlgorithmMinMaxSearch<uint8_t>;
template class TCAlgorithmMinMaxSearch<uint16_t>;

bool ComputeChannelStatistics(const CNDMultiDimImage* image, std::vector<SChannelStatistics>& statistics) {
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> channels;
    int32_t bytes = 0;
    if (!analyser.IsImageValid() || !analyser.GetDimensionRange(NDKind::Channel, channels) ||
        !analyser.GetPixelFormatCode(bytes))
        return false;
    const int32_t bits = image->GetBitsPerSample();
    const std::unique_ptr<CAlgorithmMinMaxSearch> search = CreateSearch(bits);
    if (!search)
        return false;
    // The pair holds stride in samples and count. With a stride of 262144 and 2 bytes per sample,
    // channel 2 starts at byte 2 * 262144 * 2 = 1048576.
    for (uint32_t c = 0; c < channels.second; ++c) {
        if (!SearchChannel(image, uint64_t(c) * channels.first * uint64_t(bytes), *search))
            return false;
        statistics.push_back(Summarise(*search, bits));
    }
    return true;
}
