/*
 * Checks the list of recently used experiment files: which names it takes, in what order it keeps
 * them, and how it writes and reads its list file. Readable makes files that the list accepts,
 * while WriteListFile and ListFileBytes go past the class to plant or inspect the stored bytes.
 * Where logging matters, a test takes LoggedCount before the call and compares it afterwards,
 * which tells a silent outcome from a logged failure.
 */
#include "jobs/LastRecent.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorList.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class LastRecentTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The general list keeps only its newest messages: the counts below start from an empty one.
        CLMessageManager::DestroyInstance();
        // GetProfileFolder, and with it the path of the list file, is empty without this.
        CUserEnvironment::GetInstance().Initialize(true);
    }
    // The environments are process-wide instances, so what is left of them would reach the next
    // test.
    void TearDown() override {
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        HermeticTest::TearDown();
    }
    // Writes the file anew on each call and gives the same path for the same name, so expectations
    // can call it again. The unnamed stream closes at the end of its statement, before the path is
    // returned.
    CString Readable(const char* name) {
        const fs::path path = Root() / name;
        std::ofstream(path) << "experiment";
        return CString(path.wstring());
    }
    static fs::path ListFile() { return fs::path(CLastRecent::GetListFilePath().ToUtf8()); }
    static void WriteListFile(const std::vector<BYTE>& bytes) {
        std::ofstream(ListFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A missing file gives an empty vector.
    static std::vector<BYTE> ListFileBytes() {
        std::ifstream in(ListFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static size_t LoggedCount() { return CLMessageManager::GetInstance()->GetList(L"general")->GetCount(); }
    static const CLMessageBase* LastLogged() {
        return CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    }
};

TEST_F(LastRecentTest, TheListFileLiesInTheProfileFolder) {
    EXPECT_EQ(CLastRecent::GetListFilePath(),
              CUserEnvironment::GetInstance().GetProfileFolder() + L"/LastRecent.LST");
}

TEST_F(LastRecentTest, WithoutAProfileFolderTheListIsNeitherReadNorWrittenAnywhere) {
    CUserEnvironment::ReleaseInstance();
    ASSERT_EQ(CUserEnvironment::GetInstance().GetProfileFolder(), CString());
    EXPECT_EQ(CLastRecent::GetListFilePath(), CString());
    // Compared before and after rather than expected absent, since the machine's root folder may
    // hold such a file. An empty folder joined with the file name would lead there.
    const bool inRootBefore = fs::exists("/LastRecent.LST");
    const size_t logged = LoggedCount();
    CLastRecent recent;
    recent.AddFile(Readable("A"));
    recent.Save();
    recent.Load();
    EXPECT_EQ(fs::exists("/LastRecent.LST"), inRootBefore);
    EXPECT_EQ(LoggedCount(), logged);
    EXPECT_EQ(*recent.GetList(), std::vector<CString>{Readable("A")});
}

TEST_F(LastRecentTest, KeepsTheFourNewestReadableFilesWithoutMovingListedOnes) {
    CLastRecent recent;
    // A list without names is reported as null, not as an empty vector.
    EXPECT_EQ(recent.GetList(), nullptr);
    EXPECT_EQ(recent.GetMostRecent(), CString());
    // Five names go in and four stay: A, the oldest, drops out, and the newest stands first.
    for (const char* name : {"A", "B", "C", "D", "E"})
        recent.AddFile(Readable(name));
    const std::vector<CString> newestFirst = {Readable("E"), Readable("D"), Readable("C"), Readable("B")};
    ASSERT_NE(recent.GetList(), nullptr);
    EXPECT_EQ(*recent.GetList(), newestFirst);

    // C is listed already and keeps its third place; the empty name and the missing file are
    // refused.
    recent.AddFile(Readable("C"));
    recent.AddFile(CString());
    recent.AddFile(CString((Root() / "missing").wstring()));
    EXPECT_EQ(*recent.GetList(), newestFirst);
    EXPECT_EQ(recent.GetMostRecent(), Readable("E"));
}

TEST_F(LastRecentTest, AFileThatCannotBeReadIsNotAdded) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "intended as root: root reads every file";
    const CString locked = Readable("locked");
    // The file exists but cannot be opened, so a check for existence alone would let it in.
    fs::permissions(locked.ToUtf8(), fs::perms::none);
    CLastRecent recent;
    recent.AddFile(locked);
    EXPECT_FALSE(recent.Contains(locked));
}

TEST_F(LastRecentTest, RemovesOnlyANameEqualWithRegardToCase) {
    CLastRecent recent;
    const CString upper = Readable("EXP.xvk");
    recent.AddFile(upper);
    recent.AddFile(Readable("other.xvk"));
    // Built without Readable, which would create a second file or, where the file system ignores
    // case, rewrite the first.
    recent.RemoveFile(CString((Root() / "exp.xvk").wstring()));
    EXPECT_TRUE(recent.Contains(upper));
    recent.RemoveFile(upper);
    EXPECT_FALSE(recent.Contains(upper));
    EXPECT_EQ(recent.GetMostRecent(), Readable("other.xvk"));
}

TEST_F(LastRecentTest, ASavedListLoadsHeadFirstInTheArchiveLayout) {
    CLastRecent recent;
    recent.AddFile(Readable("A"));
    recent.AddFile(Readable("B"));
    recent.Save();

    const std::vector<BYTE> bytes = ListFileBytes();
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 6), (std::vector<BYTE>{1, 0, 2, 0, 0, 0}));
    // The first name is B, an archive string with the Unicode mark.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 6, bytes.begin() + 9), (std::vector<BYTE>{0xFF, 0xFE, 0xFF}));

    // A fresh object, so its names can come only from the file.
    CLastRecent loaded;
    loaded.Load();
    ASSERT_NE(loaded.GetList(), nullptr);
    EXPECT_EQ(*loaded.GetList(), *recent.GetList());
}

