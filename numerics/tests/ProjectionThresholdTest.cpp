/*
 * Runs small synthetic stacks through two projection tools and checks that thresholds beyond the
 * sample range act like the range's nearest end. Each case builds one stack, which both tools
 * project in turn, and the samples of each first target are compared with a single expected pair.
 * A helper that can't get its tool, target or pixel memory returns an empty vector, which fails
 * the comparison since each case expects two values.
 */
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "store/client/testing/RealVessamoService.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;

// Two pixels of three slices: the first {10, middle, 20}, the second {top, 3, 3}, with the top of the
// samples' range, so that a threshold at the range's end still takes the second pixel.
std::unique_ptr<CNDMultiDimImage> TwoPixels(int32_t bits, uint32_t middle) {
    const int32_t bytes = bits / 8;
    auto stack =
        StoredImage({{NDKind::X, 1}, {NDKind::Y, 2}, {NDKind::Z, 3}, {NDKind::Channel, 1}}, bytes, bits);
    const uint32_t top = (1u << bits) - 1;
    // Samples run along y first, then z: indices 0, 2 and 4 make the first pixel's slices, 1, 3
    // and 5 the second's.
    const uint32_t samples[] = {10, top, middle, 3, 20, 3};
    WriteIntegerSamples(*stack, bytes, [&](size_t i) { return samples[i]; });
    return stack;
}

std::vector<uint64_t> Samples(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<uint64_t> samples;
    const auto* data = access ? reinterpret_cast<const uint8_t*>(access->GetMemoryPtr()) : nullptr;
    // Without access to the memory, data is null and the result stays empty. Two-byte samples are
    // put together low byte first, so the bytes 0x88, 0x13 give 5000.
    for (size_t i = 0; data && i < access->GetSize() / size_t(bytes); ++i)
        samples.push_back(bytes == 1 ? data[i] : uint64_t(data[2 * i]) | uint64_t(data[2 * i + 1]) << 8);
    return samples;
}

// The first target of a tool made by class name, as its callers make it, run over the stack.
std::vector<uint64_t> FirstTarget(CNDILToolCP& tool, CNDMultiDimImage& stack) {
    CNDImageCollection source;
    source.Add(&stack);
    tool.SetSource(&source);
    const bool ran = tool.Run(CNDILToolCP::kTargetCollection);
    // The caller owns the stack and projects it again with the other tool, so it leaves the
    // collection before that goes out of scope.
    source.RemoveAll();
    const OwnedImage targets = tool.TakeTarget();
    const CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
    if (!ran || !images || images->GetCount() == 0)
        return {};
    return Samples(*images->GetAt(0)->AsMultiDimImage());
}

std::vector<uint64_t> Orthogonal(CNDMultiDimImage& stack, int32_t threshold) {
    auto tool = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
    // This pointer only borrows from tool, which has to live until the run is over.
    auto* projection = dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get());
    if (!projection)
        return {};
    projection->m_method = CNDILToolCPOrthoProjection::kMaximum;
    projection->SetProjectionDirection(eITCZ);
    projection->SetProjectionThreshold(threshold);
    // The expected values are plain sample values such as 50, so the output must not be stretched.
    projection->SetReScaleToMaximum(false);
    return FirstTarget(*projection, stack);
}

std::vector<uint64_t> Parallel(CNDMultiDimImage& stack, int32_t threshold) {
    auto tool = CNDILToolCP::Create(CNDILToolCPParallelProjection::kClassName);
    auto* projection = dynamic_cast<CNDILToolCPParallelProjection*>(tool.get());
    if (!projection)
        return {};
    // Method and direction stay at the tool's defaults; the shared expectations hold only if these
    // give a maximum along z.
    projection->SetOutputOptions({false, threshold, CNDILToolCPParallelProjection::kSourceSize});
    return FirstTarget(*projection, stack);
}

class ProjectionThresholdTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ProjectionThresholdTest() : RealVessamoServiceTest(u"numerics_tests") {}
};

// Thresholds are on the 12-bit scale for 8-bit samples and sample values for 16-bit ones; the
// maximum along z takes the slices at or above the threshold, 0 when none is.
TEST_F(ProjectionThresholdTest, AThresholdOutsideTheRangeIsTheRangesEndInBothToolsAtEveryDepth) {
    struct Case {
        const char* name;
        int32_t bits;
        uint32_t middle;
        int32_t threshold;
        std::vector<uint64_t> expected;
    };
    // The values expose wrap-around: 70000 cut to 16 bits is 4464, which would let 5000 through,
    // and 256 cut to 8 bits is 0, which would let 50 through. In range, 500 on the 12-bit scale is
    // about 31 for 8-bit samples, below 50, while 1000 is about 62, above it.
    const Case cases[] = {
        {"8 bits, far below", 8, 50, -10000, {50, 255}},
        {"8 bits, the lowest", 8, 50, INT_MIN, {50, 255}},
        {"8 bits, inside, below the middle", 8, 50, 500, {50, 255}},
        {"8 bits, inside, above the middle", 8, 50, 1000, {0, 255}},
        {"8 bits, just above the scale (256 on the samples' one)", 8, 50, 4105, {0, 255}},
        {"8 bits, the highest", 8, 50, INT_MAX, {0, 255}},
        {"16 bits, just below", 16, 5000, -1, {5000, 65535}},
        {"16 bits, inside, below the middle", 16, 5000, 4000, {5000, 65535}},
        {"16 bits, inside, above the middle", 16, 5000, 6000, {0, 65535}},
        {"16 bits, above (its low 16 bits below the middle)", 16, 5000, 70000, {0, 65535}},
        {"16 bits, the highest", 16, 5000, INT_MAX, {0, 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = TwoPixels(c.bits, c.middle);
        EXPECT_EQ(Orthogonal(*stack, c.threshold), c.expected) << "orthogonal";
        EXPECT_EQ(Parallel(*stack, c.threshold), c.expected) << "parallel";
    }
}

} // namespace
