/*
 * Runs the dialogue between the physiology page's parameters and the physiology job. Check is the
 * engine: it carries out a pending command, takes in the job's latest report and then looks
 * whether another scanner setting was chosen, which starts a measurement or switches the running
 * one. The setting id parameter therefore serves both as the operator's request and as the job's
 * answer, and m_lastSettingId tells the two apart. StartPhysiologyJob goes through its checks
 * before it makes an experiment and a measurement id, and that id later finds the last image.
 */
#include "Applications/bleachwizards/App_WizSubValidator_Physiology.h"

#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/SystemUtilities.h"
#include "jobs/MirellJobPhysiologie.h"
#include "platform/gui_queue/GuiQueue.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "scanning/core/NoDetectorReason.h"
#include "workspace/core/MessageBox.h"

namespace {

using E = SPhysiologyParamIds;
using SJobInfo = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;
using EventsDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

constexpr UINT kMessageStyle = 0x821;
constexpr UINT kLeftMessage = WM_USER + 0x7E36;
// OK and Cancel.
constexpr UINT kQuestionStyle = 0x822;
constexpr COLORREF kGreen = 0xFF00;

// The event kinds of the logged moments.
enum EEventKind : int32_t {
    eEventChange = 1,
    eEventStop = 2,
    eEventPause = 3,
    eEventErrorPause = 4,
    eEventEndOfPause = 5,
    eEventWaitingForTrigger = 6,
    eEventUserInput = 7,
};

CApp_ExperimentAction MakeEvent(double time, const wchar_t* text, int32_t kind) {
    CApp_ExperimentAction event;
    event.m_time = time;
    event.m_name = KetraVessamo::CVeskString::FromWide(text);
    event.m_type = kind;
    return event;
}

// The event of a state report; false for a state that is none of the six.
bool EventOfReport(const SJobInfo& info, CApp_ExperimentAction& event) {
    using S = CApp_PhysiologyJobObserver;
    switch (info.state) {
    case S::ePaused:
        event = MakeEvent(info.progress1, L"Pause", eEventPause);
        return true;
    case S::eSettingChanged:
        event = MakeEvent(info.elapsedTime, L"Change", eEventChange);
        return true;
    case S::eErrorPause:
        event = MakeEvent(info.progress1, L"Error Pause", eEventErrorPause);
        return true;
    case S::eStopped:
        event = MakeEvent(info.progress1, L"Stop", eEventStop);
        return true;
    case S::eWaitingForTrigger:
        event = MakeEvent(info.progress1, L"Waiting for trigger", eEventWaitingForTrigger);
        return true;
    case S::ePauseEnded:
        event = MakeEvent(info.elapsedTime, L"End of Pause", eEventEndOfPause);
        return true;
    default:
        return false;
    }
}

// Whether the store's setting of the id has an active detector channel.
bool ScansADetector(DWORD settingId) {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    CVirtualScannerSettings* setting = store && settingId != 0 ? store->GetAt(settingId) : nullptr;
    if (!setting)
        return false;
    // The count is read before Release, which gives back the reference that GetAt handed out; the
    // setting must not be touched after it.
    const bool scans = setting->GetActiveDetectorCount() > 0;
    setting->Release();
    return scans;
}

// The table the description names, or null.
CApp_ExperimentActionTable* FindEvents(const EventsDescription& description) {
    if (description.id == 0 || !CApp_ExperimentActionManager::GetInstance())
        return nullptr;
    return CApp_ExperimentActionManager::GetInstance()->GetObject(description.id);
}

} // namespace

CApp_WizSubValidator_Physiology::CApp_WizSubValidator_Physiology(
    uint32_t uiId, const SPhysiologyParamIds& ids, CApp_PersistentInformation_Physiology& record)
    : CApp_WizSubValidator(uiId), m_ids(ids), m_record(record) {}

