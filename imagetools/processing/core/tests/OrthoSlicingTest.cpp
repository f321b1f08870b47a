// Oblique slicing: the geometry of turned volumes and the tool that cuts planes out of volumes.
#include "imagetools/processing/core/OrthoSlicing.h"
#include "imagetools/processing/core/VolumeRotation.h"

#include "foundation/LErrorPtr.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <gtest/gtest.h>

namespace {

using tool_testing::ReadAll;

// Fixture for the slicing tests: Volume stores a source whose samples are computed from their
// coordinates, Plane describes a cut and Slice runs the tool once and hands back its target. The
// expected pixels can then be computed with the same function that filled the source.
class OrthoSlicingTest : public tool_testing::StoreTest {
protected:
    // A volume of cubic voxels with further axes after z; value(x, y, z, rest) per sample.
    template <typename Sample>
    std::unique_ptr<CNDMultiDimImage>
    Volume(uint32_t nx, uint32_t ny, uint32_t nz, std::vector<TestAxis> more,
           const std::function<Sample(uint32_t, uint32_t, uint32_t, size_t)>& value,
           int32_t bytes = int32_t(sizeof(Sample)), int32_t bits = 8 * sizeof(Sample),
           int32_t kind = NDSampleKind::Single) {
        // Element centres 1 m apart on every axis.
        std::vector<TestAxis> axes{{NDKind::X, nx, Q(0, L"m"), Q(nx - 1, L"m")},
                                   {NDKind::Y, ny, Q(0, L"m"), Q(ny - 1, L"m")}};
        // With nz 0 the image gets no z axis at all, which gives a plain plane rather than a
        // volume of one plane.
        if (nz > 0)
            axes.push_back({NDKind::Z, nz, Q(0, L"m"), Q(nz - 1, L"m")});
        axes.insert(axes.end(), more.begin(), more.end());
        auto image = StoredImage(axes, bytes, bits, kind);
        // Taking at least one plane keeps the volume above 0 when there is no z axis, since the
        // index below is divided by it.
        const size_t plane = size_t(nx) * ny, volume = plane * std::max(nz, 1u);
        // Splits the linear sample index with x running fastest, then y, z and the further axes.
        // In a 6 x 4 x 5 volume, index 200 gives x 200 % 6 = 2, y 33 % 4 = 1, z 80 / 24 = 3 and
        // rest 200 / 120 = 1.
        WriteSamples<Sample>(*image, [&](size_t i) {
            return value(uint32_t(i % nx), uint32_t(i / nx % ny), uint32_t(i % volume / plane), i / volume);
        });
        return image;
    }

    // The single target of slicing the image with the parameters.
    std::unique_ptr<CNDMultiDimImage> Slice(CNDMultiDimImage& image,
                                            const SOrthoSlicingParameters& parameters) {
        CNDILToolCPOrthoSlicing tool;
        CNDImageCollection sources;
        // The collection gets a plain pointer; the image stays with the caller's unique_ptr, and
        // the collection is emptied before it goes out of scope.
        sources.Add(&image);
        tool.SetSource(&sources);
        tool.SetParameters(parameters);
        // An ASSERT macro cannot be used in a function that returns a value, so a failed run is
        // recorded and the callers check the target for null.
        EXPECT_TRUE(tool.Run(CNDILToolCP::kTargetCollection));
        std::unique_ptr<CNDMultiDimImage> target = tool_testing::TakeOnlyTarget(tool);
        sources.RemoveAll();
        return target;
    }

