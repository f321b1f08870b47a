/*
 * Declares the abstract interfaces through which automation clients read and set the passive
 * items, and ties each to its identifier and its dispatch table. The interfaces extend
 * ILogicalDevice, directly or through ISlot, and each has a CLComInterface specialisation whose
 * kIid and Table belong to that interface alone. AfterLogicalDevice builds a table from an
 * interface's own entries, and the InterfaceInfo objects at the end are the matching descriptions.
 */
#pragma once
// The dispatch interfaces of the passive items of the hardware tree: filters (IFilter1), the slots of a
// changer (ISlot and its two kinds) and stains (IStain).

#include "automation/core/DeviceInterfaces.h"

#include <vector>

inline constexpr IID IID_IFilter1 = {
    0x919F4F92, 0x76EF, 0x11D1, {0x94, 0xEB, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_ISlot = {
    0x449E08F1, 0x76FE, 0x11D1, {0x94, 0xEB, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_IObjectiveSlot = {
    0x5C652601, 0xC314, 0x11D1, {0x94, 0xFF, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_IFilterSlot = {
    0x919F4F94, 0x76EF, 0x11D1, {0x94, 0xEB, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};

// The numeric and text properties come as get/put pairs, while the unit strings and Simple_Choices
// have only a getter, so a client cannot change the unit a number is given in through this
// interface.
struct IFilter1 : ILogicalDevice {
    virtual HRESULT get_InternalName(BSTR* value) = 0;
    virtual HRESULT put_InternalName(BSTR value) = 0;
    virtual HRESULT get_Type(BSTR* value) = 0;
    virtual HRESULT put_Type(BSTR value) = 0;
    virtual HRESULT get_WaveLength1(double* value) = 0;
    virtual HRESULT put_WaveLength1(double value) = 0;
    virtual HRESULT get_WaveLength2(double* value) = 0;
    virtual HRESULT put_WaveLength2(double value) = 0;
    virtual HRESULT get_WaveLength3(double* value) = 0;
    virtual HRESULT put_WaveLength3(double value) = 0;
    virtual HRESULT get_BandpassWidth(double* value) = 0;
    virtual HRESULT put_BandpassWidth(double value) = 0;
    virtual HRESULT get_Reflection(double* value) = 0;
    virtual HRESULT put_Reflection(double value) = 0;
    virtual HRESULT get_Transmission(double* value) = 0;
    virtual HRESULT put_Transmission(double value) = 0;
    virtual HRESULT get_WaveLength1_Unit(BSTR* unit) = 0;
    virtual HRESULT get_WaveLength2_Unit(BSTR* unit) = 0;
    virtual HRESULT get_WaveLength3_Unit(BSTR* unit) = 0;
    virtual HRESULT get_BandpassWidth_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Reflection_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Transmission_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Magnification(double* value) = 0;
    virtual HRESULT put_Magnification(double value) = 0;
    virtual HRESULT get_Simple(LONG* value) = 0;
    virtual HRESULT put_Simple(LONG value) = 0;
    virtual HRESULT get_Simple_Choices(VARIANT* choices) = 0;

protected:
    // Protected, so code that holds only an IFilter1 pointer cannot delete the object through it;
    // the other interfaces here follow the same rule.
    ~IFilter1() = default;
};

// The entry is passed as a plain IDispatch, so the signature does not say which kind of item a
// slot takes.
struct ISlot : ILogicalDevice {
    virtual HRESULT get_SlotEntry_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SlotEntry(IDispatch** entry) = 0;
    virtual HRESULT put_SlotEntry(IDispatch* entry) = 0;

protected:
    ~ISlot() = default;
};

// Adds no members; the separate type gives this kind of slot its own IID and its own
// CLComInterface specialisation, as IFilterSlot does for the other kind.
struct IObjectiveSlot : ISlot {
protected:
    ~IObjectiveSlot() = default;
};

struct IFilterSlot : ISlot {
protected:
    ~IFilterSlot() = default;
};

// ReadOnly is the one property with a setter; the spectrum's begin, end and step can only be read.
struct IStain : ILogicalDevice {
    virtual HRESULT get_SpectrumBegin(LONG* value) = 0;
    virtual HRESULT get_SpectrumEnd(LONG* value) = 0;
    virtual HRESULT get_SpectrumStepSize(LONG* value) = 0;
    virtual HRESULT get_ReadOnly(LONG* value) = 0;
    virtual HRESULT put_ReadOnly(LONG value) = 0;
    virtual HRESULT get_ReadOnly_Choices(VARIANT* choices) = 0;

protected:
    ~IStain() = default;
};

// An explicit specialisation is matched by exact type, so the one for ISlot does not serve
// IObjectiveSlot or IFilterSlot, and a new interface needs its own.
template <> struct CLComInterface<IFilter1> {
    static constexpr const IID& kIid = IID_IFilter1;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ISlot> {
    static constexpr const IID& kIid = IID_ISlot;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IObjectiveSlot> {
    static constexpr const IID& kIid = IID_IObjectiveSlot;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFilterSlot> {
    static constexpr const IID& kIid = IID_IFilterSlot;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IStain> {
    static constexpr const IID& kIid = IID_IStain;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The dispatch table of an interface that extends ILogicalDevice: its members, then the interface's own.
std::vector<platform::com::DispatchEntry>
AfterLogicalDevice(std::span<const platform::com::DispatchEntry> own);

extern const platform::com::InterfaceInfo kIFilter1Interface;
extern const platform::com::InterfaceInfo kISlotInterface;
extern const platform::com::InterfaceInfo kIObjectiveSlotInterface;
extern const platform::com::InterfaceInfo kIFilterSlotInterface;
extern const platform::com::InterfaceInfo kIStainInterface;
