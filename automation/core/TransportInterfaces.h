/*
 * Declares abstract interfaces in the COM style: a call answers with an HRESULT, a getter hands
 * its result back through a pointer, and the interfaces derive, directly or through a shared base,
 * from IPhysicalDevice. Seven of them have an identifier here, and a CLComInterface specialisation
 * ties that identifier and a dispatch table to the C++ type, so that template code can get from
 * the type to both at compile time. The order of the virtual methods fixes their places in the
 * virtual table, so callers and implementers must be built against the same order.
 */
#pragma once
// The dispatch interfaces of the scan-head transports (the UDP socket controller, its USB placeholder and
// the two SCSI controllers, which share their log and time-out members), of the USB micro-controller
// board with the base of the devices on it, and of the state-machine board and its digital I/O port.

#include "automation/core/DeviceInterfaces.h"

// Inline, so the kIid references below name one object however many source files include the
// header. A client asks for an interface by this value, so changing a byte makes it a different
// interface to callers built with the old one.
inline constexpr IID IID_IDrvSocketControllerV1 = {
    0x6D3DB01C, 0xF744, 0x472C, {0xBB, 0x36, 0xB2, 0x9B, 0x5C, 0x32, 0x70, 0x12}};
inline constexpr IID IID_IDrvCypressUSBController = {
    0x9B18E6C9, 0x7C7A, 0x43D0, {0x95, 0x9D, 0x00, 0x67, 0x6A, 0x2C, 0xD5, 0x40}};
inline constexpr IID IID_IDrvSCSIControllerV1 = {
    0xD2E50441, 0xD169, 0x11D2, {0xA1, 0x60, 0x00, 0x10, 0x4B, 0x57, 0x85, 0xF5}};
inline constexpr IID IID_IDrvJuvet16USB = {
    0x5C0E7A31, 0x2B8D, 0x4F6A, {0x9E, 0x14, 0x7D, 0x3A, 0x61, 0xC2, 0x08, 0xB5}};
inline constexpr IID IID_IDrvJuvet16USBDevice = {
    0xA47F2D96, 0x61E3, 0x4C0B, {0x8B, 0x52, 0x3F, 0x9C, 0xE0, 0x17, 0x4A, 0x6D}};
inline constexpr IID IID_IDrvPIO24 = {
    0x611229D6, 0xA07D, 0x4F19, {0x8C, 0x5F, 0x9E, 0xE9, 0xE0, 0x28, 0x20, 0x4F}};
inline constexpr IID IID_IDrvStateMachineBase = {
    0x3C8E51A4, 0x9F27, 0x4B6D, {0xA1, 0x0E, 0x5D, 0x72, 0xC4, 0x39, 0x8B, 0x16}};

// The members every scan-head transport has (dispids 0x130 to 0x137); not an interface of its own.
struct IDrvScanHeadTransport : IPhysicalDevice {
    // A get and a put are two accessors of one property, so the 13 methods here make up the eight
    // properties that 0x130 to 0x137 number: time-out, its unit, path, file name, logging, its
    // choices, limit, its unit.
    virtual HRESULT get_TransferTimeout(LONG* value) = 0;
    virtual HRESULT put_TransferTimeout(LONG value) = 0;
    // The unit has a getter and no setter, so a client can show it beside the number but cannot
    // change it. A returned BSTR is, by the COM rule, the caller's to free with SysFreeString.
    virtual HRESULT get_TransferTimeout_Unit(BSTR* unit) = 0;
    virtual HRESULT get_LogFilePathRelative(BSTR* path) = 0;
    virtual HRESULT put_LogFilePathRelative(BSTR path) = 0;
    virtual HRESULT get_LogFileName(BSTR* name) = 0;
    virtual HRESULT put_LogFileName(BSTR name) = 0;
    virtual HRESULT get_Logging(LONG* value) = 0;
    virtual HRESULT put_Logging(LONG value) = 0;
    virtual HRESULT get_Logging_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LogFileLimit(LONG* value) = 0;
    virtual HRESULT put_LogFileLimit(LONG value) = 0;
    virtual HRESULT get_LogFileLimit_Unit(BSTR* unit) = 0;

protected:
    // Protected and not virtual: code outside the hierarchy cannot delete an object through this
    // interface, so its lifetime stays with the implementing class.
    ~IDrvScanHeadTransport() = default;
};

struct IDrvSocketControllerV1 : IDrvScanHeadTransport {
    virtual HRESULT get_HostName(BSTR* name) = 0;
    virtual HRESULT put_HostName(BSTR name) = 0;
    virtual HRESULT get_PortNum(LONG* port) = 0;
    virtual HRESULT put_PortNum(LONG port) = 0;
    virtual HRESULT get_Protocol(LONG* protocol) = 0;
    virtual HRESULT put_Protocol(LONG protocol) = 0;
    virtual HRESULT get_Protocol_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ImgHostName(BSTR* name) = 0;
    virtual HRESULT put_ImgHostName(BSTR name) = 0;

protected:
    ~IDrvSocketControllerV1() = default;
};

// The same members under an identifier of its own.
struct IDrvCypressUSBController : IDrvSocketControllerV1 {
protected:
    ~IDrvCypressUSBController() = default;
};

