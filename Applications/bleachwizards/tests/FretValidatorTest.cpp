/*
 * Exercises a FRET acceptor-bleaching wizard without its pages: tests write parameters into a
 * subject owner, the validator attached to that owner reacts, and the outcome is read back at
 * once. Results show in four places: the published parameters, the wizard's persistent record, the
 * fake instrument's fields and call lists, and the message boxes taken since the last look. The
 * fake's fields are plain members that notify nobody, so a test that changes one follows it with a
 * parameter write to make the validator look again. Most runs store both dye settings first, then
 * pass the bleach page, the acquisition steps and the evaluation, with each scan ended by hand.
 * The record survives a closed wizard, so tests that reopen one reset it where old values would
 * interfere.
 */
#include "Applications/bleachwizards/App_Validator_FRET.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "Applications/core/IgnoreAotfUpdate.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "automation/core/SettingStrings.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using E = SFretParamIds;
using C = SWizardCommonIds;
using V = CApp_Validator_FRET;

// The ignore flags of the AOTF-update messages published while it lives.
class CIgnoreRecorder : public CLSubscriber {
public:
    // The tests read the flags straight after the action that publishes them, without pumping a
    // queue, so they depend on direct delivery.
    CIgnoreRecorder() { Subscribe(typeid(TM_UI_IGNORE_TM_HW_AotfUpdate), kSubscribeDirect); }
    void OnMessage(CLSubscriptive* message) override {
        // The handler receives the base type, so the cast picks out the one message type of
        // interest and drops anything else.
        if (auto* ignore = dynamic_cast<TM_UI_IGNORE_TM_HW_AotfUpdate*>(message))
            flags.push_back(ignore->IsIgnore());
    }
    // Kept in order of arrival, so {true, false} means that updates were first ignored and later
    // let through again.
    std::vector<bool> flags;
};

