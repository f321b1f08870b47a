#pragma once
// Intrusive reference counting on top of the validity mark. The creator owns the first reference; the
// release that brings the count to 0 calls OnLastRelease, which deletes a CSelfDestruct object and does
// nothing for a plain CRefCount. A counted object whose count reached 0 is no longer valid, so further
// AddRef and Release calls on it are ignored. The count is atomic: objects handed between threads may
// be released on either side.

#include "foundation/LValidObject.h"

#include <atomic>

class CRefCount : public CLValidObject<1> {
public:
    CRefCount() = default;
    CRefCount(const CRefCount&) : CLValidObject<1>() {}
    CRefCount& operator=(const CRefCount&) { return *this; }
    ~CRefCount() override = default;

    bool IsValidObject() const override { return m_count.load(std::memory_order_acquire) > 0; }

    void AddRef();
    // True while references remain; false for the last release and for an object no longer valid.
    bool Release();
    uint32_t GetRefCount() const { return m_count.load(std::memory_order_acquire); }

protected:
    virtual void OnLastRelease() {}

private:
    std::atomic<uint32_t> m_count{1};
};

inline void CRefCount::AddRef() {
    if (!IsValidChecked(this))
        return;
    uint32_t count = m_count.load(std::memory_order_relaxed);
    while (count > 0 && !m_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
        ;
}

inline bool CRefCount::Release() {
    if (!IsValidChecked(this))
        return false;
    uint32_t count = m_count.load(std::memory_order_relaxed);
    while (count > 0 && !m_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
        ;
    if (count == 0)
        return false;
    if (count == 1) {
        OnLastRelease();
        return false;
    }
    return true;
}

// Deletes itself on its last release.
class CSelfDestruct : public CRefCount {
protected:
    void OnLastRelease() override { delete this; }
};

// Holds one reference to a counted object: taking a pointer takes over the reference the caller
// passes (no AddRef); a new pointer or the holder's end releases the old one.
class CRefCountPtr {
public:
    CRefCountPtr() = default;
    explicit CRefCountPtr(CRefCount* object) : m_object(object) {}
    CRefCountPtr(const CRefCountPtr&) = delete;
    CRefCountPtr& operator=(const CRefCountPtr&) = delete;
    ~CRefCountPtr() { operator=(nullptr); }

    CRefCountPtr& operator=(CRefCount* object) {
        if (m_object)
            m_object->Release();
        m_object = object;
        return *this;
    }

    CRefCount* Get() const { return m_object; }
    CRefCount* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    CRefCount* m_object = nullptr;
};
