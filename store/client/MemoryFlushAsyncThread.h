#pragma once
// Writes views of element memory released with the asynchronous flush mode back to the service's
// file in the background, in pieces, and lets callers wait until an element's memory is flushed.

#include "platform/wintypes.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/client/VessamoClientExport.h"

#include <chrono>
#include <condition_variable>
#include <deque>

namespace KetraVessamo {

class CVeskSelfDestruct;

// What the flush thread needs of an element's memory (the memory interface of an image).
class VESSAMO_CLIENT_API CVeskAsyncFlushable {
public:
    virtual ULONG GetFlushElementID() const = 0;
    // A read lock (one reference) that keeps the mapping open and the memory locked on the service
    // until it is released.
    virtual CVeskSelfDestruct* CreateFlushLock() = 0;
    // Maps the range of the file mapping, flushes it to the file and unmaps it.
    virtual bool FlushRange(ULONG offset, ULONG size) = 0;

protected:
    ~CVeskAsyncFlushable() = default;
};

class VESSAMO_CLIENT_API CMemoryFlushAsyncThread : public CThread {
public:
    // A range longer than this is flushed in pieces of kPieceBytes.
    static constexpr ULONG kWholeRangeLimit = 10420224;
    static constexpr ULONG kPieceBytes = 9371648;

    // The process-wide object, made with the client and destroyed with it; null while there is none.
    static CMemoryFlushAsyncThread* GetInstance();
    static void CreateInstance();
    static void DeleteInstance();

    CMemoryFlushAsyncThread();
    // Stops the thread and drops the queued ranges unflushed, releasing their locks.
    ~CMemoryFlushAsyncThread() override;

    // Queues an aligned range; merged into a queued range of the same memory it touches or overlaps.
    // A range of size 0 is not queued. Starts the thread on first use.
    void QueueRange(CVeskAsyncFlushable& memory, ULONG offset, ULONG size);
    // True once nothing of the element is queued or being flushed and the flush's locks on its memory are
    // released; false when the time-out passes first.
    bool WaitForEndOfFlush(ULONG elementId, ULONG timeoutMs);

protected:
    DWORD Run() override;

private:
    struct Range {
        CVeskAsyncFlushable* memory;
        CVeskSelfDestruct* lock;
        ULONG offset;
        ULONG size;
    };
    bool IsBusy(ULONG elementId) const;
    // Under the lock: the next piece to flush, or false when the queue is empty.
    bool TakePiece(Range& piece, bool& lastPiece);

    CriticalSection m_Lock;
    std::condition_variable_any m_WorkEvent;
    std::condition_variable_any m_IdleEvent;
    bool m_bStarted = false;
    bool m_bStop = false;
    ULONG m_CurrentElement = 0;
    std::deque<Range> m_Queue;
};

} // namespace KetraVessamo
