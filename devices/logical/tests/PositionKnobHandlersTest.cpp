/*
 * Checks the Z knob handler against a scanner object that supplies mode, position and step table
 * and records the requested moves. Attach takes over the scanner's current mode, so the tests call
 * it again after each change of zUseMode or xt. A turn is then multiplied by the step chosen for
 * that mode and sent to the scanner as a move.
 */
#include "devices/logical/PositionKnobHandlers.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/tests/KnobScanner.h"
#include "platform/testing/HookRecorders.h"

#include <gtest/gtest.h>

namespace {

using Moves = std::vector<std::pair<LONG, LONG>>;

class PositionKnobHandlersTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The carry is static and outlives the handlers, so a remainder from an earlier test would
        // shift the moves of the next one.
        CEvtH_ZPosition::s_carry = 0.0;
        CPanelBoxSelectivityArray& table = *scanner.zTable;
        table.FillStandard();
        table.SetUnit(L"µm");
        table.SetValuePerStep(0.1);
        table.SetMinSteps(1);
        table.AddSelectivity({L"Automatic", 5});
        table.AddSelectivity({L"others", 50});
    }

    // Returns the step size and drops the table index that GetStep also reports.
    LONG StepOf(const CEventHandlerBase& handler) {
        LONG index = -1;
        return handler.GetStep(index);
    }

    CKnobScanner scanner;
};

TEST_F(PositionKnobHandlersTest, InGalvoModeTheMoveStopsAtTheLimitsAndBeeps) {
    CEvtH_ZPosition z;
    ASSERT_TRUE(z.Attach());
    ASSERT_TRUE(z.SelectStep(0, 0));
    platform::testing::SoundRecorder sounds;
    scanner.z = 990;
    z.OnKnobTurned(25, 10, 1);
    scanner.z = 10;
    z.OnKnobTurned(-25, 10, 1);
    // The moves are cut to the range 0 to 1000: 990 + 10 = 1000 and 10 - 10 = 0.
    EXPECT_EQ(scanner.zMoves, (Moves{{10, 1}, {-10, 1}}));
    EXPECT_EQ(sounds.Seen().size(), 2u);

    scanner.zUseMode = 2;
    ASSERT_TRUE(z.Attach());
    scanner.z = 990;
    z.OnKnobTurned(25, 10, 1);
    // In mode 2 the full 25 turns times the step go out, although 990 leaves room for just 10.
    EXPECT_EQ(scanner.zMoves.back(), (std::pair<LONG, LONG>{25 * StepOf(z), 0}))
        << "the drive keeps its limits";
}

TEST_F(PositionKnobHandlersTest, EachZUseModeKeepsItsOwnStep) {
    CEvtH_ZPosition z;
    ASSERT_TRUE(z.Attach());
    EXPECT_EQ(StepOf(z), 10);
    ASSERT_TRUE(z.SelectStep(2, 0));
    EXPECT_EQ(StepOf(z), 100);

    scanner.zUseMode = 2;
    ASSERT_TRUE(z.Attach());
    EXPECT_EQ(StepOf(z), 10);
    ASSERT_TRUE(z.SelectStep(0, 0));

    scanner.zUseMode = 1;
    ASSERT_TRUE(z.Attach());
    // The 100 chosen before is back, untouched by the selection made in mode 2.
    EXPECT_EQ(StepOf(z), 100);
    LONG index = -1;
    LONG steps = 0;
    // The step of mode 2 can be read while mode 1 is attached; 3 is no mode and gives false.
    ASSERT_TRUE(z.GetStepSetting(2, index, steps));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(z.GetStepSetting(3, index, steps));

    scanner.xt = true;
    scanner.zUseMode = 2;
    ASSERT_TRUE(z.Attach());
    EXPECT_EQ(z.GetZUseMode(), 1) << "a line scan over time moves the galvanometer";
}

TEST_F(PositionKnobHandlersTest, TheCopiedTableLeavesOutAutomaticEntries) {
    CEvtH_ZPosition z;
    ASSERT_TRUE(z.Attach());
    const CPanelBoxSelectivityArray* table = z.GetStepTable();
    ASSERT_NE(table, nullptr);
    // "Automatic" is dropped, so "others" moves up to index 3, the last valid one.
    ASSERT_EQ(table->GetSize(), 4);
    EXPECT_EQ(table->GetAt(3).text, L"others");

    ASSERT_TRUE(z.SelectStep(3, 25));
    EXPECT_EQ(StepOf(z), 25);
    // 25 steps of 0.1 µm make 2.5 µm. The pointer fetched before the selection shows the new text,
    // so the handler changes its table in place.
    EXPECT_EQ(table->GetAt(3).text, L"others (2.5µm per turn)");
    EXPECT_FALSE(z.SelectStep(4, 1));
}

TEST_F(PositionKnobHandlersTest, TheRecordShowsMicrometres) {
    CEvtH_ZPosition z;
    ASSERT_TRUE(z.Attach());
    KnobValueRecord record;
    z.GetValueRecord(record);
    EXPECT_EQ(record.Current, 500);
    // 500 steps of 0.1 µm are 50 µm; the text ends with a space.
    EXPECT_EQ(record.ValueText, L"50.00 ");
    EXPECT_EQ(record.Unit, L"µm");
    EXPECT_EQ(record.ControlKind, kValueSliderControl);
    EXPECT_EQ(z.PhysicalToDevice(12.5), 125);

    scanner.zUseMode = 2;
    ASSERT_TRUE(z.Attach());
    z.GetValueRecord(record);
    EXPECT_EQ(record.ControlKind, kZWideControl);
    EXPECT_EQ(z.PhysicalToDevice(-12.5), -126);
}

TEST_F(PositionKnobHandlersTest, WithoutZPositioningTheHandlerStaysRegisteredButInert) {
    scanner.zAvailable = false;
    CEvtH_ZPosition z;
    // Attach still reports success; the missing Z shows in that a turn moves nothing.
    EXPECT_TRUE(z.Attach());
    z.OnKnobTurned(25, 10, 1);
    EXPECT_TRUE(scanner.zMoves.empty());
}

} // namespace
