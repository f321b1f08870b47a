/*
 * Drives the FRAP XT bleach wizard through its steps and checks how it keeps the line counts of
 * the pre-bleach, bleach and post-bleach phases in order. The tests write wizard values by index,
 * move between steps, and then compare the wizard's values and record, the scanner's recorded
 * state and the message boxes. Steps are counted from zero: set-up, bleach page, scan, evaluation.
 * Message boxes and notices pile up until they are taken, so a test empties them before the action
 * whose messages it wants to see.
 */
#include "Applications/bleachwizards/App_Validator_FRAPXT.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/bleachwizards/tests/BleachWizardTestSupport.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using E = SFrapParamIds;
using X = SFrapXTParamIds;
using C = SWizardCommonIds;

class FrapXTWizardTest : public BleachWizardTest<CApp_Validator_FRAPXT> {
protected:
    int32_t Lines(size_t index) { return Value<int32_t>(index); }
    // The order pre-bleach, bleach, post-bleach is that of the record's lines, so the two arrays
    // can be compared directly.
    std::array<int32_t, 3> Counts() {
        return {Lines(E::eFramesPreBleach), Lines(X::eFramesBleach), Lines(X::eFramesPostBleach1)};
    }
    // On the bleach page with pre 32, bleach 16 and post 160.
    void EnterBleachPage() {
        Forward();
        // A failed ASSERT in a helper ends only the helper; the calling test still runs on.
        ASSERT_TRUE(IsAt(1));
        Put(E::eFramesPreBleach, int32_t(32));
        Put(X::eFramesBleach, int32_t(16));
        Put(X::eFramesPostBleach1, int32_t(160));
        // Reading back shows that the page took the three values unchanged: 208 lines in all,
        // above the minimum of 32 and within one page of 1024.
        ASSERT_EQ(Counts(), (std::array<int32_t, 3>{32, 16, 160}));
        // Drops what the edits may have reported, so that later checks see only their own boxes.
        TakeBoxes();
    }
    // A range region 40 wide and 8 high at (100, 60) in the viewer's bleach set.
    void DrawRange() {
        auto range = std::make_unique<CROI>();
        auto set = std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>());
        range->SetPointSet(std::move(set));
        // With both real-world options off before the numbers are set, size and position are meant
        // as plain image coordinates.
        range->EnableRealWorldSize(false);
        range->EnableRealWorldPosition(false);
        const double size[] = {40.0, 8.0};
        const double position[] = {100.0, 60.0};
        range->SetSize(size);
        range->SetTranslation(position);
        scanner->bleachSet.push_back(std::move(range));
        // The count is a field of its own and does not follow the set, so it is written along with
        // it.
        scanner->bleachRegions = 1;
    }
};

TEST_F(FrapXTWizardTest, TheBackButtonReadsRestartOnTheEvaluationStepOnlyAndTheTotalTimeStartsAtOne) {
    // The total shown on opening is checked apart from the record's fourth duration: it reads 1.0
    // while that holds 1.25.
    EXPECT_DOUBLE_EQ(wizard->GetRecord().durations[3], 1.25);
    EXPECT_DOUBLE_EQ(Value<double>(X::eTFramesTotal), 1.0);
    EXPECT_EQ(Common<CString>(C::eBackText), L"Back");
    // The evaluation step comes between two others, so the caption has to change to Restart and
    // then back again.
    for (const auto& [step, caption] : {std::pair{1, L"Back"}, {3, L"Restart"}, {0, L"Back"}}) {
        JumpTo(size_t(step));
        EXPECT_TRUE(IsAt(size_t(step)));
        EXPECT_EQ(Common<CString>(C::eBackText), caption) << "step " << step + 1;
    }
    // On the bleach page the durations come from the scanner: 32, 16 and the 464 lines that fill y = 512,
    // at 1/64 s a line.
    JumpTo(1);
    EXPECT_DOUBLE_EQ(Value<double>(X::eTFramesTotal), 512 / 64.0);
}

