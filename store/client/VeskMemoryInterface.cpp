/*
 * Hands out counted accesses to one element's memory and manages the views behind them. GetAccess
 * opens the mapping when there are no views, then shares a live view of the same aligned range or
 * maps a new one. An ending access marks its writes and ends its use; the last use flushes as
 * needed, hands the view on for keeping and removes it, and removing the last view closes the
 * mapping and unlocks the element. The interface's lock is taken before a view's lock, and it is
 * entered again by the same thread while GetAccess maps a view.
 */
#include "store/client/VeskMemoryInterface.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/client/KeptViews.h"
#include "store/client/VeskObject.h"
#include "store/client/VessamoInterface.h"

#include <algorithm>
#include <cerrno>

namespace KetraVessamo {
namespace {

constexpr int kCannotOpenMapping = 1010;
constexpr int kRangeBeyondMemory = 1011;
constexpr int kCannotMapView = 1012;

void LogEntry(const char16_t* text, bool withLastError) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(text);
    if (withLastError)
        CVeskDebugSystem::OutLastError();
    CVeskDebugSystem::Out(u"\r\n");
}

// The path to the memory's file failed, rather than the file or the system: the folder the store keeps
// its files in is gone, or is no folder any more.
bool IsFolderFailure(int cause) {
    return cause == ENOENT || cause == ENOTDIR;
}

} // namespace

// One view

CVeskMemoryMapping::CVeskMemoryMapping(CVeskMemoryInterface& memory, ULONG offset, ULONG size)
    : m_Memory(memory), m_Offset(offset), m_Size(size) {
    m_Memory.AddRef();
}

CVeskMemoryMapping::~CVeskMemoryMapping() = default;

BYTE* CVeskMemoryMapping::PointerAt(ULONG offset) const {
    // At aligned offset 65536, offset 70000 lies 4464 bytes into the view. An offset below the
    // aligned one would wrap, so callers test for that first. Null for an empty range, which maps
    // nothing.
    return m_View ? reinterpret_cast<BYTE*>(m_View.Data()) + (offset - m_AlignedOffset) : nullptr;
}

BYTE* CVeskMemoryMapping::TakePointer(ULONG offset) {
    CThreadLock lock(m_Lock);
    if (m_UseCount == 0) {
        if (!m_Memory.CalcAlignedRange(m_Offset, m_Size, m_AlignedOffset, m_AlignedSize, true))
            throw CVeskException(kRangeBeyondMemory);
        // An empty range, as a memory lock uses, keeps the mapping open without a view.
        if (m_Size > 0) {
            m_View = m_Memory.MapView(m_AlignedOffset, m_AlignedSize);
            if (!m_View) {
                LogEntry(u"MapViewOfFile failed.", true);
                throw CVeskException(kCannotMapView);
            }
        }
    }
    if (offset < m_AlignedOffset)
        throw CVeskException(kRangeBeyondMemory);
    // Counted only once nothing can fail any more; after an exception the count is still zero, and
    // ReleaseUse takes the ending access for the last use.
    ++m_UseCount;
    return PointerAt(offset);
}

bool CVeskMemoryMapping::ShareIfLive(ULONG alignedOffset, ULONG alignedSize, ULONG offset, BYTE*& pointer) {
    CThreadLock lock(m_Lock);
    // A count of zero means ReleaseUse has already given up the view and RemoveView is about to
    // delete it, so it must not be revived.
    if (m_UseCount == 0 || alignedOffset != m_AlignedOffset || alignedSize != m_AlignedSize ||
        offset < m_AlignedOffset)
        return false;
    ++m_UseCount;
    pointer = PointerAt(offset);
    return true;
}

void CVeskMemoryMapping::AddUse() {
    CThreadLock lock(m_Lock);
    ++m_UseCount;
}

bool CVeskMemoryMapping::IsMapped() const {
    CThreadLock lock(m_Lock);
    return bool(m_View);
}

bool CVeskMemoryMapping::Flush() {
    CThreadLock lock(m_Lock);
    return m_View && m_View.Flush();
}

bool CVeskMemoryMapping::FaultInForWriting() {
    CThreadLock lock(m_Lock);
    return m_View && m_View.FaultInForWriting();
}

