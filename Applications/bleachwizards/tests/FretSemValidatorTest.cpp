/*
 * Drives the sensitized-emission validator on a fake instrument: the tests write parameters by
 * index and then check other parameters, the current step, the boxes shown and the settings and
 * calls recorded by the instrument. StoreDyes, Forward and ToCalibration carry the wizard through
 * its steps in order, and later steps depend on what the earlier ones stored. The validator reacts
 * to parameter writes, so after a change made on the fake itself, such as a scan starting or
 * ending, a test writes some parameter to make it look again. The validator, its record and the
 * instrument are shared by the fixture, and some tests replace them midway.
 */
#include "Applications/bleachwizards/App_FretSemCalibrationFile.h"
#include "Applications/bleachwizards/App_Validator_FRET_SEM.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "automation/core/SettingStrings.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LVariant.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/UiHooks.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/base/XML_DOMDocument.h"
#include "workspace/core/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using E = SFretSemParamIds;
using C = SWizardCommonIds;
using V = CApp_Validator_FRET_SEM;

// The sensitized-emission wizard on the FRAP tests' instrument, scanner face and application manager.
class FretSemValidatorTest : public FrapTest {
protected:
    // The base fixture opens a wizard of its own, which is closed before this one is set up. The
    // instrument is replaced as well, so nothing recorded for the first wizard is counted here.
    void SetUp() override {
        FrapTest::SetUp();
        CloseWizard();
        // The managers the program makes at start-up, before the wizard that registers with them.
        CApp_ImageManager::CreateInstance();
        CreateQuantificationManager();
        CApp_TableManager::CreateInstance();
        scanner = std::make_shared<FakeWizardInstrument>();
        OpenSem();
    }
    // The wizard is closed before the managers it uses, and those are released in the reverse of
    // the order they were made. The shown image is only a pointer into the image list, so it is
    // cleared before the list.
    void TearDown() override {
        CloseSem();
        // The images go before the store does.
        scanner->shownImage = nullptr;
        scanner->images.clear();
        CApp_TableManager::ReleaseInstance();
        DestroyQuantificationManager();
        CApp_ImageManager::DestroyInstance();
        FrapTest::TearDown();
    }
    // The boxes shown while opening are dropped unless kept.
    void OpenSem(bool keepBoxes = false) {
        // Closing first lets a test call this again to start over, with a new instrument if it has
        // set one.
        CloseSem();
        semOwner = std::make_unique<CLSubjectOwner>(true);
        sem = std::make_unique<V>();
        ASSERT_TRUE(semOwner->GetOwnChangeManager().SetValidator(sem.get()));
        // Points at the record of the current validator, so it is fetched anew on every opening
        // and must not be used between CloseSem and the next OpenSem.
        record = &sem->GetRecord();
        ASSERT_TRUE(sem->Initialise());
        // A first write after Initialise makes the validator run once before the test looks at
        // anything.
        Put(C::eGlobalResetCount, int32_t(1));
        if (!keepBoxes)
            TakeBoxes();
    }
    // The validator goes before the owner whose subject holds its parameters. The members are
    // declared so that plain destruction keeps the same order.
    void CloseSem() {
        sem.reset();
        semOwner.reset();
    }
    template <typename T> T Value(size_t index) const {
        T value{};
        EXPECT_TRUE(semOwner->GetOwnSubject().GetValue(sem->GetSemIds()[index], value));
        return value;
    }
    template <typename T> void Put(size_t index, const T& value) {
        semOwner->GetFullAccess()->SetValue(sem->GetSemIds()[index], value);
    }
    // Chosen for the common parameters because their index has an enum type of its own; the
    // wizard's own indices go to the size_t overload. The two lists have separate ids, so the type
    // decides which parameter is written.
    template <typename T> void Put(C::EIndex index, const T& value) {
        semOwner->GetFullAccess()->SetValue(sem->GetCommonIds()[index], value);
    }
    void Forward() { Put(C::eStepButtonCommand, C::kCommandNext); }
    // Steps are numbered from 1, so the 0 left by a failed read matches none of them.
    uint32_t Current() const {
        uint32_t step = 0;
        semOwner->GetOwnSubject().GetValue(sem->GetCommonIds()[C::eStepID], step);
        return step;
    }
    uint32_t StepOf(V::EStep step) const { return sem->GetStepNumber(step); }
    // The donor's setting with its channel count and first channel, then the acceptor's; the donor is
    // current again with the donor's channels.
    void StoreDyes(LONG donorChannels, LONG donorFirst, LONG acceptorChannels, LONG acceptorFirst) {
        // Switching the dye is what stores the setting on the instrument, so the channels are put
        // there before each switch: the donor's before going to 1, the acceptor's before going
        // back to 0. The usual call (2, 1, 1, 3) gives a donor with two channels from 1 on and an
        // acceptor with the single channel 3.
        scanner->confocalChannels = donorChannels, scanner->firstChannel = donorFirst;
        Put(E::eCurDyeScanMode, int32_t(1));
        scanner->confocalChannels = acceptorChannels, scanner->firstChannel = acceptorFirst;
        Put(E::eCurDyeScanMode, int32_t(0));
        scanner->confocalChannels = donorChannels, scanner->firstChannel = donorFirst;
    }

