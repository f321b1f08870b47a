#pragma once
// The application's managers of shared resources: each keeps its resources by a process-wide
// resource id, which every manager draws from one counter, so that an id names one resource in the
// whole program.

#include "platform/classlib/CString.h"

#include <atomic>
#include <map>
#include <memory>

class CApp_ResourceManager {
public:
    virtual ~CApp_ResourceManager() = default;

    // The next value of the process-wide counter, never 0, recorded with the name.
    int32_t RegisterName(const CString& name) {
        int32_t id;
        do
            id = ++Counter();
        while (id == 0);
        m_names[id] = name;
        return id;
    }
    // Empty for an id this manager never registered.
    CString GetName(int32_t id) const {
        const auto found = m_names.find(id);
        return found == m_names.end() ? CString() : found->second;
    }

private:
    static std::atomic<int32_t>& Counter() {
        static std::atomic<int32_t> counter{0};
        return counter;
    }

    std::map<int32_t, CString> m_names;
};

template <class T> class TCApp_ResourceManager : public CApp_ResourceManager {
public:
    // Takes the resource over under a new id.
    int32_t Add(const CString& name, std::unique_ptr<T> resource) {
        const int32_t id = RegisterName(name);
        m_resources[id] = std::move(resource);
        return id;
    }
    // Null for an unknown id.
    T* Get(int32_t id) const {
        const auto found = m_resources.find(id);
        return found == m_resources.end() ? nullptr : found->second.get();
    }
    bool Remove(int32_t id) { return m_resources.erase(id) > 0; }
    size_t GetCount() const { return m_resources.size(); }

private:
    std::map<int32_t, std::unique_ptr<T>> m_resources;
};
