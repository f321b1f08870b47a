#include "store/client/KeptViews.h"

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

template <class Pick> void CKeptViews::RemoveOwners(const void* owner, Pick pick) {
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();) {
        if (entry->key.owner == owner && pick(entry->key)) {
            m_Bytes -= entry->view.Size();
            entry = m_Entries.erase(entry);
        } else {
            ++entry;
        }
    }
}

void CKeptViews::Keep(const SKey& key, platform::MappedView view) {
    if (!view || view.Size() > kMostBytes)
        return;
    CThreadLock lock(m_Lock);
    RemoveOwners(key.owner, [&key](const SKey& kept) { return kept == key || !SameMemory(kept, key); });
    m_Bytes += view.Size();
    m_Entries.push_front(SEntry{key, std::move(view)});
    while (m_Entries.size() > kMostViews || m_Bytes > kMostBytes) {
        m_Bytes -= m_Entries.back().view.Size();
        m_Entries.pop_back();
    }
}

platform::MappedView CKeptViews::Take(const SKey& key) {
    CThreadLock lock(m_Lock);
    RemoveOwners(key.owner, [&key](const SKey& kept) { return !SameMemory(kept, key); });
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry) {
        if (entry->key == key) {
            m_Bytes -= entry->view.Size();
            platform::MappedView view = std::move(entry->view);
            m_Entries.erase(entry);
            return view;
        }
    }
    return {};
}

void CKeptViews::Drop(const void* owner) {
    CThreadLock lock(m_Lock);
    RemoveOwners(owner, [](const SKey&) { return true; });
}

} // namespace KetraVessamo
