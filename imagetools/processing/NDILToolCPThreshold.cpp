/*
 * Reduces the samples of each channel to a few gray levels, or keeps the samples inside a range
 * and zeroes the rest. Run goes through the source collection, adds a target of the same bit depth
 * for each image and hands both to Process through the two analysers. Process walks the image pair
 * once per channel, with Prepare turning that channel's range into integer bounds and Apply
 * classifying each block. Prepare must come before Apply, because the classes and the lookup table
 * belong to one channel at a time.
 */
#include "imagetools/processing/NDILToolCPThreshold.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Samples of gray images: one byte up to 8 bits, two up to 16.
constexpr int32_t kMaxThresholdBits = 16;

// Rounds halves away from zero: 127.5 gives 128 and -2.5 gives -3. The cast truncates towards
// zero, hence the separate offset for each sign.
double Nearest(double x) {
    return x > 0 ? double(int64_t(x + 0.5)) : double(int64_t(x - 0.5));
}

std::unique_ptr<CThresholdAlgo> CreateAlgorithm(int32_t bits) {
    if (bits < 1 || bits > kMaxThresholdBits)
        return nullptr;
    // The split at 8 bits must match the bytes per sample chosen in CreateTargetDescription, since
    // the algorithm reads and writes image memory through these types.
    if (bits <= 8)
        return std::make_unique<TCThresholdAlgo<uint8_t, uint8_t>>(uint32_t(bits), uint32_t(bits));
    return std::make_unique<TCThresholdAlgo<uint16_t, uint16_t>>(uint32_t(bits), uint32_t(bits));
}

} // namespace

void SThresholdRange::Set(uint32_t channelIndex, double lowerBound, double upperBound) {
    channel = channelIndex;
    lower = lowerBound;
    upper = upperBound;
}

void SThresholdRange::Get(uint32_t& channelIndex, double& lowerBound, double& upperBound) const {
    channelIndex = channel;
    lowerBound = lower;
    upperBound = upper;
}

IMPLEMENT_DYNAMIC(CNDILToolCPThresholdBase, CObject)

