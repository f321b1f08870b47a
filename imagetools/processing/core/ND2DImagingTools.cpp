/*
 * Measures and segments the first plane of 2D images, working on plain sample vectors copied out
 * of mapped image memory and copied back into new images. The region outline runs as a chain: grey
 * conversion, halving with a smoothing kernel, a logarithmic curve, an entropy-based threshold
 * interval around the seed and a 0/255 mask, which the collector then fills and traces. The edge
 * measurement reuses the same entropy and range helpers on row sums instead of a histogram.
 * GetRegionBoundary stands apart: it compares raw sample values and needs no mask. Points are x/y
 * pixel indices with y pointing down, and strides count samples, not bytes.
 */
#include "imagetools/processing/core/ND2DImagingTools.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ToolAssertion.h"
#include "imagetools/processing/core/FixedPointLineFilter.h"
#include "imagetools/processing/core/ImageUtilities.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "store/client/VeskMemoryAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The samples of the first plane, row by row; empty when they cannot be read.
std::vector<uint32_t> PlaneSamples(const CNDMultiDimImage& image, int32_t width, int32_t height) {
    // Samples are read as one packed run, without strides, so the plane has to lie row after row
    // with no gaps. Other sample sizes than 1, 2 or 4 bytes give an empty result, which the caller
    // takes as failure.
    const CNDImageDescription* description = image.GetDescription();
    const int32_t bytes = description ? description->GetBytesPerSample() : 0;
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return {};
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    const size_t count = size_t(width) * size_t(height);
    if (!access || !access->GetMemoryPtr() || access->GetSize() < count * size_t(bytes))
        return {};
    std::vector<uint32_t> samples(count);
    const BYTE* memory = access->GetMemoryPtr();
    for (size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        // The bytes land in the low end of a zeroed 32-bit value, so samples of every accepted
        // size compare as plain integers.
        std::memcpy(&value, memory + i * size_t(bytes), size_t(bytes));
        samples[i] = value;
    }
    return samples;
}

// Clockwise from west, with y pointing down.
constexpr std::array<POINT, 8> kAround{
    {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

// Returns the index in kAround of the step that leads from one pixel to its neighbour, such as 2
// from (1, 0) to (1, -1). 0 is also the answer for pixels that are not neighbours, so callers must
// pass adjacent ones.
int DirectionOf(POINT from, POINT to) {
    for (int d = 0; d < 8; ++d)
        if (from.x + kAround[size_t(d)].x == to.x && from.y + kAround[size_t(d)].y == to.y)
            return d;
    return 0;
}

} // namespace

// Works in two passes: a fill over edge neighbours of equal value marks the region, then a walk
// over all eight neighbours follows its outer border clockwise. A pixel outside the image or
// unreadable samples give an empty list; a region of one pixel gives that pixel alone.
std::vector<POINT> CND2DImagingTools::GetRegionBoundary(const CNDMultiDimImage& image, POINT pixel) {
    const RECT rect = image.GetImageRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= width || pixel.y >= height)
        return {};
    const std::vector<uint32_t> samples = PlaneSamples(image, width, height);
    if (samples.empty())
        return {};
    const auto at = [&](POINT p) { return size_t(p.y) * size_t(width) + size_t(p.x); };
    const uint32_t value = samples[at(pixel)];

    // The region, filled across edges from the pixel.
    std::vector<bool> region(samples.size(), false);
    std::vector<POINT> pending{pixel};
    // Pixels are marked when they are queued, not when they are taken out, so none enters the list
    // twice.
    region[at(pixel)] = true;
    POINT start = pixel;
    while (!pending.empty()) {
        const POINT p = pending.back();
        pending.pop_back();
        // Keeps the leftmost pixel of the topmost row. The walk depends on this choice, because it
        // guarantees that the pixel to the west is not in the region.
        if (p.y < start.y || (p.y == start.y && p.x < start.x))
            start = p;
        for (const POINT step : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const POINT q{p.x + step.x, p.y + step.y};
            if (q.x < 0 || q.y < 0 || q.x >= width || q.y >= height || region[at(q)] ||
                samples[at(q)] != value)
                continue;
            region[at(q)] = true;
            pending.push_back(q);
        }
    }
    // Tests the filled region, not the sample value: an equal pixel that touches only at a corner
    // and was not reached by the fill stays outside.
    const auto inside = [&](POINT p) {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height && region[at(p)];
    };

    // Round the border, always keeping the outside on the left.
    std::vector<POINT> boundary{start};
    POINT current = start;
    // The direction from the current pixel to a neighbour known to be outside; the search for the
    // next border pixel starts just after it.
    int back = 0; // the start's west lies outside the region
    const size_t limit = 4 * samples.size() + 8;
    while (boundary.size() < limit) {
        bool moved = false;
        for (int i = 1; i <= 8 && !moved; ++i) {
            // For the 2 x 2 square at (0, 0), directions 1, 2 and 3 fail and 4 finds (1, 0). The
            // last failure, (1, -1), lies north of the new pixel, so back becomes 2. The walk goes
            // on to (1, 1) and (0, 1) and stops on reaching (0, 0) again.
            const int d = (back + i) % 8;
            const POINT next{current.x + kAround[size_t(d)].x, current.y + kAround[size_t(d)].y};
            if (!inside(next))
                continue;
            // The neighbour tried just before the hit is outside the region. Successive entries of
            // kAround differ by one step along x or y, so it is also next to the new pixel and
            // DirectionOf finds a true direction.
            const int previous = (back + i - 1) % 8;
            const POINT outside{current.x + kAround[size_t(previous)].x,
                                current.y + kAround[size_t(previous)].y};
            back = DirectionOf(next, outside);
            current = next;
            moved = true;
        }
        // No move means an isolated pixel. On return to the start the walk ends before the push,
        // so the start is not repeated at the end.
        if (!moved || (current.x == start.x && current.y == start.y))
            break;
        boundary.push_back(current);
    }
    return boundary;
}

