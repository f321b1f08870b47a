#include "jobs/ModelJobs.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelJobThreadDispatcher.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobBioMapScan.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/MirellJobScan.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelTimeLapse.h"
#include "jobs/ScanJobEngine.h"
#include "store/base/VeskException.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

IMPLEMENT_DYNAMIC(CModelJobs, CModel)

namespace {

constexpr UINT kJobErrorStyle = 0x800;
constexpr DWORD kFinishedWaitMs = 100;

using JobCreator = std::function<std::unique_ptr<CMirellJob>(LONG)>;

template <class Job> JobCreator Creator() {
    return [](LONG number) { return std::make_unique<Job>(number); };
}

// The kinds the list creates.
const std::vector<std::pair<CString, JobCreator>>& Factory() {
    static const std::vector<std::pair<CString, JobCreator>> kinds = {
        {L"JOB_COLLECTION", Creator<CMirellJobCollection>()},
        {L"JOB_CHANGESETTINGS", Creator<CMirellJobChangeSettings>()},
        {L"JOB_SCAN_CONT", Creator<CMirellJobScanCont>()},
        {L"JOB_SCAN_SERIES", Creator<CMirellJobScanSeries>()},
        {L"JOB_SCAN_SINGLE", Creator<CMirellJobScanSingle>()},
        {L"JOB_SCAN_APP", Creator<CMirellJobUbiqScan>()},
        {L"JOB_FAST_SCAN_MULTI_SERIES", Creator<CMirellJobFastScanMultiSeries>()},
        {L"JOB_AUTOGAIN", Creator<CMirellJobAutoGain>()},
        {L"JOB_EM_Spectrum_Analyser", Creator<CMirellJobEMSpectrumAnalyser>()},
        // Time lapses.
        {L"JOB_TIMELAPSE", Creator<CMirellJobTimeLapseScan>()},
        {L"JOB_SCAN_BIOMAP", Creator<CMirellJobBioMapScan>()},
        // Physiology measurements.
        {L"JOB_PHYSIOLOGIE", Creator<CMirellJobPhysiologie>()},
    };
    return kinds;
}

// The text of what escaped a job's run, logged where it was not yet.
template <class Run> std::optional<CString> FailureOf(Run&& run) {
    try {
        run();
        return std::nullopt;
    } catch (const CLErrorPtr& error) {
        return error.GetMessage() ? error.GetMessage()->GetText() : CString(L"The job failed.");
    } catch (const KetraVessamo::CVeskException& error) {
        const CString text(error.GetDescription().ToWide().c_str());
        CLMessageManager::GetInstance()->AddGenericError(text, __FILE__, __LINE__);
        return text;
    } catch (const std::exception& error) {
        const CString text(error.what());
        CLMessageManager::GetInstance()->AddGenericError(text, __FILE__, __LINE__);
        return text;
    } catch (...) {
        const CString text(L"The job ended with an unknown error.");
        CLMessageManager::GetInstance()->AddGenericError(text, __FILE__, __LINE__);
        return text;
    }
}

void UpdateApplication() {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

} // namespace

CModelJobs::CModelJobs() : m_pTimeLapse(new CModelTimeLapse) {
    AddChild(m_pTimeLapse);
    Subscribe(typeid(TM_JobsFinished), kSubscribeDirect);
}

CModelJobs::~CModelJobs() {
    Unsubscribe(typeid(TM_JobsFinished));
    DeInitialize();
}

LONG CModelJobs::CreateJob(const CString& kindName, const CString& displayName) {
    const auto& kinds = Factory();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&kindName](const auto& entry) { return entry.first == kindName; });
    if (kind == kinds.end())
        return -1;
    std::unique_ptr<CMirellJob> job = kind->second(++m_jobCounter);
    job->SetDisplayName(displayName);
    m_jobs.push_back(std::move(job));
    return m_jobCounter;
}

CMirellJob* CModelJobs::FindJob(LONG number) const {
    for (const auto& job : m_jobs)
        if (job->GetNumber() == number)
            return job.get();
    return nullptr;
}

