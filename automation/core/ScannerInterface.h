#pragma once
// The dispatch interface "Scanner": the scan control of the scanner model.

#include "automation/core/ComAutomationHelper.h"

// The scan engine's states.
enum EScanState : int32_t { eScanIdle = 0, eScanContinuous = 1, eScanSingle = 2, eScanSeries = 3 };

struct Scanner : IDispatch {
    virtual HRESULT StartContinuousScan() = 0;
    virtual HRESULT StartSeriesScan(BOOL waitForEnd) = 0;
    virtual HRESULT StartSingleScan(BOOL waitForEnd) = 0;
    virtual HRESULT StopScan() = 0;
    virtual HRESULT GetScanState(EScanState* state) = 0;

protected:
    ~Scanner() = default;
};

template <> struct CLComInterface<Scanner> {
    static constexpr const IID& kIid = IID_Scanner;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Scanner's line of the program's type library.
extern const platform::com::InterfaceInfo kScannerInterface;