    // The dyes set up and a three-channel image shown: the calibration step is current.
    void ToCalibration() {
        // Each Forward has its condition: the dye step wants two donor channels and one acceptor
        // channel with a different first channel, the acquisition step an image of three or four
        // channels.
        StoreDyes(2, 1, 1, 3);
        Forward();
        scanner->images.push_back(StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}}, 1, 8));
        scanner->shownImage = scanner->images.back().get();
        Forward();
        // In a helper, ASSERT leaves the helper only and the calling test runs on, with the
        // failure recorded.
        ASSERT_EQ(Current(), StepOf(V::eCalibrate));
    }
    // A region drawn into the wizard's set, as the viewer publishes it.
    void DrawRegion() {
        // The region is added straight to the set, which the validator does not notice by itself.
        // It learns of it from the description, so the current one is read, given the set's new
        // change stamp and written back with its other fields unchanged. release() hands the
        // region over to the container.
        CApp_ROISet& set = sem->GetROISet();
        set.GetROIContainer().AddROI(roi_testing::PolygonROI(roi_testing::Square(1, 1, 4, 4)).release());
        using Description = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
        Description description;
        semOwner->GetOwnSubject().GetValue(sem->GetCommonIds()[C::eROISetDesc], description);
        description.stamp = set.GetChangeStamp();
        Put(C::eROISetDesc, description);
    }
    int RegionCount() { return sem->GetROISet().GetROIContainer().GetROICount(); }

    // Declared before the validator, so it is destroyed after it.
    std::unique_ptr<CLSubjectOwner> semOwner;
    std::unique_ptr<V> sem;
    CApp_PersistentInformation_FRET_SEM* record = nullptr;
};

TEST_F(FretSemValidatorTest, TheFourStepsFollowEachOtherAndAllAreAccessible) {
    EXPECT_EQ(std::vector<uint32_t>(
                  {StepOf(V::eSetDonor), StepOf(V::eAcquisition), StepOf(V::eCalibrate), StepOf(V::eCalc)}),
              (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(sem->GetStepOrder(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Current(), StepOf(V::eSetDonor));
    // Index 2 of the wizard's list has no parameter, which an id of 0 expresses.
    EXPECT_EQ(sem->GetSemIds()[2], 0u);
    // The viewer position appears in both lists under one id, so a write through either reaches
    // the same parameter.
    EXPECT_EQ(sem->GetSemIds()[E::eViewerCoorPosition], sem->GetCommonIds()[C::eViewerCoorPosition]);
    EXPECT_TRUE(Value<bool>(E::eFilterBeforCalc));
    EXPECT_DOUBLE_EQ(Value<double>(E::eFactorEmission), 1.0);
    EXPECT_DOUBLE_EQ(Value<SApp_ScaleParams>(E::eScaleParam).m_yHigh, 1.5);
}

TEST_F(FretSemValidatorTest, TwelveBitsAreChosenWhenOfferedAndTheOpeningDepthComesBackOnClose) {
    // The fake starts at 8 bits, so the 12 can only come from the wizard.
    EXPECT_EQ(scanner->bits, 12) << "at the first validation";
    CloseSem();
    EXPECT_EQ(scanner->bits, 8);

    // With 12 bits not on offer the wizard leaves the depth alone; it does not take 16 instead.
    scanner->offeredBits = {8, 16};
    OpenSem();
    EXPECT_EQ(scanner->bits, 8);
}

TEST_F(FretSemValidatorTest, ClosingLeavesNoSequentialMethodNorAMarkedOrHeldScanRegion) {
    // These are set after opening, as if left over from a session, so that only the closing can
    // clear them.
    scanner->sequential = true;
    scanner->sequentialMethods = {L"Donor.IPS", L"Acceptor.IPS"};
    scanner->scanRois = 2;
    CloseSem();
    EXPECT_FALSE(scanner->sequential);
    EXPECT_TRUE(scanner->sequentialMethods.empty());
    EXPECT_EQ(scanner->regulatedEntries, std::vector<LONG>{-1});
    EXPECT_EQ(scanner->scanRois, 0);
}

// Every case starts from an emptied record, a new instrument and a new wizard, so no dye setting
// carries over from the one before. A refusal means exactly one box and no change of step.
TEST_F(FretSemValidatorTest, TheDyeStepRefusesSettingsThatCannotMeasureSensitizedEmission) {
    struct SCase {
        const char* what;
        LONG donorChannels, donorFirst, acceptorChannels, acceptorFirst;
        const wchar_t* key;
    };
    const std::vector<SCase> cases{
        {"one donor channel", 1, 1, 1, 3, L"__Wizard_Error_LessDonorChannels"},
        {"three donor channels", 3, 1, 1, 3, L"__Wizard_Error_ToMuchDonorChannels"},
        {"two acceptor channels", 2, 1, 2, 3, L"__Wizard_Error_FRETSE_ToMuchAcceptorChannels"},
        {"the same first channel", 2, 1, 1, 1, L"__Wizard_Error_SameChannels"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        record->Reset();
        scanner = std::make_shared<FakeWizardInstrument>();
        OpenSem();
        // Each row breaks one rule against the accepted setting of 2, 1, 1, 3. In the last row
        // both dyes start at channel 1, so they share a first channel.
        StoreDyes(c.donorChannels, c.donorFirst, c.acceptorChannels, c.acceptorFirst);
        Forward();
        EXPECT_EQ(Current(), StepOf(V::eSetDonor));
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(c.key)});
    }

    // Two donor channels and one acceptor channel on another detector: the donor excitation's sequence
    // step and the acceptor's setting become the two sequential methods.
    record->Reset();
    scanner = std::make_shared<FakeWizardInstrument>();
    OpenSem();
    StoreDyes(2, 1, 1, 3);
    Forward();
    EXPECT_EQ(Current(), StepOf(V::eAcquisition));
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(scanner->sequential);
    // The order matters: entry 3, the donor's sequence step, is scanned before entry 2, the
    // acceptor's setting.
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{record->settingPaths[3].Str(), record->settingPaths[2].Str()}));
}

