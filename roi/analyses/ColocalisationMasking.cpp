/*
 * Renders a mask over an image as three-byte colour pixels, and measures regions against such a
 * mask. Execute walks source, mask and target plane by plane and turns each pixel into a packed
 * colour that Paint stores. Run hands the whole image and then the point sets to Analyse, which
 * adds up runs of pixels through AddRun and appends a record with the derived ratios to the
 * caller's results.
 */
#include "roi/analyses/ColocalisationMasking.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"
#include "roi/analyses/PlaneWalk.h"
#include "roi/core/PSRepPointMap.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <array>

namespace {

// Bounds the fixed sum arrays in Analyse; channels past the tenth are left out of the measurement.
constexpr int32_t kMaxChannels = 10;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// A zero divisor gives 0, so an empty region, or one that misses the mask, yields zeros rather
// than NaN or infinity.
double Ratio(double value, double divisor) {
    return divisor != 0 ? value / divisor : 0.0;
}

// The run's samples into sum, those where the mask is set into maskedSum and their number into masked.
template <typename T>
void AddRun(const BYTE* samples, const BYTE* mask, uint32_t length, uint64_t& sum, uint64_t& maskedSum,
            uint64_t& masked) {
    // Runs start on sample boundaries of the mapped planes.
    const T* values = reinterpret_cast<const T*>(samples);
    // Stretches short enough for 32-bit sums of 16-bit samples, summed without branches, so that the
    // compiler takes many samples at once.
    constexpr uint32_t kStretch = 1u << 16;
    // A full stretch adds at most 65536 * 65535 = 4294901760, just under 2^32, so the 32-bit
    // totals can't wrap before they go into the 64-bit sums.
    for (uint32_t start = 0; start < length; start += kStretch) {
        const uint32_t end = std::min(length, start + kStretch);
        uint32_t all = 0, inside = 0, count = 0;
        for (uint32_t i = start; i < end; ++i) {
            const uint32_t set = mask[i] != 0;
            all += values[i];
            // Subtracting set from zero gives all ones for 1 and zero for 0, which keeps or drops
            // the sample without a branch.
            inside += values[i] & (0u - set);
            count += set;
        }
        sum += all;
        maskedSum += inside;
        masked += count;
    }
}

void Paint(BYTE* pixel, uint32_t colour) {
    for (int32_t k = 0; k < 3; ++k)
        pixel[k] = BYTE(colour >> (8 * k));
}

uint32_t ColourOfPixel(const BYTE* pixel) {
    return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
}

} // namespace

void CNDILToolCFMasking::Execute() {
    if (!target || !source || !mask || mode < kMaskOnly || mode > kTintedMask)
        return;
    const int32_t bits = source->GetBitsPerSample();
    const int32_t kind = source->GetDescription()->GetSampleDescription().GetKind();
    if (bits == 8 && kind != NDSampleKind::Single && kind != NDSampleKind::Rgb)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                          L"NDILToolCFMasking", 331));
    const bool colourSource = bits == 8 && kind == NDSampleKind::Rgb;
    if (bits != 8 && bits != 12 && bits != 16)
        return;
    const std::vector<uint32_t> colours = ReadColourTable(lut);
    if (!colourSource && mode != kMaskOnly && colours.empty())
        return;
    CPlaneWalk walk;
    // The count of 2 covers the source and mask, which are only read; the target is written and
    // comes last.
    if (!walk.Attach({source, mask, target}, 2))
        return;
    std::vector<SPlaneSamples> planes;
    for (int32_t index = 0; index < walk.GetCount(); ++index) {
        // A plane that fails to open, or whose target isn't three bytes or mask one byte per
        // pixel, keeps its old target content while the walk goes on.
        if (!walk.Open(index, planes) || planes[2].bytes != 3 || planes[1].bytes != 1)
            continue;
        const SPlaneSamples& from = planes[0];
        for (uint64_t pixel = 0; pixel < from.GetPixelCount(); ++pixel) {
            const bool inside = *planes[1].At(pixel) != 0;
            uint32_t shown = kBlack;
            if (mode != kMaskOnly) {
                if (colourSource) {
                    shown = ColourOfPixel(from.At(pixel));
                } else {
                    const uint32_t value = from.Value(pixel);
                    // A value past the end of the table turns black: with 256 colours, a 12-bit
                    // value of 300 does.
                    shown = value < colours.size() ? colours[value] : kBlack;
                }
            }
            uint32_t colour = kBlack;
            switch (mode) {
            case kMaskOnly:
                colour = inside ? kWhite : kBlack;
                break;
            case kInsideMask:
                colour = inside ? shown : kBlack;
                break;
            case kOutsideMask:
                colour = inside ? kWhite : shown;
                break;
            case kTintedMask:
                // Sets the lowest byte, which Paint stores first, to 255 and keeps the other two:
                // 0x204060 becomes 0x2040FF.
                colour = inside ? (shown & 0xFFFFFF00u) | 0xFFu : shown;
                break;
            default:
                break;
            }
            Paint(planes[2].At(pixel), colour);
        }
    }
    planes.clear();
}

