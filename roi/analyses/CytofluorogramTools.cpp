/*
 * Turns the entries of a packed histogram into colours, draws them as a diagram, and maps image
 * pixels back to entries to write a mask or an overlay. The colour list links the tools: one fills
 * it with a colour per entry, and the diagram and overlay look colours up in it by entry number,
 * so it has to be filled first and from the same histogram. Mask and overlay share
 * ForEachPixelEntry, which collects a pixel's channel values, finds their entry and passes it to a
 * small writer.
 */
#include "roi/analyses/CytofluorogramTools.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "roi/analyses/PlaneWalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;
using Colours = std::vector<uint32_t>;

uint32_t Component(uint32_t colour, int32_t k) {
    return (colour >> (8 * k)) & 0xFF;
}

uint32_t Compose(const std::array<uint32_t, 3>& components) {
    return components[0] | components[1] << 8 | components[2] << 16;
}

// A colour list that holds a colour for every entry, or null.
uint32_t* OpenColourList(const Access& access, uint32_t entries) {
    return access && access->GetSize() / 4 >= entries ? reinterpret_cast<uint32_t*>(access->GetMemoryPtr())
                                                      : nullptr;
}

// The largest integer whose power of degree doesn't exceed value. The floating-point root can land
// beside it, so it is corrected with exact integer powers: 4913 with degree 3 gives 17, and so
// does 5000, as 18^3 is 5832. Degree has to be at least 1.
uint32_t IntegerRoot(uint32_t value, int32_t degree) {
    const auto power = [&](uint64_t base) {
        uint64_t result = 1;
        // Stopping once result exceeds value keeps the product within 64 bits, as result is below
        // 2^32 and base at most 2^32 before each multiplication.
        for (int32_t i = 0; i < degree && result <= value; ++i)
            result *= base;
        return result;
    };
    auto root = uint32_t(std::pow(double(value), 1.0 / degree));
    while (root > 0 && power(root) > value)
        --root;
    while (power(uint64_t(root) + 1) <= value)
        ++root;
    return root;
}

// Computes the colour of a histogram entry, either by adding up channel LUT colours or by looking
// its values up in a multi-dimensional colour table. It keeps a reference to the histogram, which
// has to outlive it.
class CEntryColouring {
public:
    CEntryColouring(CNDIAPackedHistogram& histogram, std::vector<Colours> channelLUTs)
        : m_histogram(histogram), m_luts(std::move(channelLUTs)), m_channels(histogram.GetChannelCount()),
          m_values(uint64_t(1) << std::clamp(histogram.GetBitsPerValue(), 0, 16)) {}

    uint32_t Value(uint32_t entry, int32_t channel) const {
        return m_histogram.GetEntryValue(entry, channel);
    }

    // The normalised sum of the channel LUTs' colours at the indexes; black without LUTs.
    uint32_t MixChannelColours(const std::function<uint32_t(int32_t)>& index) const {
        if (int32_t(m_luts.size()) < m_channels)
            return 0;
        // One norm serves all three components, which keeps their proportions. It is the sum of
        // the channels' LUT peaks, for the component where that sum is largest: a pure red and a
        // pure green LUT peaking at 255 give 255, two red ones 510.
        uint64_t norm = 0;
        for (int32_t k = 0; k < 3; ++k) {
            uint64_t sum = 0;
            for (int32_t c = 0; c < m_channels; ++c) {
                uint32_t largest = 0;
                for (const uint32_t colour : m_luts[size_t(c)])
                    largest = std::max(largest, Component(colour, k));
                sum += largest;
            }
            norm = std::max(norm, sum);
        }
        if (norm == 0)
            return 0;
        std::array<uint32_t, 3> mixed{};
        for (int32_t k = 0; k < 3; ++k) {
            uint64_t sum = 0;
            for (int32_t c = 0; c < m_channels; ++c) {
                const Colours& lut = m_luts[size_t(c)];
                const uint32_t i = index(c);
                sum += i < lut.size() ? Component(lut[i], k) : 0;
            }
            // No component's sum exceeds the norm, so the result stays within 0 to 255.
            mixed[size_t(k)] = uint32_t(sum * 255 / norm);
        }
        return Compose(mixed);
    }

