#include "store/client/KeptViews.h"

#include <utility>

namespace KetraVessamo {

CKeptViews& CKeptViews::Instance() {
    // Never destroyed: memory proxies may still end while the process exits.
    static CKeptViews* const views = new CKeptViews;
    return *views;
}

void CKeptViews::RemoveOwner(const void* owner) {
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry) {
        if (entry->key.owner == owner) {
            m_Bytes -= entry->view.Size();
            m_Entries.erase(entry);
            return;
        }
    }
}

void CKeptViews::Keep(const SKey& key, platform::MappedView view) {
    if (!view || view.Size() > kMostBytes)
        return;
    CThreadLock lock(m_Lock);
    RemoveOwner(key.owner);
    m_Bytes += view.Size();
    m_Entries.push_front(SEntry{key, std::move(view)});
    while (m_Entries.size() > kMostViews || m_Bytes > kMostBytes) {
        m_Bytes -= m_Entries.back().view.Size();
        m_Entries.pop_back();
    }
}

platform::MappedView CKeptViews::Take(const SKey& key) {
    CThreadLock lock(m_Lock);
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry) {
        if (entry->key.owner != key.owner)
            continue;
        m_Bytes -= entry->view.Size();
        platform::MappedView view;
        if (entry->key == key)
            view = std::move(entry->view);
        m_Entries.erase(entry);
        return view;
    }
    return {};
}

void CKeptViews::Drop(const void* owner) {
    CThreadLock lock(m_Lock);
    RemoveOwner(owner);
}

} // namespace KetraVessamo
