/*
 * Checks the simulated stage controller together with the axis devices hung below it in a device
 * container. Tests add axes to the stage, call Initialize, which accepts or refuses the
 * configuration, and then use the stage through its XYZ, axis and Z drive interfaces. Axes must be
 * in place before Initialize, since the name, the flags and the position limits come from them.
 * The last two tests cover the archive records of the stage and of a single axis.
 */
#include "drivers/optics/DrvStageControllerSimulator.h"

#include "devices/framework/DeviceContainer.h"
#include "drivers/optics/DrvShutterSimulator.h"
#include "drivers/optics/tests/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace {

class StageControllerSimulatorTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        AddStage();
    }
    // The container takes over the new device and stage merely points at it. After RemoveDevice
    // the pointer is stale until this has run again.
    void AddStage() {
        stage = static_cast<CDrvStageControllerSimulator*>(
            container.AddDevice(nullptr, CDeviceOwner(new CDrvStageControllerSimulator)));
    }
    CDrvAxis& AddAxis(LONG type, LONG channel, bool active = true, double speed = 0.0) {
        auto* axis = static_cast<CDrvAxis*>(container.AddDevice(stage, CDeviceOwner(new CDrvAxis)));
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = active;
        // The limits scale with the channel so that mixed-up axes show: channel 1 spans -10 to
        // 1000, channel 3 spans -30 to 3000.
        settings.PosDevMin = -10 * channel;
        settings.PosDevMax = 1000 * channel;
        settings.Speed = speed;
        // SetSpeedAll is tested against this range: 4.0 lies inside it, 6.0 outside.
        settings.SpeedMin = 0.5;
        settings.SpeedMax = 5.0;
        settings.ThreadPitch = 1e-8;
        axis->SetAxisSettings(settings);
        // SetAxisSettings does not take over the Channel field, so the channel has to be set by
        // its own call.
        axis->SetChannel(channel);
        axis->OnLinkChanged();
        return *axis;
    }
    void AddXYZ(double speed = 0.0) {
        AddAxis(kStageAxisX, 1, true, speed);
        AddAxis(kStageAxisY, 2, true, speed);
        AddAxis(kStageAxisZ, 3, true, speed);
    }

    CDeviceTreeContainer container;
    CDrvStageControllerSimulator* stage = nullptr;
};

TEST_F(StageControllerSimulatorTest, PositionsReadBackThroughEveryInterface) {
    AddXYZ();
    stage->Initialize();
    IDrvXYZStageDevice& xyz = *stage;
    IDrvAxisDevice& axes = *stage;
    IDrvZDriveDevice& zDrive = *stage;
    // One call through the XYZ interface must be visible through the other two, which shows that
    // the three share one set of positions.
    xyz.SetPositionXYZ(10, 20, 30);
    EXPECT_EQ(axes.GetPosition(kStageAxisX), 10);
    EXPECT_EQ(axes.GetPosition(kStageAxisY), 20);
    EXPECT_EQ(axes.GetPosition(kStageAxisZ), 30);
    EXPECT_EQ(zDrive.GetPosition(), 30);
    // The result is the new position, 30 + 5, not the distance moved.
    EXPECT_EQ(zDrive.MoveRelative(5), 35);
    LONG x = 0, y = 0, z = 0;
    xyz.GetMaxPositionXYZ(x, y, z);
    EXPECT_EQ(std::vector<LONG>({x, y, z}), std::vector<LONG>({1000, 2000, 3000}));
    EXPECT_EQ(zDrive.GetMinPosition(), -30);
    // With the settings from AddAxis one step equals one micron, so the limit of 3000 steps reads
    // as 3000 microns.
    EXPECT_DOUBLE_EQ(zDrive.GetMaxMicrons(), 3000.0);
    // Half a step is not rounded up: 12.5 gives 12, not 13.
    EXPECT_EQ(zDrive.MicronsToControl(12.5, false), 12);
    EXPECT_EQ(ErrorOf([&] { axes.GetPosition(400); })->code, E_PHD_STAGE_AXISNOTVALID);
}

