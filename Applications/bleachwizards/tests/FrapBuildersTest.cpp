/*
 * Takes the FRAP wizard from its set-up page over the bleach page to the scan page and checks what
 * the build hands to a recording scanner: either switches tied to frame numbers of one scan, or a
 * job made of sub-series. Run enters the counts and intervals of the five phases, lets a callback
 * change the bleach page and then leaves it, which starts the build. The scanner and its job write
 * down their calls as strings, using a naming function that SetUp installs before the wizard is
 * driven. The tests compare these lists literally, so the order of the entries counts as much as
 * their content.
 */
#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAScanField.h"
#include "jobs/scancore/ISATiming.h"

#include <gtest/gtest.h>

namespace {

using E = SFrapParamIds;
using Calls = std::vector<std::string>;

// The wizard taken through the set-up and the bleach page with "Run".
class FrapBuildersTest : public FrapTest {
protected:
    // Installs the two hooks the recordings depend on. Without them the expected strings below
    // could not name an action or give the period in force when a series is imaged.
    void SetUp() override {
        FrapTest::SetUp();
        // Turns an action into the text the expectations use. The six switches, zooms and formats
        // of the record are recognised by address, so two actions of the same type still get
        // different names; the remaining kinds are told apart by their type.
        const auto nameOf = [this](const CNDInterScanActionBase& action) -> std::string {
            // The record is read again at every call, so the names follow the actions it holds at
            // that moment, also after a test has reopened the wizard.
            const CApp_PersistentInformation_FRAP& r = Record();
            const std::vector<std::pair<const CNDInterScanActionBase*, const char*>> known{
                {r.bleachRoiSwitch.get(), "bleach switch"}, {r.restoreRoiSwitch.get(), "restore switch"},
                {r.bleachZoom.get(), "bleach zoom"},        {r.restoreZoom.get(), "restore zoom"},
                {r.bleachFormat.get(), "bleach format"},    {r.restoreFormat.get(), "restore format"}};
            for (const auto& [known_action, name] : known)
                if (&action == known_action)
                    return name;
            if (const auto* pause = dynamic_cast<const CISAPause*>(&action))
                return "pause " + std::to_string(pause->GetPauseMilliseconds());
            // The general laser line type is tested first and the two special kinds inside it, so
            // "welvar" is what remains when an action is neither a high nor a low value change.
            if (const auto* lines = dynamic_cast<const CISALaserLineAction*>(&action)) {
                const CLaserLineSettingArray& held = lines->GetLaserLines();
                // The first line alone stands for the whole array, as intensity and ValueSet: an
                // intensity of 900 with ValueSet 0 reads "900/0", an empty array reads "none".
                const std::string first =
                    held.empty() ? "none"
                                 : std::to_string(held[0].Intensity) + "/" + std::to_string(held[0].ValueSet);
                if (dynamic_cast<const CISAChangeSeqHighAotf*>(&action))
                    return "high " + first;
                if (dynamic_cast<const CISAChangeAotfLowValue*>(&action))
                    return "low " + first;
                return "welvar " + first;
            }
            return "other";
        };
        scanner->nameOf = scanner->job.nameOf = nameOf;
        // Evaluated when the job records an image call, so the "period" entry after it shows the
        // scanner's period at that point and not the one it had at set-up.
        scanner->job.currentPeriod = [this] { return WizardTiming::ToSeconds(scanner->period); };
    }
    // Phases are ordered pre-bleach, bleach and post-bleach one to three. The callback runs while
    // the bleach page is open, after the imaging state was taken over and before the build. A
    // failed ASSERT ends this helper and not the calling test.
    void Run(std::array<int32_t, 5> frames, std::array<double, 5> intervals, bool extended,
             const std::function<void()>& onBleachPage = {}) {
        for (size_t phase = 0; phase < 5; ++phase) {
            // The five count parameters have consecutive ids, and so do the five intervals, so the
            // phase serves as an offset from the first one.
            Set(E::eFramesPreBleach + phase, frames[phase]);
            Set(E::eTFramesPreBleach + phase, intervals[phase]);
        }
        Set(E::ePostBleachExtended, extended);
        Next();
        ASSERT_EQ(Step(), 2u);
        if (onBleachPage)
            onBleachPage();
        // Leaving the bleach page runs the builders; what the scanner has recorded after this call
        // is the result under test.
        Next();
        ASSERT_EQ(Step(), 3u);
        // A message box would mean that a page had something to object to even though the step
        // number is right.
        ASSERT_TRUE(TakeBoxes().empty());
    }
};

// One interval for the phases means one continuous scan. With 10 pre-bleach and 2 bleach frames
// counted from 0, the bleach covers frames 10 and 11, so the restore switch belongs to frame 12.
TEST_F(FrapBuildersTest, EqualIntervalsBuildNoJobAndSwitchTheBleachAtItsFirstAndLastFrame) {
    Run({10, 2, 5, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}, false);
    EXPECT_EQ(scanner->jobsMade, 0);
    EXPECT_TRUE(scanner->job.calls.empty());
    EXPECT_EQ(scanner->scanActions, (Calls{"10:bleach switch", "12:restore switch"}));
    EXPECT_EQ(scanner->mirrors, 2) << "on leaving and when the build starts";
}

// Pre-bleach, bleach and the first post-bleach phase share 1.0 s and fit into one series, while
// the fourth phase at 2.3 s needs its own. The bleach lies inside the first series, so its
// switches stay tied to frames 10 and 12 although a job exists.
TEST_F(FrapBuildersTest, ExtendedWithTheFirstThreeEqualMakesTheFirstSeriesAndTheLaterOnes) {
    Run({10, 2, 3, 6, 0}, {1.0, 1.0, 1.0, 2.3, 2.3}, true);
    EXPECT_EQ(scanner->jobsMade, 1);
    EXPECT_EQ(Record().jobHandle, 7);
    EXPECT_EQ(scanner->job.calls,
              (Calls{"reset", "prepare FRAP Series at 1.000000", "prepare FRAP Pb2 Series at 2.300000",
                     "image FRAP Series", "period 1.000000", "tag FRAP Series FRAP 1",
                     "image FRAP Pb2 Series", "period 2.300000", "tag FRAP Pb2 Series FRAP 5"}))
        << "no third series for a count of 0, no actions in the job";
    EXPECT_FALSE(Get<CString>(E::eCurrentMeasurementID).IsEmpty());
    EXPECT_EQ(scanner->scanActions, (Calls{"10:bleach switch", "12:restore switch"}));
}

// Five different intervals give five sub-series. The bleach series is prepared before the others
// but imaged in its place after the pre-bleach series.
TEST_F(FrapBuildersTest, SeparateIntervalsMakeOneSubSeriesPerPhaseWithTheActionsAroundTheBleach) {
    scanner->sequential = false;
    Run({3, 2, 4, 5, 6}, {1.0, 0.5, 2.0, 3.0, 4.0}, true);
    // The number after "action" is the position of the sub-series, counted from 0: 1 is the bleach
    // and 2 the first post-bleach series. Zoom and format change before the bleach switch, and on
    // the way back the switch is restored before them.
    const Calls expected{"reset",
                         "prepare FRAP Bleach Series at 0.500000",
                         "prepare FRAP Pre Series at 1.000000",
                         "prepare FRAP Pb1 Series at 2.000000",
                         "prepare FRAP Pb2 Series at 3.000000",
                         "prepare FRAP Pb3 Series at 4.000000",
                         "image FRAP Pre Series",
                         "period 1.000000",
                         "image FRAP Bleach Series",
                         "period 0.500000",
                         "image FRAP Pb1 Series",
                         "period 2.000000",
                         "image FRAP Pb2 Series",
                         "period 3.000000",
                         "image FRAP Pb3 Series",
                         "period 4.000000",
                         "action 1 bleach zoom",
                         "action 1 bleach format",
                         "action 1 bleach switch",
                         "action 2 restore switch",
                         "action 2 restore zoom",
                         "action 2 restore format",
                         "tag FRAP Pre Series FRAP 2",
                         "tag FRAP Bleach Series FRAP 3",
                         "tag FRAP Pb1 Series FRAP 4",
                         "tag FRAP Pb2 Series FRAP 5",
                         "tag FRAP Pb3 Series FRAP 6"};
    EXPECT_EQ(scanner->job.calls, expected);
    EXPECT_TRUE(scanner->scanActions.empty()) << "the job switches the bleach";
}

// The intervals are equal, which alone would give a single scan, but the format change on the
// bleach page forces a job. The bleach is prepared at 0.5 s and then imaged with a period of 0.
TEST_F(FrapBuildersTest, AFormatChangingZoomInBleachesAsFastAsTheScannerCan) {
    scanner->zoomedWidth = scanner->zoomedHeight = 128;
    Run({4, 2, 4, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}, false, [this] { Set(E::eDoFormatChange, true); });
    EXPECT_TRUE(Record().formatChangeJob);
    const Calls& calls = scanner->job.calls;
    // Guards the access to the second entry, which follows "reset".
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], "prepare FRAP Bleach Series at 0.500000") << "the scanner's shortest period";
    const auto bleach = std::find(calls.begin(), calls.end(), "image FRAP Bleach Series");
    ASSERT_NE(bleach, calls.end());
    // The period entry is read right behind the image entry, so there has to be one.
    ASSERT_NE(bleach + 1, calls.end());
    EXPECT_EQ(*(bleach + 1), "period 0.000000") << "a zero period for the bleach sub-series";
    EXPECT_TRUE(scanner->scanActions.empty());
    EXPECT_EQ(scanner->zoomInMode, 5);
    EXPECT_FALSE(scanner->formatChangeActive) << "switched off again after the zoom-in";
}

