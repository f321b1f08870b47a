/*
 * Runs the physiology wizard: Check carries out the pending command, brings the instrument in line
 * with the setting being edited, lets the scan control act, and then updates the image, the
 * quantification and the regions on show. The steps exchange their state through the subject's
 * parameters, reached by the ids in m_ids, and through the persistent wizard record. One region
 * set holds the scan regions and another, owned by the evaluation, the measured ones; a shared
 * description says which of them the viewer shows. While a job runs, the live image is quantified;
 * while idle, a stored measurement is loaded, caught up and saved back into its first image.
 */
#include "Applications/physiology/App_Validator_Physiology.h"

#include "Applications/bleachwizards/App_BleachEvaluation.h"
#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "platform/UiHooks.h"
#include "platform/gui_queue/WindowMessages.h"
#include "render3d/core/MIVROISets.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"

#include <algorithm>
#include <chrono>
#include <optional>

class CApp_Quantification;
class CApp_QuantTable;

namespace {

using E = SPhysiologyParamIds;
using C = SWizardCommonIds;
using SJobInfo = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using EventsDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;
using ScanControl = CApp_WizSubValidator_Physio_ScanControl;
using KetraVessamo::CXML_DOMNode;

// The name the validator's resources are registered under.
constexpr const wchar_t* kResourceName = L"CApp_Validator_Physiology";
// SaveMeasurement writes under this name and LoadMeasurement looks for it, so a changed name
// leaves measurements already stored unread.
constexpr char16_t kMeasurementNode[] = u"PhysiologyExperiment";
// LoadMeasurement looks for the events under this name, while SaveMeasurement leaves the naming to
// the event table's own WriteXML; the two have to agree.
constexpr char16_t kEventsNode[] = u"ExperimentActionList";
// How long a scan stopped at opening is given to end.
constexpr std::chrono::milliseconds kScanStopWait{100};

// A view redraws an image whose description changes: the shape of the image and its frames so far.
uint32_t ChangeChecksum(const CNDMultiDimImage& image) {
    return image.GetCheckSum(CNDAImage::kCheckSumGeometry);
}

} // namespace

// Registers the region set, the event table and the viewer's image slot, whose handles the
// parameters later carry. The objects stay owned by this class; the managers are given plain
// pointers, which the destructor takes back.
CApp_Validator_Physiology::CApp_Validator_Physiology()
    : m_record(FindWizardRecord<CApp_PersistentInformation_Physiology>()),
      m_instrument(CApp_PhysiologyInstrument::Create()),
      m_evaluation(std::make_unique<CApp_BleachEvaluation>(kResourceName)),
      m_scanSet(std::make_unique<CApp_ROISet>(L"Scanner", 0)),
      m_events(std::make_unique<CApp_ExperimentActionTable>()) {
    if (m_instrument && m_instrument->IsScanRunning()) {
        m_instrument->StopScanning();
        // The condition is never met, so messages are delivered for the whole waiting time and the
        // stop can take effect before the wizard goes on.
        platform::DeliverMessagesUntil([] { return false; }, kScanStopWait);
    }
    const CString name = kResourceName;
    m_scanSetId = GetROISetManager().RegisterName(name);
    GetROISetManager().SetObject(m_scanSetId, m_scanSet.get());
    if (CApp_ExperimentActionManager* events = CApp_ExperimentActionManager::GetInstance()) {
        m_eventsId = events->RegisterName(name);
        events->SetObject(m_eventsId, m_events.get());
    }
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_viewerHandle = images->RegisterImage(L"CNDMultiDimImage");
}

// Takes things down in order of dependence: first the viewer loses its image, then the scan
// control and the evaluation go, and then the managers let go of the objects. Each manager's
// pointer is set to null before the name is unregistered, because the set and the table are
// destroyed with the members after this body. The instrument leaves virtual mode last.
CApp_Validator_Physiology::~CApp_Validator_Physiology() {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_viewerHandle != 0) {
        images->SetImage(m_viewerHandle, nullptr);
        images->RemoveImage(m_viewerHandle);
    }
    // The scan control stops the job while the parameters it reads still exist.
    m_scanControl.reset();
    m_evaluation.reset();
    GetROISetManager().SetObject(m_scanSetId, nullptr);
    GetROISetManager().Unregister(m_scanSetId);
    if (CApp_ExperimentActionManager* events = CApp_ExperimentActionManager::GetInstance();
        events && m_eventsId) {
        events->SetObject(m_eventsId, nullptr);
        events->Unregister(m_eventsId);
    }
    if (m_instrument) {
        m_instrument->SetVirtualMode(false, 0, true);
        // The viewer drops the last job's scan regions it drew.
        m_instrument->RefreshViewerROISet(e_ROISET_ROISCAN);
    }
}

