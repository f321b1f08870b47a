/*
 * Declares the COM side of three galvanometer drivers through one template, so the property list
 * is written once and each driver adds only its base device interface and its own IID. A driver
 * class derives from its interface and implements the methods. The CLComInterface specialisations
 * then connect the interface type to its IID and to the dispatch table that maps dispids to those
 * methods. The type-library records are handed out separately by ScanHeadGalvoInterfaceInfos.
 */
#pragma once
// The dispatch interfaces of the Korvath, Gorvan4 and first-generation Hadrel2 galvanometer drivers,
// which share their members.

#include "automation/core/LineHeadControllerInterfaces.h"

inline constexpr IID IID_IDrvKorvathGalvoV1 = {
    0x13cf2092, 0x870e, 0x4258, {0xa2, 0x21, 0xeb, 0x47, 0x72, 0x45, 0x80, 0xfa}};
inline constexpr IID IID_IDrvGorvan4GalvoV1 = {
    0xa26f950a, 0xe2f4, 0x11d4, {0x8f, 0xc8, 0x00, 0xc0, 0x4f, 0xa1, 0x50, 0xda}};
inline constexpr IID IID_IDrvHadrel2Galvo = {
    0xe109c531, 0x02ee, 0x11d3, {0xa1, 0x7b, 0x00, 0xa0, 0x24, 0xa6, 0xe2, 0x46}};

// The vtable holds the slots of Base first and then these methods in the order written, so
// get_Type is the first slot after the base. Inserting or reordering a method shifts the later
// slots for every client compiled against the old layout. The choices and unit properties have a
// getter only.
template <class Base> struct IScanHeadGalvo : Base {
    virtual HRESULT get_Type(LONG* value) = 0;
    virtual HRESULT put_Type(LONG value) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_GainDevMin(LONG* value) = 0;
    virtual HRESULT put_GainDevMin(LONG value) = 0;
    virtual HRESULT get_GainDevMax(LONG* value) = 0;
    virtual HRESULT put_GainDevMax(LONG value) = 0;
    virtual HRESULT get_GainMin(double* value) = 0;
    virtual HRESULT put_GainMin(double value) = 0;
    virtual HRESULT get_GainMax(double* value) = 0;
    virtual HRESULT put_GainMax(double value) = 0;
    virtual HRESULT get_OffsetMin(double* value) = 0;
    virtual HRESULT put_OffsetMin(double value) = 0;
    virtual HRESULT get_OffsetMax(double* value) = 0;
    virtual HRESULT put_OffsetMax(double value) = 0;
    virtual HRESULT get_OffsetDevMin(LONG* value) = 0;
    virtual HRESULT put_OffsetDevMin(LONG value) = 0;
    virtual HRESULT get_OffsetDevMax(LONG* value) = 0;
    virtual HRESULT put_OffsetDevMax(LONG value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT put_PositionDevMin(LONG value) = 0;
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT put_PositionDevMax(LONG value) = 0;
    virtual HRESULT get_OffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_OffsetMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_DampingDelay(LONG* value) = 0;
    virtual HRESULT put_DampingDelay(LONG value) = 0;
    virtual HRESULT get_DampingDelay_Unit(BSTR* unit) = 0;

protected:
    // Protected, so code that holds an interface pointer cannot delete the object through it. It
    // is not declared virtual and so asks for no vtable slot of its own.
    ~IScanHeadGalvo() = default;
};

struct IDrvKorvathGalvoV1 : IScanHeadGalvo<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathGalvoV1() = default;
};
struct IDrvGorvan4GalvoV1 : IScanHeadGalvo<IDrvGorvan4ControllerV1Device> {
protected:
    ~IDrvGorvan4GalvoV1() = default;
};

struct IDrvHadrel2Galvo : IScanHeadGalvo<IDrvHadrel2ControllerV1Device> {
protected:
    ~IDrvHadrel2Galvo() = default;
};

template <> struct CLComInterface<IDrvKorvathGalvoV1> {
    static constexpr const IID& kIid = IID_IDrvKorvathGalvoV1;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvGorvan4GalvoV1> {
    static constexpr const IID& kIid = IID_IDrvGorvan4GalvoV1;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvHadrel2Galvo> {
    static constexpr const IID& kIid = IID_IDrvHadrel2Galvo;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadGalvoInterfaceInfos();
