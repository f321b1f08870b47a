#include "store/service/SpareBlockFile.h"

#include "platform/ipc/FileMapping.h"
#include "store/service/MemoryServer.h"

#include <memory>
#include <unistd.h>
#include <utility>

namespace KetraVessamoServer {

using KetraVessamo::CVeskString;

namespace {

std::mutex g_instanceLock;
std::unique_ptr<CSpareBlockFile> g_instance;

// Writes every page of the file's first bytes into the page cache as zeros: the file is new, so no page
// holds anything else. Where the system cannot populate a mapping, the pages come in at first use.
void FaultInZeroPages(int fd, size_t bytes) {
    if (const platform::MappedView view = platform::MappedView::Map(fd, 0, bytes))
        view.FaultInForWriting();
}

} // namespace

CSpareBlockFile::CSpareBlockFile() : CThread(false) {}

CSpareBlockFile::~CSpareBlockFile() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    Join();
    Discard(m_spare);
}

void CSpareBlockFile::StartInstance() {
    std::lock_guard guard(g_instanceLock);
    if (g_instance)
        return;
    std::unique_ptr<CSpareBlockFile> spare(new CSpareBlockFile);
    if (spare->createThread("SpareBlockFile"))
        g_instance = std::move(spare);
}

void CSpareBlockFile::EndInstance() {
    std::unique_ptr<CSpareBlockFile> ending;
    {
        std::lock_guard guard(g_instanceLock);
        ending = std::move(g_instance);
    }
}

CSpareBlockFile* CSpareBlockFile::GetInstance() {
    std::lock_guard guard(g_instanceLock);
    return g_instance.get();
}

int CSpareBlockFile::Take(const std::filesystem::path& folder, ULONG bytes, CVeskString& path) {
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [&] {
        return m_stop || m_spare.Fits(folder, bytes) || m_wantedBytes != bytes || m_wantedFolder != folder;
    });
    if (!m_spare.Fits(folder, bytes))
        return -1;
    Spare taken = std::exchange(m_spare, {});
    path = CVeskString::FromUtf8(taken.path.string());
    return taken.fd;
}

void CSpareBlockFile::PrepareFor(const std::filesystem::path& folder, ULONG bytes) {
    if (bytes > kLargestSpare)
        return;
    {
        std::lock_guard guard(m_lock);
        m_wantedFolder = folder;
        m_wantedBytes = bytes;
    }
    m_changed.notify_all();
}

bool CSpareBlockFile::WaitUntilReady(ULONG bytes, std::chrono::milliseconds timeout, CVeskString& path) {
    std::unique_lock guard(m_lock);
    if (!m_changed.wait_for(guard, timeout, [&] { return m_spare.fd >= 0 && m_spare.bytes == bytes; }))
        return false;
    path = CVeskString::FromUtf8(m_spare.path.string());
    return true;
}

DWORD CSpareBlockFile::Run() {
    std::unique_lock guard(m_lock);
    while (!m_stop) {
        if (m_wantedBytes == 0 || m_spare.Fits(m_wantedFolder, m_wantedBytes)) {
            m_changed.wait(guard);
            continue;
        }
        Spare replaced = std::exchange(m_spare, {});
        const std::filesystem::path folder = m_wantedFolder;
        const ULONG bytes = m_wantedBytes;
        guard.unlock();
        Discard(replaced);
        Spare made = Make(folder, bytes);
        guard.lock();
        // A disk that has no room now is not tried again until the next block asks for a spare.
        if (made.fd < 0 && m_wantedFolder == folder && m_wantedBytes == bytes)
            m_wantedBytes = 0;
        m_spare = std::move(made);
        m_changed.notify_all();
    }
    return 0;
}

CSpareBlockFile::Spare CSpareBlockFile::Make(const std::filesystem::path& folder, ULONG bytes) {
    CVeskString path;
    int errorCode = 0;
    const int fd = CMemoryServer::OpenNewBlockFile(folder, bytes, path, errorCode);
    if (fd < 0)
        return {};
    FaultInZeroPages(fd, bytes);
    return {fd, path.ToUtf8(), bytes};
}

void CSpareBlockFile::Discard(Spare& spare) {
    if (spare.fd < 0)
        return;
    close(std::exchange(spare.fd, -1));
    CMemoryServer::DeleteBlockFile(CVeskString::FromUtf8(spare.path.string()));
    spare = {};
}

} // namespace KetraVessamoServer
