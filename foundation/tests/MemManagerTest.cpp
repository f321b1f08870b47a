/*
 * Exercises CMemManager, which keeps slices of memory in files and finds them by a number. A slice
 * starts out mapped from MemoryLog, is written back and unmapped by MemoryUnLog, and can then be
 * mapped again with MemoryLock, moved or freed. The manager is shared and counts its users, so the
 * fixture takes one reference in SetUp and gives it back in TearDown. Slices without a given path
 * live in a private folder per user below the storage directory, which is remembered in the
 * registry. File contents are compared with a computed pattern.
 */
#include "foundation/MemManager.h"

#include "MessageFixture.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MemManagerTest : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        m_manager = CMemManager::GetInstance();
    }
    void TearDown() override {
        // Releases the manager while the base fixture's environment still exists, the reverse of
        // the order in SetUp.
        ReleaseManager();
        MessageFixture::TearDown();
    }

    // Release returns true when the last user has gone, so a test that takes a further reference
    // must give it back before calling this. The pointer is cleared so that TearDown does not
    // release a second time after a test has done so itself.
    void ReleaseManager() {
        if (m_manager) {
            EXPECT_TRUE(CMemManager::Release());
        }
        m_manager = nullptr;
    }

    fs::path Storage() {
        CString directory;
        EXPECT_TRUE(m_manager->GetStorageDirectory(directory));
        return fs::path(directory.ToUtf8());
    }
    // The effective user id is part of the name, which gives each user a folder of their own in a
    // shared storage directory.
    fs::path SliceFolder() { return Storage() / ("varnok-" + std::to_string(::geteuid())); }
    fs::path FileOf(int32_t id) { return fs::path(m_manager->GetSliceFilePath(id).ToUtf8()); }

    static std::vector<BYTE> Pattern(size_t size) {
        std::vector<BYTE> bytes(size);
        // i * 7 alone repeats every 256 bytes, so blocks of 4096 bytes would look the same; adding
        // i / 4096 sets neighbouring blocks apart. Byte 0 is 0 and byte 4096 is 1, so a block
        // written to the wrong place is noticed.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = BYTE((i * 7 + i / 4096) & 0xFF);
        return bytes;
    }
    static std::vector<BYTE> FileBytes(const fs::path& path) {
        std::vector<BYTE> bytes(fs::file_size(path));
        FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    }
    // A logged slice filled with the pattern.
    int32_t Filled(const std::vector<BYTE>& pattern, const CString* path = nullptr) {
        int32_t id;
        // The slice is still mapped when this returns, so tests have to call MemoryUnLog before
        // they can lock, move or free it with MemoryFree.
        void* memory = m_manager->MemoryLog(id, int32_t(pattern.size()), path);
        EXPECT_NE(memory, nullptr);
        EXPECT_GE(id, 0);
        if (memory)
            std::memcpy(memory, pattern.data(), pattern.size());
        return id;
    }

    CMemManager* m_manager = nullptr;
};

TEST_F(MemManagerTest, TheDefaultStorageDirectoryIsTheTempPathsDataFolderAndIsRemembered) {
    const fs::path storage = Storage();
    EXPECT_EQ(storage, Root() / "tmp" / "Data");
    EXPECT_TRUE(fs::is_directory(storage));

    // The directory was looked up above without being set first, and that alone must have stored
    // it in the registry.
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                          L"Software\\Varnok\\StorageDirectory", key),
              ERROR_SUCCESS);
    platform::RegistryValue value;
    ASSERT_EQ(key.QueryValue(L"Dir", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_SZ);
    // Two bytes per character of the path and nothing after them; a reader cannot rely on a
    // terminator.
    EXPECT_EQ(value.data.size(), storage.string().size() * 2) << "stored without a terminating zero";
}