void CVeskMemoryMapping::ReleaseUse(EVeskMemoryFlushMode mode) {
    bool last = false;
    bool queue = false;
    platform::MappedView ended;
    {
        CThreadLock lock(m_Lock);
        // The modes are ordered by strength, so a reader that ends last still flushes what a
        // writer left: 2 and then 0 keep 2.
        m_HighestMode = std::max(m_HighestMode, mode);
        if (m_UseCount > 0)
            --m_UseCount;
        last = m_UseCount == 0;
        if (last && m_View) {
            queue = m_HighestMode == VeskFlushAsync && CMemoryFlushAsyncThread::GetInstance();
            // Without a flush thread an asynchronous flush is done here rather than not at all.
            if (m_HighestMode >= VeskFlushSync || (m_HighestMode == VeskFlushAsync && !queue))
                m_View.Flush();
            // Moved out so that keeping or unmapping it happens outside this view's lock; KeepView
            // takes the interface's lock, which must come first.
            ended = std::move(m_View);
        }
    }
    // Queued before the view goes, so that the flush thread's lock keeps the mapping open.
    if (queue)
        CMemoryFlushAsyncThread::GetInstance()->QueueRange(m_Memory, m_AlignedOffset, m_AlignedSize);
    if (ended)
        m_Memory.KeepView(std::move(ended), m_AlignedOffset, m_AlignedSize);
    // Deletes this view, so nothing may touch a member afterwards.
    if (last)
        m_Memory.RemoveView(this);
}

// The memory of one element

CVeskMemoryInterface::CVeskMemoryInterface(CVeskObject& proxy, CVessamoInterface& vessamo)
    : m_Proxy(proxy), m_Vessamo(vessamo) {}

CVeskMemoryInterface::~CVeskMemoryInterface() {
    CKeptViews::Instance().Drop(this);
    CloseMapping();
}

ULONG CVeskMemoryInterface::GetFlushElementID() const {
    return m_Proxy.GetElementID();
}

ULONG CVeskMemoryInterface::GetMemorySize() {
    CThreadLock lock(m_Lock);
    if (m_bMappingOpen)
        return m_MemorySize;
    ULONG bytes = 0;
    try {
        if (!m_Vessamo.GetMemorySize(m_Proxy.GetElementID(), bytes))
            return 0;
    } catch (const CVeskException&) {
        return 0;
    }
    return bytes;
}

bool CVeskMemoryInterface::OpenMapping(CVeskString& unusableFolder) {
    if (m_bMappingOpen)
        return true;
    const ULONG id = m_Proxy.GetElementID();
    CVeskString name;
    // The lock comes first because it yields the mapping's name; from here on a failure must give
    // it back.
    if (!m_Vessamo.LockElementMemory(id, name))
        return false;
    ULONG bytes = 0;
    m_pMapping = platform::FileMapping::Open(name.ToWide());
    // Saved at once, since logging and unlocking can change errno before GetAccess reads it.
    int cause = errno;
    if (!m_pMapping) {
        LogEntry(u"OpenFileMapping failed.", true);
        if (IsFolderFailure(cause))
            unusableFolder =
                CVeskString::FromUtf8(platform::FileMapping::FileNamed(name.ToWide()).parent_path().string());
    } else if (!m_Vessamo.GetMemorySize(id, bytes) || bytes > m_pMapping->Size()) {
        // A view past the end of the file would fault on its first touch.
        LogEntry(u"OpenFileMapping failed: the mapping is smaller than the memory.", false);
        m_pMapping.reset();
        cause = 0;
    }
    if (!m_pMapping) {
        m_Vessamo.UnlockElementMemory(id);
        errno = cause;
        return false;
    }
    m_MemorySize = bytes;
    m_bMappingOpen = true;
    return true;
}

bool CVeskMemoryInterface::CloseMapping() {
    if (!m_bMappingOpen)
        return true;
    ReportIfWritten();
    m_pMapping.reset();
    m_bMappingOpen = false;
    m_MemorySize = 0;
    // The destructor also comes through here, so a failed unlock is logged and goes no further.
    try {
        return m_Vessamo.UnlockElementMemory(m_Proxy.GetElementID());
    } catch (const CVeskException& error) {
        LogEntry((CVeskString(u"UnlockElementMemory failed: ") + error.GetDescription()).GetStr(), false);
        return false;
    }
}

