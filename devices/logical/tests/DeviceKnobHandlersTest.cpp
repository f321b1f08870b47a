/*
 * Turns simulated control knobs and checks what reaches the devices. A handler first attaches to
 * its device, which fails for a rotator, camera or stand that is not initialised; OnKnobTurned
 * then converts counts into device steps, and value records carry the displayed value out and an
 * entered one back. Knob turns are checked mainly at the logical devices and their test drivers,
 * entered values at the recorded writes of the fake hardware model. Left-over counts sit in static
 * members shared by all handlers of a class, so SetUp clears them.
 */
#include "automation/core/StageFace.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/CameraKnobHandlers.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/EventHandlerClasses.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/PositionKnobHandlers.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanKnobHandlers.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/tests/KnobHardware.h"
#include "devices/logical/tests/KnobScanner.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Stands in for the hardware model behind the handlers. The X phase is stored so that successive
// turns build on it; Y phase and rotation are only logged. The log keeps the order of writes and
// whether publishing was asked for.
class CPhaseHardware : public CKnobHardware {
public:
    LONG GetPhaseDev() const override { return phase; }
    void SetPhaseDev(LONG value, bool publish) override {
        phase = value;
        writes.push_back("x " + std::to_string(value) + (publish ? " publish" : ""));
    }
    void SetPhaseYDev(LONG value, bool publish) override {
        writes.push_back("y " + std::to_string(value) + (publish ? " publish" : ""));
    }
    LONG GetPhaseDevMin() const override { return 0; }
    LONG GetPhaseDevMax() const override { return 4095; }
    LONG GetPhaseStepCount() const override { return 4096; }
    double PhaseToUnits(LONG value) const override { return value * 0.5; }
    CString GetPhaseUnit() const override { return L"°"; }
    void SetRotationAngleDev(LONG value) override { writes.push_back("rotation " + std::to_string(value)); }

    LONG phase = 2000;
    std::vector<std::string> writes;
};

class CKnobStage : public CStageFace {
public:
    CString GetUnitText() const override { return unit; }
    double GetUnitFactor() const override { return factor; }
    CString unit = L"µm";
    double factor = 1000.0;
};

// The program's tree with a scan control unit on its driver and a rotator below it, and an initialised
// stand with a camera, a z-wide drive and a stage.
class DeviceKnobHandlersTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // A left-over of 10 counts, say, would let the rotator test see its message at the 16th
        // turn instead of the 26th.
        CEvtH_Phase::s_carry = 0;
        CEvtH_PhaseY::s_carry = 0;
        CEvtH_Rotator::s_carry = 0;
        CEvtH_CameraExposureTime::s_carry = 0;
        CEvtH_CameraGamma::s_carry = 0;
        CEvtH_ZDrive::s_carry = 0.0;
        CEvtH_StageX::s_carry = 0;
        CEvtH_StageY::s_carry = 0;
        hardware.microscope = &microscope;

        controller = Add<CTestScanCtrlDriver>(root);
        scanCtrl->SetPhysicalDevice(controller);
        scanCtrl->Initialize();
        rotatorDriver = Add<CTestRotatorDriver>(root);
        // Position 100 lies halfway along the range of 200 and is shown as 0.0. The rotator stays
        // uninitialised here so that a test can see Attach fail.
        rotatorDriver->m_devMax = 200;
        rotatorDriver->m_position = 100;
        rotator = Add<CRotator>(scanCtrl);
        rotator->SetPhysicalDevice(rotatorDriver);

        auto* standDriver = Add<CTestStandDriver>(root);
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(standDriver);
        stand->SetZWideClock(std::make_shared<ManualPollClock>());
        camera = Component<CDigitalCamera>(cameraDriver);
        zDrive = Component<CZDriveActuator>(zDriver);
        stage = Component<CXYZStage>(stageDriver);
    }
    void TearDown() override {
        stand->DeInitialize();
        ProgramTreeFixture::TearDown();
    }

    // The caller names the device class, and the driver class is deduced from the pointer passed
    // in, which is filled for the test to inspect. The device is linked but not initialised.
    template <class Device, class Driver> Device* Component(Driver*& driver) {
        driver = Add<Driver>(root);
        Device* device = Add<Device>(stand);
        device->SetPhysicalDevice(driver);
        return device;
    }

    // The answer is queued first because initialising may open a message box. A failed ASSERT_TRUE
    // here leaves only this helper, not the calling test.
    void InitializeStand() {
        boxes.Answer(IDYES);
        stand->Initialize();
        ASSERT_TRUE(stand->IsInitialized());
    }

    // The z-wide drive's table: the entries given, steps within 1 to 100.
    void FillZTable(std::initializer_list<StructSelectivity> entries) {
        CPanelBoxSelectivityArray& table = *zDrive->GetStepTable();
        table.RemoveAll();
        table.SetMaxSteps(100);
        for (const StructSelectivity& entry : entries)
            table.AddSelectivity(entry);
    }

    platform::testing::MessageBoxRecorder boxes;
    CPhaseHardware hardware;
    CKnobMicroscope microscope;
    CTestScanCtrlDriver* controller = nullptr;
    CTestRotatorDriver* rotatorDriver = nullptr;
    CRotator* rotator = nullptr;
    CMicroscopeStand* stand = nullptr;
    CTestCameraDriver* cameraDriver = nullptr;
    CDigitalCamera* camera = nullptr;
    CTestZDriveDriver* zDriver = nullptr;
    CZDriveActuator* zDrive = nullptr;
    CTestStageDriver* stageDriver = nullptr;
    CXYZStage* stage = nullptr;
};

