#pragma once
// The scanner model: starts scans by selecting and starting the job list's button jobs, stops them at the
// scan engine, and answers whether the instrument is busy. It keeps no state of its own about a scan:
// every test asks the engine, the job list or the bleacher afresh.

#include "automation/core/Model.h"
#include "automation/core/ScannerInterface.h"

#include <chrono>
#include <functional>

class CModelJobs;

class CModelScanner : public CModel, public CLComAutomationHelper<Scanner> {
    DECLARE_DYNAMIC(CModelScanner)
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    explicit CModelScanner(CModelJobs& jobs);

    bool CanStartContinuousScan() const { return CanStart(1); }
    bool CanStartSingleScan() const { return CanStart(2); }
    bool CanStartSeriesScan() const { return CanStart(3); }
    // True while the engine scans or the bleacher bleaches: the test that refuses work while the
    // instrument is busy.
    bool IsScanRunning() const;
    // The engine's scan state: 0 idle, 1 continuous, 2 single, 3 series.
    LONG IsScanning() const;
    bool IsScanActive() const { return IsScanning() != 0; }
    // Starts the job selected beforehand for the active experiment; always true.
    bool StartScan(bool keepCurrentImage);
    // A flag of 0 drops the data of the scan; the engine's answer.
    bool StopScanning(LONG flag);
    void PrepareWaitForScanEnd();
    // Delivers the GUI queue until the started job has ended and no scan runs.
    void WaitForScanEnd();

    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Scanner. S_FALSE when unavailable; a failure is reported to the error root. A non-zero
    // waitForEnd waits.
    HRESULT StartContinuousScan() override;
    HRESULT StartSeriesScan(BOOL waitForEnd) override {
        return StartButtonJob(3, L"JOB_SCAN_SERIES", waitForEnd != 0);
    }
    HRESULT StartSingleScan(BOOL waitForEnd) override {
        return StartButtonJob(2, L"JOB_SCAN_SINGLE", waitForEnd != 0);
    }
    // Looks five times, half a second apart, for a scan that may still be starting; S_FALSE when none
    // was found.
    HRESULT StopScan() override;
    HRESULT GetScanState(EScanState* state) override;

    // Tests replace the pause between the looks of StopScan.
    void SetSleep(Sleep sleep) { m_sleep = std::move(sleep); }

private:
    bool CanStart(LONG kind) const;
    HRESULT StartButtonJob(LONG kind, const wchar_t* jobName, bool waitForEnd);

    CModelJobs& m_jobs;
    Sleep m_sleep;
};
