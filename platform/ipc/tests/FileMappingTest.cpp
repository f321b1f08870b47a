#include "platform/ipc/FileMapping.h"
#include "platform/ipc/NamedObject.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::wstring_view kName = L"MemSer_1_1";

class FileMappingTest : public testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_path = Root() / "block.tmp";
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override {
        close(m_fd);
        HermeticTest::TearDown();
    }

    std::unique_ptr<FileMapping> CreateMapping(uint64_t size) {
        return FileMapping::Create(kName, m_fd, m_path, size);
    }
    std::string ReadFile(off_t offset, size_t count) const {
        std::string bytes(count, '\0');
        EXPECT_EQ(pread(m_fd, bytes.data(), count, offset), ssize_t(count));
        return bytes;
    }

    std::filesystem::path m_path;
    int m_fd = -1;
};

TEST_F(FileMappingTest, AnotherProcessOpensTheMappingByNameAndSharesItsBytes) {
    const auto mapping = CreateMapping(100000);
    ASSERT_TRUE(mapping);
    auto view = mapping->MapView(0, 100000);
    ASSERT_TRUE(view);
    std::memcpy(view.Data() + 70000, "from creator", 12);

    testing::ChildProcess child([] {
        const auto opened = FileMapping::Open(kName);
        if (!opened || opened->Size() != 100000)
            return 1;
        const auto childView = opened->MapView(70000, 12);
        if (!childView || std::memcmp(childView.Data(), "from creator", 12) != 0)
            return 2;
        std::memcpy(childView.Data(), "from opener!", 12);
        return childView.Flush() ? 0 : 3;
    });
    ASSERT_EQ(child.ExitCode(), 0);

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()) + 70000, 12), "from opener!");
    EXPECT_EQ(ReadFile(70000, 12), "from opener!");
}

TEST_F(FileMappingTest, CreateGrowsAShortFileAndTheNameEndsWithTheCreator) {
    {
        const auto mapping = CreateMapping(8192);
        ASSERT_TRUE(mapping);
        struct stat info {};
        ASSERT_EQ(fstat(m_fd, &info), 0);
        EXPECT_EQ(info.st_size, 8192);
        EXPECT_TRUE(FileMapping::Open(kName));
    }
    errno = 0;
    EXPECT_FALSE(FileMapping::Open(kName));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileMappingTest, CreateReplacesANameLeftByAProcessThatEnded) {
    const auto link = NamedObjectPath("filemapping", kName);
    ASSERT_EQ(symlink((Root() / "gone.tmp").c_str(), link.c_str()), 0);
    const auto mapping = CreateMapping(4096);
    ASSERT_TRUE(mapping);
    const auto opened = FileMapping::Open(kName);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Size(), 4096u);
}

// Once its folder is no folder any more the file cannot be opened, but the name still says where it lay.
TEST_F(FileMappingTest, TheNameTellsTheFileItWasGivenAlsoWhenThatCannotBeOpened) {
    EXPECT_EQ(FileMapping::FileNamed(kName), std::filesystem::path());
    const auto folder = Root() / "blocks";
    std::filesystem::create_directory(folder);
    const auto file = folder / "MMF000001.tmp";
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const auto mapping = FileMapping::Create(kName, fd, file, 4096);
    close(fd);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(FileMapping::FileNamed(kName), file);
    std::filesystem::rename(folder, Root() / "blocks.aside");
    close(open(folder.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    errno = 0;
    EXPECT_FALSE(FileMapping::Open(kName));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(FileMapping::FileNamed(kName), file);
}

TEST_F(FileMappingTest, ANameEndingAtAFileNotOursAloneIsRefused) {
    const auto link = NamedObjectPath("filemapping", kName);
    const auto readable = Root() / "readable.tmp";
    close(open(readable.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    const auto fifo = Root() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, int> cases[] = {
        {readable, EACCES}, {fifo, EACCES}, {Root(), EISDIR}};
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target.string());
        std::filesystem::remove(link);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        errno = 0;
        EXPECT_FALSE(FileMapping::Open(kName));
        EXPECT_EQ(errno, reason);
    }

    const int shared = open(readable.c_str(), O_RDWR | O_CLOEXEC);
    errno = 0;
    EXPECT_FALSE(FileMapping::Create(L"MemSer_1_2", shared, readable, 4096));
    EXPECT_EQ(errno, EACCES);
    close(shared);
}

TEST_F(FileMappingTest, ViewsStartAtAnyOffsetAndStayInsideTheMapping) {
    const auto mapping = CreateMapping(3 * 4096);
    ASSERT_TRUE(mapping);
    {
        const auto view = mapping->MapView(4097, 10);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.Size(), 10u);
        std::memcpy(view.Data(), "0123456789", 10);
        ASSERT_TRUE(view.Flush());
    }
    EXPECT_EQ(ReadFile(4097, 10), "0123456789");

    const auto toEnd = mapping->MapView(4096, 0);
    ASSERT_TRUE(toEnd);
    EXPECT_EQ(toEnd.Size(), 2u * 4096);
    EXPECT_EQ(std::memcmp(toEnd.Data() + 1, "0123456789", 10), 0);

    for (const auto& [offset, size] :
         {std::pair<uint64_t, size_t>{3 * 4096 - 5, 6}, {3 * 4096, 0}, {4 * 4096, 1}}) {
        errno = 0;
        EXPECT_FALSE(mapping->MapView(offset, size)) << offset << "+" << size;
        EXPECT_EQ(errno, EINVAL);
    }
}

// Placed so, each of the file's large page-cache pieces lies inside one 2 MiB piece of the address space.
TEST_F(FileMappingTest, AViewLiesWithin2MiBAsItsOffsetDoesAndShowsTheBytesThere) {
    constexpr uint64_t kAlignment = uint64_t(2) << 20;
    const auto mapping = CreateMapping(3 * kAlignment);
    ASSERT_TRUE(mapping);
    for (const uint64_t offset : {uint64_t(0), uint64_t(4097), uint64_t(5) << 18, kAlignment + 65536}) {
        ASSERT_TRUE(mapping->Write(offset, "placed", 6));
        const auto view = mapping->MapView(offset, size_t(kAlignment));
        ASSERT_TRUE(view) << offset;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(view.Data()) % kAlignment, offset % kAlignment) << offset;
        EXPECT_EQ(std::memcmp(view.Data(), "placed", 6), 0) << offset;
    }
}