TEST_F(FretSemValidatorTest, TheDyeStepReducesA4KFormat) {
    record->Reset();
    scanner = std::make_shared<FakeWizardInstrument>();
    scanner->width = scanner->height = 4096;
    // The boxes are kept because the reduction is announced while the wizard opens; by default
    // OpenSem would drop the message.
    OpenSem(true);
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::wstring>{L"Current scan-format 4K * 4K does not apply for 2 channels. "
                                        L"\nThe Format is reduced to 2K * 2K."});
    EXPECT_EQ(scanner->width, 2048);
    EXPECT_EQ(scanner->height, 2048);
}

TEST_F(FretSemValidatorTest, TheCalibrationPageChoosesWhatIsMeasured) {
    record->Reset();
    scanner = std::make_shared<FakeWizardInstrument>();
    OpenSem();
    StoreDyes(2, 1, 1, 3);
    Forward();
    // Without a 3- or 4-channel image the acquisition step keeps the wizard.
    Forward();
    // The first Forward left the dye step, the second was refused as no image is shown.
    EXPECT_EQ(Current(), StepOf(V::eAcquisition));
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::wstring>{
                  L"Current image is not valid for calibration, please press the FRET Sequence button!"});
}

TEST_F(FretSemValidatorTest, TheSpecimenAcquisitionScansOneTimePointAndNamesTheImageAfterTheSpecimen) {
    // Five frames are set before the step is entered, so that both the change to 1 and the return
    // to 5 can be seen.
    scanner->periodFrames = 5;
    StoreDyes(2, 1, 1, 3);
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eAcquisition));
    EXPECT_EQ(scanner->periodFrames, 1);
    scanner->images.push_back(StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}}, 1, 8));
    scanner->shownImage = scanner->images.back().get();

    Put(E::eSpecimenType, int32_t(1));
    Put(E::eAcquireFRET, true);
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    // The scan's course is played by hand: the flag is raised and a parameter written so that the
    // validator sees the scan running, then it is lowered and another write lets it see the end.
    // The values 7 and 8 serve only as changes.
    scanner->scanRunning = true;
    Put(E::eSpecimenType, int32_t(7));
    scanner->scanRunning = false;
    Put(E::eSpecimenType, int32_t(8));
    EXPECT_FALSE(Value<bool>(E::eAcquireFRET));
    // The name still goes by the specimen type 1 that was set when the scan was started, not by
    // the 7 or 8 written since.
    EXPECT_EQ(scanner->shownImage->GetName(), L"Donor_Specimen_00");
    EXPECT_TRUE(scanner->tags.empty()) << "a specimen image carries no record";

    Forward();
    ASSERT_EQ(Current(), StepOf(V::eCalibrate));
    // The single time point holds only while the acquisition step is current.
    EXPECT_EQ(scanner->periodFrames, 5) << "given back on leaving";
}

