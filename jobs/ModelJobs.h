#pragma once
// The job list: owns every acquisition job, creates them by kind name and numbers them from 1, keeps the
// current job and hands it to the job thread, which it owns; callers on the GUI thread may wait for the
// run to happen. One run at a time: the busy flag is set while the job thread runs a job.

#include "automation/core/JobListFace.h"
#include "automation/core/Model.h"
#include "automation/core/TimeUnit.h"
#include "foundation/LSubscriber.h"
#include "jobs/MirellJob.h"
#include "platform/ManualResetEvent.h"

#include <atomic>
#include <deque>
#include <memory>

class CMirellJobTimeLapseScan;
class CModelJobThreadDispatcher;
class CModelTimeLapse;

class CModelJobs : public CModel, public CLSubscriber, public CJobListFace {
    DECLARE_DYNAMIC(CModelJobs)
public:
    CModelJobs();
    ~CModelJobs() override;

    // The job number, or -1 for a kind that is not known (its number is not used up).
    LONG CreateJob(const CString& kindName, const CString& displayName);
    CMirellJob* FindJob(LONG number) const;
    CMirellJob* FindJobByDisplayName(const CString& displayName) const;
    bool HasJobs() const { return !m_jobs.empty(); }
    // Refused while a job runs.
    bool DeleteAllJobs();
    void SetTargetExperiment(CMirellExperiment* experiment);
    // The experiment the last start gave the jobs: the one a running scan or job writes into.
    const CMirellExperiment* GetTargetExperiment() const { return m_target; }
    CMirellJob* GetCurrentJob() const { return m_current; }
    // The job that the job thread runs now; null between runs. The current job may change meanwhile.
    CMirellJob* GetRunningJob() const { return m_running; }

    // An empty display name matches every job of the kind.
    bool SelectJob(const CString& kindName, const CString& displayName);
    bool SelectJobByNumber(LONG number);
    // Marks the current job as the one whose end is final, gives every job the active experiment and
    // wakes the job thread; false without a current job.
    bool Start(bool unused = false);
    // Stops the job that runs first.
    bool StartJobByNumber(LONG number);
    void StopCurrentJob() override;
    bool IsLapseRunning() const {
        CMirellJob* job = m_current;
        return job && job->IsLapseRunning();
    }
    void SetWaitForFinish(bool wait) { m_bWaitForFinish = wait; }
    // Up to 100 ms; true, consuming it, when the run the caller waits for has happened.
    bool WaitForFinished();
    bool IsBusy() const { return m_bBusy; }

    // The time lapses. A number that is not a lapse's does nothing and answers the neutral value.
    // Refused (0) while a job runs; the current job is forgotten when it was a lapse.
    LONG DeleteTimeLapseJobs();
    CMirellJobTimeLapseScan* GetTimeLapseJob(LONG number) const;
    LONG GetLapseCount() const;
    // 1-based among the lapses in list order; -1 for none.
    LONG GetLapseIndex(LONG number) const;
    // The index-th lapse (1-based) and its number; null and -1 for none.
    CMirellJobTimeLapseScan* GetLapse(LONG index, LONG& number) const;
    // Of any job of that number; nothing for a missing one.
    void ToggleDefinition(LONG number);
    void DefineJob(LONG number);
    void ApplyJob(LONG number);
    bool IsDefined(LONG number) const;
    void SetInputTrigger(LONG number, LONG qualifier);
    LONG GetInputTrigger(LONG number) const;
    void SetOutputTrigger(LONG number, LONG qualifier);
    LONG GetOutputTrigger(LONG number) const;
    void SetPreBleachDialog(LONG number, bool open);
    bool GetPreBleachDialog(LONG number) const;
    void SetBleach(LONG number, bool bleach);
    bool GetBleach(LONG number) const;
    bool SetPause(LONG number, double pause, ETUnit unit);
    void GetPause(LONG number, double& pause, ETUnit& unit) const;
    // Links the lapse to the target, or unlinks it (and the old target's back link) for a missing one.
    void SetContinue(LONG number, LONG targetNumber);
    LONG GetContinue(LONG number) const;
    LONG GetContinuedFrom(LONG number) const;
    bool SetAutoSave(LONG number, const CString& name, const CString& description);
    LONG GetAutoSaveResult(LONG number) const;
    // Nothing without a lapse.
    void SetThroughput(double bytesPerSecond);
    void PublishTimeLapseModified();
    // The scan control unit's trigger inputs; nothing without the unit.
    void EnableTriggerInputs(bool on);
    // The automation object "TimeLapse", a child of the list.
    CModelTimeLapse* GetTimeLapse() const { return m_pTimeLapse; }

    // The button jobs (1 to 4 the first time: continuous, series, single, auto-gain) and the running job
    // thread; once until DeInitialize.
    void Initialize() override;
    // Ends the job thread (stopping the job that runs), then deletes every job.
    void DeInitialize() override;

    // CJobListFace, for the job thread.
    CJobStartEvent& GetStartEvent() override { return m_startEvent; }
    // Runs the current job; whatever it throws is shown, and busy is cleared and a waiting caller
    // released however the run ends.
    void RunCurrentJob() override;

    void OnMessage(CLSubscriptive* message) override;

private:
    // Set on the GUI thread, read by the job thread.
    std::atomic<CMirellJob*> m_current{nullptr};
    // Set by the job thread for the length of a run.
    std::atomic<CMirellJob*> m_running{nullptr};
    const CMirellExperiment* m_target = nullptr;
    std::unique_ptr<CModelJobThreadDispatcher> m_dispatcher;
    CJobStartEvent m_startEvent;
    platform::ManualResetEvent m_finishedEvent;
    std::deque<std::unique_ptr<CMirellJob>> m_jobs;
    LONG m_jobCounter = 0;
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bWaitForFinish{false};
    CModelTimeLapse* m_pTimeLapse;
};
