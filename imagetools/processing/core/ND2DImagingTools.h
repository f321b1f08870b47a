#pragma once
// Region operations on two-dimensional 8-bit grey images: format conversion, threshold, smoothing with
// logarithmic compression, halving, an entropy threshold around a seed, the magic-wand outline of the
// region around a picked point and the distance of the two brightest horizontal edges of an x-z
// section. Every image made here is new; the caller destroys it.

#include "foundation/Quantity.h"
#include "platform/wintypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CNDMultiDimImage;

// The upper edge, the lower edge (rows) and their distance, each also in the unit of dimension 1.
struct SEdgeDistance {
    struct SEntry {
        double rows = 0.0;
        CQuantity quantity;
    };
    SEntry upper, lower, distance;
};

class CND2DImagingTools {
public:
    static constexpr const wchar_t* kSource = L"ND2DImagingTools";

    virtual ~CND2DImagingTools() = default;

    // The outline of the region of equal samples, joined across edges, that holds the pixel: its border
    // pixels in order round the region, clockwise from the topmost of its leftmost in the top row.
    // Empty for a pixel outside the image or an image whose samples cannot be read.
    static std::vector<POINT> GetRegionBoundary(const CNDMultiDimImage& image, POINT pixel);

    // Raises the internal assertion unless the image is grey, 8 bits, two-dimensional.
    static void CheckImage(const CNDMultiDimImage* image);
    static POINT GetSize(const CNDMultiDimImage& image);
    static POINT GetStride(const CNDMultiDimImage& image);
    static double Dot(POINT a, POINT b) { return double(a.x) * b.x + double(a.y) * b.y; }
    static POINT DivideVector(POINT p, LONG divisor) { return {p.x / divisor, p.y / divisor}; }

    // A grey 8-bit copy: an equal copy of a grey 8-bit image; high bytes of deeper grey samples; the
    // root mean square of the three bytes of colour samples.
    static std::unique_ptr<CNDMultiDimImage> ConvertToGrey8(const CNDMultiDimImage& image);
    // 255 for samples from lower to upper, else 0.
    static std::unique_ptr<CNDMultiDimImage> Threshold(const CNDMultiDimImage& image, uint32_t lower,
                                                       uint32_t upper);
    // Binomial smoothing along rows then columns, then v -> trunc(ln(v + 1) * 46).
    static std::unique_ptr<CNDMultiDimImage> SmoothLog(const CNDMultiDimImage& image);
    // Filtered and decimated by 2 along both axes; a size of 1 stays 1.
    static std::unique_ptr<CNDMultiDimImage> HalveImage(const CNDMultiDimImage& image);
    // Halved levels times; a copy for 0; null for negative levels.
    static std::unique_ptr<CNDMultiDimImage> Reduce(const CNDMultiDimImage& image, int32_t levels);
    // The interval around the seed's sample that splits the histogram into three classes of the
    // largest summed entropy.
    static void FindThresholdInterval(const CNDMultiDimImage& image, POINT seed, uint32_t& lower,
                                      uint32_t& upper);
    // The mask (0 or 255) of the samples in the seed's class on the image reduced levels times; null
    // for negative levels.
    static std::unique_ptr<CNDMultiDimImage> Segment(const CNDMultiDimImage& image, POINT seed,
                                                     int32_t levels);
    // The outline of the seed's region at full resolution; empty when no region holds the seed.
    static void GetRegionOutline(const CNDMultiDimImage& image, POINT seed, std::vector<POINT>& polygon);
    // False, the entries 0, unless the image is one contiguous x-z section.
    static bool MeasureEdgeDistance(const CNDMultiDimImage& image, SEdgeDistance& result);

    // The line filter along every row, then along every column of the row result; the end samples
    // repeated beyond the line ends, the weights in 16.16 fixed point. Dense planes of width × height
    // samples.
    static void FilterImage(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height,
                            const std::vector<double>& kernel);
    static void FilterImage16(const uint16_t* in, uint16_t* out, uint32_t width, uint32_t height,
                              const std::vector<double>& kernel);
};

// Collects the points of a mask region by flood fill and traces its outline.
class C2DRegionCollector {
public:
    virtual ~C2DRegionCollector() = default;

    // The mask: samples 0 or not; false when its plane cannot be read.
    bool SetImage(const CNDMultiDimImage& mask);
    // The region's points joined across edges; border pixels never belong to a region. Empties the
    // polygon.
    void CollectRegion(POINT seed, std::vector<POINT>& polygon);
    // Inserts the point into its column, kept sorted by y.
    void AddToColumn(POINT p);
    // The outline by square tracing, straight runs kept only by their ends.
    void TraceOutline(std::vector<POINT>& polygon) const;

private:
    bool IsSet(LONG x, LONG y) const { return m_samples[size_t(y) * m_width + size_t(x)] != 0; }
    bool InRegion(POINT p) const;

    std::deque<POINT> m_queue;
    std::vector<uint8_t> m_samples;
    std::vector<std::vector<POINT>> m_columns;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
