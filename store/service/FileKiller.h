#pragma once
// The file-deletion thread: removes block files whose deletion failed, trying again about every 300 ms
// until each is gone, and closes block files whose name is gone already, with the mapping that named
// them: their last close frees their pages and blocks, which takes long for a large file, and so can the
// removal of the mapping's name, which the system may keep in a block of its own. One instance per
// process, made on first use.

#include "platform/ipc/FileMapping.h"
#include "store/base/Thread.h"
#include "store/base/VeskString.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace KetraVessamoServer {

class CFileKiller : public KetraVessamo::CThread {
public:
    // The process's instance, started on first use; null when its thread cannot be started.
    static CFileKiller* GetFileKiller();
    // Stops the thread (waiting up to 2000 ms) and deletes the instance; nothing when none exists.
    static void EndFileKiller();

    void AddFile(const KetraVessamo::CVeskString& path);
    // Takes over the descriptor of an unlinked file, and the mapping of it when given; on the thread the
    // mapping ends, which removes its name, then the file is closed.
    void CloseUnlinked(int fd, std::unique_ptr<platform::FileMapping> mapping = nullptr);
    // The paths still waiting to be deleted.
    std::vector<KetraVessamo::CVeskString> GetPendingFiles() const;
    // True when every file handed over is gone, and every descriptor closed, within the time.
    bool WaitUntilDone(std::chrono::milliseconds timeout);

protected:
    DWORD Run() override;

private:
    friend struct std::default_delete<CFileKiller>;
    CFileKiller();
    ~CFileKiller() override;
    void Stop();
    struct SUnlinked {
        int fd = -1;
        std::unique_ptr<platform::FileMapping> mapping;
    };
    static void Close(SUnlinked& unlinked);
    // Under the lock, which it leaves while it closes them.
    void CloseDescriptors(std::unique_lock<std::mutex>& guard);

    mutable std::mutex m_lock;
    std::condition_variable m_signal;
    std::condition_variable m_done;
    std::vector<KetraVessamo::CVeskString> m_files;
    std::vector<SUnlinked> m_descriptors;
    bool m_closing = false;
    bool m_signalled = false;
    bool m_stop = false;
};

} // namespace KetraVessamoServer