// The FRET wizard on the FRAP tests' instrument, scanner face and application manager.
class FretValidatorTest : public FrapTest {
protected:
    // The fake instrument has to exist before OpenFret, because entering the first step already
    // writes to it, for example the xyz scan mode.
    void SetUp() override {
        FrapTest::SetUp();
        CloseWizard();
        // The program makes it at start-up, before the wizard's evaluation registers with it.
        CApp_ImageManager::CreateInstance();
        scanner = std::make_shared<FakeWizardInstrument>();
        OpenFret();
    }
    // Takes things down against the order of their set-up. The validator goes before the owner
    // that holds a raw pointer to it, and both go before the image manager they were opened with.
    void TearDown() override {
        fret.reset();
        fretOwner.reset();
        CApp_ImageManager::DestroyInstance();
        // The images go before the store does.
        scanner->shownImage = nullptr;
        // The shown image is a raw pointer into this list, which is why it is cleared first.
        scanner->images.clear();
        FrapTest::TearDown();
    }
    // An 8 x 8 image of the store with one value per channel, tagged as the measurement's image of the
    // role (none for role 0); the first one made is shown.
    CNDMultiDimImage* AddImage(const std::vector<int>& channelValues, int32_t bits,
                               const CString& measurement, DWORD role) {
        // Depths above 8 bits take two bytes per sample, so a 12-bit image is stored in 16-bit
        // samples.
        const int32_t bytes = bits > 8 ? 2 : 1;
        auto image = StoredImage(
            {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, uint32_t(channelValues.size())}}, bytes, bits);
        // One 8 x 8 plane holds 64 samples, so i / 64 is the channel. With values {60, 30},
        // samples 0 to 63 become 60 and samples 64 to 127 become 30.
        WriteIntegerSamples(*image, bytes, [&](size_t i) { return channelValues[i / 64]; });
        if (role != 0)
            image->GetDescription()->SetExperimentInformation(L"FRET_Acceptor_Bleach", measurement, role);
        // The list owns the image. The raw pointer handed back stays valid while the list grows,
        // but not after the list is cleared.
        scanner->images.push_back(std::move(image));
        // Later images leave the shown one alone, so a test that wants another in the viewer
        // assigns it itself.
        if (scanner->shownImage == nullptr)
            scanner->shownImage = scanner->images.back().get();
        return scanner->images.back().get();
    }
    // The tagged image of the measurement's role among the instrument's images.
    CNDMultiDimImage* Tagged(const CString& measurement, DWORD role) const {
        return scanner->FindExperimentImage(L"FRET_Acceptor_Bleach", measurement, role);
    }
    // The first sample of the channel image bound under the view's description, as a double.
    double ShownValue(size_t view) const {
        // Goes the way a view does: the published description gives a reference, and the image
        // manager turns it into the image. No image gives -1, which the unsigned test samples
        // cannot hold, so an unbound view never passes for a dark one.
        const SImageDescription shown = Value<SImageDescription>(view);
        const CNDMultiDimImage* image = CApp_ImageManager::GetInstance()->GetImage(shown.firstReference);
        return image ? FirstSample(*image) : -1.0;
    }
    // The sample at the centre of the first plane, away from the filter's border.
    static double FirstSample(const CNDMultiDimImage& image) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
        const int32_t bytes = image.GetDescription()->GetBytesPerSample();
        // Row 4, column 4 of an 8-wide plane is sample 36, which is byte 36 at one byte per sample
        // and byte 72 at two. The offset stays within the first plane, so the value is that of the
        // first channel.
        const auto* centre = static_cast<const uint8_t*>(access->GetMemoryPtr()) + size_t(4 * 8 + 4) * bytes;
        switch (bytes) {
        case 1:
            return centre[0];
        case 2:
            return *reinterpret_cast<const uint16_t*>(centre);
        // Any other sample size is read as a 32-bit float.
        default:
            return *reinterpret_cast<const float*>(centre);
        }
    }
    // The efficiency at the centre: the efficiency image's samples span its value range.
    static double Efficiency(const CNDMultiDimImage& image) {
        // The largest sample value stands for the upper end of the range. With 8 bits and a range
        // of 0 to 1, a sample of 102 reads as 102 / 255 = 0.4. The shift works on a 32-bit
        // unsigned value, so the depth must stay below 32 bits.
        const double full = double((1u << image.GetBitsPerSample()) - 1);
        return image.GetDescription()->GetSampleDescription().GetRange().InterpolateValue(FirstSample(image) /
                                                                                          full);
    }
    // The end of a scan is signalled by a counter that changes, not by a flag, so it is raised
    // from its present value and every call counts as a new end.
    void EndScan() { Put(C::eScanEndCount, Common<int32_t>(C::eScanEndCount) + 1); }
    // Also serves to reopen the wizard within a test: the old validator is destroyed before the
    // owner it was attached to is replaced. A failed ASSERT in here leaves this helper alone and
    // not the calling test, which then runs on with a half-open wizard.
    void OpenFret() {
        fret.reset();
        fretOwner = std::make_unique<CLSubjectOwner>(true);
        fret = std::make_unique<V>();
        ASSERT_TRUE(fretOwner->GetOwnChangeManager().SetValidator(fret.get()));
        // Taken while the validator exists, so that tests can still look at the record after they
        // have closed the wizard.
        record = &fret->GetRecord();
        ASSERT_TRUE(fret->Initialise());
        Put(C::eGlobalResetCount, int32_t(1));
        // Boxes raised by opening are thrown away, so a test's first TakeBoxes shows what the test
        // itself caused.
        TakeBoxes();
    }
    // A parameter that cannot be read fails the test but still yields a value-initialised result,
    // so the test goes on to its other checks.
    template <typename T> T Value(size_t index) const {
        T value{};
        EXPECT_TRUE(fretOwner->GetOwnSubject().GetValue(fret->GetFretIds()[index], value));
        return value;
    }
    template <typename T> void Put(size_t index, const T& value) {
        fretOwner->GetFullAccess()->SetValue(fret->GetFretIds()[index], value);
    }
    // The index type chooses between the two tables: an enumerator of the common ids matches this
    // overload exactly, while the FRET ids convert to size_t and take the one above.
    template <typename T> void Put(C::EIndex index, const T& value) {
        fretOwner->GetFullAccess()->SetValue(fret->GetCommonIds()[index], value);
    }
    template <typename T> T Common(C::EIndex index) const {
        T value{};
        EXPECT_TRUE(fretOwner->GetOwnSubject().GetValue(fret->GetCommonIds()[index], value));
        return value;
    }
    // Sends the command of the Next button. Whether the step was left is seen from Current
    // straight afterwards, since a refusal keeps the step and raises a box.
    void Forward() { Put(C::eStepButtonCommand, C::kCommandNext); }
    uint32_t Current() const { return Common<uint32_t>(C::eStepID); }
    uint32_t StepOf(V::EStep step) const { return fret->GetStepNumber(step); }
    // The record outlives the wizard.
    CApp_PersistentInformation_FRET& Fret() const { return *record; }
    // Both dyes' settings stored, the donor's first; the donor is current again.
    void StoreBothDyes() {
        // Changing the mode stores the dye being left, so going to 1 stores the donor and going
        // back to 0 stores the acceptor. The first change is refused unless the instrument shows
        // exactly one channel, so tests alter the channel count after this call.
        Put(E::eCurDyeScanMode, int32_t(1));
        Put(E::eCurDyeScanMode, int32_t(0));
    }
    void ToBleachPage() {
        StoreBothDyes();
        Forward();
        ASSERT_EQ(Current(), StepOf(V::eSetBleachConfig));
    }
    // Turns step names into the numbers the validator gave them, so that expected orders can be
    // written without relying on those numbers.
    std::vector<uint32_t> Order(std::initializer_list<V::EStep> steps) const {
        std::vector<uint32_t> order;
        for (V::EStep step : steps)
            order.push_back(StepOf(step));
        return order;
    }

    // Declared before the validator, so that even without TearDown the validator, destroyed in
    // reverse order of declaration, goes first.
    std::unique_ptr<CLSubjectOwner> fretOwner;
    std::unique_ptr<V> fret;
    CApp_PersistentInformation_FRET* record = nullptr;
};

