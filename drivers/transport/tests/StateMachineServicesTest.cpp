/*
 * Drives the state-machine board's service calls against the simulated electronics and checks the
 * exact register words, DAC words and motor positions they leave behind. A test calls the board,
 * then reads the simulation's log or its present state, and clears the log wherever earlier writes
 * would spoil the comparison. One fixture starts the board beforehand; the other leaves it
 * unstarted to show that the listed calls then fail without reaching the port.
 */
#include "drivers/transport/DrvStateMachineBase.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class StateMachineServicesTest : public StateMachineBoardTest {
protected:
    // The base builds and links the board, so it must run before Initialize. Clearing the log
    // afterwards drops the start-up writes; the exact lists and zero counts below depend on that.
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        board->Initialize();
        simulation->ClearLog();
    }
};

// The serial DAC word of a galvanometer channel: sub-DAC, value and flags 20 to 22.
LONG DacWord(LONG channel, LONG subDac, LONG value, LONG flags) {
    // The channel takes the bits below 6, so DacWord(1, 3, 1000, 4) is 0x43E8C1. The value must
    // fit 12 bits or it would run into the flags.
    return channel | (subDac << 6) | (value << 8) | (flags << 20);
}

TEST_F(StateMachineServicesTest, ShutterLinesSwitchTheirBitsAndAnyOtherLineWritesTheWordUnchanged) {
    const LONG b = simulation->GetRegister(5);
    board->SetShutterLineB(0, true);
    board->SetShutterLineB(1, true);
    board->SetShutterLineB(2, true);
    EXPECT_EQ(WrittenValues(5), (std::vector<LONG>{b, b | 0x10, b | 0x8010}));
    const LONG a = simulation->GetRegister(4);
    board->SetShutterLineA(1, true);
    board->SetShutterLineA(7, false);
    EXPECT_EQ(WrittenValues(4), (std::vector<LONG>{a | 0x8, a | 0x8}));
    board->SetAotfBlankingA(true);
    EXPECT_TRUE(board->GetAotfBlankingA());
    EXPECT_EQ(simulation->GetRegister(5) & 0x100, 0x100);
    board->SetAotfBlankingB(false);
    EXPECT_EQ(simulation->GetRegister(5) & 0x200, 0);
}

TEST_F(StateMachineServicesTest, GalvanometerGainsFollowTheEnableAndValuesAreClamped) {
    board->DisableGalvo(1);
    EXPECT_FALSE(board->IsGalvoEnabled(1));
    simulation->ClearLog();
    board->SetGalvoGain(1, 1000);
    EXPECT_EQ(board->GetGalvoGain(1), 1000);
    // A gain set on a disabled channel is remembered but goes out as 0, to sub-DAC 3 and then 1.
    // Enabling the channel sends the stored 1000.
    EXPECT_EQ(DacWords(), (std::vector<LONG>{DacWord(1, 3, 0, 4), DacWord(1, 1, 0, 4)}));
    simulation->ClearLog();
    board->EnableGalvo(1);
    EXPECT_EQ(DacWords(), (std::vector<LONG>{DacWord(1, 3, 1000, 4), DacWord(1, 1, 1000, 4)}));

    struct Case {
        LONG given, kept;
    } offsets[] = {{5000, 4095}, {-3, 0}, {1234, 1234}};
    for (const Case& c : offsets) {
        simulation->ClearLog();
        board->SetGalvoOffset(2, c.given);
        EXPECT_EQ(board->GetGalvoOffset(2), c.kept) << c.given;
        EXPECT_EQ(DacWords(), (std::vector<LONG>{DacWord(2, 2, c.kept, 4), DacWord(2, 0, c.kept, 4)}))
            << c.given;
    }
    // Reading a gain or offset outside channels 0 to 2 yields 0, whereas the setters refuse such a
    // channel with an error.
    EXPECT_EQ(board->GetGalvoGain(3), 0);
    EXPECT_EQ(board->GetGalvoOffset(-1), 0);
}

TEST_F(StateMachineServicesTest, IndexedOutputsCarryTheSequencerHighByte) {
    board->SetPinhole(0);
    // The low byte is inverted, 255 - 0 = 0xFF, and 55 gives 200 below. The high byte 0x30 belongs
    // to output 7, not to the value.
    EXPECT_EQ(simulation->GetIndexedOutput(14, 7), 0x30FF);
    EXPECT_EQ(board->GetPinhole(), 0);
    board->SetPinhole(55);
    EXPECT_EQ(simulation->GetIndexedOutput(14, 7), 0x3000 | 200);
    board->SetPmtHighVoltage(17, 200);
    // Detector channel 17 lands on output 1, which is 16 lower.
    EXPECT_EQ(simulation->GetIndexedOutput(14, 1), 0x3000 | 200);
    board->SetAotfIntensity(2, 99);
    EXPECT_EQ(simulation->GetIndexedOutput(14, 10), 0x2000 | 99);
    board->SetPmtOffset(3, 5);
    EXPECT_EQ(simulation->GetIndexedOutput(24, 3), 250);
}

