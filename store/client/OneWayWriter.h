#pragma once
// The writer of a client's one-way frames: a sender hands a frame over and goes on, and a thread of the
// writer's own writes the frames in the order they came. A request first writes, on its own thread,
// whatever is still waiting, so that the service runs every frame handed over before the request ahead
// of it.

#include "store/base/MessageFrame.h"
#include "store/base/Thread.h"
#include "store/client/VessamoClientExport.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace KetraVessamo {

class VESSAMO_CLIENT_API COneWayWriter : public CThread {
public:
    // Writes one frame to the connection; raises CVeskException when the write fails.
    using Write = std::function<void(CMessageFrame&)>;

    explicit COneWayWriter(Write write);
    // Stops the thread; frames still waiting then are not written.
    ~COneWayWriter() override;

    // Starts the thread; false when it cannot be started.
    bool Start();
    // Queues the frame for the thread and returns at once.
    void Post(CMessageFrame frame);
    // Returns once every frame handed over before the call is written (or its failure logged), writing
    // those still waiting on the calling thread.
    void Flush();
    // Writes what is waiting and ends the thread.
    void Stop();

protected:
    DWORD Run() override;

private:
    // Under the lock and with no other writer: takes every waiting frame and writes them outside the lock.
    void WriteWaiting(std::unique_lock<std::mutex>& lock);

    const Write m_write;
    std::mutex m_lock;
    std::condition_variable m_posted;  // a frame waits, or the thread is to end
    std::condition_variable m_written; // a writer has finished its frames
    std::deque<CMessageFrame> m_waiting;
    bool m_writing = false;
    bool m_stop = false;
};

} // namespace KetraVessamo
