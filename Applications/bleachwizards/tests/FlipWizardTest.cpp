/*
 * Runs the FLIP wizard against the recording scanner: a test changes the wizard's subject or the
 * scanner's fields, then reads back the subject, the wizard's record and what the scanner noted.
 * Indexes 0 to 3 are the set-up, the bleach page, the scan and the evaluation. Scanner fields are
 * plain members that notify nobody, so they are set first and a subject change (Revalidate, Put, a
 * step command) makes the wizard look at them. The fixture opens a wizard before each test; tests
 * about the opening close it, prepare the scanner and open another.
 */
#include "Applications/bleachwizards/App_Validator_FLIP.h"
#include "Applications/bleachwizards/tests/BleachWizardTestSupport.h"
#include "Applications/core/ImageDescription.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"

#include <gtest/gtest.h>

namespace {

using F = SFlipParamIds;
using C = SWizardCommonIds;

class FlipWizardTest : public BleachWizardTest<CApp_Validator_FLIP> {
protected:
    // Goes through the current wizard, so fetch the container anew after the wizard is reopened:
    // OpenBleachWizard destroys the old validator.
    CROIContainer& Regions() { return wizard->GetSetBleachParams()->GetRoiSet().GetROIContainer(); }
    // Regions drawn on the image window's bleach set; the one of the index selected unless it is -1.
    void Draw(int count, int selected, bool transparent = false) {
        // Each drawing replaces the last one, and the regions noted as added go too, so later
        // counts belong to this drawing alone.
        scanner->bleachSet.clear();
        scanner->addedRegions.clear();
        scanner->selectedBleachRegion = selected;
        for (int i = 0; i < count; ++i) {
            auto region = std::make_unique<CROI>();
            region->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
            // The flag is the inverse of the parameter: without the third argument all regions are
            // opaque.
            region->m_opaqueBackground = !transparent;
            scanner->bleachSet.push_back(std::move(region));
        }
    }
    void EnterBleachPage() {
        // Starts from the set-up step. A failed ASSERT here leaves only this helper, not the
        // calling test.
        Forward();
        ASSERT_TRUE(IsAt(1));
        // Boxes shown on the way are dropped, so a test can compare the complete list afterwards.
        TakeBoxes();
    }
};

TEST_F(FlipWizardTest, TheBackButtonReadsBackOnTheEvaluationStepAndOpeningSwitchesRoiScanOff) {
    // The fixture's wizard is already open; only an opening after roiScan is set can show that it
    // is switched off.
    CloseBleachWizard();
    scanner->roiScan = true;
    OpenBleachWizard();
    EXPECT_FALSE(scanner->roiScan);
    // Writing the step id reaches the evaluation without a scan. Back then leads to the set-up,
    // not to the scan step before it.
    JumpTo(3);
    ASSERT_TRUE(IsAt(3));
    EXPECT_EQ(Common<CString>(C::eBackText), L"Back");
    Backward();
    EXPECT_TRUE(IsAt(0));
}

TEST_F(FlipWizardTest, TheWizardsImageHandleLivesAsLongAsTheWizard) {
    // True only if no manager existed and this test created one; the same flag decides at the end
    // whether it may be destroyed.
    const bool made = CApp_ImageManager::GetInstance() == nullptr && CApp_ImageManager::CreateInstance();
    // The fixture's wizard may have been opened before there was a manager, so it is opened again
    // to obtain a handle.
    OpenBleachWizard();
    const LONG handle = wizard->GetImageHandle();
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(CApp_ImageManager::GetInstance()->IsRegistered(handle));
    // Without an image in the viewer the description stays empty.
    Revalidate();
    EXPECT_EQ(Value<SImageDescription>(F::eViewerImageDescription), SImageDescription());
    CloseBleachWizard();
    // The handle was copied, so it can still be asked for after the wizard is gone.
    EXPECT_FALSE(CApp_ImageManager::GetInstance()->IsRegistered(handle));
    if (made)
        CApp_ImageManager::DestroyInstance();
}

TEST_F(FlipWizardTest, TheSetUpKeepsASeriesMode) {
    // Mode entered, mode kept, coordinate rank. "xzt" is turned into "xyt" with rank 4, while
    // "xyzt" stays and has rank 5.
    for (const auto& [entered, kept, rank] :
         {std::tuple{L"xyzt", L"xyzt", 5}, {L"xzt", L"xyt", 4}, {L"xyt", L"xyt", 4}}) {
        CloseBleachWizard();
        scanner->scanMode = entered;
        OpenBleachWizard();
        EXPECT_EQ(scanner->scanMode, kept) << entered;
        EXPECT_EQ(wizard->GetRecord().coordinateRank, rank) << entered;
    }
    // A mode changed on the page refuses Next.
    scanner->scanMode = L"xy";
    Forward();
    EXPECT_TRUE(IsAt(0));
    // The last box alone is compared, because nothing emptied the recorder before.
    EXPECT_EQ(TakeBoxes().back(), Warning(L"__FLIP_Error_NoXYT_Mode"));
}

TEST_F(FlipWizardTest, TheBleachPeriodStaysAtTheScannersShortestAndFollowsItsChanges) {
    EXPECT_DOUBLE_EQ(Value<double>(F::eTFramesBleach), 0.5);
    // Put is validated at once: 0.2 lies below the scanner's 0.5 and reads back as 0.5, while 2.0
    // stays.
    Put(F::eTFramesBleach, 0.2);
    EXPECT_DOUBLE_EQ(Value<double>(F::eTFramesBleach), 0.5);
    Put(F::eTFramesBleach, 2.0);
    EXPECT_DOUBLE_EQ(Value<double>(F::eTFramesBleach), 2.0);
    // Another speed asks the scanner anew, and its shortest period replaces even a longer one.
    scanner->speed = 800;
    scanner->minimumInterval = 0.8;
    Revalidate();
    EXPECT_DOUBLE_EQ(Value<double>(F::eTFramesBleach), 0.8);
    // Leaving hands the scanner the bleach frames at the bleach period.
    Put(F::eFramesBleach, int32_t(6));
    Put(F::eTFramesBleach, 1.25);
    Forward();
    ASSERT_TRUE(IsAt(1));
    EXPECT_EQ(scanner->periodFrames, 6);
    // This field holds just the part below a second: 1.25 s leaves 250.
    EXPECT_EQ(wizard->GetRecord().bleachPeriodMilliseconds, 250);
}

TEST_F(FlipWizardTest, TheImageOfAScanOnTheSetUpBecomesThePreBleachImage) {
    // The wizard has to see the scan running in one validation and ended in a later one; the name
    // appears with the second.
    scanner->scanRunning = true;
    Revalidate();
    EXPECT_FALSE(Common<bool>(C::eNextAllowed));
    EXPECT_TRUE(wizard->GetRecord().preBleachImageName.IsEmpty());
    scanner->scanRunning = false;
    Revalidate();
    EXPECT_TRUE(Common<bool>(C::eNextAllowed));
    EXPECT_EQ(wizard->GetRecord().preBleachImageName, L"Experiment/FLIP Pre-bleach_00");
}

// The person's series, stopped as the wizard opens and still ending, keeps its name; a scan taken on the
// page afterwards is the pre-bleach image.
TEST_F(FlipWizardTest, ASeriesEndingAfterTheOpeningStoppedItIsNoPreBleachImage) {
    CloseBleachWizard();
    scanner->scanRunning = true;
    // The stop is noted but the scan goes on running until EndScan, so the wizard is open while
    // the old series still ends.
    scanner->stopEndsLater = true;
    OpenBleachWizard();
    ASSERT_FALSE(scanner->stops.empty());
    Revalidate();
    EXPECT_FALSE(Common<bool>(C::eNextAllowed));
    EndScan();
    Revalidate();
    EXPECT_TRUE(Common<bool>(C::eNextAllowed));
    EXPECT_TRUE(wizard->GetRecord().preBleachImageName.IsEmpty())
        << wizard->GetRecord().preBleachImageName.ToUtf8();

    // The counterpart: this scan starts with the wizard already open, and its image does get the
    // name.
    scanner->scanRunning = true;
    Revalidate();
    EndScan();
    Revalidate();
    EXPECT_EQ(wizard->GetRecord().preBleachImageName, L"Experiment/FLIP Pre-bleach_00");
}

TEST_F(FlipWizardTest, TheBleachPageWantsTwoRegionsWithTheBleachOneKnown) {
    EnterBleachPage();
    struct SCase {
        int count;
        int selected;
        bool transparent;
        const wchar_t* key;
    };
    // No region, one region and three regions fail on the count even with a selection. Two without
    // a selection fail as long as both are opaque or both transparent, since nothing tells them
    // apart.
    for (const SCase& c : {SCase{0, -1, false, L"__Wizard_Error_BleachCondition1"},
                           SCase{1, 0, false, L"__Wizard_Error_BleachCondition3"},
                           SCase{3, 0, false, L"__Wizard_Error_BleachCondition2"},
                           SCase{2, -1, false, L"__Wizard_Error_BleachCondition2"},
                           SCase{2, -1, true, L"__Wizard_Error_BleachCondition2"}}) {
        Draw(c.count, c.selected, c.transparent);
        Forward();
        EXPECT_TRUE(IsAt(1)) << c.count;
        // TakeBoxes empties the recorder, so every refusal must bring exactly one box.
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(c.key)}) << c.count;
    }
}