    // Orientation 0 cuts the x-y plane, 1 the z-y plane and 2 the x-z plane. Width and height are
    // the target's size in pixels, and the offset moves the plane away from the middle of the
    // volume, one voxel per unit for the volumes used here.
    static SOrthoSlicingParameters Plane(int32_t orientation, int32_t width, int32_t height,
                                         double offset = 0) {
        SOrthoSlicingParameters parameters;
        parameters.section = orientation;
        parameters.width = width;
        parameters.height = height;
        parameters.depthOffset = offset;
        return parameters;
    }
};

TEST_F(OrthoSlicingTest, AnUnturnedVolumeOfCubicVoxelsHasItsSizesAsExtents) {
    auto volume = Volume<uint8_t>(100, 80, 20, {}, [](uint32_t, uint32_t, uint32_t, size_t) { return 0; });
    CVolumeRotation geometry;
    // Before an image is set the geometry is invalid, but its matrix can already be read and is
    // the identity.
    EXPECT_FALSE(geometry.IsValid());
    EXPECT_EQ(geometry.GetMatrix(), CMatrix::Identity());
    ASSERT_TRUE(geometry.SetImage(volume.get()));
    uint32_t ex = 0, ey = 0, ez = 0;
    ASSERT_TRUE(geometry.GetIntegerExtents(ex, ey, ez));
    EXPECT_EQ(std::tie(ex, ey, ez), std::make_tuple(100u, 80u, 20u));
    double rx = 0, ry = 0, rz = 0;
    // The relative extents are fractions of the largest one: 100 / 100, 80 / 100 and 20 / 100.
    geometry.GetRelativeExtents(rx, ry, rz);
    EXPECT_DOUBLE_EQ(rx, 1.0);
    EXPECT_DOUBLE_EQ(ry, 0.8);
    EXPECT_DOUBLE_EQ(rz, 0.2);

    // Turned by 90 degrees about z, x and y change places; a z stretch of 0.02 makes z 0.4 high.
    geometry.SetParameters(0, 0, 90, 0.02);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(geometry.GetExtents(x, y, z));
    // The sine and cosine of 90 degrees are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(x, 80, 1e-3);
    EXPECT_NEAR(y, 100, 1e-3);
    EXPECT_NEAR(z, 0.4, 1e-6);
    ASSERT_TRUE(geometry.GetIntegerExtents(ex, ey, ez));
    // A height of 0.4 still counts as one whole voxel, so the integer extent does not drop to 0.
    EXPECT_EQ(ez, 1u);
    geometry.SetParameters(0, 0, 0, 0.0);
    EXPECT_FALSE(geometry.GetExtents(x, y, z)) << "a flat volume";
    // x held about 80 from the turned volume, so the 0 shows that a failing GetExtents overwrites
    // its outputs.
    EXPECT_EQ(x, 0.0);
    geometry.GetRelativeExtents(rx, ry, rz);
    EXPECT_EQ(rx, 1.0);
}

TEST_F(OrthoSlicingTest, TheTargetKeepsTheOtherDimensionsAndPutsTheChannelsThird) {
    // The codes only name the case in failure messages; the expected kinds and sizes are worked
    // out from the planes' further axes.
    struct Case {
        uint32_t planes;
        std::vector<TestAxis> more;
        CString codes;
    };
    const Case cases[] = {
        {5, {{NDKind::Channel, 2}, {NDKind::T, 3}}, L"x, y, ch, t"},
        {0, {}, L"x, y, ch"},
        {4, {{NDKind::T, 2}}, L"x, y, ch, t"},
    };
    for (const Case& c : cases) {
        auto image =
            Volume<uint8_t>(6, 4, c.planes, c.more, [](uint32_t, uint32_t, uint32_t, size_t) { return 1; });
        // 9 x 7 differs from the 6 x 4 source, so these sizes can only come from the parameters.
        auto target = Slice(*image, Plane(0, 9, 7));
        ASSERT_NE(target, nullptr) << c.codes.ToUtf8();
        const CNDImageDescription& description = *target->GetDescription();
        std::vector<uint32_t> kinds, sizes;
        // Kinds and sizes are collected in dimension order, so the comparison covers the order of
        // the axes as well as their presence.
        for (int32_t i = 0; i < description.GetDimensionCount(); ++i) {
            kinds.push_back(description.GetDimension(i)->GetDegreeOfFreedom().GetKind());
            sizes.push_back(description.GetDimension(i)->GetSize());
        }
        std::vector<uint32_t> expectedKinds{NDKind::X, NDKind::Y, NDKind::Channel};
        // A source without a channel axis still gets one of size 1 in third place, so time is
        // fourth whether or not there were channels.
        std::vector<uint32_t> expectedSizes{9, 7,
                                            c.more.empty() || c.more[0].kind != NDKind::Channel ? 1u : 2u};
        // Holds for the first and third case. Time is the last of the further axes in both, so
        // back() gives its size: 3 and 2.
        if (c.more.size() == 2 || (c.more.size() == 1 && c.more[0].kind == NDKind::T)) {
            expectedKinds.push_back(NDKind::T);
            expectedSizes.push_back(c.more.back().size);
        }
        EXPECT_EQ(kinds, expectedKinds) << c.codes.ToUtf8();
        EXPECT_EQ(sizes, expectedSizes) << c.codes.ToUtf8();
    }
}

TEST_F(OrthoSlicingTest, AnUnturnedSliceIsTheMiddlePlaneOfEveryVolume) {
    // Each coordinate has its own decimal digit, so a wrong sample shows which axis went astray:
    // 1213 is x 3, y 1, z 2, rest 1. The largest value, 5 + 30 + 400 + 3000 = 3435, still fits in
    // 12 bits.
    const auto value = [](uint32_t x, uint32_t y, uint32_t z, size_t rest) {
        return uint16_t(x + 10 * y + 100 * z + 1000 * rest);
    };
    // Five planes have a true middle, plane 2. With four the middle falls between planes 1 and 2,
    // and the slice takes 2, as planes / 2 does.
    for (const uint32_t planes : {5u, 4u}) {
        // 12 bits kept in 2 bytes: the check of the target's bits below would notice a depth
        // derived from the byte size, which would be 16.
        auto image = Volume<uint16_t>(6, 4, planes, {{NDKind::Channel, 2}, {NDKind::T, 2}}, value, 2, 12);
        auto target = Slice(*image, Plane(0, 6, 4));
        ASSERT_NE(target, nullptr);
        std::vector<uint16_t> expected;
        // The four rests are two channels at two times with the channel running faster, the same
        // order in which the target stores them.
        for (size_t rest = 0; rest < 4; ++rest)
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 6; ++x)
                    expected.push_back(value(x, y, planes / 2, rest));
        EXPECT_EQ(ReadAll<uint16_t>(*target), expected) << planes;
        EXPECT_EQ(target->GetDescription()->GetBitsPerSample(), 12);
    }
}

