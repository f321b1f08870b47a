/*
 * Runs the lookup-table tools for brightness and gamma on small stored images and compares the
 * results with samples worked out beforehand. Converted takes an image through a tool and returns
 * the samples of its single target. The 8-bit cases show how settings spread over channels, the
 * deeper ones show rounding and samples beyond the table. The last test follows the tables through
 * the shared pool across two runs.
 */
#include "imagetools/processing/NDILToolCPLUTConverter.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/framework/BrightnessAndContrastLUT.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using LUTConverterToolsTest = tool_testing::StoreTest;

template <typename Sample>
std::vector<Sample> Converted(CNDILToolCPLUTConverter& tool, CNDMultiDimImage& image) {
    CNDImageCollection source;
    source.Add(&image);
    tool.SetSource(&source);
    EXPECT_TRUE(tool.Run());
    source.RemoveAll();
    OwnedImage target = tool.TakeTarget();
    // No target, or more than one, gives an empty vector, so the caller's comparison fails without
    // a null pointer being followed.
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    if (!targets || targets->GetCount() != 1)
        return {};
    return ReadAll<Sample>(*targets->GetAt(0)->AsMultiDimImage());
}

TEST_F(LUTConverterToolsTest, WithoutChannelsOneTableServes) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    WriteAll<uint8_t>(*image, {0, 10, 100, 200, 1, 2, 3, 128});
    CNDILToolCPBrightnessAndContrast tool;
    // The 0.5 lifts a sample by half of 255: 10 becomes 137.5, cut to 137, while 200 would reach
    // 327.5 and clips at 255.
    tool.SetChannelParameters({{0.5, 0.0, 1}});
    EXPECT_EQ(Converted<uint8_t>(tool, *image),
              (std::vector<uint8_t>{127, 137, 227, 255, 128, 129, 130, 255}));
}

TEST_F(LUTConverterToolsTest, ChannelsTakeTheirOwnOrTheLastSettings) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Channel, 3}}, 1, 8);
    WriteAll<uint8_t>(*image, {10, 20, 10, 20, 10, 20});
    CNDILToolCPBrightnessAndContrast tool;
    // Two settings meet three channels: channel 1 is lifted by 127.5, and channel 2 reuses that
    // last setting.
    tool.SetChannelParameters({{0.0, 0.0, 1}, {0.5, 0.0, 1}});
    EXPECT_EQ(Converted<uint8_t>(tool, *image), (std::vector<uint8_t>{10, 20, 137, 147, 137, 147}));
}

TEST_F(LUTConverterToolsTest, OneGammaServesEveryChannel) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Channel, 3}}, 1, 8);
    WriteAll<uint8_t>(*image, {64, 255, 64, 255, 64, 255});
    CNDILToolCPGammaCorrection tool;
    // Gamma 2.0 takes the square root of the normalized sample: sqrt(64 / 255) x 255 = 127.7, cut
    // to 127.
    tool.SetChannelGammas({2.0});
    EXPECT_EQ(Converted<uint8_t>(tool, *image), (std::vector<uint8_t>{127, 255, 127, 255, 127, 255}));
}

TEST_F(LUTConverterToolsTest, SixteenBitSamplesFollowTheGammaFormula) {
    const std::vector<uint16_t> samples{0, 1, 2, 100, 1000, 12345, 32768, 50000, 65534, 65535};
    for (const double gamma : {0.5, 1.0, 2.0}) {
        const auto image = StoredImage({{NDKind::X, uint32_t(samples.size())}}, 2, 16);
        WriteAll<uint16_t>(*image, samples);
        CNDILToolCPGammaCorrection tool;
        tool.SetChannelGammas({gamma});
        const double e = 1.0 / gamma;
        std::vector<uint16_t> expected;
        // The order of the products matters, because the cut to an integer can turn a tiny
        // rounding difference into a step of 1. Gamma 0.5 squares: 32768 gives 16384.25, stored as
        // 16384.
        for (const uint16_t v : samples)
            expected.push_back(uint16_t(std::pow(double(v), e) * (1.0 / std::pow(65535.0, e)) * 65535.0));
        EXPECT_EQ(Converted<uint16_t>(tool, *image), expected) << gamma;
    }
}

TEST_F(LUTConverterToolsTest, StraySamplesTakeTheLastEntry) {
    const auto image = StoredImage({{NDKind::X, 3}}, 2, 12);
    WriteAll<uint16_t>(*image, {4095, 5000, 65535});
    CNDILToolCPGammaCorrection tool;
    // Comparing with out[0], the result of the last valid index 4095, keeps the rounding of that
    // entry out of the test.
    tool.SetChannelGammas({1.0});
    const std::vector<uint16_t> out = Converted<uint16_t>(tool, *image);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(out[2], out[0]);
}

TEST_F(LUTConverterToolsTest, TablesComeFromTheLUTDatabasesPoolAndGoBackToIt) {
    const auto sorted = [](std::vector<const CNDLookUpTable*> tables) {
        std::sort(tables.begin(), tables.end());
        return tables;
    };
    CDBLookUpTables* pool = CDBLookUpTables::GetInstance();
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Channel, 3}}, 1, 8);
    WriteAll<uint8_t>(*image, {64, 255, 64, 255, 64, 255});
    CNDILToolCPGammaCorrection gamma;
    gamma.SetChannelGammas({2.0});
    EXPECT_EQ(Converted<uint8_t>(gamma, *image), (std::vector<uint8_t>{127, 255, 127, 255, 127, 255}));
    // The tool is still alive here, so its tables went back without waiting for its destruction.
    // Three channels used three tables, though one gamma filled them alike.
    const std::vector<const CNDLookUpTable*> used = sorted(pool->GetRecycledImages());
    ASSERT_EQ(used.size(), 3u);

    // The next run takes the same tables, filled anew.
    CNDILToolCPBrightnessAndContrast brightness;
    brightness.SetChannelParameters({{0.5, 0.0, 1}});
    EXPECT_EQ(Converted<uint8_t>(brightness, *image), (std::vector<uint8_t>{191, 255, 191, 255, 191, 255}));
    EXPECT_EQ(sorted(pool->GetRecycledImages()), used);

    // A table of other entries is new; one taken from the pool comes cleared.
    EXPECT_EQ(pool->GetFreeLUTImage(1, 4096), nullptr);
    const auto cleared = CBrightnessAndContrastLUTCreater::CreateLUTImage(256);
    ASSERT_NE(cleared, nullptr);
    EXPECT_NE(std::find(used.begin(), used.end(), cleared.get()), used.end());
    EXPECT_EQ(ReadAll<uint8_t>(*cleared), std::vector<uint8_t>(256, 0));
}

} // namespace