void CNDILToolCFMaskAnalyser::Run() {
    if (!channels || channels->GetCount() == 0 || !mask || !results)
        throw false;
    // Cleared after the checks, so a throw leaves earlier results in place.
    results->clear();
    CPointSet image(MakeRepresentation<CPSRepPlane>());
    image.SetName(L"Image");
    image.SetNumber(0);
    Analyse(image, 0x00C0C0C0);
    // A null list leaves the image entry alone, and null regions are skipped, so an entry's
    // position needn't match its point set's index.
    for (int32_t i = 0; pointSets && i < pointSets->GetCount(); ++i)
        if (CPointSet* region = pointSets->GetAt(i))
            Analyse(*region, ROIColourOfNumber(region->GetNumber()));
}

// Gathers totals over the planes first and derives the ratios once from them, so planes weigh in
// by their pixels instead of being averaged. The mask is read as one byte per pixel.
void CNDILToolCFMaskAnalyser::Analyse(CPointSet& region, COLORREF colour) {
    const int32_t count = std::min(channels->GetCount(), kMaxChannels);
    std::vector<CNDMultiDimImage*> images;
    for (int32_t c = 0; c < count; ++c) {
        CNDMultiDimImage* channel = channels->GetAt(c) ? channels->GetAt(c)->AsMultiDimImage() : nullptr;
        const int32_t bytes =
            channel && channel->GetDescription() ? channel->GetDescription()->GetBytesPerSample() : 0;
        // One channel of unusable width ends the analysis with no entry appended, rather than an
        // entry with channels missing.
        if (bytes != 1 && bytes != 2)
            return;
        images.push_back(channel);
    }
    // Placed after the channels, the mask has index count, which the run loop relies on when it
    // fetches the mask's samples.
    images.push_back(mask);
    CPlaneWalk walk;
    if (!walk.Attach(images, images.size()))
        return;
    uint64_t pixels = 0, masked = 0;
    std::array<uint64_t, kMaxChannels> sums{}, maskedSums{};
    std::vector<SPlaneSamples> planes;
    for (int32_t index = 0; index < walk.GetCount(); ++index) {
        if (!walk.Open(index, planes))
            continue;
        CNDImageCollection collection;
        for (const auto& plane : walk.GetPlaneImages())
            collection.Add(plane.get());
        CNDILMaskedRunIterator runs;
        runs.SetPointSet(&region);
        if (!runs.SetImages(&collection) || runs.Start() == 0)
            continue;
        uint32_t length = 0;
        int32_t left = 1;
        while (left > 0 && runs.NextRun(length, left)) {
            const BYTE* maskRun = runs.GetSample(count);
            pixels += length;
            for (int32_t c = 0; c < count; ++c) {
                // The masked pixels are counted with the first channel.
                uint64_t ignored = 0;
                // The channels share one mask run, so adding its count for each would triple it
                // with three channels.
                uint64_t& maskedCount = c == 0 ? masked : ignored;
                const BYTE* samples = runs.GetSample(c);
                if (runs.GetBytesPerSample(c) == 1)
                    AddRun<uint8_t>(samples, maskRun, length, sums[size_t(c)], maskedSums[size_t(c)],
                                    maskedCount);
                else
                    AddRun<uint16_t>(samples, maskRun, length, sums[size_t(c)], maskedSums[size_t(c)],
                                     maskedCount);
            }
        }
    }
    planes.clear();

    CROIAnalysis entry;
    entry.number = region.GetNumber();
    entry.name = region.GetName();
    entry.colour = colour;
    entry.pixelCount = double(pixels);
    entry.maskedCount = double(masked);
    // The leading spatial dimensions of the first channel give the size an area or a volume.
    double spacing = 1.0;
    const CNDImageDescription& first = *images[0]->GetDescription();
    // Stops at a channel dimension or one of size 1. Steps of 0.5 and 0.5 before such a dimension
    // give a spacing of 0.25 and a dimension count of 2, so 100 pixels measure 25. If the first
    // dimension already stops it, the size is the plain pixel count.
    for (int32_t d = 0; d < std::min(first.GetDimensionCount(), 3); ++d) {
        const CNDDimensionSingle& dimension = *first.GetDimension(d);
        if (dimension.GetDegreeOfFreedom().GetKind() == NDKind::Channel || dimension.GetSize() == 1)
            break;
        spacing *= dimension.GetStepSize();
        ++entry.dimensionCount;
    }
    entry.size = entry.pixelCount * spacing;
    entry.maskedSize = entry.maskedCount * spacing;
    entry.maskedFraction = Ratio(entry.maskedSize, entry.size);
    for (int32_t c = 0; c < count; ++c) {
        CROIChannelAnalysis channel;
        channel.sum = double(sums[size_t(c)]);
        channel.maskedSum = double(maskedSums[size_t(c)]);
        channel.intensityFraction = Ratio(channel.maskedSum, channel.sum);
        channel.mean = Ratio(channel.sum, entry.pixelCount);
        channel.maskedMean = Ratio(channel.maskedSum, entry.maskedCount);
        // For example, a sum of 1000 over 100 pixels, with 600 of it in 20 masked pixels, gives
        // means of 10 and 30, a ratio of 3 and an intensity fraction of 0.6.
        channel.meanRatio = Ratio(channel.maskedMean, channel.mean);
        entry.channels.push_back(channel);
    }
    results->push_back(std::move(entry));
}
