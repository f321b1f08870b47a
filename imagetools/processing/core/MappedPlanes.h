#pragma once
// The planes of an image (its first two dimensions; a one-dimensional image is one plane of one row)
// read through one mapping of all its samples, and the sums of the samples under a region's mask in
// them, the mask rasterised once for every plane of that size. Mapping the samples once instead of
// plane by plane spares the store a request and a mapping per plane.

#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class CNDMultiDimImage;
class CPointSet;

// The runs of a mask's two-dimensional point maps in a plane of that size, clipped to it.
class CPlaneMaskRuns {
public:
    struct SRun {
        uint32_t x, y, length;
    };

    // Rasterises the mask to the plane (its raster set to the plane's size, at most 65535 a side).
    CPlaneMaskRuns(CPointSet& mask, uint32_t width, uint32_t height);
    const std::vector<SRun>& GetRuns() const { return m_runs; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

private:
    std::vector<SRun> m_runs;
    uint32_t m_width, m_height;
};

// How many samples were summed, and their sum.
struct SMaskedSum {
    uint64_t count = 0;
    uint64_t sum = 0;
};

// Samples may be folded into bins first: bin = sample >> shift, and only bins below count are summed.
struct SSampleBinning {
    uint32_t shift = 0;
    uint64_t count = std::numeric_limits<uint64_t>::max();

    // The bins of a histogram of that depth (2^bits, 768 for 24-bit colour); none outside 1 to 24 bits.
    static std::optional<SSampleBinning> OfHistogram(int32_t bits);
};

class CMappedPlanes {
public:
    // Maps the image's samples for reading until the object ends; invalid for an image without
    // samples or dimensions, with samples neither 1, 2 nor 4 bytes wide, or reaching past its memory.
    explicit CMappedPlanes(const CNDMultiDimImage& image);
    CMappedPlanes(const CMappedPlanes&) = delete;
    CMappedPlanes& operator=(const CMappedPlanes&) = delete;

    bool IsValid() const { return bool(m_access); }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    int32_t GetBytesPerSample() const { return m_bytes; }
    // The combinations of the outer coordinates; 0 when invalid.
    uint32_t GetPlaneCount() const { return IsValid() ? m_planeCount : 0; }
    // The sample offset of the plane: its outer coordinates, the first outer dimension varying fastest.
    uint64_t GetPlaneOffset(uint32_t plane) const;

    // The samples under the runs (made for this plane size) in the plane that starts at the sample
    // offset, folded as the binning says; false, summing nothing, when that plane lies outside the
    // samples or the runs were made for another size.
    bool Sum(uint64_t sampleOffset, const CPlaneMaskRuns& runs, SMaskedSum& sum,
             const SSampleBinning& binning = {}) const;
    // The same over every plane; false, summing nothing, when invalid or for runs of another size.
    bool SumEveryPlane(const CPlaneMaskRuns& runs, SMaskedSum& sum, const SSampleBinning& binning = {}) const;

private:
    template <typename Sample>
    void SumSamples(const BYTE* plane, const CPlaneMaskRuns& runs, SMaskedSum& sum,
                    const SSampleBinning& binning) const;

    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_access;
    uint32_t m_width = 0, m_height = 0;
    uint64_t m_columnStride = 0, m_rowStride = 0;
    // The mapped samples, and how far one plane reaches past its first sample.
    uint64_t m_sampleCount = 0, m_planeReach = 0;
    std::vector<uint32_t> m_outerSizes;
    std::vector<uint64_t> m_outerStrides;
    uint32_t m_planeCount = 1;
    int32_t m_bytes = 0;
};
