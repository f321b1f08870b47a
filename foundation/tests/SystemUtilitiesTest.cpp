/*
 * Checks the system helpers one by one: unique identifiers, thread names, conversion between wide
 * and UTF-8 text, rounding, bit masks and memory figures. Results that differ from run to run,
 * such as identifiers and memory sizes, are tested by their form or their relation to each other,
 * the rest against fixed values. The tests share no state beyond their fixture.
 */
#include "foundation/SystemUtilities.h"
#include "ValuePrinters.h"
#include "foundation/NumberHelpers.h"
#include "platform/ThreadName.h"
#include "platform/testing/HermeticTest.h"

#include <sstream>
#include <thread>

namespace {

class SystemUtilitiesTest : public platform::testing::HermeticTest {};

// "Dec20:2026:14:05:09:1A2B3C4D:0:0123456789"
bool HasIdentifierForm(const std::string& id) {
    std::vector<std::string> parts;
    std::istringstream in(id);
    // A final colon yields no empty part here, so a text with eight good parts and a colon after
    // them would still count eight. That is why the result also looks at the last character.
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    // Accepts a non-empty text made only of the allowed characters; a length of 0 means that any
    // length will do, as for the hexadecimal parts.
    auto only = [](const std::string& text, const char* allowed, size_t length) {
        return !text.empty() && text.find_first_not_of(allowed) == std::string::npos &&
               (length == 0 || text.size() == length);
    };
    const char* digits = "0123456789";
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    return parts.size() == 8 && parts[0].size() == 5 && months.find(parts[0].substr(0, 3)) % 3 == 0 &&
           only(parts[0].substr(3), digits, 2) && only(parts[1], digits, 4) && only(parts[2], digits, 2) &&
           only(parts[3], digits, 2) && only(parts[4], digits, 2) && only(parts[5], "0123456789ABCDEF", 0) &&
           only(parts[6], "0123456789ABCDEF", 0) && only(parts[7], digits, 10) && id.back() != ':';
}

TEST_F(SystemUtilitiesTest, UniqueIdsHaveTheirFormAndDiffer) {
    CString first;
    CString second;
    ASSERT_TRUE(CreateUniqueID(first));
    ASSERT_TRUE(CreateUniqueID(second));
    EXPECT_TRUE(HasIdentifierForm(first.ToUtf8())) << first.ToUtf8();
    EXPECT_TRUE(HasIdentifierForm(second.ToUtf8())) << second.ToUtf8();
    // Tests the checker itself: the last part has nine digits instead of ten.
    EXPECT_FALSE(HasIdentifierForm("Dec20:2026:14:05:09:1A2B:0:012345678"));
    EXPECT_NE(first, second);
}

TEST_F(SystemUtilitiesTest, ThreadsNameThemselves) {
    const DWORD mainThread = GetCallingThreadId();
    bool ownNamed = false;
    bool otherNamed = true;
    std::string name;
    std::thread worker([&] {
        // A thread may name only itself, so passing the main thread's id from the worker must fail
        // and leave that name alone. Both kCallingThread and the worker's own id are accepted.
        otherNamed = SetThreadName(mainThread, L"Intruder");
        ownNamed = SetThreadName(kCallingThread, L"ScanUICommunicationDecoupler");
        // The name has 28 characters and must come back uncut.
        name = platform::GetThreadName();
        EXPECT_TRUE(SetThreadName(GetCallingThreadId(), L"MemManager"));
        EXPECT_EQ(platform::GetThreadName(), "MemManager");
    });
    worker.join();
    EXPECT_FALSE(otherNamed);
    EXPECT_TRUE(ownNamed);
    EXPECT_EQ(name, "ScanUICommunicationDecoupler");
    EXPECT_NE(platform::GetThreadName(), "Intruder");
}

TEST_F(SystemUtilitiesTest, AnsiTextsAreCopiedWithinTheirBuffer) {
    EXPECT_EQ(AnsiToString("488 nm \xC2\xB5m"), L"488 nm \u00B5m");
    EXPECT_EQ(AnsiToString(nullptr), L"");

    struct SCase {
        // The size counts the terminating zero. With 5 all four bytes fit; with 4 there is room
        // for three, "a" and the whole µ; with 3 the second free byte would split the µ, so only
        // "a" is copied.
        size_t size;
        bool whole;
        std::string copied;
    };
    // "aµb" is 4 bytes in UTF-8; the µ takes two.
    const SCase table[] = {{5, true,
                            "a\xC2\xB5"
                            "b"},
                           {4, false, "a\xC2\xB5"},
                           {3, false, "a"},
                           {2, false, "a"},
                           {1, false, ""}};
    for (const SCase& c : table) {
        char buffer[8];
        // The filler reveals a write past the given size: the byte at that index must still be
        // '#'. The largest size is 5, so the index stays inside the 8 bytes.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(CopyToAnsi(L"a\u00B5b", buffer, c.size), c.whole) << c.size;
        EXPECT_EQ(std::string(buffer), c.copied) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << c.size;
    }
    char untouched = '#';
    // With size 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_FALSE(CopyToAnsi(L"x", &untouched, 0));
    EXPECT_EQ(untouched, '#');
    EXPECT_FALSE(CopyToAnsi(L"x", nullptr, 4));
}

TEST_F(SystemUtilitiesTest, RoundingAndBitMasks) {
    // Halves round away from zero, on both sides: 2.5 gives 3 and -2.5 gives -3.
    const std::tuple<double, int, double> rounding[] = {
        {2.5, 0, 3},        {-2.5, 0, -3}, {1.25, 1, 1.3}, {-1.25, 1, -1.3},
        {3.14159, 2, 3.14}, {0, 3, 0},     {-0.4, 0, 0},
    };
    for (const auto& [value, decimals, expected] : rounding)
        EXPECT_DOUBLE_EQ(RoundToDecimals(value, decimals), expected) << value << " " << decimals;

    EXPECT_EQ(CountSetBits(0), 0);
    EXPECT_EQ(CountSetBits(22), 3);
    EXPECT_EQ(CountSetBits(0xFFFFFFFF), 32);
    EXPECT_EQ(BitMask(0), 1u);
    EXPECT_EQ(BitMask(31), 0x80000000u);
    // The bit number wraps at 32, so 33 selects bit 1, whose mask is 2.
    EXPECT_EQ(BitMask(33), 2u);
    // 22 is binary 10110. The index counts set bits from the lowest, and the result is the bit's
    // mask, not its position: 2, 4, 16. When there is no such bit the answer is 32.
    EXPECT_EQ(GetNthSetBit(0, 22), 2u);
    EXPECT_EQ(GetNthSetBit(1, 22), 4u);
    EXPECT_EQ(GetNthSetBit(2, 22), 16u);
    EXPECT_EQ(GetNthSetBit(3, 22), 32u);
    EXPECT_EQ(GetNthSetBit(0, 0x80000000), 0x80000000u);
    EXPECT_EQ(GetNthSetBit(0, 0), 32u);
}

TEST_F(SystemUtilitiesTest, MemoryFiguresComeFromTheSystem) {
    const double total = GetTotalPhysicalMemory();
    const double available = GetAvailablePhysicalMemory();
    EXPECT_GT(total, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    const double percent = GetFreePhysicalMemoryPercent();
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
}

} // namespace
