#include "libs/standutil/tests/ZundelTestSupport.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kTable = "[Focus]\r\n"
                               "TableLength=2\r\n"
                               "MaxNameLen=8\r\n"
                               "MaxUnitLen=4\r\n"
                               "ControlName=Steps\r\n"
                               "ColumnName=Steps Micron Milli\r\n"
                               "ColumnUnit=st um mm\r\n"
                               "ColumnFactor=1 1 100\r\n"
                               "ColumnDivider=1 1 1\r\n"
                               "MinPhyData=0\r\n"
                               "MaxPhyData=1000\r\n"
                               "Pos1=0 0 0\r\n"
                               "Pos2=1000 250 25\r\n";

// A handle in a block of the size the table asks for, followed by guard bytes that must stay as they are.
class HandleBlock {
public:
    explicit HandleBlock(int32_t size) : m_size(size), m_words(size_t(size) / 8 + 4, kGuard) {
        std::memset(m_words.data(), 0, size_t(size));
    }
    ConversionHandle* Handle() { return reinterpret_cast<ConversionHandle*>(m_words.data()); }
    bool GuardIntact() const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_words.data());
        for (size_t i = size_t(m_size); i < m_words.size() * 8; ++i)
            if (bytes[i] != 0xA5)
                return false;
        return true;
    }

private:
    static constexpr uint64_t kGuard = 0xA5A5A5A5A5A5A5A5ull;
    int32_t m_size;
    std::vector<uint64_t> m_words;
};

class ConversionTest : public zundel::testing::ZundelTest {
protected:
    std::string TableFile(const std::string& table = kTable) { return WriteFile("zdrive.dat", table); }
};

TEST_F(ConversionTest, ConvertsBothWaysThroughTheTable) {
    const std::string file = TableFile();
    const int32_t size = LcvGetDataHandleSize("Focus", file.c_str());
    // The fields, the two texts with their terminators aligned for the values, and two values a row.
    EXPECT_EQ(size, int32_t((sizeof(ConversionHandle) + 9 + 5 + 3) / 4 * 4 + 2 * 8));
    HandleBlock block(size);
    ConversionHandle* handle = block.Handle();
    ASSERT_EQ(LcvInitDataHandle("Focus", file.c_str(), "Micron", handle), 1);
    EXPECT_STREQ(handle->name, "Micron");
    EXPECT_STREQ(handle->unit, "um");
    EXPECT_EQ(LcvGetMinLogDataValue(handle), 0);
    EXPECT_EQ(LcvGetMaxLogDataValue(handle), 250);
    EXPECT_EQ(LcvPhyToLog(500, handle), 125);
    EXPECT_EQ(LcvLogToPhy(125, handle), 500);
    EXPECT_EQ(handle->lastLog, 125);
    EXPECT_EQ(handle->lastPhy, 500);
    EXPECT_EQ(LcvLogToPhy(300, handle), 1000);
    EXPECT_EQ(LcvPhyToLog(2000, handle), 0);
    EXPECT_EQ(LcvSetMaxLogDataValue(200, handle), 200);
    EXPECT_EQ(LcvLogToPhy(300, handle), 800);
    EXPECT_EQ(LcvSetMinLogDataValue(-5, handle), -5);
    EXPECT_EQ(LcvGetMinLogDataValue(handle), -5);

    char text[32];
    EXPECT_STREQ(LcvToAsc(text, 32, 125, 1, nullptr, handle), "125.0 um");
    EXPECT_STREQ(LcvToAsc(text, 32, 125, 0, "micron", handle), "125 micron");

    ASSERT_EQ(LcvNewLogDataUnit("Focus", file.c_str(), "Milli", handle), 1);
    EXPECT_STREQ(handle->name, "Milli");
    EXPECT_STREQ(handle->unit, "mm");
    EXPECT_EQ(LcvGetMaxLogDataValue(handle), 25);
    EXPECT_EQ(LcvPhyToLog(500, handle), 13);
    EXPECT_STREQ(LcvToAsc(text, 32, 13, 2, nullptr, handle), ".13 mm");
    EXPECT_EQ(LcvNewLogDataUnit("Focus", file.c_str(), "Furlong", handle), 0);
    EXPECT_STREQ(handle->name, "Milli");
    EXPECT_TRUE(block.GuardIntact());

    char names[40];
    EXPECT_STREQ(LcvGetLogDataNames("Focus", file.c_str(), names, 40, 0), "Steps Micron Milli");
}