int32_t CApp_Validator_Physiology::GetEvaluationSetId() const {
    return m_evaluation->GetROISetId();
}

// Gives null once the evaluation is gone, and also while it holds no calculation or one of another
// type, so callers test the result.
CApp_QuantiCalculation_Physiology* CApp_Validator_Physiology::GetCalculation() const {
    return m_evaluation ? dynamic_cast<CApp_QuantiCalculation_Physiology*>(m_evaluation->GetCalculation())
                        : nullptr;
}

// A second call on an active validator changes nothing. The evaluation is wired up only after the
// base class has succeeded, since it needs the subject and the parameter ids that AddOwnParameters
// stores.
bool CApp_Validator_Physiology::Initialise() {
    if (IsActive())
        return true;
    if (!CApp_Validator_Wizard::Initialise())
        return false;
    m_evaluation->Initialise(m_ids[E::eQuantificationDescription], m_ids[E::eGraphsAndStatistic],
                             m_ids[E::eQuantificationROISetDesc], m_ids[E::eViewerCoorPosition]);
    m_evaluation->Attach(GetSubject(),
                         TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_Physiology>());
    Write(E::eScannerROISetDesc, ROISetDescription{m_scanSetId, m_scanSet->GetChangeStamp()});
    RebuildJobList();
    return true;
}

// Puts the jobs, the selection and the view switches back, then has the scan control look at the
// stop command at once instead of waiting for the next Check. Without a subject nothing is
// touched.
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
        // The id given by the subject is kept under the enum's index, which is how Read and Write
        // find the parameter. An entry left out here would have no id.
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
    // The starting mode comes from the record, so the wizard opens in the mode the record last
    // held.
    add(E::eUserMode, L"UserMode", m_record->userMode);
    add(E::eSimplePrepareMode, L"SimplePrepareMode", false);
    // These two are not added but borrowed from the common wizard parameters, so reading and
    // writing them here reaches the values shared with the rest of the wizard.
    m_ids[E::eFrameEndCount] = GetCommonIds()[C::eFrameEndCount];
    m_ids[E::eViewerCoorPosition] = GetCommonIds()[C::eViewerCoorPosition];
    return true;
}

bool CApp_Validator_Physiology::CreateStepValidators() {
    for (const EPhysiology_UserMode mode : {ePhysioUserModeBasic, ePhysioUserModeAdvanced}) {
        // The comparison gives 0 for basic and 1 for advanced; BuildStepTables indexes m_steps in
        // the same way.
        const size_t index = mode == ePhysioUserModeAdvanced;
        m_steps[index] = AddStepValidator(
            std::make_unique<CApp_WizSubValidator_Physiology>(m_pageIds[index], m_ids, *m_record));
    }
    // The scan control is no step of the wizard and has no place in the step tables. It is
    // attached and initialised by hand here, and Check and Reset call it directly.
    m_scanControl = std::make_unique<CApp_WizSubValidator_Physio_ScanControl>(0, m_ids, *m_record);
    m_scanControl->Attach(GetSubject());
    m_scanControl->Initialise();
    return m_steps[0] != 0 && m_steps[1] != 0;
}

// Puts the current mode's step first and keeps the other reachable: in advanced mode the order is
// m_steps[1], m_steps[0].
bool CApp_Validator_Physiology::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                                std::vector<uint32_t>& accessibleSteps) {
    const bool advanced = m_record->userMode == ePhysioUserModeAdvanced;
    stepOrder = {m_steps[advanced], m_steps[!advanced]};
    accessibleSteps = stepOrder;
    return true;
}

