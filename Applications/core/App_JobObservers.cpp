/*
 * Turns job messages into parameter values of the subject. Both observers subscribe in their
 * constructors and unsubscribe in their destructors, and a first id of 0 marks them as not set up,
 * in which case messages are dropped. The physiology observer copies the report and derives the
 * scan mode from it; the other one sets a single flag.
 */
#include "Applications/core/App_JobObservers.h"

#include "foundation/LParam.h"
#include "foundation/LSubject.h"
#include "foundation/LSubjectAccess.h"
#include "jobs/JobMessages.h"

CApp_PhysiologyJobObserver::CApp_PhysiologyJobObserver() {
    Subscribe(typeid(TM_JobPhysiologieChanged), kSubscribeDecoupled);
}

CApp_PhysiologyJobObserver::~CApp_PhysiologyJobObserver() {
    Unsubscribe(typeid(TM_JobPhysiologieChanged));
    m_jobInfoId = 0;
}

void CApp_PhysiologyJobObserver::SetIds(uint32_t jobInfoId, uint32_t scanModeId) {
    AddObservedIDs({jobInfoId, scanModeId});
    m_jobInfoId = jobInfoId;
    m_scanModeId = scanModeId;
}

// A setting change, a wait for a trigger and the end of a pause all count as running; eStopped and
// unlisted values, such as 0, give idle.
EPhysiology_ScanModes CApp_PhysiologyJobObserver::ScanModeOf(int32_t state) {
    switch (state) {
    case ePaused:
    case eErrorPause:
        return ePhysioScanPaused;
    case eSettingChanged:
    case eWaitingForTrigger:
    case ePauseEnded:
        return ePhysioScanRunning;
    default:
        return ePhysioScanIdle;
    }
}

void CApp_PhysiologyJobObserver::OnMessage(CLSubscriptive* message) {
    auto* report = dynamic_cast<TM_JobPhysiologieChanged*>(message);
    if (!report || m_jobInfoId == 0)
        return;
    SPhysiologyJobInfo info;
    info.previousJob = uint32_t(report->values[0]);
    info.currentJob = uint32_t(report->values[1]);
    info.frameCount = uint32_t(report->values[2]);
    info.progress1 = report->measures[0];
    info.progress2 = report->measures[1];
    info.elapsedTime = report->measures[2];
    info.state = report->last;
    CLSubjectFullAccess access = GetFullAccess();
    if (!access.GetSubject())
        return;
    // An equal report is not assigned again, so that its change count stays.
    if (SPhysiologyJobInfo present; !access->GetValue(m_jobInfoId, present) || !(present == info))
        access->SetValue(m_jobInfoId, info);
    // The mode is written for every report that gets this far, even when an equal report was not
    // assigned above.
    access->SetValue(m_scanModeId, ScanModeOf(info.state));
}

CApp_JopFinishedObserver::CApp_JopFinishedObserver() {
    Subscribe(typeid(TM_JobsFinished), kSubscribeDecoupled);
    Subscribe(typeid(TM_JobPrepareReady), kSubscribeDecoupled);
}

CApp_JopFinishedObserver::~CApp_JopFinishedObserver() {
    Unsubscribe(typeid(TM_JobsFinished));
    Unsubscribe(typeid(TM_JobPrepareReady));
    m_flagId = 0;
}

void CApp_JopFinishedObserver::SetId(uint32_t flagId) {
    AddObservedID(flagId);
    m_flagId = flagId;
}

void CApp_JopFinishedObserver::OnMessage(CLSubscriptive* message) {
    if (m_flagId == 0)
        return;
    // The flag records which of the two messages came: TM_JobPrepareReady gives true,
    // TM_JobsFinished gives false, and other types leave it unchanged.
    const bool prepared = dynamic_cast<TM_JobPrepareReady*>(message) != nullptr;
    if (!prepared && !dynamic_cast<TM_JobsFinished*>(message))
        return;
    CLSubjectFullAccess access = GetFullAccess();
    if (access.GetSubject())
        access->SetValue(m_flagId, prepared);
}