    // Treats the table as a cube with one axis per channel and side colours along each, channel 0
    // varying fastest. Side is the whole root of the table's size: 4096 colours for three channels
    // give 16.
    uint32_t ColourTable(uint32_t entry, const Colours& table, bool interpolate) const {
        const uint32_t side = IntegerRoot(uint32_t(table.size()), m_channels);
        if (side == 0)
            return 0;
        if (!interpolate) {
            uint64_t index = 0, weight = 1;
            // The division comes before the weight so that the cell number is cut to a whole one
            // first: value 200 of 256 with side 16 gives 12.5, so cell 12.
            for (int32_t j = 0; j < m_channels; ++j, weight *= side)
                index += Value(entry, j) * uint64_t(side) / m_values * weight;
            return index < table.size() ? table[index] : 0;
        }
        std::array<uint32_t, 10> cell{}, fraction{};
        for (int32_t j = 0; j < m_channels; ++j) {
            // Position along the axis in steps of 1/65536: value 200 of 256 with side 17 gives
            // 12.5, so cell 12 and fraction 32768.
            const uint64_t p = Value(entry, j) * uint64_t(side - 1) * 65536 / m_values;
            cell[size_t(j)] = uint32_t(p / 65536);
            fraction[size_t(j)] = uint32_t(p % 65536);
        }
        // The 2^c corners, blended axis by axis from channel 0.
        std::vector<std::array<int64_t, 4>> corners(size_t(1) << m_channels);
        for (size_t corner = 0; corner < corners.size(); ++corner) {
            uint64_t index = 0, weight = 1;
            // Bit j of corner picks the upper neighbour along channel j, so corner 5 is the upper
            // one for channels 0 and 2. The limit to side - 1 matters for a side of 1, where no
            // upper neighbour exists.
            for (int32_t j = 0; j < m_channels; ++j, weight *= side)
                index += std::min<uint64_t>(cell[size_t(j)] + ((corner >> j) & 1), side - 1) * weight;
            const uint32_t colour = index < table.size() ? table[index] : 0;
            for (int32_t k = 0; k < 4; ++k)
                corners[corner][size_t(k)] = (colour >> (8 * k)) & 0xFF;
        }
        // Each pass halves the corners still in use and writes into the lower one of a pair. With
        // two channels, the first pass folds corner 1 into 0 and 3 into 2, the second folds 2 into
        // 0, where the result ends up.
        for (int32_t j = 0; j < m_channels; ++j) {
            const size_t step = size_t(1) << j;
            for (size_t corner = 0; corner + step < corners.size(); corner += 2 * step)
                for (int32_t k = 0; k < 4; ++k) {
                    // Signed values let b - a go negative: from 10 towards 0 at fraction 32768
                    // gives 5.
                    const int64_t a = corners[corner][size_t(k)], b = corners[corner + step][size_t(k)];
                    corners[corner][size_t(k)] = a + (((b - a) * fraction[size_t(j)]) >> 16);
                }
        }
        uint32_t colour = 0;
        for (int32_t k = 0; k < 4; ++k)
            colour |= uint32_t(corners[0][size_t(k)] & 0xFF) << (8 * k);
        return colour;
    }

    uint64_t GetValueCount() const { return m_values; }

private:
    CNDIAPackedHistogram& m_histogram;
    std::vector<Colours> m_luts;
    int32_t m_channels;
    uint64_t m_values;
};

