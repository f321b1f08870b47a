/*
 * Checks that moving a file does not overwrite another one, and that the runtime folder is taken
 * only from places private to the user. The tests work below the fixture's root; one also needs a
 * folder on a second file system, where a plain rename cannot do the move. The runtime folder test
 * goes through its cases in one loop, changing the environment, the current directory and the
 * folders on disk. Each round therefore ends by undoing what its case arranged.
 */
#include "platform/Folders.h"
#include "platform/ipc/NamedObject.h"

#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Remembers the folder made outside the root, so that TearDown removes it even when a failed
// assertion ends the test early.
class FoldersTest : public platform::testing::HermeticTest {
protected:
    // A folder of the test on another file system than its root, or empty when the machine has none.
    std::filesystem::path OtherFileSystemFolder() {
        struct stat root {
        }, shared{};
        // The same device number means the same file system, where a rename would succeed and the
        // copying would go untested.
        if (::stat(Root().c_str(), &root) != 0 || ::stat("/dev/shm", &shared) != 0 ||
            root.st_dev == shared.st_dev)
            return {};
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/dev/shm/varnok-move-XXXXXX";
        if (!::mkdtemp(pattern))
            return {};
        // Set only after mkdtemp has succeeded, so TearDown does not try to remove a folder that
        // was not made here.
        m_other = pattern;
        return m_other;
    }
    void TearDown() override {
        if (!m_other.empty())
            std::filesystem::remove_all(m_other);
        HermeticTest::TearDown();
    }

private:
    std::filesystem::path m_other;
};

TEST_F(FoldersTest, AMoveNeverReplacesAnExistingFileAndKeepsTheSource) {
    const auto source = Root() / "image.jpg";
    const auto target = Root() / "taken.jpg";
    platform::testing::WriteFileText(source, "new");
    platform::testing::WriteFileText(target, "old");
    EXPECT_FALSE(platform::MoveFileAllowingCopy(source, target));
    // errno is compared before the file helpers run, since their own system calls could change it.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(platform::testing::ReadFileText(target), "old");
    EXPECT_EQ(platform::testing::ReadFileText(source), "new");

    const auto free = Root() / "free.jpg";
    // The same source is used again, which works only because the refused move left it in place.
    ASSERT_TRUE(platform::MoveFileAllowingCopy(source, free));
    EXPECT_EQ(platform::testing::ReadFileText(free), "new");
    EXPECT_FALSE(std::filesystem::exists(source));
}

TEST_F(FoldersTest, AMoveAcrossFileSystemsCopiesAndDeletesTheSource) {
    const auto other = OtherFileSystemFolder();
    if (other.empty())
        GTEST_SKIP() << "intended on a machine with one file system";
    const auto source = other / "image.jpg";
    platform::testing::WriteFileText(source, "pixels");
    // The target gets a folder to itself, so the count of one below shows that copying left no
    // temporary file beside it.
    const auto target = Root() / "report" / "image.jpg";
    std::filesystem::create_directories(target.parent_path());
    ASSERT_TRUE(platform::MoveFileAllowingCopy(source, target));
    EXPECT_EQ(platform::testing::ReadFileText(target), "pixels");
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);

    // The first move deleted the source, so it is written again. The target exists now, and the
    // move must be refused across file systems as well.
    platform::testing::WriteFileText(source, "again");
    EXPECT_FALSE(platform::MoveFileAllowingCopy(source, target));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(platform::testing::ReadFileText(target), "pixels");
    EXPECT_TRUE(std::filesystem::exists(source));
}

// Without XDG_RUNTIME_DIR the runtime folder is one of the user's own, private, and never relative.
TEST_F(FoldersTest, TheRuntimeFolderIsNeverAGuessNorSomeoneElses) {
    // The user id in the name keeps users apart who share one temp folder.
    const std::string name = "varnok-" + std::to_string(getuid());
    const std::filesystem::path inTemp = Root() / "tmp" / name;
    const std::filesystem::path inHome = Root() / "home" / ".cache" / name;
    // A folder the test makes in the program's place, checked as the program checks it.
    const auto foreign = [](const std::filesystem::path& folder) {
        platform::testing::MakeForeignFolder(folder);
        struct stat info {};
        // lstat looks at the entry itself, while stat would follow a link and report on its
        // target.
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        // Either sign is enough: another owner, or rights for group or others. Mode 0755 masked
        // with 077 leaves 055 and counts as foreign; 0700 leaves 0.
        EXPECT_TRUE(info.st_uid != getuid() || (info.st_mode & 077) != 0);
    };
    // arrange prepares the disk or the environment just before the lookup. An empty expected path
    // means that no folder is found, and refused lists the rejected candidates in the order they
    // are tried, temp before home.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::filesystem::path expected;
        std::vector<std::filesystem::path> refused;
    } cases[] = {
        {"nothing there yet: the temp folder's", [] {}, inTemp, {}},
        {"a foreign folder in the temp path: the home's", [&] { foreign(inTemp); }, inHome, {inTemp}},
        {"a link in the temp path: the home's",
         [&] { std::filesystem::create_directory_symlink(Root() / "home", inTemp); },
         inHome,
         {inTemp}},
        {"a relative temp path: the home's", [&] { setenv("TMPDIR", "tmp", 1); }, inHome, {}},
        {"foreign folders in both: none",
         [&] {
             foreign(inTemp);
             foreign(inHome);
         },
         {},
         {inTemp, inHome}},
    };
    // Copied into a path at once, because the pointer from getenv may no longer hold this value
    // after the setenv calls below.
    const std::filesystem::path temp = std::getenv("TMPDIR");
    unsetenv("XDG_RUNTIME_DIR");
    // Started in a folder of its own, which must stay empty.
    const std::filesystem::path current = Root() / "current";
    std::filesystem::create_directories(current);
    const std::filesystem::path started = std::filesystem::current_path();
    // A relative TMPDIR such as "tmp" would be resolved against this folder, so anything created
    // from it would show up here.
    std::filesystem::current_path(current);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const platform::RuntimeFolder found = platform::FindRuntimeDir();
        EXPECT_EQ(found.folder, c.expected);
        EXPECT_EQ(found.refused, c.refused);
        // Without a runtime folder the path of a named object must be empty too, rather than point
        // somewhere else.
        if (!found.folder.empty())
            EXPECT_TRUE(platform::IsPrivateFolder(found.folder));
        else
            EXPECT_TRUE(platform::NamedObjectPath("mutex", L"shared").empty());
        EXPECT_TRUE(std::filesystem::is_empty(current));
        // For the link case this removes the link and not the home folder behind it, which the
        // next cases still need.
        std::filesystem::remove_all(inTemp);
        std::filesystem::remove_all(inHome);
        // Undoes the relative temp path case; without it the cases after it would see "tmp" as
        // well.
        setenv("TMPDIR", temp.c_str(), 1);
    }
    std::filesystem::current_path(started);
}

} // namespace
