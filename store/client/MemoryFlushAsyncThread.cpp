/*
 * Flushes queued memory ranges on one background thread. QueueRange merges a range into the queue
 * or appends it with a lock on its memory, Run takes piece after piece through TakePiece and
 * flushes it without holding m_Lock, and WaitForEndOfFlush sleeps until neither the queue nor
 * m_CurrentElement names the element. Each queue entry and each piece being flushed owns one
 * reference to its lock, which has to be released exactly once.
 */
#include "store/client/MemoryFlushAsyncThread.h"

#include "store/base/VeskSelfDestruct.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace KetraVessamo {
namespace {

std::unique_ptr<CMemoryFlushAsyncThread> g_pInstance;

} // namespace

CMemoryFlushAsyncThread* CMemoryFlushAsyncThread::GetInstance() {
    return g_pInstance.get();
}

void CMemoryFlushAsyncThread::CreateInstance() {
    if (!g_pInstance)
        g_pInstance = std::make_unique<CMemoryFlushAsyncThread>();
}

void CMemoryFlushAsyncThread::DeleteInstance() {
    g_pInstance.reset();
}

CMemoryFlushAsyncThread::CMemoryFlushAsyncThread() : CThread(false) {}

CMemoryFlushAsyncThread::~CMemoryFlushAsyncThread() {
    {
        std::lock_guard lock(m_Lock);
        m_bStop = true;
    }
    m_WorkEvent.notify_all();
    Join();
    // After the join the thread no longer touches the queue, so what is left is released without
    // taking m_Lock.
    for (Range& range : m_Queue)
        range.lock->Release();
}

void CMemoryFlushAsyncThread::QueueRange(CVeskAsyncFlushable& memory, ULONG offset, ULONG size) {
    if (size == 0)
        return;
    std::lock_guard lock(m_Lock);
    // Computed in 64 bits, since offset plus size may pass the 32-bit range.
    const uint64_t start = offset;
    const uint64_t end = uint64_t(offset) + size;
    const auto touching = std::find_if(m_Queue.begin(), m_Queue.end(), [&](const Range& range) {
        const uint64_t rangeStart = range.offset;
        const uint64_t rangeEnd = rangeStart + range.size;
        // The bounds count as inside, so neighbours merge: with 0 to 4096 queued, adding 4096 to
        // 8192 gives one range of 8192 bytes under the lock the entry already owns.
        const bool startsInside = start >= rangeStart && start <= rangeEnd;
        const bool endsInside = end >= rangeStart && end <= rangeEnd;
        return range.memory == &memory && (startsInside || endsInside);
    });
    if (touching != m_Queue.end()) {
        const uint64_t newStart = std::min<uint64_t>(start, touching->offset);
        const uint64_t newEnd = std::max<uint64_t>(end, uint64_t(touching->offset) + touching->size);
        touching->offset = ULONG(newStart);
        touching->size = ULONG(newEnd - newStart);
    } else {
        m_Queue.push_back(Range{&memory, memory.CreateFlushLock(), offset, size});
    }
    // Stays false when the thread cannot be created, so the next queued range tries again.
    if (!m_bStarted)
        m_bStarted = createThread("VeskMemoryFlush");
    m_WorkEvent.notify_all();
}

bool CMemoryFlushAsyncThread::IsBusy(ULONG elementId) const {
    return m_CurrentElement == elementId ||
           std::any_of(m_Queue.begin(), m_Queue.end(),
                       [&](const Range& range) { return range.memory->GetFlushElementID() == elementId; });
}

bool CMemoryFlushAsyncThread::WaitForEndOfFlush(ULONG elementId, ULONG timeoutMs) {
    std::unique_lock lock(m_Lock);
    return m_IdleEvent.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return !IsBusy(elementId); });
}

bool CMemoryFlushAsyncThread::TakePiece(Range& piece, bool& lastPiece) {
    if (m_Queue.empty())
        return false;
    Range& first = m_Queue.front();
    piece = first;
    // The rest after a cut is always longer than 1 MiB, the difference of the two limits. A range
    // of 20000000 bytes goes as 9371648, again 9371648 and at last 1256704.
    lastPiece = first.size <= kWholeRangeLimit;
    if (lastPiece) {
        m_Queue.pop_front();
    } else {
        piece.size = kPieceBytes;
        first.offset += kPieceBytes;
        first.size -= kPieceBytes;
        first.lock->AddRef(); // the queued rest keeps a reference of its own
    }
    // Set under the same hold of the lock as the removal from the queue, so a waiter never finds
    // the element in neither place.
    m_CurrentElement = piece.memory->GetFlushElementID();
    return true;
}

DWORD CMemoryFlushAsyncThread::Run() {
    std::unique_lock lock(m_Lock);
    for (;;) {
        m_WorkEvent.wait(lock, [this] { return m_bStop || !m_Queue.empty(); });
        if (m_bStop)
            return 0;
        Range piece{};
        bool lastPiece = false;
        if (!TakePiece(piece, lastPiece))
            continue;
        lock.unlock();
        piece.memory->FlushRange(piece.offset, piece.size);
        // The last reference may close the mapping and unlock the memory on the service; the piece is
        // done only after it, so that a waiter for the end of the flush finds the memory let go.
        piece.lock->Release();
        lock.lock();
        m_CurrentElement = 0;
        m_IdleEvent.notify_all();
    }
}

} // namespace KetraVessamo
