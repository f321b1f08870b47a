/*
 * Runs autofocus searches and objective completion through the controller, with an autofocus
 * driver attached below it. The fixture writes configuration and data files and sets the answers
 * of a simulated server; the controller then reads the files during Initialize. The driver's
 * settings have to be made before that, because initialising passes them on. Searches are judged
 * by the drive's position, the calls the server received and the error text.
 */
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/Objective.h"
#include "drivers/stand/DrvSDKAutofocus.h"
#include "drivers/stand/tests/StandComponentFixture.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Folders.h"
#include "platform/plugins/standserver/StandServerApi.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Two holes with the order numbers 506001 and 506002. The lens data below has a row for the first
// one alone.
constexpr const char* kTurretData = "[TurretGlobal]\r\nDescription=Coded nosepiece\r\n[TurretOper]\r\n"
                                    "TableLength=2\r\nColumnName=Control HoleID Lens Mag\r\n"
                                    "ControlName=Control\r\nUnits=HoleID\r\n"
                                    "O1=1,1,506001,0\r\nO2=2,2,506002,1\r\n"
                                    "TurretID=1\r\nInitialControlValue=1\r\n";

// Lens data keyed by the last six digits of the order numbers.
constexpr const char* kLensData =
    "[LensOper]\r\n"
    "ColumnName=Magnification Aperture FocusDistance FocusOffset RelBrightness Description Phase Icr ImmType "
    "CoverGlass\r\n"
    "ColumnUnit=x - mm um - - - - - mm\r\n"
    "ColumnFactor=1 100 1000 1 10 1 1 1 1 1\r\n"
    "506001=63 140 140 2 8 PL_APO_63x/1.40_OIL Ph3 D OIL 0.17\r\n";

// The stand of SDKFixture with a simulated turret, lens data and the stand-in's score server, an
// autofocus driver below the controller.
class ControllerAutofocusTest : public SDKFixture {
protected:
    void SetUp() override {
        SDKFixture::SetUp();
        CDeviceOwner created = CreateDeviceByClassName(L"CDrvSDKAutofocus");
        ASSERT_TRUE(created);
        // Ownership moves to the container; the pointer kept by the test is valid as long as the
        // container holds the device.
        autofocus = dynamic_cast<CDrvSDKAutofocus*>(container.AddDevice(controller, std::move(created)));
        ASSERT_TRUE(autofocus);
        autofocus->SetController(controller);
        CLMessageTable::Set(E_HW_INITIALIZATIONERROR, L"Stand not opened:");
        // A peak of height 0.0 leaves the scores flat, so a search finds no focus unless a test
        // sets a real peak.
        server.Call<void (*)(int32_t, int32_t, double)>("StandServerSetFocusPeak", 0, 1, 0.0);
        // An answer of 1 means success for both calls. Tests set one of them to 0 to make that
        // step fail.
        SetAnswer("FocOpen", 1);
        SetAnswer("FocControl103", 1);
        SetText("GetStandDescription", "TovaroNuvelo");
    }
    void TearDown() override {
        // The poll thread goes first, before the fixture removes the devices it may be polling.
        InstallPollThread(nullptr);
        SDKFixture::TearDown();
    }