bool CVeskMemoryInterface::CalcAlignedRange(ULONG offset, ULONG size, ULONG& alignedOffset,
                                            ULONG& alignedSize, bool log) {
    const uint64_t maxSize = m_MemorySize;
    if (uint64_t(offset) + size > maxSize) {
        if (log)
            LogEntry(u"CalcMapObject failed: (Offset + Size) > MaxSize ", false);
        return false;
    }
    // In a memory of 180000 bytes, offset 70000 and size 100000 skip 4464 bytes, start at 65536,
    // round 104464 up to 131072 and are cut to 114464, the bytes left before the end.
    const ULONG skip = offset % kAllocationGranularity;
    alignedOffset = offset - skip;
    uint64_t aligned = uint64_t(size) + skip;
    if (aligned % kAllocationGranularity != 0)
        aligned += kAllocationGranularity - aligned % kAllocationGranularity;
    alignedSize = ULONG(std::min<uint64_t>(aligned, maxSize - alignedOffset));
    return true;
}

CKeptViews::SKey CVeskMemoryInterface::KeptViewKey(ULONG alignedOffset, ULONG alignedSize) const {
    return {this, m_pMapping->Identity(), m_MemorySize, alignedOffset, alignedSize};
}

platform::MappedView CVeskMemoryInterface::MapView(ULONG alignedOffset, ULONG alignedSize) {
    CThreadLock lock(m_Lock);
    if (!m_pMapping) {
        errno = EBADF;
        return {};
    }
    if (platform::MappedView kept = CKeptViews::Instance().Take(KeptViewKey(alignedOffset, alignedSize)))
        return kept;
    return m_pMapping->MapView(alignedOffset, alignedSize);
}

// ReleaseUse calls this while its view is still listed, which keeps the mapping open; were it
// closed, the view would end with this call.
void CVeskMemoryInterface::KeepView(platform::MappedView view, ULONG alignedOffset, ULONG alignedSize) {
    CThreadLock lock(m_Lock);
    // Only a view of the mapping now open can be matched to its file again.
    if (m_pMapping)
        CKeptViews::Instance().Keep(KeptViewKey(alignedOffset, alignedSize), std::move(view));
}

bool CVeskMemoryInterface::FlushRange(ULONG offset, ULONG size) {
    // A view of its own: a kept view taken here would be unmapped with it.
    platform::MappedView view;
    {
        CThreadLock lock(m_Lock);
        if (m_pMapping)
            view = m_pMapping->MapView(offset, size);
    }
    // Outside the lock, so that other accesses need not wait for the flush.
    return view && view.Flush();
}

bool CVeskMemoryInterface::WriteRange(ULONG offset, const BYTE* data, ULONG size) {
    CThreadLock lock(m_Lock);
    return m_pMapping && uint64_t(offset) + size <= m_MemorySize && m_pMapping->Write(offset, data, size);
}

ULONG CVeskMemoryInterface::GetWriteStamp() {
    ReportIfWritten();
    ULONG ignored = 0;
    ULONG revision = 0;
    try {
        if (!m_Vessamo.GetStatus(m_Proxy.GetElementID(), ignored, ignored, ignored, ignored, revision))
            return 0;
    } catch (const CVeskException& error) {
        LogEntry((CVeskString(u"GetStatus failed: ") + error.GetDescription()).GetStr(), false);
        return 0;
    }
    return revision;
}

void CVeskMemoryInterface::ReportIfWritten() {
    // The exchange lets one caller take the mark, so two threads do not report the same writes
    // twice.
    if (m_bWrittenUnreported.exchange(false))
        ReportWritten();
}

void CVeskMemoryInterface::ReportWritten() {
    // Cleared before the request: a write that ends meanwhile sets the mark again and is reported
    // later.
    m_bWrittenUnreported = false;
    try {
        if (!m_Proxy.MemoryChanged())
            LogEntry(u"MemoryChanged failed.", false);
    } catch (const CVeskException& error) {
        LogEntry((CVeskString(u"MemoryChanged failed: ") + error.GetDescription()).GetStr(), false);
    }
}