TEST_F(LastRecentTest, LoadingAppendsBehindTheNamesHeld) {
    CLastRecent saved;
    saved.AddFile(Readable("A"));
    saved.Save();
    CLastRecent recent;
    recent.AddFile(Readable("B"));
    recent.Load();
    // If loading worked like AddFile, A would come first.
    EXPECT_EQ(*recent.GetList(), (std::vector<CString>{Readable("B"), Readable("A")}));
}

TEST_F(LastRecentTest, ListFilesThatHoldNothingLoadNothingAndAreNotLogged) {
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"another version", {2, 0, 1, 0, 0, 0, 1, 'x'}},
        {"count 0", {1, 0, 0, 0, 0, 0}},
        {"a negative count", {1, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        WriteListFile(c.bytes);
        const size_t logged = LoggedCount();
        CLastRecent recent;
        recent.Load();
        EXPECT_EQ(recent.GetList(), nullptr) << c.what;
        EXPECT_EQ(recent.GetMostRecent(), CString()) << c.what;
        EXPECT_EQ(LoggedCount(), logged) << c.what;
    }
    // The last case has no list file at all.
    fs::remove(ListFile());
    CLastRecent recent;
    recent.Load();
    EXPECT_EQ(recent.GetList(), nullptr);
}

TEST_F(LastRecentTest, DamagedListFilesAreLoggedAndLeaveTheListAsItWas) {
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"cut inside the count", {1, 0, 1, 0}},
        {"cut inside a name", {1, 0, 1, 0, 0, 0, 5, 'a', 'b'}},
        {"a count beyond the bytes left", {1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 1, 'b'}},
        {"a name longer than the file", {1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 'a'}},
    };
    for (const auto& c : cases) {
        WriteListFile(c.bytes);
        CLastRecent recent;
        // The name held beforehand exposes a partial load: names taken over before the damage was
        // met would stand behind it.
        recent.AddFile(Readable("kept"));
        const size_t logged = LoggedCount();
        recent.Load();
        EXPECT_EQ(*recent.GetList(), std::vector<CString>{Readable("kept")}) << c.what;
        // ASSERT ends the test if nothing was logged, as the next line dereferences LastLogged.
        ASSERT_EQ(LoggedCount(), logged + 1) << c.what;
        EXPECT_EQ(LastLogged()->GetCode(), E_CANNOTLOADFILE) << c.what;
    }
}

TEST_F(LastRecentTest, AFailedSaveKeepsTheOldListFileAndIsLogged) {
    CLastRecent old;
    old.AddFile(Readable("A"));
    old.Save();
    const std::vector<BYTE> before = ListFileBytes();

    CLastRecent recent;
    recent.AddFile(Readable("B"));
    const size_t logged = LoggedCount();
    {
        // A disk that fills up after the first few bytes of the new list.
        const platform::testing::FileSizeLimit full(8);
        // The limit ends with this block, before the list file is read back and the log is
        // checked.
        recent.Save();
    }
    // The whole old content has to match, so a save that emptied the list file before writing the
    // new one would fail here.
    EXPECT_EQ(ListFileBytes(), before);
    ASSERT_EQ(LoggedCount(), logged + 1);
    EXPECT_EQ(LastLogged()->GetCode(), E_CANNOTSAVEFILE);
}

} // namespace
