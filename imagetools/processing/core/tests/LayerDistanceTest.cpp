// The layer distance of xz sections in the real store: two bright edges over a dim layer.

#include "imagetools/processing/core/LayerDistance.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <gtest/gtest.h>

namespace {

using tool_testing::StoreTest;

class LayerDistanceTest : public StoreTest {
protected:
    // 16 pixels along x by 100 lines of 1 µm along the second axis: the layer from line 15 to 75, its
    // edges at lines 20 and 70.
    static std::unique_ptr<CNDMultiDimImage> Section(uint32_t secondKind, int32_t bytes) {
        auto image = StoredImage(
            {{NDKind::X, 16, Q(0, L"m"), Q(16e-6, L"m")}, {secondKind, 100, Q(5e-6, L"m"), Q(100e-6, L"m")}},
            bytes, bytes * 8);
        WriteIntegerSamples(*image, bytes, [](size_t i) {
            const size_t line = i / 16;
            return line == 20 || line == 70 ? 200 : line >= 15 && line <= 75 ? 10 : 0;
        });
        return image;
    }
};

TEST_F(LayerDistanceTest, TheBrightestLineOnEachSideOfTheSplitAreTheEdges) {
    for (int32_t bytes : {1, 2}) {
        auto image = Section(NDKind::Z, bytes);
        SLayerDistance measurement;
        ASSERT_TRUE(MeasureLayerDistance(image.get(), measurement)) << bytes;
        EXPECT_NEAR(measurement.firstEdge.GetValue(), 5e-6 + 20e-6, 1e-12);
        EXPECT_NEAR(measurement.secondEdge.GetValue(), 5e-6 + 70e-6, 1e-12);
        EXPECT_NEAR(measurement.distance.GetValue(), 50e-6, 1e-12);
        EXPECT_EQ(measurement.distance.GetUnitText(), CString(L"m"));
    }
}

TEST_F(LayerDistanceTest, AnImageThatIsNoXzSectionOrDarkIsNotMeasured) {
    SLayerDistance measurement;
    measurement.distance = Q(1, L"m");
    EXPECT_FALSE(MeasureLayerDistance(Section(NDKind::Y, 1).get(), measurement)) << "an xy image";
    EXPECT_FALSE(MeasureLayerDistance(nullptr, measurement));
    auto dark = StoredImage({{NDKind::X, 4}, {NDKind::Z, 8}}, 1, 8);
    WriteIntegerSamples(*dark, 1, [](size_t) { return 0; });
    EXPECT_FALSE(MeasureLayerDistance(dark.get(), measurement));
    EXPECT_DOUBLE_EQ(measurement.distance.GetValue(), 1.0) << "kept";
}

} // namespace
