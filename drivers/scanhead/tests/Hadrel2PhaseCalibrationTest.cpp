/*
 * Checks that phase correction curves written to the simulated head's flash come back unchanged
 * and go out to the head one point per command. A table is saved through flash, loaded into a
 * second table through channel and flash, and compared in three places: the flash words, the
 * loaded table and the lines the head recorded. Loads that must fail are checked by what they
 * leave alone.
 */
#include "drivers/scanhead/Hadrel2PhaseCalibration.h"

#include "devices/logical/PhaseArray.h"
#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <string>
#include <vector>

namespace {

using Hadrel2PhaseCalibrationTest = Hadrel2HeadTest;

std::vector<std::string> PhaseCommands(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind("SPhaseCP", 0) == 0)
            found.push_back(line);
    return found;
}

TEST_F(Hadrel2PhaseCalibrationTest, TheTableRoundTripsThroughTheFlashAndIsSentPointByPoint) {
    CPhaseArray saved;
    saved.CreatePhaseTable(2, 6);
    saved.SetPhaseCorrectionPoint(400, 8, 1234);
    ASSERT_TRUE(hadrel2::SavePhaseCalibration(flash, saved));
    EXPECT_EQ(head.FlashWord(1), 259);
    EXPECT_EQ(head.FlashWord(3), 2);
    EXPECT_EQ(head.FlashWord(4), 6);

    CPhaseArray loaded;
    ASSERT_TRUE(hadrel2::LoadPhaseCalibration(channel, flash, loaded));
    EXPECT_TRUE(loaded.IsCalibrated());
    LONG curves = 0, points = 0;
    loaded.GetSize(curves, points);
    EXPECT_EQ(curves, 2);
    EXPECT_EQ(points, 6);
    EXPECT_EQ(loaded.GetCurve(1)->GetId(), 400);
    EXPECT_EQ(loaded.GetCurve(1)->GetPointValue(8), 1234);
    // Only one point was set by hand, so this one still has the 2047 it got from CreatePhaseTable.
    EXPECT_EQ(loaded.GetCurve(0)->GetPointValue(32), 2047);

    const auto sent = PhaseCommands(head.Lines());
    // Two curves of six points give 12 commands, and 0,0,0 ends the series. Index 9 is 6 + 3, the
    // fourth point of the second curve.
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent[0], "SPhaseCP 220,1,2047");
    EXPECT_EQ(sent[9], "SPhaseCP 400,8,1234");
    EXPECT_EQ(sent[12], "SPhaseCP 0,0,0");
}

TEST_F(Hadrel2PhaseCalibrationTest, AMissingOrOversizedBlockLeavesTheTableAndSendsNothing) {
    CPhaseArray table;
    table.CreatePhaseTable(1, 6);
    EXPECT_FALSE(hadrel2::LoadPhaseCalibration(channel, flash, table));

    // The data starts with the curve and point counts, here 3 and 200, which the load refuses.
    std::vector<CFlashEntry> words = {LONG(3), LONG(200)};
    flash.WriteBlock(hadrel2::kPhaseBlock, hadrel2::kPhaseBlockWords, 1, words);
    EXPECT_FALSE(hadrel2::LoadPhaseCalibration(channel, flash, table));
    LONG curves = 0, points = 0;
    table.GetSize(curves, points);
    EXPECT_EQ(curves, 1);
    EXPECT_TRUE(PhaseCommands(head.Lines()).empty());
}

} // namespace