namespace {

// The weights sum to 1, and in 16.16 form to exactly 65536 (4096, 16384, 24576, 16384, 4096), with
// nothing lost to truncation. New weights should keep that sum, or the overall brightness shifts.
constexpr std::array<double, 5> kBinomial{0.0625, 0.25, 0.375, 0.25, 0.0625};

// A dimension the image does not have counts as size 1, so a single line can be treated as a plane
// of one row.
uint32_t SizeOf(const CNDMultiDimImage& image, int32_t index) {
    CNDDimensionSingle dimension;
    return image.GetDimension(index, dimension) ? dimension.GetSize() : 1;
}

// The first plane, row by row, one byte per sample.
std::vector<uint8_t> ReadPlane8(const CNDMultiDimImage& image) {
    // The strides are applied here and the result is dense, so its users index it as y * width + x
    // whatever the layout of the image.
    const POINT size = CND2DImagingTools::GetSize(image);
    const POINT stride = CND2DImagingTools::GetStride(image);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // The code after each RaiseToolAssertion uses what was just checked, so it counts on that call
    // not returning. Each check has its own number, which tells the failures apart.
    if (!access || !access->GetMemoryPtr())
        RaiseToolAssertion(CND2DImagingTools::kSource, 402);
    const BYTE* memory = access->GetMemoryPtr();
    std::vector<uint8_t> plane(size_t(size.x) * size_t(size.y));
    for (LONG y = 0; y < size.y; ++y)
        for (LONG x = 0; x < size.x; ++x)
            plane[size_t(y) * size_t(size.x) + size_t(x)] =
                memory[size_t(y) * size_t(stride.y) + size_t(x) * size_t(stride.x)];
    return plane;
}

// Writes a dense plane into the image's first samples.
void WritePlane8(const CNDMultiDimImage& image, const std::vector<uint8_t>& plane) {
    // Mapped with VeskFlushSync because the memory is changed, while the reading methods pass
    // VeskFlushNone. The copy ignores strides, so the image must be packed in the same order as
    // the plane.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || !access->GetMemoryPtr() || access->GetSize() < plane.size())
        RaiseToolAssertion(CND2DImagingTools::kSource, 403);
    std::memcpy(access->GetMemoryPtr(), plane.data(), plane.size());
}

std::unique_ptr<CNDMultiDimImage> NewLike(const CNDMultiDimImage& image) {
    std::unique_ptr<CNDMultiDimImage> made = image.CreateCompatible(0);
    if (!made)
        RaiseToolAssertion(CND2DImagingTools::kSource, 404);
    return made;
}

std::unique_ptr<CNDMultiDimImage> CopyOf(const CNDMultiDimImage& image) {
    std::unique_ptr<CNDMultiDimImage> copy = NewLike(image);
    if (!ImageUtilities::CopyImageData(image, *copy))
        RaiseToolAssertion(CND2DImagingTools::kSource, 405);
    return copy;
}

// The 16.16 weights of a kernel, negative weights taken as 0; sums in 64 bits take any kernel.
template <typename T> TCFixedPointLineFilter<T, uint64_t> LineFilter(const std::vector<double>& kernel) {
    std::vector<uint64_t> weights;
    // The conversion cuts off fractions: 0.3 becomes 19660, not 19660.8. A kernel of such weights
    // therefore sums to slightly less than its nominal value.
    for (const double w : kernel)
        weights.push_back(uint64_t(std::max(0.0, w) * 65536.0));
    return TCFixedPointLineFilter<T, uint64_t>(std::move(weights));
}

// Filters rows into a buffer and then columns from the buffer, where a column is a line whose
// samples are width apart. The input has been read completely before the output is written, so
// both may be the same plane.
template <typename T>
void FilterPlane(const T* in, T* out, uint32_t width, uint32_t height, const std::vector<double>& kernel) {
    TCFixedPointLineFilter<T, uint64_t> filter = LineFilter<T>(kernel);
    std::vector<T> rows(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        filter.Apply(in + size_t(y) * width, 1, rows.data() + size_t(y) * width, 1, width);
    for (uint32_t x = 0; x < width; ++x)
        filter.Apply(rows.data() + x, width, out + x, width, height);
}

// The index before the first and after the last non-empty bin, inside the bins.
std::pair<size_t, size_t> OccupiedRange(const std::vector<double>& bins) {
    // With bins 10 to 20 filled out of 256 the result is 9 and 21; with bins 0 and 255 filled it
    // stays at 0 and 255. If all are empty, the whole range is returned. There must be at least
    // one bin.
    const auto used = [](double v) { return v > 0.0; };
    const auto firstUsed = std::find_if(bins.begin(), bins.end(), used);
    if (firstUsed == bins.end())
        return {0, bins.size() - 1};
    const size_t first = size_t(firstUsed - bins.begin());
    const size_t last =
        bins.size() - 1 - size_t(std::find_if(bins.rbegin(), bins.rend(), used) - bins.rbegin());
    return {first > 0 ? first - 1 : 0, std::min(last + 1, bins.size() - 1)};
}

// The entropy of the bins a to b, both included; 0 when a > b.
double Entropy(const std::vector<double>& bins, size_t a, size_t b) {
    if (a > b)
        return 0.0;
    double total = 0.0;
    for (size_t i = a; i <= b; ++i)
        total += bins[i];
    double entropy = 0.0;
    for (size_t i = a; i <= b; ++i) {
        // The tiny terms keep the division and the logarithm defined for empty bins and barely
        // change the others. One filled bin gives about 0, two equal ones give ln 2, about 0.693.
        const double p = bins[i] / (total + 1e-20) + 1e-20;
        entropy -= p * std::log(p);
    }
    return entropy;
}

// The first row of the highest value above 0 in first .. last; fallback when none.
size_t BrightestRow(const std::vector<double>& profile, size_t first, size_t last, size_t fallback) {
    size_t row = fallback;
    double best = 0.0;
    for (size_t r = first; r <= last && r < profile.size(); ++r)
        if (profile[r] > best) {
            best = profile[r];
            row = r;
        }
    return row;
}

} // namespace

// The order matters: the null test must come first because the later ones use the pointer. Methods
// that read through ReadPlane8 rely on the 8-bit test, since that helper takes one byte per
// sample.
void CND2DImagingTools::CheckImage(const CNDMultiDimImage* image) {
    if (!image)
        RaiseToolAssertion(kSource, 398);
    if (image->GetBitsPerSample() != 8)
        RaiseToolAssertion(kSource, 399);
    if (!image->GetDescription() ||
        image->GetDescription()->GetSampleDescription().GetKind() != NDSampleKind::Single)
        RaiseToolAssertion(kSource, 400);
    if (image->GetDimensionCount() != 2)
        RaiseToolAssertion(kSource, 401);
}

POINT CND2DImagingTools::GetSize(const CNDMultiDimImage& image) {
    return {LONG(SizeOf(image, 0)), LONG(SizeOf(image, 1))};
}

// The defaults match a size of 1 for a missing dimension: the only index is then 0, and a row step
// of 0 keeps the address valid.
POINT CND2DImagingTools::GetStride(const CNDMultiDimImage& image) {
    CNDDimensionSingle x, y;
    return {image.GetDimension(0, x) ? LONG(x.GetStride()) : 1,
            image.GetDimension(1, y) ? LONG(y.GetStride()) : 0};
}

// Failures here give null, except in the helpers, which raise assertions. Even an image that is
// already 8-bit grey is copied, so the caller always owns a separate image and may destroy it.
std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::ConvertToGrey8(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description)
        return nullptr;
    const int32_t kind = description->GetSampleDescription().GetKind();
    if (kind == NDSampleKind::Single && image.GetBitsPerSample() == 8)
        return CopyOf(image);
    auto grey = std::make_unique<CNDMultiDimImage>();
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        image.GetDimension(i, dimension);
        grey->AddDimension(dimension, 0);
    }
    // The sample layout is set before CreateData, which needs the dimensions and the bytes per
    // sample to create the right amount of memory.
    CNDSampleDescription& sample = grey->GetDescription()->GetSampleDescription();
    sample.SetKind(NDSampleKind::Single);
    sample.SetBytesPerSample(1);
    sample.SetBitsPerSample(8);
    sample.SetRange(CQuantityRange(CQuantity(0.0, CUnit()), CQuantity(255.0, CUnit())));
    if (!grey->CreateData())
        return nullptr;

    const POINT size = GetSize(image);
    const POINT stride = GetStride(image);
    const size_t bytes = size_t(description->GetBytesPerSample());
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access || !access->GetMemoryPtr() || bytes == 0)
        return nullptr;
    const BYTE* memory = access->GetMemoryPtr();
    const bool colour = kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba;
    std::vector<uint8_t> plane(size_t(size.x) * size_t(size.y));
    for (LONG y = 0; y < size.y; ++y)
        for (LONG x = 0; x < size.x; ++x) {
            // Strides count samples, so the offset is multiplied by the sample size to get bytes.
            const BYTE* p = memory + (size_t(y) * size_t(stride.y) + size_t(x) * size_t(stride.x)) * bytes;
            uint8_t& out = plane[size_t(y) * size_t(size.x) + size_t(x)];
            // Colour becomes the root mean square of the first three bytes: (255, 0, 0) gives 147
            // and white stays 255. Their order makes no difference. Otherwise the last byte is
            // taken, so a 16-bit 0x1234 becomes 0x12.
            if (colour && bytes >= 3)
                out = uint8_t(
                    std::sqrt((double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) / 3.0));
            else
                out = p[bytes - 1]; // the most significant byte
        }
    WritePlane8(*grey, plane);
    return grey;
}