struct IDrvSCSIControllerV1 : IDrvScanHeadTransport {
    virtual HRESULT get_AspiDLLName(BSTR* name) = 0;
    virtual HRESULT put_AspiDLLName(BSTR name) = 0;
    virtual HRESULT get_SCSIVendor(BSTR* vendor) = 0;
    virtual HRESULT put_SCSIVendor(BSTR vendor) = 0;
    virtual HRESULT get_SCSIProduct(BSTR* product) = 0;
    virtual HRESULT put_SCSIProduct(BSTR product) = 0;
    virtual HRESULT get_Revision(BSTR* revision) = 0;

protected:
    ~IDrvSCSIControllerV1() = default;
};

// Repeats the log members but does not derive from IDrvScanHeadTransport, so a pointer to it
// cannot stand in for a transport; it has no log file limit and no transfer time-out.
struct IDrvJuvet16USB : IPhysicalDevice {
    virtual HRESULT get_OverlappedMode(LONG* value) = 0;
    virtual HRESULT put_OverlappedMode(LONG value) = 0;
    virtual HRESULT get_OverlappedMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LogFilePathRelative(BSTR* path) = 0;
    virtual HRESULT put_LogFilePathRelative(BSTR path) = 0;
    virtual HRESULT get_LogFileName(BSTR* name) = 0;
    virtual HRESULT put_LogFileName(BSTR name) = 0;
    virtual HRESULT get_Logging(LONG* value) = 0;
    virtual HRESULT put_Logging(LONG value) = 0;
    virtual HRESULT get_Logging_Choices(VARIANT* choices) = 0;
    virtual HRESULT Init() = 0;
    virtual HRESULT DeInit() = 0;

protected:
    ~IDrvJuvet16USB() = default;
};

struct IDrvJuvet16USBDevice : IPhysicalDevice {
    // The board travels as a plain IDispatch pointer, so the type does not say which interface it
    // must support. By the COM rule a pointer returned here carries a reference that the caller
    // releases.
    virtual HRESULT get_Juvet16UsbPort(IDispatch** board) = 0;
    virtual HRESULT put_Juvet16UsbPort(IDispatch* board) = 0;
    virtual HRESULT get_Juvet16UsbPort_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Timeout(LONG* value) = 0;
    virtual HRESULT put_Timeout(LONG value) = 0;
    virtual HRESULT get_TimeOut_Unit(BSTR* unit) = 0;

protected:
    ~IDrvJuvet16USBDevice() = default;
};

// No members of its own.
struct IDrvPIO24 : IPhysicalDevice {
protected:
    ~IDrvPIO24() = default;
};

struct IDrvStateMachineBase : IPhysicalDevice {
    virtual HRESULT get_PIOInterface(IDispatch** port) = 0;
    virtual HRESULT put_PIOInterface(IDispatch* port) = 0;
    virtual HRESULT get_PIOInterface_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LockTimeout(LONG* value) = 0;
    virtual HRESULT put_LockTimeout(LONG value) = 0;
    virtual HRESULT get_LockTimeout_Unit(BSTR* unit) = 0;
    // Minimum and maximum are set by separate calls, so between the two calls the pair can be out
    // of order; the interface does not tie them together.
    virtual HRESULT get_SpeedDevMin(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMin(LONG value) = 0;
    virtual HRESULT get_SpeedDevMax(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMax(LONG value) = 0;
    virtual HRESULT get_Revision(BSTR* revision) = 0;
    virtual HRESULT get_PhaseDevMin(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMin(LONG value) = 0;
    virtual HRESULT get_PhaseDevMax(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMax(LONG value) = 0;
    virtual HRESULT get_InternalMagnification(double* value) = 0;
    virtual HRESULT put_InternalMagnification(double value) = 0;

protected:
    ~IDrvStateMachineBase() = default;
};

template <> struct CLComInterface<IDrvSocketControllerV1> {
    static constexpr const IID& kIid = IID_IDrvSocketControllerV1;
    // A span is a view without ownership, so the entries it covers must outlive whoever keeps it.
    static std::span<const platform::com::DispatchEntry> Table();
};
// Needed although IDrvCypressUSBController adds no members: a specialisation for a base class does
// not apply to the classes derived from it, and the identifier differs.
template <> struct CLComInterface<IDrvCypressUSBController> {
    static constexpr const IID& kIid = IID_IDrvCypressUSBController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSCSIControllerV1> {
    static constexpr const IID& kIid = IID_IDrvSCSIControllerV1;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet16USB> {
    static constexpr const IID& kIid = IID_IDrvJuvet16USB;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet16USBDevice> {
    static constexpr const IID& kIid = IID_IDrvJuvet16USBDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<IDrvPIO24> {
    static constexpr const IID& kIid = IID_IDrvPIO24;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvStateMachineBase> {
    static constexpr const IID& kIid = IID_IDrvStateMachineBase;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> TransportInterfaceInfos();
// The line of the base of the USB board's devices.
extern const platform::com::InterfaceInfo kIDrvJuvet16USBDeviceInterface;
// The line of the state-machine board, the base of its generations.
extern const platform::com::InterfaceInfo kIDrvStateMachineBaseInterface;
