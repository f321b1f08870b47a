/*
 * A client walks down from ROISets: get_Item with a set identifier gives a ROISet, its get_ROIs
 * gives the ROIs collection, and get_Item there gives a single ROI to move, scale, size or delete.
 * The structs are purely abstract, so the behaviour lies with the classes that implement them. The
 * CLComInterface specialisations attach to each struct its IID and its dispatch table, which the
 * source file defines together with the type library data.
 */
#pragma once
// The dispatch interfaces through which clients reach an image window's ROI sets and their regions:
// ROISets, ROISet, ROIs and ROI, with the region shapes a client can add.

#include "automation/core/ComAutomationHelper.h"
#include "platform/com/Variant.h"

// The four interface ids differ only in their first field, 0x50D6DE31 to 0x50D6DE34. Clients
// identify the interfaces by them, so they have to stay as they are.
inline constexpr IID IID_ROISets = {
    0x50D6DE31, 0xA18E, 0x11D3, {0xBE, 0x15, 0x00, 0x10, 0x4B, 0x43, 0xE7, 0xC1}};
inline constexpr IID IID_ROISet = {
    0x50D6DE32, 0xA18E, 0x11D3, {0xBE, 0x15, 0x00, 0x10, 0x4B, 0x43, 0xE7, 0xC1}};
inline constexpr IID IID_ROIs = {
    0x50D6DE33, 0xA18E, 0x11D3, {0xBE, 0x15, 0x00, 0x10, 0x4B, 0x43, 0xE7, 0xC1}};
inline constexpr IID IID_ROI = {0x50D6DE34, 0xA18E, 0x11D3, {0xBE, 0x15, 0x00, 0x10, 0x4B, 0x43, 0xE7, 0xC1}};
inline constexpr GUID GUID_EROIType = {
    0x41DA3F53, 0x17E6, 0x4965, {0x9D, 0x42, 0x78, 0xC9, 0x90, 0xEF, 0xC6, 0x7F}};
inline constexpr GUID GUID_EROISet = {
    0x824AD5C6, 0x6AA5, 0x494A, {0xAD, 0xF1, 0x5B, 0xDC, 0x1A, 0x7B, 0x80, 0x3F}};

// The fixed 32-bit type lets a value travel as VT_I4, the type the library gives for Add's
// parameter.
enum EROIType : int32_t {
    eROITypeUnknown = 0,
    eLine = 1,
    eRect = 2,
    eEllipse = 3,
    ePolygon = 4,
    eRange = 5,
    ePoint = 6,
};

struct ROI : IDispatch {
    virtual HRESULT Delete() = 0;
    // Update: any value but 0 refreshes the window.
    virtual HRESULT Move(LONG x, LONG y, BOOL update) = 0;
    virtual HRESULT Scaling(double x, double y, BOOL update) = 0;
    virtual HRESULT Size(LONG x, LONG y, BOOL update) = 0;
    virtual HRESULT GetSize(LONG* x, LONG* y) = 0;
    virtual HRESULT GetPos(LONG* x, LONG* y) = 0;

protected:
    // Protected and not virtual: nobody can delete an object through the interface pointer, whose
    // lifetime is governed by AddRef and Release.
    ~ROI() = default;
};

struct ROIs : IDispatch {
    // By position from 1 (VT_I2, VT_I4) or by name (VT_BSTR).
    virtual HRESULT get_Item(VARIANT which, ROI** item) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // Hands back no region, only the HRESULT; a client that wants the new one has to ask the
    // collection for it.
    virtual HRESULT Add(EROIType type) = 0;
    // Clients know it as Clear: the table binds the id to the member pointer, so the C++ name may
    // differ.
    virtual HRESULT raw_Clear() = 0;
    virtual HRESULT Deselect() = 0;

protected:
    ~ROIs() = default;
};

struct ROISet : IDispatch {
    virtual HRESULT get_ROIs(ROIs** rois) = 0;

protected:
    ~ROISet() = default;
};

struct ROISets : IDispatch {
    // By the set's identifier (EROISet).
    virtual HRESULT get_Item(LONG id, ROISet** item) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;

protected:
    ~ROISets() = default;
};

// Has to be visible before code uses CLComInterface with this interface, since a specialisation
// must be declared before its first use.
template <> struct CLComInterface<ROI> {
    static constexpr const IID& kIid = IID_ROI;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ROIs> {
    static constexpr const IID& kIid = IID_ROIs;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ROISet> {
    static constexpr const IID& kIid = IID_ROISet;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ROISets> {
    static constexpr const IID& kIid = IID_ROISets;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library.
extern const platform::com::InterfaceInfo kROIInterface;
extern const platform::com::InterfaceInfo kROIsInterface;
extern const platform::com::InterfaceInfo kROISetInterface;
extern const platform::com::InterfaceInfo kROISetsInterface;
extern const platform::com::EnumInfo kROITypeEnum;
extern const platform::com::EnumInfo kROISetEnum;
