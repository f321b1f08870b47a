#pragma once
// The process-wide bleach execution: bleaches the regions of its bleach configuration one after the
// other, parking the scan mirrors on each for its bleach time. It owns the actuators it parks and the
// waiter that holds a bleach time, tells the bus when a run is active and which ROI comes next, and takes
// stop requests from other threads.

#include "automation/support/BleachActuators.h"
#include "automation/support/Waiter.h"
#include "foundation/LPublisher.h"
#include "platform/classlib/CString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CBleachConfigurator;
class CBleachInterface;
class CInstrumentSettingsMask;
class CScannerSetting;

class CBleacher : public CLPublisher {
public:
    CBleacher();
    CBleacher(const CBleacher&) = delete;
    CBleacher& operator=(const CBleacher&) = delete;
    ~CBleacher() override;

    // Made on first use.
    static CBleacher* GetInstance();
    // Deletes the bleacher, if there is one; the next GetInstance makes a new one without actuators.
    // Always true.
    static bool ReleaseInstance();

    // Attaches the tree's scan actuators and links the waiter to the stop flag; runs need both. True.
    bool Initialize();
    bool IsBleaching() const { return m_bBleaching; }
    // Asks a running bleach to stop: sets the flag and wakes the waiter, nothing else.
    void Abort();
    bool IsStopRequested() const { return m_bStopRequested; }
    // The bleach configuration's on/off switch.
    bool IsBleachEnabled() const;

    // Before a run: the actuators' current positions saved, then their bleach activation.
    void PrepareActuators();
    // After a run: the actuators back at their saved positions.
    void RestoreActuators();
    // TM_SCN_BleachState with the current state; no reference is kept.
    void PublishState();
    // TM_SCN_BleachROIState with the ROI's position from 0; no reference is kept.
    void PublishRoiState(int32_t index);

    // The calling order every run follows. The stop flag is cleared; a run that may not start ends
    // there, publishing nothing. Otherwise the state true is published, the actuators are prepared, and
    // the ROIs are bleached in order while no stop is requested (each announced first when asked); then
    // the actuators are restored and the state false is published. When a step throws after the
    // preparation, the actuators are restored all the same (a failing restore is logged), the state
    // false is published and the error passes on. Answers whether the run started.
    bool ExecuteRun(bool mayStart, int32_t roiCount, bool announceRois,
                    const std::function<void(int32_t)>& bleachRoi);

    // Hand the record to the bleach configuration while a scanner-setting record is written or read;
    // both answer true.
    bool WriteSetting(CScannerSetting& setting);
    bool ReadSetting(CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    // Whether the bleach configuration wrote its bleach point list to the file.
    bool SaveBleachFile(const CString& path);

    CBleachConfigurator& GetConfigurator() { return *m_pConfigurator; }
    CBleachInterface& GetInterface() { return *m_pInterface; }
    CWaiter<int32_t>& GetWaiter() { return m_Waiter; }
    CBleachActuators& GetActuators() { return *m_pActuators; }

private:
    // Restores the actuators on a run's way out by error; the restore's own error is only logged.
    void RestoreAfterFailure();
    // The state false, published.
    void EndRun();

    std::atomic<bool> m_bBleaching{false};
    std::atomic<bool> m_bStopRequested{false};
    CWaiter<int32_t> m_Waiter;
    // Declared so that the facade goes first, then the configuration, then the actuators.
    std::unique_ptr<CBleachActuators> m_pActuators;
    std::unique_ptr<CBleachConfigurator> m_pConfigurator;
    std::unique_ptr<CBleachInterface> m_pInterface;
};
