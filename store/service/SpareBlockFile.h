#pragma once
// One block file made ready ahead of the next block of the same size: created, its room on disk reserved
// and its pages already in memory and zero, all on a thread of its own. A block that takes it costs
// neither the file's creation nor the first touch of every page, which for an image of a few megabytes
// outweighs the work of a tool on it. The file of a block of that size that ends is zeroed and becomes
// the next spare in place of a new one: images made and dropped in a series (a tool's results, one after
// another) cost neither a new file nor the first touch of its pages. One instance per process while the
// service runs; the spares are deleted when it ends, and one left by a service that was killed is a block
// file like any other to the start-up clean-up.

#include "platform/ipc/FileMapping.h"
#include "platform/wintypes.h"
#include "store/base/Thread.h"
#include "store/base/VeskString.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace KetraVessamoServer {

class CSpareBlockFile : public KetraVessamo::CThread {
public:
    // Larger blocks get no spare: the memory held in reserve stays small beside a huge image.
    static constexpr ULONG kLargestSpare = 64u << 20;

    // Starts the process's instance when none runs.
    static void StartInstance();
    // Stops its thread and deletes the spare; nothing when none runs. Called once no block is being made.
    static void EndInstance();
    // Null when none runs.
    static CSpareBlockFile* GetInstance();

    // Hands over the spare for that many bytes in that folder: its open read-write descriptor (the
    // caller's from now on), its path given. One of that kind that is wanted but not ready yet is waited
    // for, since it is further on than a new file would be. -1 when there is none of that kind.
    int Take(const std::filesystem::path& folder, ULONG bytes, KetraVessamo::CVeskString& path);
    // Makes a spare for that many bytes ready in that folder in the background, in place of one of
    // another kind; nothing for sizes above the largest.
    void PrepareFor(const std::filesystem::path& folder, ULONG bytes);
    // Takes over the open file of a block that ended and that no one holds, to be zeroed and made the
    // next spare, and closes its mapping, whose name no one opens again; false, the file and the mapping
    // still the caller's, when no spare of its size and folder is wanted or one such file waits already.
    bool Recycle(int fd, const KetraVessamo::CVeskString& path, ULONG bytes,
                 std::unique_ptr<platform::FileMapping>& mapping);
    // True when a spare for that many bytes is ready within the time; its path given.
    bool WaitUntilReady(ULONG bytes, std::chrono::milliseconds timeout, KetraVessamo::CVeskString& path);

protected:
    DWORD Run() override;

private:
    struct Spare {
        int fd = -1;
        std::filesystem::path path;
        ULONG bytes = 0;
        bool Fits(const std::filesystem::path& folder, ULONG size) const {
            return fd >= 0 && bytes == size && path.parent_path() == folder;
        }
    };

    CSpareBlockFile();
    ~CSpareBlockFile() override;
    friend struct std::default_delete<CSpareBlockFile>;

    static Spare Make(const std::filesystem::path& folder, ULONG bytes);
    // Zeroes the recycled file's bytes; discards it and gives an empty spare when it cannot.
    static Spare Zeroed(Spare recycled);
    static void Discard(Spare& spare);

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Ready to be taken, the oldest first: one made, and one recycled while that one waits.
    static constexpr size_t kMostReady = 2;
    std::vector<Spare> m_ready;
    // The file of a block that ended, being zeroed or waiting to be.
    Spare m_recycled;
    // What the next spare is to be; 0 bytes: none wanted.
    std::filesystem::path m_wantedFolder;
    ULONG m_wantedBytes = 0;
    bool m_stop = false;
};

} // namespace KetraVessamoServer
