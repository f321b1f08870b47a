#include "store/service/FileKiller.h"

#include "store/base/VeskDebugSystem.h"

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace KetraVessamoServer {

using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;

namespace {

constexpr std::chrono::milliseconds kRetryPause{300};
constexpr std::chrono::milliseconds kStopTimeout{2000};

std::mutex g_instanceLock;
std::unique_ptr<CFileKiller> g_instance;

void LogDeletion(const char16_t* what, const CVeskString& path) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(what);
    CVeskDebugSystem::Out(path);
    CVeskDebugSystem::Out(u"\r\n");
}

enum class Deletion { Done, Failed };

Deletion TryDelete(const CVeskString& path) {
    if (unlink(path.ToUtf8().c_str()) == 0) {
        LogDeletion(u"Delete File:", path);
        return Deletion::Done;
    }
    // Gone already: nothing is left to delete.
    if (errno == ENOENT)
        return Deletion::Done;
    LogDeletion(u"Error on Delete File:", path);
    return Deletion::Failed;
}

} // namespace

CFileKiller::CFileKiller() : CThread(false) {}

CFileKiller::~CFileKiller() {
    Stop();
    Join();
    for (SUnlinked& unlinked : m_descriptors)
        Close(unlinked);
}

CFileKiller* CFileKiller::GetFileKiller() {
    std::lock_guard guard(g_instanceLock);
    if (!g_instance) {
        std::unique_ptr<CFileKiller> killer(new CFileKiller);
        if (!killer->createThread("FileKiller"))
            return nullptr;
        g_instance = std::move(killer);
    }
    return g_instance.get();
}

void CFileKiller::EndFileKiller() {
    std::lock_guard guard(g_instanceLock);
    if (!g_instance)
        return;
    g_instance->Stop();
    g_instance->WaitForEnd(kStopTimeout);
    g_instance.reset();
}

void CFileKiller::AddFile(const CVeskString& path) {
    std::lock_guard guard(m_lock);
    m_files.push_back(path);
    m_signalled = true;
    m_signal.notify_all();
}

void CFileKiller::CloseUnlinked(int fd, std::unique_ptr<platform::FileMapping> mapping) {
    std::lock_guard guard(m_lock);
    m_descriptors.push_back({fd, std::move(mapping)});
    m_signalled = true;
    m_signal.notify_all();
}

std::vector<CVeskString> CFileKiller::GetPendingFiles() const {
    std::lock_guard guard(m_lock);
    return m_files;
}

bool CFileKiller::WaitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock guard(m_lock);
    return m_done.wait_for(guard, timeout,
                           [this] { return m_files.empty() && m_descriptors.empty() && !m_closing; });
}

void CFileKiller::Stop() {
    std::lock_guard guard(m_lock);
    m_stop = true;
    m_signal.notify_all();
}

DWORD CFileKiller::Run() {
    for (;;) {
        std::unique_lock guard(m_lock);
        m_signal.wait(guard, [this] { return m_signalled || m_stop; });
        if (m_stop)
            return 0;
        CloseDescriptors(guard);
        if (m_files.empty()) {
            m_signalled = false;
            continue;
        }
        bool anyFailed = false;
        for (size_t index = 0; index < m_files.size();) {
            const CVeskString path = m_files[index];
            guard.unlock();
            const Deletion result = TryDelete(path);
            guard.lock();
            if (result == Deletion::Done) {
                m_files.erase(m_files.begin() + std::ptrdiff_t(index));
            } else {
                anyFailed = true;
                ++index;
            }
        }
        if (m_files.empty())
            m_done.notify_all();
        // The event stays set while paths remain, so they are tried again after the pause.
        if (anyFailed)
            m_signal.wait_for(guard, kRetryPause, [this] { return m_stop || !m_descriptors.empty(); });
    }
}

void CFileKiller::Close(SUnlinked& unlinked) {
    unlinked.mapping.reset();
    close(unlinked.fd);
}

void CFileKiller::CloseDescriptors(std::unique_lock<std::mutex>& guard) {
    std::vector<SUnlinked> descriptors;
    descriptors.swap(m_descriptors);
    m_closing = true;
    guard.unlock();
    for (SUnlinked& unlinked : descriptors)
        Close(unlinked);
    guard.lock();
    m_closing = false;
    if (m_files.empty())
        m_done.notify_all();
}

} // namespace KetraVessamoServer
