#pragma once
// The program's type library "Mirell 1.0 Type Library": the root interface IMirell, the event
// interface _IMirellEvents, their enumerations and the creatable class Mirell. Registered once at
// start-up, before the first automation call.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/InstrumentEnumerations.h"
#include "platform/com/TypeLib.h"

// Interfaces of models that arrive with later issues are handed out as IDispatch.
struct IMirell : IDispatch {
    virtual HRESULT get_Application(IMirell** application) = 0;
    virtual HRESULT get_Hardware(IDispatch** hardware) = 0;
    virtual HRESULT get_HardwareTree(IDispatch** tree) = 0;
    virtual HRESULT get_Scanner(IDispatch** scanner) = 0;
    virtual HRESULT get_Bleacher(IDispatch** bleacher) = 0;
    virtual HRESULT get_TimeLapse(IDispatch** timeLapse) = 0;
    virtual HRESULT get_IsInitialized(BOOL* initialized) = 0;
    // The model operations of the same names clash with these in C++; the type library names them
    // Initialize and DeInitialize.
    virtual HRESULT raw_Initialize() = 0;
    virtual HRESULT raw_DeInitialize() = 0;
    virtual HRESULT LoadInstrumentParameterSetting(BSTR name, EUserGroup group) = 0;
    virtual HRESULT Beep() = 0;
    virtual HRESULT SaveInstrumentParameterSetting(BSTR name) = 0;
    virtual HRESULT SaveInstrumentParameterSettingAsFile(BSTR path) = 0;
    virtual HRESULT LoadInstrumentParameterSettingFromFile(BSTR path) = 0;
    virtual HRESULT GetActualInstrumentParameterSettingName(BSTR* name, EUserGroup* group) = 0;
    virtual HRESULT GetActualInstrumentParameterSettingFile(BSTR* path) = 0;
    virtual HRESULT get_Experiments(IDispatch** experiments) = 0;
    virtual HRESULT get_Version(BSTR* version) = 0;
    virtual HRESULT get_Path(BSTR* path) = 0;
    virtual HRESULT get_ActiveExperiment(IDispatch** experiment) = 0;
    virtual HRESULT get_ActiveImage(IDispatch** image) = 0;
    virtual HRESULT get_FullName(BSTR* name) = 0;
    virtual HRESULT get_ActiveWindow(IDispatch** window) = 0;
    virtual HRESULT get_ActiveImageWindow(IDispatch** window) = 0;
    virtual HRESULT get_Annotations(IDispatch** annotations) = 0;
    virtual HRESULT get_Visible(LONG* visible) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_ImageTool(IDispatch** imageTool) = 0;
    virtual HRESULT get_ContinueOnError(LONG* continueOnError) = 0;
    virtual HRESULT put_ContinueOnError(LONG continueOnError) = 0;
    virtual HRESULT ShowHWTree(LONG newVal) = 0;
    virtual HRESULT get_ServerNodes(IDispatch** serverNodes) = 0;

protected:
    ~IMirell() = default;
};

template <> struct CLComInterface<IMirell> {
    static constexpr const IID& kIid = IID_IMirell;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Dispatch ids of the events of _IMirellEvents.
enum EMirellEvent : DISPID {
    kOnPhase = 1,
    kOnDetectorVoltage = 2,
    kOnScanState = 3,
    kOnPanelBox = 4,
    kOnActorPos = 5,
    kOnZDrive = 6,
    kOnFrameReady = 7,
    kOn4PIShutter = 8,
    kOnGenericChangeMessage = 9,
    kOnServerNodes_ValueChanges = 10,
    kOnRemoveNodes = 11,
    kOnNewNodes = 12,
};

const platform::com::TypeLibInfo& MirellTypeLibrary();
void RegisterMirellTypeLibrary();
