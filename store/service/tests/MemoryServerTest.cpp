/*
 * Takes a file-backed block of shared memory from allocation to the removal of its file, within
 * this process and across forked ones. A typical test allocates a CMemoryServer, locks it to get
 * the name of its mapping, writes or reads through that name as a client would, unlocks, and waits
 * for the write-back before it looks at the file. The waits are needed because write-backs, spare
 * files and repeated deletions are done in the background. The spare file and the file deleter are
 * shared by the whole process, so the fixture ends them after a test. Further fixtures drive the
 * write-back alone and the requests of the element tree.
 */
#include "store/service/MemoryServer.h"

#include "platform/Folders.h"
#include "platform/ipc/FileMapping.h"
#include "platform/ipc/NamedObject.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VessamoSharedResources.h"
#include "store/service/FileKiller.h"
#include "store/service/SpareBlockFile.h"
#include "store/service/Vessamo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KetraVessamoServer {
namespace {

using KetraVessamo::CVeskString;
using namespace std::chrono_literals;

// Two different ids, since locks are counted per client. Neither is 0, the value ElementMemoryTest
// sets when no client is current.
constexpr ULONG kClient = 7;
constexpr ULONG kOtherClient = 8;
// An upper bound for background work. The tests assert that the awaited work ends within it, so it
// has to leave room for a slow machine.
constexpr auto kFlushTime = 10s;

using Child = platform::testing::ChildProcess;

// The period of 251 does not divide a page of 4096 bytes, so bytes from a wrong page differ:
// offset 4096 holds seed + 80, as 4096 = 16 * 251 + 80. The values wrap within a char and can
// include zero, so the result must be handled by its size and not as a C string. For one seed, a
// shorter pattern is the start of a longer one.
std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected bytes instead of throwing.
std::string FileBytes(const CVeskString& path) {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// With an error code the query does not throw. It returns the largest uintmax_t for a missing
// file, a length that none of the tests expects.
uintmax_t FileLength(const CVeskString& path) {
    std::error_code error;
    return std::filesystem::file_size(path.ToUtf8(), error);
}

// Writes the bytes at the start of the block through its mapping, as a client does.
bool WriteThroughMapping(const CVeskString& name, const std::string& bytes) {
    // The mapping is found by its name alone, which is all that a client in another process is
    // given.
    const auto mapping = platform::FileMapping::Open(name.ToWide());
    if (!mapping)
        return false;
    const auto view = mapping->MapView(0, bytes.size());
    if (!view)
        return false;
    std::memcpy(view.Data(), bytes.data(), bytes.size());
    return true;
}

// An empty result stands for a missing mapping or a failed view, so callers compare it with
// content that is not empty.
std::string ReadThroughMapping(const CVeskString& name, size_t size) {
    const auto mapping = platform::FileMapping::Open(name.ToWide());
    const auto view = mapping ? mapping->MapView(0, size) : platform::MappedView();
    return view ? std::string(reinterpret_cast<const char*>(view.Data()), size) : std::string();
}

bool MappingExists(const CVeskString& name) {
    return platform::FileMapping::Open(name.ToWide()) != nullptr;
}

// Whether a descriptor of this process still holds the file, unlinked or not.
bool HeldOpen(const std::string& path) {
    // With the error code, a folder that cannot be listed yields no entries and the answer is
    // false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // Linux shows the target of a descriptor whose file was unlinked with this suffix, so a
        // file that has lost its name but still occupies the disk is found too.
        if (target == path || target == path + " (deleted)")
            return true;
    }
    return false;
}

class MemoryServerTest : public platform::testing::HermeticTest {
protected:
    // The instances are ended before the base fixture cleans up, so that neither carries over into
    // the next test. EndInstance also runs here for tests that started no spare and for the one
    // that has already ended it.
    void TearDown() override {
        CSpareBlockFile::EndInstance();
        CFileKiller::EndFileKiller();
        HermeticTest::TearDown();
    }

