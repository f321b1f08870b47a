#pragma once
// The basic step's form of the physiology wizard: the time interval of the one job, Start, Pause (or
// Restart), Stop, the prepare mode with Apply, the report, the switch to the advanced step, the chart and
// event switches, and the clock and frame count of the run, which show the last run's end while idle, with
// a note when the frames come slower than the interval asked.
// Its parameters are connected to the wizard's of the same names; the time interval goes into the first
// job's settings.

#include "Applications/core/App_JobObservers.h"
#include "Applications/physiology/App_FormView_Physio_Config.h"

class CApp_FormView_Physio_Config_Simple : public CApp_FormView_Physio_Config {
public:
    static constexpr UINT kTemplateId = 1255;
    static constexpr UINT kIntervalEdit = 2276, kIntervalSpin = 2277, kIntervalLabel = 2324, kPause = 2279,
                          kApply = 2280, kClock = 2296, kFrameCount = 2298, kChartView = 2303, kEvents = 2304,
                          kPrepare = 2305, kStop = 2322, kStart = 2327, kReport = 2334, kAdvanced = 2341,
                          kPaceNote = 2297;

    // The wizard's parameter ids the form connects to, by the form's parameter of the same name.
    struct SIds {
        uint32_t doCommand = 0, showChartView = 0, showEventsView = 0, activeSettingId = 0,
                 scanningSettingId = 0, scanMode = 0, endFrameNr = 0, endTime = 0, userMode = 0, jobInfo = 0;
    };

    explicit CApp_FormView_Physio_Config_Simple(CApp_HelpTipMap* helpTipMap);

    void SetIds(const SIds& ids);
    void UpdateControls() override;
    void UpdateControlStates() override;
    // The buttons write their command into "Command"; every change passes the time interval to the job.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    // The first job's time interval in "TimeInterval" when the job changed it.
    void FollowJobInterval();
    void PassIntervalToJob();
    // At each pass of the run that spaces its frames anew, the live count's pace starts again, with the
    // interval the pass applied; a pause's end, which leaves a gap no frame took, keeps the interval.
    void FollowPassStart();

    int m_root = -1, m_prepare = -1, m_interval = -1, m_apply = -1, m_report = -1, m_idle = -1,
        m_running = -1;
    double m_lastInterval = -1.0;
    CApp_PhysiologyJobObserver::SPhysiologyJobInfo m_lastReport;
    double m_intervalInForce = 0.0;
};
