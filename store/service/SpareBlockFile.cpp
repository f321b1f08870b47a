#include "store/service/SpareBlockFile.h"

#include "platform/ipc/FileMapping.h"
#include "store/service/MemoryServer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/stat.h>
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
    for (Spare& spare : m_ready)
        Discard(spare);
    Discard(m_recycled);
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
    const auto ready = [&] {
        return std::find_if(m_ready.begin(), m_ready.end(),
                            [&](const Spare& spare) { return spare.Fits(folder, bytes); });
    };
    m_changed.wait(guard, [&] {
        return m_stop || ready() != m_ready.end() || m_wantedBytes != bytes || m_wantedFolder != folder;
    });
    const auto found = ready();
    if (found == m_ready.end())
        return -1;
    Spare taken = std::move(*found);
    m_ready.erase(found);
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

bool CSpareBlockFile::Recycle(int fd, const CVeskString& path, ULONG bytes,
                              std::unique_ptr<platform::FileMapping>& mapping) {
    Spare recycled{fd, path.ToUtf8(), bytes};
    {
        std::lock_guard guard(m_lock);
        if (fd < 0 || m_recycled.fd >= 0 || m_ready.size() >= kMostReady ||
            !recycled.Fits(m_wantedFolder, m_wantedBytes))
            return false;
        m_recycled = std::move(recycled);
    }
    mapping.reset();
    m_changed.notify_all();
    return true;
}

bool CSpareBlockFile::WaitUntilReady(ULONG bytes, std::chrono::milliseconds timeout, CVeskString& path) {
    std::unique_lock guard(m_lock);
    const auto ready = [&] {
        return std::find_if(m_ready.begin(), m_ready.end(),
                            [&](const Spare& spare) { return spare.bytes == bytes; });
    };
    if (!m_changed.wait_for(guard, timeout, [&] { return ready() != m_ready.end(); }))
        return false;
    path = CVeskString::FromUtf8(ready()->path.string());
    return true;
}

DWORD CSpareBlockFile::Run() {
    std::unique_lock guard(m_lock);
    while (!m_stop) {
        const auto unwanted = [this](const Spare& spare) {
            return !spare.Fits(m_wantedFolder, m_wantedBytes);
        };
        // Files of another size or folder than the one wanted now go first, then a recycled file is zeroed,
        // and a new file is made only when neither left one ready.
        std::vector<Spare> discarded;
        for (auto spare = m_ready.begin(); spare != m_ready.end();)
            if (unwanted(*spare)) {
                discarded.push_back(std::move(*spare));
                spare = m_ready.erase(spare);
            } else {
                ++spare;
            }
        if (m_recycled.fd >= 0 && unwanted(m_recycled))
            discarded.push_back(std::exchange(m_recycled, {}));
        if (!discarded.empty()) {
            guard.unlock();
            for (Spare& spare : discarded)
                Discard(spare);
            guard.lock();
            continue;
        }
        const bool recycle = m_recycled.fd >= 0;
        if (!recycle && (m_wantedBytes == 0 || !m_ready.empty())) {
            m_changed.wait(guard);
            continue;
        }
        Spare recycled = std::exchange(m_recycled, {});
        const std::filesystem::path folder = m_wantedFolder;
        const ULONG bytes = m_wantedBytes;
        guard.unlock();
        Spare made = recycle ? Zeroed(std::move(recycled)) : Spare{};
        if (made.fd < 0 && !recycle)
            made = Make(folder, bytes);
        guard.lock();
        // A disk that has no room now is not tried again until the next block asks for a spare.
        if (made.fd < 0 && !recycle && m_wantedFolder == folder && m_wantedBytes == bytes)
            m_wantedBytes = 0;
        if (made.fd >= 0)
            m_ready.push_back(std::move(made));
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

CSpareBlockFile::Spare CSpareBlockFile::Zeroed(Spare recycled) {
    // A file cut since it was made is not the size it claims.
    struct stat info {};
    const platform::MappedView view =
        fstat(recycled.fd, &info) == 0 && uint64_t(info.st_size) == recycled.bytes
            ? platform::MappedView::Map(recycled.fd, 0, recycled.bytes)
            : platform::MappedView();
    if (!view) {
        Discard(recycled);
        return {};
    }
    view.FaultInForWriting();
    std::memset(view.Data(), 0, view.Size());
    return recycled;
}

void CSpareBlockFile::Discard(Spare& spare) {
    if (spare.fd < 0)
        return;
    close(std::exchange(spare.fd, -1));
    CMemoryServer::DeleteBlockFile(CVeskString::FromUtf8(spare.path.string()));
    spare = {};
}

} // namespace KetraVessamoServer
