/*
 * Runs the application root with its hardware, scanner, job and calibration models over a
 * simulated instrument, partly through direct calls and partly by member name as an automation
 * client would. The fixture registers the type library and adds three galvos before a test brings
 * the root up with Initialize. Root, environments and message texts are shared by the whole
 * process, so TearDown releases them after each test. The tests follow bring-up and shutdown, a
 * device that fails, single scans, stored instrument settings, look-up tables and shutters, and
 * they check that a refused call leaves the state as it was.
 */
#include "automation/ModelApplication.h"

#include "automation/MirellTypeLib.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/support/ModelHighLevelXYZCalibration.h"
#include "automation/tests/ScannedExperiment.h"
#include "automation/tests/UnreachableDevice.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// The root over the simulated instrument, which it brings up itself.
class RootOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    RootOnInstrumentTest() : SimulatedInstrumentTest(u"automation_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
    }
    void TearDown() override {
        // The root lets go first, while the environments and the simulated instrument under it
        // still exist; the instrument goes last.
        CModelApplication::Disconnect();
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        // Texts that one test loaded would otherwise still be found by the next.
        CLMessageTable::Clear();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // The program's message texts, as the shell loads them at start-up.
    void LoadMessageTexts(const std::string& lines) {
        const std::filesystem::path texts = Root() / "texts.txt";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when it is loaded. A line holds the code, a tab and the text, in which a bar marks the
        // place of the parameter.
        std::ofstream(texts) << lines;
        CLMessageManager::GetInstance()->LoadMessageTexts(texts.c_str(), OwnMessageTokens());
    }
    static IMirell* Application() { return CModelApplication::GetInstance()->GetInterface(); }
    CDevice* AddUnreachableDevice(const wchar_t* name) {
        // The container takes over the device. The returned pointer does not own it and is good
        // only as long as the container keeps it.
        CDevice* device = GetDeviceTreeContainer()->AddDevice(nullptr, CDeviceOwner(new UnreachableDevice));
        device->SetName(name);
        return device;
    }
};

// There is no separate run state to keep in step: the answer follows the dialog's shown flag in
// both directions.
TEST_F(RootOnInstrumentTest, TheXYZCalibrationRunsWhileItsDialogIsShown) {
    CModelApplication* root = CModelApplication::GetInstance();
    EXPECT_FALSE(root->IsXYZCalibrationRunning());
    root->GetXYZCalibration()->SetShown(true);
    EXPECT_TRUE(root->IsXYZCalibrationRunning());
    root->GetXYZCalibration()->SetShown(false);
    EXPECT_FALSE(root->IsXYZCalibrationRunning());
}

TEST_F(RootOnInstrumentTest, TheModelsExistFromConstructionAndComeUpWithTheInstrument) {
    CModelApplication* root = CModelApplication::GetInstance();
    const CModel* models[] = {root->GetHardware(), root->GetScanner(), root->GetJobs(),
                              root->GetXYZCalibration()};
    // The models and their parent links are there before Initialize, so pointers taken now stay
    // usable across bring-up and shutdown.
    for (const CModel* model : models) {
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetParent(), root);
    }
    EXPECT_FALSE(root->GetJobs()->HasJobs());
    EXPECT_FALSE(root->GetScanner()->IsReady());

    // Every device comes up: no error, and a second run finds the jobs already made.
    EXPECT_NO_THROW(root->Initialize());
    EXPECT_NO_THROW(root->Initialize());
    EXPECT_TRUE(root->IsInitialized());
    EXPECT_TRUE(root->GetScanner()->IsReady());
    EXPECT_TRUE(root->GetHardware()->IsInitialized());
    EXPECT_TRUE(root->GetHardware()->GetPanelbox()->IsInitialized());
    CModelJobs* jobs = root->GetJobs();
    EXPECT_EQ(jobs->FindJob(4)->GetDisplayName().GetString(), std::wstring(L"Autogain"));
    // Null is the answer for a number without a job, so a caller has to check before using the
    // result.
    EXPECT_EQ(jobs->FindJob(5), nullptr);

    root->DeInitialize();
    // The job list object outlives the shutdown and only loses its jobs, which is why the pointer
    // taken earlier may still be asked.
    EXPECT_FALSE(jobs->HasJobs());
    EXPECT_FALSE(root->IsInitialized());
}

