#pragma once
// How a model class exposes a dispatch interface I of the program's type library: the IUnknown
// members forward to the object's one identity, the IDispatch members go through the holder of I's
// type information (library "Mirell 1.0 Type Library"), and the members of I are the class's virtual
// operations. Every interface names its id and dispatch table in a specialisation of CLComInterface.

#include "automation/core/MirellGuids.h"
#include "platform/com/Dispatch.h"

#include <span>

// Specialised for every dispatch interface: static constexpr const IID& kIid and
// static std::span<const platform::com::DispatchEntry> Table().
template <class I> struct CLComInterface;

// The type information of I in the program's library, shared by every object that offers I.
template <class I> platform::com::TypeInfoHolder& CLComTypeInfoHolder() {
    static platform::com::TypeInfoHolder holder(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor,
                                                CLComInterface<I>::kIid, CLComInterface<I>::Table());
    return holder;
}

// The one COM identity of an object that offers several interfaces through several helpers.
class CLComIdentity {
public:
    virtual HRESULT IdentityQueryInterface(REFIID iid, void** result) = 0;
    virtual ULONG IdentityAddRef() = 0;
    virtual ULONG IdentityRelease() = 0;

protected:
    ~CLComIdentity() = default;
};

template <class I>
class CLComAutomationHelper : public platform::com::IDispatchImpl<I>, public virtual CLComIdentity {
public:
    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    virtual ~CLComAutomationHelper() = default;

protected:
    CLComAutomationHelper() : platform::com::IDispatchImpl<I>(CLComTypeInfoHolder<I>()) {}
};
