#include "imagetools/processing/core/ProfileTools.h"

#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using roi_testing::Context;
using roi_testing::PolygonROI;

class ProfileToolsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ProfileToolsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}

    static std::vector<uint32_t> Samples(const CNDMultiDimImage& profile) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(profile.GetDataPointer(KetraVessamo::VeskFlushNone));
        const auto* values = reinterpret_cast<const uint32_t*>(data->GetMemoryPtr());
        return {values, values + data->GetSize() / 4};
    }
    static void Write(const CNDMultiDimImage& profile, const std::vector<uint32_t>& values) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(profile.GetDataPointer(KetraVessamo::VeskFlushSync));
        std::memcpy(data->GetMemoryPtr(), values.data(), values.size() * 4);
    }
    // An 8-bit plane of 16 x 8 whose row y holds the value 10 * y + 5.
    static std::unique_ptr<CNDMultiDimImage> RowsImage() {
        auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}}, 1, 8);
        image->GetDescription()->GetSampleDescription().SetMinimumValue(0, L"");
        image->GetDescription()->GetSampleDescription().SetMaximumValue(255, L"");
        WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * (i / 16) + 5; });
        return image;
    }
};

TEST_F(ProfileToolsTest, LineAlongARowGivesFiveSamplesAPixelOfItsValue) {
    const auto image = RowsImage();
    const auto line = PolygonROI({1, 2, 11, 2}, false);
    line->SetContext(Context(16, 8, 32, 16), false);
    ASSERT_TRUE(IsProfileROI(line.get()));
    const auto profile = CreateProfile(image.get(), line.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), CString(L"Profile"));
    CNDDimensionSingle axis;
    ASSERT_TRUE(profile->GetDimension(0, axis));
    EXPECT_EQ(axis.GetSize(), 50u);
    EXPECT_DOUBLE_EQ(axis.GetRange().GetMaximum().GetValue(), 20);
    EXPECT_EQ(axis.GetRange().GetMaximum().GetUnitText(), CString(L"m"));
    EXPECT_DOUBLE_EQ(profile->GetDescription()->GetSampleDescription().GetMaximum().GetValue(), 4294967295.0);
    ASSERT_TRUE(FillProfile(image.get(), profile.get(), line.get()));
    EXPECT_EQ(Samples(*profile), std::vector<uint32_t>(50, 25));

    // Halfway between rows 2 and 3: interpolated.
    const auto between = PolygonROI({1, 2.5, 11, 2.5}, false);
    const auto interpolated = CreateProfile(image.get(), between.get());
    ASSERT_TRUE(FillProfile(image.get(), interpolated.get(), between.get()));
    EXPECT_EQ(Samples(*interpolated), std::vector<uint32_t>(50, 30));

    // The last row and the last column lie outside the interpolation: 0.
    for (const std::vector<double>& xy :
         {std::vector<double>{1, 7, 5, 7}, std::vector<double>{15, 1, 15, 5}}) {
        const auto edge = PolygonROI(xy, false);
        const auto profile = CreateProfile(image.get(), edge.get());
        ASSERT_TRUE(FillProfile(image.get(), profile.get(), edge.get()));
        EXPECT_EQ(Samples(*profile), std::vector<uint32_t>(20, 0));
    }
    const auto stack = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 2}}, 1, 8);
    EXPECT_FALSE(FillProfile(stack.get(), profile.get(), line.get()));
    EXPECT_EQ(CreateProfile(image.get(), nullptr), nullptr);
}

// A region kept from a larger image, as when the lines drawn on one image are measured on a smaller one,
// is sampled only where it lies on the plane: its samples stay between the image's values, and its
// length is that of its part on the plane, which its label gives too.
TEST_F(ProfileToolsTest, ALineReachingBeyondThePlaneIsCutToIt) {
    const auto image = RowsImage();
    struct SCase {
        std::vector<double> xy;
        size_t samples;
        double length; // two units a pixel
        uint32_t first, last;
    };
    const SCase cases[] = {
        // Along row 2 from outside on the left to outside on the right: x 0 to 15.
        {{-8, 2, 24, 2}, 75, 30, 25, 25},
        // Down column 3 from above the plane to y 2.5: rows 0 to 2.5, 5 up to 28.
        {{3, -5, 3, 2.5}, 13, 5, 5, 28},
        // Up column 3 from below the plane to y 4: rows 7 down to 4, the last row giving 0.
        {{3, 20, 3, 4}, 15, 6, 0, 47},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.xy[0] << "," << c.xy[1] << " to " << c.xy[2] << "," << c.xy[3]);
        const auto line = PolygonROI(c.xy, false);
        line->SetContext(Context(16, 8, 32, 16), false);
        const auto profile = CreateProfile(image.get(), line.get());
        ASSERT_NE(profile, nullptr);
        CNDDimensionSingle axis;
        ASSERT_TRUE(profile->GetDimension(0, axis));
        EXPECT_DOUBLE_EQ(axis.GetRange().GetMaximum().GetValue(), c.length);
        EXPECT_DOUBLE_EQ(line->GetMeasureOnImage().GetValue(), c.length);
        ASSERT_TRUE(FillProfile(image.get(), profile.get(), line.get()));
        const std::vector<uint32_t> samples = Samples(*profile);
        ASSERT_EQ(samples.size(), c.samples);
        EXPECT_EQ(samples.front(), c.first);
        EXPECT_EQ(samples.back(), c.last);
        EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 75u);
    }
    // Nothing of the line on the plane: no profile.
    const auto beside = PolygonROI({-9, -1, -2, -6}, false);
    EXPECT_EQ(CreateProfile(image.get(), beside.get()), nullptr);
}