TEST_F(OrthoSlicingTest, TheOtherOrientationsSampleTheZYAndXZPlanes) {
    constexpr uint32_t nx = 6, ny = 4, nz = 8;
    const auto value = [](uint32_t x, uint32_t y, uint32_t z, size_t) {
        // 100 * z is computed before the division, so this is 25 z. The largest sum, 5 + 30 + 175
        // = 210, fits in a byte.
        return uint8_t(x + 10 * y + 100 * z / 4);
    };
    auto image = Volume<uint8_t>(nx, ny, nz, {}, value);
    struct Case {
        int32_t orientation;
        int32_t width, height;
        double offset;
        std::function<uint8_t(uint32_t, uint32_t)> expected;
    };
    // The offsets keep the cut inside the volume: x 3 - 2 = 1, y 2 + 1 = 3 and z 4 + 3 = 7, the
    // last two being the outermost planes.
    const Case cases[] = {
        // The plane's columns run along z, its rows along y, at the middle x (moved by the offset).
        {1, nz, ny, 0, [&](uint32_t u, uint32_t v) { return value(nx / 2, v, u, 0); }},
        {1, nz, ny, -2, [&](uint32_t u, uint32_t v) { return value(nx / 2 - 2, v, u, 0); }},
        // Columns along x, rows along z, at the middle y.
        {2, nx, nz, 0, [&](uint32_t u, uint32_t v) { return value(u, ny / 2, v, 0); }},
        {2, nx, nz, 1, [&](uint32_t u, uint32_t v) { return value(u, ny / 2 + 1, v, 0); }},
        // The x-y plane, moved along z.
        {0, nx, ny, 3, [&](uint32_t u, uint32_t v) { return value(u, v, nz / 2 + 3, 0); }},
    };
    for (const Case& c : cases) {
        auto target = Slice(*image, Plane(c.orientation, c.width, c.height, c.offset));
        ASSERT_NE(target, nullptr);
        std::vector<uint8_t> expected;
        // Rows outside, columns inside: the order in which the target's samples lie in memory.
        for (uint32_t v = 0; v < uint32_t(c.height); ++v)
            for (uint32_t u = 0; u < uint32_t(c.width); ++u)
                expected.push_back(c.expected(u, v));
        EXPECT_EQ(ReadAll<uint8_t>(*target), expected) << c.orientation << " at " << c.offset;
    }
}

