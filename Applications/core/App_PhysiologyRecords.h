#pragma once
// What the physiology application shares with the scan control of its job: the operator's commands and
// user modes, the block of the application's parameter ids, and the record that keeps the job and the
// paused-at frame for the program run.

#include "Applications/core/App_JobObservers.h"
#include "Applications/core/App_PersistentInformation.h"

#include <array>
#include <cstdint>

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

// Kept for the program run: the physiology job is made once per record and found again by its handle.
class CApp_PersistentInformation_Physiology : public CApp_PersistentInformation {
public:
    using CApp_PersistentInformation::CApp_PersistentInformation;

    // The job list's number of the physiology job; 0 before it is made.
    int32_t jobHandle = 0;
    // The frame at which the last run paused; -1 for none.
    int32_t pausedAtCount = -1;
    EPhysiology_UserMode userMode = ePhysioUserModeBasic;
};
