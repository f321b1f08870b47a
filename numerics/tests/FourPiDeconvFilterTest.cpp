/*
 * Tests a filter that replaces a sample by a weighted sum of samples on the same z line, at
 * distances given by a kernel of taps. Stack builds repeatable noise, Filter runs the tool on it,
 * and Reference computes the expected samples with a plain loop over the z lines; the two must
 * agree exactly. The last test takes the operation from the registry and compares its defaults
 * with the same reference.
 */
#include "numerics/ImageTool_4PIDeconvFilter.h"
#include "numerics/NDILToolCP4PIDeconvFilter.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "imagetools/framework/core/testing/NamedImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;

// A plane has 3 * 2 = 6 samples, so neighbours along z are 6 apart in the flat arrays.
constexpr uint32_t kX = 3, kY = 2;

std::vector<int64_t> ReadSamples(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<int64_t> samples;
    for (size_t i = 0; access && i < access->GetSize() / size_t(bytes); ++i)
        samples.push_back(bytes == 1 ? reinterpret_cast<const uint8_t*>(access->GetMemoryPtr())[i]
                                     : reinterpret_cast<const uint16_t*>(access->GetMemoryPtr())[i]);
    return samples;
}

// The kernel of the operation's parameters.
C4PIKernel Kernel(double factor1, int32_t distance1, double factor2, int32_t distance2) {
    // The taps are symmetric about the centre, whose weight is fixed at 1. Distances may coincide:
    // a second distance of 0 adds both outer taps to the centre.
    return {
        {-distance2, factor2}, {-distance1, factor1}, {0, 1.0}, {distance1, factor1}, {distance2, factor2}};
}

// Each z line filtered sample by sample; the samples within the reach of the taps of non-zero weight
// stay 0.
std::vector<int64_t> Reference(const std::vector<int64_t>& source, uint32_t nz, const C4PIKernel& kernel,
                               int64_t maximum) {
    // The reach is the largest distance among taps that count. For Kernel(-0.4, 10, 0.0, 25) it is
    // 10, not 25, so slices 10 to 19 of 30 are written; with 25 none would be. With 15 slices and
    // reach 10 the loop would run from 10 to below 5, so the target stays 0.
    int32_t reach = 0;
    for (const S4PIKernelTap& tap : kernel)
        if (tap.weight != 0)
            reach = std::max(reach, std::abs(tap.distance));
    std::vector<int64_t> target(source.size(), 0);
    for (uint32_t line = 0; line < kX * kY; ++line)
        for (int32_t z = reach; z < int32_t(nz) - reach; ++z) {
            double sum = 0;
            for (const S4PIKernelTap& tap : kernel)
                if (tap.weight != 0)
                    sum += tap.weight * double(source[line + size_t(z + tap.distance) * kX * kY]);
            // The sum is limited first and then loses its fraction. Neighbours of 100 and 50
            // around 200 with weight -0.4 give 200 - 40 - 20 = 140. A negative sum gives 0, and
            // 570 in 8 bits gives 255.
            target[line + size_t(z) * kX * kY] = int64_t(std::clamp(sum, 0.0, double(maximum)));
        }
    return target;
}

class FourPiDeconvFilterTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    FourPiDeconvFilterTest() : RealVessamoServiceTest(u"numerics_tests") {}

    static std::unique_ptr<CNDMultiDimImage> Stack(uint32_t nz, int32_t bytes, int32_t bits) {
        auto image = StoredImage({{NDKind::X, kX}, {NDKind::Y, kY}, {NDKind::Z, nz}}, bytes, bits);
        const uint64_t range = uint64_t(1) << bits;
        // The remainder keeps the low bits of the product, so the noise fills the range of the bit
        // depth and is the same on each call. Sample 1 is 31153 with 16 bits and 177 with 8.
        WriteIntegerSamples(*image, bytes, [&](size_t i) { return i * 2654435761u % range; });
        return image;
    }

    static bool Filter(CNDMultiDimImage* source, const C4PIKernel& kernel, std::vector<int64_t>& result) {
        CNDImageCollection collection;
        collection.Add(source);
        CNDILToolCP4PIDeconvFilter tool;
        tool.SetSource(&collection);
        tool.SetKernel(kernel);
        const bool answer = tool.Run();
        const OwnedImage targets = tool.TakeTarget();
        // Cleared before the target is looked at, so a refused run cannot leave the samples of an
        // earlier one in the result.
        result.clear();
        if (targets && targets->AsImageCollection()->GetCount() == 1)
            result = ReadSamples(*targets->AsImageCollection()->GetAt(0)->AsMultiDimImage());
        return answer;
    }
};

