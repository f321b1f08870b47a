/*
 * Drives the scanner for the panels and for automation: it brings the scan engine, bleacher and
 * instrument up and down, and starts, stops and waits for scans. A button start checks
 * availability, selects a job in the job list and wakes the job thread, so the call can return
 * before the scan is up. State is read back from the scan job engine and the bleacher, and
 * decoupled scan messages trigger the panel refresh. A caller that waits must announce it before
 * the start. The virtual mode is switched here too, along with the settings record it works on.
 */
#include "jobs/ModelScanner.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ShellIdleHooks.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/support/BleachMessages.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/ScanPath.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/Bleacher.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelJobs.h"
#include "jobs/ScanJobEngine.h"
#include "jobs/ScannerInstrument.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScanStatusMessages.h"

#include <thread>
#include <typeinfo>

IMPLEMENT_DYNAMIC(CModelScanner, CModel)

namespace {

// The scan messages after which the panels refresh, in the order of subscription.
const std::type_info* const kRefreshMessages[] = {
    &typeid(TM_SCN_ScanState),     &typeid(TM_SCN_BleachState),    &typeid(TM_SCN_ROI_STATUS),
    &typeid(TM_SCN_Lambda),        &typeid(TM_SCN_Begin),          &typeid(TM_SCN_End),
    &typeid(TM_SCN_Bidirectional), &typeid(TM_SCN_YBidirectional),
};

} // namespace

CModelScanner::CModelScanner(CModelJobs& jobs, CVirtualScannerSettingsStore* store)
    : m_jobs(jobs), m_store(store),
      m_sleep([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }) {
    m_pBleach = new CModelBleach(*this);
    m_pBleach->SetParent(this);
}

CModelScanner::~CModelScanner() {
    // Comes before the engine is destroyed, because DeInitialize still shuts that engine down.
    if (m_subscribed)
        DeInitialize();
    // Others point to the engine too: its own release clears the process-wide pointer with it.
    if (m_engineTaken)
        CScanND::DestroyInstance();
}

// The record is reference counted: the holder gives its reference back instead of deleting an
// object that others may still use.
void CModelScanner::SRecordRelease::operator()(CVirtualScannerSettings* record) const {
    record->Release();
}

// Every access to the engine goes through here and leaves a mark. DeInitialize and the destructor
// act on the engine only if it is set, so a scanner that never used the engine does not shut it
// down or destroy it.
CScanND& CModelScanner::Engine() const {
    m_engineTaken = true;
    return *CScanND::GetInstance();
}

CScanSettingsResponder& CModelScanner::Responder() const {
    return Engine().GetResponder();
}

HRESULT CModelScanner::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelScanner> map[] = {
        ComInterface<CModelScanner, CLComAutomationHelper<Scanner>>(IID_IDispatch),
        ComInterface<CModelScanner, CLComAutomationHelper<Scanner>>(IID_Scanner),
        ComInterface<CModelScanner, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    // The scanner's own interfaces are looked up first. Only E_NOINTERFACE passes the question on
    // to the base; any other failure is returned as it is.
    const HRESULT found = QueryFromMap<CModelScanner>(this, map, iid, result);
    return found == E_NOINTERFACE ? CModel::IdentityQueryInterface(iid, result) : found;
}

CLutIdentifierArray CModelScanner::AssignChannelLuts(const std::vector<CString>& lutNames,
                                                     const std::vector<LONG>& channels) {
    CLutIdentifierArray luts;
    // Also keeps the modulo below from dividing by zero.
    if (lutNames.empty())
        return luts;
    // The names are dealt out in turn and start again when they run out: with names A, B, C and
    // five channels the result is A, B, C, A, B.
    for (size_t index = 0; index < channels.size(); ++index)
        luts.emplace_back(channels[index], lutNames[index % lutNames.size()]);
    return luts;
}