TEST_F(FrapXTWizardTest, OpeningEmptiesTheScanRoisAndClosingLeavesTheScannerImaging) {
    // The fixture has already opened the wizard. It is closed here so that the scanner can be
    // given leftovers before the next opening.
    CloseBleachWizard();
    scanner->scanRois = 3;
    scanner->xtLines = 300;
    scanner->xtLinesPerFrame = 300;
    OpenBleachWizard();
    EXPECT_EQ(scanner->scanRois, 0);
    Forward();
    ASSERT_TRUE(IsAt(1));
    EXPECT_EQ(scanner->scanMode, L"xt");
    EXPECT_TRUE(scanner->roiScan);
    // Set while the wizard is open, so only the closing can account for their being gone
    // afterwards.
    scanner->scanRois = 2;
    scanner->yLineSelection = true;
    CloseBleachWizard();
    EXPECT_EQ(scanner->scanMode, L"xyt");
    EXPECT_EQ(scanner->scanRois, 0);
    EXPECT_FALSE(scanner->roiScan);
    EXPECT_FALSE(scanner->yLineSelection);
    EXPECT_EQ(scanner->interactionMode, 3);
    // The series as the bleach step found it: the format's width and height.
    EXPECT_EQ(scanner->xtLines, scanner->width);
    // Neither line count returns to the 300 written before the opening.
    EXPECT_EQ(scanner->xtLinesPerFrame, scanner->height);
}

TEST_F(FrapXTWizardTest, TheSetUpFitsUneditedLineCountsToTheYFormat) {
    struct SCase {
        LONG height;
        std::array<int32_t, 3> counts;
        bool restricted;
    };
    // Post-bleach takes what the format leaves: 128 - 32 - 16 = 80. At 40 lines the other two
    // shrink to 16 and 8, which leaves 16. A format of 1200 is first cut to 1024, hence 1024 - 48
    // = 976.
    for (const SCase& c :
         {SCase{128, {32, 16, 80}, false}, SCase{40, {16, 8, 16}, false}, SCase{1200, {32, 16, 976}, true}}) {
        scanner->height = c.height;
        // A reset record is needed for each case, because counts once fitted are kept on the next
        // opening.
        OpenOnResetRecord();
        EXPECT_EQ(Counts(), c.counts) << "y " << c.height;
        const auto boxes = TakeBoxes();
        // The emptiness test comes first, since back() on an empty vector is undefined.
        EXPECT_EQ(!boxes.empty() && boxes.back() == L"The format of the y-axis is restricted to 1024 lines!",
                  c.restricted)
            << "y " << c.height;
        EXPECT_EQ(scanner->height, std::min<LONG>(c.height, 1024));
    }
    // Once fitted, the counts are the operator's: another format leaves them.
    scanner->height = 40;
    // Opened without a reset, so the counts of the 1200 case survive, where a fresh record would
    // give 16, 8 and 16 for this height.
    OpenBleachWizard();
    EXPECT_EQ(Counts(), (std::array<int32_t, 3>{32, 16, 976}));
}

TEST_F(FrapXTWizardTest, AnXtImageWithNothingScannedOnTheSetUpIsRefused) {
    scanner->dimensionCode = L"xtNt";
    Forward();
    EXPECT_TRUE(IsAt(0));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Please acquire an xy image!"});
    // A scan on this page makes the image the page's own.
    scanner->scanRunning = true;
    // The validation has to run while the scan flag is up. The dimension code stays xtNt, so this
    // is what lets the second Forward pass where the first was refused.
    Revalidate();
    scanner->scanRunning = false;
    // Earlier notices are dropped, so the two looked for below must come from leaving the page.
    DrainNotices();
    Forward();
    EXPECT_TRUE(IsAt(1));
    // Leaving the set-up hides the parameter panel and closes the time-period panel.
    const std::vector<std::string> notices = DrainNotices();
    for (const char* notice : {"35007/35325", "35053/35317"})
        EXPECT_NE(std::find(notices.begin(), notices.end(), notice), notices.end()) << notice;
}

TEST_F(FrapXTWizardTest, TheBleachPageKeepsTheLineCountsConsistent) {
    struct SCase {
        const char* what;
        std::vector<std::pair<size_t, int32_t>> edits;
        std::array<int32_t, 3> counts;
        int32_t postPages;
    };
    // In the first case 32 + 16 + 5000 = 5048 lines need five pages, and post-bleach grows to 5120
    // - 48 = 5072, with four pages after the first. In the fourth, 1 + 16 + 1 is below 32, so
    // pre-bleach rises to 15. In the last, 1000 pre-bleach lines leave 24 for bleaching, and
    // post-bleach gets the whole next page.
    const std::vector<SCase> cases{
        {"long post-bleach folded into pages", {{X::eFramesPostBleach1, 5000}}, {32, 16, 976 + 4 * 1024}, 4},
        {"one page stays as entered", {{X::eFramesPostBleach1, 900}}, {32, 16, 900}, 0},
        {"no bleach line", {{X::eFramesBleach, 0}}, {32, 1, 160}, 0},
        {"too few lines rise to 32", {{X::eFramesPostBleach1, 1}, {E::eFramesPreBleach, 1}}, {15, 16, 1}, 0},
        {"pre-bleach and bleach within one page",
         {{X::eFramesPostBleach1, 8}, {E::eFramesPreBleach, 1000}, {X::eFramesBleach, 100}},
         {1000, 24, 1024 - 1000 - 24 + 1024},
         1},
    };
    for (const SCase& c : cases) {
        OpenOnResetRecord();
        EnterBleachPage();
        // The edits are applied one by one in the order listed, and each can already correct the
        // counts that the next one meets.
        for (const auto& [index, value] : c.edits)
            Put(index, value);
        EXPECT_EQ(Counts(), c.counts) << c.what;
        EXPECT_EQ(wizard->GetRecord().pages[2], c.postPages) << c.what;
        // The record and the durations follow the page.
        EXPECT_EQ(wizard->GetRecord().lines, c.counts) << c.what;
        // The total follows the corrected counts at 64 lines a second, not the numbers entered.
        EXPECT_DOUBLE_EQ(Value<double>(X::eTFramesTotal), (c.counts[0] + c.counts[1] + c.counts[2]) / 64.0)
            << c.what;
    }
}

