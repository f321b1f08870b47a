#include "jobs/ModelScanner.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/Bleacher.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/ModelJobs.h"
#include "jobs/ScanJobEngine.h"
#include "platform/gui_queue/WindowMessages.h"

#include <thread>

IMPLEMENT_DYNAMIC(CModelScanner, CModel)

CModelScanner::CModelScanner(CModelJobs& jobs)
    : m_jobs(jobs), m_sleep([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }) {}

HRESULT CModelScanner::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelScanner> map[] = {
        ComInterface<CModelScanner, CLComAutomationHelper<Scanner>>(IID_IDispatch),
        ComInterface<CModelScanner, CLComAutomationHelper<Scanner>>(IID_Scanner),
        ComInterface<CModelScanner, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    const HRESULT found = QueryFromMap<CModelScanner>(this, map, iid, result);
    return found == E_NOINTERFACE ? CModel::IdentityQueryInterface(iid, result) : found;
}

bool CModelScanner::CanStart(LONG kind) const {
    // No image viewer exists to tell GUI starts from others, so a busy job list or bleacher always
    // refuses the start.
    return CScanJobEngine::Get().CanScan(kind) && !m_jobs.IsBusy() &&
           !CBleacher::GetInstance()->IsBleaching();
}

bool CModelScanner::IsScanRunning() const {
    return IsScanning() != 0 || CBleacher::GetInstance()->IsBleaching();
}

LONG CModelScanner::IsScanning() const {
    return CScanJobEngine::Get().GetScanState();
}

bool CModelScanner::StartScan(bool /*keepCurrentImage*/) {
    m_jobs.Start();
    return true;
}

bool CModelScanner::StopScanning(LONG flag) {
    if (auto* fast = dynamic_cast<CMirellJobFastScanMultiSeries*>(m_jobs.GetCurrentJob()))
        fast->RequestStop();
    const bool stopped = CScanJobEngine::Get().StopScan(flag != 0);
    UpdateGUI();
    return stopped;
}

void CModelScanner::PrepareWaitForScanEnd() {
    m_jobs.SetWaitForFinish(true);
}

void CModelScanner::WaitForScanEnd() {
    bool finishedSeen = false;
    const auto ended = [&] {
        finishedSeen = finishedSeen || m_jobs.WaitForFinished();
        return finishedSeen && !IsScanRunning();
    };
    while (!platform::DeliverMessagesUntil(ended, std::chrono::seconds(1))) {
    }
}

HRESULT CModelScanner::StartContinuousScan() {
    return StartButtonJob(1, L"JOB_SCAN_CONT", false);
}

HRESULT CModelScanner::StartButtonJob(LONG kind, const wchar_t* jobName, bool waitForEnd) {
    return AutomationCall([&]() -> HRESULT {
        if (!CanStart(kind))
            return S_FALSE;
        if (IsScanRunning())
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Can't start scan!",
                                                                              L"ModelScanner", __LINE__));
        m_jobs.SelectJob(jobName, L"");
        if (waitForEnd)
            PrepareWaitForScanEnd();
        StartScan(true);
        if (waitForEnd)
            WaitForScanEnd();
        return S_OK;
    });
}

HRESULT CModelScanner::StopScan() {
    return AutomationCall([&]() -> HRESULT {
        bool active = false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (active)
                break;
            active = IsScanActive();
            if (!active)
                m_sleep(std::chrono::milliseconds(500));
        }
        if (!active)
            return S_FALSE;
        StopScanning(0);
        return S_OK;
    });
}

HRESULT CModelScanner::GetScanState(EScanState* state) {
    if (!state)
        return E_POINTER;
    *state = EScanState(IsScanning());
    return S_OK;
}