void CModelScanner::Initialize() {
    // The engine comes first, since the responder used below for the look-up tables and the
    // instrument is taken from it.
    Engine().Initialize();
    std::vector<CString> lutNames;
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (int32_t index = 0; catalogue && index < catalogue->GetLUTCount(); ++index)
        lutNames.push_back(catalogue->GetLUTDescription(index).GetFullName());
    std::vector<LONG> channels;
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const CDetectionUnit* unit : units.GetUnits())
        channels.push_back(unit->GetChannel());
    CBleacher::GetInstance()->Initialize();
    Responder().SetChannelLuts(AssignChannelLuts(lutNames, channels));
    m_instrument = std::make_unique<CScannerInstrument>(Responder());
    CVirtualScannerSettings::SetInstrument(m_instrument.get());
    // A repeated Initialize must not subscribe a second time; m_subscribed also tells the
    // destructor whether there is anything to undo.
    if (!m_subscribed)
        for (const std::type_info* type : kRefreshMessages)
            Subscribe(*type, kSubscribeDecoupled);
    m_subscribed = true;
    m_sequentialLock = false;
    CScannerViewFace::Set(this);
}

void CModelScanner::DeInitialize() {
    // The process-wide view pointer is cleared only while it names this scanner, so another one
    // that has taken its place stays registered.
    if (CScannerViewFace::Get() == this)
        CScannerViewFace::Set(nullptr);
    if (m_subscribed)
        for (const std::type_info* type : kRefreshMessages)
            Unsubscribe(*type);
    m_subscribed = false;
    // Compared and cleared before the reset: afterwards the address to compare with is gone and
    // the static pointer would name a deleted instrument. The instrument was built on the engine's
    // responder, so it also goes before the engine's shutdown.
    if (CVirtualScannerSettings::GetInstrument() == m_instrument.get())
        CVirtualScannerSettings::SetInstrument(nullptr);
    m_instrument.reset();
    // Engine() sets the mark itself, so calling it without this test would make the destructor
    // destroy an engine this scanner never used.
    if (m_engineTaken)
        Engine().Shutdown();
    CBleacher::ReleaseInstance();
}

bool CModelScanner::IsReady() const {
    // The engine is asked only once the scan path devices are initialised; an earlier query does
    // not touch it.
    return AreScanPathDevicesInitialized() && Engine().IsLowLevelInitialized();
}

void CModelScanner::OnMessage(CLSubscriptive* message) {
    // Not the end of the handling: a scan state message follows the zoom and then refreshes the
    // panels like the others in the table.
    if (dynamic_cast<const TM_SCN_ScanState*>(message))
        FollowZoomInScan();
    // Compares exact types, so a class derived from a listed message causes no refresh here. The
    // message must not be null, as typeid would throw.
    for (const std::type_info* type : kRefreshMessages)
        if (typeid(*message) == *type) {
            UpdateGUI();
            return;
        }
}

CString CModelScanner::WhyCannotStart(LONG kind) const {
    // No image viewer exists to tell GUI starts from others, so a busy job list or bleacher always
    // refuses the start.
    if (m_jobs.IsBusy())
        return L"Greyed while a job runs between its scans (an application's measurement): "
               L"it ends by itself or from where it was started";
    if (CBleacher::GetInstance()->IsBleaching())
        return L"Greyed while the bleacher bleaches";
    return CScanJobEngine::Get().WhyNotScan(kind);
}

bool CModelScanner::IsBleachEnabled() const {
    return CBleacher::GetInstance()->IsBleachEnabled();
}

// Wider than IsScanning: bleaching counts as well, so it blocks a button start and a change of the
// sequential scan, and WaitForScanEnd waits for it too.
bool CModelScanner::IsScanRunning() const {
    return IsScanning() != 0 || CBleacher::GetInstance()->IsBleaching();
}

LONG CModelScanner::IsScanning() const {
    return CScanJobEngine::Get().GetScanState();
}

int64_t* CModelScanner::GetScanStartCounter() const {
    return Engine().GetScanStartCounter();
}