// Regions are kept per calibration choice: changing the choice puts the current set away and
// brings back the one drawn for the new choice. One region is drawn under 0 and two under 2, so
// the counts tell the sets apart.
TEST_F(FretSemValidatorTest, TheCalibrationChoiceSetsWhatIsMeasuredAndEachModeKeepsItsRegions) {
    ToCalibration();
    Put(E::eCalibScanMode, int32_t(2));
    EXPECT_EQ(Value<EFRETSemQuantificationMode>(E::eQuantificationMode), eAcceptorSignal);
    // 7 is no calibration choice, so the measured quantity stays at the acceptor signal.
    Put(E::eCalibScanMode, int32_t(7));
    EXPECT_EQ(Value<EFRETSemQuantificationMode>(E::eQuantificationMode), eAcceptorSignal);

    Put(E::eCalibScanMode, int32_t(0));
    DrawRegion();
    EXPECT_EQ(RegionCount(), 1);
    Put(E::eCalibScanMode, int32_t(2));
    EXPECT_EQ(RegionCount(), 0) << "mode 3 has regions of its own";
    DrawRegion();
    DrawRegion();
    Put(E::eCalibScanMode, int32_t(0));
    EXPECT_EQ(RegionCount(), 1);
    Put(E::eCalibScanMode, int32_t(2));
    EXPECT_EQ(RegionCount(), 2);
    EXPECT_TRUE(TakeBoxes().empty());

    // A finished calibration scan is named and tagged under a measurement id of its own.
    scanner->scanRunning = true;
    // The threshold is changed only to make the validator look at the instrument. While the scan
    // runs nothing may be tagged yet.
    Put(E::eThreshold_A, 0.1);
    EXPECT_TRUE(scanner->tags.empty());
    scanner->scanRunning = false;
    Put(E::eThreshold_A, 0.2);
    const std::string id = Value<CString>(E::eCurrentMeasurementID).ToUtf8();
    EXPECT_FALSE(id.empty());
    // The tag consists of the kind, the measurement id and a number; the number is 3 for choice 2,
    // counting the choices from 1.
    EXPECT_EQ(scanner->tags, std::vector<std::string>{"FRET_Sensitized_Emission " + id + " 3"});
    EXPECT_EQ(scanner->shownImage->GetName(), L"FRET_SE_Calib_00");

    // Clearing affects the stored sets too: choice 0 had one region put away, and it must be gone
    // when that choice comes back.
    sem->ClearROIs();
    EXPECT_EQ(RegionCount(), 0);
    Put(E::eCalibScanMode, int32_t(0));
    EXPECT_EQ(RegionCount(), 0);
}

TEST_F(FretSemValidatorTest,
       FactorsThatCannotBeCalculatedAreAskedWithOKAndCancelAndCancelStaysAtTheCalibration) {
    ToCalibration();
    // Queued before Forward, because the box is asked within that call. The second button of an OK
    // and Cancel box is Cancel.
    boxes.Answer(kMessageBoxSecondButton);
    Forward();
    const auto shown = boxes.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, Warning(L"__FRETSem_Cannot_Calculate"));
    EXPECT_EQ(shown.back().style, UINT(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(Current(), StepOf(V::eCalibrate)) << "Cancel keeps the calibration";
}

TEST_F(FretSemValidatorTest, AFRETSeriesScansThirtyTimePointsAndARefusedOneIsWithdrawn) {
    ToCalibration();
    // No answer is queued this time, and the wizard goes on to the calculation with manual
    // correction switched on.
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eCalc));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__FRETSem_Cannot_Calculate")})
        << "without a calibration the factors are entered by hand";
    EXPECT_TRUE(Value<bool>(E::eManualCorrection));
    EXPECT_EQ(scanner->scanMode, L"xyt");
    EXPECT_EQ(Value<EFRETSemQuantificationMode>(E::eQuantificationMode), eFRET);
    EXPECT_TRUE(Value<bool>(E::eShowFRETViewer));

    // One frame beforehand makes sure that the 30 comes from the wizard. The fake is also told to
    // accept the series, so that the start succeeds.
    scanner->periodFrames = 1;
    scanner->seriesScanPossible = true;
    Put(E::eScanAndCalc, true);
    EXPECT_EQ(scanner->periodFrames, 30);
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    // The FRET viewer is off while the series runs and comes back when it ends.
    EXPECT_FALSE(Value<bool>(E::eShowFRETViewer));
    EXPECT_FALSE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());
    scanner->scanRunning = true;
    // This write lets the validator see the running scan and the one after it the end; the factor
    // is back at 1.0 afterwards.
    Put(E::eFactorEmission, 1.5);
    scanner->scanRunning = false;
    Put(E::eFactorEmission, 1.0);
    EXPECT_FALSE(Value<bool>(E::eScanAndCalc)) << "the series has ended";
    EXPECT_TRUE(Value<bool>(E::eShowFRETViewer));

    // A changed factor asks to recover the calibrated ones; the engine then refuses the series.
    Put(E::eFactorA, 0.7);
    // Two boxes follow in order: the question about the changed factor, then the refusal of the
    // start. The scan flag has to fall back to false so that the wizard does not appear to be
    // scanning.
    scanner->seriesScanPossible = false;
    Put(E::eScanAndCalc, true);
    EXPECT_FALSE(Value<bool>(E::eScanAndCalc));
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::wstring>{
                  L"The factors a,b,c are not the factors which were calculated in the calibration "
                  L"step.\r\nDo you want to recover these factors",
                  Warning(L"__Wizard_Error_ScanNotStarted")}));
}

