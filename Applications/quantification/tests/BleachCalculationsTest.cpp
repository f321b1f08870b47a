/*
 * Checks the calculations that join the time series of a bleaching experiment into one profile,
 * fit the recovery after the bleach and write result rows. A test generates frames or lines from a
 * known curve, registers them as input images, creates a calculation with its settings and calls
 * Compute, which feeds it the series and the region. The rows, the joined profile, its pause marks
 * and the fit written back into the settings are then compared with the numbers of the curve.
 * Series are joined in the order of m_handles, so the order of adding them is part of each case.
 */
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FLIP.h"
#include "Applications/quantification/App_QuantiCalculation_FRAP.h"
#include "Applications/quantification/App_QuantiCalculation_FRAPXT.h"
#include "Applications/quantification/tests/CalculationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <set>

namespace {

using namespace analysis_testing;

// Two to the power of 32: divides a raw 32-bit sample into a fraction from 0 to just below 1,
// which the sample range then maps to a value.
constexpr double kRaw = 4294967296.0;

// The stamp of a frame seconds after 2024-03-05 06:00:00.
SYSTEMTIME StampAt(double seconds) {
    // Splits the seconds by hand: 3725.25 gives whole = 3725, so hour 6 + 1 = 7, minute 62 % 60 =
    // 2, second 5 and 250 ms. Nothing is carried into the day, so seconds has to stay below 18
    // hours (64800).
    const int64_t whole = int64_t(std::floor(seconds));
    SYSTEMTIME time{2024,
                    3,
                    0,
                    5,
                    WORD(6 + whole / 3600),
                    WORD(whole / 60 % 60),
                    WORD(whole % 60),
                    WORD(std::lround((seconds - double(whole)) * 1000))};
    return time;
}

// The number of a result text with its unit prefix applied.
double Number(const CString& text) {
    CQuantity quantity;
    EXPECT_TRUE(quantity.FromString(text));
    return quantity.GetValue();
}

// A mark carries the index of the last sample before a break, so ten pre-bleach samples followed
// by the recovery give 9.
std::set<int32_t> Pauses(CNDMultiDimImage* image) {
    std::set<int32_t> frames;
    CGraphPauseFrames(image).GetPauses(frames);
    return frames;
}

// Channel 0 and channel 1 (as seconds) of a joined profile.
struct SJoined {
    std::vector<double> values;
    std::vector<double> times;
};

SJoined ReadJoined(const CNDMultiDimImage& image) {
    // The analyser's pairs are used as stride first and count second: sample i of the time channel
    // lies at i * samples.first + channels.first in the raw data.
    const CImageAnalyser analyser(&image);
    std::pair<uint32_t, uint32_t> samples, channels;
    EXPECT_TRUE(analyser.GetDimensionRangeAt(0, samples));
    EXPECT_TRUE(analyser.GetDimensionRange(NDKind::Channel, channels));
    CNDDimensionSingle axis;
    image.GetDimension(0, axis);
    // Times are stored as fractions of the axis maximum, with two to the power of 30 standing for
    // the whole axis. With a maximum of 40 s, a raw value of 536870912 reads as 20 s.
    const double end = axis.GetRange().GetMaximum().GetValue();
    const CQuantityRange& range = image.GetDescription()->GetSampleDescription().GetRange();
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(image);
    SJoined joined;
    for (uint32_t i = 0; i < samples.second; ++i) {
        joined.values.push_back(range.InterpolateValue(raw[i * samples.first] / kRaw));
        joined.times.push_back(raw[i * samples.first + channels.first] * end / 1073741824.0);
    }
    return joined;
}

class BleachCalculationsTest : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        // The frame series hold one value all over a frame, so the mean inside this box is exactly
        // the value the test generated for that frame.
        AddRegion(Box(2, 2, 6, 6), L"bleached");
    }
    // A 16-bit series of 8 x 8 pixels whose frame f holds value(f) everywhere; with stamps at
    // start + f * interval when stamped.
    void AddSeries(uint32_t frames, const std::function<double(uint32_t)>& value, bool stamped = true,
                   double start = 0.0, double interval = 1.0) {
        AddChannelSeries(
            frames, 1, [&value](uint32_t frame, uint32_t) { return value(frame); }, stamped, start, interval);
    }
    // As AddSeries, with channels channels; frame f of channel c holds value(f, c).
    void AddChannelSeries(uint32_t frames, uint32_t channels,
                          const std::function<double(uint32_t, uint32_t)>& value, bool stamped = true,
                          double start = 0.0, double interval = 1.0) {
        // The time axis ends at the last frame and not one interval after it: 50 frames 1 s apart
        // run from 0 to 49 s. Without stamps this axis is what the times come from.
        auto image = RawImage({{NDKind::X, 8},
                               {NDKind::Y, 8},
                               {NDKind::T, frames, Q(0, L"s"), Q(interval * (frames - 1), L"s")},
                               {NDKind::Channel, channels}},
                              2, 16);
        WriteIntegerSamples(*image, 2, [&](size_t i) {
            // All frames of channel 0 come first, then those of channel 1. With 50 frames, sample
            // 3392 lies in plane 53, which is frame 3 of channel 1.
            const uint32_t plane = uint32_t(i / 64);
            // Rounding to whole counts moves a value by up to 0.5, which is why results taken from
            // single samples are compared with a tolerance of that size.
            return uint16_t(std::lround(value(plane % frames, plane / frames)));
        });
        if (stamped) {
            std::vector<SYSTEMTIME> stamps;
            for (uint32_t f = 0; f < frames; ++f)
                stamps.push_back(StampAt(start + f * interval));
            image->GetDescription()->SetTimeInfo(
                std::make_unique<CNDTimeInfo>(image->GetDescription()->GetDimensionArray(), stamps));
        }
        Register(std::move(image), L"series");
    }
    // An x-t series of 8 columns and lines lines per frame: line l of the whole series holds value(l).
    void AddLineSeries(uint32_t lines, uint32_t frames, double lineTime,
                       const std::function<double(uint32_t)>& value) {
        AddLineChannelSeries(lines, frames, lineTime, 1,
                             [&value](uint32_t line, uint32_t) { return value(line); });
    }
    // As AddLineSeries, with channels channels; line l of channel c holds value(l, c).
    void AddLineChannelSeries(uint32_t lines, uint32_t frames, double lineTime, uint32_t channels,
                              const std::function<double(uint32_t, uint32_t)>& value) {
        // T counts the lines within a frame and LogicalT the frames, so 100 lines of 10 ms in 10
        // frames make a series of 1000 lines. Here the time axis ends one line time after the last
        // line starts, at 1 s.
        auto image = RawImage({{NDKind::X, 8},
                               {NDKind::T, lines, Q(0, L"s"), Q(lineTime * lines, L"s")},
                               {NDKind::LogicalT, frames},
                               {NDKind::Channel, channels}},
                              2, 16);
        const uint32_t perChannel = lines * frames;
        WriteIntegerSamples(*image, 2, [&](size_t i) {
            const uint32_t line = uint32_t(i / 8);
            return uint16_t(std::lround(value(line % perChannel, line / perChannel)));
        });
        Register(std::move(image), L"lines");
    }
    // Feeds the series and the region as the quantification's validator does, and computes.
    void Compute() {
        // Works on the calculation that the last Create installed, so Create and SetSettings come
        // first. A failed ASSERT leaves only this function, not the calling test.
        auto* calculation =
            dynamic_cast<CApp_QuantiCalculation_Standard*>(m_quantification->GetCalculation());
        ASSERT_NE(calculation, nullptr);
        // Hands over every handle in m_handles, so a series left from an earlier case would be
        // joined in as well.
        std::vector<SInputImage> inputs;
        for (const LONG handle : m_handles)
            inputs.push_back({L"series", uint32_t(handle), 0});
        calculation->SetInputImages(inputs);
        SelectRegions(*calculation);
        m_quantification->UpdateAll();
    }
    // Takes every series added so far out again, for the next case of a table.
    void RemoveTheSeries() {
        for (const LONG handle : m_handles)
            Images().RemoveImage(handle);
        // The handles have left the registry by now, so the images can be destroyed with m_images.
        m_handles.clear();
        m_images.clear();
    }
};