TEST_F(MemManagerTest, AStorageDirectoryIsCreatedLevelByLevelOrRefused) {
    const fs::path deep = Root() / "scratch" / "a" / "b" / "c";
    EXPECT_TRUE(m_manager->SetStorageDirectory(CString::FromUtf8(deep.string())));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(Storage(), deep);

    // A plain file stands where a folder would be needed, so the second path cannot be created.
    // The first is refused for being relative. After both refusals the earlier directory is still
    // in use.
    std::ofstream(Root() / "file") << "x";
    for (const fs::path& refused : {fs::path("relative/folder"), Root() / "file" / "below"}) {
        EXPECT_FALSE(m_manager->SetStorageDirectory(CString::FromUtf8(refused.string()))) << refused;
        EXPECT_EQ(Storage(), deep);
    }

    // A remembered directory that cannot be made gives way to the default, in the registry too.
    ReleaseManager();
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"Software\\Varnok\\StorageDirectory", key),
              ERROR_SUCCESS);
    // The unusable path is stored while no manager exists, so the new instance finds it as its
    // remembered directory.
    key.SetString(L"Dir", CString::FromUtf8((Root() / "file" / "below").string()).Str());
    m_manager = CMemManager::GetInstance();
    EXPECT_EQ(Storage(), Root() / "tmp" / "Data");
    std::wstring stored;
    key.QueryString(L"Dir", stored);
    EXPECT_EQ(CString(stored).ToUtf8(), (Root() / "tmp" / "Data").string());
}

TEST_F(MemManagerTest, ASliceIsLoggedUnloggedOnTheWorkerLockedAgainAndReadsTheSameBytes) {
    // Two whole chunks and a rest.
    const std::vector<BYTE> pattern = Pattern(2 * CMemManager::kWriteChunk + 12345);
    const int32_t id = Filled(pattern);
    const fs::path file = FileOf(id);
    EXPECT_EQ(file.parent_path(), SliceFolder());
    EXPECT_EQ(file.filename().string().substr(0, 3), "MMF");
    EXPECT_EQ(file.extension(), ".TMP");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(SliceFolder()).permissions(), fs::perms::owner_all);

    void* data = nullptr;
    // A mapped slice cannot be locked a second time; it has to be unlogged first.
    EXPECT_FALSE(m_manager->MemoryLock(id, data)) << "still mapped";
    // -1, -1 stands for the whole slice. With a last argument of 1 the bytes are written by the
    // worker, so the file may be compared only after WaitForWriteBack.
    EXPECT_TRUE(m_manager->MemoryUnLog(id, -1, -1, 1));
    EXPECT_FALSE(m_manager->MemoryUnLog(id, -1, -1, 1)) << "no longer mapped";
    EXPECT_TRUE(m_manager->WaitForWriteBack(id));
    EXPECT_EQ(FileBytes(file), pattern);

    ASSERT_TRUE(m_manager->MemoryLock(id, data));
    EXPECT_EQ(std::memcmp(data, pattern.data(), pattern.size()), 0);
    EXPECT_TRUE(m_manager->MemoryUnLog(id, -1, -1, 0));

    // A part of the slice, from an offset that is no multiple of the allocation granularity.
    ASSERT_TRUE(m_manager->MemoryLock(id, data, 70001, 200000));
    EXPECT_EQ(std::memcmp(data, pattern.data() + 70001, 200000 - 70001), 0);
    static_cast<BYTE*>(data)[0] = 0xAB;
    // The range covers the single changed byte. With a last argument of 0 the file is up to date
    // on return, so it is read below without waiting.
    EXPECT_TRUE(m_manager->MemoryUnLog(id, 70001, 70002, 0));
    EXPECT_EQ(FileBytes(file)[70001], 0xAB);
    EXPECT_FALSE(m_manager->MemoryLock(id, data, 10, 5)) << "a range that ends before it starts";
    // One byte past the end is refused, not cut to the slice's size.
    EXPECT_FALSE(m_manager->MemoryLock(id, data, 0, int32_t(pattern.size()) + 1));
}

