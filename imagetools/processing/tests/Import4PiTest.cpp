// The import of 4Pi stacks from generated ".oni" files.
#include "imagetools/processing/Import4PiImage.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/Read4PiFile.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Writes small files under the store's root and imports them, so each test controls both header
// and samples.
class Import4PiTest : public tool_testing::StoreTest {
protected:
    // A file of the sizes (a fastest) and samples, its header's maximum and minimum as given.
    std::filesystem::path Write(const char* name, uint16_t a, uint16_t b, uint16_t c,
                                const std::vector<uint16_t>& samples, uint16_t maximum = 0,
                                uint16_t minimum = 0) {
        const std::filesystem::path path = Root() / name;
        // Binary mode matters: in text mode some platforms would turn a byte of 10 into two and
        // shift all that follows.
        std::ofstream file(path, std::ios::binary);
        // The header is five 16-bit words, high byte first, with the sizes from slowest to
        // fastest. The samples follow in the same byte order.
        for (const uint16_t word : std::vector<uint16_t>{c, b, a, maximum, minimum})
            file.put(char(word >> 8)).put(char(word & 0xFF));
        for (const uint16_t word : samples)
            file.put(char(word >> 8)).put(char(word & 0xFF));
        return path;
    }
    static std::vector<uint16_t> Ramp(size_t count, uint16_t first, uint16_t last) {
        std::vector<uint16_t> samples(count);
        // Needs at least two samples, since count - 1 is the divisor, and a last value not below
        // the first, as the product is unsigned.
        for (size_t i = 0; i < count; ++i)
            samples[i] = uint16_t(first + (last - first) * i / (count - 1));
        return samples;
    }
    static std::unique_ptr<CNDMultiDimImage> Import(const std::filesystem::path& path) {
        return Import4PiImage(CString(path.wstring().c_str()));
    }
};

TEST_F(Import4PiTest, TheSpanChoosesTheDepthAndTheMaximumTheScale) {
    struct Case {
        uint16_t first, last;
        int32_t bits;
        // A sample and what it becomes.
        uint16_t sample;
        uint32_t expected;
    };
    // A span of 200 fits 8 bits and one of 1000 takes 12. Scaling divides by the maximum and does
    // not subtract the minimum: 100 * 255 / 200 = 127.5 becomes 128, and 300 * 255 / 500 = 153
    // although 300 is the smallest sample.
    const Case cases[] = {
        {0, 200, 8, 100, 128},
        {0, 1000, 12, 1000, 4095},
        {300, 500, 8, 300, 153},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> samples = Ramp(24, c.first, c.last);
        // Place 5 is neither end of the ramp, so the smallest and largest samples stay as the case
        // gives them.
        samples[5] = c.sample;
        // The header's own range is not what counts.
        const auto path = Write("stack.oni", 4, 3, 2, samples, 9, 9);
        const std::unique_ptr<CNDMultiDimImage> image = Import(path);
        ASSERT_NE(image, nullptr) << c.last;
        const CNDImageDescription& description = *image->GetDescription();
        EXPECT_EQ(description.GetBitsPerSample(), c.bits);
        EXPECT_EQ(description.GetBytesPerSample(), c.bits == 8 ? 1 : 2);
        EXPECT_EQ(description.GetSampleDescription().GetKind(), NDSampleKind::Single);
        const uint32_t converted = c.bits == 8 ? tool_testing::ReadAll<uint8_t>(*image)[5]
                                               : tool_testing::ReadAll<uint16_t>(*image)[5];
        EXPECT_EQ(converted, c.expected) << c.last;
    }
}