CMirellJob* CModelJobs::FindJobByDisplayName(const CString& displayName) const {
    for (const auto& job : m_jobs)
        if (job->GetDisplayName() == displayName)
            return job.get();
    return nullptr;
}

bool CModelJobs::DeleteAllJobs() {
    if (m_bBusy)
        return false;
    m_current = nullptr;
    m_jobs.clear();
    return true;
}

void CModelJobs::SetTargetExperiment(CMirellExperiment* experiment) {
    m_target = experiment;
    for (const auto& job : m_jobs)
        job->SetExperiment(experiment);
}

bool CModelJobs::SelectJob(const CString& kindName, const CString& displayName) {
    for (const auto& job : m_jobs)
        if (job->GetKindName() == kindName &&
            (displayName.IsEmpty() || job->GetDisplayName() == displayName)) {
            m_current = job.get();
            return true;
        }
    return false;
}

bool CModelJobs::SelectJobByNumber(LONG number) {
    CMirellJob* job = FindJob(number);
    if (!job)
        return false;
    m_current = job;
    return true;
}

bool CModelJobs::Start(bool /*unused*/) {
    if (!m_current)
        return false;
    // Only the job started now ends the run: one started alone before must not end a later chain.
    for (const auto& job : m_jobs)
        job->SetFinal(false);
    CMirellJob* current = m_current;
    current->SetFinal(true);
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    SetTargetExperiment(application ? application->GetActiveExperiment() : nullptr);
    // Busy from the start on, not only once the job thread takes the run: a start asked meanwhile
    // would otherwise pass the busy check and the caller would see an idle list.
    if (m_dispatcher)
        m_bBusy = true;
    m_startEvent.Set();
    return true;
}

bool CModelJobs::StartJobByNumber(LONG number) {
    if (m_bBusy)
        StopCurrentJob();
    return SelectJobByNumber(number) && Start();
}

void CModelJobs::StopCurrentJob() {
    if (CMirellJob* job = m_current)
        job->Stop(false);
}

bool CModelJobs::WaitForFinished() {
    if (!m_finishedEvent.WaitFor(std::chrono::milliseconds(kFinishedWaitMs)))
        return false;
    m_finishedEvent.Reset();
    return true;
}

void CModelJobs::Initialize() {
    if (m_dispatcher)
        return;
    CreateJob(L"JOB_SCAN_CONT", L"Continuous");
    CreateJob(L"JOB_SCAN_SERIES", L"Series");
    CreateJob(L"JOB_SCAN_SINGLE", L"Single");
    CreateJob(L"JOB_AUTOGAIN", L"Autogain");
    m_dispatcher = std::make_unique<CModelJobThreadDispatcher>();
    m_dispatcher->AttachJobs(*this);
    m_dispatcher->Start();
}

void CModelJobs::DeInitialize() {
    m_dispatcher.reset();
    m_current = nullptr;
    m_jobs.clear();
}

void CModelJobs::RunCurrentJob() {
    CMirellJob* job = m_current;
    if (!job)
        return;
    m_bBusy = true;
    // A caller waits for a run that starts after it asked, not for the one that is ending.
    const bool releaseWaiter = m_bWaitForFinish.exchange(false);
    m_running = job;
    const std::optional<CString> failure = FailureOf([job] { job->Run(); });
    if (failure)
        ShowMessageBox(failure->GetString(), nullptr, kJobErrorStyle);
    m_running = nullptr;
    // Not every run ends with a final TM_JobsFinished (no experiment, a collection): the list is idle
    // once the run has returned.
    m_bBusy = false;
    // A failed run sent no end of its own: what it greyed is looked at again only now that the list is
    // idle, or it would stay greyed as if the run went on.
    if (failure) {
        CScanJobEngine::Get().PublishScanState();
        UpdateApplication();
    }
    if (releaseWaiter)
        m_finishedEvent.Set();
}

void CModelJobs::OnMessage(CLSubscriptive* message) {
    const auto* finished = dynamic_cast<TM_JobsFinished*>(message);
    if (!finished || !finished->IsFinal())
        return;
    m_bBusy = false;
    UpdateGUI();
}
