/*
 * Declares the two interfaces as abstract structs and links each, through its CLComInterface
 * specialization, to its interface id and dispatch table. The tables and type-library descriptions
 * are defined in the source file and have to follow the signatures here.
 */
#pragma once
// The dispatch interfaces of the microscope stand, "Microscope" and "PFN", and the tube exits they
// switch.

#include "automation/hardware/StageInterfaces.h"

// The fixed 32-bit base matches the VT_I4 under which SwitchTubeExit takes the value. The numbers
// are published in the type library, so existing ones should not be renumbered.
enum EMicroscopeTubeExitType : int32_t {
    eScanPort = 1,
    eVisualPort = 2,
    eCameraPort = 3,
    eMPScanPort = 4,
    eUserPort = 5,
    eUnknownPort = 100,
};

struct Microscope : IDispatch {
    virtual HRESULT get_Stage(Stage** stage) = 0;
    virtual HRESULT GetActiveSlot(LONG* slot) = 0;
    virtual HRESULT SetActiveSlot(LONG slot, BOOL turn) = 0;
    virtual HRESULT get_SlotCount(LONG* count) = 0;
    virtual HRESULT StartFastAF(LONG numberOfSamples) = 0;
    virtual HRESULT SwitchTubeExit(EMicroscopeTubeExitType exit) = 0;

protected:
    // Not virtual and protected, so holders use Release and cannot delete through the interface.
    ~Microscope() = default;
};

struct PFN : IDispatch {
    virtual HRESULT SetEnv(BSTR inCommand, BSTR* outCommand) = 0;

protected:
    ~PFN() = default;
};

template <> struct CLComInterface<Microscope> {
    static constexpr const IID& kIid = IID_Microscope;
    static std::span<const platform::com::DispatchEntry> Table();
};
// kIid is a reference to IID_PFN, not a copy.
template <> struct CLComInterface<PFN> {
    static constexpr const IID& kIid = IID_PFN;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
extern const platform::com::InterfaceInfo kMicroscopeInterface;
extern const platform::com::InterfaceInfo kPFNInterface;
extern const platform::com::EnumInfo kMicroscopeTubeExitTypeEnum;