bool CModelScanner::IsSpectrumAnalyserActive() const {
    return Engine().IsSpectrumAcquisitionOn();
}

bool CModelScanner::StartScan(bool keepCurrentImage) {
    // The removal comes before Start because Start wakes the job thread at once. Without a viewer,
    // an experiment or an image nothing is removed and the scan starts all the same. The job must
    // have been selected before, as Start runs the list's current one.
    if (!keepCurrentImage)
        if (CModelImageViewerFace* viewer = ActiveImageViewer())
            if (auto* experiment = dynamic_cast<CMirellExperiment*>(viewer->GetDocument()))
                if (CNDAImage* image = viewer->GetImage())
                    experiment->RemoveImage(image, false);
    m_jobs.Start();
    return true;
}

// False only for a multi-dimensional image whose scan state is not zero. No viewer, no image or
// another kind of image gives true, and StartScan then removes nothing.
bool CModelScanner::KeepCurrentImage() const {
    CModelImageViewerFace* viewer = ActiveImageViewer();
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    const CNDMultiDimImage* multi = image ? image->AsMultiDimImage() : nullptr;
    return !(multi && multi->GetScanState());
}

CModelImageViewerFace* CModelScanner::ActiveImageViewer() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application ? application->GetActiveImageViewer() : nullptr;
}

void CModelScanner::ClearOtherScanFieldSelections() {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get()) {
        application->ClearYLineSelection();
        application->NotifyAllWindows();
    }
}

bool CModelScanner::StopScanning(LONG flag) {
    // A fast multi-series job gets a stop request of its own before the engine is stopped; for
    // other jobs the engine's stop is the only one sent here.
    if (auto* fast = dynamic_cast<CMirellJobFastScanMultiSeries*>(m_jobs.GetCurrentJob()))
        fast->RequestStop();
    const bool stopped = CScanJobEngine::Get().StopScan(flag != 0);
    UpdateGUI();
    return stopped;
}

// Must be called before the start: RunCurrentJob takes the flag as the run begins. Set later, it
// would be left for the next run, and the wait for this one would not be released.
void CModelScanner::PrepareWaitForScanEnd() {
    m_jobs.SetWaitForFinish(true);
}

// Waits while messages and idle work go on. Two conditions must hold: the job's run has returned,
// and nothing scans or bleaches. The first alone is too early for a series, whose job leaves the
// scan to the engine; the second alone could hold before the job thread has begun. A posted quit
// ends the wait even during a scan.
void CModelScanner::WaitForScanEnd() {
    const SShellIdleHooks hooks = GetShellIdleHooks();
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    const bool delivering = queue && queue->IsOwnerThread();
    bool idling = true;
    LONG idleCount = 0;
    bool finishedSeen = false;
    bool quit = false;
    const auto ended = [&] {
        // WaitForFinished consumes the event and blocks for up to 100 ms, so its success is
        // remembered; after that only the scan state is asked.
        finishedSeen = finishedSeen || m_jobs.WaitForFinished();
        quit = delivering && queue->IsQuitPosted();
        return quit || (finishedSeen && !IsScanRunning());
    };
    for (;;) {
        // Idle work runs until the hook has no more to do or, on the queue's own thread, a message
        // or a quit is waiting. On another thread the queue is not looked at.
        while (idling && !(delivering &&
                           (queue->WaitForMessage(std::chrono::milliseconds(0)) || queue->IsQuitPosted())))
            idling = hooks.idle && hooks.idle(idleCount++);
        if (platform::DeliverMessagesUntil(ended, std::chrono::seconds(1))) {
            if (quit && hooks.exit)
                hooks.exit();
            return;
        }
        // Idle work that had finished starts again from count 0 when the hook asks for it;
        // otherwise the next round goes straight to the messages.
        if (hooks.restartsIdle && hooks.restartsIdle()) {
            idling = true;
            idleCount = 0;
        }
    }
}