TEST_F(FretValidatorTest, TheStepsAreCreatedInTheirOrderAndTheRegulatorInsertsThePreBleachScan) {
    // The numbers follow creation and not the run: the scan after the bleach is number 4 although
    // it runs after the bleach, number 5. Code that needs the running order has to use
    // GetStepOrder.
    EXPECT_EQ(Order({V::eSetDonor, V::eSetBleachConfig, V::eScanDonorAcceptor_Pre, V::eScanDonorAcceptor_Post,
                     V::eBleach_ROI, V::ePreBleach_ROI, V::eEvaluation}),
              (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    const auto unregulated = Order({V::eSetDonor, V::eSetBleachConfig, V::eScanDonorAcceptor_Pre,
                                    V::eBleach_ROI, V::eScanDonorAcceptor_Post, V::eEvaluation});
    EXPECT_EQ(fret->GetStepOrder(), unregulated);
    // Steps 1, 2 and 7 are the dye page, the bleach page and the evaluation. The acquisition steps
    // are missing from the table.
    EXPECT_EQ(Common<std::vector<uint32_t>>(C::eAccessableStepTable), (std::vector<uint32_t>{1, 2, 7}));
    EXPECT_EQ(Current(), StepOf(V::eSetDonor));

    ToBleachPage();
    Put(E::eRegulator, true);
    EXPECT_EQ(fret->GetStepOrder(), unregulated) << "rebuilt at the next validation";
    // Besides setting the level, this write gives the validator the pass in which it takes up the
    // regulator and rebuilds the order.
    Put(E::eIntensityLevel, 0.3);
    EXPECT_EQ(fret->GetStepOrder(),
              Order({V::eSetDonor, V::eSetBleachConfig, V::eScanDonorAcceptor_Pre, V::ePreBleach_ROI,
                     V::eBleach_ROI, V::eScanDonorAcceptor_Post, V::eEvaluation}));
    EXPECT_DOUBLE_EQ(Fret().intensityLevel, 0.3);
    Put(E::eRegulator, false);
    // Again a further write, so that the order is rebuilt after the regulator was switched off.
    Put(E::eIntensityLevel, 0.4);
    EXPECT_EQ(fret->GetStepOrder(), unregulated);
    EXPECT_EQ(Current(), StepOf(V::eSetBleachConfig));
}

TEST_F(FretValidatorTest, TheDyeStepRefusesASetUpThatCannotBeAcquired) {
    // Each case opens a fresh wizard, spoils one condition in arrange, and names the key of the
    // one warning expected from Next.
    struct SCase {
        const char* what;
        std::function<void()> arrange;
        const wchar_t* key;
    };
    const std::vector<SCase> cases{
        {"acceptor missing in donor mode", [] {}, L"__Wizard_Error_NoDonorSettings"},
        {"two donor channels",
         [this] {
             // Both dyes are stored while one channel is shown. With the count raised earlier, the
             // change to the acceptor would be refused and a different warning would appear.
             StoreBothDyes();
             scanner->confocalChannels = 2;
         },
         L"__Wizard_Error_ToMuchDonorChannels"},
        {"three acceptor channels",
         [this] {
             StoreBothDyes();
             // The acceptor is chosen while the count is still one, and the count is raised
             // afterwards, because the choice itself is refused at any other number.
             Put(E::eCurDyeScanMode, int32_t(1));
             scanner->confocalChannels = 3;
         },
         L"__Wizard_Error_ToMuchAcceptorChannels"},
        {"no viewer",
         [this] {
             StoreBothDyes();
             scanner->viewer = false;
         },
         L"__Wizard_Error_NoViewer"},
        {"no image",
         [this] {
             StoreBothDyes();
             scanner->activeImage = false;
         },
         L"__No_Image_Selected"},
        {"not xyz",
         [this] {
             StoreBothDyes();
             scanner->scanMode = L"xyt";
         },
         L"__FRET_Error_NoXYZ_Mode"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The record outlives the wizard, so dyes stored by the previous case would otherwise
        // still count as stored, which would hide a missing setting.
        Fret().Reset();
        scanner = std::make_shared<FakeWizardInstrument>();
        OpenFret();
        c.arrange();
        Forward();
        EXPECT_EQ(Current(), StepOf(V::eSetDonor));
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(c.key)});
    }

    // Offline, the dye step is always left.
    Put(E::eIsOfflineMode, true);
    // Nothing has taken back the last case's xyt mode, which was refused a moment ago, so it is
    // the offline mode that lets this command through.
    Forward();
    EXPECT_EQ(Current(), StepOf(V::eSetBleachConfig));
}

TEST_F(FretValidatorTest, TheDyeModeStoresTheLeftDyeAndAnOutOfRangeModeActsAsTheDonor) {
    EXPECT_TRUE(Value<bool>(E::eEnableConfigDialog));
    EXPECT_EQ(scanner->scanMode, CString(L"xyz")) << "set on entering";
    // The donor is the dye being left here, so its setting is written to its file and the
    // acceptor's is not yet stored.
    Put(E::eCurDyeScanMode, int32_t(1));
    EXPECT_TRUE(Fret().donorStored);
    EXPECT_FALSE(Fret().acceptorStored);
    EXPECT_EQ(Fret().currentDye, 1);
    EXPECT_TRUE(std::filesystem::exists(Fret().settingPaths[0].ToUtf8()));

    // Mode 5 is treated as 0 and written back as 0. It still counts as leaving the acceptor, which
    // is why the acceptor is stored by this write.
    Put(E::eCurDyeScanMode, int32_t(5));
    EXPECT_EQ(Fret().currentDye, 0);
    EXPECT_EQ(Value<int32_t>(E::eCurDyeScanMode), 0);
    EXPECT_TRUE(Fret().acceptorStored);
    EXPECT_EQ(scanner->executed.back(), Fret().settingPaths[0].Str()) << "the donor's setting shown again";

    // The value acts as a request and reads 0 again once it has been handled.
    Put(E::eDoLoadSaveConfig, int32_t(1));
    EXPECT_EQ(Value<int32_t>(E::eDoLoadSaveConfig), 0);
    scanner->scanRunning = true;
    // The bleach time has no part in this check. The write makes the validator notice that the
    // fake's scan is now running.
    Put(E::eBleachTimeCount, int32_t(3));
    EXPECT_FALSE(Value<bool>(E::eEnableConfigDialog)) << "while a scan runs";
}

// Acceptor chosen while the instrument shows other than one channel would store a donor setting no
// measurement can use: the choice is refused in its own words, nothing is stored and Donor stays chosen.
TEST_F(FretValidatorTest, AcceptorChosenWithOtherThanOneChannelIsRefusedAndStoresNothing) {
    // One value on either side of the single channel that is required. The same wizard serves both
    // passes, as a refusal leaves the mode and the record as they were.
    for (const LONG channels : {0, 2}) {
        SCOPED_TRACE(channels);
        scanner->confocalChannels = channels;
        Put(E::eCurDyeScanMode, int32_t(1));
        EXPECT_EQ(TakeBoxes(),
                  std::vector<std::wstring>{Warning(L"__FRET_Error_AcceptorChosenBeforeOneDonorChannel")});
        EXPECT_EQ(Value<int32_t>(E::eCurDyeScanMode), 0);
        EXPECT_EQ(Fret().currentDye, 0);
        EXPECT_FALSE(Fret().donorStored);
    }
}

TEST_F(FretValidatorTest, LeavingTheDyeStepFromDonorModeMakesBothSettingsTheSequentialMethods) {
    Put(E::eCurDyeScanMode, int32_t(1));
    Put(E::eCurDyeScanMode, int32_t(0));
    // Storing the dyes has already sent notices and applied settings. Both lists are emptied so
    // that the checks below see the effects of Next alone.
    DrainNotices();
    scanner->executed.clear();
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eSetBleachConfig));
    const std::wstring donor = Fret().settingPaths[0].Str();
    const std::wstring acceptor = Fret().settingPaths[1].Str();
    ASSERT_FALSE(scanner->executed.empty());
    // Had the acceptor been shown before the donor was stored, the donor's file would have
    // received the acceptor's setting.
    EXPECT_EQ(scanner->executed.front(), acceptor) << "donor stored first, then the acceptor shown";
    EXPECT_EQ(scanner->executed.back(), acceptor) << "the acceptor's setting applied at the end";
    EXPECT_EQ(scanner->sequentialMethods, (std::vector<std::wstring>{donor, acceptor}));
    EXPECT_TRUE(scanner->sequential);
    // The wizard was left in donor mode, yet the acceptor is the current dye afterwards, in line
    // with the setting that was applied last.
    EXPECT_EQ(Fret().currentDye, 1);
    EXPECT_EQ(Fret().lastPageLeft, eFretPageDyes);
    EXPECT_EQ(Fret().lastPageEntered, eFretPageBleach);
    EXPECT_NE(Fret().donorSetting.GetScannerSetting(), nullptr);
    EXPECT_NE(Fret().acceptorSetting.GetScannerSetting(), nullptr);
    EXPECT_EQ(DrainNotices(), std::vector<std::string>{"35007/35312"});
}

