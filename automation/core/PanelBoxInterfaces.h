#pragma once
// The dispatch interfaces of the panel box's logical devices: how long its stop waits for the knob
// thread, and the priority of that thread; the extended panel box adds no members.

#include "automation/core/DeviceInterfaces.h"

inline constexpr IID IID_IPanelBox = {
    0x4C1D7E52, 0x8A30, 0x4F9B, {0xB6, 0x27, 0x5E, 0x91, 0x0A, 0xC3, 0x68, 0xD4}};

struct IPanelBox : ILogicalDevice {
    virtual HRESULT get_ShuttdownTimeout(LONG* timeout) = 0;
    virtual HRESULT put_ShuttdownTimeout(LONG timeout) = 0;
    virtual HRESULT get_ShuttdownTimeout_Unit(BSTR* unit) = 0;
    virtual HRESULT get_ThreadPriority(LONG* choice) = 0;
    virtual HRESULT put_ThreadPriority(LONG choice) = 0;
    virtual HRESULT get_ThreadPriority_Choices(VARIANT* choices) = 0;

protected:
    ~IPanelBox() = default;
};

template <> struct CLComInterface<IPanelBox> {
    static constexpr const IID& kIid = IID_IPanelBox;
    static std::span<const platform::com::DispatchEntry> Table();
};

inline constexpr IID IID_IPanelBoxEx = {
    0x86d169a0, 0x447a, 0x4a5c, {0x95, 0x78, 0xe1, 0xc6, 0x54, 0xa0, 0x18, 0x81}};

struct IPanelBoxEx : IPanelBox {
protected:
    ~IPanelBoxEx() = default;
};

template <> struct CLComInterface<IPanelBoxEx> {
    static constexpr const IID& kIid = IID_IPanelBoxEx;
    static std::span<const platform::com::DispatchEntry> Table() {
        return CLComInterface<IPanelBox>::Table();
    }
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> PanelBoxInterfaceInfos();
