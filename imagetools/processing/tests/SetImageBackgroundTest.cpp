/*
 * Checks laying a faint background under a target image, and a list that keeps pairs of temporary
 * planes by key. The blending numbers are checked on the curve first, then on whole images, where
 * the target is changed in place and a false result means it was refused. The curve and list tests
 * work on plain memory values, while the image tests need the fixture's image store.
 */
#include "imagetools/processing/SetImageBackground.h"
#include "imagetools/processing/core/TempImageList.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "numerics/imagecore/tests/StoredImages.h"

#include <vector>

namespace {

using SetImageBackgroundTest = tool_testing::StoreTest;

// Copies the samples out, so the result stays usable after the access ends. The size is in bytes,
// hence the division; Sample has to match the stored width, as reading 16-bit data as uint8_t
// would give twice as many elements.
template <typename Sample> std::vector<Sample> ReadAll(const CNDMultiDimImage& image) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    const auto* first = reinterpret_cast<const Sample*>(access->GetMemoryPtr());
    return std::vector<Sample>(first, first + access->GetSize() / sizeof(Sample));
}

TEST(SetBackgroundCurveTest, DarkTargetsTakeAFifthOfTheBackgroundAndBrightOnesNone) {
    const TCSetRAWImageBackground<uint8_t> blend(8);
    // A black target takes a fifth of the background: 255 / 5 = 51.
    EXPECT_EQ(blend.Add(0, 255), 51u);
    EXPECT_EQ(blend.Add(200, 255), 0u);
    // The amount is joined by OR, not by a sum. 40 is 101000 in binary, so a result of 41 needs
    // bit 0 set in the amount and allows only bits 3 and 5 besides.
    EXPECT_EQ(40u | blend.Add(40, 100), 41u);
    // The curve stays at its top above 255 (where the parabola would fall again).
    for (const uint32_t v : {84u, 169u, 255u, 300u, 4095u, 65535u})
        EXPECT_EQ(blend.Curve(v), 255u) << v;
    // With the 84 in the loop above, this fixes where the curve reaches its top; a change of
    // rounding would move it.
    EXPECT_LT(blend.Curve(83), 255u);
}

TEST_F(SetImageBackgroundTest, GreyTargetsAreBlendedChannelByChannel) {
    auto target = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*target, [](size_t i) { return std::vector<uint8_t>{0, 200, 40, 0, 0, 0}[i]; });
    auto background = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*background,
                          [](size_t i) { return std::vector<uint8_t>{255, 255, 100, 0, 255, 0}[i]; });
    ASSERT_TRUE(SetImageBackground(NDKind::X, NDKind::Y, target.get(), background.get()));
    // Channel 1 has 0, 200, 40 over 255, 255, 100 and channel 2 has 0, 0, 0 over 0, 255, 0. A zero
    // background leaves its pixel as it was, and mixing up the channels would move the 51.
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{51, 200, 41, 0, 51, 0}));
}

TEST_F(SetImageBackgroundTest, AWideBackgroundIsBroughtToEightBits) {
    auto target = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Channel, 1}}, 2, 12);
    auto background = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Channel, 1}}, 2, 12);
    // 255 << 4 is 4080 in twelve bits, and dropping the lower four gives 255 again. The target was
    // not written and is 0, so it takes 51, which is not scaled back up to twelve bits.
    WriteSamples<uint16_t>(*background, [](size_t) { return 255 << 4; });
    ASSERT_TRUE(SetImageBackground(NDKind::X, NDKind::Y, target.get(), background.get()));
    EXPECT_EQ(ReadAll<uint16_t>(*target), (std::vector<uint16_t>{51}));
}

TEST_F(SetImageBackgroundTest, AColourTargetTakesTheOrOfTheBackgroundChannels) {
    auto target = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}}, 3, 8, NDSampleKind::Rgb);
    WriteSamples<uint8_t>(*target, [](size_t i) { return i == 0 ? 10 : 0; });
    auto background = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Channel, 3}}, 1, 8);
    WriteSamples<uint8_t>(*background, [](size_t i) { return std::vector<uint8_t>{0xF0, 0x0F, 0}[i]; });
    ASSERT_TRUE(SetImageBackground(NDKind::X, NDKind::Y, target.get(), background.get()));
    const TCSetRAWImageBackground<uint8_t> blend(8);
    // The background channels join to 0xF0 | 0x0F | 0 = 0xFF. One amount is used for the three
    // bytes of the pixel, worked out from its 10, even though the other two bytes are 0.
    const uint8_t d = uint8_t(blend.Add(10, 0xFF));
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{uint8_t(10 | d), d, d}));
}

TEST_F(SetImageBackgroundTest, PlanesOfOtherSizesOrAMissingChannelAreRefusedUntouched) {
    auto target = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 1}}, 1, 8);
    auto half = StoredImage({{NDKind::X, 512}, {NDKind::Y, 256}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*half, [](size_t) { return 255; });
    EXPECT_FALSE(SetImageBackground(NDKind::X, NDKind::Y, target.get(), half.get()));
    auto noChannel = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 1, 8);
    EXPECT_FALSE(SetImageBackground(NDKind::X, NDKind::Y, target.get(), noChannel.get()));
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*target);
    // The unwritten target starts at zero and half is filled with 255, so a blend begun before the
    // size check would leave nonzero samples behind.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), long(samples.size()));
}

TEST(TempImageListTest, OneKeyGivesOneZeroedPairAndKeyZeroNone) {
    // Each plane of a pair holds six elements.
    CTempImageList list(6);
    // Key 0 stands for no entry: it gives null and does not make the list grow.
    EXPECT_EQ(list.FindOrCreate(0), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    CTempImages* pair = list.FindOrCreate(0x1234);
    ASSERT_NE(pair, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pair->GetFirstPlane()[i], 0u);
        EXPECT_EQ(pair->GetSecondPlane()[i], 0u);
    }
    pair->GetFirstPlane()[2] = 7;
    EXPECT_EQ(list.FindOrCreate(0x1234), pair);
    // The 7 is still there, so finding an existing pair does not zero it again; only a new one
    // starts at zero.
    EXPECT_EQ(list.FindOrCreate(0x1234)->GetFirstPlane()[2], 7u);
    EXPECT_NE(list.FindOrCreate(0x5678), pair);
    // Three calls with one key and one with another leave two entries.
    EXPECT_EQ(list.GetCount(), 2u);
}

} // namespace