TEST_F(FretValidatorTest, TheBleachPageSavesOnlyAConfigurationWithRegionsAndCaptionsNextRun) {
    ToBleachPage();
    EXPECT_EQ(Common<CString>(C::eNextText), CString(L"Run"));
    EXPECT_TRUE(scanner->roiScan);
    EXPECT_TRUE(scanner->roiZoomIn);

    // Zero and minus one are different answers from the instrument: zero means that no region is
    // drawn, minus one that there is no region scan. Each has its own warning.
    scanner->bleachRegions = 0;
    Put(E::eDoCommand, eFRET_AB_SaveConfiguration);
    // A refused save takes the command back, so nothing is left that would be taken for a
    // permitted save. A permitted one stays set, as checked further down.
    EXPECT_EQ(Value<EFRET_AB_Command>(E::eDoCommand), eFRET_AB_None);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Error_NoROI")});
    scanner->bleachRegions = -1;
    Forward();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Error_NoROIScan")});

    scanner->bleachRegions = 1;
    Put(E::eDoCommand, eFRET_AB_SaveConfiguration);
    EXPECT_EQ(Value<EFRET_AB_Command>(E::eDoCommand), eFRET_AB_SaveConfiguration)
        << "left for the application";
    EXPECT_TRUE(scanner->roiScan) << "kept while saving";
    // Clears the pending command in place of the application before the wizard goes on.
    Put(E::eDoCommand, eFRET_AB_None);
    Forward();
    EXPECT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Pre));
    EXPECT_EQ(Common<CString>(C::eNextText), CString(L"Next"));
    EXPECT_TRUE(Fret().bleachStored);
    // The region scan belongs to the bleach page, and the dye scan that follows runs with it
    // switched off.
    EXPECT_FALSE(scanner->roiScan);
}

TEST_F(FretValidatorTest, SavingWritesTheFiveCompanionFilesAndShowsAFailedSave) {
    ToBleachPage();
    // Leaving the bleach page stores the bleach settings, so that all five companions have
    // something to be written from.
    Forward();
    const std::filesystem::path folder = UserSettings() / "fret-config";
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "Mine.xml").string());
    ASSERT_TRUE(fret->SaveConfiguration(path));
    std::stringstream xml;
    xml << std::ifstream(folder / "Mine.xml").rdbuf();
    for (const char* name : {"Donor.IPS", "Acceptor.IPS", "Bleach.IPS", "BLaser.IPS", "BleachRois.roi"}) {
        // The main file refers to its companions by name and they lie beside it, so both the entry
        // and the file are checked.
        EXPECT_NE(xml.str().find(name), std::string::npos) << name;
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    EXPECT_NE(xml.str().find("FRETExperimentFiles"), std::string::npos);
    EXPECT_TRUE(TakeBoxes().empty());

    // The folder does not exist, so the save cannot succeed, and it must report that in exactly
    // one box.
    EXPECT_FALSE(fret->SaveConfiguration(CString::FromUtf8((folder / "missing" / "Mine.xml").string())));
    EXPECT_EQ(TakeBoxes().size(), 1u);

    // A companion that cannot be written leaves no main file for the loader to find and refuse.
    const std::filesystem::path blocked = UserSettings() / "fret-blocked";
    // This creates a directory with the name of a companion file, so that the file of that name
    // cannot be written.
    std::filesystem::create_directories(blocked / "Acceptor.IPS");
    EXPECT_FALSE(fret->SaveConfiguration(CString::FromUtf8((blocked / "Mine.xml").string())));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(blocked / "Mine.xml"));
}