// On an image whose pixels are 2 units wide and 8 high, the label of a line drawn as the line tool
// draws it (turned, its size the smallest of 1 along an axis) gives the length the profile measures: the
// distance between its ends drawn, each axis in its own pixel size.
TEST_F(ProfileToolsTest, ALinesLabelAndItsProfileGiveOneLengthOnNonSquarePixels) {
    const auto image = RowsImage();
    struct SCase {
        double sx, sy, angle;
    };
    for (const SCase& c : {SCase{1, 1, 0}, SCase{6, 1, 0}, SCase{1, 4, 0}, SCase{4, 4, -std::numbers::pi / 4},
                           SCase{6, 2, 0.3}}) {
        SCOPED_TRACE(::testing::Message() << c.sx << " x " << c.sy << " turned " << c.angle);
        auto line = roi_testing::ShapeROI<CPSRepLine>(c.sx, c.sy, 8, 4);
        const double rotation[2] = {c.angle, 0};
        line->SetRotation(rotation);
        line->SetContext(Context(16, 8, 32, 64), false);
        CPSRepContour* drawn = line->GetPointSet()->GetContour(0);
        ASSERT_EQ(drawn->GetVertexCount(), 2);
        const double *a = drawn->GetVertex(0), *b = drawn->GetVertex(1);
        const double expected = std::hypot(2 * (b[0] - a[0]), 8 * (b[1] - a[1]));
        const auto profile = CreateProfile(image.get(), line.get());
        ASSERT_NE(profile, nullptr);
        CNDDimensionSingle axis;
        ASSERT_TRUE(profile->GetDimension(0, axis));
        EXPECT_NEAR(axis.GetRange().GetMaximum().GetValue(), expected, 1e-9);
        EXPECT_NEAR(line->GetMeasure().GetValue(), expected, 1e-9);
    }
}

TEST_F(ProfileToolsTest, ClosedContoursSampleTheirClosingSegment) {
    const auto image = RowsImage();
    // A 2 x 2 square along rows 2 and 4 and columns 2 and 4: 10 samples a side.
    for (const bool closed : {true, false}) {
        const auto square = PolygonROI({2, 2, 4, 2, 4, 4, 2, 4}, closed);
        const int32_t segments = closed ? 4 : 3;
        const auto profile = CreateProfile(image.get(), square.get());
        ASSERT_TRUE(FillProfile(image.get(), profile.get(), square.get()));
        const std::vector<uint32_t> samples = Samples(*profile);
        ASSERT_EQ(samples.size(), size_t(10 * segments));
        // The third side runs back along row 4; only the closed square comes up column 2 again, its last
        // sample at y 2.2.
        EXPECT_EQ(samples[20], 45u);
        EXPECT_EQ(samples.back(), closed ? 27u : 45u) << closed;
    }
}

TEST_F(ProfileToolsTest, StatisticsOfAmplitudesAndTheirPositions) {
    const auto image = RowsImage();
    const auto line = PolygonROI({0, 0, 0.8, 0}, false);
    const auto profile = CreateProfile(image.get(), line.get());
    ASSERT_EQ(Samples(*profile).size(), 4u);
    Write(*profile, {1, 2, 3, 2});
    SStatisticValues v;
    ASSERT_TRUE(ComputeProfileStatistics(profile.get(), v));
    const double k = 4294967295.0 / 4294967296.0;
    CNDDimensionSingle axis;
    ASSERT_TRUE(profile->GetDimension(0, axis));
    EXPECT_DOUBLE_EQ(v[0].GetValue(), 4);
    EXPECT_DOUBLE_EQ(v[1].GetValue(), 2 * k);
    EXPECT_DOUBLE_EQ(v[5].GetValue(), 3 * k);
    EXPECT_DOUBLE_EQ(v[6].GetValue(), axis.GetRange().Interpolate(2.0 / 4).GetValue());
    EXPECT_DOUBLE_EQ(v[7].GetValue(), 1 * k);
    EXPECT_DOUBLE_EQ(v[8].GetValue(), axis.GetRange().Interpolate(0).GetValue());
    EXPECT_DOUBLE_EQ(v[3].GetValue(), std::sqrt(2.0 / 3.0) * k);
    EXPECT_DOUBLE_EQ(v[2].GetValue(), 2.0 / 3.0 * k * k);
    EXPECT_DOUBLE_EQ(v[4].GetValue(), 0.5 * k);
    EXPECT_DOUBLE_EQ(v[9].GetValue(), axis.GetRange().Interpolate(14.0 / 8 / 4).GetValue());

    // Long 16-bit profiles sum past 32 bits; the first of equal extremes wins.
    std::vector<uint32_t> bright(70000, 65535);
    bright[5] = 1;
    bright[9] = 1;
    bright[70] = 65535;
    SSampleStatistics statistics;
    ComputeSampleStatistics(statistics, int32_t(bright.size()), bright.data());
    EXPECT_DOUBLE_EQ(statistics.total, 69998.0 * 65535 + 2);
    EXPECT_EQ(statistics.minimumIndex, 5);
    EXPECT_EQ(statistics.maximumIndex, 0);
}

