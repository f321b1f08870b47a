/*
 * Keeps counts per bin, derives statistics, rebinned copies and histogram images from them, and
 * picks thresholds by trying candidate bins. The statistics cut their bin range to the histogram
 * first, so ends outside it are accepted and an empty range sums to zero. Both threshold methods
 * take the same path: Prepare copies the counts and finds the non-empty ends, SearchRange turns
 * the caller's limits into candidates, and the method scores the two classes on either side of
 * each candidate. SearchRange reads the ends that Prepare stored, so Prepare has to run first.
 */
#include "imagetools/processing/HistogramData.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Bins a … b limited to the histogram; empty when a > b.
struct SBinRange {
    int32_t a, b;
};

// For size 0 the upper end becomes -1 while the lower end is at least 0, so loops over the result
// do not run.
SBinRange Clamp(int32_t a, int32_t b, uint32_t size) {
    return {std::max(a, 0), std::min(b, int32_t(size) - 1)};
}

// 1000 × log10(count + 1), from a table made once for the small counts that most bins hold.
double DisplayValue(uint32_t count) {
    constexpr uint32_t kTabled = 4096;
    // Filled on the first call only; C++ makes the initialisation of a local static thread-safe.
    static const std::vector<double> table = [] {
        std::vector<double> values(kTabled);
        for (uint32_t i = 0; i < kTabled; ++i)
            values[i] = 1000.0 * std::log10(double(i) + 1.0);
        return values;
    }();
    return count < kTabled ? table[count] : 1000.0 * std::log10(double(count) + 1.0);
}

// Widens the samples to 32 bits. There is no bounds check here: the caller ensures that data holds
// count samples and that counts has room for them.
template <typename Sample> void ReadCounts(const BYTE* data, uint32_t count, std::vector<uint32_t>& counts) {
    const auto* samples = reinterpret_cast<const Sample*>(data);
    for (uint32_t i = 0; i < count; ++i)
        counts[i] = uint32_t(samples[i]);
}

} // namespace

bool SHistogramData::Init(uint32_t binCount) {
    try {
        counts.assign(binCount, 0);
        values.assign(binCount, 0.0);
    } catch (const std::bad_alloc&) {
        // Either vector may have failed, so both are emptied and size goes to 0; the other methods
        // index the vectors up to size.
        counts.clear();
        values.clear();
        size = 0;
        return false;
    }
    size = binCount;
    return true;
}

std::unique_ptr<SHistogramData> SHistogramData::Create(uint32_t binCount) {
    auto histogram = std::make_unique<SHistogramData>();
    return histogram->Init(binCount) ? std::move(histogram) : nullptr;
}

void SHistogramData::Clear() {
    std::fill(counts.begin(), counts.end(), 0u);
    std::fill(values.begin(), values.end(), 0.0);
}

double SHistogramData::SumCounts(int32_t a, int32_t b) const {
    const SBinRange r = Clamp(a, b, size);
    // Summed as double because the total of many 32-bit counts can exceed 32 bits.
    double sum = 0;
    for (int32_t i = r.a; i <= r.b; ++i)
        sum += counts[size_t(i)];
    return sum;
}

// For counts {0, 2, 6} over bins 0 to 2 the sum is 8 and the moment 1·2 + 2·6 = 14, which gives a
// mean of 1.75.
double SHistogramData::Mean(int32_t a, int32_t b, uint32_t* count) const {
    const SBinRange r = Clamp(a, b, size);
    double sum = 0, moment = 0;
    for (int32_t i = r.a; i <= r.b; ++i) {
        sum += counts[size_t(i)];
        moment += double(i) * counts[size_t(i)];
    }
    if (count)
        *count = uint32_t(sum);
    return sum > 0 ? moment / sum : 0.0;
}

// Takes a second pass once Mean has delivered the centre. Counts {0, 2, 6} with mean 1.75 give
// (0.75²·2 + 0.25²·6) / 8 = 0.1875; the divisor is the full count, not count - 1.
double SHistogramData::Variance(int32_t a, int32_t b, double* mean) const {
    uint32_t count = 0;
    const double m = Mean(a, b, &count);
    if (mean)
        *mean = m;
    if (count == 0)
        return 0.0;
    const SBinRange r = Clamp(a, b, size);
    double sum = 0;
    for (int32_t i = r.a; i <= r.b; ++i)
        sum += (double(i) - m) * (double(i) - m) * counts[size_t(i)];
    return sum / count;
}

