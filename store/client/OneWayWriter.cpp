#include "store/client/OneWayWriter.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"

namespace KetraVessamo {

COneWayWriter::COneWayWriter(Write write) : CThread(false), m_write(std::move(write)) {}

COneWayWriter::~COneWayWriter() {
    {
        std::lock_guard lock(m_lock);
        m_waiting.clear();
    }
    Stop();
}

bool COneWayWriter::Start() {
    {
        std::lock_guard lock(m_lock);
        m_stop = false;
    }
    return createThread("VeskOneWayWriter");
}

void COneWayWriter::Post(CMessageFrame frame) {
    {
        std::lock_guard lock(m_lock);
        m_waiting.push_back(std::move(frame));
    }
    // A thread busy writing is not waiting: the notice then costs no system call.
    m_posted.notify_one();
}

void COneWayWriter::Flush() {
    std::unique_lock lock(m_lock);
    m_written.wait(lock, [this] { return !m_writing; });
    if (!m_waiting.empty())
        WriteWaiting(lock);
}

void COneWayWriter::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_posted.notify_one();
    Join();
}

DWORD COneWayWriter::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_posted.wait(lock, [this] { return m_stop || (!m_waiting.empty() && !m_writing); });
        if (!m_waiting.empty() && !m_writing)
            WriteWaiting(lock);
        else if (m_stop)
            return 0;
    }
}

void COneWayWriter::WriteWaiting(std::unique_lock<std::mutex>& lock) {
    std::deque<CMessageFrame> frames;
    frames.swap(m_waiting);
    m_writing = true;
    lock.unlock();
    for (CMessageFrame& frame : frames) {
        try {
            m_write(frame);
        } catch (const CVeskException& error) {
            // The connection has broken: its end shows to every later request.
            CVeskDebugSystem::OutLineHead();
            CVeskDebugSystem::Out(CVeskString(u"A one-way message was not written: ") +
                                  error.GetDescription() + u"\r\n");
        }
    }
    lock.lock();
    m_writing = false;
    m_written.notify_all();
    // Frames that came meanwhile wait for the thread, which may have found this writer busy.
    if (!m_waiting.empty())
        m_posted.notify_one();
}

} // namespace KetraVessamo