// Both bounds belong to the interval: with 10 and 20, the values 10 and 20 become 255, while 9 and
// 21 become 0.
std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::Threshold(const CNDMultiDimImage& image, uint32_t lower,
                                                               uint32_t upper) {
    CheckImage(&image);
    std::vector<uint8_t> plane = ReadPlane8(image);
    for (uint8_t& v : plane)
        v = v < lower || v > upper ? 0 : 255;
    std::unique_ptr<CNDMultiDimImage> result = NewLike(image);
    WritePlane8(*result, plane);
    return result;
}

void CND2DImagingTools::FilterImage(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height,
                                    const std::vector<double>& kernel) {
    FilterPlane(in, out, width, height, kernel);
}

void CND2DImagingTools::FilterImage16(const uint16_t* in, uint16_t* out, uint32_t width, uint32_t height,
                                      const std::vector<double>& kernel) {
    FilterPlane(in, out, width, height, kernel);
}

std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::SmoothLog(const CNDMultiDimImage& image) {
    CheckImage(&image);
    const POINT size = GetSize(image);
    const std::vector<uint8_t> plane = ReadPlane8(image);
    std::vector<uint8_t> smooth(plane.size());
    FilterImage(plane.data(), smooth.data(), uint32_t(size.x), uint32_t(size.y),
                {kBinomial.begin(), kBinomial.end()});
    // 256 / ln 256 is about 46.17, cut to 46. The curve lifts dark values and flattens bright
    // ones: 0 stays 0, 1 becomes 31, 10 becomes 110 and 255 stays 255. The added 1 keeps the
    // logarithm defined at 0.
    const double k = std::trunc(256.0 / std::log(256.0));
    for (uint8_t& v : smooth)
        v = uint8_t(std::min(255.0, std::trunc(std::log(double(v) + 1.0) * k)));
    std::unique_ptr<CNDMultiDimImage> result = NewLike(image);
    WritePlane8(*result, smooth);
    return result;
}

