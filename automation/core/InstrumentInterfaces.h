/*
 * Each interface adds its pure virtual methods to IDispatch, and a CLComInterface specialization
 * ties the type to its IID and dispatch table, so that templates can find both from the type
 * alone. Methods answer an HRESULT and return their values through pointers.
 */
#pragma once
// The dispatch interfaces of the instrument's sub-models: "Laser", "Spectrophotometer" and "Panelbox".

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/InstrumentEnumerations.h"

// The declaration order fixes the vtable slots, so inserting or reordering methods breaks callers
// built against the old layout.
struct Laser : IDispatch {
    // By COM convention the caller owns the returned BSTR and frees it with SysFreeString.
    virtual HRESULT get_LaserName(BSTR* name) = 0;
    virtual HRESULT get_PowerState(EPowerState* state) = 0;
    virtual HRESULT put_PowerState(EPowerState state) = 0;
    virtual HRESULT get_ShutterState(BOOL* open) = 0;
    virtual HRESULT put_ShutterState(BOOL open) = 0;
    virtual HRESULT get_OutputPower(double* power) = 0;
    virtual HRESULT get_WavelengthMin(LONG* wavelength) = 0;
    virtual HRESULT get_WavelengthMax(LONG* wavelength) = 0;
    virtual HRESULT get_Wavelength(LONG* wavelength) = 0;
    virtual HRESULT put_Wavelength(LONG wavelength) = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, and
    // lifetime stays with the reference count.
    ~Laser() = default;
};

struct Spectrophotometer : IDispatch {
    virtual HRESULT SetRange(EChannel channel, double left, double right) = 0;
    virtual HRESULT GetRange(EChannel channel, double* left, double* right) = 0;
    virtual HRESULT SetStain(EChannel channel, BSTR stainName) = 0;

protected:
    ~Spectrophotometer() = default;
};

struct Panelbox : IDispatch {
    // The group says whose folder the name refers to; the FromFile variant takes a path instead.
    virtual HRESULT LoadAssignment(BSTR name, EUserGroup group) = 0;
    virtual HRESULT LoadAssignmentFromFile(BSTR path) = 0;
    virtual HRESULT SaveAssignment(BSTR name) = 0;
    virtual HRESULT SaveAssignmentAsFile(BSTR path) = 0;
    virtual HRESULT GetActualAssignmentName(BSTR* name, EUserGroup* group) = 0;
    virtual HRESULT GetActualAssignmentFile(BSTR* path) = 0;
    virtual HRESULT SetPanelAssignment(EPanel panel, BSTR assignment) = 0;
    virtual HRESULT GetPanelAssignment(EPanel panel, BSTR* assignment) = 0;

protected:
    ~Panelbox() = default;
};

// kIid refers to the IID constant without copying it; Table hands out a view that the caller must
// not treat as its own storage.
template <> struct CLComInterface<Laser> {
    static constexpr const IID& kIid = IID_Laser;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<Spectrophotometer> {
    static constexpr const IID& kIid = IID_Spectrophotometer;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<Panelbox> {
    static constexpr const IID& kIid = IID_Panelbox;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, and those of EChannel, EPowerState, EPanel and EUserGroup.
extern const platform::com::InterfaceInfo kLaserInterface;
extern const platform::com::InterfaceInfo kSpectrophotometerInterface;
extern const platform::com::InterfaceInfo kPanelboxInterface;
extern const platform::com::EnumInfo kChannelEnum;
extern const platform::com::EnumInfo kPowerStateEnum;
extern const platform::com::EnumInfo kPanelEnum;
extern const platform::com::EnumInfo kUserGroupEnum;
