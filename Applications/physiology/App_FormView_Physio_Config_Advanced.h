#pragma once
// The advanced step's form of the physiology wizard: the job list with New and Delete, the fields of the
// job being edited (time interval, frames, follow-up job), Apply and the take-over of the instrument's
// settings into the job, Pause, Stop, the report, the switch back to the basic step, the chart and event
// switches, and the clock, frame count and running job of the run. The fields go into the active job's
// settings record.

#include "Applications/physiology/App_FormView_Physio_Config.h"

#include <memory>

class CApp_AutoFormViewScrollContainer_PhysioJobs;
class QComboBox;
class QRadioButton;

class CApp_FormView_Physio_Config_Advanced : public CApp_FormView_Physio_Config {
public:
    static constexpr UINT kTemplateId = 1240;
    static constexpr UINT kNew = 2317, kDelete = 1014, kCurrentJob = 2323, kIntervalEdit = 2276,
                          kIntervalSpin = 2277, kFramesEdit = 2278, kFramesSpin = 2281, kFollowUp = 2318,
                          kApply = 2280, kApplyHardware = 2333, kChartView = 2303, kEvents = 2304,
                          kPause = 2279, kStop = 2322, kReport = 2334, kBasic = 2342, kClock = 2296,
                          kFrameCount = 2298, kRunningJob = 2301, kJobList = 2319, kTriggerIn = 2329,
                          kTriggerOut = 2330, kScanROIs = 2320, kEvaluationROIs = 2321, kCycleEdit = 2282,
                          kCycleSpin = 2283, kOffsetEdit = 2430, kOffsetSpin = 2285;

    struct SIds {
        uint32_t doCommand = 0, showChartView = 0, showEventsView = 0, jobs = 0, activeSettingId = 0,
                 scanningSettingId = 0, scanMode = 0, endFrameNr = 0, endTime = 0, userMode = 0,
                 roiShowMode = 0;
    };

    explicit CApp_FormView_Physio_Config_Advanced(CApp_HelpTipMap* helpTipMap);

    void SetIds(const SIds& ids);
    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    CApp_AutoFormViewScrollContainer_PhysioJobs* GetJobList() const { return m_jobList.get(); }
    // The position (from 0) of the job in the list; -1 when it is not there.
    static int FindJobIndex(DWORD jobId, CLSubject& jobs);
    // Lines 1 to 4 counted from the base as the prefix and the number; any other the text for none.
    static CString GetTriggerText(const CString& prefix, const CString& none, LONG qualifier, LONG base);
    // The line a text of GetTriggerText names; -1 for none.
    static LONG ParseTriggerText(const CString& prefix, const CString& text, LONG base);

private:
    // The number shortcuts Ctrl+1 to Ctrl+9 make jobs 1 to 9 the active one.
    void OnNumberShortcut(LONG number) override;
    void FillFollowUpCombo();
    // The instrument's trigger lines with the text for none first, the active job's line chosen.
    void FillTriggerCombos();
    // The active job's fields into the form when another job became active.
    void ReadActiveJob(DWORD activeId);
    void WriteActiveJob();

    std::unique_ptr<CApp_AutoFormViewScrollContainer_PhysioJobs> m_jobList;
    QComboBox* m_followUp = nullptr;
    QComboBox* m_triggerIn = nullptr;
    QComboBox* m_triggerOut = nullptr;
    QRadioButton* m_scanROIs = nullptr;
    QRadioButton* m_evaluationROIs = nullptr;
    int m_root = -1, m_delete = -1, m_job = -1, m_apply = -1, m_followUpGroup = -1, m_report = -1,
        m_basic = -1, m_running = -1, m_triggerTiming = -1;
    DWORD m_shownJob = 0;
};
