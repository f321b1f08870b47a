/*
 * Compares computed surface areas of height images with closed-form values for planes, and checks
 * the index arithmetic that finds a sample inside a plane. Both tests create their images in a
 * real store through the fixture and fill them by linear index. The x index varies fastest in that
 * order, and both the height callback and the expected strides depend on it.
 */
#include "imagetools/processing/core/SurfaceArea.h"
#include "imagetools/processing/core/PlaneSamples.h"

#include "foundation/Quantity.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <cmath>
#include <functional>

namespace {

class SurfaceAreaTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    SurfaceAreaTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}

    // Heights of 16 bits scaled 1:1 in µm: 5 x 4 samples spaced 2 along x and 1 along y.
    std::unique_ptr<CNDMultiDimImage> HeightImage(uint32_t ny,
                                                  const std::function<uint16_t(uint32_t, uint32_t)>& z) {
        // The spacing follows from the axis ends: 8 over the 4 gaps between 5 columns is 2, and ny
        // - 1 over as many gaps is 1.
        auto image = StoredImage(
            {{NDKind::X, 5, Q(0, L""), Q(8, L"")}, {NDKind::Y, ny, Q(0, L""), Q(ny - 1.0, L"")}}, 2, 16);
        // The range ends at 65536 rather than 65535, so 2^16 steps across it make one count
        // exactly 1 µm.
        image->GetDescription()->GetSampleDescription().SetMinimumValue(0, L"µm");
        image->GetDescription()->GetSampleDescription().SetMaximumValue(65536, L"µm");
        WriteSamples<uint16_t>(*image, [&](size_t k) { return z(uint32_t(k % 5), uint32_t(k / 5)); });
        return image;
    }
};

TEST_F(SurfaceAreaTest, PlanesGiveTheirClosedFormAreas) {
    struct Case {
        const char* name;
        uint32_t ny;
        std::function<uint16_t(uint32_t, uint32_t)> z;
        // The 4 x 3 cells of area 2 give 24 when flat. Rising 1 per spacing of 2 is slope 0.5,
        // hence sqrt(1.25); rising 2 per spacing of 1 is slope 2, hence sqrt(5). A single row
        // spans no cell, so its area is 0, yet the call must still succeed.
        double area;
    };
    // Cells of 2 x 1; a tilt of slope a along a dimension stretches the area by sqrt(1 + a^2).
    const Case cases[] = {
        {"flat", 4, [](uint32_t, uint32_t) { return 7; }, 4 * 3 * 2.0},
        {"tilted along x", 4, [](uint32_t i, uint32_t) { return uint16_t(i); },
         4 * 3 * 2.0 * std::sqrt(1.25)},
        {"tilted along y", 4, [](uint32_t, uint32_t j) { return uint16_t(2 * j); },
         4 * 3 * 2.0 * std::sqrt(5.0)},
        {"one row", 1, [](uint32_t i, uint32_t) { return uint16_t(i); }, 0},
    };
    for (const Case& c : cases) {
        const auto image = HeightImage(c.ny, c.z);
        CQuantity area;
        ASSERT_TRUE(ComputeSurfaceArea(image.get(), area)) << c.name;
        EXPECT_NEAR(area.GetValue(), c.area, 1e-9) << c.name;
        EXPECT_EQ(area.GetUnitText(), (Q(1, L"µm") * Q(1, L"µm")).GetUnitText()) << c.name;
    }
    // A refused call must leave the caller's quantity as it was.
    CQuantity untouched = Q(3, L"m");
    EXPECT_FALSE(ComputeSurfaceArea(nullptr, untouched));
    EXPECT_EQ(untouched.GetValue(), 3);
}

TEST_F(SurfaceAreaTest, SamplesAreAddressedByIndexPairAndStrides) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 4, 32);
    WriteSamples<uint32_t>(*image, [](size_t k) { return 100 + k; });
    PlaneStrides strides{};
    ASSERT_TRUE(GetPlaneStrides(strides, *image));
    EXPECT_EQ(strides, (PlaneStrides{1, 4}));
    // 3 * 1 + 2 * 4 = 11 is the last sample of the first Z plane, which holds 100 + 11 = 111.
    EXPECT_DOUBLE_EQ(GetPlaneOffset({3, 2}, strides), 11);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    EXPECT_EQ(GetSample<uint32_t>(data->GetMemoryPtr(), {3, 2}, strides), 111u);
    EXPECT_EQ(GetSamplePointer<uint32_t>(data->GetMemoryPtr(), {1, 1}, strides),
              reinterpret_cast<const uint32_t*>(data->GetMemoryPtr()) + 5);
}

} // namespace