TEST_F(FourPiDeconvFilterTest, TheKernelFollowsTheLobeParameters) {
    struct Case {
        const char* name;
        uint32_t nz;
        int32_t bytes;
        int32_t bits;
        C4PIKernel kernel;
    };
    const std::vector<Case> cases{
        {"the defaults, 16 bits", 30, 2, 16, Kernel(-0.4, 10, 0.0, 0)},
        {"the defaults, 8 bits", 30, 1, 8, Kernel(-0.4, 10, 0.0, 0)},
        {"12 bits", 30, 2, 12, Kernel(-0.4, 10, 0.0, 0)},
        {"Factor2 0 drops its taps", 30, 2, 16, Kernel(-0.4, 10, 0.0, 25)},
        {"Distance2 0 makes the centre 1 + 2 Factor2", 30, 2, 16, Kernel(-0.4, 10, 0.25, 0)},
        {"two lobes", 30, 2, 16, Kernel(-0.3, 5, -0.1, 9)},
        {"above the top of 8 bits", 12, 1, 8, Kernel(0.8, 2, 0.0, 0)},
        {"15 slices write nothing", 15, 2, 16, Kernel(-0.4, 10, 0.0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Stack(c.nz, c.bytes, c.bits);
        std::vector<int64_t> result;
        EXPECT_TRUE(Filter(image.get(), c.kernel, result));
        const std::vector<int64_t> expected =
            Reference(ReadSamples(*image), c.nz, c.kernel, (int64_t(1) << c.bits) - 1);
        EXPECT_EQ(result, expected);
        // Not every result is clamped to 0.
        if (c.kernel[1].distance == 10 && c.nz == 30) {
            EXPECT_NE(std::count(expected.begin(), expected.end(), 0), long(expected.size()));
        }
    }
    // Distance2 0 with Factor2 0.25 is the centre weighted 1.5.
    auto image = Stack(30, 2, 16);
    // Taps at the same distance must add up: 0.25 + 1 + 0.25 = 1.5. The second kernel has three
    // taps instead of five, so the tool must also accept other lengths.
    std::vector<int64_t> three, one;
    Filter(image.get(), Kernel(-0.4, 10, 0.25, 0), three);
    Filter(image.get(), {{-10, -0.4}, {0, 1.5}, {10, -0.4}}, one);
    EXPECT_EQ(three, one);
}

TEST_F(FourPiDeconvFilterTest, SourcesWithoutZOrAbove16BitsAnswerFalse) {
    // The first image has three axes and 30 planes, but they are time points. The tool must go by
    // the kind of the axis, not by the number of axes.
    auto plane = StoredImage({{NDKind::X, kX}, {NDKind::Y, kY}, {NDKind::T, 30}}, 2, 16);
    auto wide = StoredImage({{NDKind::X, kX}, {NDKind::Y, kY}, {NDKind::Z, 30}}, 4, 32);
    std::vector<int64_t> result;
    EXPECT_FALSE(Filter(plane.get(), Kernel(-0.4, 10, 0, 0), result));
    EXPECT_FALSE(Filter(wide.get(), Kernel(-0.4, 10, 0, 0), result));
}

TEST_F(FourPiDeconvFilterTest, TheOperationRunsFromTheRegistryWithItsDefaults) {
    auto image = Stack(30, 2, 16);
    std::unique_ptr<CImageToolOperation> operation =
        CImageToolOperationRegistry::Create(CImageTool_4PIDeconvFilter::kClassName);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetToolId(), 42029);
    EXPECT_EQ(operation->GetName(), CString(L"4PIDeconvFilter"));
    CImageToolOperationParameter parameters = operation->GetParameterSet();
    tool_testing::CNamedImages analyser;
    analyser.images[L"stack"] = image.get();
    CImageToolResult result;
    // No source has been named yet, so the check must fail. The same call succeeds below once the
    // name is in the operation, which needs both SetValueByName on the local set and
    // SetParameters.
    EXPECT_FALSE(operation->CheckParameters(analyser, result));
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"stack")));
    ASSERT_TRUE(operation->SetParameters(parameters));
    ASSERT_TRUE(operation->CheckParameters(analyser, result));
    ASSERT_TRUE(operation->Run(result));
    ASSERT_NE(result.GetImage(), nullptr);
    // Only the source was set, so this fixes the defaults of the operation: factor -0.4 at
    // distance 10 and no second lobe. A changed default has to be changed here too.
    EXPECT_EQ(ReadSamples(*result.GetImage()->AsMultiDimImage()),
              Reference(ReadSamples(*image), 30, Kernel(-0.4, 10, 0, 0), 65535));
}

} // namespace
