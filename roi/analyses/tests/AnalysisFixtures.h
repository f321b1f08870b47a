#pragma once
// What the analysis tests share: images in the real store whose sample range is their raw value range,
// so that means read as raw samples, rectangle ROIs in pixel coordinates, and sample access.

#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>
#include <vector>

namespace analysis_testing {

// Samples of bytes bytes and bits bits whose sample range runs 0 .. 2^bits - 1.
inline std::unique_ptr<CNDMultiDimImage> RawImage(const std::vector<TestAxis>& axes, int32_t bytes,
                                                  int32_t bits, int32_t kind = NDSampleKind::Single) {
    auto image = StoredImage(axes, bytes, bits, kind);
    CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
    samples.SetMinimumValue(0, L"");
    samples.SetMaximumValue(bits >= 32 ? 4294967295.0 : double((uint64_t(1) << bits) - 1), L"");
    return image;
}

// Pixels left .. right - 1 and top .. bottom - 1.
inline std::unique_ptr<CROI> Box(double left, double top, double right, double bottom) {
    return roi_testing::PolygonROI(roi_testing::Square(left, top, right, bottom));
}

template <typename Sample> std::vector<Sample> ReadSamples(const CNDMultiDimImage& image) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    std::vector<Sample> samples(access->GetSize() / sizeof(Sample));
    std::memcpy(samples.data(), access->GetMemoryPtr(), samples.size() * sizeof(Sample));
    return samples;
}

template <typename Sample> void WriteAll(const CNDMultiDimImage& image, const std::vector<Sample>& values) {
    WriteSamples<Sample>(image, [&](size_t i) { return values[i]; });
}

// Pixel index of an image of three colour bytes, as a colour.
inline uint32_t Pixel(const std::vector<uint8_t>& rgb, size_t index) {
    return rgb[3 * index] | rgb[3 * index + 1] << 8 | rgb[3 * index + 2] << 16;
}

class AnalysisTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    AnalysisTest() : RealVessamoServiceTest(u"roi_analyses_tests") {}
};

} // namespace analysis_testing