CApp_WizSubValidator_Physio_ScanControl::CApp_WizSubValidator_Physio_ScanControl(
    uint32_t uiId, const SPhysiologyParamIds& ids, CApp_PersistentInformation_Physiology& record)
    : CApp_WizSubValidator_Physiology(uiId, ids, record), m_instrument(CApp_PhysiologyInstrument::Create()) {
    if (!m_instrument)
        return;
    // Sequential scanning is switched off before the lock is set; the destructor takes the lock
    // off again but does not switch the sequential scan back on.
    if (m_instrument->IsSequentialScan())
        m_instrument->EnableSequentialScan(false);
    m_instrument->LockSequentialScan(true);
    // The handle lives in the record, not in this object, so a page opened a second time finds the
    // job made the first time instead of adding another.
    if (m_record.jobHandle == 0)
        m_record.jobHandle = m_instrument->CreatePhysiologyJob();
    m_job = m_instrument->FindPhysiologyJob(m_record.jobHandle);
}

CApp_WizSubValidator_Physio_ScanControl::~CApp_WizSubValidator_Physio_ScanControl() {
    if (m_instrument)
        m_instrument->LockSequentialScan(false);
    if (!GetSubject())
        return;
    // StopPhysiologyJob clears m_started, so whether a measurement was running is noted before the
    // call.
    const bool measuring = m_started;
    StopPhysiologyJob();
    if (measuring)
        SayTheMeasurementStopped();
}