TEST_F(StateMachineServicesTest, ChannelsAndMotorsOutsideTheBoardAreRefused) {
    const std::function<void()> calls[] = {
        [&] { board->SetAotfIntensity(8, 1); },
        [&] { board->SetAotfIntensity(-1, 1); },
        [&] { board->EnableGalvo(3); },
        [&] { board->SetGalvoGain(-1, 1); },
        [&] { board->SetGalvoOffset(3, 1); },
        [&] { board->IsGalvoEnabled(5); },
        [&] { board->SetupMotor(32, 0, 0, 200); },
        [&] { board->MoveMotorTo(-1, 0); },
        [&] { board->MoveMotorToValue(40, 0); },
    };
    for (const auto& call : calls) {
        const auto error = ErrorOf(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    }
    // The range check comes before any register write, so a refused call leaves the hardware as it
    // was.
    EXPECT_EQ(simulation->GetWriteCount(), 0u);
}

TEST_F(StateMachineServicesTest, ACircularAxisTakesTheShorterWayRound) {
    board->SetupMotor(2, 0, 0, 200);
    board->MoveMotorTo(2, 190);
    // With 200 steps a turn, 190 is 190 steps forward but only 10 back, so the motor ends at -10.
    // Going on to 10 then takes 20 steps forward.
    EXPECT_EQ(simulation->GetMotorPosition(2), -10);
    board->MoveMotorTo(2, 10);
    EXPECT_EQ(simulation->GetMotorPosition(2), 10);
    board->MoveMotorTo(2, 10);
    EXPECT_EQ(simulation->GetMotorPosition(2), 10);
    // 90 units of 360 from a zero at step 100: (100 - 50) % 200.
    board->SetMotorCalibration(2, 100, 360);
    board->MoveMotorToValue(2, 90);
    EXPECT_EQ(simulation->GetMotorPosition(2), 50);
}

TEST_F(StateMachineServicesTest, AReferenceSearchReportsTheMotorThatNeverFoundItsReference) {
    board->SetupMotor(0, 0, 0, 200);
    board->SetupMotor(3, 0, 0, 200);
    simulation->SetMotorReference(0, -30, 4);
    // The mask selects motors 0 and 3, each allowed 40 steps. The result is the number of the
    // motor that failed, or -1 when all succeed.
    EXPECT_EQ(board->ReferenceSearch(0b1001, 40), 3);
    // Motor 0 stands at the reference's edge, which is its position 0 now.
    EXPECT_EQ(simulation->GetMotorPosition(0), -27);
    board->MoveMotorTo(0, 5);
    EXPECT_EQ(simulation->GetMotorPosition(0), -22);
    // Motor 3 stepped only while approaching.
    EXPECT_EQ(simulation->GetMotorPosition(3), -40);

    // The search resumes from where motor 3 stopped, at -40, so a reference near -45 is now within
    // its 40 steps.
    simulation->SetMotorReference(3, -45, 4);
    EXPECT_EQ(board->ReferenceSearch(0b1001, 40), -1);
}

TEST_F(StateMachineServicesTest, StartUpReferencesNoMotorsWhenNoneIsSetUp) {
    board->InitSteppers();
    EXPECT_EQ(board->ReferenceAllMotors(), -1);
    EXPECT_EQ(Writes(4).size(), 0u);
}

using StateMachineServicesBeforeStartTest = StateMachineBoardTest;

TEST_F(StateMachineServicesBeforeStartTest, EveryServiceThatTouchesARegisterNeedsAStartedBoard) {
    const std::function<void()> calls[] = {
        [&] { board->SetPinhole(1); },
        [&] { board->SetShutterLineA(0, true); },
        [&] { board->SetPhase(5); },
        [&] { board->GetTriggerInput(0); },
        [&] { board->SetAotfTriggerOut(4, true, true); },
        [&] { board->SetPmtOffset(0, 1); },
        [&] { board->StartScan(); },
        [&] { board->SetSpeed(400); },
    };
    for (const auto& call : calls) {
        const auto error = ErrorOf(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
    // Counts port calls rather than writes, so even a read before the refusal would fail here.
    EXPECT_EQ(simulation->GetPortCallCount(), 0u);
}

} // namespace