TEST_F(FretValidatorTest, LoadingReadsASavedConfigurationOnlyInTheDyeStep) {
    ToBleachPage();
    // A value picked for this test, so that finding 7 again after the reset shows it came from the
    // file.
    Put(E::eBleachAverageNumber, int32_t(7));
    Forward();
    const std::filesystem::path folder = UserSettings() / "fret-load";
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "Saved.xml").string());
    ASSERT_TRUE(fret->SaveConfiguration(path));
    // Outside the dye step the call returns true even for a file that does not exist, so true does
    // not prove that something was loaded.
    EXPECT_TRUE(fret->LoadConfiguration(CString::FromUtf8((folder / "none.xml").string())))
        << "ignored outside the dye step";

    // With the record emptied, everything found in it after the load must have been read from the
    // saved files.
    Fret().Reset();
    Put(C::eStepButtonCommand, C::kCommandBack);
    ASSERT_EQ(Current(), StepOf(V::eSetDonor));
    ASSERT_TRUE(fret->LoadConfiguration(path));
    EXPECT_TRUE(Fret().donorStored && Fret().acceptorStored && Fret().bleachStored &&
                Fret().bleachLaserStored);
    EXPECT_EQ(Fret().bleachAverageNumber, 7);
    EXPECT_EQ(Value<int32_t>(E::eBleachAverageNumber), 7);
    EXPECT_TRUE(std::filesystem::exists(Fret().settingPaths[2].ToUtf8())) << "the bleach's working copy";
    EXPECT_EQ(scanner->executed.back(), Fret().settingPaths[size_t(Fret().currentDye)].Str())
        << "the current dye's setting, in full";

    // The second argument starts with the element's name, followed by its attributes. The files go
    // into the folder of the good configuration, so the companions they name do exist there.
    const auto write = [&](const char* name, const std::string& attributes) {
        std::ofstream(folder / name) << "<?xml version=\"1.0\"?><" << attributes << "/>";
        return CString::FromUtf8((folder / name).string());
    };
    // Holds the four entries shared by the bad files. The regions and the average number are added
    // by each case, which lets a case leave one out or spoil it.
    const std::string files =
        " Donor=\"Donor.IPS\" Acceptor=\"Acceptor.IPS\" Bleach=\"Bleach.IPS\" BleachLaser=\"BLaser.IPS\"";
    Fret().Reset();
    // Three files with one flaw each: a wrong root element, a missing entry for the regions, and a
    // regions path that leads out of the folder.
    EXPECT_FALSE(fret->LoadConfiguration(
        write("root.xml",
              "FRAPExperimentFiles" + files + " BleachRois=\"BleachRois.roi\" BleachAverageNumber=\"2\"")));
    EXPECT_FALSE(fret->LoadConfiguration(
        write("short.xml", "FRETExperimentFiles" + files + " BleachAverageNumber=\"2\"")));
    EXPECT_FALSE(fret->LoadConfiguration(write(
        "outside.xml", "FRETExperimentFiles" + files + " BleachRois=\"../x.roi\" BleachAverageNumber=\"2\"")))
        << "companions only beside the file";
    // A refused file must leave the record as it was, here empty.
    EXPECT_FALSE(Fret().donorStored);
}

TEST(FretProgressWeights, TheRunsFramesAreSharedOutWithTheRegulatedBleachAsFourFrames) {
    using Pre = CApp_WizSubValidator_FRETScanDonorAcceptor_Pre;
    // Inputs are the frames of a dye scan, the frames of the bleach and the regulator, followed by
    // the expected shares in order.
    struct SCase {
        int32_t dye, bleach;
        bool regulated;
        std::vector<std::pair<CString, double>> weights;
    };
    // Regulated with 2 dye frames: 4 + 2 + 4 + 4 = 14, where the bleach counts as 4 whatever its
    // own number, here 99. Unregulated with 1 dye frame and 10 bleach frames: 2 + 10 + 2 = 14,
    // without a share for the reference scan.
    const std::vector<SCase> cases{
        {2,
         99,
         true,
         {{L"Pre", 4 / 14.0}, {L"PreBleach", 2 / 14.0}, {L"Bleach", 4 / 14.0}, {L"Post", 4 / 14.0}}},
        {1, 10, false, {{L"Pre", 2 / 14.0}, {L"Bleach", 10 / 14.0}, {L"Post", 2 / 14.0}}},
    };
    for (const SCase& c : cases) {
        const auto weights = Pre::ProgressWeights(c.dye, c.bleach, c.regulated);
        // An ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(weights.size(), c.weights.size());
        for (size_t i = 0; i < weights.size(); ++i) {
            EXPECT_EQ(weights[i].first, c.weights[i].first);
            EXPECT_DOUBLE_EQ(weights[i].second, c.weights[i].second);
        }
    }
}

TEST_F(FretValidatorTest, TheDyeScansRunUnderANewMeasurementIdAndMoveOnWhenTheyEnd) {
    ToBleachPage();
    scanner->scanAccepted = false;
    Forward();
    EXPECT_EQ(Current(), StepOf(V::eSetBleachConfig)) << "a scan the engine refuses is not entered";
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__Wizard_Error_ScanNotStarted")});
    // The measurement id appears once a scan has been accepted, so a refused start leaves no id
    // without images behind.
    EXPECT_TRUE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());

    scanner->scanAccepted = true;
    // Remembered before the start, as the check is for one more progress start and not for a fixed
    // number.
    const int32_t starts = Common<int32_t>(C::eStartProgressCount);
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Pre));
    EXPECT_EQ(scanner->singleScans, 1);
    EXPECT_TRUE(scanner->sequential);
    EXPECT_FALSE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());
    EXPECT_EQ(Common<int32_t>(C::eStartProgressCount), starts + 1);
    EXPECT_FALSE(Common<bool>(C::eEnableScanStopButton));
    const CLSubject relations = Common<CLSubject>(C::eScanProgressRelations);
    double pre = 0, bleach = 0;
    EXPECT_TRUE(relations.GetValueByName(L"Pre", pre));
    EXPECT_TRUE(relations.GetValueByName(L"Bleach", bleach));
    // One dye frame and one bleach frame give 2 + 1 + 2 = 5, so each dye scan takes 2 / 5 and the
    // bleach 1 / 5.
    EXPECT_DOUBLE_EQ(pre, 2 / 5.0);
    EXPECT_DOUBLE_EQ(bleach, 1 / 5.0);
    EXPECT_FALSE(relations.HasParam(L"PreBleach"));

    Forward();
    EXPECT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Pre)) << "busy until the scan ends";
    // No command is needed here: the end of the scan itself moves the wizard on and starts the
    // next acquisition.
    Put(C::eScanEndCount, Common<int32_t>(C::eScanEndCount) + 1);
    EXPECT_EQ(Current(), StepOf(V::eBleach_ROI));
    // The two dye methods run in sequence in the scans before and after the bleach, while the
    // bleach runs without sequential mode and must switch it off.
    EXPECT_FALSE(scanner->sequential);
    EXPECT_EQ(scanner->continuousScans, 1) << "the bleach";

    Put(C::eScanEndCount, Common<int32_t>(C::eScanEndCount) + 1);
    ASSERT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Post));
    EXPECT_EQ(scanner->singleScans, 2);
    EXPECT_TRUE(scanner->sequential);
    Put(C::eScanEndCount, Common<int32_t>(C::eScanEndCount) + 1);
    EXPECT_EQ(Current(), StepOf(V::eEvaluation));
    EXPECT_EQ(Fret().lastPageEntered, eFretPageEvaluation);
    EXPECT_FALSE(Common<bool>(C::eNextAllowed));
}