    // The base configuration must exist first, since the following steps extend the files it
    // writes. The description ends up in the autofocus data file and decides whether the
    // controller reports an autofocus.
    void ConfigureAutofocus(const std::string& description = "MatroxAutofocus") {
        Configure(kKolmi2);
        std::string configuration = ReadAll(controller->ConfigurationFile());
        // Inserts the three components directly behind the section header; 17 is the length of
        // "[Configuration]" plus its line end.
        configuration.replace(configuration.find("[Configuration]\r\n") + 17, 0,
                              "Turret=TurKey COM2 0\r\nLens=LenKey COM2 3\r\nAutofocus=AfKey None 0\r\n");
        WriteAll(controller->ConfigurationFile(), configuration);
        // Each key named in the configuration leads to a section here, and from there to the
        // server and data file of the component.
        WriteAll(MicFile("psi.ini"),
                 ReadAll(MicFile("psi.ini")) +
                     "[Turret]\r\nTurKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                     "[TurretServer]\r\nServer=servers/none.so\r\nServerApi=servers/t.api\r\n"
                     "ServerData=data/turret.dat\r\n"
                     "[Lens]\r\nLenKey=w1 w2 X LensServer LensGlobal LensOper\r\n"
                     "[LensServer]\r\nServerData=data/lens.dat\r\n"
                     "[Autofocus]\r\nAfKey=w1 w2 X AfServer AfGlobal AfOper\r\n"
                     "[AfServer]\r\nServer=standserver.dll\r\nServerApi=servers/af.api\r\n"
                     "ServerData=data/af.dat\r\n");
        const std::filesystem::path root = platform::DataDir();
        WriteAll(root / "data/turret.dat", kTurretData);
        WriteAll(root / "data/lens.dat", kLensData);
        WriteAll(root / "servers/af.api", standserver::kAutofocusKeys + standserver::kAutofocusOptionalKeys);
        WriteAll(root / "data/af.dat", "[AfGlobal]\r\nDescription=" + description + "\r\n[AfOper]\r\n");
        WriteAll(MicFile("Tindra.ini"),
                 "[StepWidth]\r\n0=100\r\n[NearRange]\r\n0=1000\r\n[Sensitivity]\r\n0=2\r\n");
    }

    // The controller initialised, the drive at the control position.
    void Start(int32_t position = 500000) {
        controller->Initialize();
        ASSERT_TRUE(controller->IsInitialized());
        int32_t flag = 0;
        // The drive can be placed only after the controller has opened it. Tests compare the
        // position after a search with this one.
        ZdrSetPos(FocusHandle(), position, 1, &flag);
    }

    // The generic error's text of the run, empty when it raised none.
    std::wstring RunError(LONG samples) {
        // Passing 0 samples selects the number stored in the driver.
        const auto error = ErrorOf([&] { controller->RunAutofocus(samples); });
        return error ? error->text : std::wstring();
    }

    CDrvSDKAutofocus* autofocus = nullptr;
};

TEST_F(ControllerAutofocusTest, InitialisingSyncsTheDriverAndAsksForTheExtendedAutofocus) {
    ConfigureAutofocus("Score camera");
    Start();
    EXPECT_TRUE(autofocus->IsInitialized());
    EXPECT_FALSE(controller->HasAutofocus());
    // The last number of the entry was written as 0 and is 1 after initialising. The blank at the
    // end is part of the stored entry.
    EXPECT_EQ(ConfigEntry("Configuration", "Autofocus"), "AfKey None 1 ");
    EXPECT_TRUE(controller->GetLensDatabase()->IsOpen());
}

