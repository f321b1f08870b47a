/*
 * Declares the driver interfaces as abstract classes and binds each to its IID and dispatch table
 * through a CLComInterface specialisation. Two member sets are written once as templates over a
 * base class: the knob-box members, placed on a serial and on a USB device, and the pinhole range,
 * placed on the micro-controller device. An implementation derives from one interface and
 * overrides its methods; generic code finds the IID and table by the interface type alone. The
 * dispatch IDs are not here but in the tables, so the order of declaration does not decide them.
 */
#pragma once
// The dispatch interfaces of the spectrum analyser (its logical device and its drivers) and of the serial
// and USB panel boxes.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/SerialDeviceInterfaces.h"
#include "automation/core/TransportInterfaces.h"

// These IIDs are what clients use to ask for an interface, so each has to stay unique and must not
// change once clients are built against it. As inline constexpr variables they are one object
// across all units that include the header, which lets kIid refer to them.
inline constexpr IID IID_ISpectrumAnalyzer = {
    0xBCB93920, 0x10B6, 0x4939, {0x86, 0x95, 0xBD, 0x0F, 0xBE, 0xE7, 0x65, 0xDC}};
inline constexpr IID IID_IDrvSpectrumAnalyzerSimulator = {
    0xE4965134, 0x2538, 0x4A25, {0x9E, 0x34, 0x10, 0x2E, 0xEA, 0x30, 0xB9, 0x86}};
inline constexpr IID IID_IDrvSpectrumAnalyzerAvantes = {
    0x04273FAF, 0x511F, 0x43C8, {0x9C, 0x2A, 0x06, 0x2A, 0x93, 0x8B, 0xE6, 0x8E}};
inline constexpr IID IID_IDrvPanelBox = {
    0x76049737, 0x98E1, 0x4FFB, {0xAD, 0xF3, 0x65, 0xD4, 0xF5, 0x32, 0x9C, 0x69}};
inline constexpr IID IID_IDrvPanelBoxUSB = {
    0xCC54EEAD, 0xA862, 0x4D74, {0xBC, 0xC5, 0x83, 0x35, 0x99, 0x18, 0x1D, 0x4A}};
inline constexpr IID IID_IDrvMicroControllerDevice = {
    0x5E0B7C21, 0x3D84, 0x4F6A, {0x9B, 0x13, 0x72, 0xC8, 0x0E, 0x4D, 0xA6, 0x35}};
inline constexpr IID IID_IDrvJuvet1Pinhole = {
    0x3A7F61D2, 0x9C45, 0x4B8E, {0xA1, 0x2D, 0x5E, 0x90, 0x47, 0xC3, 0x1B, 0x68}};
inline constexpr IID IID_IDrvJuvet2Pinhole = {
    0x8D24E5B7, 0x61F0, 0x4C39, {0xB6, 0x7A, 0x0C, 0x53, 0xE8, 0x92, 0x4F, 0x1D}};

// Only the logical-device members.
struct ISpectrumAnalyzer : ILogicalDevice {
protected:
    // Protected here and in the interfaces below, so that an object cannot be deleted through a
    // pointer to one of its interfaces.
    ~ISpectrumAnalyzer() = default;
};

// Also the base of the Avantes interface, so a method added here has to be implemented by both
// kinds of driver.
struct IDrvSpectrumAnalyzerSimulator : IPhysicalDevice {
    virtual HRESULT get_DetectorName(BSTR* value) = 0;
    virtual HRESULT get_WavelengthMin(LONG* value) = 0;
    virtual HRESULT get_WavelengthMax(LONG* value) = 0;

protected:
    ~IDrvSpectrumAnalyzerSimulator() = default;
};

// Inherits the detector name and wavelength limits from the simulator interface, and a pointer to
// it can be used wherever the simulator's interface is expected.
struct IDrvSpectrumAnalyzerAvantes : IDrvSpectrumAnalyzerSimulator {
    virtual HRESULT get_SatDetType(LONG* value) = 0;
    virtual HRESULT put_SatDetType(LONG value) = 0;
    // Lists the choices for SatDetType, the only one of the three SatDet properties that comes
    // with a choice list.
    virtual HRESULT get_SatDetType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SatDetThreshold(LONG* value) = 0;
    virtual HRESULT put_SatDetThreshold(LONG value) = 0;
    virtual HRESULT get_SatDetSelectivity(LONG* value) = 0;
    virtual HRESULT put_SatDetSelectivity(LONG value) = 0;

protected:
    ~IDrvSpectrumAnalyzerAvantes() = default;
};