TEST_F(FrapXTWizardTest, ATimeEditBecomesLinesAtThePhasesLineRate) {
    EnterBleachPage();
    ASSERT_DOUBLE_EQ(Value<double>(X::eTFramesBleach), 0.25);
    // The rate is the phase's lines over its duration, 16 / 0.25 = 64 a second, so 0.5 s becomes
    // 32 lines.
    Put(X::eTFramesBleach, 0.5);
    EXPECT_EQ(Lines(X::eFramesBleach), 32);
    EXPECT_DOUBLE_EQ(Value<double>(X::eTFramesBleach), 0.5);
    // A phase without a duration has no line rate: the edit waits for the scanner's duration.
    wizard->GetRecord().durations[0] = 0.0;
    // At the former rate 2 s would have been 128 lines; the count stays at 32 instead.
    Put(E::eTFramesPreBleach, 2.0);
    EXPECT_EQ(Lines(E::eFramesPreBleach), 32);
}

TEST_F(FrapXTWizardTest, PreBleachAndBleachNearAPageBreakWarnAtEveryValidation) {
    EnterBleachPage();
    Put(E::eFramesPreBleach, int32_t(1000));
    // 1000 + 14 = 1014 ends ten lines before the page break at 1024, which is still close enough
    // to warn.
    Put(X::eFramesBleach, int32_t(14));
    const std::wstring text =
        L"Change Postbleach/Bleach values to avoid page break close to Bleach and Postbleach Step!";
    // The second pass shows that the warning is not given just once.
    for (int validation = 0; validation < 2; ++validation) {
        TakeBoxes();
        Revalidate();
        const auto boxes = TakeBoxes();
        EXPECT_FALSE(boxes.empty());
        // all_of is true for an empty list, so the check above is what proves that a box appeared.
        // How many appear is left open.
        EXPECT_TRUE(std::all_of(boxes.begin(), boxes.end(), [&](const auto& box) { return box == text; }));
    }
    // One line fewer, 1013, leaves eleven lines to the break and ends the warning.
    Put(X::eFramesBleach, int32_t(13));
    TakeBoxes();
    Revalidate();
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FrapXTWizardTest, TheBleachPageWantsExactlyOneRange) {
    EnterBleachPage();
    for (const auto& [regions, text] :
         {std::pair{0, L"There is no region of interest defined! Please apply the Range Button."},
          {2, L"Define only one region of interest!"}}) {
        // Only the count is set, with no region drawn. The refusal leaves the wizard on the page,
        // so the second case can start from there.
        scanner->bleachRegions = regions;
        Forward();
        EXPECT_TRUE(IsAt(1));
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{text});
    }
}