// The order of the calls matters. Viewer edits are collected before PublishShownRegions writes the
// same shared description again; the command runs before the active setting is worked out, since
// it may change it; and the instrument follows that setting before the scan control acts. Image
// and quantification come after, so they see the state the scan control left.
void CApp_Validator_Physiology::Check() {
    if (!IsActive())
        return;
    WriteBackShownRegions();
    DWORD activeId = Read<DWORD>(E::eActiveSettingID);
    if (activeId == 0)
        Write(E::eROIShowMode, ePhysioROIEvaluation);
    // Apply passes the setting being edited on to the running job: prepare mode ends only after the scan
    // control has done so, since leaving it deselects that setting.
    const bool applying = Read<EPhysiology_Command>(E::eDoCommand, ePhysioCmdNone) == ePhysioCmdApply;
    RunCommand();
    // Prepare mode edits the running job's next setting: once the run has ended, the panels show the
    // instrument again, which the scan buttons follow and a scan uses.
    if (Read<EPhysiology_ScanModes>(E::ePhysioScanMode) == ePhysioScanIdle)
        Write(E::eSimplePrepareMode, false);
    activeId = FollowActiveSetting();
    if (m_scanControl)
        m_scanControl->Validate();
    if (applying) {
        Write(E::eSimplePrepareMode, false);
        // In basic mode this second call finds prepare mode off, sets the active setting from,
        // say, 5 to 0 and takes the instrument out of virtual mode. PublishShownRegions below then
        // gets the new id.
        activeId = FollowActiveSetting();
    }
    CApp_Validator_Wizard::Check();
    // Catching up a newly loaded measurement takes a while.
    std::optional<platform::WaitCursor> wait;
    // The cursor lives to the end of this function, so it covers the quantification below, where
    // the catching up is done.
    if (FollowViewerImage())
        wait.emplace();
    UpdateQuantification();
    PublishShownRegions(activeId);
}

// In basic mode the active setting is derived, not chosen: the first job while prepare mode is on,
// otherwise 0, and any other value in the parameter is overwritten. In advanced mode the choice
// made in the job list stands. Returns the id the instrument and the scan regions were just
// matched to.
DWORD CApp_Validator_Physiology::FollowActiveSetting() {
    m_record->userMode = Read<EPhysiology_UserMode>(E::eUserMode, ePhysioUserModeBasic);
    if (m_record->userMode == ePhysioUserModeBasic) {
        Write(E::eActiveSettingID, Read<bool>(E::eSimplePrepareMode) ? m_record->GetFirstJob() : DWORD(0));
        Write(E::eROIShowMode, ePhysioROIEvaluation);
    }
    const DWORD activeId = Read<DWORD>(E::eActiveSettingID);
    SwitchVirtualMode(activeId);
    FollowActiveJob(activeId);
    return activeId;
}

// The viewer knows a single description, so a newer stamp in it is copied back to the parameter of
// the set it belongs to, told apart by id. This is how edited scan regions reach FollowActiveJob.
// Id 0 means that no set is shown.
void CApp_Validator_Physiology::WriteBackShownRegions() {
    ROISetDescription shown;
    GetSubject()->GetValue(GetCommonIds()[C::eROISetDesc], shown);
    if (shown.id == 0)
        return;
    if (shown.id == GetEvaluationSetId())
        Write(E::eQuantificationROISetDesc, shown);
    else if (shown.id == m_scanSetId)
        Write(E::eScannerROISetDesc, shown);
}

