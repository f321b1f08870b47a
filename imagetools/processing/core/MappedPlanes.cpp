/*
 * Adds up the samples that lie under a mask, in one plane or in all planes of an image.
 * CPlaneMaskRuns turns the mask into horizontal runs clipped to the plane, and CMappedPlanes
 * checks the image's layout and maps its samples. The mapping is stored as the constructor's last
 * step, so a valid object has passed every check. Sum tests the plane's bounds and picks the
 * sample type; SumSamples then reads without further tests and relies on both the clipping and
 * those bounds.
 */
#include "imagetools/processing/core/MappedPlanes.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/NDILToolIAHistogram.h"
#include "roi/core/PointSet.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr size_t kRunsAhead = 8;
constexpr size_t kCacheLine = 64;
// Past its first lines the system's own prefetching follows a run.
constexpr size_t kPrefetchedBytes = 8 * kCacheLine;

} // namespace

CPlaneMaskRuns::CPlaneMaskRuns(CPointSet& mask, uint32_t width, uint32_t height)
    : m_width(width), m_height(height) {
    CPSRasterDescription raster[2];
    // Only the raster is limited; m_width and m_height keep the plane's full size, which Sum
    // compares with the image's.
    raster[0].SetCount(int32_t(std::min<uint32_t>(width, 0xFFFF)));
    raster[1].SetCount(int32_t(std::min<uint32_t>(height, 0xFFFF)));
    mask.SetRasterDescriptions(raster);
    for (int32_t m = 0; m < mask.GetPointMapCount(); ++m) {
        CPSRepPointMap* map = mask.GetPointMap(m);
        if (!map || map->GetDimension() != 2)
            continue;
        PSRunCookie cookie = map->GetFirstRun();
        // A run holds its length, its column and its row, in that order.
        while (const WORD* run = map->GetNextRun(cookie)) {
            // Clipped once more: a map may hand out runs that the raster does not hold.
            const uint32_t x = run[1], y = run[2];
            if (run[0] == 0 || x >= width || y >= height)
                continue;
            // The column is known to be below the width here, so the difference cannot wrap: 10
            // samples from column 95 of a plane 100 wide become 5.
            m_runs.push_back({x, y, std::min<uint32_t>(run[0], width - x)});
        }
    }
}

std::optional<SSampleBinning> SSampleBinning::OfHistogram(int32_t bits) {
    if (bits < 1 || bits > 24)
        return std::nullopt;
    const uint64_t bins = bits == 24 ? 768u : uint64_t(1) << bits;
    return SSampleBinning{CNDILToolIAHistogram::GetBinShift(bits, size_t(bins)), bins};
}

CMappedPlanes::CMappedPlanes(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    const int32_t dimensions = description ? description->GetDimensionCount() : 0;
    if (dimensions < 1)
        return;
    m_bytes = description->GetBytesPerSample();
    if (m_bytes != 1 && m_bytes != 2 && m_bytes != 4)
        return;
    const CNDDimensionSingle& columns = *description->GetDimension(0);
    m_width = columns.GetSize();
    m_columnStride = columns.GetStride();
    m_height = 1;
    if (dimensions >= 2) {
        m_height = description->GetDimension(1)->GetSize();
        m_rowStride = description->GetDimension(1)->GetStride();
    }
    if (m_width == 0 || m_height == 0)
        return;
    // The distance from a plane's first sample to its last, in samples: 100 columns at stride 1
    // and 50 rows at stride 104 give 99 + 49 * 104 = 5195.
    m_planeReach = uint64_t(m_width - 1) * m_columnStride + uint64_t(m_height - 1) * m_rowStride;
    uint64_t imageReach = m_planeReach;
    for (int32_t d = 2; d < dimensions; ++d) {
        const CNDDimensionSingle& outer = *description->GetDimension(d);
        // An empty outer dimension leaves no plane to read, and its size less 1 would wrap.
        if (outer.GetSize() == 0)
            return;
        m_outerSizes.push_back(outer.GetSize());
        m_outerStrides.push_back(outer.GetStride());
        imageReach += uint64_t(outer.GetSize() - 1) * outer.GetStride();
        // Multiplied in 64 bits and held at the largest 32-bit count, so that a huge product does
        // not wrap to a small one.
        m_planeCount = uint32_t(std::min<uint64_t>(uint64_t(m_planeCount) * outer.GetSize(), UINT32_MAX));
    }
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // The reach is the index of the last sample, so one more sample must fit into the mapped
    // bytes.
    if (!access || !access->GetMemoryPtr() || (imageReach + 1) * uint64_t(m_bytes) > access->GetSize())
        return;
    m_sampleCount = access->GetSize() / uint64_t(m_bytes);
    m_access = std::move(access);
}

