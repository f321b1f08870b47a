/*
 * Checks that a file is replaced as a whole or not at all. ReplaceFileContents does the work in
 * one call, while ReplacingFile goes through Open, Write and Commit and leaves the target alone
 * until the commit. The tests use the file system as witness: hard link counts tell whether the
 * target is still the same file, and the number of entries in its folder shows whether a temporary
 * file was left behind.
 */
#include "platform/ReplacingFile.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace platform {
namespace {

class ReplacingFileTest : public testing::HermeticTest {
protected:
    std::filesystem::path Target() const { return Root() / "work" / "setting.ips"; }

    // The work folder is made here because opening a target in a missing folder fails, as the last
    // test shows.
    void SetUp() override {
        HermeticTest::SetUp();
        std::filesystem::create_directories(Root() / "work");
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static void WriteRaw(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The span only points into the string, which must outlive it. A temporary such as
    // Bytes("fresh") lasts until the end of the full call, which is long enough there, but such a
    // span must not be stored.
    static std::span<const BYTE> Bytes(const std::string& text) {
        return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
    }
    // Only the target may be left in its folder: no temporary file survives.
    size_t FilesInFolder() const {
        return size_t(std::distance(std::filesystem::directory_iterator(Root() / "work"),
                                    std::filesystem::directory_iterator()));
    }
};

TEST_F(ReplacingFileTest, CreatesANewFileAndTellsThatItWasNew) {
    // Starts with the opposite of the expected value, so the check fails if the call does not set
    // it.
    bool existed = true;
    ASSERT_TRUE(ReplaceFileContents(Target(), Bytes("fresh"), &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(Read(Target()), "fresh");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacingFileTest, TheSameContentsLeaveTheFileAsItIsAndAnyChangeReplacesIt) {
    // A second name of the target's file: a replacement leaves it holding the old file.
    WriteRaw(Target(), "kept contents");
    const std::filesystem::path second = Root() / "second-name";
    // The second name lies outside the work folder, so it does not disturb the count of files
    // there.
    std::filesystem::create_hard_link(Target(), second);
    bool existed = false;
    ASSERT_TRUE(ReplaceFileContents(Target(), Bytes("kept contents"), &existed));
    EXPECT_TRUE(existed);
    // Two links mean that the target is still the original file; a replacement would have left it
    // with one.
    EXPECT_EQ(std::filesystem::hard_link_count(Target()), 2u) << "not written again";

    // A change of one byte, and one of the length alone, are written.
    for (const std::string changed : {"kept Contents", "kept contents!"}) {
        ASSERT_TRUE(ReplaceFileContents(Target(), Bytes(changed)));
        EXPECT_EQ(Read(Target()), changed);
        EXPECT_EQ(std::filesystem::hard_link_count(Target()), 1u);
    }
    // The old text survives under the second name, so the target became a new file and was not
    // overwritten in place.
    EXPECT_EQ(Read(second), "kept contents");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacingFileTest, ALinkHoldingTheSameContentsIsReplacedByAFile) {
    const std::filesystem::path elsewhere = Root() / "elsewhere.ips";
    WriteRaw(elsewhere, "same");
    std::filesystem::create_symlink(elsewhere, Target());
    ASSERT_TRUE(ReplaceFileContents(Target(), Bytes("same")));
    // symlink_status looks at the entry itself. Without it the check would follow a link and pass
    // even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Target())));
    EXPECT_EQ(Read(Target()), "same");
}

TEST_F(ReplacingFileTest, ReplacesALongerFileWholeAndKeepsItsPermissions) {
    // Longer than the new text, so a tail left over from the old contents would show up in the
    // comparison.
    WriteRaw(Target(), "a much longer old content");
    ::chmod(Target().c_str(), 0640);
    bool existed = false;
    ASSERT_TRUE(ReplaceFileContents(Target(), Bytes("short"), &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(Read(Target()), "short");
    struct stat status {};
    ASSERT_EQ(::stat(Target().c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions to compare.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacingFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
    WriteRaw(Target(), "old content");
    const std::string large(64 * 1024, 'x');
    {
        // 64 KiB against a limit of 4096 bytes makes the write fail partway. The limit ends with
        // this block, before the checks of what is left.
        const testing::FileSizeLimit limit(4096);
        errno = 0;
        EXPECT_FALSE(ReplaceFileContents(Target(), Bytes(large)));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(Read(Target()), "old content");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacingFileTest, AnUncommittedFileChangesNothing) {
    WriteRaw(Target(), "old content");
    {
        // Leaving the block destroys the file without a Commit, and that is the step under test:
        // the written data must go, and the temporary file with it.
        ReplacingFile file;
        ASSERT_TRUE(file.Open(Target()));
        ASSERT_TRUE(file.Write(Bytes("never committed")));
    }
    EXPECT_EQ(Read(Target()), "old content");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacingFileTest, AMissingFolderFailsAtOpen) {
    ReplacingFile file;
    errno = 0;
    EXPECT_FALSE(file.Open(Root() / "missing" / "setting.ips"));
    EXPECT_EQ(errno, ENOENT);
    // A Commit after a failed Open reports a bad descriptor, so a caller who missed the first
    // failure still gets one here.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(errno, EBADF);
}

} // namespace
} // namespace platform
