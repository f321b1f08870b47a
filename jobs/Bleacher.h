#pragma once
// The process-wide bleach execution: bleaches the regions of its bleach configuration one after the
// other, parking the scan mirrors on each and opening the scan path for its bleach time. It owns the
// configuration, the actuators it parks and the waiter that holds a bleach time, tells the bus when a
// run is active and which ROI comes next, and takes stop requests from other threads. Its static
// operations are the one road of the commands, dialogs and models to the bleach configuration.

#include "automation/support/BleachActuators.h"
#include "automation/support/Waiter.h"
#include "foundation/LPublisher.h"
#include "platform/classlib/CString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBleachConfigurator;
class CBleachInterface;
class CInstrumentSettingsMask;
class CROIContainer;
class CROIs;
class CScannerSetting;
struct SBleachRecord;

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
    // The point measurement's stop: the same request as Abort.
    void AbortBleach() { Abort(); }

    // One run over every bleach ROI in container order: each gets its own setting (shutters and AOTFs)
    // applied, the beam parked on it and the scan path opened for its bleach time. Without ROIs it
    // answers true at once, publishing nothing. Afterwards, and on every way out by error, the scan path
    // is closed, the scan mode applied again and the mirrors put back before the state false is
    // published; the error then passes on. True.
    bool Bleach();

    // The point measurement: one run over the bleach ROIs, each announced before its bleach, with the
    // pixel offset added to every ROI's park position and the controller's AOTF trigger output line set
    // for the run. After each point the run waits until the controller's FCS trigger reads the input
    // line's bit (nothing for -1): the FCS unit has finished that point. Returns when the run has ended
    // or was aborted; the output line is cleared on every way out. True.
    bool RunPointBleach(LONG aotfTriggerLine, LONG triggerInputLine, double offsetX, double offsetY);

    // Before a run: the field centre of the bleach ROIs from the mirrors, the actuators' current
    // positions saved, then their bleach activation.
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
    // the scan is restored where asked, the actuators too, and the state false is published. When a
    // step throws after the preparation, both are restored all the same (a failing restore is logged),
    // the state false is published and the error passes on. Answers whether the run started.
    bool ExecuteRun(bool mayStart, int32_t roiCount, bool announceRois,
                    const std::function<void(int32_t)>& bleachRoi,
                    const std::function<void()>& restoreScan = {});

    // Hand the record to the bleach configuration while a scanner-setting record is written or read;
    // both answer true.
    bool WriteSetting(CScannerSetting& setting);
    bool ReadSetting(CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    // The bleach point list: true when written, else the write error with the path.
    bool SaveBleachFile(const CString& path);
    // Rebuilds the bleach ROIs from the file for an image of that size; the file's errors pass on, the
    // ROIs then unchanged. True.
    bool LoadBleachFile(const CString& path, LONG imageWidth, LONG imageHeight);

    // The bleach operations of the commands, dialogs and models, on the singleton's bleach interface;
    // results pass on unchanged.
    // Switches bleaching and refreshes the user interface; the previous state.
    static bool EnableBleach(bool on);
    static bool IsBleachEnabled();
    // A square xy scan whose field can still move every way, ROI scan off.
    static bool CanBleach();
    // The active image window shows an image.
    static bool HasActiveImage();
    static CROIContainer* GetBleachRois();
    static bool DeleteBleachRois();
    static bool SetBleachRois(const CROIs& rois);
    static bool AddBleachRois(const CROIs& rois);
    static bool GetSelectedBleachRecords(std::vector<SBleachRecord>& records);
    static LONG GetBleachIDs(std::vector<ULONG>& ids);
    // The record's identifier chooses the ROI.
    static bool GetBleachRecord(SBleachRecord& record);
    static bool SetBleachRecord(const SBleachRecord& record);
    static bool StoreCurrentSettingsInRois(const std::vector<ULONG>& ids);
    static bool ApplyRoiSettings(ULONG id);
    static bool HasOwnSettings(ULONG id);
    static void MarkBleachRoisChanged();

    CBleachConfigurator& GetConfigurator() { return *m_pConfigurator; }
    CBleachInterface& GetInterface() { return *m_pInterface; }
    CWaiter<int32_t>& GetWaiter() { return m_Waiter; }
    CBleachActuators& GetActuators() { return *m_pActuators; }

private:
    // One ROI of a run; its scan path is closed on every way out.
    void BleachRoi(ULONG id);
    // Waits, until a stop is requested, for the FCS trigger of a point run's input line.
    void AwaitFcsTrigger(LONG triggerInputLine);
    // Restores the scan and the actuators on a run's way out by error; a restore's own error is only
    // logged.
    void RestoreAfterFailure(const std::function<void()>& restoreScan);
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