std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::HalveImage(const CNDMultiDimImage& image) {
    CheckImage(&image);
    const POINT size = GetSize(image);
    auto half = std::make_unique<CNDMultiDimImage>();
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        image.GetDimension(i, dimension);
        // Sizes round down but never below 1, so repeated halving ends at one pixel instead of an
        // empty image.
        dimension.SetSize(std::max(1u, dimension.GetSize() / 2));
        half->AddDimension(dimension, 0);
    }
    half->GetDescription()->GetSampleDescription() = image.GetDescription()->GetSampleDescription();
    if (!half->CreateData())
        RaiseToolAssertion(kSource, 404);
    // These must equal the sizes given to the new dimensions above, because out is written as a
    // dense m x q plane. A 5 x 3 image gives 2 x 1 and its last column and row are left out; a
    // size of 1 reads one missing sample as 0.
    const size_t m = std::max<size_t>(1, size_t(size.x) / 2), q = std::max<size_t>(1, size_t(size.y) / 2);
    const std::vector<uint8_t> plane = ReadPlane8(image);
    TCFixedPointLineFilter<uint8_t, uint64_t> filter =
        LineFilter<uint8_t>({kBinomial.begin(), kBinomial.end()});
    // Rows: the first 2m samples of the first 2q rows, the missing ones 0, every second output kept.
    std::vector<uint8_t> line(2 * std::max(m, q)), filtered(line.size()), rows(2 * q * m), out(m * q);
    for (size_t r = 0; r < 2 * q; ++r) {
        for (size_t x = 0; x < 2 * m; ++x)
            line[x] = r < size_t(size.y) && x < size_t(size.x) ? plane[r * size_t(size.x) + x] : 0;
        filter.Apply(line.data(), 1, filtered.data(), 1, 2 * m);
        for (size_t x = 0; x < m; ++x)
            rows[r * m + x] = filtered[2 * x];
    }
    // The column pass reads every m-th sample of rows and again keeps the even outputs, so
    // smoothing comes before sampling in both directions.
    for (size_t x = 0; x < m; ++x) {
        filter.Apply(rows.data() + x, ptrdiff_t(m), filtered.data(), 1, 2 * q);
        for (size_t y = 0; y < q; ++y)
            out[y * m + x] = filtered[2 * y];
    }
    WritePlane8(*half, out);
    return half;
}