TEST_F(MemManagerTest, ASliceOfWholeChunksIsWrittenAndReleased) {
    // The length is an exact multiple of the chunk size, so there is no shorter last chunk to end
    // the write.
    const std::vector<BYTE> pattern = Pattern(2 * CMemManager::kWriteChunk);
    const int32_t id = Filled(pattern);
    EXPECT_TRUE(m_manager->MemoryUnLog(id, -1, -1, 0));
    EXPECT_TRUE(m_manager->WaitForWriteBack(id));
    void* data;
    ASSERT_TRUE(m_manager->MemoryLock(id, data));
    EXPECT_EQ(std::memcmp(data, pattern.data(), pattern.size()), 0);
}

TEST_F(MemManagerTest, MovingAndFreeingTakeTheFilesAlong) {
    const std::vector<BYTE> pattern = Pattern(100000);
    const int32_t moved = Filled(pattern);
    const int32_t freed = Filled(pattern);
    const fs::path temporary = FileOf(moved);
    const fs::path kept = Root() / "kept.slice";
    // The target already exists, so the move has to replace it.
    std::ofstream(kept) << "replaced";

    EXPECT_FALSE(m_manager->MoveSliceFile(moved, CString::FromUtf8(kept.string()))) << "still mapped";
    EXPECT_FALSE(m_manager->MemoryFree(freed)) << "still mapped";
    EXPECT_TRUE(m_manager->MemoryUnLog(moved, -1, -1, 1));
    // Follows straight after an unlog on the worker: the move has to take the finished contents
    // along, without a WaitForWriteBack by the caller.
    EXPECT_TRUE(m_manager->MoveSliceFile(moved, CString::FromUtf8(kept.string())));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(FileBytes(kept), pattern);
    void* data;
    // The id stays valid and now refers to the new path, so the lock reads the moved file and the
    // later MemoryFree deletes it there.
    ASSERT_TRUE(m_manager->MemoryLock(moved, data));
    EXPECT_EQ(std::memcmp(data, pattern.data(), pattern.size()), 0);
    EXPECT_TRUE(m_manager->MemoryUnLog(moved, -1, -1, 0));
    EXPECT_TRUE(m_manager->MemoryFree(moved));
    EXPECT_FALSE(fs::exists(kept));

    // The path is fetched first because the id means nothing once the slice is gone. FreeSlice
    // also takes a slice that is still mapped, which MemoryFree refused above.
    const fs::path freedFile = FileOf(freed);
    m_manager->FreeSlice(freed);
    EXPECT_FALSE(fs::exists(freedFile));
    // Two ids that were in use, one that was not handed out and the invalid -1: the calls answer
    // false for all four.
    for (const int32_t gone : {moved, freed, 99, -1}) {
        EXPECT_FALSE(m_manager->MemoryFree(gone));
        EXPECT_FALSE(m_manager->MemoryUnLog(gone, -1, -1, 0));
        EXPECT_FALSE(m_manager->MemoryLock(gone, data));
        EXPECT_FALSE(m_manager->MoveSliceFile(gone, L"/nowhere"));
    }
    EXPECT_TRUE(fs::is_empty(SliceFolder()));
}