bool CNDILToolCPThresholdBase::CheckParameters() {
    // Run divides by the image count and relies on this test to exclude an empty collection.
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPThresholdBase::CreateTargetDescription(int32_t bits) const {
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    if (!source)
        return nullptr;
    std::unique_ptr<CNDImageDescription> description =
        source->Copy(false, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyTimeInfo |
                                CNDImageDescription::kCopyChannelAttachment);
    // The depth is set on the copy, so the source's description stays as it is. 8 bits take one
    // byte per sample, 12 bits take two.
    if (description) {
        description->SetBytesPerSample(bits <= 8 ? 1 : 2);
        description->SetBitsPerSample(bits);
    }
    return description;
}

CNDMultiDimImage* CNDILToolCPThresholdBase::CreateTargetImage(int32_t bits) {
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription(bits);
    auto target = std::make_unique<CNDMultiDimImage>();
    if (!description || !target->SetDescription(*description) || !target->CreateData())
        return nullptr;
    const CNDMultiDimImage* source = m_sourceAnalyser.GetImage();
    target->SetNameAndComment(source->GetName(), source->GetComment());
    // The pointer is released only after the collection has accepted the image; when Add fails,
    // the unique_ptr still deletes it.
    if (!GetTarget()->Add(target.get()))
        return nullptr;
    return target.release();
}

std::pair<uint32_t, uint32_t> CNDILToolCPThresholdBase::ChannelRange(const CImageAnalyser& analyser) {
    std::pair<uint32_t, uint32_t> range;
    // The first value serves as the stride and the second as the number of channels. An image
    // without a channel dimension counts as one channel with stride 0, so Process still makes one
    // pass, from offset 0.
    return analyser.GetDimensionRange(NDKind::Channel, range) ? range : std::pair<uint32_t, uint32_t>(0, 1);
}

uint64_t CNDILToolCPThresholdBase::ChannelStep(const CImageAnalyser& analyser) {
    int32_t bytes = 0;
    analyser.GetPixelFormatCode(bytes);
    // The distance in bytes between the same sample of neighbouring channels. With stride 1 and 2
    // bytes, channel 3 starts at byte 6.
    return uint64_t(ChannelRange(analyser).first) * uint64_t(bytes);
}

bool CNDILToolCPThresholdBase::Run(int32_t) {
    // Failure is assumed until the first target exists, so an abort before the first image makes
    // Run return false.
    m_failed = true;
    if (!CheckParameters())
        return false;
    CNDImageCollection* source = GetSource();
    const int32_t count = source->GetCount();
    GetTarget();
    const double share = 1.0 / double(count);
    CIToolCtrl_Progress* progress = GetProgressContext();
    for (int32_t i = 0; i < count; ++i) {
        if (IsAborted())
            break;
        CNDAImage* image = source->GetAt(i);
        // The source must be set before CreateTargetImage, which takes the description, name and
        // comment from this analyser.
        m_sourceAnalyser.SetImage(image ? image->AsMultiDimImage() : nullptr);
        if (!m_sourceAnalyser.IsImageValid())
            return false;
        m_bits = m_sourceAnalyser.GetImage()->GetBitsPerSample();
        m_targetAnalyser.SetImage(CreateTargetImage(m_bits));
        if (!m_targetAnalyser.IsImageValid())
            return false;
        m_failed = false;
        Process(progress ? progress->CreateSubProgress(share, false) : nullptr);
    }
    if (progress)
        progress->Complete();
    return !m_failed;
}

template <typename TIn, typename TOut>
TCThresholdAlgo<TIn, TOut>::TCThresholdAlgo(uint32_t sourceBits, uint32_t targetBits)
    : m_maxIn(MaxValueOfBits(sourceBits)), m_maxOut(MaxValueOfBits(targetBits)) {}

template <typename TIn, typename TOut>
void TCThresholdAlgo<TIn, TOut>::Prepare(const SThresholdRange& range) {
    std::vector<double> bounds;
    // A lower bound of 0 needs no class, since no unsigned sample lies below it. Thresholds count
    // only strictly inside the range and duplicates are dropped, as two classes with equal bounds
    // would shift the levels of the others.
    if (range.lower > 0)
        bounds.push_back(range.lower);
    for (double t : range.thresholds)
        if (t > range.lower && t < range.upper && std::find(bounds.begin(), bounds.end(), t) == bounds.end())
            bounds.push_back(t);
    // Classify and ApplyByComparison both need ascending bounds to find the first one above a
    // sample.
    std::sort(bounds.begin(), bounds.end());
    m_upperLimit = TIn(Nearest(range.upper * m_maxIn));
    // An empty table makes the next Apply that needs it rebuild it; otherwise the previous
    // channel's classes would still be applied.
    m_table.clear();
    m_classes.clear();
    const size_t entries = bounds.size();
    // Each class ends below its bound. With both maxima 255, lower 0.2, threshold 0.6 and upper 1,
    // the bounds are 51 and 153 with levels 0 and 85. Sample 40 then gives 0, sample 100 gives 85
    // and sample 200 gives the top level, 255.
    for (size_t j = 0; j < entries; ++j)
        m_classes.push_back({TIn(Nearest(bounds[j] * m_maxIn)),
                             TOut(int64_t(double(m_maxOut) * double(j) / double(entries + 1) + 0.5))});
}

template <typename TIn, typename TOut> TOut TCThresholdAlgo<TIn, TOut>::Classify(TIn sample) const {
    if (m_keepOriginal) {
        const TIn low = m_classes.empty() ? TIn(0) : m_classes.front().bound;
        // Both limits are inclusive, and a sample outside them becomes 0.
        return low <= sample && sample <= m_upperLimit ? TOut(sample) : TOut(0);
    }
    if (sample > m_upperLimit)
        return 0;
    for (const SClass& entry : m_classes)
        if (sample < entry.bound)
            return entry.level;
    // Samples from the last bound up to and including the upper limit get the full level. With no
    // classes that holds for everything up to the limit.
    return TOut(m_maxOut);
}

template <typename TIn, typename TOut>
template <size_t K>
void TCThresholdAlgo<TIn, TOut>::ApplyByComparison(const TIn* in, TOut* out, uint32_t count) const {
    std::array<TIn, K> bounds;
    // Local copies of fixed size keep the inner loop free of vector access and give it a constant
    // length. K must equal the number of classes, which the switch in Apply ensures.
    std::array<TOut, K> levels;
    for (size_t j = 0; j < K; ++j) {
        bounds[j] = m_classes[j].bound;
        levels[j] = m_classes[j].level;
    }
    const TIn upper = m_upperLimit;
    const TOut top = TOut(m_maxOut);
    // The level of the first bound above the sample, as Classify gives: the later bounds first.
    for (uint32_t i = 0; i < count; ++i) {
        const TIn sample = in[i];
        TOut level = top;
        // With bounds 100 and 200, sample 50 first takes the level of 200 and then that of 100,
        // which stays. Running upwards would leave the level of 200.
        for (size_t j = K; j-- > 0;)
            level = sample < bounds[j] ? levels[j] : level;
        out[i] = sample > upper ? TOut(0) : level;
    }
}

template <typename TIn, typename TOut> void TCThresholdAlgo<TIn, TOut>::BuildTable() {
    // One entry for every value of the type, 256 or 65536, so a sample beyond the nominal bit
    // depth still indexes inside the table.
    m_table.resize(size_t(std::numeric_limits<TIn>::max()) + 1);
    for (size_t value = 0; value < m_table.size(); ++value)
        m_table[value] = Classify(TIn(value));
    m_tableKeepsOriginal = m_keepOriginal;
}

template <typename TIn, typename TOut>
void TCThresholdAlgo<TIn, TOut>::Apply(const void* source, uint32_t sourceStep, void* target,
                                       uint32_t targetStep, uint32_t count) {
    const TIn* in = static_cast<const TIn*>(source);
    TOut* out = static_cast<TOut*>(target);
    // The direct comparison handles contiguous samples with one to four classes. Strided data,
    // keeping the original and other class counts go through the table, which gives the same
    // levels.
    if (sourceStep == 1 && targetStep == 1 && !m_keepOriginal) {
        switch (m_classes.size()) {
        case 1:
            return ApplyByComparison<1>(in, out, count);
        case 2:
            return ApplyByComparison<2>(in, out, count);
        case 3:
            return ApplyByComparison<3>(in, out, count);
        case 4:
            return ApplyByComparison<4>(in, out, count);
        default:
            break;
        }
    }
    // The table also depends on the keep flag, so a change of that flag after building calls for a
    // new one.
    if (m_table.empty() || m_tableKeepsOriginal != m_keepOriginal)
        BuildTable();
    const TOut* table = m_table.data();
    // Steps count samples, not bytes, because the pointers are typed.
    for (uint32_t i = 0; i < count; ++i, in += sourceStep, out += targetStep)
        *out = table[*in];
}

// The member templates are defined in this source file, so these instantiations let other sources
// link against them.
template class TCThresholdAlgo<uint8_t, uint8_t>;
template class TCThresholdAlgo<uint8_t, uint16_t>;
template class TCThresholdAlgo<uint16_t, uint8_t>;
template class TCThresholdAlgo<uint16_t, uint16_t>;

IMPLEMENT_DYNCREATE(CNDILToolCPThreshold, CNDILToolCPThresholdBase)

void CNDILToolCPThreshold::SetParameters(const SThresholdRangeList* ranges, bool keepOriginal) {
    // Only the pointer is stored; the list must stay alive and keep its place until Run has
    // finished.
    m_ranges = ranges;
    m_keepOriginal = keepOriginal;
}

SThresholdRange CNDILToolCPThreshold::FindRange(const SThresholdRangeList& ranges, uint32_t channel) {
    // The first entry wins when a channel occurs twice.
    for (const SThresholdRange& range : ranges)
        if (range.channel == channel)
            return range;
    SThresholdRange fallback;
    // A channel without an entry takes the bounds of the last range but not its thresholds: with
    // entries for channels 0 and 1, channel 2 uses the bounds of channel 1. An empty list gives
    // the full range.
    if (!ranges.empty())
        fallback.Set(channel, ranges.back().lower, ranges.back().upper);
    else
        fallback.Set(channel, 0.0, 1.0);
    return fallback;
}

void CNDILToolCPThreshold::Process(CIToolCtrl_Progress* progress) {
    if (IsAborted())
        return;
    const uint32_t channels = ChannelRange(m_sourceAnalyser).second;
    if (channels != ChannelRange(m_targetAnalyser).second || !m_ranges)
        return;
    const std::unique_ptr<CThresholdAlgo> algorithm = CreateAlgorithm(m_bits);
    if (!algorithm)
        return;
    CDOF_IDList channelKind;
    channelKind.Append(NDKind::Channel);
    CMultiBlockIterator walk;
    // Leaving out the channel dimension makes one walk cover a single channel; the byte offsets
    // added below select which.
    const int32_t in = walk.AddImageExcluding(m_sourceAnalyser.GetImage(), 0, channelKind);
    const int32_t out = walk.AddImageExcluding(m_targetAnalyser.GetImage(), 0, channelKind);
    if (in < 0 || out < 0)
        return;
    if (progress)
        progress->ForwardToDisplay(L"Threshold...");
    algorithm->SetKeepOriginal(m_keepOriginal);
    const uint64_t sourceStep = ChannelStep(m_sourceAnalyser), targetStep = ChannelStep(m_targetAnalyser);
    for (uint32_t c = 0; c < channels; ++c) {
        algorithm->Prepare(FindRange(*m_ranges, c));
        uint32_t samples = 0, inStride = 0, outStride = 0;
        uint64_t blocks = 0;
        // The walk starts afresh for each channel, which also renews the sample count and the
        // strides.
        if (!walk.Begin(0, samples, blocks) || !walk.GetBlockStride(in, inStride) ||
            !walk.GetBlockStride(out, outStride))
            return;
        do {
            const VeskHeld<KetraVessamo::CVeskMemoryAccess> read(
                walk.GetChunkMemory(in, c * sourceStep, KetraVessamo::VeskFlushNone));
            const VeskHeld<KetraVessamo::CVeskMemoryAccess> write(
                walk.GetChunkMemory(out, c * targetStep, KetraVessamo::VeskFlushSync));
            if (!read || !write)
                return;
            algorithm->Apply(read->GetMemoryPtr(), inStride, write->GetMemoryPtr(), outStride, samples);
            // With 4 blocks and 3 channels each block adds 1/12, so a complete run adds up to 1.
            if (progress)
                progress->AddFraction(1.0 / (double(blocks) * double(channels)));
        } while (walk.NextBlock(samples));
    }
}
