#pragma once
// The dispatch interfaces of the drivers of the scan data path: every frame grabber (IDrvFrameGrabber),
// the simulated frame grabbers (IDrvFrameGrabberSimulator32), and the simulated instrument's scan
// controller and detector channels.

#include "automation/core/DetectorInterfaceMembers.h"
#include "automation/core/DeviceInterfaces.h"

struct IDrvFrameGrabber : IPhysicalDevice {
    virtual HRESULT get_LockTimeout(LONG* value) = 0;
    virtual HRESULT put_LockTimeout(LONG value) = 0;
    virtual HRESULT get_LockTimeout_Unit(BSTR* unit) = 0;
    virtual HRESULT get_UpdateLineThreshold(LONG* value) = 0;
    virtual HRESULT put_UpdateLineThreshold(LONG value) = 0;

protected:
    ~IDrvFrameGrabber() = default;
};

struct IDrvFrameGrabberSimulator32 : IDrvFrameGrabber {
    virtual HRESULT get_WaitTime(LONG* value) = 0;
    virtual HRESULT put_WaitTime(LONG value) = 0;
    virtual HRESULT get_WaitTime_Unit(BSTR* unit) = 0;

protected:
    ~IDrvFrameGrabberSimulator32() = default;
};

// The frame-grabber boards: where the board's INI file lies and up to which frame count divisions come
// from tables.
template <class Base> struct IBoardGrabberMembers : Base {
    virtual HRESULT get_RelativeConfigPath(BSTR* path) = 0;
    virtual HRESULT put_RelativeConfigPath(BSTR path) = 0;
    virtual HRESULT get_IniFile(BSTR* name) = 0;
    virtual HRESULT put_IniFile(BSTR name) = 0;
    virtual HRESULT get_DivTableNumber(LONG* number) = 0;
    virtual HRESULT put_DivTableNumber(LONG number) = 0;

protected:
    ~IBoardGrabberMembers() = default;
};

struct IDrvFGrabTitan : IBoardGrabberMembers<IDrvFrameGrabber> {
protected:
    ~IDrvFGrabTitan() = default;
};

struct IDrvPCImage : IBoardGrabberMembers<IDrvFrameGrabber> {
protected:
    ~IDrvPCImage() = default;
};

struct IDrvScanCtrlSimulator : IPhysicalDevice {
    virtual HRESULT get_SpeedDevMin(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMin(LONG value) = 0;
    virtual HRESULT get_SpeedDevMax(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMax(LONG value) = 0;
    virtual HRESULT get_PhaseDevMin(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMin(LONG value) = 0;
    virtual HRESULT get_PhaseDevMax(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMax(LONG value) = 0;
    virtual HRESULT get_InternalMagnification(double* value) = 0;
    virtual HRESULT put_InternalMagnification(double value) = 0;
    virtual HRESULT get_SystemType(LONG* value) = 0;
    virtual HRESULT put_SystemType(LONG value) = 0;
    virtual HRESULT get_SystemType_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvScanCtrlSimulator() = default;
};

struct IDrvPmtSimulator : IDetectorMembers<IPhysicalDevice> {
    virtual HRESULT get_SecondName(BSTR* name) = 0;
    virtual HRESULT put_SecondName(BSTR name) = 0;

protected:
    ~IDrvPmtSimulator() = default;
};

template <> struct CLComInterface<IDrvFrameGrabber> {
    static constexpr const IID& kIid = IID_IDrvFrameGrabber;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvFrameGrabberSimulator32> {
    static constexpr const IID& kIid = IID_IDrvFrameGrabberSimulator32;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvFGrabTitan> {
    static constexpr const IID& kIid = IID_IDrvFGrabTitan;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPCImage> {
    static constexpr const IID& kIid = IID_IDrvPCImage;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvScanCtrlSimulator> {
    static constexpr const IID& kIid = IID_IDrvScanCtrlSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPmtSimulator> {
    static constexpr const IID& kIid = IID_IDrvPmtSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> ScanDriverInterfaceInfos();