// The positions name the points of the line at which the profile took its samples: over a ramp rising
// along x, the ramp's value at the position of the brightest or the darkest sample is that sample's.
// The samples lie a fifth of a pixel apart from the line's start on, the last a fifth of a pixel before
// its end.
TEST_F(ProfileToolsTest, ThePositionsOfTheExtremesAreWhereAlongTheLineTheyWereSampled) {
    auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}}, 1, 8);
    image->GetDescription()->GetSampleDescription().SetMinimumValue(0, L"");
    image->GetDescription()->GetSampleDescription().SetMaximumValue(255, L"");
    const auto ramp = [](double x) { return 16.0 * x; };
    WriteSamples<uint8_t>(*image, [&](size_t i) { return uint8_t(ramp(double(i % 16))); });
    // Two units a pixel along either axis.
    constexpr double kUnitsPerPixel = 2.0;
    const std::vector<double> lines[] = {{1, 2, 11, 2}, {11, 2, 1, 2}, {1, 1, 7, 5}, {6.5, 6, 1.5, 0.5}};
    for (const std::vector<double>& xy : lines) {
        SCOPED_TRACE(::testing::Message() << xy[0] << "," << xy[1] << " to " << xy[2] << "," << xy[3]);
        const auto line = PolygonROI(xy, false);
        line->SetContext(Context(16, 8, 32, 16), false);
        const auto profile = CreateProfile(image.get(), line.get());
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(FillProfile(image.get(), profile.get(), line.get()));
        const std::vector<uint32_t> samples = Samples(*profile);
        SStatisticValues v;
        ASSERT_TRUE(ComputeProfileStatistics(profile.get(), v));
        const double length = std::hypot(xy[2] - xy[0], xy[3] - xy[1]) * kUnitsPerPixel;
        const auto rampAt = [&](const CQuantity& position) {
            return ramp(xy[0] + (xy[2] - xy[0]) * position.GetValue() / length);
        };
        // Samples are truncated to whole values; a position a sample off lies a fifth of a pixel, 3.2
        // values of the ramp, away.
        EXPECT_NEAR(rampAt(v[6]), *std::max_element(samples.begin(), samples.end()), 1.0);
        EXPECT_NEAR(rampAt(v[8]), *std::min_element(samples.begin(), samples.end()), 1.0);
    }
}

TEST_F(ProfileToolsTest, TwoPointLevelingFlattensARampInEitherOrder) {
    const auto image = StoredImage({{NDKind::X, 32}, {NDKind::Y, 8}}, 1, 8);
    const auto line = PolygonROI({0, 0, 20, 0}, false);
    const auto profile = CreateProfile(image.get(), line.get());
    // From 100 to 200 over 100 samples.
    std::vector<uint32_t> ramp(100);
    for (uint32_t i = 0; i < 100; ++i)
        ramp[i] = uint32_t(100 + 100.0 * i / 99.0);
    ASSERT_EQ(ramp.back(), 200u);
    Write(*profile, ramp);
    // Either order, and an index past the end taking the first and the last sample.
    for (const auto& [p, q] : {std::pair{0u, 99u}, {99u, 0u}, {0u, 1000u}}) {
        const auto leveled = LevelProfileByTwoPoints(profile.get(), p, q);
        ASSERT_NE(leveled, nullptr);
        EXPECT_EQ(Samples(*leveled), std::vector<uint32_t>(100, 0)) << p << " " << q;
        EXPECT_EQ(Samples(*profile), ramp);
    }
    // Equal points: no slope, only moved to 0.
    Write(*profile, std::vector<uint32_t>(100, 7));
    const auto moved = LevelProfileByTwoPoints(profile.get(), 3, 3);
    EXPECT_EQ(Samples(*moved), std::vector<uint32_t>(100, 0));
}

} // namespace