// 10 pre-bleach frames at 1000, 2 bleach frames, then 1000 - 400 e^(-t/5) - 200 from the first
// post-bleach frame on.
double CombinedCurve(uint32_t frame) {
    // Frame 12 gives 1000 - 400 - 200 = 400 and frame 49 about 799.76: the curve levels off at 800
    // and never regains the 200 that are missing from the pre-bleach level.
    if (frame < 10)
        return 1000;
    if (frame < 12)
        return 300;
    return 1000 - 400 * std::exp(-(frame - 12.0) / 5) - 200;
}

SFRAPSettings CombinedSettings(int32_t model) {
    SFRAPSettings settings;
    // The frame counts match CombinedCurve: frames 0 to 9 before the bleach, 10 and 11 during it,
    // and the recovery from 12 on.
    settings.preBleachFrames = 10;
    settings.bleachFrames = 2;
    settings.postBleachSeriesCount = 1;
    settings.showFittedCurve = true;
    settings.fit.modelIndex = model;
    return settings;
}

TEST_F(BleachCalculationsTest, TheCombinedSeriesFitsItsGeneratingRecovery) {
    AddSeries(50, CombinedCurve);
    for (const int32_t model : {0, 1}) {
        auto& frap = Create<CApp_QuantiCalculation_FRAP>();
        frap.SetSettings(CombinedSettings(model));
        Compute();
        const CLSubject values = Results();
        EXPECT_EQ(values.GetParamCount(), model == 0 ? 10 : 14) << model;
        // The series holds a single exponential, which two terms can share in more than one way.
        // The numbers are therefore checked for the one-term model only.
        if (model == 1)
            continue;
        CNDMultiDimImage* joined = ResultImage(0);
        ASSERT_NE(joined, nullptr);
        // The 2 bleach frames are dropped from the 50. Sample 9 is then the last one before the
        // bleach and carries the pause mark, and sample 10, the former frame 12, is the first one
        // fitted.
        EXPECT_EQ(ReadJoined(*joined).values.size(), 48u);
        EXPECT_EQ(Pauses(joined), std::set<int32_t>{9});
        EXPECT_EQ(frap.GetFit().GetFirstFittedIndex(), 10);
        const SRecoveryFitSettings& fit = frap.GetSettings().fit;
        EXPECT_NEAR(fit.tau1, 5.0, 0.05);
        EXPECT_NEAR(fit.a1, 400.0, 4.0);
        EXPECT_NEAR(fit.c, 200.0, 2.0);
        EXPECT_NEAR(fit.pre, 1000.0, 1e-6);
        // The bleach takes the signal from 1000 to 400, a loss of 600, of which 200 never come
        // back: 200 / 600 = 0.333.
        EXPECT_NEAR(Number(Text(values, L"Fi:")), 0.333, 0.01);
        // The half time is tau times ln 2: 5 s * 0.693 = 3.47 s. The text is compared as
        // formatted, unit included.
        EXPECT_EQ(Text(values, L"\u03c4 \u00bd 1:"), Q(3.47, L"s").Format(CQuantity::kModeAuto, 0, 5, 2));
        EXPECT_NEAR(Number(Text(values, L"R1:")), 0.2, 0.002);
        EXPECT_NEAR(Number(Text(values, L"Pre")), 1000.0, 1e-3);
        EXPECT_NEAR(Number(Text(values, L"Post 1:")), 400.0, 1e-3);
        // The last sample is stored as 800 for a curve value of 799.76, so the tolerance has to
        // cover the rounding.
        EXPECT_NEAR(Number(Text(values, L"Post e:")), CombinedCurve(49), 0.5);
    }
}

