/*
 * Checks how image data turns into the pixels that volume frames show: a preview of three reduced
 * planes through a stack, and a view with one 512 by 512 texture. Stored images are filled by a
 * function of the sample index and passed to SetVolume or SetImage, which also report the extent
 * through their second argument. The texels are then read straight from the RGBA buffers, without
 * drawing. The last test does draw, to pin down which way round a texture appears on screen.
 */
#include "render3d/scene/VolumeFrames.h"

#include "imagemodel/NDLookUpTable.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "render3d/scene/tests/SceneGL.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

class VolumeFramesTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    VolumeFramesTest() : RealVessamoServiceTest(u"render3d_scene_tests") {}

    static std::unique_ptr<CNDMultiDimImage> Stack(double lengthX, double lengthY, double lengthZ,
                                                   int32_t bytes = 1) {
        return StoredImage({{NDKind::X, 512, Q(0, L"µm"), Q(lengthX, L"µm")},
                            {NDKind::Y, 512, Q(0, L"µm"), Q(lengthY, L"µm")},
                            {NDKind::Z, 50, Q(0, L"µm"), Q(lengthZ, L"µm")}},
                           bytes, bytes * 8);
    }
    // The RGBA texel of a plane.
    static std::array<uint8_t, 4> Texel(const CRGBAPixels& pixels, int32_t width, int32_t x, int32_t y) {
        // Rows follow each other without padding, four bytes per texel: in a plane 2 wide, texel
        // (1, 1) starts at byte (1 * 2 + 1) * 4 = 12.
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

TEST_F(VolumeFramesTest, AStackBecomesThreeQuarterSizedPlanesInItsPhysicalProportions) {
    // The longest side becomes 1 and the others keep their ratio to it, so 10 of 100 gives 0.1.
    // One zero length makes all three axes count elements, even those that have a length: z
    // becomes 50 / 512, not 10 / 100.
    const struct {
        const char* name;
        double lengths[3];
        C3DVector extent;
    } cases[] = {
        {"physical lengths", {100, 100, 10}, {1, 1, 0.1f}},
        {"a zero length counts elements", {100, 0, 10}, {1, 1, 50.0f / 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stack = Stack(c.lengths[0], c.lengths[1], c.lengths[2]);
        C3DFrameVolumePreView preview("VolumePreView");
        C3DVector extent;
        ASSERT_TRUE(preview.SetVolume(stack.get(), extent, nullptr));
        EXPECT_EQ((std::array{preview.GetNX(), preview.GetNY(), preview.GetNZ()}),
                  (std::array{128, 128, 16}));
        EXPECT_EQ(preview.GetPlaneXY()->size(), 128u * 128 * 4);
        EXPECT_EQ(preview.GetPlaneYZ()->size(), 128u * 16 * 4);
        EXPECT_EQ(preview.GetPlaneZX()->size(), 16u * 128 * 4);
        EXPECT_NEAR(extent.x, c.extent.x, 1e-6);
        EXPECT_NEAR(extent.y, c.extent.y, 1e-6);
        EXPECT_NEAR(extent.z, c.extent.z, 1e-6);
        EXPECT_EQ(preview.GetExtent(), extent);
    }
    // The pairs fit a quarter of the size, rounded down and then raised to a power of two: 500
    // gives 125 and then 128, 50 gives 12 and then 16. A size of 3 has no whole quarter but still
    // gets one texel.
    const std::pair<int32_t, int32_t> sizes[] = {{512, 128}, {500, 128}, {50, 16}, {3, 1}, {4, 1}, {8, 2}};
    for (const auto& [size, texture] : sizes)
        EXPECT_EQ(C3DFrameVolumePreView::GetTextureSize(size), texture) << size;
}

TEST_F(VolumeFramesTest, TheGreyPreviewReadsTheMiddleSlicesAndScalesTwelveBits) {
    const auto stack = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 3}}, 2, 12);
    // Sample (x, y, z): the middle slice z = 1 holds 4095 at x < 4, 2048 beyond, 5000 from row 4.
    WriteSamples<uint16_t>(*stack, [](size_t i) {
        // Samples run along x first, then y, then z: i = 100 is x = 4, y = 4, z = 1 and holds
        // 5000. The outer slices are 0, so a plane read from one of them would come out black.
        const size_t x = i % 8, y = i / 8 % 8, z = i / 64;
        return z != 1 ? 0 : y >= 4 ? 5000 : x < 4 ? 4095 : 2048;
    });
    C3DFrameVolumePreView preview("VolumePreView");
    C3DVector extent;
    ASSERT_TRUE(preview.SetVolume(stack.get(), extent, nullptr));
    ASSERT_EQ((std::array{preview.GetNX(), preview.GetNY(), preview.GetNZ()}), (std::array{2, 2, 1}));
    const CRGBAPixels& xy = *preview.GetPlaneXY();
    EXPECT_EQ(Texel(xy, 2, 0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // 2048 * 255 / 4095 is 127.5 and the fraction is cut off; dropping the low four bits instead
    // would give 128.
    EXPECT_EQ(Texel(xy, 2, 1, 0), (std::array<uint8_t, 4>{127, 127, 127, 255}));
    // Past the 12-bit range the grey saturates instead of wrapping.
    EXPECT_EQ(Texel(xy, 2, 0, 1)[0], 255);

    // The extent variable still holds what the successful call wrote, so the comparison below
    // shows that a failed call resets it. This image fails for want of a z axis.
    C3DFrameVolumePreView tooSmall("VolumePreView");
    const auto flat = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    EXPECT_FALSE(tooSmall.SetVolume(flat.get(), extent, nullptr));
    EXPECT_EQ(extent, C3DVector());
    EXPECT_FALSE(tooSmall.SetVolume(nullptr, extent, nullptr));
    EXPECT_EQ(tooSmall.GetPlaneXY(), nullptr);
}

TEST_F(VolumeFramesTest, AColouredSampleBeyondTheTableTakesTheLastEntry) {
    // Four elements per axis reduce to one texel per plane, hence the width of 1 passed to Texel
    // below.
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 4}}, 2, 16);
    WriteSamples<uint16_t>(*stack, [](size_t i) { return i % 4 < 2 ? 60000 : 3; });
    CNDLookUpTable lut;
    lut.SetEntryCount(256);
    lut.FillRed();
    C3DFrameVolumePreView preview("VolumePreView");
    C3DVector extent;
    ASSERT_TRUE(preview.SetVolume(stack.get(), extent, &lut));
    // The expected colour is asked of the table, so the test does not depend on how FillRed
    // spreads its shades. Sample 60000 lies far beyond index 255, the last of the 256 entries.
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(lut.GetEntryRGB(255, red, green, blue));
    const auto texel = Texel(*preview.GetPlaneXY(), 1, 0, 0);
    EXPECT_EQ((std::array{texel[0], texel[1], texel[2]}), (std::array<uint8_t, 3>{red, green, blue}));
    // Alpha is held to the range 191 to 254 rather than to one value: a coloured texel is never
    // fully opaque, unlike the 255 of the grey preview.
    EXPECT_GE(texel[3], 255 - 64);
    EXPECT_LE(texel[3], 254);
}