double SHistogramData::Entropy(int32_t a, int32_t b) const {
    const SBinRange r = Clamp(a, b, size);
    // The tiny terms keep the division defined for a range without counts and keep log away from 0
    // for an empty bin. The logarithm is natural, so two equally filled bins give about 0.693.
    const double total = SumCounts(r.a, r.b) + 1e-20;
    double entropy = 0;
    for (int32_t i = r.a; i <= r.b; ++i) {
        const double x = counts[size_t(i)] / total + 1e-20;
        entropy -= x * std::log(x);
    }
    return entropy;
}

// With counts {0, 0, 5, 0, 0} and limit 0 the result is low = 1 and high = 3: the ends are the
// last bins of the quiet runs, not the first bins above the limit.
void SHistogramData::FindRange(int32_t& low, int32_t& high, uint32_t limit) const {
    low = 0;
    high = int32_t(size) - 1;
    if (size == 0)
        return;
    if (counts[0] <= limit)
        while (low + 1 < int32_t(size) && counts[size_t(low) + 1] <= limit)
            ++low;
    if (counts[size - 1] <= limit)
        while (high > low && counts[size_t(high) - 1] <= limit)
            --high;
}

std::unique_ptr<SHistogramData> SHistogramData::Rebin(int32_t mode) const {
    const uint32_t newSize = mode == 1 ? 128u : mode == 2 ? 256u : size;
    uint32_t shift = 0;
    if (newSize < size) {
        if (newSize == 0 || size % newSize != 0 || !std::has_single_bit(size / newSize))
            return nullptr;
        // Folding 65536 bins into 256 gives a ratio of 256 and a shift of 8, so old bin 1000 lands
        // in new bin 3. When the histogram does not shrink, the shift stays 0 and surplus new bins
        // remain empty.
        shift = uint32_t(std::countr_zero(size / newSize));
    }
    std::unique_ptr<SHistogramData> result = Create(newSize);
    if (!result)
        return nullptr;
    // Just the counts are folded; the display values of the result stay zero until ComputeValues
    // is called on it.
    for (uint32_t i = 0; i < size; ++i)
        if ((i >> shift) < newSize)
            result->counts[i >> shift] += counts[i];
    return result;
}

bool SHistogramData::FromHistogramImage(const CNDMultiDimImage& image) {
    CNDDimensionSingle axis;
    if (image.GetDimensionCount() != 1 || !image.GetDimension(0, axis))
        return false;
    const int32_t bits = image.GetBitsPerSample();
    const uint32_t bytes = bits <= 8 ? 1u : bits <= 16 ? 2u : bits <= 32 ? 4u : 0u;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // Init comes last in the chain, so an image rejected by the earlier tests leaves the present
    // counts untouched. The size is compared in 64 bits because bins times bytes could wrap in 32.
    if (bytes == 0 || !data || uint64_t(axis.GetSize()) * bytes > data->GetSize() || !Init(axis.GetSize()))
        return false;
    if (bytes == 1)
        ReadCounts<uint8_t>(data->GetMemoryPtr(), size, counts);
    else if (bytes == 2)
        ReadCounts<uint16_t>(data->GetMemoryPtr(), size, counts);
    else
        ReadCounts<uint32_t>(data->GetMemoryPtr(), size, counts);
    ComputeValues();
    return true;
}

void SHistogramData::ComputeValues() {
    for (uint32_t i = 0; i < size; ++i)
        values[i] = DisplayValue(counts[i]);
}

std::unique_ptr<CNDMultiDimImage> SHistogramData::CreateHistogramImage(const SHistogramData& histogram,
                                                                       bool fromValues) {
    auto image = std::make_unique<CNDMultiDimImage>();
    CNDDimensionSingle axis;
    axis.GetDegreeOfFreedom().SetKind(NDKind::X);
    axis.SetSize(histogram.size);
    image->AddDimension(axis, 0);
    CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    samples.SetKind(NDSampleKind::Single);
    if (!image->CreateData())
        return nullptr;
    image->SetNameAndComment(L"Hist", L"");
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data || data->GetSize() < uint64_t(histogram.size) * 4)
        return nullptr;
    auto* target = reinterpret_cast<uint32_t*>(data->GetMemoryPtr());
    // The conversion drops the fraction: a count of 1 has the display value 301.03 and is stored
    // as 301.
    for (uint32_t i = 0; i < histogram.size; ++i)
        target[i] = fromValues ? uint32_t(histogram.values[i]) : histogram.counts[i];
    return image;
}