TEST_F(FlipWizardTest, TheSelectedRegionIsBleachedAndTheOtherWatchedThroughTheScan) {
    EnterBleachPage();
    // Two opaque regions with the second selected: index 1 is bleached and index 0 watched.
    Draw(2, 1);
    Forward();
    ASSERT_TRUE(IsAt(2));
    auto* step = wizard->GetSetBleachParams();
    EXPECT_EQ(step->GetBleachRegion(), 1u);
    EXPECT_EQ(step->GetImagingRegion(), 0u);
    std::vector<bool> transparent;
    std::vector<CString> names;
    for (const CROI* region : *Regions().GetROIs()) {
        transparent.push_back(CApp_WizSubValidator_FLIP_SetBleachParams::IsTransparent(*region));
        names.push_back(region->GetName());
    }
    // Both were drawn opaque; leaving the page made the watched one transparent. That difference
    // marks the bleached region later on.
    EXPECT_EQ(transparent, (std::vector<bool>{true, false}));
    EXPECT_EQ(names, (std::vector<CString>{L"ROI 1", L"ROI 2"}));
    EXPECT_EQ(wizard->GetRecord().committedRegions->GetCount(), 2);
    EXPECT_EQ(scanner->addedRegions.size(), 2u);

    EXPECT_EQ(Common<CString>(C::eBackText), L"Stop");
    // The scan is set running first, so that EndScan ends a scan and its count moves the wizard on
    // to the evaluation.
    scanner->scanRunning = true;
    EndScan();
    ASSERT_TRUE(IsAt(3));
    ASSERT_EQ(scanner->tags.size(), 1u);
    EXPECT_EQ(scanner->tags[0].substr(0, 5), "FLIP ");
    EXPECT_EQ(scanner->tags[0].back(), '2');
    EXPECT_EQ(scanner->imageParameters, std::vector<std::string>{"NumBleachFrames=4"});
    EXPECT_EQ(wizard->GetRecord().bleachImageName, L"Experiment/FLIP Image_00");
    EXPECT_EQ(Common<CString>(C::eBackText), L"Back");
    EXPECT_FALSE(scanner->roiScan);

    // Back on the page without a selection, the regions still say which one is bleached.
    scanner->selectedBleachRegion = -1;
    // The flags left behind are {true, false}, so the single opaque region, index 1, is taken as
    // selected.
    EXPECT_TRUE(step->CanLeaveForward());
    EXPECT_EQ(step->GetSelectedRegion(), 1u);
}

