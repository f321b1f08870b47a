/*
 * Accepts scan jobs and controls the thread that runs them. Scan locks the targets, waits for the
 * running scan to end, wakes the scanner thread and returns once the new scan is set up;
 * ScanThreadProc then reports failures and signals the caller's event. The scan state changes
 * under the global scan lock and the target list under its own lock, which Scan takes second.
 * Stopping uses a separate flag and condition, so that a waiting thread can be woken without
 * either of them.
 */
#include "scanning/engine/ScanND.h"

#include "devices/framework/PollThread.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "platform/ManualResetEvent.h"
#include "platform/UiHooks.h"
#include "platform/WaitClock.h"
#include "scanning/engine/EngineThread.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanUIDecoupler.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "store/base/VeskException.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <chrono>

namespace {

// Recursive because locked code calls functions that lock again: Scan, for one, calls SetScanState
// while holding it.
std::recursive_mutex& GlobalScanLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::atomic<LONG>& ScanLockDepth() {
    static std::atomic<LONG> depth{0};
    return depth;
}

} // namespace

void EnterScanLock() {
    GlobalScanLock().lock();
    ++ScanLockDepth();
}

void LeaveScanLock() {
    // Counted down while still held: another thread that enters next must see its own depth only.
    --ScanLockDepth();
    GlobalScanLock().unlock();
}

// Reads without taking the lock, so a thread that does not hold it sees the depth of the one that
// does.
LONG GetScanLockDepth() {
    return ScanLockDepth();
}

CScanND* CScanND::GetInstance() {
    return CProcessSingleton<CScanND>::Get();
}

void CScanND::DestroyInstance() {
    CProcessSingleton<CScanND>::Destroy();
}

CScanND::CScanND()
    : m_responder(std::make_unique<CScanSettingsResponder>(this)),
      m_properties(std::make_unique<CScanProperties>(&m_responder->GetBurstInterface())),
      m_lowLevel(CScanLowLevel::GetInstance()) {
    m_lowLevel->SetEngine(this);
    m_targets.resize(1);
    m_targets[0].actions = &m_startActions;
    // Comes after the low-level scan and the first target are in place, since the thread starts at
    // once and works on this object.
    m_scannerThread = std::make_unique<CEngineThread>("Scanner", [this] { ScanThreadProc(); });
    CScanEngineFace::Register(this);
    CSeriesTimingFace::Register(this);
}

CScanND::~CScanND() {
    CSeriesTimingFace::Register(nullptr);
    CScanEngineFace::Register(nullptr);
    // The flag is cleared before the wake-up, or the thread could see it still set and go round
    // its loop again. The reset then joins the thread, and only after that are the targets it uses
    // taken apart.
    m_run = false;
    m_startEvent.Set();
    m_scannerThread.reset();
    m_decoupler.reset();
    ReleaseTargetHelpers();
    {
        std::lock_guard lock(m_targetLock);
        m_firstTarget = nullptr;
        m_targets.clear();
    }
    m_lowLevel->SetEngine(nullptr);
    CScanLowLevel::DestroyInstance();
}

CObjective* CScanND::GetCurrentObjective() const {
    return m_responder->GetObjective();
}

void CScanND::RefreshCurrentObjective() {
    m_responder->UpdateObjective();
}

bool CScanND::Initialize() {
    CScanLock lock;
    m_lowLevel->Initialize();
    m_responder->Initialize();
    if (!m_decoupler)
        m_decoupler = std::make_unique<CScanUIDecoupler>();
    return true;
}

bool CScanND::Shutdown() {
    CScanLock lock;
    m_lowLevel->ReleaseDevices();
    m_responder->Shutdown();
    m_decoupler.reset();
    return true;
}

bool CScanND::IsLowLevelInitialized() {
    SyncScanLock();
    return m_lowLevel->IsInitialized();
}

