#include "devices/logical/MicroscopeStand.h"
#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/Joystick.h"
#include "devices/logical/Objective.h"
#include "devices/logical/StandComponents.h"
#include "devices/logical/StandMessages.h"
#include "devices/logical/Turret.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/tests/StandFixture.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

std::wstring StageQuestion(const CDevice& stage) {
    return L"Initialize Stage: " + stage.GetName().Str() +
           L" ?\n\nIf yes, please protect turret by limiting stage working area\nand watch out for condenser "
           L"before microscope stage\nis moved to lower limit !";
}

class SubModeMessages : public CLSubscriber {
public:
    SubModeMessages() { Subscribe(typeid(TM_HW_MicCS_SubModeChanged), kSubscribeDirect); }
    ~SubModeMessages() override { Unsubscribe(typeid(TM_HW_MicCS_SubModeChanged)); }
    void OnMessage(CLSubscriptive* message) override {
        const auto* changed = static_cast<TM_HW_MicCS_SubModeChanged*>(message);
        received.push_back(Show(changed->IsTransmitted()) + " " + Show(changed->GetSubMode()));
    }
    Texts received;
};

// Whether a thread of the process carries the (kernel-length) name.
bool ThreadNamed(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

class MicroscopeStandTest : public StandFixture {
protected:
    void SetUp() override {
        StandFixture::SetUp();
        standDriver = Add<CTestStandDriver>(plain);
        standDriver->SetName(L"stand");
        stand = Add<CMicroscopeStand>(plain);
        stand->SetPhysicalDevice(standDriver);
        stand->SetZWideClock(clock);
    }
    void TearDown() override {
        CTestDriverBase::s_lifecycle = nullptr;
        StandFixture::TearDown();
    }

    // A component of the stand linked to a new driver of that name.
    template <class Device, class Driver> Device* Component(Driver*& driver, const wchar_t* name) {
        driver = Add<Driver>(plain);
        driver->SetName(name);
        Device* device = Add<Device>(stand);
        device->SetPhysicalDevice(driver);
        return device;
    }

    void AddLightPath() {
        tube = Component<CTube>(tubeDriver, L"tube");
        optic = Component<CTubeOptic>(opticDriver, L"optic");
        fluorescence = Component<CFluorescenceModule>(fluorescenceDriver, L"fluorescence");
        turret = Component<CTurret>(turretDriver, L"turret");
    }

    void AddEveryComponent() {
        // Children in an order of their own: the stand initialises them in its order.
        camera = Component<CDigitalCamera>(cameraDriver, L"camera");
        joystick = Component<CJoystick>(joystickDriver, L"joystick");
        stage = Component<CXYZStage>(stageDriver, L"stage");
        fluorescence = Component<CFluorescenceModule>(fluorescenceDriver, L"fluorescence");
        condenser = Component<CCondenserTurret>(condenserDriver, L"condenser");
        dic = Component<CDICTurret>(dicDriver, L"dic");
        optic = Component<CTubeOptic>(opticDriver, L"optic");
        tube = Component<CTube>(tubeDriver, L"tube");
        turret = Component<CTurret>(turretDriver, L"turret");
        zDrive = Component<CZDriveActuator>(zDriver, L"z-drive");
    }

    // The objective in the turret's working position, with the prism texts the sub-modes look for.
    CObjective* ObjectiveInPlace(const wchar_t* icPrism) {
        CObjective* objective = Add<CObjective>(plain);
        objective->SetICPrism(icPrism);
        turret->SetHoleObjective(0, objective, 0);
        return objective;
    }

    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
    platform::testing::MessageBoxRecorder boxes;
    CTestStandDriver* standDriver = nullptr;
    CMicroscopeStand* stand = nullptr;
    CTestWatchedZDriveDriver* zDriver = nullptr;
    CZDriveActuator* zDrive = nullptr;
    CTestTurretDriver* turretDriver = nullptr;
    CTurret* turret = nullptr;
    CTestPositionedTubeDriver* tubeDriver = nullptr;
    CTube* tube = nullptr;
    CTestPositionedOpticDriver* opticDriver = nullptr;
    CTubeOptic* optic = nullptr;
    CTestPositionedFluorescenceDriver* fluorescenceDriver = nullptr;
    CFluorescenceModule* fluorescence = nullptr;
    CTestPrismDICDriver* dicDriver = nullptr;
    CDICTurret* dic = nullptr;
    CTestCondenserDriver* condenserDriver = nullptr;
    CCondenserTurret* condenser = nullptr;
    CTestJoystickDriver* joystickDriver = nullptr;
    CJoystick* joystick = nullptr;
    CTestCameraDriver* cameraDriver = nullptr;
    CDigitalCamera* camera = nullptr;
    CTestStageDriver* stageDriver = nullptr;
    CXYZStage* stage = nullptr;
};

TEST_F(MicroscopeStandTest, InitializeTakesTheComponentsInOrderWithTheStageAfterItsQuestion) {
    AddEveryComponent();
    CObjective* objective = Add<CObjective>(plain);
    Texts lifecycle;
    CTestDriverBase::s_lifecycle = &lifecycle;
    stand->SetCameraHostWindow(HWND{7});
    boxes.Answer(IDYES);
    const std::wstring question = StageQuestion(*stage);
    stand->Initialize();

    EXPECT_EQ(lifecycle,
              (Texts{"stand Initialize", "z-drive Initialize", "turret Initialize", "tube Initialize",
                     "optic Initialize", "dic Initialize", "condenser Initialize", "fluorescence Initialize",
                     "stage Initialize", "joystick Initialize"}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, question);
    EXPECT_EQ(boxes.Shown()[0].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(cameraDriver->m_calls, (Texts{"SetHostWindow window 7", "Start"}));
    EXPECT_EQ(standDriver->m_filledObjectives, Texts{objective->GetName().ToUtf8()});
    EXPECT_EQ(stand->GetStage(), stage);
    EXPECT_TRUE(stand->IsInitialized());
    EXPECT_TRUE(ThreadNamed("Mic_ZWideUpdate"));

    lifecycle.clear();
    stand->DeInitialize();
    EXPECT_EQ(lifecycle.front(), "z-drive DeInitialize");
    EXPECT_EQ(lifecycle.back(), "stand DeInitialize");
    EXPECT_FALSE(ThreadNamed("Mic_ZWideUpdate"));
    EXPECT_EQ(stand->GetZDrive(), nullptr);
}

TEST_F(MicroscopeStandTest, RefusingTheStageLeavesItUnusedUntilTheNextInitialize) {
    AddEveryComponent();
    boxes.Answer(IDNO);
    stand->Initialize();
    EXPECT_EQ(stand->GetStage(), nullptr);
    EXPECT_FALSE(stage->IsInitialized());
    EXPECT_TRUE(stand->IsInitialized());

    stand->DeInitialize();
    boxes.Answer(IDYES);
    stand->Initialize();
    EXPECT_EQ(stand->GetStage(), stage);
}

TEST_F(MicroscopeStandTest, TheFocusLoweringDecidesWhatTheOperatorIsWarnedOfBeforeTheStageMoves) {
    AddEveryComponent();
    struct SCase {
        LONG lowering;
        std::wstring warning;
        Texts zCalls;
    };
    const SCase cases[] = {
        {1, L"", {"MoveFocusLowering true", "MoveFocusLowering false"}},
        {2,
         L"Attention: Microscope stage cannot reach lower limit.\n\nPlease move objective(s) manually out of "
         L"stage "
         L"working area !",
         {"MoveFocusLowering true"}},
        {0,
         L"Attention: This is a manual microscope.\n\nPlease move objective(s) manually out of stage working "
         L"area !",
         {"MoveFocusLowering true"}},
    };
    for (const SCase& scenario : cases) {
        platform::testing::MessageBoxRecorder shown;
        shown.Answer(IDYES);
        zDriver->m_lowering = scenario.lowering;
        const std::wstring question = StageQuestion(*stage);
        stand->Initialize();
        Texts zCalls;
        for (const std::string& call : zDriver->m_calls)
            if (call.starts_with("MoveFocusLowering"))
                zCalls.push_back(call);
        EXPECT_EQ(zCalls, scenario.zCalls) << scenario.lowering;
        std::vector<std::wstring> texts;
        for (const auto& box : shown.Shown())
            texts.push_back(box.text);
        std::vector<std::wstring> expected{question};
        if (!scenario.warning.empty())
            expected.push_back(scenario.warning);
        EXPECT_EQ(texts, expected) << scenario.lowering;
        EXPECT_TRUE(stage->IsInitialized());
        EXPECT_EQ(stand->GetStage(), stage);
        stand->DeInitialize();
        zDriver->m_calls.clear();
    }
}

TEST_F(MicroscopeStandTest, AnInvertedStandAsksToProtectTheCondenser) {
    AddEveryComponent();
    standDriver->m_inverted = true;
    boxes.Answer(IDNO);
    stand->Initialize();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Initialize Stage: " + stage->GetName().Str() +
                  L" ?\n\nIf yes, please protect microscope condenser by limiting stage "
                  L"working area !");
}

TEST_F(MicroscopeStandTest, ATurretMoveRefreshesTheFocusHalfASecondLater) {
    AddEveryComponent();
    boxes.Answer(IDYES);
    stand->Initialize();
    const int reads = zDriver->Reads();

    turret->SetPosition(2);
    EXPECT_EQ(clock->NextDeadline(), 500ms);
    EXPECT_EQ(zDriver->Reads(), reads);
    clock->AdvanceTo(500ms);
    EXPECT_TRUE(zDriver->WaitForReads(reads + 1, 10s));

    // A second turn while the first waits out its delay gives one more refresh after it.
    turret->SetPosition(3);
    EXPECT_EQ(clock->NextDeadline(), 1000ms);
    clock->AdvanceTo(800ms);
    turret->SetPosition(4);
    EXPECT_EQ(clock->NextDeadline(), 1000ms);
    clock->AdvanceTo(1000ms);
    EXPECT_TRUE(zDriver->WaitForReads(reads + 2, 10s));
    EXPECT_EQ(clock->NextDeadline(), 1500ms);
    clock->AdvanceTo(1500ms);
    EXPECT_TRUE(zDriver->WaitForReads(reads + 3, 10s));
}

TEST_F(MicroscopeStandTest, DeInitializeEndsAWaitingRefreshBeforeTheZDriveGoes) {
    AddEveryComponent();
    boxes.Answer(IDYES);
    stand->Initialize();
    const int reads = zDriver->Reads();
    turret->SetPosition(1);
    EXPECT_EQ(clock->NextDeadline(), 500ms);

    Texts lifecycle;
    CTestDriverBase::s_lifecycle = &lifecycle;
    stand->DeInitialize();
    EXPECT_FALSE(ThreadNamed("Mic_ZWideUpdate"));
    clock->AdvanceTo(10s);
    EXPECT_EQ(zDriver->Reads(), reads);
    EXPECT_EQ(lifecycle.front(), "z-drive DeInitialize");
}

TEST_F(MicroscopeStandTest, AStandWithoutChildrenInitializesWithNoComponents) {
    stand->Initialize();
    EXPECT_TRUE(stand->IsInitialized());
    for (LONG kind = 0; kind <= 8; ++kind) {
        EXPECT_FALSE(stand->HasComponent(kind)) << kind;
        EXPECT_EQ(stand->GetComponentState(kind), -1) << kind;
    }
    EXPECT_EQ(stand->MoveFocusLowering(true), 0);
    EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kUnknown);
    EXPECT_TRUE(ThreadNamed("Mic_ZWideUpdate"));
    EXPECT_EQ(stand->GetState(), CMicroscopeStand::kStateBase + 1);
}

TEST_F(MicroscopeStandTest, WithoutADriverInitializeFailsAndLeavesTheErrorFlag) {
    CMicroscopeStand* unlinked = Add<CMicroscopeStand>(plain);
    const auto error = ErrorOf([&] { unlinked->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(unlinked->HasError());
    EXPECT_FALSE(unlinked->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { unlinked->GetStandType(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(MicroscopeStandTest, TheDefaultModeTableComesFromTheTubeOpticAndTheModule) {
    AddLightPath();
    stand->Initialize();
    EXPECT_TRUE(stand->AreModesSwitchable());
    const std::vector<SMicSwitchConfig> expected = {{1, 2, 5, false, false},
                                                    {3, 2, 0, true, true},
                                                    {2, 2, 0, true, true},
                                                    {1, 2, 4, false, false},
                                                    {1, 2, 4, false, false}};
    EXPECT_EQ(stand->GetModeTable(), expected);
    // Initialize switches to Visual.
    EXPECT_EQ(tubeDriver->m_port, 3);
    EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kVisual);

    SMicSwitchConfig config;
    EXPECT_FALSE(stand->GetSwitchConfig(6, config));
    EXPECT_EQ(config, (SMicSwitchConfig{-1, -1, -1, false, false}));
    EXPECT_TRUE(stand->GetSwitchConfig(3, config));
    EXPECT_EQ(config, expected[2]);
    EXPECT_EQ(CMicroscopeStand::GetModeName(4), L"Scan MP (RLDs)");
    EXPECT_EQ(CMicroscopeStand::GetModeName(6), L"");
}

TEST_F(MicroscopeStandTest, LeavingScanModeRestoresTheCubeInPlaceBefore) {
    AddLightPath();
    stand->Initialize();
    ASSERT_EQ(fluorescenceDriver->m_cube, 5);
    stand->SetSwitchConfig(CMicroscopeStand::kScan, {1, 2, 4, false, false});

    EXPECT_TRUE(stand->SetMode(CMicroscopeStand::kScan));
    EXPECT_EQ(fluorescenceDriver->m_cube, 4);
    EXPECT_EQ(fluorescenceDriver->m_shutter, 1);
    EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kScan);
    EXPECT_TRUE(stand->SetMode(CMicroscopeStand::kVisual));
    EXPECT_EQ(fluorescenceDriver->m_cube, 5);
    EXPECT_EQ(fluorescenceDriver->m_shutter, 2);
    EXPECT_FALSE(stand->SetMode(6));
}

TEST_F(MicroscopeStandTest, AModeIsRecognisedOnlyThroughATubeOrAModule) {
    optic = Component<CTubeOptic>(opticDriver, L"optic");
    turret = Component<CTurret>(turretDriver, L"turret");
    stand->Initialize();
    for (const LONG position : {1, 2, 3}) {
        opticDriver->m_position = position;
        EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kUnknown) << position;
    }
}

TEST_F(MicroscopeStandTest, ASoleMatchOnAnUnavailableCameraModeStillCounts) {
    AddLightPath();
    stand->Initialize();
    ASSERT_FALSE(stand->IsModeAvailable(CMicroscopeStand::kCamera));
    tubeDriver->m_port = 2;
    EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kCamera);
    standDriver->m_autofocus = true;
    EXPECT_TRUE(stand->IsModeAvailable(CMicroscopeStand::kCamera));
    EXPECT_FALSE(stand->IsModeAvailable(CMicroscopeStand::kScanMP));
}

TEST_F(MicroscopeStandTest, AStandErrorStopsASwitchAndAQueryAtOnce) {
    AddLightPath();
    stand->Initialize();
    TakeCalls({tubeDriver, opticDriver, fluorescenceDriver, turretDriver});
    standDriver->m_standError = true;
    EXPECT_FALSE(stand->SetMode(CMicroscopeStand::kScan));
    EXPECT_EQ(TakeCalls({tubeDriver, opticDriver, fluorescenceDriver, turretDriver}),
              (Texts{"IsValidPort 1 1", "Tube SetPosition 1 1"}));
    EXPECT_EQ(stand->GetCurrentMode(), CMicroscopeStand::kUnknown);
}

TEST_F(MicroscopeStandTest, ADICSubModeTurnsToTheObjectivesPrismOrTheFixedPosition) {
    AddLightPath();
    dic = Component<CDICTurret>(dicDriver, L"dic");
    condenser = Component<CCondenserTurret>(condenserDriver, L"condenser");
    stand->Initialize();
    CObjective* objective = ObjectiveInPlace(L"D");
    SubModeMessages messages;

    stand->SetContrastMode(CMicroscopeStand::kSubModeDIC, true, false);
    EXPECT_EQ(dicDriver->m_calls.back(), "SetPosition 2");
    EXPECT_EQ(condenserDriver->m_calls.back(), "SetPolarizerPosition 1");
    EXPECT_EQ(fluorescenceDriver->m_cube, 2);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(stand->GetContrastMode(true), 110);
    EXPECT_EQ(stand->GetContrastMode(false), 0);

    objective->SetICPrism(L"K");
    stand->SetContrastMode(CMicroscopeStand::kSubModeDIC, true, false);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"DIC Turret:\nCannot find suitable DIC prism: -K- !\nTurn to empty position.");
    EXPECT_EQ(boxes.Shown()[0].style & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(dicDriver->m_calls.back(), "SetPosition 4");
    EXPECT_EQ(messages.received, (Texts{"true 110", "true 110"}));
}

TEST_F(MicroscopeStandTest, TheSameSubModeForBothLightsIsAppliedOnlyWhenForced) {
    AddLightPath();
    stand->Initialize();
    SubModeMessages messages;
    stand->SetContrastMode(0, true, false);
    EXPECT_TRUE(messages.received.empty());
    stand->SetContrastMode(CMicroscopeStand::kSubModeBoth, false, false);
    EXPECT_EQ(stand->GetContrastMode(true), 1000);
    EXPECT_EQ(stand->GetContrastMode(false), 1000);
    EXPECT_EQ(fluorescenceDriver->m_cube, 7);
    stand->SetContrastMode(CMicroscopeStand::kSubModeBoth, true, false);
    stand->SetContrastMode(CMicroscopeStand::kSubModeBoth, true, true);
    EXPECT_EQ(messages.received, (Texts{"false 1000", "true 1000"}));
}

TEST_F(MicroscopeStandTest, TheSubModesTravelInTheInstrumentSetting) {
    AddLightPath();
    stand->Initialize();
    stand->SetContrastMode(500, false, false);
    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    mask.Initialize();
    stand->SaveFilterSetting(setting, mask);
    ASSERT_EQ(setting.FindRecords(L"CMicroscopeStand" + stand->GetName()).size(), 1u);
    EXPECT_EQ(setting.FindRecords(L"CMicroscopeStand" + stand->GetName())[0].m_csAttribute, L"RLD_Settings");
    EXPECT_EQ(setting.FindRecords(L"CMicroscopeStandMicroscope").size(), 1u);

    stand->SetContrastMode(100, true, false);
    EXPECT_EQ(stand->GetContrastMode(false), 0);
    EXPECT_TRUE(stand->LoadFilterSetting(setting, mask));
    EXPECT_EQ(stand->GetContrastMode(false), 500);
    EXPECT_EQ(stand->GetContrastMode(true), 0);
}

TEST_F(MicroscopeStandTest, TheRecordKeepsTheModeTableAndOlderRecordsGetTheFixedOne) {
    AddLightPath();
    stand->Initialize();
    stand->SetSwitchConfig(CMicroscopeStand::kUser, {2, 3, 6, true, false});
    CMicroscopeStand copy;
    Load(copy, Store(*stand));
    EXPECT_EQ(copy.GetModeTable(), stand->GetModeTable());
    EXPECT_EQ(copy.GetPhysicalDeviceName(), stand->GetPhysicalDeviceName());

    std::vector<BYTE> older = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> logical = StoreAs<CLogicalDevice>(*stand);
    older.insert(older.end(), logical.begin(), logical.end());
    CMicroscopeStand fromOlder;
    Load(fromOlder, older);
    EXPECT_EQ(fromOlder.GetModeTable(), CMicroscopeStand::FixedModeTable());

    std::vector<BYTE> later = Store(*stand);
    later[0] = 2;
    CMicroscopeStand fromLater;
    const auto error = ErrorOf([&] { Load(fromLater, later); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(MicroscopeStandTest, TheStandAndItsTurretAreCreatedByClassNameAndOfferTheirInterfaces) {
    for (const auto& [name, iid] :
         {std::pair{L"CMicroscopeStand", IID_IMicroscopeStand}, {L"CTurret", IID_ITurret}}) {
        const CDeviceOwner device = CreateDeviceByClassName(name);
        ASSERT_TRUE(device) << CString(name).ToUtf8();
        EXPECT_EQ(device->GetClassName(), name);
        IDispatch* dispatch = nullptr;
        EXPECT_EQ(device->GetDispatch()->QueryInterface(iid, reinterpret_cast<void**>(&dispatch)), S_OK);
        ASSERT_TRUE(dispatch);
        dispatch->Release();
    }
}

TEST_F(MicroscopeStandTest, ComponentOperationsReachTheirComponents) {
    AddLightPath();
    stand->Initialize();
    EXPECT_TRUE(stand->SetComponentState(CMicroscopeStand::kTube, 2));
    EXPECT_EQ(stand->GetComponentState(CMicroscopeStand::kTube), 2);
    EXPECT_TRUE(stand->SetComponentState(CMicroscopeStand::kFluorescenceShutter, 1));
    EXPECT_EQ(fluorescenceDriver->m_shutter, 2);
    EXPECT_TRUE(stand->SetComponentState(CMicroscopeStand::kLampManagement, 0));
    EXPECT_EQ(stand->GetComponentState(CMicroscopeStand::kLampManagement), 0);
    LONG first = 0;
    LONG last = 0;
    EXPECT_TRUE(stand->GetComponentPositionRange(CMicroscopeStand::kFilterCube, first, last));
    EXPECT_EQ(last, 8);
    EXPECT_FALSE(stand->GetComponentPositionRange(CMicroscopeStand::kLampManagement, first, last));
    CString name;
    EXPECT_TRUE(stand->GetComponentPositionName(CMicroscopeStand::kTubeOptic, 2, name));
    EXPECT_EQ(name, L"Optic 2");
    EXPECT_FALSE(stand->IsTubeAtPositionOne());
    EXPECT_EQ(stand->GetStandType(), 104);
    EXPECT_TRUE(stand->IsInverseZForTopography(true));
}

} // namespace

namespace {

TEST_F(MicroscopeStandTest, FocusPositionsGoToTheTurretAndTheThresholdsToTheZDrive) {
    zDrive = Component<CZDriveActuator>(zDriver, L"z-drive");
    turret = Component<CTurret>(turretDriver, L"turret");
    stand->Initialize();
    TakeCalls({zDriver, turretDriver});
    stand->SetUpperThreshold(500);
    stand->SetParfocalityFromCurrentZ(2);
    stand->StoreFocusLowPosition(3, 70);
    const Texts calls = TakeCalls({zDriver, turretDriver});
    const auto has = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(has("SetThresholds -200 500"));
    EXPECT_TRUE(has("SetThresholds 40 300"));
    EXPECT_TRUE(has("SetParfocality 40 2"));
    EXPECT_TRUE(has("SetFocusLowering 70 3"));
}

} // namespace

namespace {

TEST_F(MicroscopeStandTest, ARefreshReappliesTheSubModesOnlyInScanState) {
    AddLightPath();
    stand->Initialize();
    stand->SetContrastMode(500, false, false);
    SubModeMessages messages;
    standDriver->m_inScanState = false;
    stand->RefreshContrastModes();
    EXPECT_TRUE(messages.received.empty());
    standDriver->m_inScanState = true;
    stand->RefreshContrastModes();
    EXPECT_EQ(messages.received, Texts{"false 500"});
    EXPECT_EQ(std::count(standDriver->m_calls.begin(), standDriver->m_calls.end(), "RefreshState"), 2);
}

} // namespace
