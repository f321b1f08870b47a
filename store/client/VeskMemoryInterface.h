#pragma once
// The memory of one element as this client sees it: the service's named file mapping, opened while the
// element's memory is locked for this client, and the views mapped from it. Views are shared by the
// accesses to one aligned range; when the last of them ends the view is kept (see CKeptViews).

#include "platform/ipc/FileMapping.h"
#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskSelfDestruct.h"
#include "store/base/VeskString.h"
#include "store/client/KeptViews.h"
#include "store/client/MemoryFlushAsyncThread.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/VessamoClientExport.h"

#include <atomic>
#include <memory>
#include <vector>

namespace KetraVessamo {

class CVeskObject;
class CVessamoInterface;
class CVeskMemoryInterface;

// One mapped view of the mapping.
class CVeskMemoryMapping {
public:
    CVeskMemoryMapping(CVeskMemoryInterface& memory, ULONG offset, ULONG size);
    ~CVeskMemoryMapping();
    CVeskMemoryMapping(const CVeskMemoryMapping&) = delete;
    CVeskMemoryMapping& operator=(const CVeskMemoryMapping&) = delete;

    // Maps the view on its first use and counts one use; raises CVeskException 1011 or 1012.
    BYTE* TakePointer(ULONG offset);
    // Counts one more use when the view is in use and maps that aligned range; false otherwise.
    bool ShareIfLive(ULONG alignedOffset, ULONG alignedSize, ULONG offset, BYTE*& pointer);
    // One more use of a view already in use.
    void AddUse();
    // Ends one use; the last one flushes, unmaps and deletes the view.
    void ReleaseUse(EVeskMemoryFlushMode mode);
    bool Flush();
    bool FaultInForWriting();
    bool IsMapped() const;
    CVeskMemoryInterface& Memory() const { return m_Memory; }

private:
    BYTE* PointerAt(ULONG offset) const;

    mutable CriticalSection m_Lock;
    CVeskMemoryInterface& m_Memory;
    platform::MappedView m_View;
    int m_UseCount = 0;
    ULONG m_Offset;
    ULONG m_Size;
    ULONG m_AlignedOffset = 0;
    ULONG m_AlignedSize = 0;
    EVeskMemoryFlushMode m_HighestMode = VeskFlushNone;
};

class VESSAMO_CLIENT_API CVeskMemoryInterface : public CVeskSelfDestruct, public CVeskAsyncFlushable {
public:
    // Views are mapped in multiples of this, from multiples of it.
    static constexpr ULONG kAllocationGranularity = 65536;

    CVeskMemoryInterface(CVeskObject& proxy, CVessamoInterface& vessamo);

    // The cached size while the mapping is open, else the service's answer (0 when it fails).
    ULONG GetMemorySize();
    // Opens the mapping on the first access (CVeskException 1010 when it cannot); 1011 for a range
    // beyond the memory, 1012 when the view cannot be mapped.
    CVeskMemoryAccess* GetAccess(ULONG offset, ULONG size, EVeskMemoryFlushMode mode);
    CVeskMemoryLock* GetLock(bool write);
    CVeskObject& GetProxy() const { return m_Proxy; }

    ULONG GetFlushElementID() const override;
    CVeskSelfDestruct* CreateFlushLock() override { return GetLock(false); }
    bool FlushRange(ULONG offset, ULONG size) override;
    // Writes the bytes into the memory through the file rather than a view; false when the mapping is
    // not open or the write fails.
    bool WriteRange(ULONG offset, const BYTE* data, ULONG size);

    // The write stamp is the service's revision of the element's memory: every client asks the same
    // record, so a change written in one process is seen in all. It changes whenever samples were
    // written (and when the memory is allocated or shrunk); 0 when the service cannot be asked.
    // A writing access that ends only marks the memory written, so that a walk through many small
    // accesses costs no request each; the mark is reported before this client's own stamp is read,
    // when the mapping closes and when a writing lock ends. Another client sees the writes once they
    // are reported.
    ULONG GetWriteStamp();
    // Raises the write stamp now, without waiting for the service: it takes the raise before any later
    // request of this client, and logs a failure. For a writer that keeps its access across many
    // writes, such as a scan's frames.
    void ReportWritten();

private:
    friend class CVeskMemoryMapping;
    friend class CVeskMemoryAccess;
    // The range rounded out to the granularity and cut at the end of the memory; false when it passes
    // the end (with a log entry when asked).
    bool CalcAlignedRange(ULONG offset, ULONG size, ULONG& alignedOffset, ULONG& alignedSize, bool log);
    // The range's kept view when it maps the file now open at the same memory size, else a new view.
    platform::MappedView MapView(ULONG alignedOffset, ULONG alignedSize);
    // Called by a view whose last use has ended, before it is removed.
    void KeepView(platform::MappedView view, ULONG alignedOffset, ULONG alignedSize);
    // Under the lock, with the mapping open.
    CKeptViews::SKey KeptViewKey(ULONG alignedOffset, ULONG alignedSize) const;
    ~CVeskMemoryInterface() override;
    // False with errno, 0 when the mapping is there but smaller than the memory; and the folder of the
    // memory's file when that folder kept it from being opened.
    bool OpenMapping(CVeskString& unusableFolder);
    bool CloseMapping();
    // Called by a view whose last use has ended.
    void RemoveView(CVeskMemoryMapping* view);
    // Called by a writing access that ends.
    void MarkWritten() { m_bWrittenUnreported = true; }
    void ReportIfWritten();

    CriticalSection m_Lock;
    std::vector<CVeskMemoryMapping*> m_Views;
    bool m_bMappingOpen = false;
    CVeskObject& m_Proxy;
    CVessamoInterface& m_Vessamo;
    std::unique_ptr<platform::FileMapping> m_pMapping;
    ULONG m_MemorySize = 0;
    std::atomic<bool> m_bWrittenUnreported{false};
};

} // namespace KetraVessamo
