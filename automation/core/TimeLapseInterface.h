#pragma once
// The dispatch interface "TimeLapse" of the job list: lapses by their 1-based index among the time-lapse
// jobs, with the type library's duration unit.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/TimeUnit.h"
#include "automation/core/VirtualScannerSettingsStore.h"

inline constexpr IID IID_TimeLapse = {
    0x19FF7409, 0xC0A8, 0x49FE, {0x85, 0x3E, 0xED, 0xDF, 0x9B, 0x33, 0x86, 0x32}};
inline constexpr GUID GUID_ETUnit = {
    0x80B91AEE, 0x7958, 0x4B53, {0xA4, 0xF2, 0x55, 0x5F, 0x58, 0xE9, 0x07, 0x38}};

// Members in the order of the interface. Each answers S_FALSE for a lapse that does not exist.
struct TimeLapse : IDispatch {
    virtual HRESULT Start(LONG lapse) = 0;
    virtual HRESULT Define(LONG lapse) = 0;
    virtual HRESULT Undefine(LONG lapse) = 0;
    virtual HRESULT Apply(LONG lapse) = 0;
    virtual HRESULT EnableBleach(LONG lapse, BOOL enable) = 0;
    virtual HRESULT EnableBleachDialog(LONG lapse, BOOL enable) = 0;
    virtual HRESULT SetPause(LONG lapse, double pause, ETUnit unit) = 0;
    virtual HRESULT SetContinue(LONG lapse, LONG toContinue) = 0;
    virtual HRESULT SetInputTrigger(LONG lapse, ETriggerQualifier qualifier) = 0;
    virtual HRESULT SetOutputTrigger(LONG lapse, ETriggerQualifier qualifier) = 0;
    virtual HRESULT Load(BSTR path) = 0;
    virtual HRESULT Save(BSTR path) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT ActivateInputTriggers(BOOL enable) = 0;
    virtual HRESULT AddLapse(LONG* lapse) = 0;
    virtual HRESULT LapseCount(LONG* count) = 0;
    virtual HRESULT GetContinue(LONG lapse, LONG* toContinue) = 0;

protected:
    ~TimeLapse() = default;
};

template <> struct CLComInterface<TimeLapse> {
    static constexpr const IID& kIid = IID_TimeLapse;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its lines of the program's type library.
extern const platform::com::InterfaceInfo kTimeLapseInterface;
extern const platform::com::EnumInfo kTimeUnitEnum;