TEST_F(FretValidatorTest, ARegulatedRunNamesEachImageAndBleachesDownToTheReferenceLevel) {
    // Every sample is 100, so the mean inside the region is 100 whichever pixels the square
    // covers. The image carries no tag and serves as the one in the viewer.
    AddImage({100}, 8, CString(), 0);
    scanner->bleachSet.push_back(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
    ToBleachPage();
    Put(E::eRegulator, true);
    Put(E::eIntensityLevel, 0.5);
    // Set after the dyes are stored and before Next, so that it is the bleach that starts out with
    // two detectors.
    scanner->confocalChannels = 2;
    Forward();
    ASSERT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Pre));
    EXPECT_EQ(scanner->confocalChannels, 1) << "the bleach keeps its first detector only";
    ASSERT_NE(Fret().singleAotfRoi, nullptr);
    EXPECT_TRUE(Fret().singleAotfRoi->HasAttachment(u"AOTF_SETTING", u"Quorvel"));
    // Kept from the start of the run, as the tags of all its images must carry this same id.
    const CString measurement = Value<CString>(E::eCurrentMeasurementID);
    EndScan();
    // With the regulator on, a scan of the regions comes between the first dye scan and the
    // bleach, to measure the level from which bleaching starts.
    ASSERT_EQ(Current(), StepOf(V::ePreBleach_ROI));
    EXPECT_EQ(Value<CString>(E::eNameDonorAndAcceptorPre), CString(L"Experiment/DonorAcceptorPre_00"));
    EXPECT_EQ(scanner->singleScans, 2) << "the reference scan of the regions";
    EXPECT_TRUE(scanner->roiScan);
    EXPECT_EQ(scanner->executed.back(), Fret().settingPaths[3].Str()) << "the bleach-measuring settings";
    EXPECT_TRUE(Fret().zoomInBleach);
    EXPECT_EQ(scanner->reshapes, std::vector<size_t>{1}) << "the zoomed regions take the bleach set";

    // Created after the run has started, so it records what is published from the end of the
    // reference scan onwards.
    CIgnoreRecorder ignores;
    EndScan();
    ASSERT_EQ(Current(), StepOf(V::eBleach_ROI));
    EXPECT_EQ(Value<CString>(E::eNameAcceptorBleach), CString(L"Experiment/ROIPreBleach_00"));
    // The mean inside the region times the intensity level.
    EXPECT_EQ(scanner->stopLevels, std::vector<double>{50.0});
    EXPECT_EQ(scanner->regulatedEntries, (std::vector<LONG>{0, 1}));
    EXPECT_EQ(scanner->continuousScans, 1);
    EXPECT_TRUE(Common<bool>(C::eEnableScanStopButton));
    // During the regulated bleach the two methods are the bleach's and the bleach-measuring
    // settings. After it the donor's and acceptor's must be put back, or the scan after the bleach
    // would use the wrong ones.
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{Fret().settingPaths[2].Str(), Fret().settingPaths[3].Str()}));
    EXPECT_EQ(ignores.flags, std::vector<bool>{true});

    EndScan();
    EXPECT_EQ(Current(), StepOf(V::eScanDonorAcceptor_Post));
    EXPECT_EQ(scanner->updatedMethods, std::vector<std::string>{Fret().settingPaths[1].ToUtf8() + "/1"})
        << "the acceptor's method again after the bleach's";
    // The reference scan and the bleach publish their names in the same parameter, so the later
    // name replaces the earlier one.
    EXPECT_EQ(Value<CString>(E::eNameAcceptorBleach), CString(L"Experiment/ROIBleach_00"));
    EXPECT_EQ(ignores.flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(scanner->regulatedEntries.back(), -1);
    EXPECT_FALSE(scanner->roiScan);
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{Fret().settingPaths[0].Str(), Fret().settingPaths[1].Str()}));
    EndScan();
    EXPECT_EQ(Current(), StepOf(V::eEvaluation));
    EXPECT_EQ(Value<CString>(E::eNameDonorAndAcceptorPost), CString(L"Experiment/DonorAcceptorPost_00"));
    const std::string id = measurement.ToUtf8();
    // One tag per finished scan, in running order. The reference scan and the bleach share role 2,
    // so the role alone does not tell these two images apart.
    EXPECT_EQ(scanner->tags, (std::vector<std::string>{
                                 "FRET_Acceptor_Bleach " + id + " 1", "FRET_Acceptor_Bleach " + id + " 2",
                                 "FRET_Acceptor_Bleach " + id + " 2", "FRET_Acceptor_Bleach " + id + " 3"}));
}