void CScanND::Scan(const std::vector<CNDMultiDimImage*>& targets, platform::ManualResetEvent* finished,
                   LONG callMode, LONG callVariant, TargetsGivenUp givenUp) {
    // Refused before anything has changed, so the previous targets and the state stay as they
    // were.
    if (targets.empty())
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"unknown scan", L"ScanND", 561));
    {
        CScanLock lock;
        std::lock_guard targetLock(m_targetLock);
        ReleaseTargetHelpers();
        m_targets.clear();
        m_targetImages.clear();
        m_firstTarget = targets.front();
        try {
            for (CNDMultiDimImage* image : targets) {
                // The entry joins the list before its locks are taken, so that clearing the list
                // after a failure also gives back what the earlier targets hold.
                STarget& target = m_targets.emplace_back();
                target.image = image;
                target.description = image->GetDescription();
                target.dataLock.reset(image->LockData());
                target.memoryLock.reset(image->LockMemory(true));
                m_targetImages.push_back(image);
            }
        } catch (...) {
            // A target whose memory cannot be mapped (no descriptor free) starts nothing: the job gets
            // back an idle engine, and the gate every target's preparation took.
            m_targets.clear();
            m_targetImages.clear();
            SetScanState(kIdle, true);
            m_preparationGate.Open();
            throw;
        }
        m_targets[0].actions = &m_startActions;
        m_currentTarget = 0;
        m_firstDescription = m_firstTarget->GetDescription();
        m_finishedEvent = finished;
        m_targetsGivenUp = std::move(givenUp);
        m_callMode = callMode;
        m_callVariant = callVariant;
        // Only this combination drops an earlier stop request here; in other calls a stop already
        // asked for stays set.
        if (callMode == 2 && callVariant == 1)
            m_stop = false;
        if (finished && m_scanState != kSeries)
            SetScanState(kSeries, false);
    }
    // These waits stand outside the scan lock: lines are delivered and the state is changed under
    // it, so holding it here could block the very thread being waited for.
    WaitUntilIdle();
    m_startEvent.Set();
    m_setUpEvent.Wait();
}

bool CScanND::StopScan(bool keepData) {
    {
        CScanLock lock;
        m_stop = true;
    }
    {
        // Taken so that a waiter between its test and its wait cannot miss the wake.
        std::lock_guard wake(m_stopLock);
    }
    m_stopWake.notify_all();
    // The data source's reader delivers its lines under the scan lock: its end is awaited outside it.
    try {
        // A failure of the low-level stop is not passed on to the caller: the result is true
        // either way.
        m_lowLevel->Stop(keepData);
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorGeneral(0x20000014, L"ScanND", __LINE__);
    }
    return true;
}

bool CScanND::WaitForStop(double seconds) {
    // The end time is fixed once, so early wake-ups do not lengthen the wait; a negative time
    // counts as 0.
    const double until = platform::WaitClock::Get().Now() + std::max(seconds, 0.0);
    std::unique_lock lock(m_stopLock);
    return platform::WaitUntilOrStopped(lock, m_stopWake, until, [this] { return m_stop.load(); });
}

void CScanND::ClearStopFlag() {
    m_stop = false;
}

LONG CScanND::SetScanState(LONG state, bool publish) {
    LONG old;
    {
        CScanLock lock;
        old = m_scanState.exchange(state);
    }
    // Published after the lock taken here is released. A caller that holds the scan lock itself,
    // as Scan does when a target fails, still publishes under it.
    if (publish)
        PublishScanState();
    return old;
}

void CScanND::PublishScanState() {
    // Reads the state at the moment of publishing, so after two quick changes both messages may
    // carry the later one.
    PublishNew(new TM_SCN_ScanState(m_scanState));
}

void CScanND::AcquireScanSlot() {
    m_scanEndedEvent.Wait();
}

void CScanND::ReleaseScanSlot() {
    m_scanEndedEvent.Set();
}

void CScanND::WaitUntilScanEnded() {
    m_scanEndedEvent.Wait();
}

// Reserves nothing: the section is released on return, so another scan may begin right afterwards.
void CScanND::WaitUntilIdle() {
    std::lock_guard running(m_runningSection);
}

// Taking and releasing the lock is the whole effect: it waits until another thread that holds it
// lets go. A thread that already holds it passes straight through.
void CScanND::SyncScanLock() {
    CScanLock lock;
}

// The values are read one after another without a lock and may stem from different moments. They
// are filled in even when idle; the result tells whether a scan is under way.
bool CScanND::GetProgress(LONG& frameCount, LONG& currentFrame, LONG& outerStepCount, LONG& outerStep) const {
    frameCount = m_scanFrameCount;
    currentFrame = m_currentFrame;
    outerStepCount = m_outerStepCount;
    outerStep = m_currentOuterStep;
    return m_scanState != kIdle;
}