// The graph reports its markers to the elements, which evaluates them in place: the recovery rows stay,
// and a fit changed together with the markers gives its own rows.
TEST_F(BleachCalculationsTest, MarkersReportedByTheGraphKeepTheRecoveryRows) {
    AddSeries(50, CombinedCurve);
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(CombinedSettings(0));
    Compute();
    const CLSubject fitted = Results();
    ASSERT_EQ(fitted.GetParamCount(), 10);
    SQuantCalcSettings markers;
    markers.twoPointEnabled = 1;
    markers.marker2 = 20;
    markers.rangeEnd = 47;
    ASSERT_TRUE(m_quantification->SetElementSettings(markers));
    m_quantification->UpdateAll();
    EXPECT_EQ(Results().GetParamCount(), 10);
    EXPECT_EQ(Text(Results(), L"\u03c4 1:"), Text(fitted, L"\u03c4 1:"));

    // Only the settings of the calculation are replaced here; the element and its markers stay.
    // Moving marker2 from 20 to 21 makes the element settings differ from the previous ones as
    // well, so both changes arrive in one update.
    frap.SetSettings(CombinedSettings(1));
    markers.marker2 = 21;
    ASSERT_TRUE(m_quantification->SetElementSettings(markers));
    m_quantification->UpdateAll();
    EXPECT_EQ(Results().GetParamCount(), 14);
}

TEST_F(BleachCalculationsTest, TheWrittenBackFitIsTheFirstChannels) {
    // Channel 1 is the combined curve; channel 2 the same recovery from a higher pre-bleach level.
    AddChannelSeries(50, 2, [](uint32_t frame, uint32_t channel) {
        return channel == 0 ? CombinedCurve(frame) : CombinedCurve(frame) * 1.2;
    });
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(CombinedSettings(0));
    Compute();
    EXPECT_NEAR(Number(Text(Results(0, 0), L"Pre")), 1000.0, 1e-3);
    EXPECT_NEAR(Number(Text(Results(0, 1), L"Pre")), 1200.0, 1e-3);
    // The settings have room for one fit only. Had the second channel been written last, pre would
    // be 1200, a1 480 and c 240.
    const SRecoveryFitSettings& fit = frap.GetSettings().fit;
    EXPECT_NEAR(fit.pre, 1000.0, 1e-6);
    EXPECT_NEAR(fit.a1, 400.0, 4.0);
    EXPECT_NEAR(fit.c, 200.0, 2.0);
}

TEST_F(BleachCalculationsTest, ATwoTermRecoveryFitsBothTimeConstants) {
    // Frame 12 starts at 10000 - 3000 - 2000 - 1000 = 4000 and the curve levels off at 9000. The
    // 100 recovery frames cover five of the slow time constants, and the high counts keep the
    // rounding small beside both terms.
    AddSeries(112, [](uint32_t f) {
        if (f < 10)
            return 10000.0;
        if (f < 12)
            return 3000.0;
        const double t = f - 12.0;
        return 10000 - 3000 * std::exp(-t / 2) - 2000 * std::exp(-t / 20) - 1000;
    });
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(CombinedSettings(1));
    Compute();
    EXPECT_EQ(Results().GetParamCount(), 14);
    const SRecoveryFitSettings& fit = frap.GetSettings().fit;
    // The two terms are interchangeable, so the fit may return them in either order; sorting them
    // makes the check independent of that.
    const double fast = std::min(fit.tau1, fit.tau2), slow = std::max(fit.tau1, fit.tau2);
    EXPECT_NEAR(fast, 2.0, 0.06);
    EXPECT_NEAR(slow, 20.0, 0.6);
    EXPECT_NEAR(fit.c, 1000.0, 50.0);
}