// Commands finished here are reset to none at the end, so the next Check does not repeat them.
// Those that belong to others return early and leave the parameter as it is for them to read.
void CApp_Validator_Physiology::RunCommand() {
    const auto command = Read<EPhysiology_Command>(E::eDoCommand, ePhysioCmdNone);
    switch (command) {
    case ePhysioCmdApply:
        // The scan control passes it on to the running job.
        return;
    case ePhysioCmdNewJob:
        if (const DWORD id = m_record->NewJob(); id != 0) {
            const DWORD first = m_record->GetFirstJob();
            // A job added to existing ones takes one frame and then leads on to the first job:
            // with first job 3, new job 8 gets follow-on 3 and a frame count of 1. When the new
            // job is itself the first, it keeps its own values, as it would otherwise follow
            // itself.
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
        // The job takes the instrument's settings before it is named as the one to scan, so the
        // scan starts with what the panels show.
        CaptureFirstJob();
        Write(E::eScanningSettingID, m_record->GetFirstJob());
        break;
    case ePhysioCmdPrepare:
        // Captured before FollowActiveSetting, later in the same Check, switches virtual mode on
        // for this job. If no run is on, Check clears the prepare mode again right after the
        // command.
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
    // Writing the record alone would not last, because FollowActiveSetting sets the record from
    // this parameter later in the same Check.
    Write(E::eUserMode, mode);
    GetSubject()->SetValue(GetCommonIds()[C::eStepID], GetStepNumber(mode));
}

void CApp_Validator_Physiology::CaptureFirstJob() {
    CPhysioJobSettings job(m_record->GetFirstJob());
    if (!job)
        return;
    job.CaptureInstrument();
    // Announced even if the read failed and the job kept its own settings; without a first job the
    // function has already returned.
    if (m_instrument)
        m_instrument->PublishVirtualRealAccessChanged();
}

// Builds the list from scratch and replaces the old one as a whole. Entries are named by their
// place and hold the job's id: jobs 5 and 9 become "1" = 5 and "2" = 9.
void CApp_Validator_Physiology::RebuildJobList() {
    CLSubject jobs(true);
    const std::vector<DWORD> ids = m_record->GetJobs();
    for (size_t position = 0; position < ids.size(); ++position)
        jobs.AddParamTyped(CString::FromUtf8(std::to_string(position + 1)), ids[position]);
    Write(E::eJobs, jobs);
}

// Check comes by here on each pass, so the instrument is only called when the id or the presence
// of an active job changed. Going from 5 to 0 switches virtual mode off once; further passes with
// 0 do nothing. The first-activation flag is handed over with the first switch and cleared for
// good.
void CApp_Validator_Physiology::SwitchVirtualMode(DWORD activeId) {
    const bool none = activeId == 0;
    if (none == m_noActiveJob && activeId == m_lastActiveId)
        return;
    if (m_instrument)
        m_instrument->SetVirtualMode(!none, activeId, m_firstActivation);
    m_noActiveJob = none;
    m_firstActivation = false;
    m_lastActiveId = activeId;
}

// Works in two directions. When the active job changes, its regions are loaded into the scan set;
// while it stays the same, regions edited in the viewer are written back to the job. A pass does
// one or the other, so a set just loaded is not stored again at once.
void CApp_Validator_Physiology::FollowActiveJob(DWORD activeId) {
    CPhysioJobSettings job(activeId);
    CROIContainer& shown = m_scanSet->GetROIContainer();
    if (activeId != m_lastShownJob) {
        m_lastShownJob = activeId;
        if (job) {
            shown.ClearSelection();
            shown.DeleteAllROIs();
            CROIs copies;
            job->CopyRoisTo(copies);
            for (CROI* region : copies)
                shown.AddROI(region);
            // The pointers were handed to the scan set, so the list gives them up before it goes
            // out of scope.
            copies.RemoveAll();
        }
        // The description goes out with stamp 0 and 0 counts as taken, so the load itself is not
        // mistaken for an edit. If the viewer then publishes stamp 12, 12 differs from 0, the job
        // takes the regions and 12 becomes the stamp taken.
        m_takenScanStamp = 0;
        Write(E::eScannerROISetDesc, ROISetDescription{m_scanSetId, 0});
        return;
    }
    // Only a set the viewer published anew holds edits; taking it again would mark the job changed.
    const auto described = Read<ROISetDescription>(E::eScannerROISetDesc);
    if (!job || described.id != m_scanSetId || described.stamp == m_takenScanStamp)
        return;
    m_takenScanStamp = described.stamp;
    job->AssignRois(*shown.GetROIs());
}

// Picks the image to show, places it in the viewer's slot and publishes its description. Returns
// true only if a stored measurement was newly adopted, not whether an image was found.
bool CApp_Validator_Physiology::FollowViewerImage() {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    if (!images)
        return false;
    const bool running = Read<bool>(E::eIsJobRunning);
    const int32_t frameEndCount = Read<int32_t>(E::eFrameEndCount);
    CNDMultiDimImage* image = nullptr;
    if (running) {
        SImageDescription scanned;
        GetSubject()->GetValue(GetCommonIds()[C::eCurrentScanImageDescription], scanned);
        if (scanned.firstReference != 0)
            image = images->GetImage(scanned.firstReference);
    }
    // Covers the idle state as well as a run whose scanned image is not there yet.
    if (!CImageAnalyser(image).IsImageValid() && m_instrument)
        image = m_instrument->GetActiveImage();
    if (!CImageAnalyser(image).IsImageValid())
        return false;
    const bool adopted = !running && AdoptMeasurement(*image);
    // During a run the position moves on only when a frame has ended; while idle it is read on
    // each pass, since the operator may have moved it.
    if (frameEndCount != m_lastFrameEndCount || !running)
        FollowTimePosition(*image, running);
    m_lastFrameEndCount = frameEndCount;
    images->SetImage(m_viewerHandle, image);
    // The frame count goes into the checksum because the geometry can stay the same while frames
    // arrive: with a geometry sum of 100, frames 7 and 8 give 107 and 108, and the views redraw.
    Write(E::eViewerImageDescription,
          SImageDescription(image->GetName(), int32_t(m_viewerHandle),
                            int32_t(ChangeChecksum(*image) + uint32_t(frameEndCount))));
    return adopted;
}

bool CApp_Validator_Physiology::AdoptMeasurement(CNDMultiDimImage& image) {
    CString name;
    CString measurementId;
    DWORD role = 0;
    // Images of another kind and the measurement already loaded are passed over, so loading
    // happens once for each change of measurement. The role is fetched only because the call
    // delivers it.
    if (!image.GetDescription()->GetExperimentInformation(name, measurementId, role) ||
        name != ScanControl::kMeasurementKind || measurementId == Read<CString>(E::eCurrentMeasurementID))
        return false;
    // Has to be written before loading, because MeasurementImages finds the images by this
    // parameter.
    Write(E::eCurrentMeasurementID, measurementId);
    LoadMeasurement();
    // No frame number equals -1, so the new measurement's regions are shown even if its frame
    // number is the same as the last one's.
    m_lastFrameShown = -1;
    return true;
}

// During a run the viewer is moved to the newest frame; while idle the frame is taken from the
// viewer's position. Either way eCurrentFrame gets the frame number in the time stamp, which need
// not equal the position.
void CApp_Validator_Physiology::FollowTimePosition(CNDMultiDimImage& image, bool running) {
    CLSubject position(true);
    GetSubject()->GetValue(m_ids[E::eViewerCoorPosition], position);
    const CString timeCode = CNDDegreeOfFreedom(NDKind::T).GetCode();
    CNDRelativeTimeStamps stamps(image.GetDescription());
    const int32_t count = stamps.GetCount();
    CNDRelativeTimeStamps::STimeStamp stamp;
    if (running) {
        const int32_t newest = std::max(count - 1, 0);
        // A position without a time coordinate is left as it is; none is added.
        if (uint32_t shown = 0; position.GetValueByName(timeCode, shown))
            position.SetValueByName(timeCode, uint32_t(newest));
        if (stamps.GetTimeStamp(newest, stamp))
            Write(E::eCurrentFrame, DWORD(std::max(stamp.frame, 0)));
    } else {
        uint32_t shown = 0;
        position.GetValueByName(timeCode, shown);
        // Compared in 64 bits because one side is signed and the other is not. With 5 stamps,
        // position 4 is the last that counts; position 5 gives frame 0.
        const bool stamped = int64_t(count) > int64_t(shown) && stamps.GetTimeStamp(int32_t(shown), stamp);
        Write(E::eCurrentFrame, stamped ? DWORD(std::max(stamp.frame, 0)) : DWORD(0));
    }
    Write(E::eViewerCoorPosition, position);
}

// Feeds the calculation with the live image during a run and with the stored images otherwise.
// Results are published and saved only when idle, with a measurement, and after any catching up is
// complete.
void CApp_Validator_Physiology::UpdateQuantification() {
    CApp_QuantiCalculation_Physiology* calculation = GetCalculation();
    if (!calculation)
        return;
    using Mode = CApp_QuantiCalculation_Physiology::EMode;
    const bool running = Read<bool>(E::eIsJobRunning);
    const DWORD frame = Read<DWORD>(E::eCurrentFrame);
    m_evaluation->SetFrameCount(int32_t(frame), running);
    // The regions apply from the frame shown; while recording, to every frame scanned since.
    calculation->SetCurrentFrame(frame, running);
    // The last frame shown is updated only in evaluation mode, so a frame change made while the
    // scan regions are on show is made good when the mode returns. The 64-bit comparison keeps -1
    // apart from every frame number.
    if (!running && int64_t(frame) != m_lastFrameShown &&
        Read<EPhysiology_ROIModes>(E::eROIShowMode, ePhysioROIEvaluation) == ePhysioROIEvaluation) {
        ShowRegionsOfFrame(*calculation, frame);
        m_lastFrameShown = frame;
    }
    std::vector<SInputImage> inputs;
    // The measurement's images stay mapped while the quantification reads them.
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryLock>> readLocks;
    if (running) {
        calculation->SetMode(Mode::eOnline);
        calculation->SetReferenceImage(uint32_t(m_viewerHandle), frame);
        // The pause is recorded at the last frame before it: paused at a count of 10, that is
        // frame 9. A count of 0 gives -1, which no frame matches.
        if (int64_t(frame) == int64_t(m_record->pausedAtCount) - 1)
            calculation->AddPause();
        if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
            if (const CNDMultiDimImage* live = images->GetImage(m_viewerHandle))
                inputs.push_back({live->GetName(), uint32_t(m_viewerHandle), ChangeChecksum(*live)});
    } else {
        // Only the live mode is ended here; a catch-up that LoadMeasurement has just requested
        // must go on.
        if (calculation->GetMode() == Mode::eOnline)
            calculation->SetMode(Mode::eIdle);
        const std::vector<CNDMultiDimImage*> measurement = MeasurementImages();
        for (size_t i = 0; i < measurement.size(); ++i) {
            // The locks gather in a vector declared outside the loop and so last beyond the Run
            // call below, up to the end of the function.
            readLocks.emplace_back(measurement[i]->LockMemory(false));
            const LONG handle = m_evaluation->BindImage(LONG(i), measurement[i]);
            const uint32_t stamps =
                uint32_t(CNDRelativeTimeStamps(measurement[i]->GetDescription()).GetCount());
            // The number of time stamps is added to the geometry sum, so an image that gained
            // frames counts as changed input.
            inputs.push_back(
                {measurement[i]->GetName(), uint32_t(handle), ChangeChecksum(*measurement[i]) + stamps});
        }
    }
    const DWORD counter = Read<DWORD>(E::eAutoTimeUpdateCounter);
    // A loaded course is caught up in slices, one for each tick of the automatic update.
    if (calculation->GetMode() != Mode::eCatchUp || counter != m_lastAutoUpdateCount)
        m_evaluation->Run(inputs);
    m_lastAutoUpdateCount = counter;
    if (calculation->GetMode() == Mode::eCatchUp) {
        // Asks for further ticks, each of which allows one more slice. Returning here also keeps a
        // half-finished course from being saved over the stored one.
        Write(E::eAutoTimeUpdate, true);
        return;
    }
    Write(E::eAutoTimeUpdate, false);
    // Without a measurement the last run's end stays as it is shown.
    if (running || Read<CString>(E::eCurrentMeasurementID).IsEmpty())
        return;
    uint32_t endFrame = 0;
    double endTime = 0.0;
    calculation->UpdateLastFrame(endFrame, endTime);
    // The form counts frames while the job runs; its end shows the same count, not the last frame's number.
    Write(E::eEndFrameNr, DWORD(calculation->GetRecordedFrameCount()));
    Write(E::eEndTime, endTime);
    SaveMeasurement();
}

// Replaces the evaluation regions with those the calculation holds for the given frame and
// publishes them. The selection is cleared before the regions it may refer to are deleted.
void CApp_Validator_Physiology::ShowRegionsOfFrame(CApp_QuantiCalculation_Physiology& calculation,
                                                   DWORD frame) {
    // The operator's regions stay while the calculation has measured none.
    CROIs copies;
    if (!calculation.GetROICopies(frame, copies) || copies.IsEmpty())
        return;
    CROIContainer& shown = m_evaluation->GetROISet().GetROIContainer();
    shown.ClearSelection();
    shown.DeleteAllROIs();
    for (CROI* region : copies)
        shown.AddROI(region);
    copies.RemoveAll();
    m_evaluation->PublishRegions();
}

// Finds the images through the current measurement id, so the result changes as soon as that
// parameter does. The pointers are not owned by the caller, and none of the users here releases
// them.
std::vector<CNDMultiDimImage*> CApp_Validator_Physiology::MeasurementImages() const {
    const CString measurementId = Read<CString>(E::eCurrentMeasurementID);
    if (measurementId.IsEmpty() || !m_instrument)
        return {};
    return m_instrument->FindMeasurementImages(ScanControl::kMeasurementKind, measurementId,
                                               ScanControl::kImageRole);
}

// Course and events are kept with the first image only, the same one LoadMeasurement reads. With
// no calculation, no images or an invalid first image nothing is saved.
void CApp_Validator_Physiology::SaveMeasurement() {
    CApp_QuantiCalculation_Physiology* calculation = GetCalculation();
    const std::vector<CNDMultiDimImage*> images =
        calculation ? MeasurementImages() : std::vector<CNDMultiDimImage*>();
    if (images.empty() || !CImageAnalyser(images.front()).IsImageValid())
        return;
    CXML_DOMNode node = images.front()->GetDescription()->GetChildNode(kMeasurementNode);
    // Saving is repeated on idle passes, so the old content goes first; otherwise each pass would
    // add another copy.
    node.RemoveAllChildNodes();
    calculation->SaveToXML(node);
    m_events->WriteXML(node);
}

// Restores the course and the events, each only if its node is present, and then asks for catching
// up. Without the measurement's node the calculation's mode stays as it was.
void CApp_Validator_Physiology::LoadMeasurement() {
    CApp_QuantiCalculation_Physiology* calculation = GetCalculation();
    const std::vector<CNDMultiDimImage*> images =
        calculation ? MeasurementImages() : std::vector<CNDMultiDimImage*>();
    if (images.empty() || !CImageAnalyser(images.front()).IsImageValid())
        return;
    CNDImageDescription& description = *images.front()->GetDescription();
    if (!description.HasChildNode(kMeasurementNode))
        return;
    const CXML_DOMNode node = description.GetChildNode(kMeasurementNode);
    if (const CXML_DOMNode course = node.GetChildNode(KetraVessamo::CVeskString::FromWide(
            CApp_QuantiCalculation_Physiology::GetSavedElementName().GetString()));
        course.HasValidNode())
        calculation->LoadFromXML(course);
    if (const CXML_DOMNode events = node.GetChildNode(KetraVessamo::CVeskString(kEventsNode));
        events.HasValidNode() && m_events->ReadXML(events))
        Write(E::eExperimentActionDescription,
              EventsDescription{m_eventsId, uint32_t(m_events->GetChangeCount())});
    calculation->SetMode(CApp_QuantiCalculation_Physiology::eCatchUp);
}

// Starts from an empty description, which remains when the scan regions are asked for without an
// active job, or in a mode that shows no regions. Its id 0 makes WriteBackShownRegions skip the
// next pass, so neither set's parameter is overwritten.
void CApp_Validator_Physiology::PublishShownRegions(DWORD activeId) {
    const auto mode = Read<EPhysiology_ROIModes>(E::eROIShowMode, ePhysioROIEvaluation);
    ROISetDescription shown{};
    if (mode == ePhysioROIScan && activeId != 0)
        shown = Read<ROISetDescription>(E::eScannerROISetDesc);
    else if (mode == ePhysioROIEvaluation)
        shown = Read<ROISetDescription>(E::eQuantificationROISetDesc);
    GetSubject()->SetValue(GetCommonIds()[C::eROISetDesc], shown);
}
