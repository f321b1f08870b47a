/*
 * Checks how RebuildSpeedList turns the frequencies a head offers into the speed list, and which
 * speed it returns. A test scripts the GFreq answers first, runs the rebuild, then looks at the
 * filled list and at the commands the head recorded.
 */
#include "drivers/scanhead/Hadrel2SpeedList.h"

#include "drivers/scanhead/Hadrel2FlashBlocks.h"
#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <algorithm>
#include <array>

namespace {

class Hadrel2SpeedListTest : public Hadrel2HeadTest {
protected:
    void OfferSpeeds(const std::vector<LONG>& offered) {
        // GFreq -2 asks for the number of speeds, GFreq i for the speed at index i.
        head.Answer("GFreq -2", std::to_string(offered.size()) + "\r");
        for (size_t i = 0; i < offered.size(); ++i)
            head.Answer("GFreq " + std::to_string(i), std::to_string(offered[i]) + "\r");
    }
    size_t Count(const std::string& line) const {
        const auto lines = head.Lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }

    CDiscreteSpeedArray speeds;
};

TEST_F(Hadrel2SpeedListTest, SpeedsNearTheKnownOnesAreNumberedAndTheResonantOneIsMeasured) {
    OfferSpeeds({225, 398, 4010, 7990});
    head.Answer("GGalvoFreq 0", "3987.5\r");
    EXPECT_EQ(hadrel2::RebuildSpeedList(channel, flash, 1, speeds), 4000);
    ASSERT_EQ(speeds.size(), 4u);
    // The number belongs to the known speed an offer lies near, not to its place in the list, so 3
    // is skipped here. The second code just counts up from 100.
    const std::array<LONG, 4> numbers = {1, 2, 4, 5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(speeds[i].scanSpeedCode, numbers[i]);
        EXPECT_EQ(speeds[i].secondScanSpeedCode, LONG(100 + i));
    }
    EXPECT_EQ(speeds[0].name, CString(L" 225 Hz"));
    // The id keeps the offered 4010 while the value becomes the measured 3987.5.
    EXPECT_EQ(speeds[2].id, 4010);
    EXPECT_EQ(speeds[2].value, 3987.5);
    EXPECT_EQ(speeds[3].value, 7990.0);
    EXPECT_EQ(Count("GGalvoFreq 0"), 1u);
}

TEST_F(Hadrel2SpeedListTest, TheHighSpeedIsDroppedWithoutItsBlankingBlock) {
    OfferSpeeds({200, 400, 800, 1000, 1200, 1400});
    EXPECT_EQ(hadrel2::RebuildSpeedList(channel, flash, 2, speeds), 400);
    EXPECT_EQ(speeds.size(), 5u);
    EXPECT_EQ(Count("sethighspeed 0"), 1u);

    // Seven zeros are enough: the presence of the block for 1400 keeps the sixth speed.
    const std::array<LONG, 7> words{};
    hadrel2::WriteXBlanking(flash, 1400, words);
    EXPECT_EQ(hadrel2::RebuildSpeedList(channel, flash, 2, speeds), 400);
    EXPECT_EQ(speeds.size(), 6u);
    // Count covers the whole run, so still 1 means that the second rebuild did not switch the high
    // speed off again.
    EXPECT_EQ(Count("sethighspeed 0"), 1u);
}

TEST_F(Hadrel2SpeedListTest, NoSpeedsGiveAnEmptyListAndTheDefault400) {
    head.Answer("GFreq -2", "O.K.\r");
    // Old entries are put in so that the empty result proves the rebuild clears the list.
    speeds.resize(3);
    EXPECT_EQ(hadrel2::RebuildSpeedList(channel, flash, 2, speeds), 400);
    EXPECT_TRUE(speeds.empty());
}

} // namespace