TEST_F(StageControllerSimulatorTest, TheAxesTextAndFlagsFollowTheActiveAxes) {
    AddXYZ();
    stage->Initialize();
    EXPECT_EQ(stage->GetAxesText(), CString(L"XYZ"));
    EXPECT_EQ(stage->GetName(), CString(L"Simulator Stage(XYZ)"));
    EXPECT_TRUE(stage->HasXYAxes());
    EXPECT_TRUE(stage->HasZAxis());
    EXPECT_EQ(stage->GetJoystickState(), 1);
    LONG type = 0;
    BOOL active = FALSE;
    // 2 finds the Y axis. With three axes, 4 finds none and is a configuration error rather than
    // an invalid axis.
    stage->GetAxisStateAndType(2, &type, &active);
    EXPECT_EQ(type, kStageAxisY);
    EXPECT_TRUE(active);
    EXPECT_EQ(ErrorOf([&] { stage->GetAxisStateAndType(4, &type, &active); })->code, E_PHD_STAGE_CONFIGERROR);

    // A second container keeps the one-axis stage apart from the XYZ stage. Its axis has neither
    // limits nor a channel set, and the stage still initialises; X alone does not count as having
    // XY axes.
    CDeviceTreeContainer other;
    auto* single = static_cast<CDrvStageControllerSimulator*>(
        other.AddDevice(nullptr, CDeviceOwner(new CDrvStageControllerSimulator)));
    auto* axis = static_cast<CDrvAxis*>(other.AddDevice(single, CDeviceOwner(new CDrvAxis)));
    SAxisSettings settings;
    settings.Type = kStageAxisX;
    settings.Active = true;
    axis->SetAxisSettings(settings);
    single->Initialize();
    EXPECT_EQ(single->GetAxesText(), CString(L"X"));
    EXPECT_FALSE(single->HasXYAxes());
    EXPECT_FALSE(single->HasZAxis());
}

TEST_F(StageControllerSimulatorTest, AnAxisConfigurationItCannotServeIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> build;
    };
    // The lambdas capture this and read stage when they run, so each builds on the stage the loop
    // has just added, not on the one present when the list was made.
    const std::vector<Case> cases = {
        {"a ninth active axis",
         [this] {
             for (LONG n = 1; n <= 8; ++n)
                 AddAxis(n, n);
             // The extra axis gets channel 9, which is still free, so this case does not depend on
             // the shared-channel rule tested next.
             AddAxis(kStageAxisX, 9);
         }},
        {"two axes on one channel",
         [this] {
             AddAxis(kStageAxisX, 1);
             AddAxis(kStageAxisY, 1);
         }},
        {"a child that is no axis",
         [this] {
             AddAxis(kStageAxisX, 1);
             container.AddDevice(stage, CDeviceOwner(new CDrvShutterSimulator));
         }},
        {"an active axis of no known type", [this] { AddAxis(400, 1); }},
    };
    for (const Case& c : cases) {
        // A fresh stage for each case keeps the axes and the error state of the previous one out
        // of the result. The first pass drops the stage from SetUp.
        container.RemoveDevice(stage);
        AddStage();
        c.build();
        const auto error = ErrorOf([&] { stage->Initialize(); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR) << c.what;
        // A refusal must do more than throw: the stage stays uninitialised and is marked as
        // faulty.
        EXPECT_FALSE(stage->IsInitialized()) << c.what;
        EXPECT_TRUE(stage->HasError()) << c.what;
    }
}

TEST_F(StageControllerSimulatorTest, TravelTimesGrowWithTheDistanceAtTheAxisSpeed) {
    AddXYZ(2.0);
    stage->Initialize();
    struct Case {
        LONG from, to;
        double seconds;
    };
    // Not moving at all still costs 0.001 s. The time is not proportional to the distance either:
    // nine steps take 6.501 s, far less than nine times the 2.001 s of a single step.
    for (const Case c : {Case{0, 1, 2.001}, Case{3, 12, 6.501}, Case{5, 5, 0.001}})
        EXPECT_DOUBLE_EQ(stage->GetTravelTime(c.from, c.to, kStageAxisX), c.seconds) << c.from << " " << c.to;
}

TEST_F(StageControllerSimulatorTest, SpeedsOutsideAnAxisRangeAreNotTaken) {
    CDrvAxis& x = AddAxis(kStageAxisX, 1, true, 1.0);
    AddAxis(kStageAxisY, 2, true, 1.0);
    stage->Initialize();
    stage->SetSpeedAll(4.0);
    EXPECT_DOUBLE_EQ(stage->GetSpeed(kStageAxisX), 4.0);
    // The new speed must also arrive in the axis device's own settings, not just in the stage.
    SAxisSettings saved;
    x.GetAxisSettings(saved);
    EXPECT_DOUBLE_EQ(saved.Speed, 4.0);
    // 6.0 exceeds the maximum of 5.0. The call reports no error and the speed stays at 4.0, while
    // naming an axis the stage lacks does raise one.
    stage->SetSpeedAll(6.0);
    EXPECT_DOUBLE_EQ(stage->GetSpeed(kStageAxisY), 4.0);
    EXPECT_EQ(ErrorOf([&] { stage->SetSpeed(kStageAxisZ, 1.0); })->code, E_PHD_STAGE_AXISNOTVALID);
}

