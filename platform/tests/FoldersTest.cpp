#include "platform/Folders.h"

#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FoldersTest : public platform::testing::HermeticTest {
protected:
    // A folder of the test on another file system than its root, or empty when the machine has none.
    std::filesystem::path OtherFileSystemFolder() {
        struct stat root {
        }, shared{};
        if (::stat(Root().c_str(), &root) != 0 || ::stat("/dev/shm", &shared) != 0 ||
            root.st_dev == shared.st_dev)
            return {};
        char pattern[] = "/dev/shm/varnok-move-XXXXXX";
        if (!::mkdtemp(pattern))
            return {};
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
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(platform::testing::ReadFileText(target), "old");
    EXPECT_EQ(platform::testing::ReadFileText(source), "new");

    const auto free = Root() / "free.jpg";
    ASSERT_TRUE(platform::MoveFileAllowingCopy(source, free));
    EXPECT_EQ(platform::testing::ReadFileText(free), "new");
    EXPECT_FALSE(std::filesystem::exists(source));
}

TEST_F(FoldersTest, AMoveAcrossFileSystemsCopiesAndDeletesTheSource) {
    const auto other = OtherFileSystemFolder();
    if (other.empty())
        GTEST_SKIP() << "no second file system here";
    const auto source = other / "image.jpg";
    platform::testing::WriteFileText(source, "pixels");
    const auto target = Root() / "report" / "image.jpg";
    std::filesystem::create_directories(target.parent_path());
    ASSERT_TRUE(platform::MoveFileAllowingCopy(source, target));
    EXPECT_EQ(platform::testing::ReadFileText(target), "pixels");
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);

    platform::testing::WriteFileText(source, "again");
    EXPECT_FALSE(platform::MoveFileAllowingCopy(source, target));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(platform::testing::ReadFileText(target), "pixels");
    EXPECT_TRUE(std::filesystem::exists(source));
}

} // namespace
