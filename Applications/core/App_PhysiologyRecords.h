#pragma once
// What the physiology application shares with the scan control of its job: the operator's commands and
// user modes, the block of the application's parameter ids, and the record that keeps the job and the
// paused-at frame for the program run.

#include "Applications/core/App_JobObservers.h"
#include "Applications/core/App_PersistentInformation.h"
#include "platform/wintypes.h"

#include <array>
#include <cstdint>
#include <vector>

// "DoCommand" of the physiology application.
enum EPhysiology_Command : int32_t {
    ePhysioCmdNone = 0,
    ePhysioCmdReport = 3,
    ePhysioCmdStop = 4,
    ePhysioCmdPause = 5,
    ePhysioCmdApply = 6,
    ePhysioCmdNewJob = 7,
    ePhysioCmdDeleteJob = 8,
    ePhysioCmdApplyHardwareToJob = 9,
    ePhysioCmdUserInput = 10,
    ePhysioCmdAdvanced = 11,
    ePhysioCmdBasic = 12,
    ePhysioCmdStart = 13,
    ePhysioCmdPrepare = 14,
    ePhysioCmdEndPrepare = 15,
};

// "UserMode": the basic or the advanced step.
enum EPhysiology_UserMode : int32_t { ePhysioUserModeBasic = 1, ePhysioUserModeAdvanced = 2 };

// The physiology application's parameter ids, in the order in which its validator adds them.
struct SPhysiologyParamIds {
    enum EIndex : size_t {
        eDoCommand,
        eScaleParam,
        eCurrentMeasurementID,
        eViewerImageDescription,
        eViewerImageDescription_Eff,
        eViewerImageDescription_Sens,
        eGraphsAndStatistic,
        eQuantificationMode,
        eQuantificationDescription,
        eGraphLUTOptionID,
        ePhysioScanMode,
        eIsJobRunning,
        eCurrentFrame,
        eShowChartView,
        eScanImageName,
        eShowEventsView,
        ePhysiologyJobInfo,
        eExperimentActionDescription,
        eFrameEndCount,
        eViewerCoorPosition,
        eROIShowMode,
        eJobs,
        eActiveSettingID,
        eScanningSettingID,
        eQuantificationROISetDesc,
        eScannerROISetDesc,
        eAutoTimeUpdate,
        eAutoTimeUpdateCounter,
        eEndFrameNr,
        eEndTime,
        eUserMode,
        eSimplePrepareMode,
        kCount
    };

    uint32_t operator[](size_t index) const { return ids[index]; }
    uint32_t& operator[](size_t index) { return ids[index]; }

    std::array<uint32_t, kCount> ids{};
};

// Kept for the program run: the physiology job is made once per record and found again by its handle;
// the jobs of the advanced step are records of the virtual scanner settings store, which the record
// removes from the store when it lets them go. A new record starts with one fresh job.
class CApp_PersistentInformation_Physiology : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_Physiology(const CString& name);
    ~CApp_PersistentInformation_Physiology() override;
    CApp_PersistentInformation_Physiology(const CApp_PersistentInformation_Physiology&) = delete;
    CApp_PersistentInformation_Physiology& operator=(const CApp_PersistentInformation_Physiology&) = delete;

    // A new job at the end of the list: its setting id, or 0 when the store makes none.
    DWORD NewJob();
    // Refused for 0, an id not in the list and the last job; a job that is the store's current record
    // clears the current record first.
    bool DeleteJob(DWORD id);
    // 0 for an empty list.
    DWORD GetFirstJob() const { return m_jobs.empty() ? 0 : m_jobs.front(); }
    std::vector<DWORD> GetJobs() const { return m_jobs; }
    void RemoveAllJobs();
    // Every job removed and one new made; its id.
    DWORD ResetJobs();
    DWORD GetLastCreatedJob() const { return m_lastCreatedJob; }

    // The job list's number of the physiology job; 0 before it is made.
    int32_t jobHandle = 0;
    // The frame at which the last run paused; -1 for none.
    int32_t pausedAtCount = -1;
    EPhysiology_UserMode userMode = ePhysioUserModeBasic;

private:
    std::vector<DWORD> m_jobs;
    DWORD m_lastCreatedJob = 0;
};