// Each level halves the previous result: a width of 100 with 3 levels goes to 50, 25 and 12.
// Negative levels give null, 0 gives a copy, so the caller owns a new image in either successful
// case.
std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::Reduce(const CNDMultiDimImage& image, int32_t levels) {
    if (levels < 0)
        return nullptr;
    if (levels == 0)
        return CopyOf(image);
    std::unique_ptr<CNDMultiDimImage> reduced = HalveImage(image);
    for (int32_t i = 1; i < levels; ++i) {
        std::unique_ptr<CNDMultiDimImage> next = HalveImage(*reduced);
        // The old level is destroyed only after the next has been made from it. Destroy and
        // release belong together: giving up the pointer keeps the unique_ptr from deleting the
        // image as well.
        reduced->Destroy();
        reduced.release();
        reduced = std::move(next);
    }
    return reduced;
}

void CND2DImagingTools::FindThresholdInterval(const CNDMultiDimImage& image, POINT seed, uint32_t& lower,
                                              uint32_t& upper) {
    CheckImage(&image);
    const POINT size = GetSize(image);
    // The full range is set first and stays the answer when the seed is outside the image or no
    // pair of thresholds exists, for example when the seed's grey value is 0 or 255.
    lower = 0;
    upper = 255;
    if (seed.x < 0 || seed.y < 0 || seed.x >= size.x || seed.y >= size.y)
        return;
    const std::vector<uint8_t> plane = ReadPlane8(image);
    std::vector<double> histogram(256, 0.0);
    for (const uint8_t v : plane)
        histogram[v] += 1.0;
    const size_t s = plane[size_t(seed.y) * size_t(size.x) + size_t(seed.x)];
    const auto [first, last] = OccupiedRange(histogram);
    double best = -1e36;
    // Tries every lower bound below the seed's value with every upper bound from it on, so the
    // seed always falls inside the interval. With greys 40 to 200 and a seed of 100, t1 runs from
    // 39 to 99 and t2 from 100 to 200. The work depends on the 256 bins, not on the image size.
    for (size_t t1 = first; t1 < s; ++t1)
        for (size_t t2 = s; t2 < last; ++t2) {
            // The bounds split the histogram into dark, middle and bright parts, and the pair with
            // the largest sum of their entropies wins. Bins t1 and t2 count in both parts they
            // border. On a tie the first pair stays.
            const double score =
                Entropy(histogram, t2, 255) + Entropy(histogram, t1, t2) + Entropy(histogram, 0, t1);
            if (score > best) {
                best = score;
                lower = uint32_t(t1);
                upper = uint32_t(t2);
            }
        }
}