TEST_F(Import4PiTest, TheDimensionsAreXZChannelAndYWithTheFilesSizes) {
    const auto path = Write("sizes.oni", 5, 3, 2, Ramp(30, 0, 29));
    const std::unique_ptr<CNDMultiDimImage> image = Import(path);
    ASSERT_NE(image, nullptr);
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 4);
    // The file's a, b and c become X, Z and Y, with a single channel set between Z and Y. Lengths
    // equal the sizes, except for the channel, which has size 1 and length 3.
    const std::tuple<uint32_t, uint32_t, double> expected[] = {
        {NDKind::X, 5, 5.0}, {NDKind::Z, 3, 3.0}, {NDKind::Channel, 1, 3.0}, {NDKind::Y, 2, 2.0}};
    for (int32_t i = 0; i < 4; ++i) {
        const CNDDimensionSingle& dimension = *description.GetDimension(i);
        const auto [kind, size, length] = expected[i];
        EXPECT_EQ(dimension.GetDegreeOfFreedom().GetKind(), kind) << i;
        EXPECT_EQ(dimension.GetSize(), size) << i;
        EXPECT_EQ(dimension.GetOrigin().GetValue(), 0.0) << i;
        EXPECT_DOUBLE_EQ(dimension.GetLength().GetValue(), length) << i;
        EXPECT_EQ(dimension.GetLength().GetUnitText(), L"m") << i;
    }
    // Dense, a fastest: sample 29 of 29 is the full scale, in the last place.
    const std::vector<uint8_t> samples = tool_testing::ReadAll<uint8_t>(*image);
    ASSERT_EQ(samples.size(), 30u);
    EXPECT_EQ(samples[29], 255);
    EXPECT_EQ(samples[0], 0);
}

TEST_F(Import4PiTest, MissingShortOrLongFilesGiveNoImageAndAMaximumOfZeroGivesZeros) {
    EXPECT_EQ(Import(Root() / "missing.oni"), nullptr);
    // The 2 × 3 × 4 samples must match the file exactly: 23 are too few and 25 too many. The huge
    // sizes multiply to 8,589,672,450, beyond 32 bits, and must not pass as a small count.
    std::vector<uint16_t> samples = Ramp(24, 0, 100);
    samples.pop_back();
    EXPECT_EQ(Import(Write("short.oni", 4, 3, 2, samples)), nullptr);
    samples.resize(25);
    EXPECT_EQ(Import(Write("long.oni", 4, 3, 2, samples)), nullptr);
    // Sizes whose product overflows 32 bits.
    EXPECT_EQ(Import(Write("huge.oni", 65535, 65535, 2, Ramp(4, 0, 3))), nullptr);
    EXPECT_EQ(Import(Write("empty.oni", 0, 3, 2, {})), nullptr);

    // All samples are 0, so the maximum cannot serve as a divisor; the image is still made and
    // stays black.
    const std::unique_ptr<CNDMultiDimImage> dark =
        Import(Write("dark.oni", 4, 3, 2, std::vector<uint16_t>(24, 0)));
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(tool_testing::ReadAll<uint8_t>(*dark), std::vector<uint8_t>(24, 0));
}

TEST_F(Import4PiTest, TheReaderDropsSamplesAboveTheLimitFromTheRange) {
    const auto path = Write("limit.oni", 2, 2, 1, {10, 700, 40, 20});
    int32_t* samples = nullptr;
    int32_t a = 0, b = 0, c = 0, minimum = 0, maximum = 0;
    // With a limit of 100 the 700 is replaced by 0 and left out of the range, so the minimum is 10
    // and not 0, and the maximum is 40. The return value 1 means success.
    ASSERT_EQ(Read4PiFile(path.string().c_str(), &samples, 100, &a, &b, &c, &minimum, &maximum), 1);
    EXPECT_EQ(std::vector<int32_t>(samples, samples + 4), (std::vector<int32_t>{10, 0, 40, 20}));
    // The reader allocates the buffer and the caller has to release it with free, not delete.
    std::free(samples);
    EXPECT_EQ(std::tie(a, b, c, minimum, maximum), std::make_tuple(2, 2, 1, 10, 40));
}

} // namespace
