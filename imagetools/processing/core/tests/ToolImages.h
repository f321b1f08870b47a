#pragma once
// Images in the real store for the tests of the in-place tools, and their samples as vectors.

#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>
#include <vector>

namespace tool_testing {

template <typename Sample> std::vector<Sample> ReadAll(const CNDMultiDimImage& image) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    EXPECT_NE(access, nullptr);
    if (!access)
        return {};
    std::vector<Sample> samples(access->GetSize() / sizeof(Sample));
    std::memcpy(samples.data(), access->GetMemoryPtr(), samples.size() * sizeof(Sample));
    return samples;
}

template <typename Sample> void WriteAll(const CNDMultiDimImage& image, const std::vector<Sample>& values) {
    WriteSamples<Sample>(image, [&](size_t i) { return i < values.size() ? values[i] : Sample(0); });
}

class StoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    StoreTest() : RealVessamoServiceTest(u"imagetools_tests") {}
};

} // namespace tool_testing