// Goes from no dye stored, through the acceptor's working copy being away, to both present. Only
// the last may write anything.
TEST_F(FretSemValidatorTest, SavingAConfigurationNeedsBothDyesSettings) {
    const std::filesystem::path folder = UserSettings() / "semconfig";
    std::filesystem::create_directories(folder);
    const CString path((folder / "FretSe.xml").wstring());
    EXPECT_FALSE(sem->SaveConfiguration(path));
    const std::vector<std::wstring> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(
        boxes[0].ends_with(L"\n\nPlease apply the Acceptor button to create the file, then retry Save"));
    EXPECT_FALSE(std::filesystem::exists(folder / "FretSe.xml"));

    // With one dye's working copy only, nothing is written: no configuration stands half saved.
    StoreDyes(2, 1, 1, 3);
    // Entry 2 is the acceptor's working copy. It is renamed within its own folder, so it can be
    // put back unchanged for the last attempt.
    const std::filesystem::path acceptor(record->settingPaths[2].Str());
    const std::filesystem::path kept = acceptor.parent_path() / "kept";
    std::filesystem::rename(acceptor, kept);
    EXPECT_FALSE(sem->SaveConfiguration(path));
    ASSERT_EQ(TakeBoxes().size(), 1u);
    // An empty folder shows that the donor's file was not written either, although its working
    // copy was available.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    std::filesystem::rename(kept, acceptor);
    EXPECT_TRUE(sem->SaveConfiguration(path));
    EXPECT_TRUE(TakeBoxes().empty());
    for (const char* name : {"FretSe.xml", "Donor.IPS", "Acceptor.IPS"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(FretSemValidatorTest, TheCalibrationFileCarriesTheFactorsAndBackgrounds) {
    const std::filesystem::path file = UserSettings() / "calibration.tqn";
    // The third factor is the double next to 0.3 and needs 17 significant digits to survive as
    // text. A file written with fewer digits would give back 0.3, and the exact comparison below
    // would fail.
    const std::array<double, 3> factors{0.1, 0.2, 0.30000000000000004};
    for (size_t index = 0; index < 3; ++index) {
        // The three factors have consecutive indices, as have the three backgrounds, so adding 0
        // to 2 reaches A, B and C.
        Put(E::eFactorA + index, factors[index]);
        Put(E::eBackground_A + index, 10.0 + double(index));
    }
    ASSERT_TRUE(sem->SaveCalibration(CString(file.wstring())));
    // Zeroed so that the values found after loading can only come from the file.
    for (size_t index = 0; index < 3; ++index) {
        Put(E::eFactorA + index, 0.0);
        Put(E::eBackground_A + index, 0.0);
    }
    ASSERT_TRUE(sem->LoadCalibration(CString(file.wstring())));
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(Value<double>(E::eFactorA + index), factors[index]);
        EXPECT_EQ(Value<double>(E::eBackground_A + index), 10.0 + double(index));
    }
    EXPECT_FALSE(sem->LoadCalibration(CString((UserSettings() / "missing.tqn").wstring())));
    EXPECT_EQ(Value<double>(E::eFactorA), 0.1) << "a failed load changes nothing";
}

// The two calls differ in scale and mode: false takes the emission factor 2.0 with emissionMode
// set, true takes the efficiency factor 3.0 without it.
TEST_F(FretSemValidatorTest, TheFRETImagesUseTheThresholdsAndTheChosenFactorButNoBackground) {
    Put(E::eFactorA, 0.1);
    Put(E::eFactorA + 1, 0.2);
    Put(E::eFactorA + 2, 0.3);
    Put(E::eBackground_A, 50.0);
    Put(E::eThreshold_A, 0.01);
    Put(E::eThreshold_A + 2, 0.03);
    Put(E::eFactorEmission, 2.0);
    Put(E::eFactorEfficency, 3.0);
    using Triple = std::array<double, 3>;
    const SFRETSensParameters fret = sem->FRETImageParameters(false);
    EXPECT_EQ((Triple{fret.factorA, fret.factorB, fret.factorC}), (Triple{0.1, 0.2, 0.3}));
    // Background A was set to 50, yet the parameters for the images carry zeros in all three.
    EXPECT_EQ((Triple{fret.backgroundA, fret.backgroundB, fret.backgroundC}), Triple{});
    // Threshold B was never written and stays at 0, which shows that each threshold goes to its
    // own channel.
    EXPECT_EQ((Triple{fret.thresholdA, fret.thresholdB, fret.thresholdC}), (Triple{0.01, 0.0, 0.03}));
    EXPECT_EQ(fret.scale, 2.0);
    EXPECT_TRUE(fret.emissionMode);
    const SFRETSensParameters efficiency = sem->FRETImageParameters(true);
    EXPECT_EQ(efficiency.scale, 3.0);
    EXPECT_FALSE(efficiency.emissionMode);
}

// The wizard's view shows the active viewer's image under the validator's handle; while a FRET
// acquisition runs it follows the newest frame, and stops at the end of the scan.
TEST_F(FretSemValidatorTest, TheViewFollowsTheActiveImageAndTheNewestFrameOfAnAcquisition) {
    scanner->images.push_back(
        StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}, {NDKind::T, 6}}, 1, 8));
    scanner->shownImage = scanner->images.back().get();
    scanner->shownImage->SetNameAndComment(L"Series", CString());
    CLSubject position(true);
    position.AddParamTyped<unsigned long>(L"t", 0);
    Put(C::eViewerCoorPosition, position);
    const SImageDescription shown = Value<SImageDescription>(E::eViewerImageDescription);
    EXPECT_EQ(shown.name, L"Series");
    // The first reference of the description is the validator's image handle, and the image
    // manager resolves that handle to the image shown.
    EXPECT_EQ(shown.firstReference, sem->GetImageHandle());
    EXPECT_EQ(CApp_ImageManager::GetInstance()->GetImage(sem->GetImageHandle()), scanner->shownImage);
    const auto frameShown = [this] {
        CLSubject now(true);
        semOwner->GetOwnSubject().GetValue(sem->GetCommonIds()[C::eViewerCoorPosition], now);
        // Starts at 99, which is no frame of the series, so a position that was not read cannot
        // pass for frame 0.
        unsigned long frame = 99;
        now.GetValueByName(L"t", frame);
        return frame;
    };

    Put(E::eQuantificationMode, eFRET);
    // The count stands at 3 when the job starts, and later frames are reckoned from there. At the
    // start 3 - 3 - 1 would be -1, so the view stays at frame 0; at 6 it is 6 - 3 - 1 = 2.
    Put(C::eFrameEndCount, int32_t(3));
    Put(E::eIsJobRunning, true);
    EXPECT_EQ(frameShown(), 0u) << "never before the first frame";
    Put(C::eFrameEndCount, int32_t(6));
    EXPECT_EQ(frameShown(), 2u);
    EXPECT_NE(Value<SImageDescription>(E::eViewerImageDescription).secondReference, shown.secondReference)
        << "a new frame redraws the view";
    // Once the scan's end has been counted, a frame count of 8 would give frame 4, but the view
    // must stay at 2.
    Put(C::eScanEndCount, int32_t(1));
    Put(C::eFrameEndCount, int32_t(8));
    EXPECT_EQ(frameShown(), 2u) << "the scan has ended";

    scanner->shownImage = nullptr;
    // The write makes the validator notice that no image is shown any more. It then empties the
    // description and the handle no longer leads to an image.
    Put(C::eFrameEndCount, int32_t(9));
    EXPECT_EQ(Value<SImageDescription>(E::eViewerImageDescription), SImageDescription());
    EXPECT_EQ(CApp_ImageManager::GetInstance()->GetImage(sem->GetImageHandle()), nullptr);
}