TEST_F(FrapXTWizardTest, LeavingTheBleachPageBuildsTheScanRegionAndTheLaserSwitching) {
    EnterBleachPage();
    Put(X::eFramesPostBleach1, int32_t(5000));
    DrawRange();
    // Has to be in place before Forward, which records the scan actions under the names it
    // returns.
    scanner->nameOf = [](const CNDInterScanActionBase& action) -> std::string {
        return dynamic_cast<const CISAChangeSeqHighAotf*>(&action) ? "aotf" : "other";
    };
    const auto& record = wizard->GetRecord();
    Forward();
    ASSERT_TRUE(IsAt(2));
    ASSERT_EQ(scanner->addedRegions.size(), 1u);
    const CROI& region = *scanner->addedRegions.front();
    EXPECT_EQ(region.GetColour(), COLORREF(0xFF00));
    EXPECT_FALSE(region.m_opaqueBackground);
    EXPECT_NEAR(region.GetSize()[0], 40.0, 1e-9);
    // The width and x come from the drawn range, but the height is the 16 bleach lines, not the
    // range's 8.
    EXPECT_NEAR(region.GetSize()[1], 16.0, 1e-9);
    EXPECT_NEAR(region.GetTranslation()[0], 100.0, 1e-9);
    // The y is the region's centre in lines: 32 pre-bleach lines plus half of the 16 bleach lines
    // gives 40. The range's own y of 60 is not used.
    EXPECT_NEAR(region.GetTranslation()[1], 32 + 8, 1e-9);
    // The bleach lines switch in after the pre-bleach pages, the imaging ones after the bleach page.
    EXPECT_EQ(scanner->scanActions, (std::vector<std::string>{"0:aotf", "1:aotf"}));
    // 32 + 16 + 5000 lines round up to five pages of 1024.
    EXPECT_EQ(record.pageCount, 5);
    EXPECT_EQ(scanner->xtLines, 5 * 1024);
    EXPECT_EQ(scanner->xtLinesPerFrame, 1024);
    EXPECT_EQ(record.secondRois->GetCount(), 1);
    // The scan's own set shows the range, without the scan region.
    EXPECT_EQ(scanner->setsCopiedTo, std::vector<int32_t>{18});
    EXPECT_TRUE(record.bleachSettingValid);
}

TEST_F(FrapXTWizardTest, TheScanStepGoesOnByItselfAndTagsTheLineScan) {
    EnterBleachPage();
    DrawRange();
    Forward();
    ASSERT_TRUE(IsAt(2));
    // Entering the step has started the series; the test itself starts nothing.
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    EXPECT_FALSE(scanner->timingError);
    EXPECT_FALSE(Common<bool>(C::eBackAllowed)) << "Back is not greyed during the series";
    // The flag is raised by hand so that EndScan has a running scan to finish.
    scanner->scanRunning = true;
    EndScan();
    EXPECT_TRUE(IsAt(3));
    EXPECT_TRUE(Common<bool>(C::eBackAllowed));
    ASSERT_EQ(scanner->tags.size(), 1u);
    EXPECT_EQ(scanner->tags[0].substr(0, 7), "FRAPXT ");
    EXPECT_EQ(scanner->tags[0].back(), '1');
    EXPECT_EQ(scanner->imageParameters, (std::vector<std::string>{"NumPreBleachLines=32", "NumBleachLines=16",
                                                                  "NumPostLines=160", "NumPostFrames=0"}));
    EXPECT_FALSE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());
    EXPECT_TRUE(Value<bool>(E::eShowChartView));

    // Back from a running scan, written otherwise than by its greyed button, stops it and tags nothing.
    JumpTo(0);
    Forward();
    DrawRange();
    Forward();
    ASSERT_TRUE(IsAt(2));
    scanner->scanRunning = true;
    // Stops from the first series are cleared, so one found below belongs to Backward.
    scanner->stops.clear();
    Backward();
    EXPECT_TRUE(IsAt(0));
    EXPECT_FALSE(scanner->stops.empty());
    // The one tag is still that of the completed series.
    EXPECT_EQ(scanner->tags.size(), 1u);
}

TEST_F(FrapXTWizardTest, TheReaderRefusesAFrapConfigurationAndKeepsTheLoadedBleachSettingInTheWorkingCopy) {
    const std::filesystem::path folder = UserSettings() / "Configurations";
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "Cell.FRAP").string());
    EnterBleachPage();
    DrawRange();
    // Leaving the bleach page makes the bleach setting valid before the configuration is saved.
    Forward();
    JumpTo(0);
    ASSERT_TRUE(wizard->SaveConfiguration(path));
    ASSERT_TRUE(wizard->LoadConfiguration(path));
    EXPECT_EQ(wizard->GetRecord().bleachSettingPath, WizardWorkingCopies::PathOf(L"FrapXTBleach.IPS"));

    // Written over the same path, so name and extension are those of the file just loaded and only
    // the content can cause the refusal.
    CWizardConfigurationFile frap(u"FRAPExperimentFiles");
    frap.SetAttribute(u"FrapInit", CString(L"FrapInit.IPS"));
    frap.SetAttribute(u"FrapBleach", CString(L"FrapBleach.IPS"));
    frap.SetAttribute(u"FrapBleachRois", CString(L"FrapBleachRois.roi"));
    ASSERT_TRUE(frap.Save(path));
    EXPECT_FALSE(wizard->LoadConfiguration(path));
}

} // namespace