// The mask has the reduced size, so its coordinates are those of the image divided by 2 to the
// power of levels. The caller owns it. Each intermediate image is destroyed as soon as the next
// step has its result.
std::unique_ptr<CNDMultiDimImage> CND2DImagingTools::Segment(const CNDMultiDimImage& image, POINT seed,
                                                             int32_t levels) {
    if (levels < 0)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> grey = ConvertToGrey8(image);
    // Also catches a failed conversion, since null raises an assertion here, and images with more
    // than two dimensions.
    CheckImage(grey.get());
    std::unique_ptr<CNDMultiDimImage> small = Reduce(*grey, levels);
    grey->Destroy();
    grey.release();
    std::unique_ptr<CNDMultiDimImage> smooth = SmoothLog(*small);
    small->Destroy();
    small.release();
    uint32_t lower = 0, upper = 255;
    // The seed is scaled to the reduced image. The shift is capped at 30 because a 32-bit LONG
    // cannot hold 2 to the power of 31.
    FindThresholdInterval(*smooth, DivideVector(seed, LONG(1) << std::min(levels, 30)), lower, upper);
    std::unique_ptr<CNDMultiDimImage> mask = Threshold(*smooth, lower, upper);
    smooth->Destroy();
    smooth.release();
    return mask;
}

void CND2DImagingTools::GetRegionOutline(const CNDMultiDimImage& image, POINT seed,
                                         std::vector<POINT>& polygon) {
    polygon.clear();
    std::unique_ptr<CNDMultiDimImage> mask = Segment(image, seed, 1);
    if (!mask)
        return;
    CheckImage(mask.get());
    C2DRegionCollector collector;
    // The three calls must keep this order: SetImage copies the mask and empties the columns,
    // CollectRegion fills them, and TraceOutline reads them.
    if (collector.SetImage(*mask)) {
        collector.CollectRegion(DivideVector(seed, 2), polygon);
        collector.TraceOutline(polygon);
    }
    // Undoes the single halving: mask pixel (3, 4) stands for source columns 6 to 7 and rows 8 to
    // 9 and becomes (7, 9).
    for (POINT& p : polygon)
        p = {2 * p.x + 1, 2 * p.y + 1};
    mask->Destroy();
    mask.release();
}