// The members every panel box has, over the device base Carrier.
template <class Carrier> struct IKnobBox : Carrier {
    // The order of these virtual methods sets their vtable slots, and any member added here moves
    // the LCD methods of the USB box. Units that call through the interface therefore have to be
    // built against the same declaration.
    virtual HRESULT get_Panels(LONG* value) = 0;
    virtual HRESULT put_Panels(LONG value) = 0;
    virtual HRESULT get_ShuttdownTimeout(LONG* value) = 0;
    virtual HRESULT put_ShuttdownTimeout(LONG value) = 0;
    virtual HRESULT get_ShuttdownTimeout_Unit(BSTR* unit) = 0;
    virtual HRESULT get_SleepTime(LONG* value) = 0;
    virtual HRESULT put_SleepTime(LONG value) = 0;
    virtual HRESULT get_SleepTime_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Steps(LONG* value) = 0;
    virtual HRESULT put_Steps(LONG value) = 0;
    virtual HRESULT get_Steps_Unit(BSTR* unit) = 0;

protected:
    ~IKnobBox() = default;
};

// Adds nothing to the template but gives the serial variant a type of its own, on which its IID
// and table can be specialised.
struct IDrvPanelBox : IKnobBox<IDrvV24Device> {
protected:
    ~IDrvPanelBox() = default;
};

// Not related to IDrvPanelBox by inheritance: IKnobBox over two different carriers gives two
// distinct classes, so code for one does not accept the other without being a template itself.
struct IDrvPanelBoxUSB : IKnobBox<IDrvJuvet16USBDevice> {
    virtual HRESULT get_LCD_Intensity(LONG* value) = 0;
    virtual HRESULT put_LCD_Intensity(LONG value) = 0;
    virtual HRESULT get_LCD_Contrast(LONG* value) = 0;
    virtual HRESULT put_LCD_Contrast(LONG value) = 0;

protected:
    ~IDrvPanelBoxUSB() = default;
};

// A device on a serial micro-controller board: the link to its board.
struct IDrvMicroControllerDevice : IPhysicalDevice {
    // By COM convention the returned interface pointer carries a reference that the caller
    // releases.
    virtual HRESULT get_MicroController(IDispatch** board) = 0;
    // By the same convention the pointer is only lent for the call, so an implementation that
    // keeps it takes its own reference.
    virtual HRESULT put_MicroController(IDispatch* board) = 0;
    virtual HRESULT get_MicroController_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvMicroControllerDevice() = default;
};

// A pinhole on a micro-controller board: its device and physical ranges, in metres.
template <class Base> struct IMicroControllerPinhole : Base {
    // The range has getters only, so a client cannot change it through this interface. The device
    // limits are LONG, while the physical limits are doubles, each with its own unit getter.
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;

protected:
    ~IMicroControllerPinhole() = default;
};

struct IDrvJuvet1Pinhole : IMicroControllerPinhole<IDrvMicroControllerDevice> {
protected:
    ~IDrvJuvet1Pinhole() = default;
};

// Shares its base with IDrvJuvet1Pinhole as a sibling. A pointer to the first pinhole interface
// cannot refer to this one, but one to IMicroControllerPinhole<IDrvMicroControllerDevice> covers
// both.
struct IDrvJuvet2Pinhole : IMicroControllerPinhole<IDrvMicroControllerDevice> {
    virtual HRESULT get_DeviceState(BSTR* state) = 0;

protected:
    ~IDrvJuvet2Pinhole() = default;
};

// Needed although the interface has no members: generic code looks up the IID and the table by
// this exact type, and a specialisation for the base class does not apply to a derived one.
template <> struct CLComInterface<ISpectrumAnalyzer> {
    static constexpr const IID& kIid = IID_ISpectrumAnalyzer;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSpectrumAnalyzerSimulator> {
    static constexpr const IID& kIid = IID_IDrvSpectrumAnalyzerSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSpectrumAnalyzerAvantes> {
    static constexpr const IID& kIid = IID_IDrvSpectrumAnalyzerAvantes;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPanelBox> {
    static constexpr const IID& kIid = IID_IDrvPanelBox;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPanelBoxUSB> {
    static constexpr const IID& kIid = IID_IDrvPanelBoxUSB;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<IDrvMicroControllerDevice> {
    static constexpr const IID& kIid = IID_IDrvMicroControllerDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The two pinholes have separate specialisations because their IIDs differ, and the second table
// has one entry more.
template <> struct CLComInterface<IDrvJuvet1Pinhole> {
    static constexpr const IID& kIid = IID_IDrvJuvet1Pinhole;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet2Pinhole> {
    static constexpr const IID& kIid = IID_IDrvJuvet2Pinhole;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> PeripheralDriverInterfaceInfos();
// The base of the interfaces of the devices on a micro-controller board.
extern const platform::com::InterfaceInfo kMicroControllerDeviceInterface;
