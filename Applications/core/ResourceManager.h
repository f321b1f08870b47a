#pragma once
// The application's managers of shared resources: each keeps its resources by a process-wide
// resource id, which every manager draws from one counter, so that an id names one resource in the
// whole program. Shared working objects travel between applications as a resource description (id
// and change stamp) in a subject; readers look the object up by the id.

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
    bool IsRegistered(int32_t id) const { return m_names.count(id) > 0; }
    // Removes the id from both indexes.
    virtual void Unregister(int32_t id) { m_names.erase(id); }
    // Empties both indexes; the objects stay with their owners.
    virtual void Clear() { m_names.clear(); }

private:
    static std::atomic<int32_t>& Counter() {
        static std::atomic<int32_t> counter{0};
        return counter;
    }

    std::map<int32_t, CString> m_names;
};

// The object index holds objects that others own (SetObject); resources handed over with Add are owned
// by the manager and listed in the index as well.
template <class T> class TCApp_ResourceManager : public CApp_ResourceManager {
public:
    // What a subject parameter holds of a resource: its id (0 = none) and a change stamp.
    struct SResourceDescription {
        int32_t id = 0;
        uint32_t stamp = 0;
        friend bool operator==(const SResourceDescription&, const SResourceDescription&) = default;
    };

    // Records id -> object, inserting or replacing; a null object clears the entry.
    void SetObject(int32_t id, T* object) {
        if (object)
            m_objects[id] = object;
        else
            m_objects.erase(id);
    }
    // The object of the id, or null; an object that fails the validity test is dropped from the index.
    T* GetObject(int32_t id) {
        const auto found = m_objects.find(id);
        if (found == m_objects.end())
            return nullptr;
        if (!IsValidResource(found->second)) {
            m_objects.erase(found);
            return nullptr;
        }
        return found->second;
    }
    T* GetResource(int32_t id) { return GetObject(id); }
    void Unregister(int32_t id) override {
        m_objects.erase(id);
        m_owned.erase(id);
        CApp_ResourceManager::Unregister(id);
    }
    void Clear() override {
        m_objects.clear();
        m_owned.clear();
        CApp_ResourceManager::Clear();
    }

    // Takes the resource over under a new id.
    int32_t Add(const CString& name, std::unique_ptr<T> resource) {
        const int32_t id = RegisterName(name);
        SetObject(id, resource.get());
        m_owned[id] = std::move(resource);
        return id;
    }
    // Null for an unknown id.
    T* Get(int32_t id) { return GetObject(id); }
    // Deletes an owned resource; false when the manager owns none under the id.
    bool Remove(int32_t id) {
        if (!m_owned.erase(id))
            return false;
        m_objects.erase(id);
        return true;
    }
    size_t GetCount() const { return m_objects.size(); }

protected:
    // Every object counts as valid here; managers of objects that may die elsewhere test their mark.
    virtual bool IsValidResource(const T* /*object*/) const { return true; }

private:
    std::map<int32_t, T*> m_objects;
    std::map<int32_t, std::unique_ptr<T>> m_owned;
};

// One manager of the kind per process: the application creates it at start-up and releases it at exit;
// outside that time there is none.
template <class Manager> class TCApp_ProcessWideManager {
public:
    static Manager* CreateInstance() {
        if (!Slot())
            Slot() = std::make_unique<Manager>();
        return Slot().get();
    }
    // Null before CreateInstance and after ReleaseInstance; never creates one.
    static Manager* GetInstance() { return Slot().get(); }
    static void ReleaseInstance() { Slot().reset(); }

private:
    static std::unique_ptr<Manager>& Slot() {
        static std::unique_ptr<Manager> manager;
        return manager;
    }
};
