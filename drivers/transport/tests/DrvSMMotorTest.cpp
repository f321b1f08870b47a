/*
 * Checks the driver of a motor that turns a filter or splitter wheel on the simulated
 * state-machine board. A configuration of six numbers is set through automation; the motor number
 * in it decides the wheel's kind, index and name. Initialize accepts only a complete
 * configuration, and moves are then limited to the configured positions. Archives of both versions
 * and the list of lasers below a wheel are covered as well.
 */
#include "drivers/transport/DrvSMMotor.h"

#include "devices/logical/tests/TestWheelStage.h"
#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::PutProperty;

// In order these are motor number, steps from home, low step time, fast step time, home steps and
// position count. The two step times differ on purpose, so that swapping them cannot go unnoticed.
CDrvSMMotor::SConfiguration Wheel(LONG motorId, LONG positionCount) {
    return {motorId, 10, 5, 40, 600, positionCount};
}

class DrvSMMotorTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        motor = Add<CDrvSMMotor>(board);
        motor->SetBoard(board);
    }

    // Every field through automation, as the hardware-tree editor sets them.
    static void Configure(CDrvSMMotor& target, const CDrvSMMotor::SConfiguration& c) {
        CComPtr<IDispatch> dispatch = Dispatch(target);
        const std::pair<const char16_t*, LONG> fields[] = {
            {u"MotorID", c.motorId},         {u"StepsFromHome", c.stepsFromHome},
            {u"LowStepTime", c.lowStepTime}, {u"FastStepTime", c.fastStepTime},
            {u"HomeSteps", c.homeSteps},     {u"PositionCount", c.positionCount}};
        // A failed assertion leaves only this helper; the calling test carries on with the fields
        // set so far.
        for (const auto& [name, value] : fields)
            ASSERT_EQ(PutProperty(dispatch.Get(), name, COleVariant(value)).hr, S_OK);
    }

    CDrvSMMotor* motor = nullptr;
};

// Kind, index and name are looked up separately. Motor 13 has a kind but no known name, and motor
// 12 shows #3 in its name while its index is -1. One motor is reconfigured throughout, so nothing
// may linger from the previous number.
TEST_F(DrvSMMotorTest, TheMotorNumberSelectsTheWheel) {
    struct Case {
        LONG motorId, kind, index;
        const wchar_t* name;
    } cases[] = {{0, 40, -1, L"Excitation Splitter (SM)"}, {2, 80, 1, L"Barrier FW #1 (SM)"},
                 {3, 0, -1, L"unknown motor id (SM)"},     {12, 70, -1, L"Detection Beamsplitter #3 (SM)"},
                 {13, 110, -1, L"unknown motor id (SM)"},  {14, 0, -1, L"unknown motor id (SM)"},
                 {-1, 0, -1, L"unknown motor id (SM)"}};
    for (const Case& c : cases) {
        Configure(*motor, Wheel(c.motorId, 6));
        EXPECT_EQ(motor->GetDeviceKind(), c.kind) << c.motorId;
        EXPECT_EQ(motor->GetDeviceIndex(), c.index) << c.motorId;
        EXPECT_EQ(motor->GetName(), CString(c.name)) << c.motorId;
    }
}

TEST_F(DrvSMMotorTest, MovesWithinItsPositionsAndKeepsTheLastAccepted) {
    Configure(*motor, Wheel(2, 6));
    motor->Initialize();
    EXPECT_EQ(motor->GetState(), 94);
    // No move has been made yet, so the position is reported as -1.
    EXPECT_EQ(motor->GetPosition(), -1);
    motor->MoveTo(5);
    EXPECT_EQ(motor->GetPosition(), 5);
    motor->MoveTo(0);
    // With 6 positions the valid range is 0 to 5. The motor went to 0 just before, so the refused
    // 6 must leave 0 behind, not the earlier 5.
    const auto error = ErrorOf([&] { motor->MoveTo(6); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(motor->GetPosition(), 0);
    EXPECT_EQ(motor->GetDevMax(), 5);
}

TEST_F(DrvSMMotorTest, AnIncompleteConfigurationFailsBeforeTheBoardIsTouched) {
    CDrvSMMotor::SConfiguration configuration = Wheel(2, 6);
    // -1 stands for a field that was never set. One such field is enough to make Initialize fail,
    // and the board must still be down afterwards.
    configuration.homeSteps = -1;
    Configure(*motor, configuration);
    EXPECT_EQ(ErrorOf([&] { motor->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(board->IsInitialized());
    EXPECT_FALSE(motor->IsInitialized());
    // A missing motor number is treated the same way, even with the other five fields filled in.
    Configure(*motor, Wheel(-1, 6));
    EXPECT_EQ(ErrorOf([&] { motor->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(board->IsInitialized());
}

TEST_F(DrvSMMotorTest, ArchivesOfBothVersionsKeepTheStepTimesApart) {
    Configure(*motor, Wheel(4, 8));
    CDrvSMMotor loaded;
    Load(loaded, Store(*motor));
    const CDrvSMMotor::SConfiguration& kept = loaded.GetConfiguration();
    EXPECT_EQ(kept.motorId, 4);
    EXPECT_EQ(kept.lowStepTime, 5);
    EXPECT_EQ(kept.fastStepTime, 40);
    EXPECT_EQ(kept.positionCount, 8);

    std::vector<BYTE> old = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> base = StoreAs<CDrvStateMachineDevice>(*motor);
    old.insert(old.end(), base.begin(), base.end());
    // Version 0 stores the fast step time before the low one, so 40 comes first here. Loading must
    // put each into its own field, giving the same values as the current format.
    const std::vector<BYTE> fields =
        ArchiveBytes().Dword(4).Dword(10).Dword(40).Dword(5).Dword(600).Dword(8).Get();
    old.insert(old.end(), fields.begin(), fields.end());
    CDrvSMMotor fromOld;
    Load(fromOld, old);
    EXPECT_EQ(fromOld.GetConfiguration().fastStepTime, 40);
    EXPECT_EQ(fromOld.GetConfiguration().lowStepTime, 5);
}

TEST_F(DrvSMMotorTest, LaserNamesListTheLasersBelowTheWheel) {
    const auto addLaser = [&](const wchar_t* name) { Add<CTestLaserDriver>(motor)->m_name = name; };
    addLaser(L"Argon");
    // A plain device between two lasers adds neither a name nor an extra separator.
    Add<CPhysicalDevice>(motor);
    addLaser(L"HeNe");
    EXPECT_EQ(motor->GetLaserNames(), CString(L"Argon/HeNe"));

    CDrvSMMotor* second = Add<CDrvSMMotor>(board);
    // The separator goes in front of a laser that is not the first child. Here a plain device
    // comes first, so the text starts with a slash.
    Add<CPhysicalDevice>(second);
    Add<CTestLaserDriver>(second)->m_name = L"UV";
    EXPECT_EQ(second->GetLaserNames(), CString(L"/UV"));
}

} // namespace