TEST_F(ConversionTest, TablesOfImpossibleSizesGiveNoHandle) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"TableLength=2", "TableLength=-1"},
        {"MaxNameLen=8", "MaxNameLen=-100"},
        {"MaxUnitLen=4", "MaxUnitLen=65536"},
        {"TableLength=2", "TableLength=8200"},
    };
    for (const auto& c : cases) {
        std::string table = kTable;
        table.replace(table.find(c.key), std::strlen(c.key), c.value);
        const std::string file = TableFile(table);
        EXPECT_EQ(LcvGetDataHandleSize("Focus", file.c_str()), 0) << c.value;
        HandleBlock block(8 * 64);
        EXPECT_EQ(LcvInitDataHandle("Focus", file.c_str(), "Micron", block.Handle()), 0) << c.value;
        EXPECT_EQ(block.Handle()->name, nullptr);
        EXPECT_TRUE(block.GuardIntact());
    }
    std::string largest = kTable;
    largest.replace(largest.find("TableLength=2"), 13, "TableLength=8000");
    EXPECT_GT(LcvGetDataHandleSize("Focus", TableFile(largest).c_str()), 0);
}

TEST_F(ConversionTest, TextsStayWithinTheirFields) {
    std::string table = kTable;
    table.replace(table.find("MaxNameLen=8"), 12, "MaxNameLen=3");
    table.replace(table.find("MaxUnitLen=4"), 12, "MaxUnitLen=1");
    const std::string file = TableFile(table);
    HandleBlock block(LcvGetDataHandleSize("Focus", file.c_str()));
    ConversionHandle* handle = block.Handle();
    ASSERT_EQ(LcvInitDataHandle("Focus", file.c_str(), "Micron", handle), 1);
    EXPECT_STREQ(handle->name, "Mic");
    EXPECT_STREQ(handle->unit, "u");
    EXPECT_EQ(LcvPhyToLog(1000, handle), 250);
    ASSERT_EQ(LcvNewLogDataUnit("Focus", file.c_str(), "Milli", handle), 1);
    EXPECT_STREQ(handle->name, "Mil");
    EXPECT_STREQ(handle->unit, "m");
    EXPECT_TRUE(block.GuardIntact());
    EXPECT_EQ(LcvInitDataHandle("Focus", file.c_str(), "Furlong", handle), 0);
}

TEST_F(ConversionTest, ScalesAndInterpolatesRoundingHalfAwayFromZero) {
    EXPECT_EQ(ScaleInt(-3, 1, 2), -2);
    EXPECT_EQ(ScaleInt(3, 1, 2), 2);
    EXPECT_EQ(LcvScaleInt(1, 1, 3), 0);
    EXPECT_EQ(ScaleInt(2000000000, 4, 2), INT32_MAX);
    EXPECT_EQ(ScaleInt(5, 1, 0), 0);

    const int32_t x[] = {10, 0};
    const int32_t y[] = {0, 100};
    int32_t outside = 7;
    EXPECT_EQ(LinIpolInt(2, x, y, 5, &outside), 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(LinIpolInt(2, x, y, 11, &outside), 0);
    EXPECT_EQ(outside, 1);
    outside = 0;
    EXPECT_EQ(LinIpolInt(1, x, y, 10, &outside), 0);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(LcvLinIpolInt(2, x, y, 3), 70);
    EXPECT_EQ(LcvLinIpolInt(2, x, y, -1), 0);
    const int32_t wide[] = {INT32_MIN, INT32_MAX};
    EXPECT_EQ(LcvLinIpolInt(2, wide, wide, 0), 0);
}

TEST_F(ConversionTest, WritesNumberTexts) {
    const struct {
        int32_t a, b, c, decimals;
        const char* unit;
        const char* expected;
    } cases[] = {
        {1, 1, 0, 0, "um", "0 um"},     {1, 100, 1234, 2, "um", "12.34 um"}, {1, 10, 5, 1, "um", ".5 um"},
        {1, 10, -5, 1, "um", "-.5 um"}, {1, 1, 0, 2, "%", ".00 %"},          {1, 100, 5, 2, "V", ".05 V"},
        {1, 1000, 1, 2, "V", ".00 V"},  {1, 1000, -1, 2, "V", ".00 V"},      {1, 1, -42, 0, "", "-42 "},
        {3, 2, 5, 0, "st", "8 st"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        EXPECT_STREQ(LcvBinToAsc(buffer, 32, c.a, c.b, c.c, c.unit, c.decimals), c.expected) << c.expected;
        EXPECT_STREQ(BinToAsc(buffer, 32, c.a, c.b, c.c, c.unit, c.decimals), c.expected) << c.expected;
    }
    char exact[9];
    EXPECT_STREQ(LcvBinToAsc(exact, 9, 1, 100, 1234, "um", 2), "12.34 um");
    EXPECT_EQ(LcvBinToAsc(exact, 8, 1, 100, 1234, "um", 2), nullptr);
    EXPECT_EQ(LcvBinToAsc(exact, 9, 1, 0, 1234, "um", 2), nullptr);
    EXPECT_EQ(LcvBinToAsc(exact, 9, 1, 1, 1, "um", -1), nullptr);
}

} // namespace