TEST_F(ControllerAutofocusTest, AnInvalidVideoFormatFailsTheInitialisation) {
    ConfigureAutofocus();
    // The setter accepts the number; the failure appears when the controller requests the
    // settings, and it reaches the caller as an initialisation error.
    autofocus->put_VideoFormat(20);
    const auto error = ErrorOf([&] { controller->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INITIALIZATIONERROR);
    EXPECT_FALSE(controller->IsInitialized());
}

TEST_F(ControllerAutofocusTest, ShortSearchRunsWithThePreferences) {
    ConfigureAutofocus();
    // Set before Start, because the settings are passed on during initialisation.
    autofocus->put_AcceleratedMode(0);
    autofocus->put_FocusRangeMode(0);
    Start();
    ASSERT_TRUE(controller->HasAutofocus());
    // The peak lies 3000 above the starting position, so a successful search has to end higher
    // than 500000. The test does not demand the exact peak.
    server.Call<void (*)(int32_t, int32_t, double)>("StandServerSetFocusPeak", 503000, 5000, 1000.0);
    EXPECT_EQ(RunError(0), L"");
    int32_t flag = 0;
    EXPECT_GT(ZdrGetPos(FocusHandle(), 1, &flag), 500000);
    EXPECT_EQ(ServerReceived("FocOpen"), "0 id 700");
    const std::string operating = ReadAll(platform::DataDir() / "data/af.dat");
    EXPECT_NE(operating.find("SystemType=M_SYSTEM_METEOR_II"), std::string::npos);
    // The driver's default format 1 arrives in the data file under its name.
    EXPECT_NE(operating.find("VideoFormat=M_RS170"), std::string::npos);
    controller->DeInitialize();
    // The server is closed with the same id with which it was opened, and this happens when the
    // controller closes.
    EXPECT_EQ(ServerReceived("FocClose"), "id 700");
}

TEST_F(ControllerAutofocusTest, FailingSearchResumesPollingBeforeItsErrorLeaves) {
    ConfigureAutofocus();
    Start();
    // Polling must be running before the search, so that there is something to pause and resume.
    InstallPollThread(std::make_unique<CPollThread>());
    GetPollThread()->StartPollThread();
    try {
        controller->RunAutofocus(0);
        ADD_FAILURE() << "the flat scores found a focus";
    } catch (const CLErrorPtr& error) {
        // Checked inside the handler: polling already has to run again at the moment the error
        // arrives, not just some time afterwards.
        EXPECT_EQ(GetPollThread()->GetState(), CPollThread::Running);
        EXPECT_NE(error->GetText().Find(L"Could not find new autofocus position!"), -1);
    }
    // The driver's ten samples, far range, accelerated.
    EXPECT_EQ(ServerReceived("FocGetScoreList").substr(0, 3), "10 ");
}

TEST_F(ControllerAutofocusTest, OpenFailuresRaiseTheirTexts) {
    ConfigureAutofocus();
    Start();
    SetAnswer("FocOpen", 0);
    EXPECT_EQ(RunError(0), L"Autofocus error!\nCannot open AF - check HW-Tree settings.");
    // Opening has to succeed again, or the run would stop there and not reach the preferences.
    SetAnswer("FocOpen", 1);
    SetAnswer("FocControl103", 0);
    EXPECT_EQ(RunError(0), L"Autofocus error!\nCould not set AF preferences.");
}

TEST_F(ControllerAutofocusTest, ObjectivesAreCompletedOnce) {
    ConfigureAutofocus();
    Start();
    CObjective known;
    // The last six digits of 11506001 are 506001, which has a lens row; 999 has none.
    known.SetOrderNumber(11506001);
    CObjective unknown;
    unknown.SetOrderNumber(999);
    unknown.SetNumericalAperture(0.5);
    unknown.SetCoverGlassThickness(0.17);
    CObjectiveArray objectives = {&known, &unknown};
    controller->FillObjectives(&objectives);
    // Level 4 marks values found in the lens data. The underscores of the stored description have
    // become blanks.
    EXPECT_EQ(known.GetDataLevel(), 4);
    EXPECT_EQ(known.GetPhaseRing(), L"Ph3");
    EXPECT_EQ(known.GetDescription(), L"PL APO 63x/1.40 OIL");
    EXPECT_EQ(known.GetCoverGlass(), L"0.17");
    EXPECT_EQ(known.GetICPrism(), L"D");
    // Without a row the objective gets level 3 and a resolution calculated from its own aperture:
    // 0.4 * 488 / 0.5 = 390.4. The cover glass text is made from the thickness and so has six
    // decimals.
    EXPECT_EQ(unknown.GetDataLevel(), 3);
    EXPECT_DOUBLE_EQ(unknown.GetResolutionXY(), 0.4 * 488 / 0.5);
    EXPECT_EQ(unknown.GetDescription(), L"");
    EXPECT_EQ(unknown.GetCoverGlass(), L"0.170000");

    // Both objects are altered to detect a second pass. Neither change is overwritten, not even
    // the level reset to 0, so completed objectives are not filled again.
    known.SetDescription(L"changed");
    unknown.SetDataLevel(0);
    controller->FillObjectives(&objectives);
    EXPECT_EQ(known.GetDescription(), L"changed");
    EXPECT_EQ(unknown.GetDataLevel(), 0);
}

} // namespace