// The images of the collection, or the source's channels, which the split holds.
std::vector<CNDMultiDimImage*> ChannelsOf(CNDMultiDimImage* source, CNDImageCollection* channels,
                                          std::unique_ptr<CChannelImages>& split) {
    // A given collection takes precedence, and source is then ignored.
    if (!channels) {
        if (!source)
            return {};
        split = std::make_unique<CChannelImages>(source, CNDIAPackedHistogram::kMaxChannels);
        return split->Get();
    }
    std::vector<CNDMultiDimImage*> images;
    for (int32_t c = 0; c < channels->GetCount() && c < CNDIAPackedHistogram::kMaxChannels; ++c)
        if (CNDMultiDimImage* image = channels->GetAt(c) ? channels->GetAt(c)->AsMultiDimImage() : nullptr)
            images.push_back(image);
    return images;
}

// Per pixel of every plane of the channels and of the output, the pixel's entry (kNoEntry when its
// tuple has none or is not selected) and the output pixel.
void ForEachPixelEntry(std::vector<CNDMultiDimImage*> images, CNDMultiDimImage* output,
                       CNDIAPackedHistogram& histogram, const std::function<void(uint32_t, BYTE*)>& visit) {
    const int32_t bits = images.empty() ? 0 : images[0]->GetBitsPerSample();
    if (!output || (bits != 8 && bits != 12 && bits != 16))
        return;
    const int32_t count = int32_t(images.size());
    if (count < histogram.GetChannelCount())
        return;
    // Last in the list, the output is planes.back() below and stays outside the count of images
    // that are only read.
    images.push_back(output);
    CPlaneWalk walk;
    if (!walk.Attach(images, images.size() - 1))
        return;
    std::vector<SPlaneSamples> planes;
    std::array<uint16_t, CNDIAPackedHistogram::kMaxChannels> tuple{};
    for (int32_t index = 0; index < walk.GetCount(); ++index) {
        if (!walk.Open(index, planes) || planes[0].bytes != (bits == 8 ? 1 : 2))
            continue;
        for (uint64_t pixel = 0; pixel < planes[0].GetPixelCount(); ++pixel) {
            for (int32_t c = 0; c < count; ++c)
                tuple[size_t(c)] = uint16_t(planes[size_t(c)].Value(pixel));
            uint32_t entry = histogram.Find(tuple.data());
            // Folding unselected entries into kNoEntry leaves the visitors one case to handle, and
            // IsSelected is asked only about entries that were found.
            if (entry != CNDIAPackedHistogram::kNoEntry && !histogram.IsSelected(entry))
                entry = CNDIAPackedHistogram::kNoEntry;
            visit(entry, planes.back().At(pixel));
        }
    }
    planes.clear();
}

} // namespace