void CHistAlgoBase::Prepare(const SHistogramData& histogram) {
    // The buffers take their size from the first histogram and are reused afterwards.
    if (m_counts.empty()) {
        m_size = histogram.size;
        m_counts.assign(m_size, 0);
        m_p.assign(m_size, 0.0);
    }
    // Reset on each call, since the ends of the previous histogram would otherwise survive; both
    // stay -1 when there are no counts.
    m_first = m_last = -1;
    const uint32_t n = std::min(m_size, histogram.size);
    std::copy_n(histogram.counts.begin(), n, m_counts.begin());
    for (uint32_t i = 0; i < n; ++i)
        if (m_counts[i] != 0) {
            if (m_first < 0)
                m_first = int32_t(i);
            m_last = int32_t(i);
        }
}

void CHistAlgoBase::SearchRange(int32_t from, int32_t to, int32_t& lo, int32_t& hi) const {
    // The default end is filled in before the swap, otherwise a negative end would be exchanged
    // with the start. For (-1, -1) and counts in bins 10 to 200 this gives lo = 10 and hi = 200.
    if (to < 0)
        to = m_last;
    if (from > to)
        std::swap(from, to);
    lo = std::max(from, m_first);
    hi = std::min(to, m_last);
}

double CHistAlgoEntropy::ComputeThreshold(const SHistogramData& histogram, int32_t, int32_t from,
                                          int32_t to) {
    Prepare(histogram);
    int32_t lo = 0, hi = 0;
    SearchRange(from, to, lo, hi);
    double best = 0;
    int32_t result = lo;
    // Bin t belongs to the lower class, and stopping before hi leaves at least one bin for the
    // upper one. With a single non-empty bin the loop does not run and lo is returned. Each
    // candidate rescans both classes, so the cost grows with the square of the range.
    for (int32_t t = lo; t < hi; ++t) {
        const double e = histogram.Entropy(m_first, t) + histogram.Entropy(t + 1, m_last);
        if (e > best) {
            best = e;
            result = t;
        }
    }
    return result;
}

void CHistAlgoVariance::ClassMoments(int32_t a, int32_t b, double& weight, double& weightedVariance) const {
    double moment = 0;
    weight = 0;
    for (int32_t i = a; i <= b; ++i) {
        weight += m_p[size_t(i)];
        moment += double(i) * m_p[size_t(i)];
    }
    weightedVariance = 0;
    // A class without weight has no mean; the caller recognises it by the zero weight.
    if (weight == 0)
        return;
    const double mean = moment / weight;
    for (int32_t i = a; i <= b; ++i)
        weightedVariance += (double(i) - mean) * (double(i) - mean) * m_p[size_t(i)];
}

double CHistAlgoVariance::ComputeThreshold(const SHistogramData& histogram, int32_t, int32_t from,
                                           int32_t to) {
    Prepare(histogram);
    double total = 0;
    for (uint32_t c : m_counts)
        total += c;
    // Turns the counts into shares of the total, which ClassMoments reads from m_p; this has to be
    // done before the search. Without counts the shares are simply zero.
    for (uint32_t i = 0; i < m_size; ++i)
        m_p[i] = total > 0 ? m_counts[i] / total : double(m_counts[i]);
    int32_t lo = 0, hi = 0;
    SearchRange(from, to, lo, hi);
    double best = 1.7e308;
    // This is also the result when the range is too narrow for a candidate. With lo = 10 and hi =
    // 20 the candidates are 11 to 17.
    int32_t result = lo + 1;
    for (int32_t t = lo + 1; t + 1 < hi - 1; ++t) {
        double w0 = 0, w1 = 0, v0 = 0, v1 = 0;
        ClassMoments(m_first, t, w0, v0);
        ClassMoments(t + 1, m_last, w1, v1);
        if (w0 == 0 || w1 == 0)
            return 0;
        // w·s with s = Σ (i − m)²·p / w is the weighted sum itself.
        const double within = v0 + v1;
        if (within < best) {
            best = within;
            result = t;
        }
    }
    return result;
}