TEST_F(BleachCalculationsTest, AFixedTimeConstantFitsOnlyOnRequestAndHoldsItsValue) {
    AddSeries(50, CombinedCurve);
    SFRAPSettings settings = CombinedSettings(0);
    settings.fit.fixTau1 = true;
    settings.fit.tau1 = 5.0;
    {
        // applyFit is still false here. With a fixed time constant the calculation then leaves out
        // the fit: the rows shrink to 5, the time constant shows a dash and the amplitude stays 0.
        auto& frap = Create<CApp_QuantiCalculation_FRAP>();
        frap.SetSettings(settings);
        Compute();
        const CLSubject values = Results();
        EXPECT_EQ(values.GetParamCount(), 5) << "the rows of no fit";
        EXPECT_EQ(Text(values, L"\u03c4 1:"), CString(L"- "));
        EXPECT_EQ(frap.GetSettings().fit.a1, 0.0);
    }
    // The request holds for one calculation: the fit runs with tau1 held at exactly 5.0, frees
    // only the rest, and the flag is expected to be false again afterwards.
    settings.fit.applyFit = true;
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(settings);
    Compute();
    EXPECT_EQ(Results().GetParamCount(), 10);
    EXPECT_EQ(frap.GetSettings().fit.tau1, 5.0);
    EXPECT_NEAR(frap.GetSettings().fit.a1, 400.0, 4.0);
    EXPECT_FALSE(frap.GetSettings().fit.applyFit);
}

