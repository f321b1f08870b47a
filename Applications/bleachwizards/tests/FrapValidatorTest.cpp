/*
 * Drives the FRAP wizard's validator through its subject, with a fake scanner behind it, and
 * checks both sides after each write. A test sets up the fake's fields, writes values or a Next or
 * Back command into the subject, and at once reads the step, the record, the setting files and
 * what the scanner was told. The fake scanner outlives a reopened wizard, so its settings and
 * counters carry over from one opening to the next. Message boxes and notices pile up until a test
 * takes them, so they are emptied before a check that must see new ones only.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRAP_SetBleachParams.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "workspace/core/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

class FrapValidatorTest : public FrapTest {
protected:
    // Writes the counts one at a time, so the validator also sees the mixtures in between. It
    // relies on the five frame ids having consecutive indices from eFramesPreBleach on.
    void SetFrames(std::array<int32_t, 5> frames) {
        for (size_t phase = 0; phase < frames.size(); ++phase)
            Set(E::eFramesPreBleach + phase, frames[phase]);
    }
    bool Exists(const char* name) const { return std::filesystem::exists(UserSettings() / name); }
};

// With the fake's defaults neither fast nor fly mode is available. The use flag for fly mode
// starts as the opposite of its availability: true without the mode here, false once the scanner
// offers it below.
TEST_F(FrapValidatorTest, OpeningSwitchesAnXtScannerToXytAndStartsTheFlyModeFlagsFromTheScanner) {
    EXPECT_TRUE(Get<bool>(E::eUseFlyModeUni)) << "without the fly mode";
    EXPECT_FALSE(Get<bool>(E::eCanDoUseFlyModeUni));
    EXPECT_FALSE(Get<bool>(E::eCanDoFastAsCan));
    EXPECT_FALSE(scanner->fastMode) << "switched on only for the queries";

    // Mode, availability and capabilities have to be in place before OpenWizard, because these
    // values are taken from the scanner while the wizard opens.
    scanner->scanMode = L"xt";
    scanner->fastAvailable = scanner->flyAvailable = true;
    scanner->capabilities = {15};
    OpenWizard();
    EXPECT_EQ(scanner->scanMode, CString(L"xyt"));
    EXPECT_TRUE(Get<bool>(E::eCanDoFastAsCan));
    EXPECT_TRUE(Get<bool>(E::eCanDoUseFlyModeUni));
    EXPECT_FALSE(Get<bool>(E::eUseFlyModeUni));
    EXPECT_TRUE(Get<bool>(E::eCanDoZoomIn));
    EXPECT_EQ(scanner->applicationMode, 1) << "set on entering the first step";

    // Not every mode is replaced: xyzt stays as found and gives rank 5, while xz is switched to
    // xyt as xt was, and the rank then follows the new mode, 4.
    scanner->scanMode = L"xyzt";
    OpenWizard();
    EXPECT_EQ(scanner->scanMode, CString(L"xyzt"));
    EXPECT_EQ(Record().coordinateRank, 5);
    scanner->scanMode = L"xz";
    OpenWizard();
    EXPECT_EQ(scanner->scanMode, CString(L"xyt"));
    EXPECT_EQ(Record().coordinateRank, 4);
}

TEST_F(FrapValidatorTest, NextWalksTheFourStepsAndWrapsWhileBackReadsBackThenRestart) {
    // Each pair holds the step reached by one Next and the text Back has there. The last pair is
    // the wrap from step 4 to step 1.
    const std::vector<std::pair<uint32_t, const wchar_t*>> walk{
        {2, L"Back"}, {3, L"Restart"}, {4, L"Restart"}, {1, L"Back"}};
    EXPECT_EQ(Step(), 1u);
    EXPECT_EQ(GetCommon<CString>(C::eNextText), CString(L"Next"));
    for (const auto& [step, back] : walk) {
        if (step == 4) {
            // The scanning step waits for its scan's end and then goes on by itself.
            Next();
            EXPECT_EQ(Step(), 3u) << "Next is refused while the scan runs";
            // Raising the count by one from its present value reports the scan's end. No second
            // Next is sent, so the move to step 4 comes from this write alone.
            SetCommon(C::eScanEndCount, GetCommon<int32_t>(C::eScanEndCount) + 1);
        } else {
            Next();
        }
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(GetCommon<uint32_t>(C::eUserInterfaceID), step) << "page ids 1 to 4";
        EXPECT_EQ(GetCommon<CString>(C::eBackText), CString(back)) << "at step " << step;
    }
    // The walk ended on step 1, so these presses lead to step 2 and then 3. Back from there lands
    // on 1, not on 2.
    Next();
    EXPECT_EQ(GetCommon<CString>(C::eNextText), CString(L"Run")) << "the bleach page";
    Next();
    Back();
    EXPECT_EQ(Step(), 1u) << "Restart goes back to the first step";
    EXPECT_EQ(GetCommon<CString>(C::eNextText), CString(L"Next"));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FrapValidatorTest, ClosingGivesBackTheFormatZoomInOfTheOpeningAndEmptiesTheScanRois) {
    // The false round has to come first. OpenWizard closes the wizard that is still open, and that
    // one gives back the false it found, which would overwrite a true set here; by the second
    // round CloseWizard has already run.
    for (const bool atOpening : {false, true}) {
        scanner->formatZoomIn = atOpening;
        OpenWizard();
        Next();
        // The option is set to the opposite of the opening value, as otherwise an unchanged flag
        // would look like a restored one.
        Set(E::eDoFormatChange, !atOpening);
        ASSERT_EQ(scanner->formatZoomIn, !atOpening) << "the bleach step switched it";
        scanner->scanRois = 3;
        CloseWizard();
        EXPECT_EQ(scanner->formatZoomIn, atOpening);
        EXPECT_EQ(scanner->scanRois, 0);
    }
}

// Edited values survive closing and reopening; only the reset brings back the defaults. The reset
// also deletes the two files written on the way to step 3, but keeps the one stored at opening.
TEST_F(FrapValidatorTest, ReopeningFindsTheEditedCountsAndAResetRestoresTheDefaultsAndItsWorkingCopies) {
    EXPECT_TRUE(Exists("FrapAcquire.IPS")) << "the instrument as the wizard found it";
    SetFrames({7, 3, 9, 11, 13});
    Set(E::eTFramesPreBleach, 2.5);
    Next();
    Next();
    ASSERT_EQ(Step(), 3u);
    EXPECT_TRUE(Exists("FrapInit.IPS"));
    EXPECT_TRUE(Exists("FrapBleach.IPS"));
    CloseWizard();
    OpenWizard();
    for (size_t phase = 0; phase < 5; ++phase)
        EXPECT_EQ(Get<int32_t>(E::eFramesPreBleach + phase), (std::array{7, 3, 9, 11, 13})[phase]);
    EXPECT_EQ(Get<double>(E::eTFramesPreBleach), 2.5);

    SetCommon(C::eGlobalResetCount, int32_t(2));
    EXPECT_EQ(Step(), 1u);
    for (size_t phase = 0; phase < 5; ++phase)
        EXPECT_EQ(Record().frames[phase], (std::array{1, 2, 2, 4, 4})[phase]);
    EXPECT_FALSE(Exists("FrapInit.IPS"));
    EXPECT_FALSE(Exists("FrapBleach.IPS"));
    EXPECT_TRUE(Exists("FrapAcquire.IPS"));
}

// One row of the set-up table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; the refusal is a help key, compared through the text Warning finds
// for it.
struct SSetUpCase {
    const char* name;
    std::array<int32_t, 5> frames;
    bool extended;
    bool fast;
    LONG channels;
    bool sequential;
    LONG speed;
    const wchar_t* refusal; // null: Next passes
};

class FrapSetUpStepTest : public FrapValidatorTest, public ::testing::WithParamInterface<SSetUpCase> {};

// Several conditions may be broken in one row, yet exactly one box is expected: the checks stop at
// the first failure.
TEST_P(FrapSetUpStepTest, NextChecksTheSetUpInOrder) {
    const SSetUpCase& c = GetParam();
    // The scanner is changed after the wizard has opened, so Next must judge its present state and
    // not what was found at opening.
    scanner->confocalChannels = c.channels;
    scanner->sequential = c.sequential;
    scanner->speed = c.speed;
    SetFrames(c.frames);
    Set(E::ePostBleachExtended, c.extended);
    Set(E::eUseFastAsCan, c.fast);
    Next();
    const std::vector<std::wstring> boxes = TakeBoxes();
    if (c.refusal == nullptr) {
        EXPECT_EQ(Step(), 2u);
        EXPECT_TRUE(boxes.empty());
    } else {
        EXPECT_EQ(Step(), 1u);
        EXPECT_EQ(boxes, std::vector<std::wstring>{Warning(c.refusal)});
    }
}

// Four frames are the least that pass: 1+1+1 is refused, 2+1+1 is accepted. The last two counts
// help only with the extended phase and without fast acquisition, so the same 1, 1, 1, 4, 4 passes
// in one row and fails in two. ChannelsFirst breaks the channel, sequential and speed rules
// together and must report the channels; Sequential breaks the latter two and must report the
// sequential scan. The speed limit lies between 299, refused, and 300, accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, FrapSetUpStepTest,
    ::testing::Values(
        SSetUpCase{
            "ThreeFrames", {1, 1, 1, 4, 4}, false, false, 1, false, 400, L"__FRAP_Error_NotEnoughTime"},
        SSetUpCase{"FourFrames", {2, 1, 1, 0, 0}, false, false, 1, false, 400, nullptr},
        SSetUpCase{"ExtendedCountsLater", {1, 1, 1, 4, 4}, true, false, 1, false, 400, nullptr},
        SSetUpCase{
            "FastLeavesLaterOut", {1, 1, 1, 4, 4}, true, true, 1, false, 400, L"__FRAP_Error_NotEnoughTime"},
        SSetUpCase{"ChannelsFirst",
                   {2, 1, 1, 0, 0},
                   false,
                   true,
                   2,
                   true,
                   299,
                   L"__FRAP_Error_Too_Many_Channels_For_FastAsCan_Mode"},
        SSetUpCase{"Sequential",
                   {2, 1, 1, 0, 0},
                   false,
                   true,
                   1,
                   true,
                   299,
                   L"__FRAP_Error_Sequential_For_FastAsCan_Mode"},
        SSetUpCase{"SpeedTooLow",
                   {2, 1, 1, 0, 0},
                   false,
                   true,
                   1,
                   false,
                   299,
                   L"__FRAP_Error_Speed_To_Low_For_FastAsCan_Mode"},
        SSetUpCase{"SpeedEnough", {2, 1, 1, 0, 0}, false, true, 1, false, 300, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrapValidatorTest, ASpeedChangeSetsEveryIntervalToTheNewMinimum) {
    // The intervals become 5, 6, 7, 8 and 9, all well above the minimum of 0.5, so a later drop to
    // the minimum shows in each phase.
    for (size_t phase = 0; phase < 5; ++phase)
        Set(E::eTFramesPreBleach + phase, 5.0 + phase);
    Set(E::eTFramesPreBleach + 1, 0.1);
    EXPECT_EQ(Get<double>(E::eTFramesPreBleach), 5.0) << "a larger interval stays while nothing changes";
    EXPECT_EQ(Get<double>(E::eTFramesPreBleach + 1), 0.5) << "no interval below the minimum";
    // Changing the fake tells the validator nothing. The write to eDoBackGrd below makes it look
    // at the scanner again, and then even intervals above the new minimum fall to 0.8.
    scanner->speed = 1000;
    scanner->minimumInterval = 0.8;
    Set(E::eDoBackGrd, true);
    for (size_t phase = 0; phase < 5; ++phase)
        EXPECT_EQ(Get<double>(E::eTFramesPreBleach + phase), 0.8) << phase;
}

TEST_F(FrapValidatorTest, AModeChangeAfterEnteringRefusesNext) {
    scanner->scanMode = L"xyzt";
    Next();
    EXPECT_EQ(Step(), 1u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__FRAP_Error_NoXYT_Mode")});
    // The mode is still xyzt, so both conditions are now broken and the missing viewer is the one
    // reported.
    scanner->viewer = false;
    Next();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Error_NoViewer")});
    // Neither the viewer nor the mode is put right first, which shows that offline mode skips both
    // checks.
    Set(E::eIsOfflineMode, true);
    Next();
    EXPECT_EQ(Step(), 2u) << "offline passes without checks";
}

TEST_F(FrapValidatorTest, LeavingWithANonSquareFormatClearsTheBleachOptionsAndClosesThePanels) {
    scanner->capabilities = {15};
    // The height stays 512, so 1024 gives the non-square format and 512 the square one, where the
    // same options must survive.
    for (const auto& [width, kept] : {std::pair{LONG(1024), false}, std::pair{LONG(512), true}}) {
        OpenWizard();
        // Opening may leave notices of its own; emptying them here ties the two expected below to
        // what follows.
        DrainNotices();
        scanner->width = width;
        Record().changeFormatOnBleaching = Record().useRoiZoomIn = true;
        Set(E::eDoBackGrd, true);
        Set(E::eDoFormatChange, true);
        Set(E::eDoZoomIn, true);
        ASSERT_TRUE(Get<bool>(E::eIsEnabledZoom));
        Next();
        ASSERT_EQ(Step(), 2u);
        // The bleach page shows the options as the record keeps them.
        for (size_t option : {E::eDoFormatChange, E::eDoZoomIn, E::eIsEnabledZoom, E::eDoBackGrd})
            EXPECT_EQ(Get<bool>(option), kept) << width << " option " << option;
        EXPECT_EQ(scanner->formatZoomIn, kept);
        // The same two notices are expected in both rounds: they do not depend on the format,
        // unlike the options.
        EXPECT_EQ(DrainNotices(), (std::vector<std::string>{"35007/35325", "35053/35317"}));
    }
}

TEST_F(FrapValidatorTest, TheBleachStepChoosesTheZoomInModeAndRefusesForwardWithoutRegions) {
    Next();
    ASSERT_EQ(Step(), 2u);
    struct SMode {
        bool format, zoom, fast;
        LONG mode;
        bool roiZoom;
    };
    // The mode follows from all three flags: format and zoom together give 4 with the fast
    // capability and 10 without, zoom alone 1 or 7, neither 0. The region zoom is on as soon as
    // one of the two options is.
    for (const SMode& m : {SMode{true, true, true, 4, true}, SMode{true, true, false, 10, true},
                           SMode{true, false, false, 5, true}, SMode{false, true, true, 1, true},
                           SMode{false, true, false, 7, true}, SMode{false, false, false, 0, false}}) {
        Record().fastCapability = m.fast;
        Set(E::eDoFormatChange, m.format);
        Set(E::eDoZoomIn, m.zoom);
        // The first two rows differ only in the fast capability, which is written straight into
        // the record. Toggling the background flag gives each row a real change of a subject
        // value.
        Set(E::eDoBackGrd, !Get<bool>(E::eDoBackGrd));
        EXPECT_EQ(scanner->zoomInMode, m.mode) << m.format << m.zoom << m.fast;
        EXPECT_EQ(scanner->roiZoomIn, m.roiZoom);
        EXPECT_EQ(scanner->formatZoomIn, m.format);
    }
    scanner->bleachRegions = 0;
    Next();
    EXPECT_EQ(Step(), 2u);
    EXPECT_EQ(scanner->laserAttachments, 0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Error_NoROI")});
    Back();
    EXPECT_EQ(Step(), 1u) << "backward passes";
    // Zero regions refuse the step, but -1 does not, so the check must not treat every count below
    // one as empty.
    scanner->bleachRegions = -1;
    Next();
    Next();
    EXPECT_EQ(Step(), 3u) << "a viewer without a bleach set passes";
    EXPECT_EQ(scanner->laserAttachments, 1) << "the regions carry the bleach intensities";
}

// Run with every line dark would bleach nothing: the operator is asked, and Cancel keeps the bleach page
// open to set the intensities. A line lit for the regions alone is bleach light too; the beam splitter's
// values are not light.
TEST_F(FrapValidatorTest, RunWithEveryLaserLineDarkAsksBeforeItBleachesNothing) {
    const SLaserLineSetting dark{488, 0, 0, 0, -1, -1, 0, 0, 10}, splitter{488, 0, 300, 0, -1, -1, 0, 0, 60};
    scanner->laserLines = {dark, splitter};
    Next();
    ASSERT_EQ(Step(), 2u);
    // The answer must be set before Next, since the box is shown and answered while that write is
    // being handled.
    boxes.Answer(kMessageBoxSecondButton);
    Next();
    EXPECT_EQ(Step(), 2u) << "Cancel stays on the bleach page";
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Warning_NoBleachLight")});
    boxes.Answer(kMessageBoxFirstButton);
    Next();
    EXPECT_EQ(Step(), 3u) << "OK runs without a bleach";
    // The question comes again on the second attempt; the earlier Cancel is not remembered.
    EXPECT_EQ(TakeBoxes().size(), 1u);

    // Each round lights only one of the two intensity fields, so either one alone must be enough
    // to run without the question.
    for (const bool regionsOnly : {false, true}) {
        OpenWizard();
        SLaserLineSetting lit = dark;
        (regionsOnly ? lit.RoiIntensity : lit.Intensity) = 400;
        scanner->laserLines = {lit, splitter};
        Next();
        Next();
        EXPECT_EQ(Step(), 3u) << regionsOnly;
        EXPECT_TRUE(TakeBoxes().empty()) << regionsOnly;
    }
}

TEST_F(FrapValidatorTest, WithFastAcquisitionTheBleachPageStartsWithoutZoom) {
    Record().useRoiZoomIn = true;
    Next();
    EXPECT_TRUE(Get<bool>(E::eDoZoomIn));
    Back();
    Set(E::eUseFastAsCan, true);
    // 300 is the lowest speed that Next accepts with fast acquisition, as the set-up table shows.
    scanner->speed = 300;
    Next();
    ASSERT_EQ(Step(), 2u);
    EXPECT_FALSE(Get<bool>(E::eDoZoomIn));
}

TEST_F(FrapValidatorTest, TheBleachPageKeepsTheImagingAndDarkLinesAndRestoresTheBleachIntensitiesOnReturn) {
    scanner->laserLines = {SLaserLineSetting{488, 0, 20, 5, -1, -1, 0, 0, 10},
                           SLaserLineSetting{561, 1, 0, 0, -1, -1, 0, 0, 20}};
    Next();
    EXPECT_EQ(Record().imagingLines.size(), 2u);
    // The fake's lines are at value set 0, while the copies kept for imaging carry set 1.
    EXPECT_EQ(Record().imagingLines[0].ValueSet, 1);
    EXPECT_EQ(Record().darkLines[0].Intensity, 0);
    EXPECT_EQ(Record().darkLines[0].WelvarValue, -1);
    EXPECT_TRUE(scanner->intensitiesSet.empty()) << "nothing stored to restore yet";

    scanner->laserLines[0].Intensity = 900; // the operator's bleach intensity
    Next();
    ASSERT_TRUE(Record().bleachLinesStored);
    Back();
    // With the file gone and the scanner back at 20, the 900 expected below can come only from the
    // lines stored in the record at Run.
    std::filesystem::remove(UserSettings() / "FrapBleach.IPS");
    scanner->laserLines[0].Intensity = 20;
    Next();
    ASSERT_EQ(Step(), 2u);
    // Read as kind/line/intensity/set: the first line gets its 900 back, and the second is written
    // too although its intensity is 0.
    EXPECT_EQ(scanner->intensitiesSet, (std::vector<std::string>{"10/0/900/1", "20/1/0/1"}));
}

TEST_F(FrapValidatorTest, RunClearsTheSecondIntensitiesForABackgroundOrWhenNoBackgroundCanBeTaken) {
    struct SCase {
        bool can, background;
        int clears;
    };
    // The intensities stay only when a background could be taken but is not wanted; the other two
    // rows clear them exactly once.
    for (const SCase& c : {SCase{true, false, 0}, SCase{true, true, 1}, SCase{false, false, 1}}) {
        OpenWizard();
        // The counter belongs to the scanner and would otherwise still hold the clears of the
        // previous round.
        scanner->secondIntensityClears = 0;
        Next();
        ASSERT_EQ(Step(), 2u);
        Set(E::eCanDoDoBackGrd, c.can);
        Set(E::eDoBackGrd, c.background);
        Next();
        EXPECT_EQ(scanner->secondIntensityClears, c.clears) << c.can << c.background;
    }
}

} // namespace
