/*
 * Declares the abstract interface through which a client reads and sets an objective's properties,
 * and ties it to an IID and a dispatch table. An implementation overrides the getters and setters,
 * while CLComInterface<IObjective> gives generic code the IID and the table that leads from a
 * dispatch ID to one of these methods. A property is a get_ method with an out pointer, joined by
 * a put_ method where it can be written, and the result of each call is reported through its
 * HRESULT.
 */
#pragma once
// The dispatch interface of the objective device: ILogicalDevice's members, then the objective's optical
// data, its units and the choice lists of its UV flag and UV lenses.

#include "automation/core/DeviceInterfaces.h"

struct IObjective : ILogicalDevice {
    virtual HRESULT get_Type(BSTR* value) = 0;
    virtual HRESULT put_Type(BSTR value) = 0;
    virtual HRESULT get_Magnification(double* value) = 0;
    virtual HRESULT put_Magnification(double value) = 0;
    virtual HRESULT get_NumericalAperture(double* value) = 0;
    virtual HRESULT put_NumericalAperture(double value) = 0;
    virtual HRESULT get_FreeWorkingDistance(double* value) = 0;
    virtual HRESULT put_FreeWorkingDistance(double value) = 0;
    // The unit has no setter: a client reads it together with the number to interpret it. The two
    // resolutions follow the same pattern, while FocusDepth and FocusOffset have no unit getter.
    virtual HRESULT get_FreeWorkingDistance_Unit(BSTR* value) = 0;
    virtual HRESULT get_Immersion(BSTR* value) = 0;
    virtual HRESULT put_Immersion(BSTR value) = 0;
    virtual HRESULT get_OrderNumber(LONG* value) = 0;
    virtual HRESULT put_OrderNumber(LONG value) = 0;
    virtual HRESULT get_UV(LONG* value) = 0;
    virtual HRESULT put_UV(LONG value) = 0;
    // The choices travel in a VARIANT although the UV value itself is a LONG; the two UV lens
    // properties pair the same kind of list with BSTR values.
    virtual HRESULT get_UV_Choices(VARIANT* value) = 0;
    virtual HRESULT get_ColorRef(LONG* value) = 0;
    virtual HRESULT put_ColorRef(LONG value) = 0;
    virtual HRESULT get_CoverGlass(BSTR* value) = 0;
    virtual HRESULT put_CoverGlass(BSTR value) = 0;
    virtual HRESULT get_Technique(BSTR* value) = 0;
    virtual HRESULT put_Technique(BSTR value) = 0;
    virtual HRESULT get_ResolutionXY(double* value) = 0;
    virtual HRESULT put_ResolutionXY(double value) = 0;
    virtual HRESULT get_ResolutionXY_Unit(BSTR* value) = 0;
    virtual HRESULT get_ResolutionXZ(double* value) = 0;
    virtual HRESULT put_ResolutionXZ(double value) = 0;
    virtual HRESULT get_ResolutionXZ_Unit(BSTR* value) = 0;
    virtual HRESULT get_UVLensOld(BSTR* value) = 0;
    virtual HRESULT put_UVLensOld(BSTR value) = 0;
    virtual HRESULT get_UVLensOld_Choices(VARIANT* value) = 0;
    virtual HRESULT get_UVLensNew(BSTR* value) = 0;
    virtual HRESULT put_UVLensNew(BSTR value) = 0;
    virtual HRESULT get_UVLensNew_Choices(VARIANT* value) = 0;
    virtual HRESULT get_RelBrightness(double* value) = 0;
    virtual HRESULT put_RelBrightness(double value) = 0;
    virtual HRESULT get_FocusDepth(double* value) = 0;
    virtual HRESULT put_FocusDepth(double value) = 0;
    virtual HRESULT get_FocusOffset(double* value) = 0;
    virtual HRESULT put_FocusOffset(double value) = 0;
    virtual HRESULT get_PhaseRing(BSTR* value) = 0;
    virtual HRESULT put_PhaseRing(BSTR value) = 0;
    virtual HRESULT get_ICPrism(BSTR* value) = 0;
    virtual HRESULT put_ICPrism(BSTR value) = 0;
    virtual HRESULT get_Description(BSTR* value) = 0;
    virtual HRESULT put_Description(BSTR value) = 0;

protected:
    // Being protected, the destructor keeps code outside the hierarchy from deleting an objective
    // through an IObjective pointer.
    ~IObjective() = default;
};

template <> struct CLComInterface<IObjective> {
    static constexpr const IID& kIid = IID_IObjective;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The extern matters: a namespace-scope const has internal linkage by default, so without it other
// units could not share one object.
extern const platform::com::InterfaceInfo kIObjectiveInterface;