// At the start of each acquisition the experiment's newest image becomes the measurement's, unless it
// already belongs to one.
TEST_F(FretSemValidatorTest, AnAcquisitionTagsTheNewestImageOnceWithTheFactorsAndBackgrounds) {
    // The tagged backgrounds come from the calibration record, whereas the factor is read from the
    // parameter; they are set in different places for that reason.
    record->backgroundA = 11.0, record->backgroundB = 12.0, record->backgroundC = 13.0;
    Put(E::eFactorA, 0.25);
    Put(E::eCurrentMeasurementID, CString(L"m1"));
    Put(E::eQuantificationMode, eFRET);
    // Plays one acquisition: a new image is added as the newest, and the job flag goes up and down
    // again. The pointer returned is borrowed from the instrument's list and stays good as the
    // list grows, since only the owning pointers move.
    const auto acquire = [this](const wchar_t* name) {
        scanner->images.push_back(StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}}, 1, 8));
        scanner->images.back()->SetNameAndComment(name, CString());
        Put(E::eIsJobRunning, true);
        Put(E::eIsJobRunning, false);
        return scanner->images.back().get();
    };
    const CNDMultiDimImage* first = acquire(L"Scan");
    EXPECT_EQ(first->GetName(), L"FRET_SE_00");
    CString kind, id;
    DWORD role = 0;
    ASSERT_TRUE(first->GetDescription()->GetExperimentInformation(kind, id, role));
    EXPECT_EQ(kind, L"FRET_Sensitized_Emission");
    EXPECT_EQ(id, L"m1");
    EXPECT_EQ(role, 4u);
    const std::pair<const wchar_t*, double> parameters[] = {
        {L"FactorA", 0.25}, {L"FactorC", 0.0}, {L"BackgroundA", 11.0}, {L"BackgroundC", 13.0}};
    for (const auto& [name, expected] : parameters) {
        CLVariant value;
        CString unit;
        // Starts at 9 so that the expected 0 must have been written by the call. This local hides
        // the fixture's record inside the loop.
        DWORD record = 9;
        ASSERT_TRUE(first->GetDescription()->GetExperimentParameter(name, value, unit, record)) << name;
        EXPECT_EQ(value.dblVal, expected) << name;
        EXPECT_TRUE(unit.IsEmpty());
        EXPECT_EQ(record, 0u);
    }
    // The second image of the same measurement gets the next free number, 01 after 00.
    EXPECT_EQ(acquire(L"Scan")->GetName(), L"FRET_SE_01");

    // An image that already belongs to a measurement keeps its name and record.
    scanner->images.back()->SetNameAndComment(L"Tagged", CString());
    // The job starts again without a new image, so the newest one is still the image tagged as
    // FRET_SE_01. Had it been tagged twice, the name Tagged would be lost.
    Put(E::eIsJobRunning, true);
    EXPECT_EQ(scanner->images.back()->GetName(), L"Tagged");
    Put(E::eIsJobRunning, false);
    // Outside the FRET mode nothing is tagged.
    Put(E::eQuantificationMode, eDonorSignal);
    // In a calibration mode the new image keeps the name it was given.
    EXPECT_EQ(acquire(L"Calibration")->GetName(), L"Calibration");
}