TEST_F(OrthoSlicingTest, APlaneOutsideTheVolumeIsBlackAndALargerTargetRepeatsVoxels) {
    auto grey = Volume<uint8_t>(4, 4, 4, {}, [](uint32_t, uint32_t, uint32_t, size_t) { return 9; });
    // The middle is voxel 2, so an offset of 10 asks for 12 where the last voxel is 3. The volume
    // holds 9 throughout, so a 0 cannot have come from it.
    auto outside = Slice(*grey, Plane(0, 4, 4, 10));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*outside), std::vector<uint8_t>(16, 0));

    // The ramp leaves out z, so the expectation does not depend on which plane is cut.
    const auto ramp = [](uint32_t x, uint32_t y, uint32_t, size_t) { return uint8_t(x + 4 * y); };
    auto fine = Volume<uint8_t>(4, 4, 4, {}, ramp);
    // Eight pixels across four voxels: u 4 and u 5 both show voxel 2. The values are repeated, not
    // interpolated.
    auto doubled = Slice(*fine, Plane(0, 8, 8));
    ASSERT_NE(doubled, nullptr);
    std::vector<uint8_t> expected;
    for (uint32_t v = 0; v < 8; ++v)
        for (uint32_t u = 0; u < 8; ++u)
            expected.push_back(ramp(u / 2, v / 2, 0, 0));
    EXPECT_EQ(ReadAll<uint8_t>(*doubled), expected);

    // Colour: the first three bytes copied inside, three zero bytes outside.
    auto colour = StoredImage({{NDKind::X, 4, Q(0, L"m"), Q(3, L"m")},
                               {NDKind::Y, 4, Q(0, L"m"), Q(3, L"m")},
                               {NDKind::Z, 4, Q(0, L"m"), Q(3, L"m")}},
                              4, 32, NDSampleKind::Rgba);
    // Byte b of the sample at x: 10 x + b + 1.
    WriteSamples<uint8_t>(*colour, [](size_t i) { return uint8_t(10 * (i / 4 % 4) + i % 4 + 1); });
    for (const double offset : {0.0, 10.0}) {
        // Orientation 1 holds x at the middle voxel 2, so the bytes inside are 10 * 2 + 1 = 21,
        // then 22 and 23, for all 16 pixels.
        auto section = Slice(*colour, Plane(1, 4, 4, offset));
        ASSERT_NE(section, nullptr);
        const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*section);
        ASSERT_EQ(bytes.size(), 4u * 4 * 4);
        for (size_t pixel = 0; pixel < 16; ++pixel) {
            // Pixels are four bytes apart but three are compared; the fourth is left out.
            const std::vector<uint8_t> sample(bytes.begin() + long(pixel) * 4,
                                              bytes.begin() + long(pixel) * 4 + 3);
            EXPECT_EQ(sample,
                      offset == 0 ? (std::vector<uint8_t>{21, 22, 23}) : (std::vector<uint8_t>{0, 0, 0}))
                << pixel << " at " << offset;
        }
    }
}

TEST_F(OrthoSlicingTest, ARunWithoutSourcesOrVolumesFailsAndTheDescriptionAsksForASource) {
    // One tool goes through all the failing states in turn, so a failed run must leave it able to
    // take another source.
    CNDILToolCPOrthoSlicing tool;
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    CNDImageCollection empty;
    tool.SetSource(&empty);
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    // Asking for the description throws when there is nothing to describe, whereas Run reports the
    // same state by returning false.
    EXPECT_THROW(tool.CreateTargetDescription(), CLErrorPtr);

    // A line has one spatial axis only: no image is sliced.
    auto line = StoredImage({{NDKind::X, 8}, {NDKind::T, 3}}, 1, 8);
    CNDImageCollection lines;
    lines.Add(line.get());
    tool.SetSource(&lines);
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    lines.RemoveAll();

    // The tool can also be created by its class name. The temporary pointer lives until the end of
    // the full expression, long enough for the cast to be checked.
    EXPECT_NE(dynamic_cast<CNDILToolCPOrthoSlicing*>(
                  CNDILToolCP::Create(CNDILToolCPOrthoSlicing::kClassName).get()),
              nullptr);
}

} // namespace
