#pragma once
// One element's block of memory: a temporary file of the service, shared with the clients as a named
// mapping while any of them holds the memory lock, written back and unmapped when the last one lets go.
// Used under the service's dispatch lock only; the flush runs on its own thread.

#include "platform/wintypes.h"
#include "store/base/MultiClientLogCounter.h"
#include "store/base/VeskString.h"
#include "store/service/MemoryFlush.h"

#include <chrono>
#include <filesystem>

namespace KetraVessamoServer {

class CMemoryServer {
public:
    // Error codes a block operation stores for the requesting client.
    static constexpr int kErrorMappingNotCreated = 300;
    static constexpr int kErrorAlreadyAllocated = 301;
    static constexpr int kErrorSizeZero = 302;
    static constexpr int kErrorNoFile = 303;
    static constexpr int kErrorReduceToLarger = 304;
    static constexpr int kErrorNotAllocated = 305;
    static constexpr int kErrorDiskFull = 306;

    // Takes the next mapping name "MemSer_<process id>_<n>".
    CMemoryServer();
    // Releases the block: ends the flush, closes the mapping and deletes the file, or hands it on as the
    // next spare.
    virtual ~CMemoryServer();
    CMemoryServer(const CMemoryServer&) = delete;
    CMemoryServer& operator=(const CMemoryServer&) = delete;

    // Every operation that fails sets errorCode to the code to store for the client, 0 when none.
    bool Alloc(ULONG bytes, int& errorCode);
    bool Reduce(ULONG bytes, int& errorCode);
    // Maps the block when no client held it and returns the mapping's name.
    bool Lock(ULONG clientId, KetraVessamo::CVeskString& mappingName, int& errorCode);
    // Fails when the client held no lock; the last unlock starts the write-back.
    bool Unlock(ULONG clientId, int& errorCode);
    // Drops every lock of the client; the write-back starts when that freed the block.
    virtual void OnClientShutDown(ULONG clientId);

    // The block size when allocated, else 0.
    ULONG GetSize() const;
    bool IsAllocated() const { return m_flush.HasFile(); }
    bool IsLocked() const { return m_lock.IsLoged(); }
    const KetraVessamo::CVeskString& GetMappingName() const { return m_mappingName; }
    const KetraVessamo::CVeskString& GetFilePath() const { return m_path; }
    // True when no write-back runs any more within the time.
    bool WaitForFlushEnd(std::chrono::milliseconds timeout) { return m_flush.WaitForEnd(timeout); }

    // With folderOnly false: creates a new empty block file "MMF<unique>.tmp" (0600) and gives its path;
    // with folderOnly true: the folder in which it would be made. The folder is the user's own 0700
    // folder inside the configured temporary folder, else inside the system's temp path. False, with a
    // log entry, when neither can be used.
    static bool MakeBlockFileName(KetraVessamo::CVeskString& name, bool folderOnly);
    // A new block file in the folder, its room on disk reserved for that many bytes: its open descriptor
    // (read-write, holding the lock that marks the file as a running service's), its path given; -1 with
    // errorCode and a log entry when it cannot be made.
    static int OpenNewBlockFile(const std::filesystem::path& folder, ULONG bytes,
                                KetraVessamo::CVeskString& path, int& errorCode);
    // Deletes the file; a file that cannot be deleted now goes to the file-deletion thread.
    static void DeleteBlockFile(const KetraVessamo::CVeskString& path);
    // Closes the descriptor of an unlinked block file, after its mapping when given, on the file-deletion
    // thread (at once without one).
    static void CloseUnlinked(int fd, std::unique_ptr<platform::FileMapping> mapping = nullptr);
    // Removes the block files that a service that ended without clean-up left in the block folders: those
    // whose lock no running service holds. Another service of this user shares the folders.
    static void RemoveStaleBlockFiles();

private:
    void Release();

    KetraVessamo::CVeskString m_mappingName;
    KetraVessamo::CMultiClientLogCounter m_lock;
    // Holds the block file while allocated.
    CMemoryFlush m_flush;
    ULONG m_size = 0;
    KetraVessamo::CVeskString m_path;
};

} // namespace KetraVessamoServer