// Checks both sides of the speed limit: at 1400 a pause is added at frame 10, at 1399 there is
// none. Twice the bleach interval of 0.75 s gives 1500 ms.
TEST_F(FrapBuildersTest, AZoomWithEqualIntervalsPausesTwiceTheBleachPeriodFromSpeed1400) {
    for (const auto& [speed, pause] : {std::pair{LONG(1400), true}, std::pair{LONG(1399), false}}) {
        scanner->speed = speed;
        scanner->scanActions.clear();
        // Each speed starts with a newly opened wizard and an empty action list, so the second
        // round does not see entries of the first.
        OpenWizard();
        Run({10, 2, 4, 4, 4}, {0.75, 0.75, 0.75, 0.75, 0.75}, false, [this] { Set(E::eDoZoomIn, true); });
        Calls expected{"10:bleach switch", "12:restore switch", "10:bleach zoom", "12:restore zoom"};
        if (pause)
            expected.push_back("10:pause 1500");
        EXPECT_EQ(scanner->scanActions, expected) << speed;
        EXPECT_EQ(scanner->jobsMade, 0);
    }
}

// The fast acquisition at speed 300 with one visible line at 20 for imaging and 900 for the bleach.
class FrapFastBuildersTest : public FrapBuildersTest {
protected:
    void SetUp() override {
        FrapBuildersTest::SetUp();
        scanner->speed = 300;
        scanner->laserLines = {SLaserLineSetting{488, 0, 20, 0, -1, -1, 0, 0, 10}};
        Set(E::eUseFastAsCan, true);
    }
    void RunFast(bool extended, bool background) {
        // The line is raised to 900 when the bleach page is already open. The intensity of 20
        // therefore counts as the imaging state and 900 as the bleach state.
        Run({10, 2, 5, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}, extended, [this, background] {
            scanner->laserLines[0].Intensity = 900;
            Set(E::eDoBackGrd, background);
        });
    }
};