bool CModelScanner::SelectVirtualSettings(DWORD recordId) {
    // False means that nothing was changed here: there is no store, or the record is already the
    // current one.
    if (!m_store || m_store->GetCurrentId() == recordId)
        return false;
    return m_store->SetCurrent(recordId);
}

void CModelScanner::SetVirtualMode(bool virtualMode, DWORD recordId, bool capture) {
    // Selected first, so that a capture below goes into the new record and not into the previous
    // one.
    SelectVirtualSettings(recordId);
    if (virtualMode != m_virtualMode) {
        if (CModelHardwareFace* hardware = CModelHardwareFace::Get())
            hardware->SetVirtualMode(virtualMode, capture);
        m_virtualMode = virtualMode;
        // Captures only on the switch from real to virtual. A call with true and another record
        // while already virtual selects that record but captures nothing.
        if (virtualMode && capture)
            if (CRecordRef record = CurrentRecord())
                record->CaptureFromHardware(true);
    }
    // Sent even when the mode stayed the same, since the record may have changed.
    PublishVirtualRealAccessChanged();
    UpdateGUI();
}

void CModelScanner::PublishVirtualRealAccessChanged() {
    CLPublisher::PublishNew(new TM_App_VirtualRealAccessChanged);
}

CModelScanner::CRecordRef CModelScanner::CurrentRecord() const {
    return CRecordRef(m_store ? m_store->GetCurrent() : nullptr);
}

bool CModelScanner::CanChangeSequentialScan() const {
    // In the virtual branch a record to write to is enough, even during a scan; otherwise a scan,
    // bleaching or the sequential lock forbids the change.
    if (InVirtualBranch())
        return CurrentRecord() != nullptr;
    return !IsScanRunning() && !m_sequentialLock;
}

HRESULT CModelScanner::StartContinuousScan() {
    return StartButtonJob(1, L"JOB_SCAN_CONT", false, true);
}

HRESULT CModelScanner::StartButtonJob(LONG kind, const wchar_t* jobName, bool waitForEnd, bool continuous) {
    return AutomationCall([&]() -> HRESULT {
        // The series job hands its scan to the engine and leaves the job list idle; the running series
        // still counts as the list's work, so a start is unavailable rather than an error.
        if (!CanStart(kind) || IsSeriesRunning())
            return S_FALSE;
        if (IsScanRunning())
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Can't start scan!",
                                                                              L"ModelScanner", __LINE__));
        CMirellApplicationFace* application = CMirellApplicationFace::Get();
        // Done before the experiment is checked, because the job list's Start asks the application
        // for the active experiment again and hands it to every job.
        if (application)
            application->ActivateScanTarget();
        if (!application || !application->GetActiveExperiment())
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"No experiment to scan into!",
                                                                              L"ModelScanner", __LINE__));
        // An empty display name matches the first job of the kind in list order; for JOB_SCAN_CONT
        // that is the "Continuous" job which the list creates when it is initialised.
        m_jobs.SelectJob(jobName, L"");
        if (waitForEnd)
            PrepareWaitForScanEnd();
        // Other than continuous starts keep the image in any case. A continuous one removes it
        // when KeepCurrentImage answers false, that is, when the image carries a scan state.
        StartScan(!continuous || KeepCurrentImage());
        if (waitForEnd)
            WaitForScanEnd();
        return S_OK;
    });
}

HRESULT CModelScanner::StopScan() {
    return AutomationCall([&]() -> HRESULT {
        bool active = false;
        // A start only wakes the job thread, so the scan may come up a little after the call. Five
        // looks are taken with 500 ms after each failed one: a scan that appears after 0.7 s is
        // found by the third look at about 1 s, and without any the caller gets S_FALSE after
        // about 2.5 s.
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

// Reports the engine's state alone: during bleaching it can be 0 while IsScanRunning answers true.
HRESULT CModelScanner::GetScanState(EScanState* state) {
    if (!state)
        return E_POINTER;
    *state = EScanState(IsScanning());
    return S_OK;
}