TEST_F(DeviceKnobHandlersTest, TheXPhaseStepsTheHardwareModelsPhaseWithinTheUnitsLimits) {
    CEvtH_Phase phase;
    ASSERT_TRUE(phase.Attach());
    platform::testing::SoundRecorder sounds;
    // Span / range is at least 5: one unit per ten of Step x count.
    phase.OnKnobTurned(3, 100, 1);
    EXPECT_EQ(hardware.writes, (std::vector<std::string>{"x 2003 publish"}));
    EXPECT_TRUE(sounds.Seen().empty());

    // One step below the limit, five counts would end four steps beyond it. The write stops at the
    // limit and a single sound reports it.
    hardware.phase = scanCtrl->GetPhaseDevMax() - 1;
    phase.OnKnobTurned(5, 100, 1);
    EXPECT_EQ(hardware.phase, scanCtrl->GetPhaseDevMax());
    EXPECT_EQ(sounds.Seen().size(), 1u);

    KnobValueRecord record;
    hardware.phase = 10;
    phase.GetValueRecord(record);
    EXPECT_EQ(record.Span, 4096);
    EXPECT_EQ(record.ValueText, L"5.00 ");
    EXPECT_EQ(record.Unit, L"°");
    EXPECT_EQ(record.HandlerName, L"Phase");
    EXPECT_EQ(record.ControlKind, kValueSliderControl);
}

TEST_F(DeviceKnobHandlersTest, TheYPhaseIsReadAndWrittenAtTheUnitAndEntryGoesThroughTheModel) {
    CEvtH_PhaseY phase;
    ASSERT_TRUE(phase.Attach());
    // Y starts from the driver's value: 4094 plus 3 is cut to 4095, with one sound.
    controller->m_phaseY = 4094;
    platform::testing::SoundRecorder sounds;
    phase.OnKnobTurned(3, 100, 1);
    EXPECT_EQ(controller->m_phaseY, 4095);
    EXPECT_EQ(sounds.Seen().size(), 1u);

    KnobValueRecord record;
    phase.GetValueRecord(record);
    EXPECT_EQ(record.LowLimit, 0);
    EXPECT_EQ(record.HighLimit, 4095);
    EXPECT_EQ(record.Current, 4095);
    EXPECT_EQ(record.HandlerName, L"PhaseY");
    record.Current = 7;
    phase.SetValueFromRecord(record);
    // The log holds this one write only, so the knob turn above went to the unit and bypassed the
    // model, while an entered value goes through it.
    EXPECT_EQ(hardware.writes, (std::vector<std::string>{"y 7 publish"}));
}

TEST_F(DeviceKnobHandlersTest, TheRotatorCollectsCountsUntilTheyMakeAUnit) {
    CEvtH_Rotator handler;
    EXPECT_FALSE(handler.Attach()) << "the rotator is not initialised";
    rotator->Initialize();
    ASSERT_TRUE(handler.Attach());
    ASSERT_TRUE(handler.SelectStep(0, 0));
    SpectralMessages messages;
    // Span 200 at 100 counts per turn is a coarse device: nothing is written within 25 counts.
    for (int count = 0; count < 25; ++count)
        handler.OnKnobTurned(1, 100, 1);
    EXPECT_TRUE(messages.received.empty());
    // Counts 1 to 25 only add to the carry; the 26th is the first that leads to a message. The
    // class's carry has to start at 0 for this to hold.
    handler.OnKnobTurned(1, 100, 1);
    EXPECT_EQ(messages.received, std::vector<std::string>{"Rotator"});
    EXPECT_EQ(rotator->GetDevPosition(), 100);

    KnobValueRecord record;
    handler.GetValueRecord(record);
    EXPECT_EQ(record.Span, 200);
    EXPECT_EQ(record.ValueText, L"0.0 ");
    EXPECT_EQ(record.HandlerName, L"Scan Field Rotation");
    record.Current = 150;
    handler.SetValueFromRecord(record);
    EXPECT_EQ(hardware.writes, std::vector<std::string>{"rotation 150"});
}