TEST_F(StageControllerSimulatorTest, TheJoystickPropertyTakesOnlyItsChoices) {
    LONG value = 0;
    EXPECT_EQ(stage->get_Joystick(&value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(stage->put_Joystick(1), S_OK);
    // A value outside the choices still returns S_OK but is dropped, so the 1 set before is read
    // back.
    EXPECT_EQ(stage->put_Joystick(5), S_OK);
    EXPECT_EQ(stage->get_Joystick(&value), S_OK);
    EXPECT_EQ(value, 1);
}

TEST_F(StageControllerSimulatorTest, EveryRecordVersionIsReadAndWrittenBack) {
    AddXYZ();
    stage->Initialize();
    stage->put_PosTimeout(500);
    stage->put_AutoWait(0);
    // This stage has no axis devices below it, so the count of 3 and the XYZ in its name can come
    // only from the record.
    CDrvStageControllerSimulator loaded;
    Load(loaded, Store(*stage));
    LONG active = 0;
    loaded.get_ActiveAxes(&active);
    EXPECT_EQ(active, 3);
    EXPECT_EQ(loaded.GetTimeout(), 500);
    EXPECT_FALSE(loaded.GetAutoWait());
    EXPECT_EQ(loaded.GetName(), CString(L"Simulator Stage(XYZ)"));
    EXPECT_EQ(Store(loaded), Store(*stage));
    // A version 0 record ends after the base part. The timeout therefore falls back to 10000
    // instead of the 500 set above, while the name still arrives with the base part.
    ArchiveBytes v0;
    v0.Dword(0);
    std::vector<BYTE> old = v0.Get();
    const std::vector<BYTE> base = StoreAs<CPhysicalDevice>(*stage);
    old.insert(old.end(), base.begin(), base.end());
    CDrvStageControllerSimulator fromOld;
    Load(fromOld, old);
    EXPECT_EQ(fromOld.GetTimeout(), 10000);
    EXPECT_EQ(fromOld.GetName(), CString(L"Simulator Stage(XYZ)"));
    std::vector<BYTE> newer = Store(*stage);
    // The version is a little-endian DWORD at the start of the record, so changing its first byte
    // turns it into version 2.
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(fromOld, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(StageControllerSimulatorTest, AnAxisRecordRoundTripsAndNamesItself) {
    CDrvAxis axis;
    // The escaped question marks prevent the trigraph that two of them followed by an opening
    // parenthesis would form.
    EXPECT_EQ(axis.GetName(), CString(L"Axis ?\?\?(0)"));
    EXPECT_EQ(CDrvAxis::GetAxisName(-1), CString(L"Axis-???"));
    EXPECT_EQ(ErrorOf([&] { CDrvAxis::GetAxisIndex(axis, -1); })->code, E_PHD_STAGE_AXISNOTVALID);
    axis.SetChannel(2);
    axis.SetType(kStageAxisZ);
    EXPECT_EQ(axis.GetName(), CString(L"Axis-Z(2)"));
    SAxisSettings settings;
    axis.GetAxisSettings(settings);
    // Channel 7 must be ignored: the axis keeps the 2 given by SetChannel.
    settings.Channel = 7;
    settings.StepSize = 0.5;
    axis.SetAxisSettings(settings);
    // A negative step size is dropped without an error, leaving the 0.5 taken just before.
    settings.StepSize = -1.0;
    axis.SetAxisSettings(settings);
    SAxisSettings taken;
    axis.GetAxisSettings(taken);
    EXPECT_EQ(taken.Channel, 2);
    EXPECT_DOUBLE_EQ(taken.StepSize, 0.5);
    const std::vector<BYTE> bytes = Store(axis);
    // The sum is 84 bytes: the version word, five 4-byte values, six doubles, another 4-byte value
    // and a closing double.
    EXPECT_EQ(bytes.size(), 4u + 5 * 4 + 6 * 8 + 4 + 8);
    CDrvAxis loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetName(), CString(L"Axis-Z(2)"));
    EXPECT_EQ(Store(loaded), bytes);
    // Version 1 lacks the closing double, so cutting 8 bytes and patching the version byte gives a
    // valid 76-byte record. MaxMotorCurrent then takes its default of 2.5.
    std::vector<BYTE> v1(bytes.begin(), bytes.end() - 8);
    v1[0] = 1;
    CDrvAxis old;
    Load(old, v1);
    old.GetAxisSettings(taken);
    EXPECT_DOUBLE_EQ(taken.MaxMotorCurrent, 2.5);
}

} // namespace
