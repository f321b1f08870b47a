/*
 * Declares the interfaces of the lasers, filter wheels and stage as direct extensions of
 * ILogicalDevice, and links each to its IID and dispatch table through a CLComInterface
 * specialisation.
 */
#pragma once
// The dispatch interfaces of the lasers (ILaser), the filter wheels and sliders (IFilterWheel) and the
// specimen stage (IXYZStage).

#include "automation/core/DeviceInterfaces.h"

// LaserType is passed as a number, and the matching choices come back in a VARIANT through a
// getter without a setter.
struct ILaser : ILogicalDevice {
    virtual HRESULT get_LaserName(BSTR* name) = 0;
    virtual HRESULT put_LaserName(BSTR name) = 0;
    virtual HRESULT get_LaserType(LONG* type) = 0;
    virtual HRESULT put_LaserType(LONG type) = 0;
    virtual HRESULT get_LaserType_Choices(VARIANT* choices) = 0;

protected:
    ~ILaser() = default;
};

// Has no setters of its own: what it adds to ILogicalDevice can only be read.
struct IFilterWheel : ILogicalDevice {
    virtual HRESULT get_Type(BSTR* type) = 0;
    virtual HRESULT get_Channel(LONG* channel) = 0;
    virtual HRESULT get_PhysicalSlotCount(LONG* count) = 0;

protected:
    ~IFilterWheel() = default;
};

struct IXYZStage : ILogicalDevice {
    virtual HRESULT get_PollPositionFreq(LONG* frequency) = 0;
    virtual HRESULT put_PollPositionFreq(LONG frequency) = 0;
    virtual HRESULT get_PollPositionFreq_Unit(BSTR* unit) = 0;

protected:
    ~IXYZStage() = default;
};

// kIid refers to the constant and makes no copy, while Table returns a view of storage that the
// source file keeps.
template <> struct CLComInterface<ILaser> {
    static constexpr const IID& kIid = IID_ILaser;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFilterWheel> {
    static constexpr const IID& kIid = IID_IFilterWheel;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IXYZStage> {
    static constexpr const IID& kIid = IID_IXYZStage;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> LightPathStageInterfaceInfos();
