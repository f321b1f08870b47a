#include "libs/standutil/tests/ZundelTestSupport.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

using zundel::testing::Text;

class NamedValueTest : public zundel::testing::ZundelTest {
protected:
    // A file with the one entry "Key=<value>" in section [S], framed by other entries.
    std::string EntryFile(const std::string& value) {
        return WriteFile("entry.ini", "[S]\r\nBefore=1\r\nKey=" + value + "\r\nAfter=2\r\n");
    }
    static std::string Named(const char* section, const char* key, const std::string& file,
                             int32_t size = 100) {
        return Text(
            [&](char* b, int32_t s) { return GetNamedString(section, key, b, s, file.c_str()) ? 1 : 0; },
            size);
    }
};

TEST_F(NamedValueTest, ReadsValuesWordsAndColumns) {
    const std::string file = WriteFile("values.ini", "[S]\r\n"
                                                     "Empty=;comment\r\n"
                                                     "Words=  12 34  \r\n"
                                                     "Pos12=7 0x10 010 x\r\n"
                                                     "Number=-42abc\r\n"
                                                     "Blank=\r\n");
    const char* f = file.c_str();
    EXPECT_EQ(Named("S", "Empty", file), "");
    EXPECT_EQ(GetNamedInt("S", "Empty", f), 0);
    EXPECT_EQ(Named("s", "words", file), "12 34");
    EXPECT_EQ(Named("S", "Blank", file), "!");
    EXPECT_EQ(Named("S", "Missing", file), "!");
    EXPECT_EQ(Named("S", "Words", (Root() / "absent.ini").string()), "!");
    EXPECT_EQ(Named("S", "Words", file, 3), "12");
    EXPECT_EQ(
        Text([&](char* b, int32_t s) { return GetNamedSubstringString("S", "Words", 2, b, s, f) ? 1 : 0; }),
        "34");
    EXPECT_EQ(
        Text([&](char* b, int32_t s) { return GetNamedSubstringString("S", "Words", 3, b, s, f) ? 1 : 0; }),
        "!");
    EXPECT_EQ(GetNamedSubstringIndex("S", "Words", "12", f), 1);
    EXPECT_EQ(GetNamedSubstringIndex("S", "Words", "56", f), 0);
    EXPECT_EQ(GetNamedInt("S", "Number", f), -42);
    EXPECT_EQ(LcvGetNamedInt("S", "Number", f), -42);

    const struct {
        int32_t column;
        int32_t general;
        int32_t table;
    } columns[] = {{1, 7, 7}, {2, 16, 0}, {3, 8, 10}, {4, 0, 0}, {5, 0, 0}};
    for (const auto& c : columns) {
        EXPECT_EQ(GetNamedArrayElement("S", "%Pos", 12, c.column, f), c.general) << c.column;
        EXPECT_EQ(LcvGetNamedArrayElement("S", "%Pos", 12, c.column, f), c.table) << c.column;
    }
    EXPECT_EQ(GetNamedArrayElement("S", "Pos12", 0, 1, f), 7);
    // Row keys longer than the readers' key buffers are refused rather than cut.
    const std::string longKey = "%" + std::string(31, 'P');
    EXPECT_EQ(LcvGetNamedArrayElement("S", longKey.c_str(), 1, 1, f), 0);
    EXPECT_EQ(TestNoneString("nOnE"), 1);
    EXPECT_EQ(TestNoneString("None1"), 0);
    EXPECT_EQ(ExistFile(f), 1);
    EXPECT_EQ(ExistFile((Root() / "absent.ini").c_str()), 0);
}

TEST_F(NamedValueTest, FollowsAReferenceIntoASecondFile) {
    const std::string first = WriteFile("first.ini", "[Lens]\r\nData= Objectives  Plan10 \r\nShort=One\r\n");
    const std::string second = WriteFile("second.ini", "[Objectives]\r\nPlan10=Plan-Neofluar 10x\r\n");
    char section[20];
    char key[20];
    EXPECT_EQ(GetNamedStringIndirect("Lens", "Data", first.c_str(), nullptr, section, 20, key, 20), 1);
    EXPECT_STREQ(section, "Objectives");
    EXPECT_STREQ(key, "Plan10");
    EXPECT_EQ(GetNamedStringIndirect("Lens", "Data", first.c_str(), second.c_str(), section, 20, key, 20), 1);
    EXPECT_STREQ(key, "Plan-Neofluar");
    EXPECT_EQ(GetNamedStringIndirect("Lens", "Data", first.c_str(), nullptr, section, 11, key, 20), 0);
    EXPECT_EQ(GetNamedStringIndirect("Lens", "Short", first.c_str(), nullptr, section, 20, key, 20), 0);
}