TEST_F(RootOnInstrumentTest, OneFailedDeviceIsNamedInTheErrorAfterTheModelsCameUp) {
    LoadMessageTexts("E_PHD_DEVICEERROR\tDevices not initialised: |\n");
    // Added before Initialize so that the bring-up meets it.
    CDevice* unreachable = AddUnreachableDevice(L"Unreachable Device");

    const Outcome initialized = CallByName(Application(), u"Initialize", DISPATCH_METHOD, {});
    // Through IDispatch a thrown error arrives as DISP_E_EXCEPTION with its text in the
    // description. The bar in the loaded text has been replaced by the device's name.
    EXPECT_EQ(initialized.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(initialized.description, L"Devices not initialised: Unreachable Device");
    EXPECT_FALSE(unreachable->IsInitialized());
    CModelApplication* root = CModelApplication::GetInstance();
    // The root counts as initialised although its call reported an error; only the hardware and
    // its panel box keep the failure.
    EXPECT_TRUE(root->WaitForInitialized(0));
    EXPECT_TRUE(root->IsInitialized());
    EXPECT_TRUE(root->GetScanner()->IsReady());
    EXPECT_FALSE(root->GetHardware()->IsInitialized());
    EXPECT_FALSE(root->GetHardware()->GetPanelbox()->IsInitialized());

    // The hardware object is still handed out and answers, so a client can go on with the devices
    // that did come up.
    Outcome hardware = GetProperty(Application(), u"Hardware");
    ASSERT_EQ(hardware.hr, S_OK);
    ASSERT_NE(hardware.result.pdispVal, nullptr);
    Outcome systemType = GetProperty(hardware.result.pdispVal, u"SystemType");
    EXPECT_EQ(systemType.hr, S_OK);

    // Shutting down reaches every model and clears the flag whatever they answer.
    EXPECT_EQ(CallByName(Application(), u"DeInitialize", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_FALSE(root->IsInitialized());
}

// Without an experiment to scan into the scan is an error rather than a success that did nothing.
TEST_F(RootOnInstrumentTest, TheRootHandsOutItsScannerWhoseSingleScanWaitsForTheJobsEnd) {
    CRecordingScanEngine engine;
    CModelApplication* root = CModelApplication::GetInstance();
    root->Initialize();

    Outcome scanner = GetProperty(Application(), u"Scanner");
    ASSERT_EQ(scanner.hr, S_OK);
    ASSERT_EQ(scanner.result.vt, VT_DISPATCH);
    // With -1 the call returns only after the scan job has ended, so the checks that follow need
    // no waiting.
    const auto scanSingle = [&] {
        return CallByName(scanner.result.pdispVal, u"StartSingleScan", DISPATCH_METHOD,
                          {COleVariant(LONG(-1))});
    };
    const Outcome refused = scanSingle();
    EXPECT_TRUE(FAILED(refused.hr));
    EXPECT_EQ(refused.description, L"No experiment to scan into!");
    // The refusal comes before the engine is touched: no scan mode was set.
    EXPECT_TRUE(engine.CallsOf({"mode "}).empty());

    CScannedExperiment experiment;
    // The root keeps a bare pointer to a local object here, so it is taken back below, before the
    // experiment goes out of scope.
    root->SetActiveDocument(&experiment);
    ASSERT_EQ(scanSingle().hr, S_OK);
    EXPECT_FALSE(root->GetJobs()->IsBusy());
    EXPECT_EQ(engine.CallsOf({"mode "}), std::vector<std::string>{"mode 2"});
    // A single scan leaves exactly one image, and the numbering starts at 000.
    EXPECT_EQ(experiment.Names(), std::vector<std::wstring>{L"Image000"});
    root->SetActiveDocument(nullptr);
    // Makes the recording engine report a running scan, so that StopScan has something to stop.
    engine.scanState = 1;
    EXPECT_EQ(CallByName(scanner.result.pdispVal, u"StopScan", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(engine.CallsOf({"stop scan"}), std::vector<std::string>{"stop scan"});
    root->DeInitialize();
}

// Out-parameters as a client passes them.
COleVariant Reference(BSTR* text) {
    // The variant only points at the caller's variable, which has to outlive the call. A string
    // stored there belongs to the caller, who frees it.
    COleVariant reference;
    reference.vt = VT_BYREF | VT_BSTR;
    reference.pbstrVal = text;
    return reference;
}
COleVariant Reference(LONG* value) {
    COleVariant reference;
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = value;
    return reference;
}

// A setting name and group as a client passes them.
std::vector<COleVariant> NameAndGroup(const wchar_t* name, LONG group) {
    // Group 1 looks in the user's folder and group 2 in the company's, as the cases below show.
    return {COleVariant(name), COleVariant(group)};
}

// Saves one setting by name and two as files, then loads each and asks the root for the file, name
// and group it now works with.
TEST_F(RootOnInstrumentTest, SettingsStoredByNameLoadAgainAndTellTheirFolder) {
    CUserEnvironment::GetInstance().Initialize(false);
    CModelApplication::GetInstance()->Initialize();
    const std::filesystem::path user(CUserEnvironment::GetInstance().GetIPSFolder().Str());
    const std::filesystem::path company(CAppEnvironment::GetInstance().GetIPSPath().Str());
    // The files saved by path below need their folder to exist already.
    std::filesystem::create_directories(company);
    // Lies outside both setting folders, so loading it belongs to no group and reports 0.
    const std::filesystem::path elsewhere = Root() / "elsewhere.IPS";

    ASSERT_EQ(CallByName(Application(), u"SaveInstrumentParameterSetting", DISPATCH_METHOD,
                         {COleVariant(L"Standard")})
                  .hr,
              S_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(user / "Standard.IPS"));
    for (const std::filesystem::path& path : {company / "Shared.IPS", elsewhere})
        ASSERT_EQ(CallByName(Application(), u"SaveInstrumentParameterSettingAsFile", DISPATCH_METHOD,
                             {COleVariant(path.wstring().c_str())})
                      .hr,
                  S_OK);

    // One load and what it must leave behind: the file, the title, which is the file name without
    // its extension, and the group.
    struct Case {
        const char16_t* member;
        std::vector<COleVariant> arguments;
        std::filesystem::path file;
        const wchar_t* title;
        LONG group;
    };
    const Case cases[] = {
        {u"LoadInstrumentParameterSetting", NameAndGroup(L"Standard", 1), user / "Standard.IPS", L"Standard",
         1},
        {u"LoadInstrumentParameterSetting", NameAndGroup(L"Shared", 2), company / "Shared.IPS", L"Shared", 2},
        {u"LoadInstrumentParameterSettingFromFile",
         {COleVariant(elsewhere.wstring().c_str())},
         elsewhere,
         L"elsewhere",
         0},
    };
    for (const Case& loaded : cases) {
        SCOPED_TRACE(loaded.file.string());
        ASSERT_EQ(CallByName(Application(), loaded.member, DISPATCH_METHOD, loaded.arguments).hr, S_OK);
        // Fresh values for each case; -1 is no expected group, so an answer left over from the
        // case before cannot pass.
        BSTR file = nullptr, title = nullptr;
        LONG group = -1;
        EXPECT_EQ(CallByName(Application(), u"GetActualInstrumentParameterSettingFile", DISPATCH_METHOD,
                             {Reference(&file)})
                      .hr,
                  S_OK);
        EXPECT_EQ(std::filesystem::path(platform::BstrToWide(file)), loaded.file);
        EXPECT_EQ(CallByName(Application(), u"GetActualInstrumentParameterSettingName", DISPATCH_METHOD,
                             {Reference(&title), Reference(&group)})
                      .hr,
                  S_OK);
        EXPECT_EQ(platform::BstrToWide(title), loaded.title);
        EXPECT_EQ(group, loaded.group);
        // Both strings came back through out-parameters and are the test's to free.
        SysFreeString(file);
        SysFreeString(title);
    }
}

TEST_F(RootOnInstrumentTest, SettingNamesStayInsideTheirFolderAndNothingLoadsDuringAScan) {
    CUserEnvironment::GetInstance().Initialize(false);
    LoadMessageTexts("E_AL_CANNOTLOADIPS\tCannot load a setting while scanning\n");
    CModelApplication::GetInstance()->Initialize();
    // These would lead to the folder above, into a subfolder, to no name at all and to the parent
    // itself. Saving and loading must refuse each of them.
    for (const wchar_t* name : {L"../Outside", L"sub/Inner", L"", L".."}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        EXPECT_EQ(
            CallByName(Application(), u"SaveInstrumentParameterSetting", DISPATCH_METHOD, {COleVariant(name)})
                .hr,
            DISP_E_EXCEPTION);
        EXPECT_EQ(CallByName(Application(), u"LoadInstrumentParameterSetting", DISPATCH_METHOD,
                             NameAndGroup(name, 1))
                      .hr,
                  DISP_E_EXCEPTION);
    }
    const std::filesystem::path user(CUserEnvironment::GetInstance().GetIPSFolder().Str());
    // An error alone would not show that nothing was written, so the place that "../Outside"
    // points to is checked too.
    EXPECT_FALSE(std::filesystem::exists(user.parent_path() / "Outside.IPS"));

    CRecordingScanEngine engine;
    // State 1 makes the engine look busy without a real scan.
    engine.scanState = 1;
    // Neither setting exists in this test. The answer is still the text about scanning, so the
    // check for a running scan comes before the file is looked for.
    for (const auto& [member, arguments] : std::vector<std::pair<std::u16string, std::vector<COleVariant>>>{
             {u"LoadInstrumentParameterSetting", NameAndGroup(L"Standard", 1)},
             {u"LoadInstrumentParameterSettingFromFile", {COleVariant(L"/no/such.IPS")}}}) {
        const Outcome refused = CallByName(Application(), member, DISPATCH_METHOD, arguments);
        EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(refused.description, L"Cannot load a setting while scanning");
    }
    // The refused loads left no name behind as the current setting.
    EXPECT_EQ(CModelApplication::GetInstance()->GetHardware()->GetSettings()->GetSettingName(), CString());
}

// Counts the look-up table announcements that reach it on the publishing thread.
class CLutChanges : public CLSubscriber {
public:
    // The subscription lasts as long as the object, so only announcements made during its lifetime
    // are counted.
    CLutChanges() { Subscribe(typeid(TM_SCN_LutChanged), 0); }
    ~CLutChanges() override { Unsubscribe(typeid(TM_SCN_LutChanged)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

TEST_F(RootOnInstrumentTest, TheSettingsModelSwitchesShuttersAndSetsChannelLutsThroughTheScanner) {
    // In this fixture shutter 3 is the visible one; without others the UV and MP questions are
    // answered with false.
    AddShutter(3);
    CModelApplication* root = CModelApplication::GetInstance();
    root->Initialize();
    CModelSettings& settings = *root->GetHardware()->GetSettings();
    EXPECT_TRUE(settings.HasVisibleShutter());
    EXPECT_FALSE(settings.HasUVShutter());
    EXPECT_FALSE(settings.HasMPShutter());
    settings.SetVisibleShutter(true);
    EXPECT_TRUE(settings.GetVisibleShutter());
    // The settings model passes the switch on to the scanner, so both have to give the same
    // answer.
    EXPECT_TRUE(root->GetScanner()->GetVisibleShutter());
    settings.SetVisibleShutter(false);
    EXPECT_FALSE(root->GetScanner()->GetVisibleShutter());

    CScanND::GetInstance()->GetResponder().SetChannelLuts({{1, L"Green"}, {2, L"Red"}});
    CLutChanges changes;
    settings.SetChannelLut(2, L"Fire,Inverted");
    // One change makes one announcement, although the whole list is set behind it. Channel 1 keeps
    // its table.
    EXPECT_EQ(changes.count, 1);
    const CLutIdentifierArray expected = {{1, L"Green"}, {2, L"Fire,Inverted"}};
    EXPECT_EQ(settings.GetChannelLuts(), expected);
    // Caught by hand instead of with EXPECT_THROW, because the error's code is checked as well.
    try {
        settings.SetChannelLut(7, L"Blue");
        ADD_FAILURE() << "a channel without a LUT entry was accepted";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), E_AL_CANNOTSETLUT);
    }
    // The refused channel 7 was neither added nor did it disturb the two entries.
    EXPECT_EQ(settings.GetChannelLuts(), expected);
}

// Shutter 3 answers as visible and shutter 1 as UV. Both are added before Initialize, yet none is
// offered until the root has come up.
TEST_F(RootOnInstrumentTest, TheScannerOffersOnlyShuttersOfTheScanHeadOnceScanSettingsHaveArrived) {
    AddShutter(3);
    AddShutter(1);
    CModelApplication* root = CModelApplication::GetInstance();
    const CModelScanner& scanner = *root->GetScanner();
    EXPECT_FALSE(scanner.IsVisibleShutterAvailable());
    EXPECT_FALSE(scanner.IsUVShutterAvailable());
    EXPECT_FALSE(scanner.IsMPShutterAvailable());
    root->Initialize();
    EXPECT_TRUE(scanner.IsVisibleShutterAvailable());
    EXPECT_TRUE(scanner.IsUVShutterAvailable());
    EXPECT_FALSE(scanner.IsMPShutterAvailable());
}

TEST_F(RootOnInstrumentTest, HardwareShuttersOpenOnlyForVariantTrueAndAMissingShutterAnswersSFalse) {
    AddShutter(3);
    CModelApplication* root = CModelApplication::GetInstance();
    root->Initialize();
    const CComPtr<IDispatch> hardware =
        CComPtr<IDispatch>::Query(root->GetHardware()->GetInterface(), IID_IDispatch);

    // VARIANT_TRUE is -1, so this passes -1 as a LONG.
    EXPECT_EQ(PutProperty(hardware.Get(), u"VisibleShutter", COleVariant(LONG(VARIANT_TRUE))).hr, S_OK);
    EXPECT_TRUE(root->GetScanner()->GetVisibleShutter());
    const Outcome open = GetProperty(hardware.Get(), u"VisibleShutter");
    EXPECT_EQ(open.hr, S_OK);
    EXPECT_EQ(open.result.lVal, VARIANT_TRUE);
    // A 1 is not VARIANT_TRUE: the call succeeds but closes the shutter that was just opened.
    EXPECT_EQ(PutProperty(hardware.Get(), u"VisibleShutter", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_FALSE(root->GetScanner()->GetVisibleShutter());

    // S_FALSE is a success code, so a client sees no exception for a shutter the instrument lacks.
    EXPECT_EQ(PutProperty(hardware.Get(), u"UVShutter", COleVariant(LONG(VARIANT_TRUE))).hr, S_FALSE);
    EXPECT_EQ(GetProperty(hardware.Get(), u"UVShutter").hr, S_FALSE);
    EXPECT_FALSE(root->GetScanner()->GetUVShutter());
}

} // namespace