bool CND2DImagingTools::MeasureEdgeDistance(const CNDMultiDimImage& image, SEdgeDistance& result) {
    // Everything is reset first, so a false return leaves zeros and not the values of an earlier
    // measurement.
    result = SEdgeDistance{};
    for (SEdgeDistance::SEntry* entry : {&result.upper, &result.lower, &result.distance})
        entry->quantity = CQuantity(0.0, CUnit());
    CNDILSubSpaceIterator blocks;
    // Only an image that forms exactly one contiguous block is measured.
    if (!blocks.Attach(const_cast<CNDMultiDimImage*>(&image)) || !blocks.AttachContiguous() ||
        blocks.GetCount() != 1 || !blocks.SetPosition(0))
        return false;
    std::unique_ptr<CNDMultiDimImage> block = blocks.CreateSubImage();
    std::unique_ptr<CNDMultiDimImage> grey = block ? ConvertToGrey8(*block) : nullptr;
    // Every exit after this point has to call release, because the block must go back to the
    // iterator that made it. The grey image is destroyed first.
    const auto release = [&] {
        if (grey) {
            grey->Destroy();
            grey.release();
        }
        blocks.ReleaseSubImage(std::move(block));
    };
    CNDDimensionSingle x, z;
    // The first dimension must be X and the second Z, as the sums run along X and the result is a
    // distance along Z.
    if (!grey || !grey->GetDimension(0, x) || !grey->GetDimension(1, z) ||
        x.GetDegreeOfFreedom().GetKind() != NDKind::X || z.GetDegreeOfFreedom().GetKind() != NDKind::Z) {
        release();
        return false;
    }
    const uint32_t width = x.GetSize(), rowsCount = z.GetSize();
    std::vector<double> profile(rowsCount, 0.0);
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(grey->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!access || !access->GetMemoryPtr()) {
            // The mapping is dropped before the image it belongs to is destroyed. On the normal
            // path the end of the enclosing scope does this.
            access.reset();
            release();
            return false;
        }
        const BYTE* memory = access->GetMemoryPtr();
        for (uint32_t r = 0; r < rowsCount; ++r) {
            uint64_t sum = 0;
            for (uint32_t c = 0; c < width; ++c)
                sum += memory[size_t(r) * z.GetStride() + size_t(c) * x.GetStride()];
            // One brightness sum per Z row; from here on the profile is handled like a histogram
            // with one bin per row.
            profile[r] = double(sum);
        }
    }
    const auto [first, last] = OccupiedRange(profile);
    size_t split = 128;
    double best = 0.0;
    // Splits the profile where the entropies of the two sides add up to the most, so that one edge
    // is searched on each side. t stops before last, which leaves the lower side at least one row.
    for (size_t t = first; t < last; ++t) {
        const double score = Entropy(profile, t + 1, last) + Entropy(profile, first, t);
        if (score > best) {
            best = score;
            split = t;
        }
    }
    // Without a split found the default may lie beyond a short profile.
    split = std::min(split, last);
    const size_t upper = BrightestRow(profile, first, split, 0);
    // If the split is already the last row, the search range is empty and the fallback applies,
    // limited to a row that exists.
    const size_t lower = BrightestRow(profile, split + 1, last, std::min(split + 1, profile.size() - 1));
    result.upper.rows = double(upper);
    result.lower.rows = double(lower);
    result.distance.rows = result.lower.rows - result.upper.rows;
    // Rows become positions as a fraction of the Z range: of 200 rows, row 10 lies at 0.05 and row
    // 90 at 0.45, and the distance is 80 rows.
    result.upper.quantity = z.GetRange().Interpolate(result.upper.rows / double(rowsCount));
    result.lower.quantity = z.GetRange().Interpolate(result.lower.rows / double(rowsCount));
    result.distance.quantity = result.lower.quantity - result.upper.quantity;
    release();
    return true;
}

// Takes its own copy of the mask samples, so the image is not needed afterwards, and starts with
// one empty list per column, dropping any region collected before.
bool C2DRegionCollector::SetImage(const CNDMultiDimImage& mask) {
    const POINT size = CND2DImagingTools::GetSize(mask);
    m_width = uint32_t(size.x);
    m_height = uint32_t(size.y);
    m_samples = ReadPlane8(mask);
    m_columns.assign(m_width, {});
    return !m_samples.empty();
}

void C2DRegionCollector::AddToColumn(POINT p) {
    if (p.x < 0 || size_t(p.x) >= m_columns.size())
        return;
    std::vector<POINT>& column = m_columns[size_t(p.x)];
    // Inserts before the first entry that is not above the new one: 4 goes between 2 and 5.
    // InRegion's binary search depends on this order. Duplicates are not filtered here;
    // CollectRegion avoids them through its visited marks.
    const auto at = std::find_if(column.begin(), column.end(), [&](POINT q) { return q.y >= p.y; });
    column.insert(at, p);
}

