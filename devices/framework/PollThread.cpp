#include "devices/framework/PollThread.h"

#include "devices/framework/Device.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>

namespace {

const wchar_t* const kSource = L"PollThread";

CString DeviceName(CPollableDevice* device) {
    const auto* base = dynamic_cast<const CBase*>(device);
    return base ? base->GetName() : CString();
}

void Report(CLMessageBase* message, const PollDeviceProps& props) {
    if (const CString name = DeviceName(props.device); !name.IsEmpty())
        message->AppendText(name);
    message->AppendInt(props.context);
}

// The sanitizer checks a virtual call the first time it meets the object's type by reading the
// object's vtable through a pipe; in a process that has no descriptor left the pipe cannot be made and
// a live device is reported as an object of the wrong type. Polling goes on through a shortage of
// descriptors (a client that opens connections until none are left), so this call is left unchecked.
__attribute__((no_sanitize("vptr"))) void PollDevice(const PollDeviceProps& props) {
    props.device->Poll(props.context);
}

} // namespace

CPollClock::Milliseconds CSteadyPollClock::Now() {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void CSteadyPollClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                 Milliseconds until) {
    wake.wait_until(lock, std::chrono::steady_clock::time_point(until));
}

CPollThread::CPollThread(std::shared_ptr<CPollClock> clock) : m_clock(std::move(clock)) {}

CPollThread::~CPollThread() {
    std::unique_lock lock(m_lock);
    m_registrations.clear();
    m_stop = true;
    JoinWorker(lock);
}

void CPollThread::AddDevice(CPollableDevice* device, int32_t context, int32_t period) {
    if (period <= 0)
        return;
    const PollDeviceProps props{device, context, period};
    {
        std::lock_guard guard(m_lock);
        const auto longer =
            std::find_if(m_registrations.begin(), m_registrations.end(),
                         [&](const Registration& entry) { return entry.props.period > period; });
        m_registrations.insert(longer, Registration{m_nextId++, props, std::nullopt});
    }
    m_wake.notify_all();
    Report(CLMessageManager::GetInstance()->AddNotify(E_HW_POLL_REGISTER, kSource, __LINE__), props);
}

void CPollThread::RemoveDevice(CPollableDevice* device, int32_t context) {
    std::unique_lock lock(m_lock);
    const std::optional<PollDeviceProps> removed = RemoveLocked(lock, device, context);
    lock.unlock();
    if (removed)
        Report(CLMessageManager::GetInstance()->AddNotify(E_HW_POLL_UNREGISTER, kSource, __LINE__), *removed);
}

std::optional<PollDeviceProps> CPollThread::RemoveLocked(std::unique_lock<std::mutex>& lock,
                                                         CPollableDevice* device, int32_t context) {
    const auto matches = [&](const Registration& entry) {
        return entry.props.device == device && entry.props.context == context;
    };
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(), matches);
    if (found == m_registrations.end())
        return std::nullopt;
    const PollDeviceProps removed = found->props;
    const uint64_t id = found->id;
    m_registrations.erase(found);
    m_wake.notify_all();
    // The device may be about to go: its running poll should end before the caller deletes it.
    WaitForRunningPoll(lock, kRemoveWait, [id](const Registration& running) { return running.id == id; });
    return removed;
}

template <class Matches>
void CPollThread::WaitForRunningPoll(std::unique_lock<std::mutex>& lock, CPollClock::Milliseconds limit,
                                     Matches&& matches) {
    if (std::this_thread::get_id() == m_worker.get_id())
        return;
    const CPollClock::Milliseconds until = m_clock->Now() + limit;
    while (m_polling && matches(*m_polling) && m_clock->Now() < until)
        m_clock->WaitUntil(lock, m_wake, until);
}

void CPollThread::StartPollThread() {
    std::unique_lock lock(m_lock);
    if (m_state == Running)
        return;
    if (m_state == Paused && m_looping) {
        // The paused loop goes on; a second one beside it would poll every device twice.
        m_state = Running;
        m_wake.notify_all();
        return;
    }
    JoinWorker(lock);
    m_stop = false;
    m_state = Running;
    m_looping = true;
    m_worker = std::thread([this] { PollThreadProc(); });
}

void CPollThread::Pause() {
    std::unique_lock lock(m_lock);
    if (m_state == Paused)
        return;
    m_state = Paused;
    // After a pause no poll runs, unless the running one outlasts the wait.
    WaitForRunningPoll(lock, kPauseWait, [](const Registration&) { return true; });
}

