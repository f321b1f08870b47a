#pragma once
// What the application holds while it reads or writes element memory: a pointer to a byte range of
// a mapped view, and a lock that keeps the element's memory locked without mapping anything. A writing
// access or lock counts as a write of the memory when it ends (see CVeskMemoryInterface::GetWriteStamp).

#include "platform/wintypes.h"
#include "store/base/VeskSelfDestruct.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class CVeskMemoryInterface;
class CVeskMemoryMapping;

// How a view is written back when its last access ends; any mode but VeskFlushNone writes.
enum EVeskMemoryFlushMode : int32_t {
    VeskFlushNone = 0,  // reading
    VeskFlushAsync = 1, // on the asynchronous flush thread after the view is unmapped
    VeskFlushSync = 2,  // before the view is unmapped (writing)
};

class VESSAMO_CLIENT_API CVeskMemoryAccess : public CVeskSelfDestruct {
public:
    BYTE* GetMemoryPtr() const { return m_pMemory; }
    ULONG GetSize() const { return m_Size; }
    // The range's offset in the element's memory.
    ULONG GetOffset() const { return m_Offset; }
    bool Flush();
    // Fills the start of the range with the bytes through the element's file rather than the pointer:
    // the system then need not fault in and clear each page before it is filled. False when it fails.
    // The access then counts as writing, whatever its mode.
    bool Write(const BYTE* data, ULONG size);
    // Faults the whole view in, writable, before threads fill it side by side (what the view maps stays
    // as it is); see platform::MappedView::FaultInForWriting. False when it cannot.
    bool FaultInForWriting();
    // A range inside this one on the same view, its offset relative to the sub-access offset; null
    // when it does not lie inside.
    CVeskMemoryAccess* GetSubAccess(ULONG offset, ULONG size);
    // The first byte of such a range without an access of its own, valid while this access lasts;
    // null when the range does not lie inside.
    BYTE* GetSubRange(ULONG offset, ULONG size) const;
    void SetSubAccessOffset(ULONG offset) { m_SubAccessOffset = offset; }

private:
    friend class CVeskMemoryInterface;
    // The view already counts this access as one of its uses.
    CVeskMemoryAccess(CVeskMemoryMapping& view, BYTE* memory, ULONG offset, ULONG size,
                      EVeskMemoryFlushMode mode);
    ~CVeskMemoryAccess() override;

    EVeskMemoryFlushMode m_FlushMode;
    // Counts as a write when the access ends.
    bool m_bWrites;
    BYTE* m_pMemory = nullptr;
    CVeskMemoryMapping& m_View;
    ULONG m_Size;
    ULONG m_Offset;
    ULONG m_SubAccessOffset = 0;
};

// Keeps the element's memory locked on the service; a writing lock reports the memory as changed
// when it is released.
class VESSAMO_CLIENT_API CVeskMemoryLock : public CVeskSelfDestruct {
private:
    friend class CVeskMemoryInterface;
    CVeskMemoryLock(CVeskMemoryAccess* access, CVeskMemoryInterface& memory, bool write);
    ~CVeskMemoryLock() override;

    CVeskMemoryAccess* m_pAccess;
    CVeskMemoryInterface& m_Memory;
    bool m_bWrite;
};

} // namespace KetraVessamo
