/*
 * Holds recently used mappings in one list, newest first, for the next access to the same range.
 * Keep puts a view in, Take moves one out to the caller, and Drop turns the smaller views of an
 * ended owner into orphans with a null owner, which Take then offers to others. Keep, Take, Drop
 * and DropOrphans hold m_Lock while they work on the list.
 */
#include "store/client/KeptViews.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace KetraVessamo {

CKeptViews& CKeptViews::Instance() {
    // Never destroyed: memory proxies may still end while the process exits.
    static CKeptViews* const views = new CKeptViews;
    return *views;
}

namespace {

bool SameMemory(const CKeptViews::SKey& a, const CKeptViews::SKey& b) {
    return a.file == b.file && a.memorySize == b.memorySize;
}

} // namespace

std::list<CKeptViews::SEntry>::iterator CKeptViews::Remove(std::list<SEntry>::iterator entry) {
    m_Bytes -= entry->view.Size();
    return m_Entries.erase(entry);
}

template <class Pick> void CKeptViews::RemoveOwners(const void* owner, Pick pick) {
    // Remove returns the entry after the erased one, so the walk goes on without touching a dead
    // iterator.
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();)
        entry = entry->key.owner == owner && pick(entry->key) ? Remove(entry) : std::next(entry);
}

void CKeptViews::Keep(const SKey& key, platform::MappedView view) {
    if (!view || view.Size() > kMostBytes)
        return;
    CThreadLock lock(m_Lock);
    // An equal key goes as well, so a range kept twice has one entry, the newest view.
    RemoveOwners(key.owner, [&key](const SKey& kept) { return kept == key || !SameMemory(kept, key); });
    m_Bytes += view.Size();
    m_Entries.push_front(SEntry{key, std::move(view)});
    while (m_Entries.size() > kMostViews || m_Bytes > kMostBytes)
        Remove(std::prev(m_Entries.end()));
}

platform::MappedView CKeptViews::Take(const SKey& key) {
    CThreadLock lock(m_Lock);
    RemoveOwners(key.owner, [&key](const SKey& kept) { return !SameMemory(kept, key); });
    SKey ended = key;
    // An orphan's key differs from the owner's in the null owner alone, so the same comparison
    // finds it.
    ended.owner = nullptr;
    auto found =
        std::find_if(m_Entries.begin(), m_Entries.end(), [&](const SEntry& e) { return e.key == key; });
    if (found == m_Entries.end())
        found =
            std::find_if(m_Entries.begin(), m_Entries.end(), [&](const SEntry& e) { return e.key == ended; });
    if (found == m_Entries.end())
        return {};
    platform::MappedView view = std::move(found->view);
    Remove(found);
    return view;
}

void CKeptViews::Drop(const void* owner) {
    CThreadLock lock(m_Lock);
    size_t orphans = 0;
    // Runs from the newest entry, so with two orphans allowed the third and older ones go. A view
    // above 64 MiB keeps its owner here and is removed by the second test.
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();) {
        if (entry->key.owner == owner && entry->view.Size() <= kLargestOrphan)
            entry->key.owner = nullptr;
        const bool orphan = entry->key.owner == nullptr;
        entry = (orphan && ++orphans > kMostOrphans) || entry->key.owner == owner ? Remove(entry)
                                                                                  : std::next(entry);
    }
}

void CKeptViews::DropOrphans() {
    CThreadLock lock(m_Lock);
    RemoveOwners(nullptr, [](const SKey&) { return true; });
}

} // namespace KetraVessamo