TEST_F(NamedValueTest, ReadsCommaFieldsAndReportsWhatIsMissing) {
    const std::string file = WriteFile("data.ini", "[Cube]\r\nFilter=Blue,'FITC',,End\r\nNone=\r\n");
    char buffer[20] = "old";
    int32_t flag = 0;
    StandErrorRecord record{};
    EXPECT_EQ(GetNamedData("Cube", "Filter", 1, buffer, 20, file.c_str(), 8, &flag, &record), 1);
    EXPECT_STREQ(buffer, "Blue");
    EXPECT_EQ(GetNamedData("Cube", "Filter", 3, buffer, 20, file.c_str(), 8, &flag, &record), 1);
    EXPECT_STREQ(buffer, "FITC");
    EXPECT_EQ(GetNamedData("Cube", "Filter", 4, buffer, 3, file.c_str(), 8, &flag, &record), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(flag, 0);

    const std::string absent = (Root() / "absent.ini").string();
    EXPECT_EQ(GetNamedData("Cube", "Filter", 1, buffer, 20, absent.c_str(), 8, &flag, &record), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(record.errorNumber, 18);
    EXPECT_EQ(record.componentId, 8);
    EXPECT_EQ(record.errorClass, 3);
    EXPECT_EQ(std::string(record.text), "File " + absent + " could not be found.");
    for (const auto& [key, field] : {std::pair{"Filter", 7}, {"None", 1}, {"Missing", 1}}) {
        flag = 0;
        EXPECT_EQ(GetNamedData("Cube", key, field, buffer, 20, file.c_str(), 8, &flag, &record), 0);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(record.errorNumber, 13);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(std::string(record.text),
                  std::string("Could not find entry ") + key + " in section Cube of file " + file + ".");
    }
}

TEST_F(NamedValueTest, RewritesAValueInPlaceKeepingEveryOtherByte) {
    const std::string file = EntryFile("1234");
    const std::string before = FileBytes(file);
    EXPECT_EQ(RplNamedString("S", "Key", "7", file.c_str()), 1);
    std::string expected = before;
    expected.replace(expected.find("1234"), 4, "   7");
    EXPECT_EQ(FileBytes(file), expected);
    EXPECT_EQ(Named("S", "Key", file), "7");
    EXPECT_EQ(RplNamedInt("S", "key", -123, file.c_str()), 1);
    EXPECT_EQ(Named("S", "Key", file), "-123");
    EXPECT_EQ(RplNamedInt("S", "Key", 12345, file.c_str()), 0);
    EXPECT_EQ(LcvRplNamedInt("S", "Missing", 1, file.c_str()), 0);

    const std::string narrow = EntryFile("1");
    const std::string narrowBytes = FileBytes(narrow);
    EXPECT_EQ(RplNamedString("S", "Key", "1234", narrow.c_str()), 0);
    EXPECT_EQ(FileBytes(narrow), narrowBytes);
}

TEST_F(NamedValueTest, RewritesTheEntryWhoseWholeNameMatches) {
    const std::string file = WriteFile("table.ini", "[Section2]\r\nPos1=9999\r\n[Sect]\r\n"
                                                    "Pos10=1000\r\nPos1 = 0100\r\n[Other]\r\nPos1=5555\r\n");
    EXPECT_EQ(GetNamedStringPos("SECT", "pos1", file.c_str()), int32_t(FileBytes(file).find("Pos1 =")));
    EXPECT_EQ(RplNamedString("Sect", "Pos1", "42", file.c_str()), 1);
    EXPECT_EQ(FileBytes(file), "[Section2]\r\nPos1=9999\r\n[Sect]\r\nPos10=1000\r\nPos1 =   42\r\n[Other]\r\n"
                               "Pos1=5555\r\n");
    EXPECT_EQ(GetNamedStringPos("Sect", "Pos2", file.c_str()), 0);
    EXPECT_EQ(GetNamedStringPos("Sec", "Pos1", file.c_str()), 0);
}

TEST_F(NamedValueTest, AValueFieldEndsBeforeTheLineEndOrAtTheEndOfTheFile) {
    const struct {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"[S]\r\nKey=abcd", "[S]\r\nKey=  xy"},
        {"[S]\r\nKey=abcd\r\n", "[S]\r\nKey=  xy\r\n"},
        {"[S]\nKey=abcd\nNext=1\n", "[S]\nKey=  xy\nNext=1\n"},
    };
    for (const auto& c : cases) {
        const std::string file = WriteFile("end.ini", c.bytes);
        EXPECT_EQ(RplNamedString("S", "Key", "xy", file.c_str()), 1) << c.bytes;
        EXPECT_EQ(FileBytes(file), c.expected);
        EXPECT_EQ(RplNamedString("S", "Key", "abcde", file.c_str()), 0) << c.bytes;
    }
}

TEST_F(NamedValueTest, RefusesValuesThatWouldAddLines) {
    const std::string file = EntryFile("a,b,c        ");
    const std::string before = FileBytes(file);
    int32_t flag = 0;
    StandErrorRecord record{};
    EXPECT_EQ(RplNamedString("S", "Key", "x\r\nInjected=1", file.c_str()), 0);
    EXPECT_EQ(RplNamedString("S", "Key", "x\n", file.c_str()), 0);
    EXPECT_EQ(RplNamedSubstringString("S", "Key", 1, "a\rb", file.c_str()), 0);
    EXPECT_EQ(RplNamedData("S", "Key", 2, "x\nInjected=1", file.c_str(), 5, &flag, &record), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(record.errorNumber, 17);
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(NamedValueTest, ReplacesOneWordInItsSpan) {
    const struct {
        const char* value;
        int32_t position;
        const char* word;
        const char* expected; // null: refused
    } cases[] = {
        {"A   B", 2, "CC", "A  CC"},   {"A   B", 2, "CCC", "A CCC"}, {"A   B", 2, "CCCC", nullptr},
        {"A   B", 1, "X", "X   B"},    {"A   B", 1, "XY", nullptr},  {"10 20 30", 3, "7", "10 20  7"},
        {"10 20 30", 4, "7", nullptr},
    };
    for (const auto& c : cases) {
        const std::string file = EntryFile(c.value);
        EXPECT_EQ(RplNamedSubstringString("S", "Key", c.position, c.word, file.c_str()), c.expected ? 1 : 0)
            << c.value << " " << c.word;
        EXPECT_EQ(Named("S", "Key", file), c.expected ? c.expected : c.value);
    }
    // A value longer than the reader's buffer would lose its end when written back.
    const std::string file = EntryFile("A " + std::string(300, 'B'));
    const std::string before = FileBytes(file);
    EXPECT_EQ(RplNamedSubstringString("S", "Key", 1, "C", file.c_str()), 0);
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(NamedValueTest, ReplacesACommaFieldThroughTheProfileWriter) {
    int32_t flag = 0;
    StandErrorRecord record{};
    const struct {
        int32_t field;
        const char* expected; // null: error 13
    } cases[] = {{1, "xyz,b,c"}, {2, "a,xyz,c"}, {3, "a,b,xyz"}, {4, nullptr}, {0, nullptr}};
    for (const auto& c : cases) {
        const std::string file = EntryFile("a,b,c");
        flag = 0;
        EXPECT_EQ(RplNamedData("S", "Key", c.field, "xyz", file.c_str(), 5, &flag, &record),
                  c.expected ? 1 : 0);
        EXPECT_EQ(flag, c.expected ? 0 : 1);
        if (c.expected)
            EXPECT_EQ(FileBytes(file),
                      std::string("[S]\r\nBefore=1\r\nKey=") + c.expected + "\r\nAfter=2\r\n");
        else
            EXPECT_EQ(record.errorNumber, 13);
    }
    const std::string absent = (Root() / "absent.ini").string();
    EXPECT_EQ(RplNamedData("S", "Key", 1, "x", absent.c_str(), 5, &flag, &record), 0);
    EXPECT_EQ(record.errorNumber, 18);
}

TEST_F(NamedValueTest, TokenizesAgainAndAgainWithChangingDelimiters) {
    StrTokEx* tokens = CreateStrTokEx(",,a,,b,", ",");
    ASSERT_NE(tokens, nullptr);
    EXPECT_STREQ(GetStrTokEx(tokens, nullptr), "a");
    EXPECT_STREQ(GetStrTokEx(tokens, nullptr), "b");
    EXPECT_EQ(GetStrTokEx(tokens, nullptr), nullptr);
    EXPECT_EQ(CloseStrTokEx(tokens), 1);

    StrTokEx* mixed = CreateStrTokEx("one two;three four", " ");
    EXPECT_STREQ(GetStrTokEx(mixed, nullptr), "one");
    EXPECT_STREQ(GetStrTokEx(mixed, ";"), "two");
    EXPECT_STREQ(GetStrTokEx(mixed, nullptr), "three four");
    EXPECT_EQ(CloseStrTokEx(mixed), 1);
    EXPECT_EQ(CloseStrTokEx(nullptr), 0);
    EXPECT_EQ(CreateStrTokEx(nullptr, ","), nullptr);
}

TEST_F(NamedValueTest, CopiesFilesAndTellsTheDate) {
    const std::string source = WriteFile("source.ini", "[S]\r\nA=1\r\n");
    const std::string target = (Root() / "target.ini").string();
    EXPECT_EQ(DoubleFile(target.c_str(), source.c_str(), 1), 1);
    EXPECT_EQ(FileBytes(target), FileBytes(source));
    EXPECT_EQ(DoubleFile(target.c_str(), source.c_str(), 1), 0);
    EXPECT_EQ(DoubleFile(target.c_str(), source.c_str(), 0), 1);
    EXPECT_EQ(DoubleFile(target.c_str(), (Root() / "absent").c_str(), 0), 0);

    const std::time_t before = std::time(nullptr);
    uint16_t day = 0;
    uint16_t month = 0;
    uint16_t year = 0;
    GetDate(&day, &month, &year);
    const std::time_t after = std::time(nullptr);
    // Midnight may pass between the readings: the date is one of the two around the call.
    const auto matches = [&](std::time_t time) {
        std::tm utc{};
        gmtime_r(&time, &utc);
        return day == utc.tm_mday && month == utc.tm_mon + 1 && year == utc.tm_year + 1900;
    };
    EXPECT_TRUE(matches(before) || matches(after)) << day << "." << month << "." << year;
}

} // namespace