bool CScanND::GetRemainingTime(CLTime& remaining) const {
    if (m_scanState == kIdle) {
        remaining = CLTime(0.0);
        return false;
    }
    // Never negative: a scan planned for 60 seconds that has run for 75 reports 0.
    remaining = CLTime(std::max(0.0, m_scanDuration.GetSeconds() - m_scanWatch.GetElapsedSeconds()));
    return true;
}

LONG CScanND::GetSeriesLength() const {
    std::lock_guard lock(m_targetLock);
    if (!m_firstTarget)
        return 0;
    LONG length = 0;
    for (const STarget& target : m_targets) {
        const CNDImageDescription* description = target.description;
        const int32_t count = description ? description->GetDimensionCount() : 0;
        if (count == 0)
            return 0;
        LONG size = LONG(description->GetDimension(count - 1)->GetSize());
        // If the last dimension is the fifth, the fourth counts as well: sizes 10 and 3 give 30.
        // The targets' lengths are added up, and one target without dimensions makes the whole
        // result 0.
        if (count - 1 == 4)
            size *= LONG(description->GetDimension(3)->GetSize());
        length += size;
    }
    return length;
}

CString CScanND::GetImageName(LONG number) const {
    const LONG kind = m_responder->GetScanKind();
    CString name;
    // The kind comes from the settings, not from the running state. Numbers are padded to three
    // digits, so 7 gives Series007, while 1234 keeps all four.
    name.Format(kind == kSeries ? L"Series%03d" : kind == kSingle ? L"Image%03d" : L"Preview%03d", number);
    return name;
}

bool CScanND::AddAction(const CNDGenericCoordinate& coordinate,
                        std::unique_ptr<CNDInterScanActionBase> action) {
    CScanLock lock;
    // Scan attaches this action list to the first target only.
    m_startActions.AppendDateAction(coordinate, std::move(action));
    return true;
}

bool CScanND::AddStartAction(std::unique_ptr<CNDInterScanActionBase> action) {
    CScanLock lock;
    return m_startActions.AddStartAction(std::move(action));
}

bool CScanND::AddEndAction(std::unique_ptr<CNDInterScanActionBase> action) {
    CScanLock lock;
    return m_startActions.AddEndAction(std::move(action));
}

void CScanND::SetStopAfterScans(bool on, LONG count) {
    // Scans and frames share one mode and one count, so setting either limit replaces the other,
    // and switching either off clears both. A count of 0 or less counts as off and is stored as
    // -1.
    m_stopAfterMode = on && count > 0 ? 1 : 0;
    m_stopAfterCount = on && count > 0 ? count : -1;
}

void CScanND::SetStopAfterFrames(bool on, LONG count) {
    m_stopAfterMode = on && count > 0 ? 2 : 0;
    m_stopAfterCount = on && count > 0 ? count : -1;
}

void CScanND::GetStopAfter(LONG& mode, LONG& count) const {
    mode = m_stopAfterMode;
    count = m_stopAfterCount;
}

bool CScanND::SetAotfTriggerMask(LONG mask) {
    CScanLock lock;
    return m_lowLevel->SetAotfTriggerMask(mask);
}

void CScanND::ScanThreadProc() {
    while (m_run) {
        try {
            RunScan();
        } catch (...) {
            // Caught inside the loop, so a failed scan neither ends the thread nor skips the
            // signal below, and whoever waits for the finished event is released after a failure
            // too.
            ReportException(std::current_exception());
        }
        // The wake-up that ends the thread ran no scan: the caller's event of the last scan may be gone.
        if (m_run && m_finishedEvent)
            m_finishedEvent->Set();
    }
}

// Rethrows to sort by type: engine errors show their own message, store errors a box with their
// description, and anything else a general error without details.
void CScanND::ReportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLErrorPtr& message) {
        message.GetMessage()->Show();
    } catch (const KetraVessamo::CVeskException& exception) {
        ShowStoreFailure(L"Unexpected imaging problems. \r\n" + exception.GetDescription().ToWide());
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorGeneral(0x20000014, L"ScanND", 669)->Show();
    }
}

void CScanND::ShowStoreFailure(const std::wstring& text) {
    ShowMessageBox(text, nullptr, SMessageBoxStyle::kErrorBox);
}
