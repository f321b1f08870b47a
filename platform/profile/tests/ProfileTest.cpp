/*
 * Tests the profile functions on a small file under the test's own root, going through raw bytes
 * on one side and the functions on the other, so that line ends, encoding and the place of new
 * entries are checked exactly. The reading tests write the bytes themselves; the writing test
 * starts with no file and builds it up call by call, so its steps depend on their order.
 */
#include "platform/profile/Profile.h"

#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <iterator>

namespace {

class ProfileTest : public platform::testing::HermeticTest {
protected:
    std::filesystem::path File() const { return Root() / "lut.ini"; }
    // Binary mode keeps the CR LF pairs as given, and the temporary stream closes at the end of
    // the statement, before anything reads the file.
    void WriteFile(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CString Read(const CString& section, const CString& key, DWORD size = 100) const {
        // The default "none" does not occur in the test files, so getting it back proves that the
        // entry was not found.
        CString value;
        platform::GetPrivateProfileString(section, key, L"none", value, size, File());
        return value;
    }
};

TEST_F(ProfileTest, FindsSectionsAndKeysIgnoringCaseAndFallsBackToDefaults) {
    WriteFile("; comment\r\n[LutHeader]\r\n  NAME = Fire  \r\nQuoted=\"a b\"\r\nSizeDim0=256\r\n"
              "Neg=-12x\r\nText=abc\r\n[Other]\r\nName=Ice\r\n");
    EXPECT_EQ(Read(L"LUTHeader", L"Name"), L"Fire");
    EXPECT_EQ(Read(L"other", L"name"), L"Ice");
    EXPECT_EQ(Read(L"LUTHeader", L"Quoted"), L"a b");
    EXPECT_EQ(Read(L"LUTHeader", L"Missing"), L"none");
    EXPECT_EQ(Read(L"Missing", L"Name"), L"none");
    EXPECT_EQ(Read(L"LUTHeader", L"Name", 3), L"Fi");
    EXPECT_EQ(platform::GetPrivateProfileInt(L"LUTHEADER", L"sizedim0", -1, File()), 256);
    EXPECT_EQ(platform::GetPrivateProfileInt(L"LUTHeader", L"SizeDim1", -1, File()), -1);
    EXPECT_EQ(platform::GetPrivateProfileInt(L"LUTHeader", L"Neg", -1, File()), -12);
    // A key that is present without digits gives 0, not the default -1.
    EXPECT_EQ(platform::GetPrivateProfileInt(L"LUTHeader", L"Text", -1, File()), 0);
    EXPECT_EQ(platform::GetPrivateProfileInt(L"LUTHeader", L"Name", 7, Root() / "absent.ini"), 7);
}

TEST_F(ProfileTest, WritesKeysIntoTheirSectionsWithCrLf) {
    ASSERT_TRUE(platform::WritePrivateProfileString(L"A", L"One", L"1", File()));
    ASSERT_TRUE(platform::WritePrivateProfileString(L"B", L"Two", L"2", File()));
    // The lower-case "a" must find [A], so Three lands there, before [B], and no third section
    // appears.
    ASSERT_TRUE(platform::WritePrivateProfileString(L"a", L"Three", L"3", File()));
    ASSERT_TRUE(platform::WritePrivateProfileString(L"A", L"one", L"\u00e41", File()));
    // The literal is split behind \xa4 because a hex escape takes as many hex digits as follow and
    // would swallow the 1.
    EXPECT_EQ(FileBytes(), "[A]\r\nOne=\xc3\xa4"
                           "1\r\nThree=3\r\n[B]\r\nTwo=2\r\n");
    ASSERT_TRUE(platform::WritePrivateProfileString(L"A", L"Three", nullptr, File()));
    ASSERT_TRUE(platform::WritePrivateProfileString(L"B", nullptr, nullptr, File()));
    EXPECT_EQ(FileBytes(), "[A]\r\nOne=\xc3\xa4"
                           "1\r\n");
    // The folder "no" does not exist, so the new file cannot be opened for writing.
    EXPECT_FALSE(platform::WritePrivateProfileString(L"A", L"K", L"v", Root() / "no" / "dir.ini"));
}

TEST_F(ProfileTest, ListsTheKeysOfASectionInFileOrder) {
    WriteFile("[Path]\r\nCount=2\r\n; note\r\n  Zeta = 1\r\nalpha=2\r\nCount=3\r\n[Other]\r\nB=1\r\n");
    // The note has no equals sign and is left out, while Count appears twice, once for each entry.
    const std::vector<CString> expected = {L"Count", L"Zeta", L"alpha", L"Count"};
    EXPECT_EQ(platform::GetPrivateProfileKeyNames(L"PATH", File()), expected);
    EXPECT_TRUE(platform::GetPrivateProfileKeyNames(L"Missing", File()).empty());
    EXPECT_TRUE(platform::GetPrivateProfileKeyNames(L"Path", Root() / "absent.ini").empty());
}

TEST_F(ProfileTest, SeesHeaderAndEntryLinesAsTheReadersDo) {
    EXPECT_EQ(platform::ProfileSectionName(L"  [ Stage ]  ; x"), L"Stage");
    EXPECT_EQ(platform::ProfileSectionName(L"[Open"), L"Open");
    EXPECT_EQ(platform::ProfileSectionName(L"Key=[x]"), std::nullopt);
    EXPECT_EQ(platform::ProfileKeyName(L" Pos10 = 1 2"), L"Pos10");
    EXPECT_EQ(platform::ProfileKeyName(L"no entry"), std::nullopt);
}

} // namespace
