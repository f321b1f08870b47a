/*
 * Checks the offset between two channels at three levels: the static display and channel helpers,
 * a calculation that has not run, and the whole application on a synthetic image. The application
 * tests build two Gaussian spots with a known shift, open the analyser, set the shown channels and
 * compare the published offsets with that shift. Expected offsets are first channel minus second,
 * in the image's own length unit, so pixel shifts are multiplied by the measured spacing.
 */
#include "Applications/analysers/App_Application_FindXYOffset.h"
#include "Applications/analysers/App_FormView_FindXYOffset.h"

#include "Applications/analysers/App_AnalysedImage.h"
#include "Applications/analysers/tests/AnalyserApplicationTest.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"

#include <QGroupBox>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using EXY = CApp_Application_FindXYOffset;
using EValidator = CApp_Validator_FindXYOffset;

TEST(FindXYOffsetDisplay, TheAxisSpanChoosesThePrefix) {
    struct SCase {
        double minimum, maximum, factor;
        const wchar_t* unit;
    };
    // A span of 1e-4 gives micrometres and 2e-2 millimetres. The second case has no span, yet its
    // position of 5e-5 still gives micrometres; only the axis that is zero at both ends falls back
    // to factor 1, whose unit text starts with a space.
    const SCase cases[] = {
        {0, 1e-4, 1e-6, L"µm"}, {5e-5, 5e-5, 1e-6, L"µm"}, {0, 0, 1, L" m"}, {0, 2e-2, 1e-3, L"mm"}};
    for (const SCase& c : cases) {
        const EValidator::SAxisDisplay display = EValidator::AxisDisplay(c.minimum, c.maximum);
        EXPECT_DOUBLE_EQ(display.factor, c.factor) << c.maximum;
        EXPECT_EQ(display.unit, CString(c.unit)) << c.maximum;
    }
    // The offset is divided by the factor and written with four decimals: 0.125e-6 / 1e-6 = 0.125,
    // shown as 0.1250.
    EXPECT_EQ(EValidator::OffsetText(0.125e-6, {1e-6, L"µm"}), CString(L"0.1250 µm"));
}

