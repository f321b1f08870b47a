#include "Applications/fcs/App_FCSBleacherThread.h"

#include "Applications/core/FcsMessage.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "jobs/Bleacher.h"
#include "platform/UiHooks.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr UINT kFcsEndMessage = WM_USER + 0x7E35;
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// The end message goes through the GUI thread's queue, so that the measurement thread never waits for
// the GUI thread; without a queue it is delivered here.
void PostRunEnd(bool aborted) {
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    if (queue && queue->Post(kFcsEndMessage, [aborted] { CLPublisher::PublishNew(new TM_Fcs(aborted)); }))
        return;
    CLPublisher::PublishNew(new TM_Fcs(aborted));
}

void SetTriggerWatch(LONG triggerInputLine) {
    CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit)
        return;
    if (triggerInputLine == -1) {
        unit->ArmTrigger(false, CApp_FCSBleacherThread::kWatchPeriod);
        return;
    }
    if (!unit->IsTriggerArmed())
        unit->ArmTrigger(true, CApp_FCSBleacherThread::kWatchPeriod);
    // Enabled even when the watch was on already: the run waits on this line after every point.
    unit->SetTriggerInputLine(triggerInputLine, true);
}

} // namespace

CApp_FCSBleacherThread::CApp_FCSBleacherThread() : CThread(false, "FCSBleacherThread") {}

CApp_FCSBleacherThread::~CApp_FCSBleacherThread() {
    // A run holds the beam for its whole time unless the bleacher is told to stop.
    Stop();
    StopAndWait();
}

bool CApp_FCSBleacherThread::IsBusy() const {
    const std::lock_guard lock(m_lock);
    return m_busy && m_handle != ThreadHandle{};
}

void CApp_FCSBleacherThread::SetBusy(bool busy) {
    const std::lock_guard lock(m_lock);
    m_busy = busy;
}

bool CApp_FCSBleacherThread::Start(LONG triggerInputLine, double pixelOffsetX, double pixelOffsetY) {
    {
        const std::lock_guard lock(m_lock);
        if (m_busy)
            return false;
    }
    if (m_handle != ThreadHandle{}) {
        if (!WaitForEnd(kRestartWaitMs, false))
            return false;
        m_handle = ThreadHandle{};
    }
    {
        const std::lock_guard lock(m_lock);
        m_triggerInputLine = triggerInputLine;
        m_pixelOffsetX = pixelOffsetX;
        m_pixelOffsetY = pixelOffsetY;
        m_busy = true;
        m_running = true;
    }
    const ThreadHandle handle = CThread::Start();
    const std::lock_guard lock(m_lock);
    m_handle = handle;
    if (handle == ThreadHandle{}) {
        m_busy = false;
        m_running = false;
    }
    return m_busy && m_handle != ThreadHandle{};
}

bool CApp_FCSBleacherThread::Stop() {
    if (!IsBusy())
        return true;
    const platform::WaitCursor cursor;
    WaitForEnd(kDestroyWaitMs, true);
    return true;
}

bool CApp_FCSBleacherThread::WaitForEnd(DWORD milliseconds, bool aborting) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    const bool serve = queue && queue->IsOwnerThread();
    std::unique_lock lock(m_lock);
    for (;;) {
        if (!m_running)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        lock.unlock();
        // Asked again in every slice: a run that had not begun yet clears an earlier request.
        if (aborting)
            CBleacher::GetInstance()->AbortBleach();
        // The GUI thread keeps serving its queue while it waits for the run.
        if (serve)
            queue->Drain();
        lock.lock();
        m_ended.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kWaitSlice, end - now),
                         [this] { return !m_running; });
    }
}

DWORD CApp_FCSBleacherThread::Run() {
    SetBusy(true);
    LONG line = -1;
    double offsetX = 0.0;
    double offsetY = 0.0;
    {
        const std::lock_guard lock(m_lock);
        line = m_triggerInputLine;
        offsetX = m_pixelOffsetX;
        offsetY = m_pixelOffsetY;
    }
    CBleacher* bleacher = CBleacher::GetInstance();
    try {
        SetTriggerWatch(line);
        bleacher->RunPointBleach(kAotfTriggerLine, line, offsetX, offsetY);
    } catch (const CLErrorPtr&) {
        // Filed in the general message list when it was raised; the run ends as an aborted one.
    }
    const bool aborted = bleacher->IsStopRequested();
    {
        const std::lock_guard lock(m_lock);
        m_busy = false;
        m_running = false;
    }
    m_ended.notify_all();
    PostRunEnd(aborted);
    return 0;
}
