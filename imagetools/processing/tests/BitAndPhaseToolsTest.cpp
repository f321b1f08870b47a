/*
 * Runs the bit depth converter and the phase correction on small stored images and compares the
 * resulting samples with values worked out by hand or by a reference formula. Most tests go
 * through a helper that writes the samples, sets the tool's parameters, hands over to RunOn and
 * reads the target back as a vector. A failed run comes back as a null image or an empty vector,
 * so the caller's comparison fails. The exhaustive rounding check and the displacement estimate
 * bypass RunOn: the first converts plain arrays, the second calls a static function on an image.
 */
#include "imagetools/processing/NDILToolCPBitConverter.h"
#include "imagetools/processing/NDILToolCPPhaseCorrection.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

#include <limits>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using BitAndPhaseToolsTest = tool_testing::StoreTest;

// Runs the tool on the image; the first target image, or null when the run made none.
std::unique_ptr<CNDMultiDimImage> RunOn(CNDILToolCP& tool, CNDMultiDimImage& image,
                                        bool expectedAnswer = true) {
    // The collection only borrows the image: RemoveAll detaches it without deleting, so the caller
    // still owns it and can pass it to further runs.
    CNDImageCollection source;
    source.Add(&image);
    tool.SetSource(&source);
    EXPECT_EQ(tool.Run(CNDILToolCP::kTargetCollection), expectedAnswer);
    source.RemoveAll();
    OwnedImage target = tool.TakeTarget();
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    if (!targets || targets->GetCount() < 1)
        return nullptr;
    // Ownership moves in two steps: the pointer is wrapped first, then the collection is emptied
    // so that it no longer holds an image that now belongs to the result.
    std::unique_ptr<CNDMultiDimImage> result(targets->GetAt(0)->AsMultiDimImage());
    targets->RemoveAll();
    return result;
}

// A 1 x n x 1 line set of samples along x (y of size 1), converted with the option.
template <typename TIn, typename TOut>
std::vector<TOut> Converted(const std::vector<TIn>& samples, int32_t inputBits, int32_t option) {
    // The declared depth may be smaller than the storage type, such as 12 bits in a uint16_t,
    // which lets samples carry values above the depth's maximum.
    const auto image =
        StoredImage({{NDKind::X, uint32_t(samples.size())}, {NDKind::Y, 1}}, sizeof(TIn), inputBits);
    WriteAll(*image, samples);
    CNDILToolCPBitConverter tool;
    tool.SetConverterOption(option);
    const auto target = RunOn(tool, *image);
    return target ? ReadAll<TOut>(*target) : std::vector<TOut>{};
}

// From 12 to 8 bits, 8 is added before shifting by 4: 8 becomes 16 >> 4 = 1, while 7 becomes 15 >>
// 4 = 0. The sample 4200 exceeds the 12-bit maximum of 4095 and must saturate at 255 instead of
// wrapping.
TEST_F(BitAndPhaseToolsTest, BitDepthDropsRoundAndSaturate) {
    EXPECT_EQ((Converted<uint16_t, uint8_t>({4087, 4086, 8, 7, 4200}, 12, CNDILToolCPBitConverter::k8Bit)),
              (std::vector<uint8_t>{255, 255, 1, 0, 255}));
    EXPECT_EQ((Converted<uint16_t, uint8_t>({65407, 65535, 128, 127}, 16, CNDILToolCPBitConverter::k8Bit)),
              (std::vector<uint8_t>{255, 255, 1, 0}));
    // One bit less truncates.
    EXPECT_EQ((Converted<uint16_t, uint8_t>({511, 300, 3}, 9, CNDILToolCPBitConverter::k8Bit)),
              (std::vector<uint8_t>{255, 150, 1}));
}

// Every value of the sample type, stray bits above the depth included, on a line long enough for the
// converter's wide steps and starting off their alignment, against the rule sample by sample.
template <typename TIn, typename TOut>
void ExpectEveryValueDropsByTheRule(int32_t inputBits, int32_t outputBits) {
    const auto converter = CreateBitConverter(inputBits, outputBits);
    ASSERT_NE(converter, nullptr);
    // One extra element in front lets the input start one sample past the buffer's beginning. The
    // loop stores i - 1, so the converter sees 0 up to the type's maximum and converted[v] is the
    // result for sample v.
    std::vector<TIn> samples(size_t(std::numeric_limits<TIn>::max()) + 2);
    for (size_t i = 1; i < samples.size(); ++i)
        samples[i] = TIn(i - 1);
    std::vector<TOut> converted(samples.size() - 1);
    ASSERT_TRUE(converter->ConvertLine(samples.data() + 1, converted.data(), uint32_t(converted.size())));
    const int32_t shift = inputBits - outputBits;
    const int32_t maximum = (1 << inputBits) - 1;
    // A drop of one bit gets no rounding term, so 3 becomes 1, not 2. Larger drops add half of the
    // discarded step, for example 4 when going from 8 to 5 bits.
    const int32_t half = shift > 1 ? 1 << (shift - 1) : 0;
    // Comparing the distance to the maximum covers both sums that would pass it and samples
    // already above it. From 8 to 5 bits, 11 gives 15 >> 3 = 1 and 12 gives 16 >> 3 = 2, while 255
    // is capped and gives 31.
    for (int32_t v = 0; v < int32_t(converted.size()); ++v)
        ASSERT_EQ(int32_t(converted[size_t(v)]), (maximum - v > half ? v + half : maximum) >> shift)
            << inputBits << " to " << outputBits << " bits, sample " << v;
}