TEST_F(FrapFastBuildersTest, TheFastSeriesSwitchesTheIntensitiesInsideOneSequentialScan) {
    for (const bool background : {false, true}) {
        OpenWizard();
        Set(E::eUseFastAsCan, true);
        scanner->scanActions.clear();
        // The round before left the line at 900, which would otherwise be taken for the imaging
        // intensity.
        scanner->laserLines[0].Intensity = 20;
        RunFast(false, background);
        // Frame 0 sets up imaging, frame 10 brings in the bleach intensity and frame 12 returns to
        // imaging, all within one scan.
        Calls expected{"0:bleach switch",  "0:restore switch",  "0:high 20/1",  "0:welvar none",
                       "10:bleach switch", "10:high 900/0",     "10:high 20/1", "10:low 0/1",
                       "10:welvar none",   "12:restore switch", "12:high 20/1", "12:high 20/0",
                       "12:welvar none"};
        if (background) {
            // The later position is filled first. Inserting at 3 before that would move the
            // entries behind it, and 12 would no longer point at the last one.
            expected.insert(expected.begin() + 12, "12:high 0/0");
            expected.insert(expected.begin() + 3, "0:high 0/0");
        }
        EXPECT_EQ(scanner->scanActions, expected) << background;
        const std::wstring init = Record().initSettingPath.Str();
        EXPECT_EQ(scanner->sequentialMethods, (std::vector<std::wstring>{init, init}));
        EXPECT_TRUE(scanner->sequential);
        EXPECT_EQ(scanner->jobsMade, 0);
        EXPECT_EQ(scanner->secondIntensityClears, 0) << "the fast series keeps the second intensities";
    }
}