TEST_F(MemManagerTest, RequestsAbove1000MiBAreRefusedAndOthersCutToTheFreeSpace) {
    // A variable and not a constant, since AllocSlice takes the size by reference and may lower it
    // to what the disk allows.
    DWORD tooLarge = CMemManager::kMaxSliceSize + 1;
    EXPECT_EQ(m_manager->AllocSlice(tooLarge), -1);
    EXPECT_FALSE(fs::exists(SliceFolder())) << "refused without touching the disk";

    // Measured before the allocation, which may itself use up space. With 8 GiB free the size must
    // come back uncut; below that, a smaller size is accepted as long as it is not zero.
    const uintmax_t freeBefore = fs::space(Storage()).available;
    DWORD size = CMemManager::kMaxSliceSize;
    const int32_t id = m_manager->AllocSlice(size);
    ASSERT_GE(id, 0);
    if (freeBefore >= (ULONGLONG(8) << 30)) {
        EXPECT_EQ(size, CMemManager::kMaxSliceSize);
    } else {
        EXPECT_LE(size, CMemManager::kMaxSliceSize);
        EXPECT_GT(size, 0u);
    }
    EXPECT_EQ(fs::file_size(FileOf(id)), size);
    EXPECT_TRUE(m_manager->MemoryUnLog(id, 0, 0, 0));
    EXPECT_TRUE(m_manager->MemoryFree(id));

    const ULONGLONG gib = ULONGLONG(1) << 30;
    // A tenth of the free space is left over: 1 GiB free allows 1073741824 - 107374182 = 966367642
    // bytes, less than the 1000 MiB asked for. With 4 GiB free, nine tenths exceed the request, so
    // it passes unchanged.
    EXPECT_EQ(CMemManager::LimitToFreeSpace(CMemManager::kMaxSliceSize, gib), DWORD(gib - gib / 10));
    EXPECT_EQ(CMemManager::LimitToFreeSpace(100, gib), 100u);
    EXPECT_EQ(CMemManager::LimitToFreeSpace(CMemManager::kMaxSliceSize, 4 * gib), CMemManager::kMaxSliceSize);
}

TEST_F(MemManagerTest, AFailedCreationLeavesNothingBehind) {
    const CString nowhere = CString::FromUtf8((Root() / "no-folder" / "slice").string());
    // Preset to 5 so that the -1 below shows that the id is written even when MemoryLog throws. A
    // size of 0 gives a null pointer instead of an exception.
    int32_t id = 5;
    EXPECT_THROW(m_manager->MemoryLog(id, 4096, &nowhere), CLErrorPtr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(m_manager->MemoryLog(id, 0, nullptr), nullptr);
    EXPECT_EQ(id, -1);
    Filled(Pattern(10));
    // Ids start at 0, so the first slice that succeeds must be number 0.
    EXPECT_EQ(FileOf(0).parent_path(), SliceFolder()) << "the failed creations took no slice id";
}

TEST_F(MemManagerTest, SlicesAreNeverWrittenIntoAFolderOthersMayEnter) {
    fs::create_directories(SliceFolder());
    // The folder exists beforehand with read and enter rights for the group. The manager has to
    // refuse it and not settle for the rights it finds.
    fs::permissions(SliceFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    int32_t id;
    // Written out instead of EXPECT_THROW because the text and the source name of the error are
    // checked as well. Find returns -1 when the text is absent.
    try {
        m_manager->MemoryLog(id, 4096, nullptr);
        FAIL() << "a slice went into a folder that is not private";
    } catch (const CLErrorPtr& error) {
        EXPECT_NE(error->GetText().Find(L"not private"), -1);
        EXPECT_EQ(error->GetFile(), L"MemManager");
    }
    EXPECT_TRUE(fs::is_empty(SliceFolder()));
}

TEST_F(MemManagerTest, TheLastReleaseDeletesTemporarySlicesAndWritesNamedOnes) {
    const std::vector<BYTE> pattern = Pattern(50000);
    const CString named = CString::FromUtf8((Root() / "named.slice").string());
    Filled(pattern);
    const fs::path temporary = FileOf(0);
    Filled(pattern, &named);
    EXPECT_EQ(fs::status(named.ToUtf8()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // A second reference, so the first Release returns false and the one in ReleaseManager is the
    // last. Both slices are still mapped at that point: the named one must reach its file without
    // an unlog, while the temporary file is deleted.
    CMemManager::GetInstance();
    EXPECT_FALSE(CMemManager::Release()) << "one user is left";
    ReleaseManager();
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(FileBytes(named.ToUtf8()), pattern);
}

} // namespace