// Spreads over edge neighbours from the seed, nearest pixels first. The result goes into the
// columns, not into polygon, which is only emptied. A seed on an unset pixel collects nothing.
void C2DRegionCollector::CollectRegion(POINT seed, std::vector<POINT>& polygon) {
    std::vector<uint8_t> visited(m_samples.size(), 0);
    m_queue.clear();
    m_queue.push_front(seed);
    // The seed counts as visited, so that no neighbour queues it a second time.
    if (seed.x >= 0 && seed.y >= 0 && uint32_t(seed.x) < m_width && uint32_t(seed.y) < m_height)
        visited[size_t(seed.y) * m_width + size_t(seed.x)] = 1;
    while (!m_queue.empty()) {
        const POINT p = m_queue.front();
        m_queue.pop_front();
        // Pixels on the image's outer edge are never collected: with a width of 10, only columns 1
        // to 8 count. This also keeps the four neighbours below inside the image, so visited can
        // be indexed without another test.
        if (p.x <= 0 || p.y <= 0 || uint32_t(p.x) >= m_width - 1 || uint32_t(p.y) >= m_height - 1 ||
            !IsSet(p.x, p.y))
            continue;
        AddToColumn(p);
        for (const POINT n :
             {POINT{p.x, p.y - 1}, POINT{p.x - 1, p.y}, POINT{p.x + 1, p.y}, POINT{p.x, p.y + 1}}) {
            uint8_t& seen = visited[size_t(n.y) * m_width + size_t(n.x)];
            if (IsSet(n.x, n.y) && !seen) {
                seen = 1;
                m_queue.push_back(n);
            }
        }
    }
    polygon.clear();
}

bool C2DRegionCollector::InRegion(POINT p) const {
    if (p.x < 1 || uint32_t(p.x) >= m_width)
        return false;
    const std::vector<POINT>& column = m_columns[size_t(p.x)];
    // The entries of a column share their x, so comparing y is enough. A y outside the image is
    // simply not found, and the tracing may step there.
    return std::binary_search(column.begin(), column.end(), p, [](POINT a, POINT b) { return a.y < b.y; });
}

// Square tracing: turn left on a region pixel, right on any other, and take one step after each
// turn. Without a collected region the polygon stays empty.
void C2DRegionCollector::TraceOutline(std::vector<POINT>& polygon) const {
    polygon.clear();
    const auto firstColumn =
        std::find_if(m_columns.begin(), m_columns.end(), [](const auto& c) { return !c.empty(); });
    if (firstColumn == m_columns.end())
        return;
    // The top pixel of the leftmost filled column. Nothing of the region lies further left, and
    // the first left turn from (0, 1) leads east.
    const POINT start = firstColumn->front();
    const auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    const auto record = [&](POINT c) {
        const size_t n = polygon.size();
        if (n >= 2) {
            const POINT a = polygon[n - 2], b = polygon[n - 1];
            // When three points share a row or column, the middle one is replaced: (3, 1), (3, 2),
            // (3, 3) leaves (3, 1) and (3, 3). This also absorbs a pixel met twice in a row, so a
            // 2 x 2 square yields just its four corners.
            if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) {
                polygon.back() = c;
                return;
            }
        }
        polygon.push_back(c);
    };
    POINT position = start, direction{0, 1};
    // Square tracing returns to its start; the bound only guards against a mask it cannot close.
    const size_t limit = 16 * (m_samples.size() + 1);
    for (size_t step = 0; step < limit; ++step) {
        if (InRegion(position)) {
            record(position);
            direction = {direction.y, -direction.x}; // (1, 0) -> (0, -1) -> (-1, 0) -> (0, 1)
        } else {
            direction = {-direction.y, direction.x}; // (1, 0) -> (0, 1) -> (-1, 0) -> (0, -1)
        }
        position = {position.x + direction.x, position.y + direction.y};
        // Compared after the step, so the walk does not end at once. A single pixel (5, 5) is left
        // through (6, 5), (6, 6) and (5, 6), and coming back ends the loop with that one point
        // recorded.
        if (same(position, start))
            break;
    }
}
