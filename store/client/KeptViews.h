#pragma once
// Views of element memory kept mapped after their last access ended, so that reading the same range
// again finds its pages mapped instead of faulting each of them in afresh. A kept view is handed out
// again only for the same file at the same memory size: the service gives a block a new file when it is
// made again, and cuts the file when the memory shrinks. Bytes written by anyone reach a kept view at
// once, since it maps the file shared. An owner may keep a view of each range it reads (a plane, a
// channel); at most a few views and bytes are kept in all, the oldest let go first. The views of an owner
// that ends stay for any owner of the same file at the same size and range a little longer: the service
// hands the file of a block that ends on to the next block of its size, whose pages are then still
// mapped here. Since each of them keeps its file, only a few such views of smaller blocks stay.

#include "platform/ipc/FileMapping.h"
#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/client/VessamoClientExport.h"

#include <cstdint>
#include <list>

namespace KetraVessamo {

class VESSAMO_CLIENT_API CKeptViews {
public:
    static constexpr size_t kMostViews = 16;
    static constexpr uint64_t kMostBytes = uint64_t(1) << 30;
    // Of views whose owner ended: how many stay, and the largest that does (the service's largest spare).
    static constexpr size_t kMostOrphans = 2;
    static constexpr uint64_t kLargestOrphan = uint64_t(64) << 20;

    // Where the views of this process are kept.
    static CKeptViews& Instance();

    // What a kept view maps: whose memory (a key only, never used), which file at which memory size,
    // and which aligned range of it.
    struct SKey {
        const void* owner = nullptr;
        platform::FileIdentity file;
        ULONG memorySize = 0;
        ULONG alignedOffset = 0;
        ULONG alignedSize = 0;
        bool operator==(const SKey&) const = default;
    };

    // Keeps the view for its range, letting go of the owner's views of another file or memory size.
    void Keep(const SKey& key, platform::MappedView view);
    // The owner's view of exactly that, else the view of an ended owner of the same file, memory size and
    // range, or an empty view; the owner's views of another file or memory size are let go, its views of
    // other ranges stay.
    platform::MappedView Take(const SKey& key);
    // The owner ends: its views stay for others within the bounds of views of ended owners.
    void Drop(const void* owner);
    // Lets the views of ended owners go, as when the service they came from is gone.
    void DropOrphans();

private:
    struct SEntry {
        SKey key;
        platform::MappedView view;
    };
    // Under the lock: lets go of the owner's views that the predicate picks (null: the ended owners').
    template <class Pick> void RemoveOwners(const void* owner, Pick pick);
    // Under the lock: lets the entry go.
    std::list<SEntry>::iterator Remove(std::list<SEntry>::iterator entry);

    CriticalSection m_Lock;
    // The newest first.
    std::list<SEntry> m_Entries;
    uint64_t m_Bytes = 0;
};

} // namespace KetraVessamo
