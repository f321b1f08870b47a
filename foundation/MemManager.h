#pragma once
// The process-wide memory manager: it owns the storage directory for large temporary image data
// (remembered in the registry, "Software\Varnok\StorageDirectory" value "Dir", else the temp path's
// "Data" folder) and keeps slices there: blocks of up to 1000 MiB in files mapped into memory. A slice
// is mapped when logged, written back to its file and unmapped when unlogged (on a worker thread if
// asked), mapped again when locked, and moved to a permanent file or freed with its file. Slice files
// live in a folder of the storage directory that only this user may enter ("varnok-<uid>", 0700),
// each created 0600 as "MMFxxxxxx.TMP" unless the caller names the file.
//
// All slice operations of all threads run one at a time under the manager's lock; a write-back holds
// its slice's lock and gives up after its current chunk when a lock or free asks it to stop; all
// write-backs of the process run one after another. System failures raise a generic error (source
// "MemManager") as CLErrorPtr.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class CMemManager {
public:
    static constexpr DWORD kMaxSliceSize = 0x3E800000; // 1000 MiB
    // Write-backs go out in chunks of this size.
    static constexpr DWORD kWriteChunk = 0x4F0000;
    // Views of a slice start at multiples of this.
    static constexpr DWORD kAllocationGranularity = 65536;

    // The manager, created on first use; every GetInstance is paired with one Release, and the last
    // Release deletes it (true then).
    static CMemManager* GetInstance();
    static bool Release();

    // True when the directory exists or could be created (with its parents); see the header above for
    // where it comes from. A directory that cannot be made is replaced by the default.
    bool GetStorageDirectory(CString& directory);
    // Takes an absolute directory that exists or can be created and stores it in the registry; else
    // keeps the previous one and returns false.
    bool SetStorageDirectory(const CString& directory);

    // A new slice of at most 1000 MiB (else -1 without touching the disk); with less than 4 GiB free
    // on the storage directory's file system the size is cut to 90 % of the free bytes.
    int32_t AllocSlice(DWORD& size);
    // Creates a slice file of size bytes (a new temporary file when path is null; the named file,
    // opened or created, otherwise), maps it whole and returns the memory; null with id -1 when there
    // is no storage directory or the size is not positive. A failed creation leaves no file it made.
    void* MemoryLog(int32_t& id, int32_t size, const CString* path);
    // Writes bytes start..end (-1: 0 and the slice's size) of a mapped slice back to its file, msyncs
    // them and unmaps the slice; mode 1 writes on a worker thread and returns once it has begun. The
    // memory must not be touched afterwards. False for an unknown or unmapped slice or a bad range.
    bool MemoryUnLog(int32_t id, int32_t start, int32_t end, int32_t mode);
    // Maps bytes start..end of an unmapped slice again (0, 0: the whole slice), stopping a running
    // write-back after its chunk; data points at byte start.
    bool MemoryLock(int32_t id, void*& data, int32_t start, int32_t end);
    bool MemoryLock(int32_t id, void*& data) { return MemoryLock(id, data, 0, 0); }
    // Moves an unmapped slice's file to the path, replacing a file there; the slice stays usable.
    bool MoveSliceFile(int32_t id, const CString& path);
    // Deletes an unmapped slice and its file.
    bool MemoryFree(int32_t id);
    // Unlogs the whole slice on a worker thread, then frees it.
    void FreeSlice(int32_t id);
    // The write-back itself: bytes start..end of the slice, as far as its view holds them, then unmap.
    bool WriteSlices(int32_t index, int32_t start, int32_t end);

    // Waits until the slice's write-back has finished; true when the last one ran to its end.
    bool WaitForWriteBack(int32_t id);
    // The slice's file; empty for an unknown slice.
    CString GetSliceFilePath(int32_t id);

    // The size that AllocSlice gives for a request with that many bytes free.
    static DWORD LimitToFreeSpace(DWORD size, ULONGLONG freeBytes);

    CMemManager(const CMemManager&) = delete;
    CMemManager& operator=(const CMemManager&) = delete;

private:
    struct SMemoryFile;
    struct StartSignal;

    CMemManager() = default;
    ~CMemManager();

    bool CreateStorageDirectory();
    std::shared_ptr<SMemoryFile> Find(int32_t id) const;
    std::filesystem::path SliceFolder(const CString& storage);
    static bool WriteBack(SMemoryFile& slice, int32_t start, int32_t end, StartSignal* started);
    static void UnmapView(SMemoryFile& slice);
    [[noreturn]] static void ThrowError(const CString& text, int32_t line);
    // The error of errno, with the system's text.
    [[noreturn]] static void ThrowLastError(int32_t line);

    std::recursive_mutex m_lock;
    std::vector<std::shared_ptr<SMemoryFile>> m_slices;
    std::vector<std::future<void>> m_writers;
    CString m_storageDirectory;
};