TEST_F(FrapFastBuildersTest, TheExtendedFastSeriesAddsTheLaterSeriesStartingInTheImagingState) {
    RunFast(true, false);
    // The state a later series has to start in. The test expects these four actions, in this
    // order, for both added series.
    const Calls imaging{"restore switch", "high 20/1", "high 20/0", "welvar none"};
    Calls expected{"reset",
                   "prepare FRAP Series at 0.500000",
                   "prepare FRAP Pb2 Series at 0.500000",
                   "prepare FRAP Pb3 Series at 0.500000",
                   "image FRAP Series",
                   "period 0.500000",
                   "tag FRAP Series FRAP 1",
                   "image FRAP Pb2 Series",
                   "period 0.500000",
                   "tag FRAP Pb2 Series FRAP 5"};
    // The first number is the place of the series in the job, 1 for Pb2 and 2 for Pb3. The
    // transfers come after the tag of their series and before the next image call.
    for (const std::string& action : imaging)
        expected.push_back("transfer 1 0 " + action);
    expected.insert(expected.end(),
                    {"image FRAP Pb3 Series", "period 0.500000", "tag FRAP Pb3 Series FRAP 6"});
    for (const std::string& action : imaging)
        expected.push_back("transfer 2 0 " + action);
    EXPECT_EQ(scanner->job.calls, expected);
    // 10 pre-bleach, 2 bleach and 5 post-bleach frames make 17; the two later series are not
    // counted.
    EXPECT_EQ(scanner->periodFrames, 17) << "the scanner's own period for the first series' frames";
}

// The third line is dark for imaging and lit at 900 on the bleach page. The same set-up runs first
// as a normal and then as a fast acquisition.
TEST_F(FrapBuildersTest, ALineLitOnlyForTheBleachIsSwitchedOnForTheRestoreSwitchAndTheBeamSplitter) {
    scanner->laserLines = {SLaserLineSetting{488, 0, 20, 0, -1, -1, 0, 0, 10},
                           SLaserLineSetting{1, 0, 500, 0, -1, -1, 0, 0, 60},
                           SLaserLineSetting{561, 1, 0, 0, -1, -1, 0, 0, 20}};
    // On the bleach page, after what its entering wrote.
    const auto lightTheBleachLine = [this] {
        scanner->laserLines[2].Intensity = 900;
        // Entering the page has written intensities as well; emptying the list leaves the writes
        // that follow from leaving it.
        scanner->intensitiesSet.clear();
    };
    Run({10, 2, 5, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}, false, lightTheBleachLine);
    EXPECT_EQ(scanner->intensitiesSet, (std::vector<std::string>{"20/1/1/0"})) << "not the beam splitter's";

    scanner->scanActions.clear();
    scanner->speed = 300;
    // Puts the bleach line back to dark, since the first run left it at 900 and it would count as
    // an imaging line in the second.
    scanner->laserLines[2].Intensity = 0;
    OpenWizard();
    Set(E::eUseFastAsCan, true);
    Run({10, 2, 5, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}, false, lightTheBleachLine);
    EXPECT_EQ(scanner->intensitiesSet, (std::vector<std::string>{"20/1/1/0"}));
    ASSERT_GE(scanner->scanActions.size(), 4u);
    EXPECT_EQ(scanner->scanActions[3], "0:welvar 0/1") << "the bleach line for the beam splitter";
}

} // namespace
