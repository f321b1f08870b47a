/*
 * Checks the debug log from the output calls down to the bytes on disk, along with exception texts
 * and a reference-counted base class. The fixture hands the debug system a recorder in place of
 * its log file, so tests of formatting compare text in memory. Tests of the file itself use a
 * CVeskLogFile_Vessamo and look at what it leaves in the folder. The log object and its path are
 * static state of the debug system, so the fixture puts both back after each test.
 */
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskLogFile.h"
#include "store/base/VeskSelfDestruct.h"

#include "platform/testing/HermeticTest.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>
#include <vector>

namespace KetraVessamo {
namespace {

// Binary mode keeps CR and LF as they are stored. A file that cannot be opened reads as an empty
// string, so a test that cares whether the file exists has to check that separately.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Keeps what the debug system hands to its log-file object.
class RecordingLogFile : public CVeskLogFile {
public:
    struct Record {
        std::vector<std::string> createdWith;
        std::string text;
    };
    // The debug system owns the recorder, while the record belongs to the fixture and must outlive
    // it.
    explicit RecordingLogFile(Record& record) : m_record(record) {}
    bool Create(const CVeskString& path) override {
        // Paths are appended rather than replaced, so a second creation would show up as a second
        // entry.
        m_record.createdWith.push_back(path.ToUtf8());
        return true;
    }
    void AddString(const CVeskString& text) override { m_record.text += text.ToUtf8(); }

private:
    Record& m_record;
};

class VeskLogTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CVeskDebugSystem::TakeOverLogFileObj(std::make_unique<RecordingLogFile>(m_record));
    }
    void TearDown() override {
        // Later tests log into their own data folder again.
        CVeskDebugSystem::SetLogFilePathAndName(u"VeskLogFile.log");
        // This replaces the recorder while m_record still exists. Otherwise the static debug
        // system would keep a reference to a record that has died with the fixture.
        CVeskDebugSystem::TakeOverLogFileObj(std::make_unique<CVeskLogFile_Vessamo>());
        HermeticTest::TearDown();
    }

    RecordingLogFile::Record m_record;
};

TEST_F(VeskLogTest, LibraryCreatesTheSystemWithTheDefaultLogInTheDataFolder) {
    ASSERT_NE(CVeskDebugSystem::m_pTheSystem, nullptr);
    // The system exists before this call, so Init has to succeed on one that is already set up.
    EXPECT_TRUE(CVeskDebugSystem::Init());
    CVeskDebugSystem::Out(u"first");
    CVeskDebugSystem::Out(u"second");
    // A list with one entry also proves that two outputs created the log only once.
    EXPECT_EQ(m_record.createdWith,
              std::vector<std::string>{(Root() / "data/logs/VeskLogFile.log").string()});
    EXPECT_EQ(m_record.text, "firstsecond");
}

TEST_F(VeskLogTest, EntryHeadCarriesTheUtcDateAndTime) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::OutNumber(int32_t(-3));
    // This value is above 2147483647 and would come out negative if it were treated as signed. No
    // separator is written between numbers, so -3 and 4000000000 appear as -34000000000 in the
    // pattern below.
    CVeskDebugSystem::OutNumber(uint32_t(4000000000u));
    EXPECT_THAT(m_record.text,
                ::testing::MatchesRegex("\r\n------- [0-9]{4}/[0-9]{1,2}/[0-9]{1,2}  [0-9]{1,2}:"
                                        "[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,3} -------\r\n-34000000000"));
}

TEST_F(VeskLogTest, LastErrorGivesTheCodeAndItsText) {
    CVeskDebugSystem::OutLastError(2);
    EXPECT_EQ(m_record.text, "LastError: (2) No such file or directory");
}

TEST_F(VeskLogTest, DumpWritesTwentyBytesToALine) {
    // With 25 bytes the dump needs one full line of 20 and a second line of 5. The values run from
    // 0 to 240 and appear in lower-case hex without padding, so 0 gives "0 " and 160 gives "a0 ".
    unsigned char bytes[25];
    for (int i = 0; i < 25; ++i)
        bytes[i] = static_cast<unsigned char>(i * 10);
    CVeskDebugSystem::OutDump(bytes, 25);

    std::ostringstream expected;
    expected << "MemDump:" << std::hex << reinterpret_cast<uintptr_t>(bytes) << ", 25 Bytes\r\n";
    // The break comes before bytes 0 and 20, not after a full line. Together with the line end of
    // the heading, this leaves an empty line above the first bytes.
    for (int i = 0; i < 25; ++i)
        expected << (i % 20 == 0 ? "\r\n" : "") << std::hex << i * 10 << ' ';
    expected << "\r\n";
    EXPECT_EQ(m_record.text, expected.str());

    m_record.text.clear();
    // With a null pointer the heading is still written, with address 0 and the requested length,
    // and an error line takes the place of the bytes.
    CVeskDebugSystem::OutDump(nullptr, 3);
    EXPECT_EQ(m_record.text, "MemDump:0, 3 Bytes\r\nError on dump\r\n");
}

