#pragma once
// The dispatch interfaces of an experiment's windows and images collections and of a window:
// QuorvelWindow, QuorvelWindows and Images.

#include "automation/core/ComAutomationHelper.h"
#include "platform/com/Variant.h"

struct QuorvelWindow : IDispatch {
    virtual HRESULT Close() = 0;
    virtual HRESULT Print() = 0;

protected:
    ~QuorvelWindow() = default;
};

struct QuorvelWindows : IDispatch {
    virtual HRESULT get_Count(LONG* count) = 0;
    // Index counts from 1.
    virtual HRESULT get_Item(LONG index, VARIANT* item) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT Add() = 0;

protected:
    ~QuorvelWindows() = default;
};

struct Images : IDispatch {
    virtual HRESULT get_Count(LONG* count) = 0;
    // Index counts from 1.
    virtual HRESULT get_Item(LONG index, VARIANT* item) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;

protected:
    ~Images() = default;
};

template <> struct CLComInterface<QuorvelWindow> {
    static constexpr const IID& kIid = IID_QuorvelWindow;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<QuorvelWindows> {
    static constexpr const IID& kIid = IID_QuorvelWindows;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Images> {
    static constexpr const IID& kIid = IID_Images;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library.
extern const platform::com::InterfaceInfo kQuorvelWindowInterface;
extern const platform::com::InterfaceInfo kQuorvelWindowsInterface;
extern const platform::com::InterfaceInfo kImagesInterface;
