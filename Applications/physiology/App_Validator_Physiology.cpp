#include "Applications/physiology/App_Validator_Physiology.h"

#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_ROISet.h"

class CApp_Quantification;
class CApp_QuantTable;

namespace {

using E = SPhysiologyParamIds;
using C = SWizardCommonIds;
using SJobInfo = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using EventsDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;

// The name the validator's resources are registered under.
constexpr const wchar_t* kResourceName = L"CApp_Validator_Physiology";

} // namespace

CApp_Validator_Physiology::CApp_Validator_Physiology()
    : m_record(FindWizardRecord<CApp_PersistentInformation_Physiology>()),
      m_evaluationSet(std::make_unique<CApp_ROISet>(L"Quanti", 0)),
      m_scanSet(std::make_unique<CApp_ROISet>(L"Scanner", 0)),
      m_events(std::make_unique<CApp_ExperimentActionTable>()) {
    const CString name = kResourceName;
    m_evaluationSetId = GetROISetManager().RegisterName(name);
    GetROISetManager().SetObject(m_evaluationSetId, m_evaluationSet.get());
    m_scanSetId = GetROISetManager().RegisterName(name);
    GetROISetManager().SetObject(m_scanSetId, m_scanSet.get());
    if (CApp_ExperimentActionManager* events = CApp_ExperimentActionManager::GetInstance()) {
        m_eventsId = events->RegisterName(name);
        events->SetObject(m_eventsId, m_events.get());
    }
}

CApp_Validator_Physiology::~CApp_Validator_Physiology() {
    // The scan control stops the job while the parameters it reads still exist.
    m_scanControl.reset();
    GetROISetManager().SetObject(m_evaluationSetId, nullptr);
    GetROISetManager().Unregister(m_evaluationSetId);
    GetROISetManager().SetObject(m_scanSetId, nullptr);
    GetROISetManager().Unregister(m_scanSetId);
    if (CApp_ExperimentActionManager* events = CApp_ExperimentActionManager::GetInstance();
        events && m_eventsId) {
        events->SetObject(m_eventsId, nullptr);
        events->Unregister(m_eventsId);
    }
}

bool CApp_Validator_Physiology::Initialise() {
    if (IsActive())
        return true;
    if (!CApp_Validator_Wizard::Initialise())
        return false;
    Write(E::eQuantificationROISetDesc,
          ROISetDescription{m_evaluationSetId, m_evaluationSet->GetChangeStamp()});
    Write(E::eScannerROISetDesc, ROISetDescription{m_scanSetId, m_scanSet->GetChangeStamp()});
    RebuildJobList();
    return true;
}

bool CApp_Validator_Physiology::Reset() {
    if (!GetSubject())
        return false;
    m_record->ResetJobs();
    Write(E::eActiveSettingID, m_record->GetFirstJob());
    Write(E::eScanningSettingID, DWORD(0));
    Write(E::eShowChartView, false);
    Write(E::eShowEventsView, false);
    Write(E::eDoCommand, ePhysioCmdStop);
    RebuildJobList();
    if (m_scanControl)
        m_scanControl->Validate();
    return CApp_Validator_Wizard::Reset();
}