TEST_F(VeskLogTest, NewPathAfterTheFirstOutputKeepsTheFirstFile) {
    const std::filesystem::path first = Root() / "first/Vesk.log";
    const std::filesystem::path second = Root() / "second.log";
    CVeskDebugSystem::TakeOverLogFileObj(std::make_unique<CVeskLogFile_Vessamo>());
    // The path has to be set before the first output, because the file chosen at that moment stays
    // in use.
    CVeskDebugSystem::SetLogFilePathAndName(CVeskString::FromUtf8(first.string()));
    CVeskDebugSystem::Out(u"one\r\n");
    CVeskDebugSystem::SetLogFilePathAndName(CVeskString::FromUtf8(second.string()));
    CVeskDebugSystem::Out(u"two\n");
    // Text mode stores every line feed as CR LF, also one that follows a CR.
    EXPECT_EQ(ReadBytes(first), "one\r\r\ntwo\r\n");
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(VeskLogTest, LogBeyondTwoMebibytesIsCopiedToOldAndEmptied) {
    const std::filesystem::path path = Root() / "logs.d/VeskServerLogFile.log";
    const std::filesystem::path old = Root() / "logs.d/VeskServerLogFile.old";
    CVeskLogFile_Vessamo log;
    ASSERT_TRUE(log.Create(CVeskString::FromUtf8(path.string())));
    // The first text stops four bytes below the limit, so "last" brings the file to exactly
    // 2097152 bytes. That length is still allowed and triggers no copy.
    log.AddString(CVeskString::FromUtf8(std::string(CVeskLogFile_Vessamo::kMaximumLength - 4, 'x')));
    log.AddString(u"last");
    EXPECT_EQ(std::filesystem::file_size(path), 2097152u);
    EXPECT_FALSE(std::filesystem::exists(old));

    // The text that crosses the limit is written first and the length is checked afterwards. The
    // copy therefore holds 2097153 bytes including the "!", and the log starts again at 0.
    log.AddString(u"!");
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    ASSERT_EQ(std::filesystem::file_size(old), 2097153u);
    // The offset is 2097153 - 5, so the comparison covers just the last five bytes.
    EXPECT_EQ(ReadBytes(old).substr(2097148), "last!");

    log.AddString(u"next");
    EXPECT_EQ(ReadBytes(path), "next");
}

TEST_F(VeskLogTest, LogWithoutExtensionIsEmptiedWithoutACopy) {
    const std::filesystem::path path = Root() / "dotted.folder/log";
    CVeskLogFile_Vessamo log;
    ASSERT_TRUE(log.Create(CVeskString::FromUtf8(path.string())));
    log.AddString(CVeskString::FromUtf8(std::string(CVeskLogFile_Vessamo::kMaximumLength + 1, 'x')));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // A dot in a folder name is no extension of the log.
    EXPECT_FALSE(std::filesystem::exists(Root() / "dotted.old"));
    // Exactly one entry, the log itself, means that no copy was made under another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(VeskLogTest, ExceptionDescriptionComesFromTheTable) {
    EXPECT_EQ(CVeskException(105).GetDescription(), u"Cannot load MSXML4 DLL.\r\nVesk Error Code:105");
    EXPECT_EQ(CVeskException::GetDescription(1003).ToUtf8(),
              "KetraVessamoBase.dll and the KetraVessamoClient.dll are not of the same version. Please "
              "reinstall this software.\r\nVesk Error Code:1003");
    // A number that has no text of its own gets the general text, still followed by the number.
    EXPECT_EQ(CVeskException::GetDescription(42), u"Unexpected Vessamo error.\r\nVesk Error Code:42");
    // Building these descriptions also writes the system's last error to the debug log, which the
    // recorder has caught.
    EXPECT_NE(m_record.text.find("LastError: ("), std::string::npos);
    // A failure of the system names its cause between the text and the code.
    const std::string caused = CVeskException(1010, EMFILE).GetDescription().ToUtf8();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(caused.rfind("Unexpected Vessamo error.\r\n", 0), 0u) << caused;
    EXPECT_NE(caused.find("Too many open files\r\nVesk Error Code:1010"), std::string::npos) << caused;
    EXPECT_EQ(CVeskException(1010, EMFILE).GetCause(), EMFILE);
    // A failure of the store's folder names the folder and what to do.
    EXPECT_EQ(CVeskException(1010, ENOTDIR, u"/tmp/blocks/vessamo-7").GetDescription().ToUtf8(),
              "Unexpected Vessamo error.\r\nThe experiment store cannot use its folder /tmp/blocks/vessamo-7 "
              "(Not a directory). Check that the folder exists and can be written.\r\nVesk Error Code:1010");
}

class Counted : public CVeskSelfDestruct {
public:
    explicit Counted(bool& destroyed) : m_destroyed(destroyed) {}

private:
    // The private destructor keeps a test from deleting the object directly or placing it on the
    // stack, which leaves Release as the way to end it.
    ~Counted() override { m_destroyed = true; }
    bool& m_destroyed;
};

TEST_F(VeskLogTest, SelfDestructDeletesAtTheLastRelease) {
    bool destroyed = false;
    // The count covers all instances in the process, so the test compares against a value taken
    // beforehand instead of assuming zero.
    const uint32_t before = CVeskSelfDestruct::m_NumberOfInstaces;
    // A new object already carries one reference. AddRef makes two, the first Release goes back to
    // one, and the second one deletes the object.
    auto* object = new Counted(destroyed);
    EXPECT_EQ(CVeskSelfDestruct::m_NumberOfInstaces, before + 1);
    object->AddRef();
    object->Release();
    EXPECT_FALSE(destroyed);
    object->Release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CVeskSelfDestruct::m_NumberOfInstaces, before);
}

} // namespace
} // namespace KetraVessamo