TEST_F(FretValidatorTest, AReferenceLevelThatCannotBeComputedIsShownAndKeepsTheRegionScan) {
    // A level of 1 or a negative one is refused as invalid, while a missing image has its own
    // message.
    const struct {
        const char* what;
        double level;
        bool image;
        const wchar_t* key;
    } cases[] = {{"level of 1", 1.0, true, L"__FRET_Error_NoValidImageData"},
                 {"negative level", -0.1, true, L"__FRET_Error_NoValidImageData"},
                 {"no image", 0.5, false, L"__FRET_Error_NoImage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wizard is closed before its record is emptied, because closing still reads the
        // record, for instance to decide whether the format zoom is switched on again.
        fret.reset();
        Fret().Reset();
        scanner = std::make_shared<FakeWizardInstrument>();
        if (c.image)
            AddImage({100}, 8, CString(), 0);
        scanner->bleachSet.push_back(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
        OpenFret();
        ToBleachPage();
        Put(E::eRegulator, true);
        Put(E::eIntensityLevel, c.level);
        Forward();
        EndScan();
        ASSERT_EQ(Current(), StepOf(V::ePreBleach_ROI));
        // Drops what came up on the way here, so that the next check sees the boxes of the second
        // scan's end alone.
        TakeBoxes();
        EndScan();
        // Without a level there is nothing to stop the bleach at, so the wizard stays in the step
        // and no bleach scan is started.
        EXPECT_EQ(Current(), StepOf(V::ePreBleach_ROI));
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(c.key)});
        EXPECT_TRUE(scanner->stopLevels.empty());
        // Shown once: the step no longer moves on by itself.
        Put(E::eBleachTimeCount, int32_t(2));
        EXPECT_TRUE(TakeBoxes().empty());
        EXPECT_EQ(scanner->continuousScans, 0);
        // The images are released in each pass, because the next pass replaces the instrument that
        // owns them.
        scanner->shownImage = nullptr;
        scanner->images.clear();
    }
}

TEST_F(FretValidatorTest, AnUnregulatedBleachRepeatsItsFramesInTheRegionsCopiedToTheScanSet) {
    // The engine cannot zoom in on a region here.
    scanner->roiZoomPossible = false;
    scanner->bleachSet.push_back(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
    // The dyes are scanned with 3 frames and 2 lines averaged over 4 sections.
    scanner->averaging = {3, 2, 4};
    ToBleachPage();
    // The product of all three averages: 3 x 2 x 4 = 24.
    EXPECT_EQ(Fret().dyeFrameProduct, 24);
    Put(E::eBleachAverageNumber, int32_t(6));
    scanner->confocalChannels = 2;
    Forward();
    EXPECT_FALSE(Fret().zoomInBleach);
    // The bleach page cuts the detectors to one and sets its own averaging. The dye scan that
    // follows needs the dyes' averaging back, which the next check confirms.
    EXPECT_EQ(scanner->confocalChannels, 1);
    EXPECT_EQ(scanner->averaging, (CApp_WizardInstrument::SAveraging{3, 2, 4})) << "the dyes' again";
    const CLSubject relations = Common<CLSubject>(C::eScanProgressRelations);
    double pre = 0;
    EXPECT_TRUE(relations.GetValueByName(L"Pre", pre));
    // 2 x 24 of the 4 x 24 + 4 x 2 x 6 frames of the run.
    EXPECT_DOUBLE_EQ(pre, 48.0 / 144.0);
    EndScan();
    // Without the regulator there is no reference scan, and the end of the first dye scan leads
    // straight to the bleach.
    ASSERT_EQ(Current(), StepOf(V::eBleach_ROI));
    // The bleach average number is handed on as the number of repeats, 6 here.
    EXPECT_EQ(scanner->bleachIterations, 6);
    EXPECT_EQ(scanner->setsCopiedTo, std::vector<int32_t>{10});
    EXPECT_TRUE(scanner->reshapes.empty());
    EXPECT_TRUE(scanner->regulatedEntries.empty());
}

TEST_F(FretValidatorTest, TheEvaluationComputesEfficiencyAndMergeAndShowsTheViewersMeasurement) {
    // Donor 60 before and 100 after the bleach: an efficiency of 1 - 60 / 100.
    CNDMultiDimImage* pre = AddImage({60, 30}, 8, L"M1", eFretImagePre);
    AddImage({100, 5}, 8, L"M1", eFretImagePost);
    // Takes no part in the efficiency, but the report further down cannot be written for a
    // measurement without a bleach image.
    AddImage({40}, 8, L"M1", eFretImageBleach);
    scanner->bleachSet.push_back(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
    ToBleachPage();
    // No scan has run here to assign an id, so the test names the measurement whose images it made
    // and then jumps straight to the evaluation.
    Put(E::eCurrentMeasurementID, CString(L"M1"));
    Put(C::eStepID, StepOf(V::eEvaluation));
    ASSERT_EQ(Current(), StepOf(V::eEvaluation));

    CNDMultiDimImage* efficiency = Tagged(L"M1", eFretImageEfficiency);
    ASSERT_NE(efficiency, nullptr);
    EXPECT_EQ(efficiency->GetName(), CString(L"FRET_Eff_00"));
    EXPECT_EQ(Value<CString>(E::eNameFRET_Eff), CString(L"FRET_Eff_00"));
    EXPECT_NEAR(Efficiency(*efficiency), 0.4, 1e-6);
    CNDMultiDimImage* merge = Tagged(L"M1", eFretImageMerge);
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->GetName(), CString(L"FRET_Merge_00"));
    // Two channels before and two after the bleach make four.
    EXPECT_EQ(GetImageChannelCount(merge), 4) << "both images' channels side by side";
    // The largest value of an 8-bit image. The 12-bit images below give 4095.
    EXPECT_EQ(Value<int32_t>(E::eMaximumImageValue), 255);

    // The pre-bleach image is shown: its measurement's channels fill the views.
    scanner->shownImage = pre;
    // Makes the validator look at the viewer again, since assigning the fake's shown image
    // announces nothing.
    Put(E::eBleachTimeCount, int32_t(2));
    EXPECT_EQ(Value<CString>(E::eCurrentMeasurementID), CString(L"M1"));
    const SImageDescription shownEfficiency = Value<SImageDescription>(E::eViewerImageDescription_Eff);
    const CNDMultiDimImage* efficiencyView =
        CApp_ImageManager::GetInstance()->GetImage(shownEfficiency.firstReference);
    ASSERT_NE(efficiencyView, nullptr);
    EXPECT_EQ(shownEfficiency.name, efficiency->GetName());
    // The first channel of each image is the donor and the second the acceptor, so the views show
    // 60 and 30 from before the bleach and 100 and 5 from after it.
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_DonorPre), 60);
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_AcceptorPre), 30);
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_DonorPost), 100);
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_AcceptorPost), 5);
    EXPECT_EQ(Value<SImageDescription>(E::eViewerImageDescription_DonorPre).name, pre->GetName());

    // The bleach regions are published for the region analysis and the decorator.
    const auto regions = Common<TCApp_ResourceManager<CApp_ROISet>::SResourceDescription>(C::eROISetDesc);
    CApp_ROISet* set = GetROISetManager().GetObject(regions.id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetROIContainer().GetROICount(), 1);

    // The validator describes the measurement's images before and at the bleach.
    KetraVessamo::CXML_DOMDocument document;
    KetraVessamo::CXML_DOMNode brief =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
    EXPECT_TRUE(fret->WriteReport(brief));
    KetraVessamo::CVeskString text;
    brief.GetNodeAsString(text);
    EXPECT_NE(VeskStringToString(text).ToUtf8().find("ScanInfos"), std::string::npos);
    EXPECT_TRUE(TakeBoxes().empty());

    // Another measurement's 12-bit images, shown offline: nothing is computed, the views follow.
    Put(C::eStepID, StepOf(V::eSetDonor));
    CNDMultiDimImage* other = AddImage({600, 300}, 12, L"M2", eFretImagePre);
    AddImage({1000, 50}, 12, L"M2", eFretImagePost);
    scanner->shownImage = other;
    Put(E::eCurrentMeasurementID, CString(L"M2"));
    Put(E::eIsOfflineMode, true);
    Put(C::eStepID, StepOf(V::eEvaluation));
    ASSERT_EQ(Current(), StepOf(V::eEvaluation));
    EXPECT_EQ(Value<int32_t>(E::eMaximumImageValue), 4095);
    // Both images needed for an efficiency are there, so it is the offline mode that keeps it from
    // being computed, and its view is published empty.
    EXPECT_EQ(Tagged(L"M2", eFretImageEfficiency), nullptr);
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_DonorPre), 600);
    EXPECT_EQ(ShownValue(E::eViewerImageDescription_AcceptorPost), 50);
    EXPECT_EQ(Value<SImageDescription>(E::eViewerImageDescription_Eff), SImageDescription());
    // Drops earlier boxes so that the report's own message stands alone below.
    TakeBoxes();
    EXPECT_FALSE(fret->WriteReport(brief)) << "no bleach image in this measurement";
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No valid data for creating a report"});

    // An image of no FRET measurement empties the id and the views.
    scanner->shownImage = AddImage({1}, 8, CString(), 0);
    Put(E::eBleachTimeCount, int32_t(3));
    EXPECT_TRUE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());
    for (size_t view : {E::eViewerImageDescription_DonorPre, E::eViewerImageDescription_AcceptorPost})
        EXPECT_EQ(Value<SImageDescription>(view), SImageDescription());
}

