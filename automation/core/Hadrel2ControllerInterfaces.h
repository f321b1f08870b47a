/*
 * Declares the abstract interfaces that controller classes implement and ties each one to its IID
 * and dispatch table through a CLComInterface specialisation. Both generations derive from the
 * shared interface, so code that needs only the common members can work with either through
 * IDrvHadrel2Controller.
 */
#pragma once
// The dispatch interfaces of the Hadrel2 scan-head controllers: the members both generations share
// (IDrvHadrel2Controller), the second generation's versions, sequencer and crystal calibration
// (IDrvHadrel2ControllerV2) and the first generation's, which adds none (IDrvHadrel2ControllerV1).

#include "automation/core/DeviceInterfaces.h"

// The order of the virtual methods fixes the binary layout that callers through the interface rely
// on, so reordering or inserting one breaks callers that are not rebuilt. Results come back
// through the pointer argument, and the HRESULT carries success or failure.
struct IDrvHadrel2Controller : IPhysicalDevice {
    virtual HRESULT get_Controller(IDispatch** transport) = 0;
    virtual HRESULT put_Controller(IDispatch* transport) = 0;
    virtual HRESULT get_Controller_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SCSIVendor(BSTR* value) = 0;
    virtual HRESULT put_SCSIVendor(BSTR value) = 0;
    virtual HRESULT get_SCSIProduct(BSTR* value) = 0;
    virtual HRESULT put_SCSIProduct(BSTR value) = 0;
    virtual HRESULT get_PhaseDevMin(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMin(LONG value) = 0;
    virtual HRESULT get_PhaseDevMax(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMax(LONG value) = 0;
    virtual HRESULT get_SpeedDevMin(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMin(LONG value) = 0;
    virtual HRESULT get_SpeedDevMax(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMax(LONG value) = 0;
    virtual HRESULT get_Revision(BSTR* value) = 0;
    virtual HRESULT get_InternalMagnification(double* value) = 0;
    virtual HRESULT put_InternalMagnification(double value) = 0;
    virtual HRESULT get_SystemType(LONG* value) = 0;
    virtual HRESULT put_SystemType(LONG value) = 0;
    virtual HRESULT get_SystemType_Choices(VARIANT* choices) = 0;

protected:
    // Protected and not virtual: an object cannot be deleted through an interface pointer.
    ~IDrvHadrel2Controller() = default;
};

// Its methods follow the shared ones in the layout, so a method added to the base shifts all of
// these.
struct IDrvHadrel2ControllerV2 : IDrvHadrel2Controller {
    virtual HRESULT get_FPGA0_Version(LONG* value) = 0;
    virtual HRESULT get_FPGA1_Version(LONG* value) = 0;
    virtual HRESULT get_FPGA2_Version(LONG* value) = 0;
    virtual HRESULT get_Sequencer_State(LONG* value) = 0;
    virtual HRESULT put_Sequencer_State(LONG value) = 0;
    virtual HRESULT AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2, LONG par3) = 0;
    virtual HRESULT AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) = 0;
    // The automation method "SaveAotfCrystalCalibration".
    virtual HRESULT InvokeSaveAotfCrystalCalibration() = 0;

protected:
    ~IDrvHadrel2ControllerV2() = default;
};

// Adds no method, but must be a type of its own because IID and table are looked up by type.
struct IDrvHadrel2ControllerV1 : IDrvHadrel2Controller {
protected:
    ~IDrvHadrel2ControllerV1() = default;
};

// kIid is a reference to the global IID, not a copy. Table returns the inherited entries together
// with the interface's own.
template <> struct CLComInterface<IDrvHadrel2Controller> {
    static constexpr const IID& kIid = IID_IDrvHadrel2Controller;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvHadrel2ControllerV2> {
    static constexpr const IID& kIid = IID_IDrvHadrel2ControllerV2;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvHadrel2ControllerV1> {
    static constexpr const IID& kIid = IID_IDrvHadrel2ControllerV1;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> Hadrel2ControllerInterfaceInfos();