// While the FRET step is current only the focus knobs act, the job carries the series' factors and
// records, and a changed threshold empties the previews of the running acquisition.
TEST_F(FretSemValidatorTest, TheFRETStepRestrictsTheKnobsAndHandsTheJobItsRecords) {
    EXPECT_EQ(scanner->scanJobName, L"FretSens");
    // The record keeps the handle of the job made last, which on this fake equals the number of
    // jobs made.
    EXPECT_EQ(record->jobHandle, scanner->scanJobsMade);
    ToCalibration();
    TakeBoxes();
    EXPECT_TRUE(scanner->knobRestrictions.empty());
    Forward();
    TakeBoxes();
    ASSERT_EQ(Current(), StepOf(V::eCalc));
    EXPECT_EQ(scanner->knobRestrictions,
              std::vector<std::string>{"class CEvtH_ZDrive,class CEvtH_ZPosition"});

    // The calibration's factors and backgrounds.
    record->factorB = 0.5;
    record->backgroundC = 7.0;
    // The parameter is set to the same 0.5 as the record, so the factors do not count as changed
    // by hand against the calibration.
    Put(E::eFactorA + 1, 0.5);
    Put(E::eScanAndCalc, true);
    TakeBoxes();
    ASSERT_EQ(scanner->scanJobRecords.size(), 1u);
    const CApp_WizardInstrument::SScanJobRecords& job = scanner->scanJobRecords.back();
    // The order is factors A, B, C, then backgrounds A, B, C. The 0.5 at index 1 and the 7.0 at
    // index 5 mark their places.
    EXPECT_EQ(job.values, (std::array<double, 6>{0.0, 0.5, 0.0, 0.0, 0.0, 7.0}));
    // The names have one entry more at the front, for the image number, so the name of value i is
    // at i + 1: BackgroundC is name 6 and value 5.
    EXPECT_EQ(job.valueNames[0], L"ImageNumber");
    EXPECT_EQ(job.valueNames[6], L"BackgroundC");
    EXPECT_EQ(job.kind, L"FRET_Sensitized_Emission");
    EXPECT_EQ(job.measurementId, Value<CString>(E::eCurrentMeasurementID));
    EXPECT_EQ(job.role, 1u);

    scanner->scanRunning = true;
    // Both previews are filled by hand, so that their return to the empty description shows the
    // effect of the threshold. This happens while a scan is running.
    Put(E::eViewerImageDescription_Eff, SImageDescription(L"Eff", 1, 1));
    Put(E::eViewerImageDescription_Sens, SImageDescription(L"Sens", 1, 1));
    Put(E::eThreshold_A, 0.2);
    EXPECT_EQ(Value<SImageDescription>(E::eViewerImageDescription_Eff), SImageDescription());
    EXPECT_EQ(Value<SImageDescription>(E::eViewerImageDescription_Sens), SImageDescription());

    Put(C::eStepButtonCommand, C::kCommandBack);
    // The fake notes the release as a dash, which must be the last entry after going back.
    EXPECT_EQ(scanner->knobRestrictions.back(), "-") << "released on leaving";
}