TEST_F(DeviceKnobHandlersTest, CameraKnobsNeedAnInitialisedCameraAndShowNoValue) {
    CEvtH_CameraExposureTime exposure;
    CEvtH_CameraGamma gamma;
    EXPECT_FALSE(exposure.Attach());
    EXPECT_FALSE(gamma.Attach());

    InitializeStand();
    EXPECT_FALSE(exposure.Attach()) << "the camera is connected apart from the stand";
    camera->Initialize();
    ASSERT_TRUE(exposure.Attach());
    ASSERT_TRUE(gamma.Attach());
    cameraDriver->m_calls.clear();
    // One count raises the exposure step by one, from -48 to -47, and the gamma below by 0.01,
    // from 0.45 to 0.46.
    exposure.OnKnobTurned(1, 10, 1);
    EXPECT_EQ(cameraDriver->m_calls.back(), "SetExposureStep -47");
    gamma.OnKnobTurned(1, 10, 1);
    EXPECT_NEAR(cameraDriver->m_gamma, 0.46f, 1e-6);

    KnobValueRecord record;
    // Set beforehand, so that reading false afterwards proves the handler cleared it.
    record.Shown = true;
    gamma.GetValueRecord(record);
    EXPECT_FALSE(record.Shown);
}

TEST_F(DeviceKnobHandlersTest, TheZWideDriveSelectsAnAutomaticEntryOnlyAfterTheFirst) {
    CEvtH_ZDrive handler;
    EXPECT_FALSE(handler.Attach()) << "the stand is not initialised";
    InitializeStand();

    // An automatic entry at index 0 is not taken up: the handler starts with step 1 and index -1,
    // meaning no entry is selected.
    FillZTable({{L"Automatic", 5}, {L"Fine", 1}, {L"others", 10}});
    ASSERT_TRUE(handler.Attach());
    EXPECT_FALSE(handler.IsAutomatic());
    LONG index = 0;
    EXPECT_EQ(handler.GetStep(index), 1);
    EXPECT_EQ(index, -1);

    CEvtH_ZDrive automatic;
    FillZTable({{L"Fine", 1}, {L"Automatic", 20}, {L"others", 10}});
    ASSERT_TRUE(automatic.Attach());
    EXPECT_TRUE(automatic.IsAutomatic());
    EXPECT_EQ(automatic.GetStep(index), 20);
    EXPECT_EQ(index, 1);
    // The drive refits its entry; the step follows it.
    zDrive->GetStepTable()->SetAt(1, {L"Automatic", 30});
    // Called for its side effect: reading the table through the handler takes over the changed
    // entry, and the step goes from 20 to 30.
    automatic.GetStepTable();
    EXPECT_EQ(automatic.GetStep(index), 30);

    // Choosing an entry by hand ends automatic mode. The step passed in counts, 40, not the 10
    // stored in the entry; index 3 is refused further down because the table has entries 0 to 2.
    ASSERT_TRUE(automatic.SelectStep(2, 40));
    EXPECT_FALSE(automatic.IsAutomatic());
    EXPECT_EQ(automatic.GetStep(index), 40);
    EXPECT_FALSE(automatic.SelectStep(3, 1));

    // 40 x 1 / (100 / 10): four units, relative, without limits or a beep.
    platform::testing::SoundRecorder sounds;
    const LONG before = zDrive->GetPosition();
    automatic.OnKnobTurned(1, 100, 1);
    EXPECT_EQ(zDrive->GetPosition(), before + 4);
    EXPECT_TRUE(sounds.Seen().empty());

    KnobValueRecord record;
    automatic.GetValueRecord(record);
    EXPECT_EQ(record.Current, before + 4);
    EXPECT_EQ(record.Unit, L"µm");
    EXPECT_EQ(record.ControlKind, kZWideControl);
}