void CApp_WizSubValidator_Physio_ScanControl::SayTheMeasurementStopped() {
    // Said once the page has gone, outside the update that took it away.
    if (const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main())
        queue->Post(kLeftMessage, [] {
            // The lambda captures nothing and the text is static, so it can run after this object
            // has been destroyed.
            ShowMessageBox(kStoppedByLeavingText, nullptr,
                           SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
        });
}

bool CApp_WizSubValidator_Physio_ScanControl::Initialise() {
    // m_lastReportCount starts at 0: had the parameter already changed 5 times, the first Check
    // would otherwise take the report left standing there for a new one.
    if (GetSubject())
        m_lastReportCount = GetSubject()->GetParamChangeCount(m_ids[E::ePhysiologyJobInfo]);
    return true;
}

void CApp_WizSubValidator_Physio_ScanControl::Check() {
    if (!GetSubject())
        return;
    // HandleJobReport notes the job's setting id as seen, so FollowSettingChoice, which runs after
    // it, does not take that id for a choice by the operator.
    RunCommand();
    HandleJobReport();
    FollowSettingChoice();
}

void CApp_WizSubValidator_Physio_ScanControl::RunCommand() {
    const auto command = Read<EPhysiology_Command>(E::eDoCommand, ePhysioCmdNone);
    switch (command) {
    case ePhysioCmdStop:
        StopPhysiologyJob();
        break;
    case ePhysioCmdPause:
        if (m_job)
            m_job->TogglePause();
        break;
    case ePhysioCmdApply:
        if (m_job)
            m_job->ApplyCurrentRecord();
        break;
    case ePhysioCmdApplyHardwareToJob:
        break;
    case ePhysioCmdUserInput:
        if (double elapsed = 0; m_instrument && m_instrument->GetElapsedScanTime(elapsed))
            AddExperimentEvent(MakeEvent(elapsed, L"User Input", eEventUserInput));
        break;
    default:
        // The physiology validator's own commands.
        return;
    }
    // Cleared so that the next pass does not run the command a second time. The default case
    // returns before this line and leaves a command that is not handled here standing in the
    // parameter.
    Write(E::eDoCommand, ePhysioCmdNone);
}

void CApp_WizSubValidator_Physio_ScanControl::HandleJobReport() {
    const uint32_t count = GetSubject()->GetParamChangeCount(m_ids[E::ePhysiologyJobInfo]);
    // The counts are compared for difference only: if the count goes from 7 to 9 between two
    // passes, one report is handled, the one the parameter holds now.
    if (count == m_lastReportCount)
        return;
    m_lastReportCount = count;
    const SJobInfo info = Read<SJobInfo>(E::ePhysiologyJobInfo);
    // The parameter and m_lastSettingId take the same value, so the job's own switch is not passed
    // back to it as a new choice. An id of 0 ends the started state.
    Write(E::eScanningSettingID, DWORD(info.currentJob));
    m_lastSettingId = info.currentJob;
    if (info.currentJob == 0)
        m_started = false;
    if (info.state == CApp_PhysiologyJobObserver::ePaused ||
        info.state == CApp_PhysiologyJobObserver::eErrorPause)
        m_record.pausedAtCount = int32_t(info.frameCount);
    if (CApp_ExperimentAction event; EventOfReport(info, event))
        AddExperimentEvent(event);
    // The image is looked up by the same kind, measurement id and role that StartPhysiologyJob
    // gave the job.
    if (info.state == CApp_PhysiologyJobObserver::eStopped && m_instrument)
        m_instrument->ShowLastImage(kMeasurementKind, Read<CString>(E::eCurrentMeasurementID), kImageRole);
}

void CApp_WizSubValidator_Physio_ScanControl::FollowSettingChoice() {
    const DWORD chosen = Read<DWORD>(E::eScanningSettingID);
    if (chosen == m_lastSettingId)
        return;
    m_lastSettingId = chosen;
    if (m_started) {
        // Choosing 0 during a measurement is noted but neither stops nor switches it; stopping
        // goes through the command.
        if (chosen != 0 && m_job)
            m_job->SwitchToRecord(chosen);
        return;
    }
    if (chosen == 0)
        return;
    if (m_instrument && m_instrument->IsScanRunning()) {
        // Both go back to 0 so that the same choice counts as a change again: with setting 5
        // refused and both left at 5, choosing 5 once more would end at the first comparison.
        m_lastSettingId = 0;
        Write(E::eScanningSettingID, DWORD(0));
        ShowMessageBox(kScanRunningText, nullptr, kMessageStyle);
        return;
    }
    StartPhysiologyJob();
}

void CApp_WizSubValidator_Physio_ScanControl::StartPhysiologyJob() {
    if (m_started || !m_instrument)
        return;
    // A setting without a detector would only keep the measurement paused, recording nothing.
    if (!ScansADetector(Read<DWORD>(E::eScanningSettingID))) {
        m_lastSettingId = 0;
        Write(E::eScanningSettingID, DWORD(0));
        const CString text = L"The measurement does not start while " + CString(kNoActiveDetectorReason) +
                             L", then press Start.";
        ShowMessageBox(text.Str(), L"Physiology", kMessageStyle);
        return;
    }
    if (!AcceptsTheDefaultRegion()) {
        m_lastSettingId = 0;
        Write(E::eScanningSettingID, DWORD(0));
        return;
    }
    EnsureQuantificationROI();
    m_job = m_instrument->FindPhysiologyJob(m_record.jobHandle);
    if (!m_job)
        return;
    if (m_job->IsRunning()) {
        Write(E::eScanningSettingID, DWORD(0));
        m_lastSettingId = 0;
        return;
    }
    m_record.pausedAtCount = -1;
    ClearTheEvents();
    Write(E::eShowChartView, true);
    const DWORD settingId = Read<DWORD>(E::eScanningSettingID);
    if (settingId == 0 || !m_instrument->NewExperiment())
        return;
    m_instrument->SetScanMode(L"xyt");
    // The new id goes into the parameter as well as the job; HandleJobReport reads it back from
    // there when the job has stopped.
    CString measurementId;
    CreateUniqueID(measurementId);
    Write(E::eCurrentMeasurementID, measurementId);
    m_started = true;
    m_job->SetExperiment(m_instrument->RememberActiveExperiment());
    m_job->SetExperimentInformation(kMeasurementKind, measurementId, kImageRole);
    // SetRecord gets only the id, so the basic-mode changes are made on the stored setting, before
    // the job is given it.
    if (Read<EPhysiology_UserMode>(E::eUserMode) == ePhysioUserModeBasic)
        PrepareBasicSetting(settingId);
    m_job->SetRecord(settingId);
    if (m_instrument->SelectJob(m_record.jobHandle)) {
        if (m_instrument->IsSafetyInterlockActive())
            ShowMessageBox(kSafetyInterlockText, nullptr, kMessageStyle);
        m_instrument->StartCurrentJob();
    }
    Write(E::eIsJobRunning, m_started);
}

// Marks the measurement as stopped at once, without waiting for the job's report, and does no harm
// to the flags when nothing runs. It writes through the subject, so a caller needs one.
void CApp_WizSubValidator_Physio_ScanControl::StopPhysiologyJob() {
    m_record.pausedAtCount = -1;
    if (m_job)
        m_job->StopMeasurement();
    m_started = false;
    Write(E::eIsJobRunning, false);
}

void CApp_WizSubValidator_Physio_ScanControl::AddExperimentEvent(const CApp_ExperimentAction& event) {
    EventsDescription description = Read<EventsDescription>(E::eExperimentActionDescription);
    CApp_ExperimentActionTable* events = FindEvents(description);
    if (!events)
        return;
    events->Add(event);
    // The id stays the same when an event is added; the new stamp is what makes the written
    // description differ from the old one.
    description.stamp = uint32_t(events->GetChangeCount());
    Write(E::eExperimentActionDescription, description);
}

void CApp_WizSubValidator_Physio_ScanControl::ClearTheEvents() {
    EventsDescription description = Read<EventsDescription>(E::eExperimentActionDescription);
    CApp_ExperimentActionTable* events = FindEvents(description);
    if (!events)
        return;
    events->Clear();
    description.stamp = uint32_t(events->GetChangeCount());
    Write(E::eExperimentActionDescription, description);
}

bool CApp_WizSubValidator_Physio_ScanControl::AcceptsTheDefaultRegion() {
    const auto description = Read<ROISetDescription>(E::eQuantificationROISetDesc);
    CApp_ROISet* set = GetROISetManager().GetObject(description.id);
    // The question is put only when a set exists and is empty. Without a set
    // EnsureQuantificationROI draws nothing, so there is nothing to agree to.
    return !set || set->GetROIContainer().GetROICount() != 0 ||
           ShowMessageBox(kNoRegionText, L"Physiology", kQuestionStyle) == kMessageBoxFirstButton;
}

void CApp_WizSubValidator_Physio_ScanControl::EnsureQuantificationROI() {
    const auto description = Read<ROISetDescription>(E::eQuantificationROISetDesc);
    CApp_ROISet* set = GetROISetManager().GetObject(description.id);
    if (!set || set->GetROIContainer().GetROICount() != 0 || !m_instrument)
        return;
    LONG width = 0;
    LONG height = 0;
    m_instrument->GetScanFormat(width, height);
    auto roi = std::make_unique<CROI>();
    roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    // The numbers set below are derived from the scan format's pixels, so both real-world switches
    // go off first.
    roi->EnableRealWorldPosition(false);
    roi->EnableRealWorldSize(false);
    roi->SetColour(kGreen);
    // A 512 by 512 format gives 256, 256 and 0, used as translation and as size; a width of 513
    // also gives 256, as the halving is done in integers.
    const double half[3] = {double(width / 2), double(height / 2), 0.0};
    roi->SetTranslation(half);
    roi->SetSize(half);
    set->GetROIContainer().AddROI(roi.release());
}

void CApp_WizSubValidator_Physio_ScanControl::PrepareBasicSetting(DWORD settingId) {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    CVirtualScannerSettings* setting = store ? store->GetAt(settingId) : nullptr;
    if (!setting)
        return;
    setting->SetFrameCount(0);
    setting->EnableRoiScan(false);
    setting->SetTriggerIn(-1);
    setting->SetTriggerOut(-1);
    setting->Release();
}