TEST_F(FlipWizardTest, BackFromARunningScanStopsItAndTagsNothing) {
    EnterBleachPage();
    Draw(2, 0);
    Forward();
    ASSERT_TRUE(IsAt(2));
    scanner->scanRunning = true;
    // Earlier steps may have stopped the scanner too; only stops caused by Back shall count.
    scanner->stops.clear();
    Backward();
    EXPECT_TRUE(IsAt(0));
    EXPECT_FALSE(scanner->stops.empty());
    EXPECT_FALSE(scanner->scanRunning);
    EXPECT_TRUE(scanner->tags.empty());
    EXPECT_EQ(Common<CString>(C::eBackText), L"Back");
}

TEST_F(FlipWizardTest, ClosingFromTheScanGoesBackToTheImagingSetUpAndThenThePreWizardSettings) {
    EnterBleachPage();
    Draw(2, 0);
    Forward();
    ASSERT_TRUE(IsAt(2));
    // Differs from the wizard's "xyt", so reading "xyt" after closing shows that the imaging
    // set-up was restored.
    scanner->scanMode = L"xzt";
    scanner->executed.clear();
    // Copied before closing, for comparison with the last setting executed.
    const CString preWizard = wizard->GetRecord().preWizardSettingPath;
    CloseBleachWizard();
    EXPECT_EQ(scanner->scanMode, L"xyt");
    ASSERT_FALSE(scanner->executed.empty());
    EXPECT_EQ(scanner->executed.back(), preWizard.Str());
    // The record outlives the wizard and is looked up by its type, which allows reading it after
    // closing.
    EXPECT_EQ(FindWizardRecord<CApp_PersistentInformation_FLIP>()->lastStepReached, 0);
}

TEST_F(FlipWizardTest, AConfigurationIsWrittenAndReadBack) {
    EnterBleachPage();
    Draw(2, 0);
    Forward();
    ASSERT_TRUE(IsAt(2));
    // The way through the bleach page commits the regions and the bleach settings that the
    // configuration stores; saving then happens from the set-up.
    JumpTo(0);
    ASSERT_TRUE(IsAt(0));
    const std::filesystem::path folder = UserSettings() / "Configurations";
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "Cell.FLIP").string());
    ASSERT_TRUE(wizard->SaveConfiguration(path));
    // The companion files lie beside the configuration under fixed names that do not contain
    // "Cell".
    for (const char* file : {"FLIPInit.IPS", "FLIPBleach.IPS", "FLIPBleachRois.roi"})
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
    // Cleared so that the ids 1 and 2 below can only come from loading.
    scanner->shownRegions.clear();
    ASSERT_TRUE(wizard->LoadConfiguration(path));
    EXPECT_EQ(wizard->GetRecord().loadedRegions->GetCount(), 2);
    EXPECT_EQ(scanner->shownRegions, (std::vector<LONG>{1, 2}));
    EXPECT_TRUE(wizard->GetRecord().firstLoadedRegion != nullptr);
    EXPECT_TRUE(wizard->GetRecord().initSettingValid && wizard->GetRecord().bleachSettingValid);
}

} // namespace
