/*
 * Drives the state machine board's scan control against a simulated board and checks what reaches
 * its registers and RAM. SetUp initialises the board and then clears the simulation's log, so a
 * test sees only the writes that its own calls cause. Settings such as format, speed, channels and
 * direction go in through the board's setters. The outcome is read back from the simulation,
 * either as the sequence of values written to a register or as words of the line and frame tables.
 */
#include "drivers/transport/DrvStateMachineBase.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"
#include "foundation/LMessageBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class StateMachineScanCtrlTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        board->Initialize();
        simulation->ClearLog();
    }

    // The X of each format offered.
    std::vector<LONG> FormatsFor(LONG channels, LONG speed) {
        // The list starts with an entry that is no real format. The call has to replace it, or a 1
        // would show up among the results.
        CScanFormatList list = {{1, 1}};
        board->GetPossibleFormats(list, speed, channels, 8, 1);
        std::vector<LONG> x;
        for (const CScanFormat& format : list)
            x.push_back(format.first);
        return x;
    }
    std::vector<LONG> SpeedsFor(LONG pixels, LONG channels) {
        CDiscreteSpeedArray speeds;
        board->GetPossibleFormatsForSize(speeds, pixels, pixels, channels, 8, 1);
        std::vector<LONG> frequencies;
        for (const CDiscreteSpeed& speed : speeds)
            frequencies.push_back(speed.id);
        return frequencies;
    }
    // Waits until the trigger thread's samples give inputs 0 and 1 these answers (before its first
    // sample both answer 1).
    bool InputsBecome(LONG first, LONG second) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (board->GetTriggerInput(0) != first || board->GetTriggerInput(1) != second)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::yield();
        return true;
    }
};

TEST_F(StateMachineScanCtrlTest, ANewFormatReloadsTheFrameTableAndReArmsTheSequencers) {
    // The board already has this format, so nothing is written.
    board->SetFormat(512, 512);
    EXPECT_EQ(simulation->GetWriteCount(), 0u);

    board->SetFormat(256, 256);
    EXPECT_EQ(WrittenValues(1).front(), 0x17);
    // s = 12: the flyback starts at 2048.5 + 120 + 1536.
    EXPECT_EQ(simulation->GetRamWord(3, 2) & 0xFFF, 3704);
    const std::vector<Pio24RegisterWrite> writes = Writes();
    ASSERT_GE(writes.size(), 4u);
    // The last four writes have to come in just this order, with register 3 written twice at the
    // end, first without and then with bit 0x04.
    const std::vector<std::pair<LONG, LONG>> armed = {{1, 0x3F}, {2, 0x1F}, {3, 0x5B}, {3, 0x5F}};
    for (size_t i = 0; i < armed.size(); ++i) {
        const Pio24RegisterWrite& write = writes[writes.size() - armed.size() + i];
        EXPECT_EQ(std::make_pair(write.reg, write.value), armed[i]);
    }
    LONG pixels = 0, lines = 0;
    board->GetFormat(pixels, lines);
    EXPECT_EQ(lines, 256);
    // The Y length counts 149 lines beyond the 256 of the format.
    EXPECT_EQ(board->GetYLength(), 256 + 149);
}