TEST_F(VolumeFramesTest, PlanesAndTexturesAreTakenOnlyWhenAllAreThere) {
    C3DFrameVolumePreView preview("VolumePreView");
    // With the third plane missing, the other two are dropped and the sizes stay 0, so sizes never
    // describe planes that are not there.
    preview.SetPlanes(std::make_unique<CRGBAPixels>(4), std::make_unique<CRGBAPixels>(4), nullptr, 1, 1, 1);
    EXPECT_EQ(preview.GetPlaneXY(), nullptr);
    EXPECT_EQ(preview.GetNX(), 0);
    C3DFrameVolumeView view("Volume");
    view.SetTexture(nullptr, 4, 4);
    EXPECT_EQ(view.GetTexture(), nullptr);
    // There is no longest side to divide by here, and the result has to be the default vector
    // rather than a quotient by zero.
    preview.SetExtent(0, 0, 0);
    EXPECT_EQ(preview.GetExtent(), C3DVector());
    preview.SetExtent(2, 4, 1);
    EXPECT_EQ(preview.GetExtent(), C3DVector(0.5f, 1, 0.25f));
}

TEST_F(VolumeFramesTest, AnImageBecomesOneTextureByItsSampleKind) {
    // Colour samples lie in memory as 10, 20, 30 and come out as 30, 20, 10, so the stored order
    // is blue first. The fourth byte, 40, does not become the alpha, which is 255. Grey without a
    // table and the unknown kind, even with one, leave the texels zero and so fully transparent.
    const struct {
        const char* name;
        int32_t kind;
        int32_t bytes;
        bool withLut;
        std::array<uint8_t, 4> first;
    } cases[] = {
        {"three-byte colour", NDSampleKind::Rgb, 3, false, {30, 20, 10, 255}},
        {"four-byte colour", NDSampleKind::Rgba, 4, false, {30, 20, 10, 255}},
        {"grey through the table", NDSampleKind::Single, 1, true, {10, 0, 0, 255}},
        {"grey without a table", NDSampleKind::Single, 1, false, {0, 0, 0, 0}},
        {"another kind", 20, 1, true, {0, 0, 0, 0}},
    };
    CNDLookUpTable lut;
    lut.SetEntryCount(256);
    lut.FillRed();
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(lut.GetEntryRGB(10, red, green, blue));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = StoredImage(
            {{NDKind::X, 16, Q(0, L"µm"), Q(20, L"µm")}, {NDKind::Y, 8, Q(0, L"µm"), Q(10, L"µm")}}, c.bytes,
            c.bytes * 8, c.kind);
        WriteSamples<uint8_t>(*image,
                              [&](size_t i) { return c.bytes == 1 ? 10 : 10 * (i % size_t(c.bytes) + 1); });
        C3DFrameVolumeView view("Volume");
        C3DVector extent;
        ASSERT_TRUE(view.SetImage(image.get(), extent, c.withLut ? &lut : nullptr));
        EXPECT_EQ(extent, C3DVector(1, 0.5f, 0));
        const CRGBAPixels& texture = *view.GetTexture();
        ASSERT_EQ(texture.size(), 512u * 512 * 4);
        std::array<uint8_t, 4> expected = c.first;
        // For grey the table's own entry 10 is expected. The kind has to be tested too, because
        // the last case has a table and must still stay empty.
        if (c.withLut && c.kind == NDSampleKind::Single)
            expected = {red, green, blue, 255};
        // The image has a single colour, so every texel must match. The far corners show that 16
        // by 8 samples fill the whole texture and not just a part of it.
        for (const auto& [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {300, 200}})
            EXPECT_EQ(Texel(texture, 512, x, y), expected) << x << ", " << y;
    }
}

