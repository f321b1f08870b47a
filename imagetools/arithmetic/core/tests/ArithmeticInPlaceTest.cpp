/*
 * Checks the in-place tool on small stored images and the lookup tables behind its multiplication.
 * The fixture's Run sets one image as source and target, executes the tool and leaves the result
 * in that image, so a test reads it back from there and must write the samples again before the
 * next case.
 */
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"
#include "imagetools/arithmetic/core/NDILToolIPArithmeticInPlace.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

class ArithmeticInPlaceTest : public tool_testing::StoreTest {
protected:
    // Runs the tool on the image as source and target.
    static void Run(CNDMultiDimImage& image, int32_t mode, double value) {
        // The ASSERT macros leave only this helper when they fail; the calling test goes on and
        // compares the unchanged image.
        CNDILToolIPArithmeticInPlace tool;
        ASSERT_TRUE(tool.SetSourceImage(&image));
        ASSERT_TRUE(tool.SetTargetImage(&image));
        tool.SetSourceDescription(image.GetDescription());
        ASSERT_TRUE(tool.CheckParameters());
        tool.mode = mode;
        tool.SetValue(value);
        tool.Execute();
    }
};

TEST_F(ArithmeticInPlaceTest, FillWritesTheTruncatedValueInTheSampleWidth) {
    const auto grey8 = StoredImage({{NDKind::X, 5}, {NDKind::Y, 3}}, 1, 8);
    // 300.7 is truncated to 300, whose low byte is 44.
    Run(*grey8, CNDILToolIPArithmeticInPlace::kFill, 300.7);
    EXPECT_EQ(ReadAll<uint8_t>(*grey8), std::vector<uint8_t>(15, 44));

    const auto grey12 = StoredImage({{NDKind::X, 5}, {NDKind::Y, 3}}, 2, 12);
    // The fill keeps 16 bits, not 12: 70000 - 65536 = 4464, which is above the 12-bit maximum of
    // 4095.
    Run(*grey12, CNDILToolIPArithmeticInPlace::kFill, 70000);
    EXPECT_EQ(ReadAll<uint16_t>(*grey12), std::vector<uint16_t>(15, 4464));

    // Five pixels of three bytes make the 15 bytes compared.
    const auto rgb = StoredImage({{NDKind::X, 5}}, 3, 8, NDSampleKind::Rgb);
    Run(*rgb, CNDILToolIPArithmeticInPlace::kFill, 7);
    EXPECT_EQ(ReadAll<uint8_t>(*rgb), std::vector<uint8_t>(15, 7));

    // A 32-bit grey image is no depth the fill handles, so its samples must survive.
    const auto grey32 = StoredImage({{NDKind::X, 5}}, 4, 32);
    WriteAll<uint32_t>(*grey32, {1, 2, 3, 4, 5});
    Run(*grey32, CNDILToolIPArithmeticInPlace::kFill, 9);
    EXPECT_EQ(ReadAll<uint32_t>(*grey32), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ArithmeticInPlaceTest, AFactorMultipliesEveryByteModulo256) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    struct Case {
        double factor;
        std::vector<uint8_t> expected;
    };
    // The factor 3.9 acts as 3: 100 becomes 300, stored as 44, and 200 becomes 600, stored as 88.
    for (const Case& c :
         {Case{3.9, {30, 44, 88, 0, 3, 255 * 3 % 256}}, Case{1, {10, 100, 200, 0, 1, 255}},
          Case{0, {0, 0, 0, 0, 0, 0}},
          // Beyond the product table's rows.
          Case{300,
               {(10 * 300) % 256, (100 * 300) % 256, (200 * 300) % 256, 0, 300 % 256, (255 * 300) % 256}}}) {
        WriteAll<uint8_t>(*image, {10, 100, 200, 0, 1, 255});
        Run(*image, CNDILToolIPArithmeticInPlace::kFactor, c.factor);
        EXPECT_EQ(ReadAll<uint8_t>(*image), c.expected) << c.factor;
    }
    // Another mode changes nothing.
    Run(*image, 3, 0);
    // The image still holds the result for the factor 300; a value of 0 would have cleared it had
    // mode 3 multiplied or filled.
    EXPECT_EQ(ReadAll<uint8_t>(*image)[0], (10 * 300) % 256);
}

TEST_F(ArithmeticInPlaceTest, TheToolRunsOnlyOnOneImage) {
    const auto a = StoredImage({{NDKind::X, 3}}, 1, 8);
    const auto b = StoredImage({{NDKind::X, 3}}, 1, 8);
    CNDILToolIPArithmeticInPlace tool;
    EXPECT_EQ(tool.mode, CNDILToolIPArithmeticInPlace::kFactor);
    tool.SetSourceImage(a.get());
    tool.SetTargetImage(b.get());
    EXPECT_FALSE(tool.CheckParameters());
    tool.SetTargetImage(a.get());
    EXPECT_TRUE(tool.CheckParameters());
    tool.SetSecondSourceImage(b.get());
    EXPECT_FALSE(tool.CheckParameters());
    EXPECT_FALSE(tool.CapabilityB());
}

TEST(ArithmeticTablesTest, TablesHoldQuotientsAndProductsUpTo1023) {
    ASSERT_NE(ArithmeticQuotientTable, nullptr);
    ASSERT_NE(ArithmeticProductTable, nullptr);
    // The first index is the divisor, and a divisor of 0 is defined to give 0 instead of failing.
    for (uint32_t x : {0u, 5u, 1023u})
        EXPECT_EQ(ArithmeticQuotientTable[CNDArithmeticHelper::Index(0, x)], 0u);
    EXPECT_EQ(ArithmeticQuotientTable[CNDArithmeticHelper::Index(3, 10)], 3u);
    EXPECT_EQ(ArithmeticProductTable[CNDArithmeticHelper::Index(255, 1023)], 255u * 1023);
    // The entry for 1024 exists but holds 0, so Multiply may not take operands above 1023 from the
    // table.
    EXPECT_EQ(ArithmeticProductTable[CNDArithmeticHelper::Index(255, 1024)], 0u);
    // Operands beyond the tables are computed.
    EXPECT_EQ(CNDArithmeticHelper::Divide(4000, 3), 1333u);
    EXPECT_EQ(CNDArithmeticHelper::Divide(60000, 300), 200u);
    EXPECT_EQ(CNDArithmeticHelper::Divide(7, 0), 0u);
    EXPECT_EQ(CNDArithmeticHelper::Multiply(300, 2), 600u);
    EXPECT_EQ(CNDArithmeticHelper::Multiply(4, 2000), 8000u);
}

} // namespace