void CNDILToolPackedHistogramCLut::Execute() {
    if (!histogram || (histogram->GetBytesPerValue() != 1 && histogram->GetBytesPerValue() != 2) ||
        !colourList)
        return;
    const uint32_t entries = histogram->GetEntryCount();
    const int32_t channels = histogram->GetChannelCount();
    std::vector<Colours> luts;
    // A missing LUT still takes its slot, so that luts[c] stays with channel c.
    for (int32_t c = 0; channelLUTs && c < std::min(channels, CNDIAPackedHistogram::kMaxChannels); ++c) {
        CNDAImage* lut = channelLUTs->GetAt(c);
        luts.push_back(ReadColourTable(lut ? lut->AsMultiDimImage() : nullptr));
    }
    CNDMultiDimImage* firstLUT = channelLUTs && channelLUTs->GetCount() > 0 && channelLUTs->GetAt(0)
                                     ? channelLUTs->GetAt(0)->AsMultiDimImage()
                                     : nullptr;
    const Colours table = ReadColourTable(colourTable ? colourTable : firstLUT);
    const Colours counts = ReadColourTable(countLUT ? countLUT : firstLUT);
    Access access(colourList->GetDataPointer(KetraVessamo::VeskFlushSync));
    uint32_t* list = OpenColourList(access, entries);
    if (!list)
        return;
    const CEntryColouring colouring(*histogram, std::move(luts));
    const uint64_t largestCount = maxValue ? maxValue : histogram->GetMaxCount();
    // Scale for value times pixel count. A given maxValue is multiplied by 255, which cancels the
    // 255 in the index below: with maxValue 1000, value 200 and 50 pixels give 10. Otherwise the
    // largest product found maps to index 255.
    uint64_t weightedLargest = uint64_t(maxValue) * 255;
    if (mode == kChannelLUTsWeightedByCount && maxValue == 0)
        for (uint32_t e = 0; e < entries; ++e)
            for (int32_t c = 0; c < channels; ++c)
                weightedLargest = std::max(weightedLargest, uint64_t(colouring.Value(e, c)) *
                                                                histogram->GetEntryPixelCount(e));
    // The largest count scales to counts.size(), one past the end, so the index is capped.
    const auto countIndex = [&](uint64_t index) {
        return counts.empty() ? 0 : counts[std::min<uint64_t>(index, counts.size() - 1)];
    };
    for (uint32_t e = 0; e < entries; ++e) {
        const uint64_t n = histogram->GetEntryPixelCount(e);
        switch (mode) {
        case kMarkSelection:
            // Unselected entries keep the colour already in the list, so this mode goes on top of
            // a list filled earlier.
            if (histogram->IsSelected(e))
                list[e] = markColour;
            break;
        case kChannelLUTs:
            list[e] = colouring.MixChannelColours([&](int32_t c) { return colouring.Value(e, c); });
            break;
        case kColourTable:
            list[e] = colouring.ColourTable(e, table, interpolate != 0);
            break;
        case kCountLinear:
            // With 256 colours and a largest count of 101, 51 pixels give 50 * 256 / 100 = 128 and
            // 1 pixel gives 0. A largest count of 1 would divide by zero and takes index 0
            // instead.
            list[e] =
                countIndex(largestCount > 1 && n > 0 ? (n - 1) * counts.size() / (largestCount - 1) : 0);
            break;
        case kCountLogarithmic: {
            // With 256 colours and a largest count of 1000, top is 3 and 10 pixels give index 85.
            // A largest count of 1 makes top 0, which goes to index 0 without dividing.
            const double top = largestCount > 0 ? std::log10(double(largestCount)) : 0.0;
            list[e] = countIndex(
                top > 0 && n > 0 ? uint64_t(std::log10(double(n)) * double(counts.size()) / top) : 0);
            break;
        }
        case kChannelLUTsWeightedByCount:
            list[e] = colouring.MixChannelColours([&](int32_t c) {
                const uint64_t index =
                    weightedLargest ? uint64_t(colouring.Value(e, c)) * n * 255 / weightedLargest : 0;
                return uint32_t(std::min<uint64_t>(index, colouring.GetValueCount() - 1));
            });
            break;
        default:
            return;
        }
    }
}