TEST_F(StateMachineScanCtrlTest, FormatsAndSpeedsFollowTheChannelCount) {
    struct Case {
        LONG channels, speed;
        std::vector<LONG> formats;
    } formatCases[] = {
        {4, 400, {64, 128, 256, 512}},       {5, 950, {64, 128, 256}},
        {3, 400, {64, 128, 256, 512, 1024}}, {3, 950, {64, 128, 256, 512}},
        {1, 950, {64, 128, 256, 512, 1024}},
    };
    // More channels or a higher speed lower the largest format: at 400, three channels reach 1024
    // but four stop at 512, and at 950 three channels stop at 512.
    for (const Case& c : formatCases)
        EXPECT_EQ(FormatsFor(c.channels, c.speed), c.formats) << c.channels << " at " << c.speed;

    struct SpeedCase {
        LONG pixels, channels;
        std::vector<LONG> speeds;
    } speedCases[] = {
        {1024, 3, {220, 400}}, {512, 5, {220, 400}}, {2048, 1, {220, 400, 950}}, {256, 5, {220, 400, 950}}};
    for (const SpeedCase& c : speedCases)
        EXPECT_EQ(SpeedsFor(c.pixels, c.channels), c.speeds) << c.pixels << " with " << c.channels;

    CDiscreteSpeedArray speeds;
    board->GetDiscreteSpeeds(speeds);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_EQ(speeds[2], (CDiscreteSpeed{950, 950.0, L"high", 3, 0}));
    // Each bar is a place for one parameter, so the error text shows the parameters in order: the
    // name, the refused value, the lowest and the highest allowed one. Three speeds give the
    // indexes 0 to 2.
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"| | | | |");
    const auto error = ErrorOf([&] { board->GetSpeedName(3); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_NE(error->text.find(L"SpeedIndex 3 0 2"), std::wstring::npos) << error->text;
}

TEST_F(StateMachineScanCtrlTest, TooManyChannelsForTheFormatAndSpeedStopTheStart) {
    board->SetSpeed(800);
    // Five channels, one more than the board can take with this format and speed.
    board->SetChannels(0x1F);
    EXPECT_EQ(board->GetMaxChannelsNow(8, 1), 4);
    CLMessageTable::Set(E_PHD_CHANNELERROR, L"| of | at | x | and |");
    simulation->ClearLog();
    const auto error = ErrorOf([&] { board->StartScan(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_CHANNELERROR);
    EXPECT_NE(error->text.find(L"5 of 4 at 512 x 512 and 800"), std::wstring::npos) << error->text;
    // The refusal comes before the hardware is touched.
    EXPECT_EQ(simulation->GetWriteCount(), 0u);

    // Four channels are exactly the maximum, and the start goes through with a single write to
    // register 1.
    board->SetChannels(0xF);
    board->StartScan();
    EXPECT_EQ(WrittenValues(1), std::vector<LONG>{0x3F});
}

TEST_F(StateMachineScanCtrlTest, SpeedsOutsideTheLimitsAreRefused) {
    // Zero and negative speeds are ignored without an error; only a speed above the limit throws.
    board->SetSpeed(0);
    board->SetSpeed(-5);
    EXPECT_EQ(simulation->GetWriteCount(), 0u);
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"| | | | |");
    const auto above = ErrorOf([&] { board->SetSpeed(1001); });
    ASSERT_TRUE(above);
    EXPECT_EQ(above->code, E_VAL_OUTOFRANGE);
    EXPECT_NE(above->text.find(L"Speed 1001 0 1000"), std::wstring::npos) << above->text;
    // The line table of a slower line would not fit the board's buffer, whatever the limits say.
    board->SetSpeedDevRange(10, 1000);
    const auto slow = ErrorOf([&] { board->SetSpeed(63); });
    ASSERT_TRUE(slow);
    // The limits were widened to 10, but the message gives 64 as the lowest speed, which comes
    // from the size of the line table.
    EXPECT_NE(slow->text.find(L"Speed 63 64 1000"), std::wstring::npos) << slow->text;
    // The refused speeds have left the earlier one in force.
    EXPECT_EQ(board->GetSpeed(), 400);
    board->SetSpeed(64);
    // At speed 64 the line table takes up the full 65536, so this is the last speed that fits.
    EXPECT_EQ(simulation->GetRamExtent(1), 65536);
    EXPECT_EQ(board->GetSpeed(), 64);
}

TEST_F(StateMachineScanCtrlTest, ChannelsAreRoutedToTheTopBitPositionsInOrder) {
    board->SetChannels(0b00101);
    // The low digit of register 6 is the number of channels: 2 here, 4 for the second mask.
    EXPECT_EQ(WrittenValues(6), std::vector<LONG>{0xFFF2});
    // Registers 17, 18 and 19 hold bits 0, 1 and 2 of the channel numbers, one bit position per
    // channel from position 6 downwards; bit 7 is set in all three. Channels 0 and 2 take
    // positions 6 and 5, and channel 2 is binary 010, so only register 18 gets the extra 0x20.
    EXPECT_EQ(WrittenValues(17), std::vector<LONG>{0x80});
    EXPECT_EQ(WrittenValues(18), std::vector<LONG>{0xA0});
    EXPECT_EQ(WrittenValues(19), std::vector<LONG>{0x80});
    simulation->ClearLog();
    board->SetChannels(0b11110);
    EXPECT_EQ(WrittenValues(6), std::vector<LONG>{0xFFF4});
    // Channels 1, 2, 3, 4 at positions 6, 5, 4, 3.
    EXPECT_EQ(WrittenValues(17), std::vector<LONG>{0x80 | 0x40 | 0x10});
    EXPECT_EQ(WrittenValues(18), std::vector<LONG>{0x80 | 0x20 | 0x10});
    EXPECT_EQ(WrittenValues(19), std::vector<LONG>{0x80 | 0x08});
}

TEST_F(StateMachineScanCtrlTest, TriggerInputsFollowTheActiveLowStatusBits) {
    // There are four inputs, 0 to 3; an index on either side of them answers -1.
    EXPECT_EQ(board->GetTriggerInput(4), -1);
    EXPECT_EQ(board->GetTriggerInput(-1), -1);
    simulation->SetStatus(0x0F & ~0x2);
    board->ArmTrigger(true, 1);
    EXPECT_TRUE(board->IsTriggerArmed());
    // The bits do not follow the input numbers: clearing 0x2 turns input 1 to 0, while clearing
    // 0x4 further down turns input 0 to 0.
    ASSERT_TRUE(InputsBecome(1, 0));
    EXPECT_EQ(board->GetTriggerInput(2), 1);
    EXPECT_EQ(board->GetTriggerInput(3), 1);
    simulation->SetStatus(0x0F & ~0x4);
    ASSERT_TRUE(InputsBecome(0, 1));
    board->ArmTrigger(false, 0);
    EXPECT_FALSE(board->IsTriggerArmed());

    CTriggerQualifierList inputs, outputs;
    board->GetInputTriggerQualifiers(inputs);
    board->GetOutputTriggerQualifiers(outputs);
    EXPECT_EQ(inputs, (CTriggerQualifierList{eNoTrigger, eInTrigger2}));
    EXPECT_EQ(outputs.size(), 5u);
}

TEST_F(StateMachineScanCtrlTest, TriggerOutputsReachRegister5OnlyWhenApplied) {
    const LONG before = simulation->GetRegister(5);
    // The last argument decides whether the setting is applied. Output 5 is only remembered here,
    // and output 9 writes nothing although it asks to be applied.
    board->SetAotfTriggerOut(5, true, false);
    board->SetAotfTriggerOut(9, true, true);
    EXPECT_EQ(simulation->GetWriteCount(), 0u);
    board->SetAotfTriggerOut(7, true, true);
    // Applying output 7 brings the remembered output 5 along. Only the low four bits change; those
    // above keep their earlier value.
    EXPECT_EQ(simulation->GetRegister(5), (before & ~0xF) | 0b1010);
}

TEST_F(StateMachineScanCtrlTest, TheBlankingEntryOfTheSpeedShapesTheLineTable) {
    ASSERT_TRUE(board->SetBlankingEntry(400, 100, 200, 300, 400));
    // Storing an entry does not change the positions in use, even for the current speed; they
    // follow with the next SetSpeed.
    EXPECT_EQ(board->GetBlankingPositions(), (std::array<LONG, 4>{}));
    board->SetSpeed(400);
    // The positions in use begin with the entry's last value, while the stored entry keeps the
    // order in which it was given, as the copy below shows.
    EXPECT_EQ(board->GetBlankingPositions(), (std::array<LONG, 4>{400, 100, 200, 300}));
    // Open from 100 per mille of 10485 samples (1048) to 200 (2097) of a unidirectional line.
    const auto control = [&](LONG sample) { return simulation->GetRamWord(1, sample) & 0xFFF; };
    // The samples lie close to both edges: 1044 and 2100 are outside the open range, 1048 and 2096
    // are inside.
    EXPECT_EQ(control(1044), 0x900);
    EXPECT_EQ(control(1048), 0xFFF);
    EXPECT_EQ(control(2096), 0xFFF);
    EXPECT_EQ(control(2100), 0x900);
    board->SetSpeed(220);
    // No entry was stored for 220, so the positions go back to zero and do not keep those of 400.
    EXPECT_EQ(board->GetBlankingPositions(), (std::array<LONG, 4>{}));

    const auto copy = board->CopyBlankingTable();
    ASSERT_TRUE(copy);
    // Index 1 is the entry for 400, the second of the three speeds.
    EXPECT_EQ((*copy)[1].positions, (std::array<LONG, 4>{100, 200, 300, 400}));
    EXPECT_NE(copy.get(), board->GetBlankingTable());
    EXPECT_TRUE(board->SetXBlanking(950, 1, 2, 3, 4));
}

TEST_F(StateMachineScanCtrlTest, TheBidirectionalModeReloadsTheLineAndRunsBothWays) {
    board->SetScanDirection(2);
    EXPECT_EQ(board->GetScanDirection(), 2);
    // The unidirectional 0x3F with bit 0x80 added.
    EXPECT_EQ(WrittenValues(1).back(), 0xBF);
    // The second trigger train starts half way through the line.
    EXPECT_EQ(simulation->GetRamWord(1, 10485 / 2 + 3) & 0x1000, 0x1000);
    board->TriggerScan();
    const std::vector<LONG> modes = WrittenValues(3);
    // Triggering raises bit 0x20 of register 3 and drops it again, which leaves the register as it
    // was before.
    EXPECT_EQ(std::vector<LONG>(modes.end() - 3, modes.end()), (std::vector<LONG>{0x5F, 0x7F, 0x5F}));
}

TEST_F(StateMachineScanCtrlTest, FixedAnswersAndLineFactors) {
    EXPECT_EQ(board->GetSystemType(), 3);
    EXPECT_EQ(board->GetStatusCode(), -15);
    LONG lines = 99;
    EXPECT_EQ(board->LimitLinesPerTransfer(17, lines, 8, 1), 17);
    // The number of lines asked for is both returned and written over the 99.
    EXPECT_EQ(lines, 17);
    EXPECT_EQ(board->GetLineFactor(), 1);
    board->SetFormat(64, 64);
    board->SetSpeed(220);
    // The factor depends on format and speed: it is 1 for 512 lines at 400, 4 for 64 lines at 220
    // and 2 for 64 lines at 400.
    EXPECT_EQ(board->GetLineFactor(), 4);
    EXPECT_EQ(board->GetYLength(), 64 + 116);
    board->SetSpeed(400);
    EXPECT_EQ(board->GetLineFactor(), 2);
    board->SetPhaseDevRange(5, 6);
    EXPECT_EQ(board->GetPhaseDevMax(), 6);
    EXPECT_EQ(board->GetMaxActuatorGain(nullptr, 400), 0);
}

} // namespace
