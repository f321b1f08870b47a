/*
 * Runs the scan settings against a simulated instrument: interpolated compensation, the points and
 * marks of the z stack, active spectral channels, checks of the lambda bands and the correction of
 * a stopped series. The fixture builds the devices, then the engine, and the tests work through
 * the engine's responder while they set and read the units directly. Entry and MarkBands change
 * those live devices before capturing them, so their order in a test matters. Bands are set in
 * nanometres here, while image descriptions give metres.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvMirrorDeviceSimulator.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDChannelAttachment.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/scancore/HardwareConditions.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace {

using settings_testing::ThrownError;

// The simulated instrument with three detection channels, a spectrophotometer with one unit per
// channel, a visible AOTF and x, y and z galvos; the z galvo positions the stack.
class DetectionChannelsTest : public SimulatedInstrumentTest {
protected:
    DetectionChannelsTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    // The devices are added before Initialize and the engine is fetched after it; Responder goes
    // through the engine pointer, so the z-use mode can be set only then.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        AddDetectionChannel(3);
        AddSpectrophotometer({1, 2, 3});
        CDrvAotfSimulator* aotf = AddAotf(10);
        for (const LONG line : {0, 1}) {
            aotf->put_LaserLineOf(line, 488 + 55 * line);
            aotf->put_PhysicalChannelOf(line, line);
        }
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
        // Known starting values for the tests: a detector that a test leaves alone still reads 50,
        // which is what the test of the condition actions checks.
        for (size_t i = 0; i < 3; ++i) {
            Unit(i).Activate(false);
            Unit(i).SetHighVoltage(50, false);
            Unit(i).SetVideoOffset(10, false);
        }
    }
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // The index counts from 0, detector channels from 1: channel 2 is Unit(1).
    static CDetectionUnit& Unit(size_t index) { return *GetDetectionUnits().GetAt(index); }
    static CSpectrophotometerUnit& Band(size_t index) { return *GetSpectrophotometerUnits().at(index); }
    static CAotf& Visible() { return *GetAotf(10); }
    // Takes the first mode with a lambda dimension. FAIL returns only from this helper, so the
    // calling test still runs on after the failure is recorded.
    void UseLambdaMode() {
        for (const SScanModes& mode : Responder().GetScanModes())
            if (mode.ContainsLambda()) {
                Responder().SetScanMode(mode.m_name, false);
                return;
            }
        FAIL() << "no lambda mode offered";
    }
    // The instrument with the first unit's high voltage and the first laser line's intensity.
    SIntensityCompensationInfo Entry(LONG position, LONG highVoltage, LONG intensity) {
        // The live devices are set and then read back into the entry, so each call leaves the
        // instrument at its values. All three detectors are captured while they are active, not
        // just the one changed.
        Unit(0).SetHighVoltage(highVoltage, false);
        Visible().SetLaserLineIntensity(0, intensity, false, 0);
        SIntensityCompensationInfo entry;
        entry.ZPosition = position;
        entry.ZUseMode = Responder().GetZUseMode();
        entry.DetectorConditions = std::make_unique<CDetectorConditionArray>();
        entry.LaserLineSettings = std::make_unique<CLaserLineSettingArray>();
        CaptureActiveUnits(*entry.DetectorConditions, 0);
        CaptureAllAotfs(*entry.LaserLineSettings, 0);
        return entry;
    }
    // Marks both band points: band k runs from begin[k] to begin[k] + width at the begin point, from
    // end[k] to endRight[k] at the end point.
    void MarkBands(const std::vector<double>& begin, double width, const std::vector<double>& end,
                   const std::vector<double>& endRight) {
        // Each toggle takes the ranges as they stand, so the begin bands must be set before the
        // first toggle and the end bands only after it. Both marks must be clear on entry, because
        // a toggle on a set mark removes it.
        for (size_t k = 0; k < begin.size(); ++k)
            Band(k).SetRange(begin[k], begin[k] + width);
        Responder().ToggleLambdaBegin();
        for (size_t k = 0; k < end.size(); ++k)
            Band(k).SetRange(end[k], endRight[k]);
        Responder().ToggleLambdaEnd();
    }
    CString Validation() {
        CString error;
        return Responder().ValidateLambdaConfiguration(error) ? CString(L"valid") : error;
    }

    CScanND* engine = nullptr;
};

TEST_F(DetectionChannelsTest, CompensationInterpolatesLinearlyBetweenTheNeighbouringEntries) {
    CIntensityCompensationArray array;
    array.InsertSorted(Entry(0, 100, 0));
    array.InsertSorted(Entry(100, 220, 200));
    CDetectorConditionArray detectors;
    CLaserLineSettingArray lasers;
    // 0.3 of the way is 36 and 60: an integer quotient of the positions (100 / 30 = 3) would give 40 and 67.
    const struct {
        LONG position;
        LONG highVoltage;
        LONG intensity;
    } cases[] = {{25, 130, 50}, {30, 136, 60}, {100, 220, 200}, {-5, 100, 0}, {150, 220, 200}};
    // Position 25 is a quarter of the way between the entries: high voltage 100 + 0.25 * 120 =
    // 130, intensity 0.25 * 200 = 50. Positions -5 and 150 lie outside and take the values of the
    // nearest entry, with no extrapolation.
    for (const auto& c : cases) {
        ASSERT_TRUE(Responder().InterpolateCompensation(&array, &detectors, &lasers, c.position))
            << c.position;
        EXPECT_EQ(detectors.at(0).HighVoltage, c.highVoltage) << c.position;
        EXPECT_EQ(lasers.at(0).Intensity, c.intensity) << c.position;
        // The unchanged second and third detectors keep their values.
        EXPECT_EQ(detectors.size(), 3u);
        EXPECT_EQ(detectors.at(1).HighVoltage, Unit(1).GetHighVoltage());
    }

    CIntensityCompensationArray single;
    single.InsertSorted(Entry(0, 100, 0));
    // The 7 is a marker: one entry is not enough to interpolate, and the refused call must leave
    // the output array as it was.
    detectors = {SDetectorCondition{7}};
    EXPECT_FALSE(Responder().InterpolateCompensation(&single, &detectors, &lasers, 50));
    EXPECT_EQ(detectors, CDetectorConditionArray{SDetectorCondition{7}});
    EXPECT_FALSE(Responder().InterpolateCompensation(&array, nullptr, &lasers, 50));
}

TEST_F(DetectionChannelsTest, PointTextsListMarksAndPointsOfTheCurrentZUseModeInOrder) {
    CScanSettingsResponder& responder = Responder();
    std::vector<CString> texts;
    std::vector<LONG> positions;
    responder.SetBegin(100, true);
    responder.SetEnd(300, true);
    responder.SetPosition(200, true, true);
    responder.AddCompensationPoint();
    responder.GetCompensationPointTexts(texts, positions);
    EXPECT_EQ(positions, (std::vector<LONG>{100, 200, 300}));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].Str().ends_with(L" (Begin)")) << texts[0].Str();
    EXPECT_EQ(texts[1].Str().find(L'('), std::wstring::npos) << texts[1].Str();
    EXPECT_TRUE(texts[2].Str().ends_with(L" (End)")) << texts[2].Str();

    // Moving the end mark onto the begin mark takes its entry from 300 to 100. Both entries at 100
    // stay in the list, and since their position matches both marks, each gets the joint label.
    responder.SetEnd(100, true);
    responder.GetCompensationPointTexts(texts, positions);
    EXPECT_EQ(positions, (std::vector<LONG>{100, 100, 200}));
    EXPECT_TRUE(texts[0].Str().ends_with(L" (Begin/End)"));
    EXPECT_TRUE(texts[1].Str().ends_with(L" (Begin/End)"));

    // Without marks a point at 0 is not taken for one.
    responder.ClearIntensityCompensation();
    // Going to another z-use mode and back clears the marks, which the plain text expected for the
    // point at 0 depends on.
    responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
    responder.SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    responder.SetPosition(0, true, true);
    responder.AddCompensationPoint();
    responder.GetCompensationPointTexts(texts, positions);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Str().find(L'('), std::wstring::npos) << texts[0].Str();
}

TEST_F(DetectionChannelsTest, GoingToAPointMovesThereAndAppliesItsValuesOnlyUnderItsZUseMode) {
    CScanSettingsResponder& responder = Responder();
    Unit(0).SetHighVoltage(240, false);
    responder.SetPosition(200, true, true);
    responder.AddCompensationPoint();
    EXPECT_TRUE(responder.HasIntensityCompensation(200));
    Unit(0).SetHighVoltage(100, false);
    responder.SetPosition(50, true, true);

    // No point exists at 150, so neither the position nor the voltage may change, although
    // applying was asked for.
    responder.GoToCompensationPoint(150, true);
    EXPECT_EQ(responder.QueryZPositioner(), 50);
    EXPECT_EQ(Unit(0).GetHighVoltage(), 100);

    // Taken under the galvo: under another z-use mode it is neither listed nor reached.
    responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
    std::vector<CString> texts;
    std::vector<LONG> positions;
    responder.GetCompensationPointTexts(texts, positions);
    EXPECT_TRUE(texts.empty());
    responder.GoToCompensationPoint(200, true);
    EXPECT_EQ(Unit(0).GetHighVoltage(), 100);

    responder.SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    // With false the call only moves to 200; the stored 240 comes with true.
    responder.GoToCompensationPoint(200, false);
    EXPECT_EQ(responder.QueryZPositioner(), 200);
    EXPECT_EQ(Unit(0).GetHighVoltage(), 100);
    responder.GoToCompensationPoint(200, true);
    EXPECT_EQ(Unit(0).GetHighVoltage(), 240);
}

TEST_F(DetectionChannelsTest, MarksCaptureTheConditionsAndLoseThemWithTheMark) {
    CScanSettingsResponder& responder = Responder();
    Unit(0).SetHighVoltage(201, false);
    // Setting the mark captures the instrument as it stands, so 201 comes back below after the
    // voltage has been changed to 100.
    responder.SetBegin(40, true);
    EXPECT_TRUE(responder.AreBeginConditionsValid());
    Unit(0).SetHighVoltage(100, false);
    responder.GoToCompensationPoint(40, true);
    EXPECT_EQ(Unit(0).GetHighVoltage(), 201);

    responder.ToggleBegin();
    EXPECT_FALSE(responder.AreBeginConditionsValid());
    responder.SetEnd(60, true);
    responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
    EXPECT_FALSE(responder.AreEndConditionsValid());
}

TEST_F(DetectionChannelsTest, ActiveSpectralChannelsAreTheUnitsWhoseDetectorIsOn) {
    Unit(1).Deactivate(false);
    std::vector<int> channels;
    EXPECT_TRUE(Responder().GetActiveSpectralChannels(channels));
    EXPECT_EQ(channels, (std::vector<int>{0, 2}));

    Band(2).SetRange(600.0, 650.0);
    CNDImageDescription description;
    Responder().BuildImageDescription(description);
    const CNDChannelAttachment& table = *description.GetChannelAttachment();
    ASSERT_EQ(table.GetBandCount(), 2);
    CQuantity begin;
    CQuantity end;
    // Bands are numbered over the active units alone: with unit 1 off, the range of unit 2 is band
    // 1. The 600 and 650 set in nanometres come out as 600e-9 and 650e-9 metres.
    table.GetBand(1, begin, end);
    EXPECT_DOUBLE_EQ(begin.GetValue(), 600e-9);
    EXPECT_DOUBLE_EQ(end.GetValue(), 650e-9);
    EXPECT_EQ(begin.GetUnitText(), L"m");

    std::vector<CString> names;
    CScanSettingsResponder::GetModeNamesOfCompensation(names);
    EXPECT_EQ(names,
              (std::vector<CString>{L"No Compensation", L"Linear Compensation by Aotf",
                                    L"Linear Compensation by PMT", L"Linear Compensation by Aotf and PMT"}));
}

TEST_F(DetectionChannelsTest, ASpectralUnitWithoutItsDetectionUnitIsAConfigurationError) {
    auto* mirror = Add<CDrvMirrorDeviceSimulator>(root);
    // The fixture has detection channels 1 to 3, so a mirror on channel 4 finds no detection unit.
    mirror->put_LogicalChannel(4);
    Add<CSpectrophotometerUnit>(scanCtrl->GetSpectrophotometer())->SetPhysicalDevice(mirror);
    ResetScanPathLists();
    std::vector<int> channels;
    const auto error = ThrownError([&] { Responder().GetActiveSpectralChannels(channels); });
    ASSERT_TRUE(error);
    // The message ends with a space, which the comparison includes.
    EXPECT_EQ(error->text, L"Configuration error: Detection Unit 4 ");
}

TEST_F(DetectionChannelsTest, TheConditionActionsSkipInactiveDetectorsAndMissingAotfs) {
    SDetectorCondition inactive;
    inactive.Channel = 1;
    inactive.HighVoltage = 200;
    inactive.Offset = 20;
    SDetectorCondition active = inactive;
    active.Channel = 2;
    active.Active = 1;
    CISAChangePMTValue detectors;
    detectors.SetDetectorConditions({inactive, active}, false);
    // Runs a clone, so the conditions must survive the copying as well. Unit(0) keeps the 50 from
    // SetUp.
    EXPECT_TRUE(detectors.Clone()->Execute(nullptr));
    EXPECT_EQ(Unit(0).GetHighVoltage(), 50);
    EXPECT_EQ(Unit(1).GetHighVoltage(), 200);
    EXPECT_EQ(Unit(1).GetVideoOffset(), 20);

    SLaserLineSetting visible;
    visible.AotfKind = 10;
    visible.Intensity = 99;
    SLaserLineSetting uv = visible;
    uv.AotfKind = 20;
    CISAChangeSeqAotf lasers;
    // The setting for kind 20, which the fixture does not have, comes first: it must be passed
    // over without stopping the one for kind 10 behind it.
    lasers.SetLaserLines({uv, visible}, true);
    EXPECT_TRUE(lasers.Clone()->Execute(nullptr));
    EXPECT_EQ(Visible().GetLaserLineIntensity(0, 0), 99);
}

TEST_F(DetectionChannelsTest, BandsAreCheckedBeforeALambdaSeries) {
    EXPECT_FALSE(Responder().CanUseLambdaBounds());
    UseLambdaMode();
    EXPECT_TRUE(Responder().CanUseLambdaBounds());
    const std::vector<double> begin{500, 520, 540};
    const std::vector<double> end{520, 540, 560};
    // Each band is 20 wide at the begin point. An end edge of 581 makes the third band 21 wide and
    // fails; a deviation of 0.00000005 still passes and 0.0000002 does not, so the cases enclose
    // the tolerance from both sides.
    const struct {
        std::vector<double> endRight;
        const wchar_t* expected;
    } cases[] = {
        {{540, 560, 580}, L"valid"},
        {{540, 560, 581},
         L"The detection bands have to be set to exactly the same bandwidth. Please correct the "
         L"bandwidths and define the lambda end points again."},
        {{540, 560, 580.00000005}, L"valid"},
        {{540, 560, 580.0000002},
         L"The detection bands have to be set to exactly the same bandwidth. Please "
         L"correct the bandwidths and define the lambda end points again."},
    };
    for (const auto& c : cases) {
        MarkBands(begin, 20, end, c.endRight);
        EXPECT_EQ(Validation(), c.expected);
        // Clears both marks for the next case, since MarkBands toggles them on.
        Responder().ToggleLambdaBegin();
        Responder().ToggleLambdaEnd();
    }

    // All widths stay 20, but the left edges 520, 545 and 560 lie 25 and 15 apart, so the widths
    // pass and the distances fail.
    MarkBands(begin, 20, {520, 545, 560}, {540, 565, 580});
    EXPECT_EQ(Validation(), L"The distances between the detection bands have to be exactly the same. Please "
                            L"correct the lambda end points.");
}

TEST_F(DetectionChannelsTest, ASingleBandIsOnlyCheckedAgainstTheInactiveMirrors) {
    UseLambdaMode();
    Unit(1).Deactivate(false);
    Unit(2).Deactivate(false);
    // The active band sweeps from 500 to 540. The mirror of unit 1 covers exactly that range and
    // the one of unit 2 lies beyond it, so neither has an edge inside.
    Band(1).SetRange(500, 540);
    Band(2).SetRange(600, 620);
    // Steps 2.1 to 2.5 would read a second band that the single one does not have.
    MarkBands({500}, 20, {520}, {540});
    EXPECT_EQ(Validation(), L"valid");
    // The right edge at 539 now falls within the swept range. The message counts mirrors from 1,
    // so unit 1 appears as no. 2.
    Band(1).SetRange(500, 539);
    EXPECT_EQ(Validation(), L"The inactive slider-mirror no. 2 deranges in the scan wavelength-range");
}

TEST_F(DetectionChannelsTest, AStoppedLambdaSeriesRecordsTheBandsOfItsLastSection) {
    UseLambdaMode();
    MarkBands({500, 520, 540}, 20, {520, 540, 560}, {540, 560, 580});
    CNDImageDescription description;
    description.SetScannerSetting(std::make_unique<CScannerSetting>());
    auto dimensions = std::make_unique<CNDDimensionArray>();
    CNDDimensionSingle lambda;
    lambda.SetDegreeOfFreedom(CNDDegreeOfFreedom(NDKind::Lambda));
    lambda.SetSize(10);
    dimensions->Add(lambda, 0);
    description.SetDimensionArray(std::move(dimensions));

    // Ten sections span 20 nm in nine steps, about 2.222 nm each. After four sections the last one
    // has index 3, so the end lies three steps, or 6.667 nm, past the begin: 506.667 for the left
    // edge of band 0 and 566.667 for the right edge of band 2.
    ASSERT_TRUE(Responder().CorrectSeriesRange(description, 0, 4));
    const double step = 20.0 / 9.0;
    const CScannerSetting& setting = *description.GetScannerSetting();
    const struct {
        const wchar_t* name;
        double value;
    } records[] = {{L"dblLambdaBeginLeft_0", 500},
                   {L"dblLambdaEndLeft_0", 500 + 3 * step},
                   {L"dblLambdaEndRight_2", 560 + 3 * step}};
    for (const auto& r : records) {
        double value = 0.0;
        ASSERT_TRUE(scanner_setting_values::ReadDouble(setting, r.name, value)) << r.name;
        EXPECT_DOUBLE_EQ(value, r.value) << r.name;
        EXPECT_EQ(setting.count(r.name), 1u) << r.name;
    }
    const CQuantityRange& range = description.GetDimension(0)->GetRange();
    EXPECT_DOUBLE_EQ(range.GetMinimum().GetValue(), 510e-9);
    EXPECT_DOUBLE_EQ(range.GetMaximum().GetValue(), (560 + 3 * step + 10) * 1e-9);

    Responder().ToggleLambdaEnd();
    EXPECT_FALSE(Responder().CorrectSeriesRange(description, 0, 4));
}

TEST_F(DetectionChannelsTest, SwitchingADetectionUnitInvalidatesTheBands) {
    UseLambdaMode();
    Unit(2).Deactivate(false);
    // Two units are on, so two bands are marked; switching on the third with a notice leaves the
    // marks without a band for it, and both become invalid.
    MarkBands({500, 520}, 20, {520, 540}, {540, 560});
    ASSERT_TRUE(Responder().IsLambdaBeginValid() && Responder().IsLambdaEndValid());
    Unit(2).Activate(true);
    EXPECT_FALSE(Responder().IsLambdaBeginValid());
    EXPECT_FALSE(Responder().IsLambdaEndValid());
    CScannerSetting written;
    Responder().WriteSetting(written);
    EXPECT_EQ(written.count(L"dblLambdaBeginLeft_0"), 0u);
}

TEST_F(DetectionChannelsTest, BandsThatDoNotFitTheChannelsRaiseAnErrorAndFreeThePreparation) {
    UseLambdaMode();
    Unit(1).Deactivate(false);
    Unit(2).Deactivate(false);
    MarkBands({500}, 20, {520}, {540});
    // Switched on without a notice, the channels outnumber the marked bands.
    Unit(1).Activate(false);
    Unit(2).Activate(false);
    // Only std::invalid_argument counts as the expected outcome: a normal return yields false, and
    // another exception leaves the lambda and fails the test.
    const auto prepare = [this] {
        try {
            engine->PrepareTargetImage(nullptr, -1);
        } catch (const std::invalid_argument&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(prepare());
    // Another thread would wait for ever on a preparation left taken.
    std::future<bool> other = std::async(std::launch::async, prepare);
    // The call was started with std::launch::async to force a second thread; under the default
    // policy it could be deferred, and wait_for would then report that instead of ready.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

} // namespace