// The pairs cover each combination of storage widths that a drop can have here, and drops from 1
// to 15 bits. At 16 to 1 the rounding term is 16384, so samples from 16384 upward become 1.
TEST(BitConverterTest, EveryDroppedDepthRoundsHalfUpAndSaturates) {
    ExpectEveryValueDropsByTheRule<uint8_t, uint8_t>(8, 5);
    ExpectEveryValueDropsByTheRule<uint8_t, uint8_t>(7, 6);
    ExpectEveryValueDropsByTheRule<uint16_t, uint8_t>(9, 8);
    ExpectEveryValueDropsByTheRule<uint16_t, uint8_t>(12, 8);
    ExpectEveryValueDropsByTheRule<uint16_t, uint8_t>(16, 8);
    ExpectEveryValueDropsByTheRule<uint16_t, uint8_t>(16, 1);
    ExpectEveryValueDropsByTheRule<uint16_t, uint16_t>(16, 12);
    ExpectEveryValueDropsByTheRule<uint16_t, uint16_t>(13, 12);
}

// Raising the depth does not stretch the range to the new maximum: 255 << 8 is 65280, not 65535,
// and 255 << 4 is 4080, not 4095.
TEST_F(BitAndPhaseToolsTest, BitDepthRisesByShifting) {
    EXPECT_EQ((Converted<uint8_t, uint16_t>({255, 1}, 8, CNDILToolCPBitConverter::k16Bit)),
              (std::vector<uint16_t>{65280, 256}));
    EXPECT_EQ((Converted<uint8_t, uint16_t>({255}, 8, CNDILToolCPBitConverter::k12Bit)),
              (std::vector<uint16_t>{4080}));
}

TEST_F(BitAndPhaseToolsTest, BitConversionOptionsBeyondSixteenBits) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    for (int32_t option : {CNDILToolCPBitConverter::k24Bit, CNDILToolCPBitConverter::k32Bit}) {
        CNDILToolCPBitConverter tool;
        tool.SetConverterOption(option);
        const auto target = RunOn(tool, *image);
        ASSERT_NE(target, nullptr) << option;
        // The two options differ in the declared depth only; 24-bit samples also occupy 4 bytes.
        EXPECT_EQ(target->GetBitsPerSample(), option == CNDILToolCPBitConverter::k24Bit ? 24 : 32);
        EXPECT_EQ(target->GetDescription()->GetBytesPerSample(), 4);
    }
    CNDILToolCPBitConverter invalid;
    // An option the converter does not accept must make the run return false and leave no target.
    invalid.SetConverterOption(5);
    EXPECT_EQ(RunOn(invalid, *image, false), nullptr);
}

// No option is set, so this also pins the default conversion to 8 bits. Each input is a multiple
// of 256 and maps to its factor; 5 to 8 can only come from the second Z plane.
TEST_F(BitAndPhaseToolsTest, ConversionCoversEveryPlane) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 2, 16);
    WriteAll<uint16_t>(*image, {256, 512, 768, 1024, 1280, 1536, 1792, 2048});
    CNDILToolCPBitConverter tool;
    const auto target = RunOn(tool, *image);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The phase correction of a width x height 8-bit plane whose sample at (x, y) is 10 * y + x + 1.
std::vector<uint8_t> Corrected(uint32_t width, uint32_t height, int32_t displacement, int32_t option) {
    const auto image = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
    // Samples start at 1, so a 0 in the result always marks an emptied or cleared pixel.
    WriteSamples<uint8_t>(*image, [&](size_t i) { return 10 * (i / width) + i % width + 1; });
    CNDILToolCPPhaseCorrection tool;
    tool.SetParameters({displacement, option});
    const auto target = RunOn(tool, *image);
    return target ? ReadAll<uint8_t>(*target) : std::vector<uint8_t>{};
}

