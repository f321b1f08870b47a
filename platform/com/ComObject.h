#pragma once
// The building blocks of an object: an interlocked reference count and an object lock
// (CComObjectRootEx), an interface map that answers QueryInterface, a final class that gives a root
// its IUnknown and deletes it with its last reference (CComObject), and a counted pointer (CComPtr).

#include "platform/com/Unknown.h"

#include <atomic>
#include <mutex>
#include <new>
#include <span>
#include <utility>

// References may be taken and dropped on any thread; the object lock is recursive, so a member that
// holds it may call another that takes it.
struct CComMultiThreadModel {
    using AutoCriticalSection = std::recursive_mutex;
};

template <class ThreadModel> class CComObjectRootEx {
public:
    CComObjectRootEx() = default;
    CComObjectRootEx(const CComObjectRootEx&) = delete;
    CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

    // The new count.
    ULONG InternalAddRef() { return ULONG(m_dwRef.fetch_add(1, std::memory_order_relaxed) + 1); }
    ULONG InternalRelease() { return ULONG(m_dwRef.fetch_sub(1, std::memory_order_acq_rel) - 1); }

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    typename ThreadModel::AutoCriticalSection& ObjectLock() { return m_lock; }

protected:
    ~CComObjectRootEx() = default;

    std::atomic<LONG> m_dwRef{0};

private:
    typename ThreadModel::AutoCriticalSection m_lock;
};

namespace platform::com {

// One line of an interface map: the interface id and the base of T that answers it. The base must
// derive from the interface along its first bases, so that both have one address (as every interface
// chain does).
template <class T> struct ComInterfaceEntry {
    const IID* iid;
    IUnknown* (*get)(T* object);
};

template <class T, class Via> constexpr ComInterfaceEntry<T> ComInterface(const IID& iid) {
    return {&iid, [](T* object) -> IUnknown* { return static_cast<Via*>(object); }};
}

// Answers from the map with a new reference; IID_IUnknown is answered by the first entry, so that it
// is the object's identity whichever interface it is asked on.
template <class T>
HRESULT QueryInterfaceFromMap(T* object, std::span<const ComInterfaceEntry<T>> map, REFIID iid,
                              void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    for (const ComInterfaceEntry<T>& entry : map) {
        if (*entry.iid == iid || (iid == IID_IUnknown && &entry == &map.front())) {
            IUnknown* found = entry.get(object);
            found->AddRef();
            *result = found;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

} // namespace platform::com

// The concrete class of a root Base (a CComObjectRootEx with a member
// HRESULT InternalQueryInterface(REFIID, void**)): its IUnknown, deleting it when the count reaches 0.
template <class Base> class CComObject final : public Base {
public:
    template <class... Args> explicit CComObject(Args&&... args) : Base(std::forward<Args>(args)...) {}

    // A new object holding one reference for the caller; null when out of memory.
    template <class... Args> static CComObject* Create(Args&&... args) {
        try {
            auto* object = new CComObject(std::forward<Args>(args)...);
            object->InternalAddRef();
            return object;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return Base::InternalQueryInterface(iid, result);
    }
    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override {
        const ULONG count = this->InternalRelease();
        if (count == 0)
            delete this;
        return count;
    }
};

// Holds one reference of an interface pointer.
template <class T> class CComPtr {
public:
    CComPtr() = default;
    // Takes a reference of its own.
    CComPtr(T* pointer) : m_pointer(pointer) {
        if (m_pointer)
            m_pointer->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_pointer) {}
    CComPtr(CComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(CComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    // The interface iid of an object, or an empty pointer.
    static CComPtr Query(IUnknown* object, REFIID iid) {
        CComPtr result;
        if (object)
            object->QueryInterface(iid, reinterpret_cast<void**>(result.Put()));
        return result;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // Releases the pointer and gives its slot, for a call that hands a reference out.
    T** Put() {
        Release();
        return &m_pointer;
    }
    // Adopts a reference without taking one.
    void Attach(T* pointer) {
        Release();
        m_pointer = pointer;
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    void Release() {
        if (T* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }

private:
    T* m_pointer = nullptr;
};
