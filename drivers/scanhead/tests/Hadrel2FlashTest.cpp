#include "drivers/scanhead/Hadrel2Flash.h"

#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <string>
#include <vector>

namespace {

class Hadrel2FlashTest : public Hadrel2HeadTest {
protected:
    std::vector<CFlashEntry> Integers(LONG count, LONG first) {
        std::vector<CFlashEntry> entries;
        for (LONG i = 0; i < count; ++i)
            entries.emplace_back(first + i);
        return entries;
    }
};

TEST_F(Hadrel2FlashTest, BlocksAreChainedRewrittenInPlaceAndAppendedForANewLength) {
    flash.WriteBlock(5, 256, 1, Integers(256, 100));
    flash.WriteBlock(1, 7, 1, Integers(7, 10));
    EXPECT_EQ(head.FlashWord(0), 5);
    EXPECT_EQ(head.FlashWord(1), 259);
    EXPECT_EQ(head.FlashWord(259), 1);
    EXPECT_EQ(head.FlashWord(262), 10);
    EXPECT_EQ(head.FlashWord(268), 16);

    flash.WriteBlock(1, 7, 1, Integers(7, 20));
    EXPECT_EQ(head.FlashWord(262), 20);
    EXPECT_EQ(head.FlashWord(269), 0xFFFF) << "rewritten in place";

    flash.WriteBlock(1, 8, 1, Integers(8, 30));
    EXPECT_EQ(head.FlashWord(269), 1) << "another length is another block";
    EXPECT_EQ(head.FlashWord(270), 11);

    std::vector<CFlashEntry> read(7, CFlashEntry(LONG(0)));
    ASSERT_TRUE(flash.ReadBlock(1, 7, 1, read));
    EXPECT_EQ(read, Integers(7, 20));
    EXPECT_FALSE(flash.HasBlock(1, 7, 2));
    EXPECT_FALSE(flash.ReadBlock(2, 7, 1, read));
}

TEST_F(Hadrel2FlashTest, RealsTakeTwoWordsAndRoundTripAsSinglePrecision) {
    const std::vector<CFlashEntry> entries = {LONG(3), 1.5, -2.25, LONG(4), LONG(5), 0.125};
    flash.WriteBlock(20, 9, 1, entries);
    EXPECT_EQ(head.FlashWord(1), 12);
    EXPECT_EQ(head.FlashWord(8), 4);
    std::vector<CFlashEntry> read = {LONG(0), 0.0, 0.0, LONG(0), LONG(0), 0.0};
    ASSERT_TRUE(flash.ReadBlock(20, 9, 1, read));
    EXPECT_EQ(read, entries);
    const auto lines = head.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FLASHwrFlt 4, 1.500000"), lines.end());
}

TEST_F(Hadrel2FlashTest, ABrokenChainIsNeitherWalkedPastNorWrittenInto) {
    struct Case {
        const char* what;
        uint16_t length;
    } cases[] = {{"a length below the header", 2}, {"a length leaving the flash", 0xFFF0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        head.SetFlashWord(0, 5);
        head.SetFlashWord(1, 259);
        head.SetFlashWord(2, 1);
        head.SetFlashWord(259, 7);
        head.SetFlashWord(260, c.length);
        head.SetFlashWord(261, 1);
        EXPECT_FALSE(flash.HasBlock(1, 7, 1));
        const size_t before = head.Lines().size();
        const auto error = ErrorOf([&] { flash.WriteBlock(1, 7, 1, Integers(7, 0)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
        for (size_t i = before; i < head.Lines().size(); ++i)
            EXPECT_EQ(head.Lines()[i].rfind("FLASHwr", 0), std::string::npos) << head.Lines()[i];
    }
}

TEST_F(Hadrel2FlashTest, AFlashReadWithoutANumberFails) {
    head.Answer("FLASHrd 0", "O.K.\r");
    const auto error = ErrorOf([&] { flash.HasBlock(1, 7, 1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