TEST(FindXYOffsetDisplay, TheFirstTwoShownChannelsAreCompared) {
    // Parameter names count from Channel1 while the chosen indices count from 0, so hiding
    // Channel1 of three gives 1 and 2.
    const auto channels = [](std::initializer_list<bool> shown) {
        CLSubject subject(true);
        int i = 0;
        for (bool on : shown) {
            CString name;
            name.Format(L"Channel%d", ++i);
            subject.AddParamTyped(name, on);
        }
        return EValidator::ChooseChannels(subject);
    };
    EXPECT_EQ(channels({true, true, true}), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(channels({false, true, true}), (std::vector<uint32_t>{1, 2}));
    // A single shown channel is returned alone, without a second one being made up.
    EXPECT_EQ(channels({true, false}), (std::vector<uint32_t>{0}));
}

// No image has been processed, so reading a result that was never stored must give a default and
// not fail.
TEST(FindXYOffsetCalculation, AnUnseenKeyReadsZero) {
    CApp_QuantiCalculation_FindXYOffset calculation;
    EXPECT_DOUBLE_EQ(calculation.GetCentroid(3, 1), 0.0);
    EXPECT_EQ(calculation.GetRange(2), CQuantityRange());
}

class FindXYOffsetTest : public AnalyserApplicationTest {
protected:
    static constexpr uint32_t kSize = 40;
    // Two channels of Gaussian spots, the first at (20, 20), the second moved by (dx, dy) pixels.
    CString ShownSpots(int dx, int dy, uint32_t secondKind = NDKind::Y) {
        // The second axis can be made Z without touching the samples: only the dimension's kind
        // changes, its size stays 40.
        return ShownImage(L"Spots", {{NDKind::X, kSize}, {secondKind, kSize}, {NDKind::Channel, 2}}, 1,
                          [dx, dy](uint64_t i) {
                              // Samples run along x first, then the second axis, then the channel.
                              // For a shift of (3, 2), i = 2503 gives x = 2503 % 40 = 23 and y =
                              // 62 % 40 = 22 in the second channel, which is exactly its centre.
                              const double x = double(i % kSize), y = double((i / kSize) % kSize);
                              const bool second = i >= kSize * kSize;
                              const double cx = 20 + (second ? dx : 0), cy = 20 + (second ? dy : 0);
                              const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                              // The peak of 220 fits into one byte. Four pixels from the centre r2
                              // is 16, and 220 * exp(-2) rounds to 30.
                              return BYTE(std::lround(220 * std::exp(-r2 / 8.0)));
                          });
    }
    EXY* OpenFinder(const CString& source) { return OpenAnalyser<EXY>(L"__FindXYOffsetApp", source); }
    // The image's pixel spacing along its first dimension.
    static double PixelSpacing() {
        CNDDimensionSingle x;
        AnalysedImage::Active()->GetDimension(0, x);
        // Valid only for images with kSize samples along the first dimension, and only after the
        // analyser has an active image.
        return (x.GetRange().GetMaximum().GetValue() - x.GetRange().GetMinimum().GetValue()) / kSize;
    }
    static void ShowChannels(EXY& app, std::initializer_list<bool> shown) {
        CLSubject channels(true);
        int i = 0;
        for (bool on : shown) {
            CString name;
            name.Format(L"Channel%d", ++i);
            channels.AddParamTyped(name, on);
        }
        // The channels are set as one nested subject, so the analyser updates once for the whole
        // selection.
        Set(app, L"ViewerChannels", channels);
    }
};

TEST_F(FindXYOffsetTest, TwoShiftedSpotsGiveTheirOffsetWithinATenthOfAPixel) {
    EXY* app = OpenFinder(ShownSpots(3, 2));
    ASSERT_NE(app, nullptr);
    ShowChannels(*app, {true, true});
    const double pixel = PixelSpacing();
    EXPECT_EQ(Value<CString>(*app, L"ChannelsOnString"), CString(L"1 & 2"));
    // The centres are at x = 20 and 23, so first minus second is -3 pixels; in y, 20 - 22 gives
    // -2.
    EXPECT_NEAR(Value<double>(*app, L"XOffset"), -3 * pixel, 0.1 * pixel);
    EXPECT_NEAR(Value<double>(*app, L"YOffset"), -2 * pixel, 0.1 * pixel);
    EXPECT_NE(Value<CString>(*app, L"OffsetUnitX"), CString());
    SaveArtifact(*app, "find-xy-offset.png");
}

TEST_F(FindXYOffsetTest, ExchangingTheChannelsFlipsBothSigns) {
    // The negative shift puts the second spot at (17, 18). Seen from it, the first spot lies where
    // the second one lay in the test before, so the offsets become +3 and +2 pixels.
    EXY* app = OpenFinder(ShownSpots(-3, -2));
    ASSERT_NE(app, nullptr);
    ShowChannels(*app, {true, true});
    const double pixel = PixelSpacing();
    EXPECT_NEAR(Value<double>(*app, L"XOffset"), 3 * pixel, 0.1 * pixel);
    EXPECT_NEAR(Value<double>(*app, L"YOffset"), 2 * pixel, 0.1 * pixel);
}

TEST_F(FindXYOffsetTest, AnXZImageNamesTheSecondGroupAfterZ) {
    EXY* app = OpenFinder(ShownSpots(3, 2, NDKind::Z));
    ASSERT_NE(app, nullptr);
    ShowChannels(*app, {true, true});
    const QGroupBox* second = nullptr;
    // The group is found by its control id, which stays kYGroup even when the axis is z; only the
    // title follows the dimension.
    for (const QGroupBox* group : app->GetForm()->findChildren<QGroupBox*>())
        if (GetDlgCtrlID(*group) == CApp_FormView_FindXYOffset::kYGroup)
            second = group;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title(), QStringLiteral("z - Offset"));
}

TEST_F(FindXYOffsetTest, OneShownChannelGivesNoTextAndNoOffset) {
    EXY* app = OpenFinder(ShownSpots(3, 2));
    ASSERT_NE(app, nullptr);
    // The one channel shown is the second, so a result that wrongly used the hidden first channel
    // would show up as a non-zero offset.
    ShowChannels(*app, {false, true});
    EXPECT_EQ(Value<CString>(*app, L"ChannelsOnString"), CString());
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"XOffset"), 0.0);
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"YOffset"), 0.0);
}

TEST_F(FindXYOffsetTest, SuggestMovesThePointToTheMeanCentreAndTheReportListsTheOffsets) {
    EXY* app = OpenFinder(ShownSpots(4, 4));
    ASSERT_NE(app, nullptr);
    ShowChannels(*app, {true, true});
    AnalyserApplicationTest::Button(*app->GetForm(), CApp_FormView_FindXYOffset::kSuggest)->click();
    // The centres 20 and 24 have the mean 22, and positions are fractions of the image: 22 / 40 =
    // 0.55. The tolerance of 0.02 equals 0.8 pixel.
    EXPECT_NEAR(Value<double>(*app, L"XPosition"), 22.0 / kSize, 0.02);
    EXPECT_NEAR(Value<double>(*app, L"YPosition"), 22.0 / kSize, 0.02);
    // The process id in the folder name keeps test runs at the same time apart. The test does not
    // create the folder before WriteReport is called.
    const fs::path file = fs::temp_directory_path() / ("xy-report-" + std::to_string(::getpid())) / "XY.xml";
    ASSERT_TRUE(app->WriteReport(file));
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Determine XY or XZ Channel Offset Results"), std::string::npos);
    EXPECT_NE(text.find("Source Channels"), std::string::npos);
    EXPECT_NE(text.find("x - Offset"), std::string::npos);
    fs::remove_all(file.parent_path());
}

} // namespace