void CPollThread::Resume() {
    {
        std::lock_guard guard(m_lock);
        if (!m_looping || m_stop)
            return;
        m_state = Running;
    }
    m_wake.notify_all();
}

void CPollThread::Stop() {
    std::unique_lock lock(m_lock);
    if (!m_worker.joinable())
        return;
    m_stop = true;
    JoinWorker(lock);
    m_state = Stopped;
}

void CPollThread::JoinWorker(std::unique_lock<std::mutex>& lock) {
    if (!m_worker.joinable())
        return;
    if (std::this_thread::get_id() == m_worker.get_id()) {
        // A poll stopping its own poller: the loop ends when the poll returns; the thread is joined
        // by the next start or the destructor.
        return;
    }
    m_wake.notify_all();
    std::thread worker = std::move(m_worker);
    lock.unlock();
    // A poll's message may be on its way to the GUI thread, which may be the one stopping the poller.
    platform::JoinServingGuiSends(worker);
    lock.lock();
}

CPollThread::State CPollThread::GetState() const {
    std::lock_guard guard(m_lock);
    return m_state;
}

std::vector<PollDeviceProps> CPollThread::GetRegistrations() const {
    std::lock_guard guard(m_lock);
    std::vector<PollDeviceProps> copies;
    for (const Registration& entry : m_registrations)
        copies.push_back(entry.props);
    return copies;
}

void CPollThread::PollThreadProc() {
    platform::SetThreadName("HWPoller");
    platform::SetCurrentThreadIdlePriority();
    std::unique_lock lock(m_lock);
    try {
        PollLoop(lock);
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorCritical(E_HW_POLL_ERROR, kSource, __LINE__);
    }
    if (!lock.owns_lock())
        lock.lock();
    m_looping = false;
    m_state = Stopped;
}

void CPollThread::PollLoop(std::unique_lock<std::mutex>& lock) {
    const CPollClock::Milliseconds start = m_clock->Now() + kStartDelay;
    while (!m_stop && m_clock->Now() < start)
        m_clock->WaitUntil(lock, m_wake, start);
    // Each start counts the periods afresh.
    for (Registration& entry : m_registrations)
        entry.due.reset();
    while (!m_stop && !m_registrations.empty()) {
        if (m_state == Paused) {
            m_wake.wait(lock);
            continue;
        }
        const CPollClock::Milliseconds now = m_clock->Now();
        const std::vector<uint64_t> due = TakeDue(now);
        if (due.empty()) {
            const auto next = std::min_element(
                m_registrations.begin(), m_registrations.end(),
                [](const Registration& a, const Registration& b) { return *a.due < *b.due; });
            m_clock->WaitUntil(lock, m_wake, *next->due);
            continue;
        }
        for (const uint64_t id : due) {
            if (m_stop || m_state == Paused)
                break;
            PollEntry(lock, id);
        }
    }
}

std::vector<uint64_t> CPollThread::TakeDue(CPollClock::Milliseconds now) {
    std::vector<uint64_t> due;
    for (Registration& entry : m_registrations) {
        const CPollClock::Milliseconds period{entry.props.period};
        if (!entry.due)
            entry.due = now + period;
        if (*entry.due > now)
            continue;
        due.push_back(entry.id);
        // A poll that overran skips the times it missed instead of polling them in a burst.
        do
            *entry.due += period;
        while (*entry.due <= now);
    }
    return due;
}

void CPollThread::PollEntry(std::unique_lock<std::mutex>& lock, uint64_t id) {
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                    [id](const Registration& entry) { return entry.id == id; });
    if (found == m_registrations.end())
        return; // removed while an earlier device was polled
    m_polling = *found;
    const PollDeviceProps props = found->props;
    lock.unlock();
    bool failed = false;
    try {
        PollDevice(props);
    } catch (...) {
        failed = true;
    }
    lock.lock();
    m_polling.reset();
    m_wake.notify_all();
    if (!failed)
        return;
    lock.unlock();
    Report(CLMessageManager::GetInstance()->AddWarning(E_HW_POLL_ERROR, kSource, __LINE__), props);
    lock.lock();
    const auto failing = std::find_if(m_registrations.begin(), m_registrations.end(),
                                      [id](const Registration& entry) { return entry.id == id; });
    if (failing == m_registrations.end())
        return;
    m_registrations.erase(failing);
    lock.unlock();
    Report(CLMessageManager::GetInstance()->AddNotify(E_HW_POLL_UNREGISTER, kSource, __LINE__), props);
    lock.lock();
}