class VolumeDrawingTest : public SceneGLTest {};

TEST_F(VolumeDrawingTest, ColumnZeroLiesAtLowXAndRowZeroAtTheTop) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    C3DFrameVolumeView view("Volume");
    // 4 x 4 texels, their quadrants red and green in the upper rows, blue and white in the lower.
    auto texture = std::make_unique<CRGBAPixels>();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb colour = y < 2 ? (x < 2 ? 0xFF0000 : 0x00FF00) : (x < 2 ? 0x0000FF : 0xFFFFFF);
            texture->insert(texture->end(),
                            {uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour)), 255});
        }
    view.SetTexture(std::move(texture), 4, 4);
    // Extent 1 times scale 2 gives a square of side 2, which fills the orthographic view from -1
    // to 1 and so the whole picture.
    view.SetExtent(1, 1);
    view.SetScale(2.0f);
    C3DTransformation placement;
    placement.SetTranslation(0, 0, -5);
    view.SetTransformation(&placement);
    m_processor.GetRenderer()->GetCurrentCamera().nearPlane = 1;
    m_processor.GetRenderer()->GetCurrentCamera().farPlane = 10;
    m_processor.Render(view);
    // Pixels 16 and 48 are the quadrants' centres, far from the seams. A texture drawn upside down
    // would show blue here, a mirrored one green.
    EXPECT_EQ(Pixel(16, 16), 0xFF0000u);
    EXPECT_EQ(Pixel(48, 16), 0x00FF00u);
    EXPECT_EQ(Pixel(16, 48), 0x0000FFu);
    EXPECT_EQ(Pixel(48, 48), 0xFFFFFFu);
}

} // namespace