TEST_F(BitAndPhaseToolsTest, PhaseCorrectionMovesEvenAndOddLinesApart) {
    EXPECT_EQ(Corrected(5, 2, 0, CNDILToolCPPhaseCorrection::kKeepBorders),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 11, 12, 13, 14, 15}));
    // Even lines move left by 1, odd lines right by 2; the emptied pixels keep the new target's zeros.
    const std::vector<uint8_t> moved = Corrected(5, 2, 3, CNDILToolCPPhaseCorrection::kKeepBorders);
    // The size has to be asserted before the slices below, because a failed run yields an empty
    // vector and the iterator offsets would then be invalid.
    ASSERT_EQ(moved.size(), 10u);
    EXPECT_EQ((std::vector<uint8_t>(moved.begin(), moved.begin() + 4)), (std::vector<uint8_t>{2, 3, 4, 5}));
    EXPECT_EQ((std::vector<uint8_t>(moved.begin() + 7, moved.end())), (std::vector<uint8_t>{11, 12, 13}));
    EXPECT_EQ(moved[4], 0);
    EXPECT_EQ(moved[5], 0);
    EXPECT_EQ(moved[6], 0);
    // The negative displacement mirrors it.
    const std::vector<uint8_t> mirrored = Corrected(5, 2, -3, CNDILToolCPPhaseCorrection::kKeepBorders);
    ASSERT_EQ(mirrored.size(), 10u);
    EXPECT_EQ((std::vector<uint8_t>(mirrored.begin() + 1, mirrored.begin() + 5)),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ((std::vector<uint8_t>(mirrored.begin() + 5, mirrored.begin() + 8)),
              (std::vector<uint8_t>{13, 14, 15}));
}

TEST_F(BitAndPhaseToolsTest, PhaseCorrectionFillsOrClearsTheBorders) {
    // Displacement 2: even lines left by 1 (right column empty), odd lines right by 1 (left column
    // empty). Four lines of width 4.
    const std::vector<uint8_t> filled = Corrected(4, 4, 2, CNDILToolCPPhaseCorrection::kInterpolateBorders);
    // Each emptied pixel is the mean of its neighbours above and below, or a copy of its only one.
    EXPECT_EQ(filled, (std::vector<uint8_t>{2, 3, 4, 13,    //
                                            12, 11, 12, 13, //
                                            22, 23, 24, 23, //
                                            22, 31, 32, 33}));
    const std::vector<uint8_t> cleared = Corrected(4, 4, 2, CNDILToolCPPhaseCorrection::kClearBorders);
    EXPECT_EQ(cleared, (std::vector<uint8_t>{0, 3, 4, 0,   //
                                             0, 11, 12, 0, //
                                             0, 23, 24, 0, //
                                             0, 31, 32, 0}));
}

// The limit applies to the whole displacement in either direction, although each line would move
// by only half of it, 2 of 4 pixels.
TEST_F(BitAndPhaseToolsTest, PhaseCorrectionRefusesAShiftAsWideAsTheLine) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    for (int32_t displacement : {4, -4}) {
        CNDILToolCPPhaseCorrection tool;
        tool.SetParameters({displacement, CNDILToolCPPhaseCorrection::kInterpolateBorders});
        EXPECT_EQ(RunOn(tool, *image, false), nullptr) << displacement;
    }
}

TEST_F(BitAndPhaseToolsTest, DisplacementIsEstimatedFromTheLinePairs) {
    const uint32_t width = 16, height = 4;
    // The remainder by 251 keeps the values within 8 bits, and the quadratic term makes the steps
    // uneven, so a wrong shift does not match by accident.
    const auto pattern = [](uint32_t x) { return uint8_t((x * x * 7 + x * 3) % 251); };
    const auto shifted = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
    WriteSamples<uint8_t>(*shifted, [&](size_t i) {
        const uint32_t x = uint32_t(i % width), y = uint32_t(i / width);
        return y % 2 == 0 ? pattern(x) : pattern(x >= 2 ? x - 2 : 0);
    });
    // Odd lines hold the pattern 2 pixels too far right. A negative displacement moves odd lines
    // left and even lines right, so -2 is the value that brings them back together.
    EXPECT_EQ(CNDILToolCPPhaseCorrection::EstimateDisplacement(*shifted), -2);
    const auto identical = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
    WriteSamples<uint8_t>(*identical, [&](size_t i) { return pattern(uint32_t(i % width)); });
    EXPECT_EQ(CNDILToolCPPhaseCorrection::EstimateDisplacement(*identical), 0);
    const auto constant = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
    WriteSamples<uint8_t>(*constant, [](size_t) { return 50; });
    // On a constant image every displacement fits equally well, so this fixes how a tie is
    // resolved: -(16 / 4) = -4. The cast comes before the minus because width is unsigned and
    // negating it directly would wrap.
    EXPECT_EQ(CNDILToolCPPhaseCorrection::EstimateDisplacement(*constant), -int32_t(width / 4));
}

} // namespace
