/*
 * Declares the laser driver interfaces and the board interface, and gives each the IID and
 * dispatch table under which it is published. IDrvLaser extends IPhysicalDevice directly, whereas
 * the two tunable lasers reach IDrvV24Device through a common C++ base. That base has no IID or
 * CLComInterface specialisation here, so clients see its members only as part of the two concrete
 * interfaces.
 */
#pragma once
// The dispatch interfaces of the laser drivers (the generic laser and the two serial tunable lasers) and
// of the first-generation micro-controller board.

#include "automation/core/SerialDeviceInterfaces.h"

inline constexpr IID IID_IDrvLaser = {
    0x877D76A0, 0x210F, 0x4D9C, {0xB0, 0x84, 0x9D, 0x53, 0x61, 0x98, 0x00, 0xBE}};
inline constexpr IID IID_IDrvLaserChamaleon = {
    0x0700E335, 0x5DCA, 0x4ABC, {0xA0, 0xD0, 0xA9, 0x00, 0xFF, 0x4D, 0xC4, 0x8C}};
inline constexpr IID IID_IDrvLaserMaiTai = {
    0x49291B53, 0x13B1, 0x4E0B, {0x98, 0x15, 0x84, 0x31, 0x1B, 0xDE, 0x87, 0x6B}};
inline constexpr IID IID_IDrvMicroControllerV1 = {
    0x9C157BFD, 0x4D19, 0x4294, {0xBD, 0x32, 0x4A, 0xC5, 0x91, 0x46, 0x20, 0x74}};

struct IDrvLaser : IPhysicalDevice {
    virtual HRESULT get_LaserName(BSTR* name) = 0;
    virtual HRESULT put_LaserName(BSTR name) = 0;

protected:
    ~IDrvLaser() = default;
};

// The members both serial tunable lasers have; the poll period is given in steps of 100 ms.
struct ITunableSerialLaser : IDrvV24Device {
    // Declared separately from IDrvLaser's pair of the same name: the two interfaces are not
    // related below their device bases, so a tunable laser is not an IDrvLaser.
    virtual HRESULT get_LaserName(BSTR* name) = 0;
    virtual HRESULT put_LaserName(BSTR name) = 0;
    virtual HRESULT get_WavelengthMin(LONG* value) = 0;
    virtual HRESULT put_WavelengthMin(LONG value) = 0;
    virtual HRESULT get_WavelengthMax(LONG* value) = 0;
    virtual HRESULT put_WavelengthMax(LONG value) = 0;
    virtual HRESULT get_PollFrequency(LONG* value) = 0;
    virtual HRESULT put_PollFrequency(LONG value) = 0;
    virtual HRESULT get_PollFrequency_Unit(BSTR* unit) = 0;
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* choices) = 0;

protected:
    ~ITunableSerialLaser() = default;
};

// Empty because the shared base already declares the members; the distinct type selects its own
// IID and table.
struct IDrvLaserChamaleon : ITunableSerialLaser {
protected:
    ~IDrvLaserChamaleon() = default;
};

struct IDrvLaserMaiTai : ITunableSerialLaser {
protected:
    ~IDrvLaserMaiTai() = default;
};

// Adds nothing to its base but an identity of its own.
struct IDrvMicroControllerV1 : IDrvV24MicroControllerBase {
protected:
    ~IDrvMicroControllerV1() = default;
};

// Table is only declared here; a new interface needs a definition in the source file and a line in
// LaserDriverInterfaceInfos as well.
template <> struct CLComInterface<IDrvLaser> {
    static constexpr const IID& kIid = IID_IDrvLaser;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvLaserChamaleon> {
    static constexpr const IID& kIid = IID_IDrvLaserChamaleon;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvLaserMaiTai> {
    static constexpr const IID& kIid = IID_IDrvLaserMaiTai;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvMicroControllerV1> {
    static constexpr const IID& kIid = IID_IDrvMicroControllerV1;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> LaserDriverInterfaceInfos();