bool CApp_Validator_Physiology::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return false;
    using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    const auto add = [&](size_t index, const wchar_t* name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    SApp_ScaleParams scale;
    scale.m_yHigh = 1.5;
    add(E::eDoCommand, L"DoCommand", ePhysioCmdNone);
    add(E::eScaleParam, L"ScaleParam", scale);
    add(E::eGraphsAndStatistic, L"GraphsAndStatistic", TableDescription{});
    add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    add(E::eQuantificationMode, L"QuantificationMode", int32_t(0));
    add(E::eQuantificationDescription, L"QuantificationDescription", QuantificationDescription{});
    add(E::eGraphLUTOptionID, L"GraphLUTOptionID", int32_t(2));
    add(E::eViewerImageDescription, L"ViewerImageDescription", SImageDescription());
    add(E::eViewerImageDescription_Eff, L"ViewerImageDescription_Eff", SImageDescription());
    add(E::eViewerImageDescription_Sens, L"ViewerImageDescription_Sens", SImageDescription());
    add(E::ePhysioScanMode, L"PhysioScanMode", ePhysioScanIdle);
    add(E::eIsJobRunning, L"IsJobRunning", false);
    add(E::eCurrentFrame, L"CurrentFrame", DWORD(0));
    add(E::eShowChartView, L"ShowChartView", false);
    add(E::eShowEventsView, L"ShowEventsView", false);
    add(E::eScanImageName, L"ScanImageName", CString());
    add(E::eExperimentActionDescription, L"ExperimentActionDescription",
        EventsDescription{m_eventsId, uint32_t(m_events->GetChangeCount())});
    add(E::ePhysiologyJobInfo, L"PhysiologyJobInfo", SJobInfo{});
    add(E::eActiveSettingID, L"ActiveSettingID", DWORD(0));
    add(E::eScanningSettingID, L"ScanningSettingID", DWORD(0));
    add(E::eROIShowMode, L"ROIShowMode", ePhysioROIEvaluation);
    add(E::eQuantificationROISetDesc, L"QuantificationROISetDesc", ROISetDescription{});
    add(E::eScannerROISetDesc, L"ScannerROISetDesc", ROISetDescription{});
    add(E::eAutoTimeUpdate, L"AutoTimeUpdate", false);
    add(E::eAutoTimeUpdateCounter, L"AutoTimeUpdateCounter", DWORD(0));
    add(E::eEndFrameNr, L"EndFrameNr", DWORD(0));
    add(E::eEndTime, L"EndTime", 0.0);
    add(E::eJobs, L"Jobs", CLSubject(true));
    add(E::eUserMode, L"UserMode", m_record->userMode);
    add(E::eSimplePrepareMode, L"SimplePrepareMode", false);
    m_ids[E::eFrameEndCount] = GetCommonIds()[C::eFrameEndCount];
    m_ids[E::eViewerCoorPosition] = GetCommonIds()[C::eViewerCoorPosition];
    return true;
}

bool CApp_Validator_Physiology::CreateStepValidators() {
    for (const EPhysiology_UserMode mode : {ePhysioUserModeBasic, ePhysioUserModeAdvanced}) {
        const size_t index = mode == ePhysioUserModeAdvanced;
        m_steps[index] = AddStepValidator(
            std::make_unique<CApp_WizSubValidator_Physiology>(m_pageIds[index], m_ids, *m_record));
    }
    m_scanControl = std::make_unique<CApp_WizSubValidator_Physio_ScanControl>(0, m_ids, *m_record);
    m_scanControl->Attach(GetSubject());
    m_scanControl->Initialise();
    return m_steps[0] != 0 && m_steps[1] != 0;
}

bool CApp_Validator_Physiology::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                                std::vector<uint32_t>& accessibleSteps) {
    const bool advanced = m_record->userMode == ePhysioUserModeAdvanced;
    stepOrder = {m_steps[advanced], m_steps[!advanced]};
    accessibleSteps = stepOrder;
    return true;
}

void CApp_Validator_Physiology::Check() {
    if (!IsActive())
        return;
    WriteBackShownRegions();
    DWORD activeId = Read<DWORD>(E::eActiveSettingID);
    if (activeId == 0)
        Write(E::eROIShowMode, ePhysioROIEvaluation);
    RunCommand();
    m_record->userMode = Read<EPhysiology_UserMode>(E::eUserMode, ePhysioUserModeBasic);
    if (m_record->userMode == ePhysioUserModeBasic) {
        Write(E::eActiveSettingID, Read<bool>(E::eSimplePrepareMode) ? m_record->GetFirstJob() : DWORD(0));
        Write(E::eROIShowMode, ePhysioROIEvaluation);
    }
    activeId = Read<DWORD>(E::eActiveSettingID);
    FollowActiveJob(activeId);
    if (m_scanControl)
        m_scanControl->Validate();
    CApp_Validator_Wizard::Check();
    PublishShownRegions(activeId);
}