CVeskMemoryAccess* CVeskMemoryInterface::GetAccess(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) {
    CThreadLock lock(m_Lock);
    // No views means no open mapping, since RemoveView closes it with the last one.
    if (m_Views.empty()) {
        CVeskString unusableFolder;
        if (!OpenMapping(unusableFolder)) {
            // The memory is gone or cannot be reached: its views are of no more use to this proxy.
            const int cause = errno;
            CKeptViews::Instance().Drop(this);
            throw CVeskException(kCannotOpenMapping, cause, unusableFolder);
        }
        m_Proxy.AddRef(); // the proxy stays while the mapping is open
    }
    ULONG alignedOffset = 0;
    ULONG alignedSize = 0;
    // Not logged here, because TakePointer repeats the test for the new view and logs there.
    // Ranges 100 to 200 and 300 to 400 in a large memory both round to the first 65536 bytes and
    // share one view.
    if (CalcAlignedRange(offset, size, alignedOffset, alignedSize, false)) {
        for (CVeskMemoryMapping* view : m_Views) {
            BYTE* pointer = nullptr;
            if (view->ShareIfLive(alignedOffset, alignedSize, offset, pointer))
                return new CVeskMemoryAccess(*view, pointer, offset, size, mode);
        }
    }
    auto* view = new CVeskMemoryMapping(*this, offset, size);
    // Listed and given its access before it is mapped, so that a failure is undone by the same
    // Release as a normal end.
    m_Views.push_back(view);
    auto* access = new CVeskMemoryAccess(*view, nullptr, offset, size, mode);
    try {
        access->m_pMemory = view->TakePointer(offset);
    } catch (...) {
        access->m_bWrites = false; // nothing was written through it
        access->Release();         // ends the view, and the mapping when it was the only one
        throw;
    }
    return access;
}

CVeskMemoryLock* CVeskMemoryInterface::GetLock(bool write) {
    // The empty access holds the mapping, and with it the service's lock, until the lock object
    // ends.
    return new CVeskMemoryLock(GetAccess(0, 0, VeskFlushNone), *this, write);
}

void CVeskMemoryInterface::RemoveView(CVeskMemoryMapping* view) {
    bool closed = false;
    {
        CThreadLock lock(m_Lock);
        m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
        if (m_Views.empty() && m_bMappingOpen) {
            CloseMapping();
            closed = true;
        }
    }
    delete view;
    // After the lock is left, as giving up the proxy may let go of this interface too; the view's
    // reference, released last, keeps the interface until then.
    if (closed)
        m_Proxy.Release();
    Release(); // the view's reference
}

// Accesses and locks

CVeskMemoryAccess::CVeskMemoryAccess(CVeskMemoryMapping& view, BYTE* memory, ULONG offset, ULONG size,
                                     EVeskMemoryFlushMode mode)
    : m_FlushMode(mode), m_bWrites(mode != VeskFlushNone), m_pMemory(memory), m_View(view), m_Size(size),
      m_Offset(offset) {}

CVeskMemoryAccess::~CVeskMemoryAccess() {
    // Before the use ends: the last use closes the mapping, which reports the mark.
    if (m_bWrites)
        m_View.Memory().MarkWritten();
    m_View.ReleaseUse(m_FlushMode);
}

bool CVeskMemoryAccess::Write(const BYTE* data, ULONG size) {
    const bool written = size <= m_Size && m_View.Memory().WriteRange(m_Offset, data, size);
    m_bWrites = m_bWrites || written;
    return written;
}

bool CVeskMemoryAccess::Flush() {
    return m_View.Flush();
}

bool CVeskMemoryAccess::FaultInForWriting() {
    return m_View.FaultInForWriting();
}

CVeskMemoryAccess* CVeskMemoryAccess::GetSubAccess(ULONG offset, ULONG size) {
    BYTE* memory = GetSubRange(offset, size);
    if (!memory)
        return nullptr;
    // The new access takes over this use. Its own sub-access offset starts at 0, so ranges taken
    // from it count from the start of the element's memory.
    m_View.AddUse();
    return new CVeskMemoryAccess(m_View, memory, ULONG(uint64_t(m_SubAccessOffset) + offset), size,
                                 m_FlushMode);
}

BYTE* CVeskMemoryAccess::GetSubRange(ULONG offset, ULONG size) const {
    const uint64_t start = uint64_t(m_SubAccessOffset) + offset;
    // With m_SubAccessOffset 1000 and a range of 50 bytes at 1020, offset 30 and size 10 give 1030
    // to 1040 and a pointer 10 bytes in; offset 10 gives 1010, before the range, and null.
    if (!m_pMemory || start < m_Offset || start + size > uint64_t(m_Offset) + m_Size)
        return nullptr;
    return m_pMemory + (start - m_Offset);
}

CVeskMemoryLock::CVeskMemoryLock(CVeskMemoryAccess* access, CVeskMemoryInterface& memory, bool write)
    : m_pAccess(access), m_Memory(memory), m_bWrite(write) {}

CVeskMemoryLock::~CVeskMemoryLock() {
    // Reported before the access goes, while the element is still locked; a writing lock counts as
    // a write even if nothing changed.
    if (m_bWrite)
        m_Memory.ReportWritten();
    m_pAccess->Release();
}

} // namespace KetraVessamo
