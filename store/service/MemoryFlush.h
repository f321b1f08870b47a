#pragma once
// The block file of one memory block and its named mapping, and the thread that writes the mapped pages
// back to the file once no client holds the block, then closes the mapping.

#include "platform/ipc/FileMapping.h"
#include "platform/wintypes.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskString.h"

#include <memory>
#include <vector>

namespace KetraVessamoServer {

class CMemoryFlush : public KetraVessamo::CThread {
public:
    // The largest view the flush maps at a time.
    static constexpr ULONG kLargestView = 0x4F0000;

    CMemoryFlush();
    ~CMemoryFlush() override;

    // Takes over the open block file (closed by Close or with this object); false when a file is held
    // already.
    bool SetFile(int fd, const KetraVessamo::CVeskString& path, const KetraVessamo::CVeskString& mappingName,
                 ULONG size);
    // Opens the named mapping when none is open; false (errno set) when it cannot be made.
    bool OpenMapping();
    bool HasFile() const;
    // The new size; the file is cut at once when no mapping is open, else after the next complete flush.
    void SetSize(ULONG size);

    // Stops a running flush, then starts one when a mapping is open and the size is not 0.
    void StartFlushing();
    // Asks a running flush to stop and waits up to 2000 ms for it.
    void StopFlushing();

    // Ends any flush, closes the mapping and the file.
    void Close();

    // The sizes of the views a flush of that many bytes maps, in order: the remainder first.
    static std::vector<ULONG> ViewSizes(ULONG size);

protected:
    DWORD Run() override;

private:
    bool StopRequested();
    // Under the lock.
    void CutFileToSize();

    mutable KetraVessamo::CriticalSection m_lock;
    KetraVessamo::CVeskString m_mappingName;
    KetraVessamo::CVeskString m_path;
    bool m_stop = false;
    int m_fd = -1;
    std::unique_ptr<platform::FileMapping> m_mapping;
    ULONG m_size = 0;
};

} // namespace KetraVessamoServer