TEST_F(BleachCalculationsTest, TheLayoutsChooseTheirPostBleachValuesAndFitStart) {
    const auto recovery = [](double t) { return 1000 - 400 * std::exp(-t / 5) - 200; };
    // The same recovery is recorded in three layouts. In the first, one series holds 10 frames
    // before the bleach and 40 after it with the bleach itself not recorded, so nothing is cut and
    // no pause is marked. In the others the first series is all pre-bleach and its last sample, 9,
    // carries the mark. The last frame of the first two layouts lies 50 - 10 - 1 = 39 s into the
    // recovery.
    const struct {
        const char* name;
        bool missing;
        int32_t bleach;
        std::vector<uint32_t> series;
        int32_t postSeries;
        size_t joinedSamples;
        std::set<int32_t> pauses;
        double postE;
    } cases[] = {
        {"combined, bleach frames missing", true, 1, {50}, 1, 50, {}, recovery(39)},
        {"separate", false, 0, {10, 40}, 1, 50, {9}, recovery(39)},
        {"separate, two further series", false, 0, {10, 40, 5, 5}, 3, 60, {9}, recovery(64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compute feeds every registered series, so those of the previous case have to go first.
        RemoveTheSeries();
        double start = 0;
        for (size_t k = 0; k < c.series.size(); ++k) {
            const double first = start;
            AddSeries(
                c.series[k],
                [&](uint32_t f) {
                    // Seconds since the first frame after the bleach. The series follow each other
                    // without a gap, so frame 0 of the second one, with first = 10, has t = 0.
                    const double t = first + f - 10;
                    return k == 0 && (c.series.size() > 1 || f < 10) ? 1000.0 : recovery(t);
                },
                true, first);
            start += c.series[k];
        }
        SFRAPSettings settings = CombinedSettings(0);
        settings.bleachFrames = c.bleach;
        settings.bleachFramesMissing = c.missing;
        settings.postBleachSeriesCount = c.postSeries;
        auto& frap = Create<CApp_QuantiCalculation_FRAP>();
        frap.SetSettings(settings);
        Compute();
        const CLSubject values = Results();
        CNDMultiDimImage* joined = ResultImage(0);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(ReadJoined(*joined).values.size(), c.joinedSamples);
        EXPECT_EQ(Pauses(joined), c.pauses);
        // Ten samples lie before the bleach in each layout, so the fit starts at 10 whether they
        // come from a series of their own or not.
        EXPECT_EQ(frap.GetFit().GetFirstFittedIndex(), 10);
        EXPECT_NEAR(Number(Text(values, L"Post 1:")), recovery(0), 0.5);
        EXPECT_NEAR(Number(Text(values, L"Post e:")), c.postE, 0.5);
        EXPECT_NEAR(frap.GetSettings().fit.tau1, 5.0, 0.05);
    }
}

TEST_F(BleachCalculationsTest, NoPreBleachFramesWritesNoRows) {
    AddSeries(50, CombinedCurve);
    SFRAPSettings settings = CombinedSettings(0);
    // Everything else matches the curve, so the missing pre-bleach level alone has to suppress the
    // rows.
    settings.preBleachFrames = 0;
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(settings);
    Compute();
    EXPECT_EQ(Results().GetParamCount(), 0);
}

// A flat curve has no recovery to fit: the fitted graph gets no curve, rather than one at zero, and the
// calculation tells why.
TEST_F(BleachCalculationsTest, AFlatCurveMakesNoFitAndNoFitImage) {
    AddSeries(30, [](uint32_t) { return 500.0; });
    auto& frap = Create<CApp_QuantiCalculation_FRAP>();
    frap.SetSettings(CombinedSettings(0));
    Compute();
    EXPECT_EQ(Text(Results(), L"\u03c4 1:"), CString(L"- "));
    ASSERT_NE(ResultImage(0), nullptr);
    // Image 0 is the joined profile and image 1 the fitted curve. The second stays away although
    // showFittedCurve is set.
    EXPECT_EQ(ResultImage(1), nullptr);
    EXPECT_EQ(frap.GetFitOutcome(), ERecoveryFitOutcome::eNoChange);
}

// Lines 0 to 99 at 1000, 5 bleach lines, then the recovery from line 105 on, 10 ms a line.
double LineCurve(uint32_t line) {
    if (line < 100)
        return 1000;
    if (line < 105)
        return 300;
    return 1000 - 400 * std::exp(-(line - 105.0) * 0.01 / 0.5) - 200;
}

TEST_F(BleachCalculationsTest, ASingleLineSeriesLosesItsBleachLinesBeforeTheFit) {
    const struct {
        bool direction;
        int32_t pause, first;
        double movedValue;
    } cases[] = {{false, 99, 100, LineCurve(105)}, {true, 98, 99, LineCurve(104)}};
    AddLineSeries(100, 10, 0.01, LineCurve);
    for (const auto& c : cases) {
        for (const int32_t model : {0, 1}) {
            auto& xt = Create<CApp_QuantiCalculation_FRAPXT>();
            SFRAPXTSettings settings;
            settings.postBleachSeriesCount = 1;
            settings.preBleachLines = 100;
            settings.bleachLines = 5;
            settings.scanDirectionFlag = c.direction;
            settings.showFittedCurve = true;
            settings.fit.modelIndex = model;
            xt.SetSettings(settings);
            Compute();
            EXPECT_EQ(Results().GetParamCount(), model == 0 ? 6 : 10);
            CNDMultiDimImage* joined = ResultImage(0);
            ASSERT_NE(joined, nullptr);
            const SJoined profile = ReadJoined(*joined);
            ASSERT_EQ(profile.values.size(), 995u);
            EXPECT_NEAR(profile.values[size_t(c.first)], c.movedValue, 0.5);
            EXPECT_NEAR(profile.values[994], LineCurve(999), 0.5);
            EXPECT_EQ(Pauses(joined), std::set<int32_t>{c.pause});
            EXPECT_EQ(xt.GetFit().GetFirstFittedIndex(), c.first);
            // The fit runs from its first line to the end of the profile: 995 - 100 = 895 lines,
            // or 896 with the flag set.
            EXPECT_EQ(xt.GetFit().GetFittedTimes().GetCount(), 995 - c.first);
            EXPECT_NEAR(xt.GetSettings().fit.pre, 1000.0, 1e-6);
            // With the flag set the fit begins on a bleach line that lies off the recovery curve,
            // and the two-term model can split a single exponential freely. The time constant is
            // therefore checked only in the remaining case.
            if (!c.direction && model == 0) {
                EXPECT_NEAR(xt.GetSettings().fit.tau1, 0.5, 0.005);
            }
        }
    }
}

TEST_F(BleachCalculationsTest, TheWrittenBackLineFitIsTheFirstChannels) {
    // Channel 2 recovers as channel 1 from a pre-bleach level a fifth higher.
    AddLineChannelSeries(100, 10, 0.01, 2, [](uint32_t line, uint32_t channel) {
        return LineCurve(line) * (channel == 0 ? 1.0 : 1.2);
    });
    auto& xt = Create<CApp_QuantiCalculation_FRAPXT>();
    SFRAPXTSettings settings;
    settings.postBleachSeriesCount = 1;
    settings.preBleachLines = 100;
    settings.bleachLines = 5;
    xt.SetSettings(settings);
    Compute();
    const SRecoveryFitSettings& fit = xt.GetSettings().fit;
    // Both channels share the time constant, so only the pre-bleach level tells them apart: the
    // second one would give 1200.
    EXPECT_NEAR(fit.pre, 1000.0, 1e-6);
    EXPECT_NEAR(fit.tau1, 0.5, 0.005);
}

TEST_F(BleachCalculationsTest, ACutThatLeavesNoLineBeforeItOrRunsPastTheSeriesWritesNoRows) {
    AddLineSeries(100, 10, 0.01, LineCurve);
    // In the first case no line lies before the cut. In the second the flag moves the cut one line
    // forward, which uses up the only line there is. In the third 100 + 901 = 1001 runs one line
    // past the 1000 of the series.
    const struct {
        int32_t preBleachLines, bleachLines;
        bool direction;
    } cases[] = {{0, 5, false}, {1, 5, true}, {100, 901, false}};
    for (const auto& c : cases) {
        auto& xt = Create<CApp_QuantiCalculation_FRAPXT>();
        SFRAPXTSettings settings;
        settings.postBleachSeriesCount = 1;
        settings.preBleachLines = c.preBleachLines;
        settings.bleachLines = c.bleachLines;
        settings.scanDirectionFlag = c.direction;
        xt.SetSettings(settings);
        Compute();
        EXPECT_EQ(Results().GetParamCount(), 0) << c.preBleachLines << ", " << c.bleachLines;
        CNDMultiDimImage* joined = ResultImage(0);
        ASSERT_NE(joined, nullptr);
        // The joined profile is still delivered with all its lines, although the rows are empty.
        EXPECT_EQ(ReadJoined(*joined).values.size(), 1000u) << "nothing was cut";
    }
}

TEST_F(BleachCalculationsTest, SeveralLineSeriesAreFittedFromTheFirstLineAfterTheBleachFrames) {
    AddLineSeries(10, 5, 0.01, [](uint32_t) { return 1000.0; });
    AddLineSeries(10, 45, 0.01, [](uint32_t l) { return 1000 - 400 * std::exp(-(l * 0.01) / 0.5) - 200; });
    auto& xt = Create<CApp_QuantiCalculation_FRAPXT>();
    SFRAPXTSettings settings;
    settings.preBleachFrames = 2;
    settings.bleachFrames = 1;
    settings.linesPerFrame = 10;
    settings.postBleachSeriesCount = 1;
    settings.preBleachLines = 20;
    xt.SetSettings(settings);
    Compute();
    CNDMultiDimImage* joined = ResultImage(0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(ReadJoined(*joined).values.size(), 500u);
    EXPECT_EQ(xt.GetFit().GetFirstFittedIndex(), 30);
    EXPECT_EQ(xt.GetFit().GetFittedTimes().GetCount(), 470);
}

TEST_F(BleachCalculationsTest, FlipAveragesTheBleachFramesOfOneSeries) {
    // The values fall from 1000 in steps of 10 to 810. The first 5 frames average (1000 + 960) / 2
    // = 980, -1 takes all 20 for (1000 + 810) / 2 = 905, and 0 gives no rows at all.
    AddSeries(20, [](uint32_t f) { return 1000.0 - 10 * f; });
    const struct {
        int32_t bleachFrames;
        bool rows;
        double mean;
    } cases[] = {{5, true, 980}, {-1, true, 905}, {0, false, 0}};
    for (const auto& c : cases) {
        auto& flip = Create<CApp_QuantiCalculation_FLIP>();
        flip.SetBleachFrames(c.bleachFrames);
        Compute();
        const CLSubject values = Results();
        ASSERT_EQ(values.GetParamCount(), c.rows ? 5 : 0) << c.bleachFrames;
        EXPECT_NE(ResultImage(0), nullptr) << "the joined profile stays the result";
        if (!c.rows)
            continue;
        // The first row is a separator: its name is 27 dashes and a blank, its value a single
        // blank. The names are compared by position, so their order is part of the check.
        const std::vector<CString> names = {CString(L'-', 27) + L" ", L"First 1", L"Last 1", L"Delta 1",
                                            L"Quantification ROI"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(values.GetNameAt(i), names[size_t(i)]);
        EXPECT_EQ(Text(values, names[0]), CString(L" "));
        EXPECT_NEAR(Number(Text(values, L"First 1")), 1000, 1e-3);
        EXPECT_NEAR(Number(Text(values, L"Last 1")), 810, 1e-3);
        // The difference is last minus first, 810 - 1000, so a loss comes out negative.
        EXPECT_NEAR(Number(Text(values, L"Delta 1")), -190, 1e-3);
        EXPECT_NEAR(Number(Text(values, L"Quantification ROI")), c.mean, 1e-3);
    }
}

TEST_F(BleachCalculationsTest, TheJoinedProfileKeepsTheSeriesOnOneTimeAxis) {
    // Stamped series 10 s apart, an irregularly stamped one, and one without stamps 2 s a frame.
    AddSeries(
        5, [](uint32_t f) { return 100.0 + f; }, true, 0.0);
    AddSeries(
        10, [](uint32_t f) { return 200.0 + f; }, true, 10.0);
    AddSeries(
        20, [](uint32_t f) { return 300.0 + f; }, false, 0.0, 2.0);
    Create<CApp_QuantiCalculation_FLIP>();
    Compute();
    CNDMultiDimImage* joined = ResultImage(0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetName(), CString(L"T Profile"));
    // Each series marks its own last sample: 5 - 1 = 4, 5 + 10 - 1 = 14 and 35 - 1 = 34. The mark
    // at the very end belongs here too.
    EXPECT_EQ(Pauses(joined), (std::set<int32_t>{4, 14, 34}));
    const SJoined profile = ReadJoined(*joined);
    ASSERT_EQ(profile.values.size(), 35u);
    // One raw step of the stored time on a 40 s axis. The latest time expected here is 38 s, so
    // this is a tolerance of about one step.
    const double tick = 40.0 / 1073741824.0;
    EXPECT_NEAR(profile.times[0], 0.0, tick);
    EXPECT_NEAR(profile.times[4], 4.0, 1e-6);
    EXPECT_NEAR(profile.times[5], 10.0, 1e-6) << "the second series starts 10 s later";
    EXPECT_NEAR(profile.times[14], 19.0, 1e-6);
    // The times may run backwards from one series to the next: sample 14 lies at 19 s, sample 15
    // at 0 s again. A reader of the profile must not take them as ascending.
    EXPECT_NEAR(profile.times[15], 0.0, tick) << "no stamps: offset 0";
    EXPECT_NEAR(profile.times[34], 38.0, 1e-6) << "the interval of the time axis";
    EXPECT_NEAR(profile.values[5], 200.0, 1e-6);

    // Irregular stamps survive; fewer stamps than frames fall back to the interval.
    auto image = RawImage(
        {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 4, Q(0, L"s"), Q(12, L"s")}, {NDKind::Channel, 1}}, 2,
        16);
    // The first set has a stamp for each of the 4 frames and is kept as it is. The second has only
    // 3, so none of them is used and the times become multiples of the 3 s interval: 0, 3, 6, 9.
    for (const auto& [stamps, expected] : std::vector<std::pair<std::vector<double>, std::vector<double>>>{
             {{0, 1, 3, 6}, {0, 1, 3, 6}}, {{0, 1, 3}, {0, 3, 6, 9}}}) {
        std::vector<SYSTEMTIME> times;
        for (const double t : stamps)
            times.push_back(StampAt(t));
        image->GetDescription()->SetTimeInfo(
            std::make_unique<CNDTimeInfo>(image->GetDescription()->GetDimensionArray(), times));
        STimeStackInfo info;
        info.sampleCount = 4;
        info.frameInterval = 3.0;
        ASSERT_TRUE(CApp_QuantiCalculation_MultiTimeStack::ReadTimeAxis(CImageAnalyser(image.get()),
                                                                        NDKind::T, info));
        // info.profile is a plain pointer, so the profile image has to live until BuildTimeProfile
        // has returned.
        auto profileImage = CreateZProfileImage(image.get());
        info.profile = profileImage.get();
        const auto built = CApp_QuantiCalculation_MultiTimeStack::BuildTimeProfile({info}, nullptr);
        ASSERT_NE(built, nullptr);
        const std::vector<double> times4 = ReadJoined(*built).times;
        for (size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(times4[j], expected[j], 1e-6) << stamps.size() << " stamps, sample " << j;
    }
}

TEST_F(BleachCalculationsTest, ARecalculationWritesTheJoinedProfileOfTheSameLayoutAfresh) {
    AddSeries(
        5, [](uint32_t f) { return 100.0 + f; }, true, 0.0);
    AddSeries(
        10, [](uint32_t f) { return 200.0 + f; }, true, 10.0);
    Create<CApp_QuantiCalculation_FLIP>();
    Compute();
    ASSERT_NE(ResultImage(0), nullptr);
    // The comment serves as a tag: if it is still there after the next Compute, the image was
    // reused and not created again.
    ResultImage(0)->SetNameAndComment(L"T Profile", L"the first result");

    // The same samples and time axis, but the series the other way round.
    std::reverse(m_handles.begin(), m_handles.end());
    Compute();
    CNDMultiDimImage* joined = ResultImage(0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetComment(), CString(L"the first result")) << "the earlier image is taken up again";
    // With the series of 10 in front the marks move from 4 and 14 to 9 and 14. A 4 left in the set
    // would show that the reused image had kept its old marks.
    EXPECT_EQ(Pauses(joined), (std::set<int32_t>{9, 14})) << "without the earlier pause marks";
    const SJoined profile = ReadJoined(*joined);
    ASSERT_EQ(profile.values.size(), 15u);
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_NEAR(profile.values[i], i < 10 ? 200.0 + i : 100.0 + (i - 10), 1e-3) << i;
}

// The calculation keeps its series profiles from one calculation to the next: samples written into the
// series in between are read afresh all the same.
TEST_F(BleachCalculationsTest, SeriesWrittenAnewBetweenCalculationsAreMeasuredAnew) {
    AddSeries(5, [](uint32_t f) { return 100.0 + f; });
    AddSeries(
        5, [](uint32_t f) { return 200.0 + f; }, true, 10.0);
    // Called directly and not through the quantification, so that the same object, with whatever
    // it keeps, runs all three rounds.
    CApp_QuantiCalculation_FLIP calculation;
    calculation.SetInputImages(
        {{L"series", uint32_t(m_handles[0]), 0}, {L"series", uint32_t(m_handles[1]), 0}});
    SelectRegions(calculation);
    // The second round changes only the first series and the third only the second one, so a stale
    // profile of either would show up on its own.
    const struct { double first, second; } rounds[] = {{100.0, 200.0}, {300.0, 200.0}, {300.0, 50.0}};
    for (const auto& round : rounds) {
        // Writes into the images that are already registered: the handles stay the same, so only
        // the samples tell that something has changed. i / 64 is the frame, so the values climb by
        // 1 a frame.
        WriteIntegerSamples(*m_images[0], 2,
                            [&](size_t i) { return uint16_t(round.first + double(i / 64)); });
        WriteIntegerSamples(*m_images[1], 2,
                            [&](size_t i) { return uint16_t(round.second + double(i / 64)); });
        // A new list in each round, so no earlier result image is at hand to be mistaken for the
        // new one.
        SImageHandleList results(L"results", SImageHandleList::kReleaseDestroy);
        CNDLUTDescription lut;
        CLSubject values(true);
        SQuantCalcSettings settings;
        ASSERT_TRUE(calculation.Calculate(0, 0, results, lut, values, settings, false));
        ASSERT_GT(results.GetCount(), 0);
        const SJoined profile = ReadJoined(*results.GetImage(0));
        ASSERT_EQ(profile.values.size(), 10u);
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_NEAR(profile.values[i], (i < 5 ? round.first : round.second) + i % 5, 1e-3)
                << round.first << ", " << round.second << ": sample " << i;
    }
}

TEST_F(BleachCalculationsTest, ASingleFrameAtOffsetZeroHasAllTimesZero) {
    auto image = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 1}, {NDKind::Channel, 1}}, 2, 16);
    auto profile = CreateZProfileImage(image.get());
    STimeStackInfo info;
    info.sampleCount = 1;
    info.profile = profile.get();
    const auto joined = CApp_QuantiCalculation_MultiTimeStack::BuildTimeProfile({info}, nullptr);
    ASSERT_NE(joined, nullptr);
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(*joined);
    // One sample in two channels: raw[0] is the value and raw[1] the time. The longest time is 0
    // as well, so there is no span to scale by and the stored time has to be plain 0.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[1], 0u);
}

TEST_F(BleachCalculationsTest, ProfileViewsNormaliseTheirStretch) {
    AddSeries(40, [](uint32_t f) { return f < 5 ? 1000.0 : 1000 - 500 * std::exp(-(f - 5.0) / 8); });
    Create<CApp_QuantiCalculation_FLIP>();
    Compute();
    CNDMultiDimImage* joined = ResultImage(0);
    ASSERT_NE(joined, nullptr);
    // The profile has 40 samples. A negative first counts from the end, so -1 becomes 40 - 1 = 39,
    // and a count of -1 reaches to the end, so from 5 it becomes 35. Too long a stretch (39 + 2 =
    // 41) and a start before the profile (40 - 41 = -1) give an empty view. first and count come
    // back normalised even then.
    const struct {
        int32_t first, count;
        bool valid;
        int32_t normalisedFirst, normalisedCount;
    } cases[] = {{-1, -1, true, 39, 1},
                 {0, 0, false, 0, 0},
                 {5, -1, true, 5, 35},
                 {39, 2, false, 39, 2},
                 {-41, 1, false, -1, 1}};
    for (const auto& c : cases) {
        int32_t first = c.first, count = c.count;
        uint32_t stride = 0;
        const CProfileView view =
            CApp_QuantiCalculation_MultiTimeStack::GetProfileView(joined, first, count, stride);
        EXPECT_EQ(!view.IsEmpty(), c.valid) << c.first << ", " << c.count;
        EXPECT_EQ(first, c.normalisedFirst);
        EXPECT_EQ(count, c.normalisedCount);
    }
    int32_t first = 0, count = -1;
    uint32_t stride = 0;
    // A view is given only on 32-bit profiles such as the joined one; the 16-bit series itself
    // yields an empty view.
    EXPECT_TRUE(CApp_QuantiCalculation_MultiTimeStack::GetProfileView(m_images[0].get(), first, count, stride)
                    .IsEmpty())
        << "16-bit samples";

    CRecoveryCurveFit fit(kFRAPFit);
    SRecoveryFitSettings settings;
    // Sample 5 is where the decaying term starts, so its time constant of 8 frames at 1 s each has
    // to come out as 8.
    first = 5;
    count = -1;
    std::array<double, 2> tau{}, amplitude{};
    ASSERT_TRUE(fit.FitRecoveryCurve(joined, first, count, tau, amplitude, settings, {0, 0}, 5));
    EXPECT_NEAR(tau[0], 8.0, 0.08);
    const auto image = fit.CreateFitImage(joined);
    ASSERT_NE(image, nullptr);
    const SJoined curve = ReadJoined(*image), source = ReadJoined(*joined);
    // The fit image covers only the fitted stretch, so its sample i belongs to sample i + 5 of the
    // profile. The times are compared for equality, which needs both images to scale their time
    // axis alike.
    ASSERT_EQ(curve.values.size(), 35u);
    for (size_t i = 0; i < 35; ++i) {
        EXPECT_EQ(curve.times[i], source.times[i + 5]);
        EXPECT_NEAR(curve.values[i], source.values[i + 5], 1.0);
    }
}

// A recovery curve is fitted only through points after the bleach that change, at least as many as
// its parameters; otherwise the fit says why and gives no curve to draw.
TEST_F(BleachCalculationsTest, AFitWithoutARecoveryCurveSaysWhyAndGivesNoCurve) {
    // Every series has 40 frames. In the last case the fit starts at 38 and has only samples 38
    // and 39; they differ, 1000 and 400, so the number of points and not a lack of change is the
    // reason given.
    const struct {
        const char* name;
        int32_t first;
        std::function<double(uint32_t)> sample;
        ERecoveryFitOutcome outcome;
    } cases[] = {
        {"recovering", 5, [](uint32_t f) { return f < 5 ? 1000.0 : 1000 - 500 * std::exp(-(f - 5.0) / 8); },
         ERecoveryFitOutcome::eFitted},
        {"flat", 5, [](uint32_t) { return 700.0; }, ERecoveryFitOutcome::eNoChange},
        {"two points", 38, [](uint32_t f) { return f < 39 ? 1000.0 : 400.0; },
         ERecoveryFitOutcome::eTooFewPoints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTheSeries();
        AddSeries(40, c.sample);
        Create<CApp_QuantiCalculation_FLIP>();
        Compute();
        CNDMultiDimImage* joined = ResultImage(0);
        ASSERT_NE(joined, nullptr);
        CRecoveryCurveFit fit(kFRAPFit);
        SRecoveryFitSettings settings;
        int32_t first = c.first, count = -1;
        std::array<double, 2> tau{}, amplitude{};
        // The call returns true even where no curve comes about. Whether there is a fit is told by
        // GetOutcome, and tau stays 0 without one.
        ASSERT_TRUE(fit.FitRecoveryCurve(joined, first, count, tau, amplitude, settings, {0, 0}, 5));
        EXPECT_EQ(fit.GetOutcome(), c.outcome);
        EXPECT_EQ(fit.CreateFitImage(joined) != nullptr, c.outcome == ERecoveryFitOutcome::eFitted);
        EXPECT_EQ(tau[0] != 0, c.outcome == ERecoveryFitOutcome::eFitted);
    }
}

} // namespace