TEST_F(FretValidatorTest, FormatZoomInIsOffWhileTheWizardIsOpenAndRestoredOnlyWhenRecorded) {
    // The zoom is looked at when a wizard opens, so the one from SetUp is closed before the flag
    // is set.
    fret.reset();
    scanner->formatZoomIn = true;
    OpenFret();
    EXPECT_FALSE(scanner->formatZoomIn);
    EXPECT_TRUE(Fret().formatZoomInWasOn);
    fret.reset();
    EXPECT_TRUE(scanner->formatZoomIn);

    // Clears the note that the zoom was on. If it stayed, closing the second wizard would switch
    // on a zoom that was off when it opened.
    Fret().Reset();
    scanner->formatZoomIn = false;
    OpenFret();
    fret.reset();
    EXPECT_FALSE(scanner->formatZoomIn);
}

TEST_F(FretValidatorTest, ClosingHandsTheInstrumentBackWithoutTheWizardsScansAndFiles) {
    ToBleachPage();
    Put(E::eRegulator, true);
    Forward();
    // A running scan, two leftover scan regions and a sequential method file are set up by hand,
    // so that closing has each of them to clear away.
    scanner->scanRunning = true;
    scanner->scanRois = 2;
    std::ofstream(Fret().sequentialMethodPath.ToUtf8()) << "x";
    // Created after the run has started, so that just the flag published by closing is recorded.
    CIgnoreRecorder ignores;
    // Destroying the validator is what hands the instrument back. No command or step change comes
    // before it.
    fret.reset();
    EXPECT_EQ(scanner->stops.size(), 1u);
    EXPECT_FALSE(scanner->sequential);
    EXPECT_TRUE(scanner->sequentialMethods.empty());
    EXPECT_FALSE(scanner->roiScan);
    EXPECT_EQ(scanner->scanRois, 0);
    EXPECT_FALSE(std::filesystem::exists(Fret().sequentialMethodPath.ToUtf8()));
    EXPECT_EQ(ignores.flags, std::vector<bool>{false}) << "closed during the regulated acquisition steps";
}

} // namespace