// Takes the diagram as square, with its first dimension as the side, and draws nothing unless the
// list has a colour for every entry. The background isn't cleared: pixels that no entry reaches
// keep their content.
void CNDILToolCytofluorogram::Execute() {
    CNDMultiDimImage* diagram = GetTargetImage();
    CNDDimensionSingle first;
    if (!histogram || !colourList || !diagram || !diagram->GetDimension(0, first) ||
        (histogram->GetBytesPerValue() != 1 && histogram->GetBytesPerValue() != 2))
        return;
    const uint64_t side = first.GetSize();
    const uint64_t values = uint64_t(1) << std::clamp(histogram->GetBitsPerValue(), 0, 16);
    const int32_t channels = histogram->GetChannelCount();
    const uint32_t entries = histogram->GetEntryCount();
    const Colours colours = ReadColourTable(colourList);
    Access access(diagram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || access->GetSize() < side * side * 3 || colours.size() < entries)
        return;
    BYTE* pixels = access->GetMemoryPtr();
    const auto paint = [&](uint64_t pixel, uint32_t colour) {
        for (int32_t k = 0; k < 3; ++k)
            pixels[pixel * 3 + uint64_t(k)] = BYTE(Component(colour, k));
    };
    if (channels == 1) {
        const uint64_t largest = maxCount ? maxCount : histogram->GetMaxCount();
        for (uint32_t e = 0; e < entries && largest > 0; ++e) {
            if (!histogram->IsSelected(e))
                continue;
            // Bars stand on the last row. With side 256 and a largest count of 1000, 500 pixels
            // give h = 127 and fill rows 128 to 255; even a count of 0 paints the bottom row.
            const uint64_t h =
                std::min<uint64_t>(histogram->GetEntryPixelCount(e) * (side - 1) / largest, side - 1);
            const uint64_t x = std::min<uint64_t>(histogram->GetEntryValue(e, 0) * side / values, side - 1);
            for (uint64_t row = side - 1 - h; row < side; ++row)
                paint(row * side + x, colours[e]);
        }
        return;
    }
    static constexpr int32_t kIdentity[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static constexpr BYTE kSecondFlipped[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const int32_t* map = channelMap ? channelMap : kIdentity;
    const BYTE* flip = axisFlip ? axisFlip : kSecondFlipped;
    const int32_t axes = std::min(channels, 3);
    for (int32_t j = 0; j < axes; ++j)
        if (map[j] < 0 || map[j] >= channels)
            return;
    // Starting from 0 and comparing with <= lets entries of depth 0 paint, which is the depth of
    // every entry when there are two channels.
    std::vector<uint32_t> depths(size_t(side * side), 0);
    for (uint32_t e = 0; e < entries; ++e) {
        if (!histogram->IsSelected(e))
            continue;
        uint64_t t[3] = {0, 0, 0};
        for (int32_t j = 0; j < axes; ++j) {
            const uint64_t value = histogram->GetEntryValue(e, map[j]);
            // Of 256 values, a flipped 200 becomes 55. Limiting value first keeps the unsigned
            // subtraction from wrapping.
            t[j] = flip[j] ? values - 1 - std::min(value, values - 1) : value;
        }
        const uint64_t x = std::min(t[0] * side / values, side - 1),
                       y = std::min(t[1] * side / values, side - 1);
        const uint64_t pixel = y * side + x;
        if (depths[pixel] <= t[2]) {
            depths[pixel] = uint32_t(t[2]);
            paint(pixel, colours[e]);
        }
    }
}

void CNDILToolCFMaskCreator::Execute() {
    if (!histogram || !mask)
        return;
    // Owns the channel images split off the source, so it has to live until the walk below is
    // done.
    std::unique_ptr<CChannelImages> split;
    ForEachPixelEntry(ChannelsOf(source, channels, split), mask, *histogram,
                      [&](uint32_t entry, BYTE* pixel) {
                          const bool selected = entry != CNDIAPackedHistogram::kNoEntry;
                          *pixel = BYTE(selected != (invert != 0) ? 1 : 0);
                      });
}

void CNDILToolCFOverlay::Execute() {
    if (!histogram || !overlay)
        return;
    const Colours colours = ReadColourTable(colourList);
    std::unique_ptr<CChannelImages> split;
    ForEachPixelEntry(ChannelsOf(source, channels, split), overlay, *histogram,
                      [&](uint32_t entry, BYTE* pixel) {
                          // The bounds check also handles unselected pixels, which arrive as
                          // kNoEntry. A list shorter than the histogram doesn't stop the tool;
                          // entries past its end come out black.
                          const uint32_t colour = entry < colours.size() ? colours[entry] : 0;
                          for (int32_t k = 0; k < 3; ++k)
                              pixel[k] = BYTE(Component(colour, k));
                      });
}