void CApp_Validator_Physiology::WriteBackShownRegions() {
    ROISetDescription shown;
    GetSubject()->GetValue(GetCommonIds()[C::eROISetDesc], shown);
    if (shown.id == 0)
        return;
    if (shown.id == m_evaluationSetId)
        Write(E::eQuantificationROISetDesc, shown);
    else if (shown.id == m_scanSetId)
        Write(E::eScannerROISetDesc, shown);
}

void CApp_Validator_Physiology::RunCommand() {
    const auto command = Read<EPhysiology_Command>(E::eDoCommand, ePhysioCmdNone);
    switch (command) {
    case ePhysioCmdApply:
        // The scan control passes it on to the running job.
        Write(E::eSimplePrepareMode, false);
        return;
    case ePhysioCmdNewJob:
        if (const DWORD id = m_record->NewJob(); id != 0) {
            const DWORD first = m_record->GetFirstJob();
            if (CPhysioJobSettings job(id); job && first != id) {
                job->SetFollowOnId(first);
                job->SetFrameCount(1);
            }
            Write(E::eActiveSettingID, id);
            RebuildJobList();
        }
        break;
    case ePhysioCmdDeleteJob:
        if (m_record->DeleteJob(Read<DWORD>(E::eActiveSettingID))) {
            Write(E::eActiveSettingID, m_record->GetFirstJob());
            RebuildJobList();
        }
        break;
    case ePhysioCmdAdvanced:
        SwitchUserMode(ePhysioUserModeAdvanced);
        break;
    case ePhysioCmdBasic:
        SwitchUserMode(ePhysioUserModeBasic);
        break;
    case ePhysioCmdStart:
        CaptureFirstJob();
        Write(E::eScanningSettingID, m_record->GetFirstJob());
        break;
    case ePhysioCmdPrepare:
        CaptureFirstJob();
        Write(E::eSimplePrepareMode, true);
        break;
    case ePhysioCmdEndPrepare:
        Write(E::eSimplePrepareMode, false);
        break;
    default:
        // Report, stop, pause, user input and the hardware take-over are the application's and the scan
        // control's.
        return;
    }
    Write(E::eDoCommand, ePhysioCmdNone);
}

void CApp_Validator_Physiology::SwitchUserMode(EPhysiology_UserMode mode) {
    m_record->userMode = mode;
    Write(E::eUserMode, mode);
    GetSubject()->SetValue(GetCommonIds()[C::eStepID], GetStepNumber(mode));
}

void CApp_Validator_Physiology::CaptureFirstJob() {
    CPhysioJobSettings(m_record->GetFirstJob()).CaptureInstrument();
}

void CApp_Validator_Physiology::RebuildJobList() {
    CLSubject jobs(true);
    const std::vector<DWORD> ids = m_record->GetJobs();
    for (size_t position = 0; position < ids.size(); ++position)
        jobs.AddParamTyped(CString::FromUtf8(std::to_string(position + 1)), ids[position]);
    Write(E::eJobs, jobs);
}

void CApp_Validator_Physiology::FollowActiveJob(DWORD activeId) {
    if (activeId == m_lastShownJob)
        return;
    m_lastShownJob = activeId;
    Write(E::eScannerROISetDesc, ROISetDescription{m_scanSetId, 0});
}

void CApp_Validator_Physiology::PublishShownRegions(DWORD activeId) {
    const auto mode = Read<EPhysiology_ROIModes>(E::eROIShowMode, ePhysioROIEvaluation);
    ROISetDescription shown{};
    if (mode == ePhysioROIScan && activeId != 0)
        shown = Read<ROISetDescription>(E::eScannerROISetDesc);
    else if (mode == ePhysioROIEvaluation)
        shown = Read<ROISetDescription>(E::eQuantificationROISetDesc);
    GetSubject()->SetValue(GetCommonIds()[C::eROISetDesc], shown);
}
