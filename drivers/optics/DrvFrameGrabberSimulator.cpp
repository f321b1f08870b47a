/*
 * Keeps the state a simulated scan runs on: whether a buffer is attached and armed, whether the
 * scan has begun, and how many frames are running. A scan attaches its buffer, is marked as begun
 * by Reset, and then takes frames through Acquire, which hands the filling to the derived class.
 * That code blocks in the waiting helpers here, so one mutex and one condition variable connect it
 * to the calls that start and stop the scan.
 */
#include "drivers/optics/DrvFrameGrabberSimulator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/gui_queue/ServingWait.h"

#include <chrono>

IMPLEMENT_DYNAMIC(CDrvFrameGrabberSimulator, CDrvFrameGrabber)

void CDrvFrameGrabberSimulator::Reset() {
    m_delivery.Reset();
    m_nextFirstLine = 0;
    {
        std::lock_guard lock(m_stateLock);
        m_scanBegun = true;
    }
    m_stateChanged.notify_all();
}

void CDrvFrameGrabberSimulator::Finish() {
    ClearArmed();
}

// The pointer is stored before the atomic mark, so a thread that sees armed also sees the buffer.
// No notify is needed, because the waits end on scan begun or on armed being cleared, not on it
// being set.
void CDrvFrameGrabberSimulator::RegisterSink(CScanDataSourceBuffer* buffer) {
    m_buffer = buffer;
    std::lock_guard lock(m_stateLock);
    m_armed = true;
}

void CDrvFrameGrabberSimulator::Acquire(WORD /*frame*/, bool /*accumulate*/, CUpCommunication* target) {
    {
        std::lock_guard lock(m_stateLock);
        ++m_runningFrames;
    }
    // The destructor also runs when AcquireFrame throws; a count left above zero would keep
    // StopAndWait waiting forever. The lock is not held during the frame, whose waits take the
    // same mutex.
    struct SEndOnExit {
        CDrvFrameGrabberSimulator& self;
        ~SEndOnExit() {
            {
                std::lock_guard lock(self.m_stateLock);
                --self.m_runningFrames;
            }
            self.m_stateChanged.notify_all();
        }
    } endOnExit{*this};
    AcquireFrame(target);
}

// Must not be called from inside AcquireFrame, since that frame's own count would never reach
// zero.
void CDrvFrameGrabberSimulator::StopAndWait() {
    std::unique_lock lock(m_stateLock);
    m_armed = false;
    m_stateChanged.notify_all();
    // A running frame reports its lines, which may wait for the GUI thread: the stop of a scan there
    // serves those reports until the frame has ended.
    platform::WaitServingGuiSends(lock, m_stateChanged, [this] { return m_runningFrames == 0; });
}

bool CDrvFrameGrabberSimulator::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8, 12, 16, 24, 32};
    return false;
}

void CDrvFrameGrabberSimulator::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kNoBurst, L"No Burst"},
             {CScanDataDelivery::kFrameBurst, L"Frame Burst"},
             {CScanDataDelivery::kCompleteBurst, L"Complete Burst"},
             {CScanDataDelivery::kFreeRatioBurst, L"Free Ratio Burst"}};
}

void CDrvFrameGrabberSimulator::GetLineAccumulationChoices(std::vector<LONG>& choices) {
    // Appends to the caller's list, whereas GetPixelFormats replaces it.
    choices.insert(choices.end(), {1, 2, 4, 8});
}

void CDrvFrameGrabberSimulator::DeInitialize() {
    Finish();
    CDrvFrameGrabber::DeInitialize();
}

void CDrvFrameGrabberSimulator::CheckInitialized(bool noCheck) const {
    CDrvFrameGrabber::CheckInitialized(noCheck);
    if (!noCheck && !m_buffer) {
        const SSource source = GetSource();
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, source.unit, source.bufferLine)
                             ->AddParam(GetName()));
    }
}

void CDrvFrameGrabberSimulator::Serialize(CArchive& archive) {
    CDrvFrameGrabber::Serialize(archive);
    if (archive.IsStoring()) {
        archive << DWORD(0);
        // The base record is written twice and read twice; both branches must keep this order, or
        // older archives are misread.
        CDrvFrameGrabber::Serialize(archive);
        archive << m_waitTime.load();
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version != 0) {
        const SSource source = GetSource();
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, source.unit, source.versionLine)
                             ->AppendText(GetName()));
    }
    CDrvFrameGrabber::Serialize(archive);
    LONG waitTime = 0;
    archive >> waitTime;
    m_waitTime = waitTime;
}

bool CDrvFrameGrabberSimulator::IsArmed() const {
    return m_armed;
}

bool CDrvFrameGrabberSimulator::WaitForScanBegun() {
    std::unique_lock lock(m_stateLock);
    // De-initialising clears armed as well.
    m_stateChanged.wait(lock, [this] { return m_scanBegun || !m_armed; });
    // Clearing armed wins: with scan begun set and armed cleared, the result is false.
    return m_scanBegun && m_armed;
}

void CDrvFrameGrabberSimulator::WaitBetweenLines() {
    const LONG waitTime = m_waitTime;
    if (waitTime <= 0)
        return;
    std::unique_lock lock(m_stateLock);
    // The predicate makes a notify from Reset, or a spurious wake-up, resume the wait for the rest
    // of its time.
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(waitTime), [this] { return !m_armed; });
}

void CDrvFrameGrabberSimulator::StampBuffer() {
    m_delivery.StampBuffer(*m_buffer);
}

void CDrvFrameGrabberSimulator::ClearArmed() {
    {
        // Changing the mark under the lock stops a waiter from missing the notify between testing
        // its condition and going to sleep.
        std::lock_guard lock(m_stateLock);
        m_armed = false;
    }
    m_stateChanged.notify_all();
}

HRESULT CDrvFrameGrabberSimulator::get_WaitTime(LONG* value) {
    return GetAutomationValue(value, m_waitTime.load());
}

HRESULT CDrvFrameGrabberSimulator::put_WaitTime(LONG value) {
    return AutomationCall([&] {
        SetWaitTime(value);
        return S_OK;
    });
}

HRESULT CDrvFrameGrabberSimulator::get_WaitTime_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}