TEST_F(DeviceKnobHandlersTest, TheStageKnobAtTheLimitKeepsTheOtherAxesAndBeeps) {
    CEvtH_StageX handler;
    EXPECT_FALSE(handler.Attach());
    InitializeStand();
    ASSERT_TRUE(handler.Attach());
    // X starts five units below its limit; the 7 and the 3 belong to the other axes and must come
    // through unchanged.
    stageDriver->m_position = {995, 7, 3};
    WheelStageMessages messages;
    platform::testing::SoundRecorder sounds;
    // 2001 units in one count per turn: one unit per ten of Step x count.
    handler.OnKnobTurned(1, 1, 1);
    EXPECT_EQ(stageDriver->m_position, (std::array<LONG, 3>{996, 7, 3}));
    // 996 plus 10 would be 1006, so X stops at 1000 with one sound. The message gives the position
    // divided by ten: 1000 becomes 100 and 7 becomes 0.7.
    handler.OnKnobTurned(10, 1, 1);
    EXPECT_EQ(stageDriver->m_position, (std::array<LONG, 3>{1000, 7, 3}));
    EXPECT_EQ(sounds.Seen().size(), 1u);
    EXPECT_EQ(messages.received.back(), "Stage 100 0.7 0.3 0");

    CEvtH_StageY y;
    ASSERT_TRUE(y.Attach());
    y.OnKnobTurned(-2, 1, 1);
    EXPECT_EQ(stageDriver->m_position, (std::array<LONG, 3>{1000, 5, 3}));
}

TEST_F(DeviceKnobHandlersTest, TheStageValueIsFormattedByTheModelsUnitFactor) {
    InitializeStand();
    CEvtH_StageX handler;
    ASSERT_TRUE(handler.Attach());
    stageDriver->m_position = {123, 0, 0};
    CKnobStage model;
    struct Case {
        CString unit;
        double factor;
        const wchar_t* text;
    };
    // Position 123 is 12.3 before the factor, so 1000 gives 12300.0 and 1000000 gives 12300000.
    // The number of decimals goes with the factor: four at 1, one at 1000, none at 1000000. At 10
    // the text stays empty although unit and limits are filled.
    for (const Case& c : {Case{L"µm", 1000.0, L"12300.0 "}, Case{L"cm", 10.0, L""},
                          Case{L"m", 1.0, L"12.3000 "}, Case{L"nm", 1000000.0, L"12300000 "}}) {
        model.unit = c.unit;
        model.factor = c.factor;
        microscope.stage = &model;
        KnobValueRecord record;
        handler.GetValueRecord(record);
        EXPECT_EQ(record.ValueText, c.text) << c.factor;
        EXPECT_EQ(record.Unit, c.unit);
        EXPECT_EQ(record.LowLimit, -1000);
        EXPECT_EQ(record.Current, 123);
    }
    // The model is a local that dies before the fixture's microscope, so the pointer is cleared.
    // That also leads into the case without a model, where the unit falls back to mm.
    microscope.stage = nullptr;
    KnobValueRecord record;
    handler.GetValueRecord(record);
    EXPECT_EQ(record.Unit, L"mm");
    // The handler still holds the factor of the last row: 12300000 / 1000000 is 12.3, which is
    // device position 123.
    EXPECT_EQ(handler.PhysicalToDevice(12300000.0), 123) << "the last factor stays";
}

TEST_F(DeviceKnobHandlersTest, EveryHandlerClassIsRegisteredUnderItsIdentity) {
    rotator->Initialize();
    InitializeStand();
    camera->Initialize();
    CKnobScanner scanner;
    CEventHandlerMap map;
    size_t created = 0;
    for (auto& handler : CreateEventHandlers()) {
        ++created;
        // Ownership moves to the map, which keeps only handlers that can attach; the devices are
        // therefore initialised first.
        map.AddAttached(std::move(handler));
    }
    // The detector and pinhole handlers need a signal and a pinhole model, which this tree lacks.
    for (const char* identity :
         {"class CEvtH_Zoom", "class CEvtH_Phase", "class CEvtH_PhaseY", "class CEvtH_Rotator",
          "class CEvtH_PanningHorizontal", "class CEvtH_PanningVertical", "class CEvtH_CameraExposureTime",
          "class CEvtH_CameraGamma", "class CEvtH_ZPosition", "class CEvtH_ZDrive", "class CEvtH_StageX",
          "class CEvtH_StageY", "class CEvtH_Macro", "class CEvtH_Empty"})
        EXPECT_NE(map.Lookup(CString(identity)), nullptr) << identity;
    // Of 35 handlers created, 14 stay. That equals the number of identities listed above, so no
    // unlisted handler has attached.
    EXPECT_EQ(created, 35u);
    EXPECT_EQ(map.GetCount(), 14u);
}

} // namespace
