#pragma once
// Creating objects of a class: a class factory answers CreateInstance for the class it serves and
// keeps the server alive while a client holds it locked. Objects are not aggregated.

#include "platform/com/ComObject.h"

#include <atomic>

struct IClassFactory : IUnknown {
    // E_POINTER for a null result, which is cleared first; CLASS_E_NOAGGREGATION with an outer object.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);

inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The lock count of a server: clients' locks and the references of objects that keep it running.
class CComModule {
public:
    // The new count.
    LONG Lock() { return ++m_locks; }
    LONG Unlock() { return --m_locks; }
    LONG GetLockCount() const { return m_locks; }

private:
    std::atomic<LONG> m_locks{0};
};

// A class factory over a creator that makes a new object (or hands out a shared one) and answers the
// asked interface of it. Use as CComObject<CComClassFactory>.
class CComClassFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory {
public:
    using Creator = HRESULT (*)(REFIID iid, void** result);

    // module may be null when nothing counts locks.
    explicit CComClassFactory(Creator creator, CComModule* module = nullptr)
        : m_creator(creator), m_module(module) {}
    virtual ~CComClassFactory() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result);
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
    HRESULT LockServer(BOOL lock) override;

private:
    Creator m_creator;
    CComModule* m_module;
};