    // Worked out anew at each call from the current temp path and the effective user, for example
    // "vessamo-1000" for user 1000.
    std::filesystem::path SystemBlockFolder() const {
        return platform::TempPath() / ("vessamo-" + std::to_string(geteuid()));
    }
    // The code starts at -1, so a 0 afterwards proves that the call set it. EXPECT is used because
    // an ASSERT needs a function that returns void. After a failure the test goes on with whatever
    // name it got.
    CVeskString Lock(CMemoryServer& block, ULONG client = kClient) {
        CVeskString name;
        int code = -1;
        EXPECT_TRUE(block.Lock(client, name, code));
        EXPECT_EQ(code, 0);
        return name;
    }
    void Unlock(CMemoryServer& block, ULONG client = kClient) {
        int code = -1;
        EXPECT_TRUE(block.Unlock(client, code));
        EXPECT_EQ(code, 0);
    }
    // A failed ASSERT leaves this helper but not the test that called it.
    void Alloc(CMemoryServer& block, ULONG bytes) {
        int code = -1;
        ASSERT_TRUE(block.Alloc(bytes, code));
        ASSERT_EQ(code, 0);
    }
};

TEST_F(MemoryServerTest, BytesWrittenUnderALockAreWrittenBackAndSeenAgainByAnyProcess) {
    // More than one view, so that the write-back maps the remainder and then a whole view.
    const ULONG size = CMemoryFlush::kLargestView + 4099;
    CMemoryServer block;
    Alloc(block, size);
    EXPECT_EQ(block.GetSize(), size);

    const std::string written = Pattern(size, 'a');
    const CVeskString name = Lock(block);
    EXPECT_EQ(name, block.GetMappingName());
    ASSERT_TRUE(WriteThroughMapping(name, written));
    Unlock(block);
    // Unlock only sets the write-back going. Before its end the file may still lack the bytes and
    // the mapping may still exist.
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    EXPECT_FALSE(MappingExists(name));
    EXPECT_EQ(FileBytes(block.GetFilePath()), written);

    // The mapping was closed after the write-back, so this lock has to build it again from the
    // file, under the same name.
    EXPECT_EQ(Lock(block), name);
    EXPECT_EQ(ReadThroughMapping(name, size), written);
    const std::string fromChild = Pattern(size, 'k');
    // The exit code tells the failures apart: 1 when the child does not see the parent's bytes, 2
    // when it cannot write its own.
    Child child([&] {
        if (ReadThroughMapping(name, size) != written)
            return 1;
        return WriteThroughMapping(name, fromChild) ? 0 : 2;
    });
    ASSERT_EQ(child.ExitCode(), 0);
    Unlock(block);
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    EXPECT_EQ(FileBytes(block.GetFilePath()), fromChild);
}

// Each block asks for a spare of its own size: the next block of that size takes it (a new file that reads
// zero though the block before held other bytes), one of another size replaces it, and the service's end
// deletes it.
TEST_F(MemoryServerTest, ABlockOfTheLastSizeTakesTheReadySpareWhichReadsZeroUntilTheServiceEnds) {
    // 12388 bytes, deliberately not a whole number of pages, so the end of a partly used page is
    // covered as well.
    constexpr ULONG size = 3 * 4096 + 100;
    CSpareBlockFile::StartInstance();
    CSpareBlockFile* spare = CSpareBlockFile::GetInstance();
    ASSERT_NE(spare, nullptr);
    CMemoryServer first;
    Alloc(first, size);
    // The bytes are not zero, so a second block that was given this content would fail the zero
    // check below.
    ASSERT_TRUE(WriteThroughMapping(Lock(first), Pattern(size, 'a')));
    Unlock(first);

    CVeskString ready;
    ASSERT_TRUE(spare->WaitUntilReady(size, kFlushTime, ready));
    EXPECT_EQ(std::filesystem::path(ready.ToUtf8()).parent_path(), SystemBlockFolder());
    CMemoryServer second;
    Alloc(second, size);
    EXPECT_EQ(second.GetFilePath(), ready);
    // The first block is still alive and keeps its file, so the spare has to be another one.
    EXPECT_NE(second.GetFilePath(), first.GetFilePath());
    EXPECT_EQ(second.GetSize(), size);
    EXPECT_EQ(FileLength(second.GetFilePath()), size);
    EXPECT_EQ(ReadThroughMapping(Lock(second), size), std::string(size, '\0'));
    Unlock(second);

    CVeskString next;
    // Taking the spare makes the service prepare the next one, which must be a new file and not
    // the path just handed out.
    ASSERT_TRUE(spare->WaitUntilReady(size, kFlushTime, next));
    EXPECT_NE(next, ready);
    CMemoryServer larger;
    // One byte more is already another size: this block gets a file of its own, and its request
    // changes the size wanted from 12388 to 12389.
    Alloc(larger, size + 1);
    EXPECT_NE(larger.GetFilePath(), next);
    CVeskString replacing;
    ASSERT_TRUE(spare->WaitUntilReady(size + 1, kFlushTime, replacing));
    EXPECT_FALSE(std::filesystem::exists(next.ToUtf8()));

    // Ending the instance deletes the spare that nobody took. The file of the second block was a
    // spare once, but belongs to the block since it was taken and so stays.
    CSpareBlockFile::EndInstance();
    EXPECT_EQ(CSpareBlockFile::GetInstance(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(replacing.ToUtf8()));
    EXPECT_TRUE(std::filesystem::exists(second.GetFilePath().ToUtf8()));
}

// The file of a block of the spare's size that ends, held by no client, becomes a later spare: zero again
// and its mapping's name gone. A block that a client still holds, or of another size, takes its file along.
TEST_F(MemoryServerTest, TheFileOfABlockThatEndsUnheldBecomesALaterSpareReadingZero) {
    constexpr ULONG size = 3 * 4096 + 100;
    CSpareBlockFile::StartInstance();
    CSpareBlockFile* spare = CSpareBlockFile::GetInstance();
    ASSERT_NE(spare, nullptr);
    // Held by pointer so that the block can be ended in the middle of the test.
    auto ended = std::make_unique<CMemoryServer>();
    Alloc(*ended, size);
    const CVeskString endedName = Lock(*ended);
    ASSERT_TRUE(WriteThroughMapping(endedName, Pattern(size, 'a')));
    Unlock(*ended);
    const CVeskString endedPath = ended->GetFilePath();
    CVeskString ready;
    // The spare has to be ready before the block ends. This fixes the order checked below, with
    // this file handed out first and the recycled one after it.
    ASSERT_TRUE(spare->WaitUntilReady(size, kFlushTime, ready));
    ended.reset();
    EXPECT_TRUE(std::filesystem::exists(endedPath.ToUtf8()));
    EXPECT_FALSE(MappingExists(endedName));

    // The spare that was ready goes first, the recycled file next.
    CMemoryServer first;
    Alloc(first, size);
    EXPECT_EQ(first.GetFilePath(), ready);
    // The first block has used up the ready spare, so the one offered now must be the file of the
    // block that ended.
    ASSERT_TRUE(spare->WaitUntilReady(size, kFlushTime, ready));
    EXPECT_EQ(ready, endedPath);
    CMemoryServer recycled;
    Alloc(recycled, size);
    EXPECT_EQ(recycled.GetFilePath(), endedPath);
    EXPECT_EQ(FileLength(endedPath), size);
    EXPECT_EQ(ReadThroughMapping(Lock(recycled), size), std::string(size, '\0'));
    Unlock(recycled);

    // Two blocks whose files must not be recycled: one of the right size with its lock not undone,
    // and one of 12389 bytes that is unheld.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "of another size");
        auto block = std::make_unique<CMemoryServer>();
        Alloc(*block, held ? size : size + 1);
        // Allocating 12389 bytes makes that the wanted size. PrepareFor sets it back to 12388, so
        // that the block really differs from the spare's size when it ends.
        if (held)
            Lock(*block);
        else
            spare->PrepareFor(SystemBlockFolder(), size);
        const std::string path = block->GetFilePath().ToUtf8();
        block.reset();
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_TRUE(spare->WaitUntilReady(size, kFlushTime, ready));
        EXPECT_NE(ready.ToUtf8(), path);
    }
}

// A block asked for while its spare is still being made takes that spare once it is ready rather than a
// file of its own; one of a size no spare is wanted for does not wait.
TEST_F(MemoryServerTest, ATakeWaitsForTheWantedSpareThatIsBeingMade) {
    // Large enough that the spare is still being made when it is asked for.
    constexpr ULONG size = 32u << 20;
    CSpareBlockFile::StartInstance();
    CSpareBlockFile* spare = CSpareBlockFile::GetInstance();
    ASSERT_NE(spare, nullptr);
    const std::filesystem::path folder = SystemBlockFolder();
    // The spare is asked for directly here, without a block whose allocation would make the folder
    // first.
    ASSERT_TRUE(platform::CreateFolders(folder, 0700));
    spare->PrepareFor(folder, size);

    CVeskString path;
    // Asked while the other spare is still being made: a size that does not match gets -1 and
    // leaves the wanted spare for the next call.
    EXPECT_EQ(spare->Take(folder, size + 1, path), -1);
    // Take hands over both the open descriptor and the file, so the test closes the one and
    // removes the other itself.
    const int fd = spare->Take(folder, size, path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(std::filesystem::path(path.ToUtf8()).parent_path(), folder);
    EXPECT_EQ(FileLength(path), size);
    std::filesystem::remove(path.ToUtf8());
}

// The name exists before anything is allocated, and the lock returns that same name. The process
// id in it keeps blocks of different processes apart.
TEST_F(MemoryServerTest, MappingNamesAreUniqueAndKeptForTheBlocksLife) {
    CMemoryServer first;
    CMemoryServer second;
    const std::string prefix = "MemSer_" + std::to_string(getpid()) + "_";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name begins with the prefix.
    EXPECT_EQ(first.GetMappingName().ToUtf8().rfind(prefix, 0), 0u) << first.GetMappingName().ToUtf8();
    EXPECT_NE(first.GetMappingName(), second.GetMappingName());
    Alloc(first, 4096);
    EXPECT_EQ(Lock(first), first.GetMappingName());
}

TEST_F(MemoryServerTest, BlockFilesAreThisUsersAloneInAFolderOfItsOwn) {
    CMemoryServer block;
    Alloc(block, 4096);
    const std::filesystem::path file = block.GetFilePath().ToUtf8();
    EXPECT_EQ(file.parent_path(), SystemBlockFolder());
    EXPECT_EQ(file.filename().string().rfind("MMF", 0), 0u) << file;
    EXPECT_EQ(file.extension(), ".tmp");
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    CVeskString folder;
    // With true the call gives the folder alone. With false, as in the next test, it gives the
    // path of a file inside it.
    ASSERT_TRUE(CMemoryServer::MakeBlockFileName(folder, true));
    EXPECT_EQ(folder.ToUtf8(), SystemBlockFolder().string());
}

// Three stages: the configured folder serves, then it is opened to others and the system folder
// takes over, then that one is opened too and no folder is left.
TEST_F(MemoryServerTest, TheConfiguredFolderIsUsedWhenItCanBeAndTheSystemTempPathOtherwise) {
    const auto configured = Root() / "configured";
    ASSERT_TRUE(
        KetraVessamo::CVessamoSharedResources::SetTempDirPath(CVeskString::FromUtf8(configured.string())));
    const auto ownFolder = configured / ("vessamo-" + std::to_string(geteuid()));
    CVeskString name;
    ASSERT_TRUE(CMemoryServer::MakeBlockFileName(name, false));
    EXPECT_EQ(std::filesystem::path(name.ToUtf8()).parent_path(), ownFolder);

    // A folder open to others could have been made by another user to reach the samples.
    std::filesystem::permissions(ownFolder, std::filesystem::perms::all);
    ASSERT_TRUE(CMemoryServer::MakeBlockFileName(name, false));
    EXPECT_EQ(std::filesystem::path(name.ToUtf8()).parent_path(), SystemBlockFolder());

    // With both folders refused there is no further fallback, so the block's allocation fails with
    // kErrorNoFile and leaves it unallocated.
    std::filesystem::permissions(SystemBlockFolder(), std::filesystem::perms::all);
    EXPECT_FALSE(CMemoryServer::MakeBlockFileName(name, false));
    CMemoryServer block;
    int code = 0;
    EXPECT_FALSE(block.Alloc(4096, code));
    EXPECT_EQ(code, CMemoryServer::kErrorNoFile);
    EXPECT_FALSE(block.IsAllocated());
}

TEST_F(MemoryServerTest, FailedRequestsGiveTheirCodes) {
    CMemoryServer block;
    CVeskString name;
    int code = 0;
    EXPECT_EQ(block.GetSize(), 0u);
    EXPECT_FALSE(block.Lock(kClient, name, code));
    EXPECT_EQ(code, CMemoryServer::kErrorNotAllocated);
    EXPECT_FALSE(block.Unlock(kClient, code));
    EXPECT_EQ(code, CMemoryServer::kErrorNotAllocated);
    EXPECT_FALSE(block.Alloc(0, code));
    EXPECT_EQ(code, CMemoryServer::kErrorSizeZero);

    Alloc(block, 8192);
    EXPECT_FALSE(block.Alloc(8192, code));
    EXPECT_EQ(code, CMemoryServer::kErrorAlreadyAllocated);
    EXPECT_FALSE(block.Reduce(0, code));
    EXPECT_EQ(code, CMemoryServer::kErrorSizeZero);
    // One byte above the current size of 8192, the smallest request that would enlarge the block.
    EXPECT_FALSE(block.Reduce(8193, code));
    EXPECT_EQ(code, CMemoryServer::kErrorReduceToLarger);
    // Unlocking without a lock fails without a code.
    EXPECT_FALSE(block.Unlock(kClient, code));
    // The 0 was written by Unlock, since code held kErrorReduceToLarger before the call.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(block.GetSize(), 8192u);
}

// Three locks are taken, two by one client and one by the other. After one unlock by each, a
// single lock of kClient remains, and it has to keep the mapping alive.
TEST_F(MemoryServerTest, TheBlockStaysMappedUntilEveryLockIsUndone) {
    CMemoryServer block;
    Alloc(block, 4096);
    const CVeskString name = Lock(block);
    Lock(block);
    Lock(block, kOtherClient);
    Unlock(block);
    Unlock(block, kOtherClient);
    // A write-back started too early would have closed the mapping by the time it ends.
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    EXPECT_TRUE(MappingExists(name));
    Unlock(block);
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    EXPECT_FALSE(MappingExists(name));
}

// The block's size changes at once in both cases, but the file is cut from 12288 to 8192 bytes
// directly only because no client holds it.
TEST_F(MemoryServerTest, ReducingCutsTheFileAtOnceWhenIdleAndAfterTheWriteBackWhenHeld) {
    CMemoryServer block;
    Alloc(block, 3 * 4096);
    int code = -1;
    ASSERT_TRUE(block.Reduce(2 * 4096, code));
    EXPECT_EQ(FileLength(block.GetFilePath()), 2u * 4096);

    const CVeskString name = Lock(block);
    ASSERT_TRUE(WriteThroughMapping(name, Pattern(2 * 4096, 'r')));
    ASSERT_TRUE(block.Reduce(4096, code));
    EXPECT_EQ(block.GetSize(), 4096u);
    // The block already counts 4096 bytes, while the file keeps its 8192 as long as the lock
    // lasts.
    EXPECT_EQ(FileLength(block.GetFilePath()), 2u * 4096);
    Unlock(block);
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    // The first half of the longer pattern equals Pattern(4096, 'r'), so this checks both the cut
    // and the bytes that remain.
    EXPECT_EQ(FileBytes(block.GetFilePath()), Pattern(4096, 'r'));
}

TEST_F(MemoryServerTest, AFullDiskLeavesTheBlockUnallocatedAndNoFileBehind) {
    // A file-size limit stands in for a full disk; the child ignores the signal that comes with it.
    Child child([this] {
        // By default this signal would end the child. Once it is ignored, growing a file past the
        // limit fails with an error that the block can report.
        signal(SIGXFSZ, SIG_IGN);
        // The hard limit is lowered as well, which an ordinary process cannot undo. This is one
        // reason to do it in a child.
        const rlimit limit{65536, 65536};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        CMemoryServer block;
        int code = 0;
        // One MiB is well above the limit of 65536 bytes. A success or a wrong code ends in an
        // exit code built from the last two digits, kept small because an exit status has only
        // eight bits.
        if (block.Alloc(1 << 20, code) || code != CMemoryServer::kErrorDiskFull)
            return 100 + code % 100;
        if (block.IsAllocated() || block.GetSize() != 0)
            return 2;
        CVeskString name;
        if (block.Lock(kClient, name, code) || code != CMemoryServer::kErrorNotAllocated)
            return 3;
        // is_empty throws if the folder is missing, so 0 means that the folder was made and the
        // failed file is gone from it.
        return std::filesystem::is_empty(SystemBlockFolder()) ? 0 : 4;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

// The lock is left in place on purpose: a block that ends does not wait for its clients. The names
// of file and mapping go at once, the rest follows on another thread.
TEST_F(MemoryServerTest, ABlockThatEndsTakesItsFileAndMappingAlong) {
    CVeskString path;
    CVeskString name;
    {
        CMemoryServer block;
        Alloc(block, 4096);
        path = block.GetFilePath();
        name = Lock(block);
        EXPECT_TRUE(std::filesystem::exists(path.ToUtf8()));
    }
    EXPECT_FALSE(std::filesystem::exists(path.ToUtf8()));
    EXPECT_FALSE(MappingExists(name));
    // The last close, which frees the file's blocks, and the removal of the mapping's name come on the
    // file-deletion thread.
    CFileKiller* killer = CFileKiller::GetFileKiller();
    ASSERT_NE(killer, nullptr);
    ASSERT_TRUE(killer->WaitUntilDone(kFlushTime));
    EXPECT_FALSE(HeldOpen(path.ToUtf8()));
    std::error_code error;
    // The error code keeps a missing path from throwing; it then simply counts as no link.
    EXPECT_FALSE(std::filesystem::is_symlink(platform::NamedObjectPath("filemapping", name.ToWide()), error));
}

TEST_F(MemoryServerTest, AClientThatDiesIsReleasedByTheShutDownHook) {
    CMemoryServer block;
    Alloc(block, 4096);
    const CVeskString name = Lock(block);
    Lock(block);
    Lock(block, kOtherClient);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child client([&] {
        const bool written = WriteThroughMapping(name, Pattern(4096, 'd'));
        const char mark = written ? 'y' : 'n';
        // The mark is sent after the write, so the parent cannot kill the child before its bytes
        // are in the mapping.
        if (write(ready[1], &mark, 1) != 1)
            return 1;
        pause();
        return 0;
    });
    char mark = 0;
    ASSERT_EQ(read(ready[0], &mark, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(mark, 'y');
    client.Kill();
    EXPECT_EQ(client.ExitCode(), -1);

    // One call undoes both locks of this client. The block stays locked and mapped because of the
    // other client's lock.
    block.OnClientShutDown(kClient);
    EXPECT_TRUE(block.IsLocked());
    EXPECT_TRUE(MappingExists(name));
    block.OnClientShutDown(kOtherClient);
    EXPECT_FALSE(block.IsLocked());
    ASSERT_TRUE(block.WaitForFlushEnd(kFlushTime));
    EXPECT_FALSE(MappingExists(name));
    // The bytes written by the killed process survive, since the server holds the mapping and
    // writes it back after the last lock has gone.
    EXPECT_EQ(FileBytes(block.GetFilePath()), Pattern(4096, 'd'));
    int code = -1;
    EXPECT_FALSE(block.Unlock(kClient, code));
}

// A block file of its own for a write-back driven directly.
class MemoryFlushTest : public platform::testing::HermeticTest {
protected:
    // Hands the write-back a file of 8192 zero bytes and maps it, the state in which a locked
    // block would be. The test does not close the descriptor after passing it on.
    void Give(CMemoryFlush& flush) {
        m_path = platform::TempPath() / "block.tmp";
        const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, kSize), 0);
        ASSERT_TRUE(flush.SetFile(fd, CVeskString::FromUtf8(m_path.string()), m_name, kSize));
        ASSERT_TRUE(flush.OpenMapping());
    }

    static constexpr ULONG kSize = 2 * 4096;
    std::filesystem::path m_path;
    const CVeskString m_name = CVeskString::FromUtf8("FlushTest_" + std::to_string(getpid()));
};

TEST_F(MemoryFlushTest, AnUnheldBlockStaysMappedThroughTheIdleDelayAndCloseEndsTheWaitAtOnce) {
    // With a delay of an hour no write-back can start by itself during the test, and a Close that
    // sat out the delay would be noticed.
    CMemoryFlush flush(1h);
    Give(flush);
    flush.FlushWhenIdle();
    EXPECT_TRUE(flush.IsRunning());
    // A lock coming back finds the block mapped as it left it.
    flush.HoldOff();
    EXPECT_TRUE(MappingExists(m_name));
    flush.FlushWhenIdle();
    EXPECT_TRUE(MappingExists(m_name));
    flush.Close();
    EXPECT_FALSE(flush.IsRunning());
    EXPECT_FALSE(MappingExists(m_name));
}

TEST_F(MemoryFlushTest, AHoldOutlastingTheDelayEndsTheWaitAndTheNextUnholdStillWritesBack) {
    // The delay is short enough to run out during the hold, which is the case under test.
    CMemoryFlush flush(20ms);
    Give(flush);
    flush.FlushWhenIdle();
    flush.HoldOff();
    // As a lock does; it maps the block again should a slow start have let the write-back through.
    ASSERT_TRUE(flush.OpenMapping());
    ASSERT_TRUE(flush.WaitForEnd(kFlushTime));
    // The wait has ended without closing the mapping, because the block was held when the delay
    // ran out.
    EXPECT_TRUE(MappingExists(m_name));
    ASSERT_TRUE(WriteThroughMapping(m_name, Pattern(kSize, 'h')));
    // The earlier wait is over, so this call has to start a new one. Otherwise the bytes would not
    // reach the file.
    flush.FlushWhenIdle();
    ASSERT_TRUE(flush.WaitForEnd(kFlushTime));
    EXPECT_FALSE(MappingExists(m_name));
    EXPECT_EQ(FileBytes(CVeskString::FromUtf8(m_path.string())), Pattern(kSize, 'h'));
}

TEST(MemoryFlushViews, TheRemainderComesFirstThenWholeViews) {
    constexpr ULONG P = CMemoryFlush::kLargestView;
    // For example, P + 1 bytes give a view of 1 and then one of P. An exact multiple has no
    // remainder view, and an empty block has no view at all.
    const std::vector<std::pair<ULONG, std::vector<ULONG>>> cases = {
        {0, {}}, {100, {100}}, {P, {P}}, {P + 1, {1, P}}, {2 * P + 3, {3, P, P}}};
    for (const auto& [size, views] : cases)
        EXPECT_EQ(CMemoryFlush::ViewSizes(size), views) << size;
}

TEST_F(MemoryServerTest, AFileThatCannotBeDeletedIsTriedAgainUntilItGoesOrIsGone) {
    // Deleting a folder as a file fails, whoever runs the test.
    const auto stubborn = Root() / "MMFstubborn.tmp";
    const auto vanishing = Root() / "MMFvanishing.tmp";
    for (const auto& folder : {stubborn, vanishing}) {
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        // The first attempt fails, so both paths are passed on to the thread that tries again.
        CMemoryServer::DeleteBlockFile(CVeskString::FromUtf8(folder.string()));
    }
    CFileKiller* killer = CFileKiller::GetFileKiller();
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->GetPendingFiles().size(), 2u);
    // The folders are still there after 400 ms, so the wait must run out and report that work is
    // left.
    EXPECT_FALSE(killer->WaitUntilDone(400ms));

    // An ordinary file takes the folder's place under the same path, so a later attempt can
    // succeed. The other path just disappears, which also has to count as done.
    std::filesystem::remove(stubborn);
    std::ofstream(stubborn).put('x');
    std::filesystem::remove(vanishing);
    ASSERT_TRUE(killer->WaitUntilDone(kFlushTime));
    EXPECT_FALSE(std::filesystem::exists(stubborn));

    // A missing file is done at once and never reaches the thread.
    CMemoryServer::DeleteBlockFile(CVeskString::FromUtf8((Root() / "never-made.tmp").string()));
    EXPECT_TRUE(killer->GetPendingFiles().empty());
}

// The memory requests as the element tree serves them to its clients.
class ElementMemoryTest : public MemoryServerTest {
protected:
    // Both clients log on before the test body, since the tree serves requests in the name of the
    // current client. Done then resets it, so a test has to call As before its own requests.
    void SetUp() override {
        MemoryServerTest::SetUp();
        for (const ULONG client : {kClient, kOtherClient}) {
            As(client);
            ASSERT_TRUE(m_tree.LogOn(CVeskString::FromUtf8(platform::UserName()), CVeskString(u"Writer")));
            Done();
        }
    }
    void As(ULONG client) { m_tree.SetCurrentClient(client); }
    void Done() { m_tree.SetCurrentClient(0); }
    // A missing folder counts as no files, so the helper also works before the first block is
    // made.
    size_t BlockFiles() const {
        std::error_code error;
        const auto files = std::filesystem::directory_iterator(SystemBlockFolder(), error);
        return error ? 0 : size_t(std::distance(begin(files), end(files)));
    }

    CVessamo m_tree;
};

TEST_F(ElementMemoryTest, AClientsLocksEndWithItAndADeletedElementTakesItsFile) {
    const std::string written = Pattern(65536, 'e');
    ULONG experiment = 0, image = 0;
    CVeskString name;
    As(kClient);
    ASSERT_TRUE(m_tree.CreateExperiment(CVeskString(u"Experiment"), experiment));
    ASSERT_TRUE(m_tree.CreateChildElement(experiment, CVeskString(u"Image"), image));
    ASSERT_TRUE(m_tree.AllocMemory(image, 65536));
    ASSERT_TRUE(m_tree.LockElementMemory(image, name));
    ASSERT_TRUE(m_tree.LockElementMemory(image, name));
    ASSERT_TRUE(WriteThroughMapping(name, written));
    Done();
    EXPECT_EQ(BlockFiles(), 1u);

    // The client still had two locks. Its end must release both, which is why its own unlock fails
    // next and another client can lock the memory and find the bytes.
    m_tree.OnClientShutDown(kClient);
    As(kClient);
    EXPECT_FALSE(m_tree.UnlockElementMemory(image));
    Done();
    As(kOtherClient);
    ASSERT_TRUE(m_tree.LockElementMemory(image, name));
    EXPECT_EQ(ReadThroughMapping(name, 65536), written);
    ASSERT_TRUE(m_tree.UnlockElementMemory(image));
    ASSERT_TRUE(m_tree.DeleteElement(image));
    Done();
    // Deleting the element ends its block, and both the file and the mapping must be gone without
    // any wait.
    EXPECT_EQ(BlockFiles(), 0u);
    EXPECT_FALSE(MappingExists(name));
}

} // namespace
} // namespace KetraVessamoServer
