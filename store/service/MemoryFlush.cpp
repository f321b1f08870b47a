#include "store/service/MemoryFlush.h"

#include "store/base/VeskDebugSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace KetraVessamoServer {

using KetraVessamo::CThreadLock;
using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;

namespace {

constexpr std::chrono::milliseconds kStopTimeout{2000};

} // namespace

CMemoryFlush::CMemoryFlush(std::chrono::milliseconds idleDelay) : CThread(false), m_idleDelay(idleDelay) {}

CMemoryFlush::~CMemoryFlush() {
    Close();
}

bool CMemoryFlush::SetFile(int fd, const CVeskString& path, const CVeskString& mappingName, ULONG size) {
    CThreadLock guard(m_lock);
    if (m_fd >= 0)
        return false;
    m_fd = fd;
    m_path = path;
    m_mappingName = mappingName;
    m_size = size;
    return true;
}

bool CMemoryFlush::HasFile() const {
    CThreadLock guard(m_lock);
    return m_fd >= 0;
}

bool CMemoryFlush::OpenMapping() {
    CThreadLock guard(m_lock);
    if (!m_mapping)
        m_mapping = platform::FileMapping::Create(m_mappingName.ToWide(), m_fd, m_path.ToUtf8(), m_size);
    return m_mapping != nullptr;
}

void CMemoryFlush::SetSize(ULONG size) {
    CThreadLock guard(m_lock);
    m_size = size;
    if (!m_mapping)
        CutFileToSize();
}

void CMemoryFlush::HoldOff() {
    Guard guard(m_lock);
    // A waiting thread is not woken: it finds the hold when its wait ends.
    m_held = true;
    if (!m_changed.wait_for(guard, kStopTimeout, [this] { return !m_flushing; })) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Time out on holding off the write-back\r\n");
    }
}

void CMemoryFlush::FlushWhenIdle() {
    Guard guard(m_lock);
    m_held = false;
    m_unheldAt = std::chrono::steady_clock::now();
    if (!m_mapping || m_size == 0 || m_watching)
        return;
    // A thread that left its Run just now is joined first; it takes the lock no more.
    Join();
    m_stop = false;
    m_watching = createThread("MemoryFlush");
}

void CMemoryFlush::Close() {
    if (const int fd = TakeFile(); fd >= 0)
        close(fd);
}

int CMemoryFlush::TakeFile(std::unique_ptr<platform::FileMapping>* mapping) {
    {
        CThreadLock guard(m_lock);
        m_stop = true;
        m_changed.notify_all();
    }
    // A flush reads the mapping without the lock, so it must have ended before the mapping goes.
    Join();
    CThreadLock guard(m_lock);
    if (mapping)
        *mapping = std::move(m_mapping);
    else
        m_mapping.reset();
    const int fd = m_fd;
    m_fd = -1;
    m_size = 0;
    return fd;
}

std::vector<ULONG> CMemoryFlush::ViewSizes(ULONG size) {
    std::vector<ULONG> sizes;
    if (size % kLargestView != 0)
        sizes.push_back(size % kLargestView);
    for (ULONG i = 0; i < size / kLargestView; ++i)
        sizes.push_back(kLargestView);
    return sizes;
}

bool CMemoryFlush::StopRequested() {
    CThreadLock guard(m_lock);
    return m_stop || m_held;
}

void CMemoryFlush::CutFileToSize() {
    struct stat info {};
    if (m_fd >= 0 && fstat(m_fd, &info) == 0 && uint64_t(info.st_size) > m_size &&
        ftruncate(m_fd, m_size) != 0) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::OutLastError();
        CVeskDebugSystem::Out(u"\r\n");
    }
}

bool CMemoryFlush::WaitUntilIdle(Guard& guard) {
    while (!m_stop && !m_held) {
        const auto due = m_unheldAt + m_idleDelay;
        if (std::chrono::steady_clock::now() >= due)
            return true;
        m_changed.wait_until(guard, due, [this] { return m_stop; });
    }
    return false;
}

bool CMemoryFlush::FlushViews(const platform::FileMapping& mapping, ULONG size) {
    uint64_t offset = 0;
    for (const ULONG piece : ViewSizes(size)) {
        const platform::MappedView view = mapping.MapView(offset, piece);
        if (!view || !view.Flush()) {
            CVeskDebugSystem::OutLineHead();
            CVeskDebugSystem::Out(u"Flush of memory block failed. ");
            CVeskDebugSystem::OutLastError();
            CVeskDebugSystem::Out(u"\r\n");
        }
        offset += piece;
        // Read between views, so that a new lock waits for one view at most.
        if (StopRequested())
            return false;
    }
    return true;
}

DWORD CMemoryFlush::Run() {
    Guard guard(m_lock);
    if (WaitUntilIdle(guard)) {
        m_flushing = true;
        const platform::FileMapping* mapping = m_mapping.get();
        const ULONG size = m_size;
        guard.unlock();
        const bool complete = FlushViews(*mapping, size);
        guard.lock();
        m_flushing = false;
        m_changed.notify_all();
        if (complete && !m_held && !m_stop) {
            m_mapping.reset();
            CutFileToSize();
        }
    }
    m_watching = false;
    return 0;
}

} // namespace KetraVessamoServer
