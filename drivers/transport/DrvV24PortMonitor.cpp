#include "drivers/transport/DrvV24PortMonitor.h"

#include "drivers/transport/DrvV24.h"
#include "platform/ThreadName.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <pthread.h>
#include <sched.h>

using namespace platform::serial;

namespace {

constexpr DWORD kMonitorTimeout = 1000;

} // namespace

CDrvV24PortMonitor::~CDrvV24PortMonitor() {
    m_bShutdown = true;
    m_wake.Set();
    if (m_thread.joinable())
        m_thread.join();
    if (m_port.IsOpen()) {
        m_port.SetMask(0);
        m_port.SetDtr(false);
        m_port.Purge(PURGE_ALL);
        m_port.Close();
    }
}

int CDrvV24PortMonitor::InitPort(CDrvV24& owner, const CString& portName, DCB& settings, DWORD eventMask,
                                 size_t bufferSize) {
    m_portName = portName;
    m_pOwner = &owner;
    m_sendBufferSize = bufferSize;
    std::lock_guard lock(m_lock);
    m_port.Close();
    if (const int error = m_port.Open(portName.Str()))
        return error;
    m_port.SetTimeouts({kMonitorTimeout, kMonitorTimeout, kMonitorTimeout, kMonitorTimeout, kMonitorTimeout});
    m_port.SetMask(eventMask);
    settings.Flags = (settings.Flags & ~kRtsControlMask) | (1u << kRtsControlShift);
    // A record the port refuses leaves the port as it was opened; the monitor reports nothing of it.
    m_port.SetState(settings);
    m_port.Purge(PURGE_ALL);
    return 0;
}

bool CDrvV24PortMonitor::StartMonitoring() {
    std::promise<void> running;
    std::future<void> started = running.get_future();
    try {
        m_thread = std::thread([this, &running] {
            platform::SetThreadName(CString(L"V24 Port Monitor on " + m_portName).ToUtf8());
            sched_param priority{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &priority);
            {
                std::lock_guard lock(m_lock);
                m_port.Purge(PURGE_ALL);
            }
            // Callers may send and expect replies from here on.
            running.set_value();
            CommThread();
        });
    } catch (const std::system_error&) {
        return false;
    }
    started.wait();
    return true;
}

bool CDrvV24PortMonitor::WriteToPort(const std::string& text) {
    {
        std::lock_guard lock(m_lock);
        if (text.size() + 1 > m_sendBufferSize)
            return false;
        m_pendingWrites.push_back(text.substr(0, text.find('\0')));
    }
    m_bWritePending = true;
    m_wake.Set();
    return true;
}

void CDrvV24PortMonitor::CommThread() {
    for (;;) {
        m_wake.Reset();
        if (m_bShutdown)
            return;
        if (m_bWritePending.exchange(false))
            WriteChars();
        DWORD events = 0;
        // Without a usable port the monitor stays silent until it is woken.
        if (!m_port.IsOpen() || m_port.WaitEvent(events, std::nullopt, &m_wake) != 0) {
            m_wake.Wait(std::nullopt);
            continue;
        }
        if (events & EV_RXCHAR)
            ReceiveChars();
    }
}

void CDrvV24PortMonitor::ReceiveChars() {
    BYTE received[256];
    for (;;) {
        size_t count = 0;
        {
            std::lock_guard lock(m_lock);
            if (m_port.ReadAvailable(received, sizeof received, count) != 0)
                return;
        }
        if (count == 0)
            return;
        // The owner's text has a lock of its own, never taken under the monitor's.
        for (size_t i = 0; i < count; ++i)
            m_pOwner->AppendMonitorChar(received[i]);
    }
}

void CDrvV24PortMonitor::WriteChars() {
    std::lock_guard lock(m_lock);
    m_port.Purge(PURGE_ALL);
    // A failed write goes unreported, as the monitor reports none of its port's failures. A wake for
    // the next text must not cut this one short: the time-out bounds the write.
    for (; !m_pendingWrites.empty(); m_pendingWrites.pop_front())
        m_port.Write(reinterpret_cast<const BYTE*>(m_pendingWrites.front().data()),
                     m_pendingWrites.front().size(), DeadlineAfter(kMonitorTimeout));
}