TEST_F(FileMappingTest, WritesThroughTheFileAreSeenInViewsAndStayInsideTheMapping) {
    // Larger than one piece of a write and not a multiple of it.
    const size_t size = 200 * 1024 + 7;
    const auto mapping = CreateMapping(size + 4096);
    ASSERT_TRUE(mapping);
    const auto view = mapping->MapView(0, 0);
    ASSERT_TRUE(view);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    ASSERT_TRUE(mapping->Write(4095, bytes.data(), size));
    EXPECT_EQ(std::memcmp(view.Data() + 4095, bytes.data(), size), 0);
    EXPECT_EQ(ReadFile(4095, size), bytes);
    EXPECT_EQ(view.Data()[4094], std::byte{0});

    for (const auto& [offset, count] :
         {std::pair<uint64_t, size_t>{size + 4096 - 5, 6}, {size + 4097, 0}, {1, ~size_t(0)}}) {
        errno = 0;
        EXPECT_FALSE(mapping->Write(offset, bytes.data(), count)) << offset << "+" << count;
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(ReadFile(off_t(4095 + size), 1), std::string(1, '\0'));
}

TEST_F(FileMappingTest, AViewFaultedInForWritingHasEveryPageInAndKeepsItsBytes) {
    constexpr size_t kSize = size_t(4) << 20;
    const auto mapping = CreateMapping(kSize);
    ASSERT_TRUE(mapping);
    ASSERT_TRUE(mapping->Write(kSize - 5, "kept!", 5));
    const auto view = mapping->MapView(4096, kSize - 4096);
    ASSERT_TRUE(view);

    ASSERT_TRUE(view.FaultInForWriting());

    const size_t pages = (kSize - 4096) / size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(view.Data(), kSize - 4096, resident.data()), 0);
    EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }),
              ptrdiff_t(pages));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()) + kSize - 4096 - 5, 5), "kept!");
    EXPECT_EQ(view.Data()[0], std::byte{0});
    view.Data()[0] = std::byte{9};
    EXPECT_EQ(ReadFile(4096, 1), std::string(1, '\x09'));

    errno = 0;
    EXPECT_FALSE(MappedView().FaultInForWriting());
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(FileMappingTest, AMovedViewIsUnmappedOnce) {
    const auto mapping = CreateMapping(4096);
    ASSERT_TRUE(mapping);
    auto first = mapping->MapView(0, 4096);
    MappedView second = std::move(first);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    second.Data()[0] = std::byte{7};
    second = mapping->MapView(0, 16);
    EXPECT_EQ(second.Data()[0], std::byte{7});
    second.Unmap();
    EXPECT_FALSE(second);
    EXPECT_EQ(second.Data(), nullptr);
}

} // namespace
} // namespace platform