// "Apply Zoom" of the acquisition page gives the scan back the zoom the dyes were set up with.
TEST_F(FretSemValidatorTest, ApplyZoomRestoresTheZoomOfTheDyeSettings) {
    StoreDyes(2, 1, 1, 3);
    // Set after the dyes were stored but before the step is left: the zoom to be restored is the
    // one found on leaving.
    scanner->zoom = 3;
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eAcquisition));
    scanner->zoom = 8;
    Put(E::eApplyZoom, true);
    EXPECT_EQ(scanner->zoom, 3);
    // The parameter acts like a push button and falls back to false once the zoom is applied.
    EXPECT_FALSE(Value<bool>(E::eApplyZoom));
}

// The dyes' averages and sections, as the dye step was left, return on its re-entry and for the series.
TEST_F(FretSemValidatorTest, TheDyesAveragesAndSectionsComeBackOnReEntryAndForTheFRETSeries) {
    const CApp_WizardInstrument::SAveraging dyes{4, 2, 3}, other{1, 1, 1};
    scanner->averaging = dyes;
    StoreDyes(2, 1, 1, 3);
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eAcquisition));
    // A different averaging stands in for changes made during the acquisition. Going back must
    // replace it with the dyes' values.
    scanner->averaging = other;
    Put(C::eStepButtonCommand, C::kCommandBack);
    ASSERT_EQ(Current(), StepOf(V::eSetDonor));
    EXPECT_EQ(scanner->averaging, dyes);

    ToCalibration();
    // Changed again after the dye step was left, so the values found on entering the calculation
    // come from what the wizard kept.
    scanner->averaging = other;
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eCalc));
    EXPECT_EQ(scanner->averaging, dyes);
}

// The report's calculation parameters: the factors to four places, the backgrounds rounded half up.
TEST_F(FretSemValidatorTest, TheReportListsTheFactorsAndTheBackgroundsRoundedHalfUp) {
    struct SCase {
        std::array<double, 3> backgrounds;
        std::array<const char*, 3> shown;
    };
    // Half is added and the fraction cut off toward zero: 12.9 gives 13.4 and then 13, 2.5 gives
    // 3, -0.5 gives 0, and -1.7 gives -1.2 and then -1. Rounding to the nearest whole number would
    // turn -1.7 into -2.
    const SCase cases[] = {{{12.9, -0.5, -1.7}, {"13", "0", "-1"}}, {{12.4, 0.49, 2.5}, {"12", "0", "3"}}};
    Put(E::eFactorA, 0.12345);
    for (const SCase& c : cases) {
        for (size_t index = 0; index < 3; ++index)
            Put(E::eBackground_A + index, c.backgrounds[index]);
        // A new document for each case, so that the node asked for as child 0 is the one just
        // written.
        KetraVessamo::CXML_DOMDocument report;
        KetraVessamo::CXML_DOMNode node =
            report.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
        ASSERT_TRUE(sem->WriteCalculationParameters(node));
        KetraVessamo::CVeskString text;
        node.GetChildNode(0).GetNodeAsString(text);
        // The whole element is compared as text, so the order of the entries and the four decimals
        // count as well: 0.12345 appears as 0.1235 and the two unset factors as 0.0000.
        std::string expected = R"(<Parameter Brief="Calculation Parameters"><ScanInfos Mode="Parameters">)"
                               R"(<ScanInfo Name="a" Value="0.1235"/><ScanInfo Name="b" Value="0.0000"/>)"
                               R"(<ScanInfo Name="c" Value="0.0000"/>)";
        for (size_t index = 0; index < 3; ++index)
            expected += std::string("<ScanInfo Name=\"") + "ABC"[index] + "_background_FRET\" Value=\"" +
                        c.shown[index] + "\"/>";
        EXPECT_EQ(VeskStringToString(text).ToUtf8(), expected + "</ScanInfos></Parameter>");
    }
}

// The FRET image is worked out under the wait cursor, and so are the dye step's leaving and loading.
TEST_F(FretSemValidatorTest, TheLongerWorkShowsTheWaitCursor) {
    std::vector<bool> cursor;
    // The handler is global and the lambda refers to the local list, so the previous handler is
    // kept and put back before the list goes out of scope.
    const platform::WaitCursorHandler previous =
        platform::SetWaitCursorHandler([&cursor](bool shown) { cursor.push_back(shown); });
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}}, 2, 12);
    Put(E::eFilterBeforCalc, false);
    EXPECT_NE(sem->ComputeFRETImage(*image, false), nullptr);
    // One true followed by one false: the cursor is shown once for the whole calculation and taken
    // away again.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    // Emptied so that the next comparison sees only what the dye step does.
    cursor.clear();
    StoreDyes(2, 1, 1, 3);
    Forward();
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << "leaving the dyes";
    platform::SetWaitCursorHandler(previous);
}

} // namespace
