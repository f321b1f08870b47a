#pragma once
// The dispatch interfaces of the beam splitter's drivers: the crystal controllers (serial CTI, in-house,
// CTI through the AOTF access library), the simulated crystal and the simulated AOTF.
//
// Rows of alike members (the calibration fields LaserlineA ... TempH, the per-line LaserLine0 ...
// PhysicalChannel9_Choices) are each served by one member function that takes the row's index first.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/SerialDeviceInterfaces.h"

// The fields of one calibration record as the automation members name them, in dispatch-id order.
enum ECalibrationField : LONG {
    kCalLaserline,
    kCalFreq1,
    kCalFreq2,
    kCalPower1,
    kCalPower2,
    kCalTemp,
    kCalFieldCount
};
inline constexpr LONG kCalibrationRecordCount = 8;

// Laserline and the amplitudes are integers, the frequencies and the coefficient doubles.
constexpr bool IsCalibrationLongField(LONG field) {
    return field == kCalLaserline || field == kCalPower1 || field == kCalPower2;
}

// A calibration member's index: record (line A = 0) times the field count plus the field.
constexpr LONG CalibrationIndex(LONG record, ECalibrationField field) {
    return record * kCalFieldCount + field;
}

template <class Base> struct IWelvarCrystalController : Base {
    virtual HRESULT get_CrystalID(LONG* value) = 0;
    virtual HRESULT put_CrystalID(LONG value) = 0;
    virtual HRESULT get_ChannelMax(LONG* value) = 0;
    virtual HRESULT get_FreqMin(double* value) = 0;
    virtual HRESULT put_FreqMin(double value) = 0;
    virtual HRESULT get_FreqMax(double* value) = 0;
    virtual HRESULT put_FreqMax(double value) = 0;
    virtual HRESULT get_PowerMin(LONG* value) = 0;
    virtual HRESULT put_PowerMin(LONG value) = 0;
    virtual HRESULT get_PowerMax(LONG* value) = 0;
    virtual HRESULT put_PowerMax(LONG value) = 0;
    virtual HRESULT get_TempUpdateThreshold(double* value) = 0;
    virtual HRESULT put_TempUpdateThreshold(double value) = 0;
    virtual HRESULT get_TempSensorChannel(LONG* value) = 0;
    virtual HRESULT put_TempSensorChannel(LONG value) = 0;
    // The calibration members, by CalibrationIndex: Laserline and Power fields as integers, the others
    // as doubles.
    virtual HRESULT get_CalibrationLong(LONG index, LONG* value) = 0;
    virtual HRESULT put_CalibrationLong(LONG index, LONG value) = 0;
    virtual HRESULT get_CalibrationDouble(LONG index, double* value) = 0;
    virtual HRESULT put_CalibrationDouble(LONG index, double value) = 0;

protected:
    ~IWelvarCrystalController() = default;
};

template <class Base> struct IWelvarSerialController : IWelvarCrystalController<Base> {
    virtual HRESULT get_TestDelay1(LONG* value) = 0;
    virtual HRESULT put_TestDelay1(LONG value) = 0;
    virtual HRESULT get_TestDelay2(LONG* value) = 0;
    virtual HRESULT put_TestDelay2(LONG value) = 0;

protected:
    ~IWelvarSerialController() = default;
};

struct IDrvAOTFControllerCTI : IWelvarCrystalController<IPhysicalDevice> {
protected:
    ~IDrvAOTFControllerCTI() = default;
};

struct IDrvWelvarControllerCTI : IWelvarSerialController<IDrvV24Device> {
protected:
    ~IDrvWelvarControllerCTI() = default;
};

struct IDrvWelvarController : IWelvarSerialController<IDrvV24Device> {
protected:
    ~IDrvWelvarController() = default;
};

struct IDrvAotfCrystalSimulator : IPhysicalDevice {
    virtual HRESULT get_CrystalID(LONG* value) = 0;
    virtual HRESULT put_CrystalID(LONG value) = 0;
    virtual HRESULT get_ChannelMax(LONG* value) = 0;
    virtual HRESULT put_ChannelMax(LONG value) = 0;

protected:
    ~IDrvAotfCrystalSimulator() = default;
};

inline constexpr LONG kSimulatedAotfLineCount = 10;

struct IDrvAotfSimulator : IPhysicalDevice {
    virtual HRESULT get_IntensityMin(LONG* value) = 0;
    virtual HRESULT put_IntensityMin(LONG value) = 0;
    virtual HRESULT get_IntensityMax(LONG* value) = 0;
    virtual HRESULT put_IntensityMax(LONG value) = 0;
    virtual HRESULT get_AotfType(LONG* value) = 0;
    virtual HRESULT put_AotfType(LONG value) = 0;
    virtual HRESULT get_AotfType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_NumberOfLaserLines(LONG* value) = 0;
    // LaserLine0 ... 9, their units, PhysicalChannel0 ... 9 and their choices, by line.
    virtual HRESULT get_LaserLineOf(LONG line, LONG* value) = 0;
    virtual HRESULT put_LaserLineOf(LONG line, LONG value) = 0;
    virtual HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) = 0;
    virtual HRESULT get_PhysicalChannelOf(LONG line, LONG* value) = 0;
    virtual HRESULT put_PhysicalChannelOf(LONG line, LONG value) = 0;
    virtual HRESULT get_PhysicalChannelChoicesOf(LONG line, VARIANT* choices) = 0;

protected:
    ~IDrvAotfSimulator() = default;
};

template <> struct CLComInterface<IDrvAOTFControllerCTI> {
    static constexpr const IID& kIid = IID_IDrvAOTFControllerCTI;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvWelvarControllerCTI> {
    static constexpr const IID& kIid = IID_IDrvWelvarControllerCTI;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvWelvarController> {
    static constexpr const IID& kIid = IID_IDrvWelvarController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvAotfCrystalSimulator> {
    static constexpr const IID& kIid = IID_IDrvAotfCrystalSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvAotfSimulator> {
    static constexpr const IID& kIid = IID_IDrvAotfSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> BeamSplitterInterfaceInfos();