uint64_t CMappedPlanes::GetPlaneOffset(uint32_t plane) const {
    uint64_t offset = 0;
    for (size_t d = 0; d < m_outerSizes.size(); ++d) {
        // The plane number is taken apart digit by digit: with outer sizes 3 and 4, plane 7 is
        // coordinate 1 in the first dimension (7 % 3) and 2 in the second (7 / 3).
        offset += uint64_t(plane % m_outerSizes[d]) * m_outerStrides[d];
        plane /= m_outerSizes[d];
    }
    return offset;
}

bool CMappedPlanes::Sum(uint64_t sampleOffset, const CPlaneMaskRuns& runs, SMaskedSum& sum,
                        const SSampleBinning& binning) const {
    sum = SMaskedSum{};
    // The offset is tested before it is subtracted, so the remainder cannot wrap. With 1000
    // samples and a reach of 199, offset 800 still fits (199 < 200) and 801 does not.
    if (!IsValid() || runs.GetWidth() != m_width || runs.GetHeight() != m_height ||
        sampleOffset >= m_sampleCount || m_planeReach >= m_sampleCount - sampleOffset)
        return false;
    const BYTE* plane = m_access->GetMemoryPtr() + sampleOffset * uint64_t(m_bytes);
    switch (m_bytes) {
    case 1:
        SumSamples<uint8_t>(plane, runs, sum, binning);
        break;
    case 2:
        SumSamples<uint16_t>(plane, runs, sum, binning);
        break;
    default:
        SumSamples<uint32_t>(plane, runs, sum, binning);
        break;
    }
    return true;
}

bool CMappedPlanes::SumEveryPlane(const CPlaneMaskRuns& runs, SMaskedSum& sum,
                                  const SSampleBinning& binning) const {
    sum = SMaskedSum{};
    for (uint32_t plane = 0; plane < GetPlaneCount(); ++plane) {
        SMaskedSum part;
        // One failing plane discards what was summed before it, so a caller never sees a partial
        // sum.
        if (!Sum(GetPlaneOffset(plane), runs, part, binning)) {
            sum = SMaskedSum{};
            return false;
        }
        sum.count += part.count;
        sum.sum += part.sum;
    }
    // An invalid object has 0 planes and skips the loop, so the failure has to be told here.
    return IsValid();
}

// Samples lie at multiples of their own width from the mapped start, which the store aligns.
template <typename Sample>
void CMappedPlanes::SumSamples(const BYTE* plane, const CPlaneMaskRuns& runs, SMaskedSum& sum,
                               const SSampleBinning& binning) const {
    const auto* samples = reinterpret_cast<const Sample*>(plane);
    // True when no sample can be shifted or fall outside the bins, as with 8-bit samples in 256
    // unshifted bins or with the default binning; the loop can then do without a test per sample.
    const bool everyValueBinned =
        binning.shift == 0 && binning.count > uint64_t(std::numeric_limits<Sample>::max());
    const std::vector<CPlaneMaskRuns::SRun>& all = runs.GetRuns();
    const auto start = [&](const CPlaneMaskRuns::SRun& run) {
        return samples + uint64_t(run.y) * m_rowStride + uint64_t(run.x) * m_columnStride;
    };
    for (size_t r = 0; r < all.size(); ++r) {
        const CPlaneMaskRuns::SRun& run = all[r];
        const Sample* first = start(run);
        // Each run's samples are asked for several runs ahead: summing one short run after another
        // would otherwise wait for the memory of every row in turn.
        if (r + kRunsAhead < all.size() && m_columnStride == 1) {
            const CPlaneMaskRuns::SRun& ahead = all[r + kRunsAhead];
            const auto* bytes = reinterpret_cast<const BYTE*>(start(ahead));
            const size_t reach = std::min(size_t(ahead.length) * sizeof(Sample), kPrefetchedBytes);
            for (size_t b = 0; b < reach; b += kCacheLine)
                __builtin_prefetch(bytes + b);
        }
        uint64_t total = 0, count = 0;
        if (everyValueBinned && m_columnStride == 1) {
            // 65536 samples of at most 16 bits sum within 32 bits, which vectorises better than 64.
            using Partial = std::conditional_t<sizeof(Sample) <= 2, uint32_t, uint64_t>;
            for (uint32_t start = 0; start < run.length; start += 65536) {
                const uint32_t end = std::min(run.length, start + 65536);
                // The largest block sum for 16-bit samples is 65536 * 65535 = 4294901760, just
                // below 2^32.
                Partial partial = 0;
                for (uint32_t i = start; i < end; ++i)
                    partial += first[i];
                total += partial;
            }
            count = run.length;
        } else {
            for (uint32_t i = 0; i < run.length; ++i) {
                // The bin number is summed, not the sample. With a shift of 4 and 256 bins, sample
                // 4095 adds 255, while 4096 falls into bin 256 and is neither added nor counted.
                const uint64_t bin = uint64_t(first[uint64_t(i) * m_columnStride]) >> binning.shift;
                const bool binned = bin < binning.count;
                total += binned ? bin : 0;
                count += binned;
            }
        }
        sum.sum += total;
        sum.count += count;
    }
}
