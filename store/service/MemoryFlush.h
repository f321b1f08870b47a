#pragma once
// The block file of one memory block and its named mapping, and the thread that writes the mapped pages
// back to the file once no client has held the block for a while, then closes the mapping. Waiting first
// lets a client that locks the block again at once find it mapped, as one that reads an image in
// several steps does.

#include "platform/ipc/FileMapping.h"
#include "platform/wintypes.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskString.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <vector>

namespace KetraVessamoServer {

class CMemoryFlush : public KetraVessamo::CThread {
public:
    // The largest view the flush maps at a time.
    static constexpr ULONG kLargestView = 0x4F0000;
    // How long the block stays unheld before its write-back starts.
    static constexpr std::chrono::milliseconds kIdleDelay{200};

    explicit CMemoryFlush(std::chrono::milliseconds idleDelay = kIdleDelay);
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

    // The block is held by a client: a write-back under way stops after its current view (waited for up to
    // 2000 ms) and none starts until the next FlushWhenIdle.
    void HoldOff();
    // No client holds the block any more: when a mapping is open and the size is not 0, it is written back
    // and closed once no HoldOff came for the idle delay.
    void FlushWhenIdle();

    // Ends any flush, closes the mapping and the file.
    void Close();
    // Ends any flush; the open file (-1 when none) is the caller's to close, and so is the mapping (null
    // when none is open) when mapping is given, else it is closed.
    int TakeFile(std::unique_ptr<platform::FileMapping>* mapping = nullptr);

    // The sizes of the views a flush of that many bytes maps, in order: the remainder first.
    static std::vector<ULONG> ViewSizes(ULONG size);

protected:
    DWORD Run() override;

private:
    using Guard = std::unique_lock<KetraVessamo::CriticalSection>;

    // Waits until the block has been unheld for the idle delay (true); false on Close, or when a hold has
    // come by the end of a wait (its unhold starts a new thread).
    bool WaitUntilIdle(Guard& guard);
    // Writes the mapping back view by view; false when a hold or Close stopped it.
    bool FlushViews(const platform::FileMapping& mapping, ULONG size);
    bool StopRequested();
    // Under the lock.
    void CutFileToSize();

    const std::chrono::milliseconds m_idleDelay;
    mutable KetraVessamo::CriticalSection m_lock;
    std::condition_variable_any m_changed;
    KetraVessamo::CVeskString m_mappingName;
    KetraVessamo::CVeskString m_path;
    // Close asks the thread to end.
    bool m_stop = false;
    bool m_held = false;
    std::chrono::steady_clock::time_point m_unheldAt;
    // The thread is in Run: it reads the state above when its wait ends, so an unhold needs no new one.
    bool m_watching = false;
    // The thread reads the mapping without the lock.
    bool m_flushing = false;
    int m_fd = -1;
    std::unique_ptr<platform::FileMapping> m_mapping;
    ULONG m_size = 0;
};

} // namespace KetraVessamoServer
