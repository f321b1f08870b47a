#pragma once
// A message queue owned by one thread: what posting window messages to a window of the GUI thread
// becomes. Other threads post work to the owner, or send it and wait until the owner has run it; the
// owner drains the queue from its event loop (tests drain it by hand) and a notifier wakes that loop.

#include "platform/wintypes.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class GuiQueue {
public:
    using Work = std::function<void()>;
    // Called for every message queued, on the posting thread and outside the queue's lock, so that an
    // event loop can wake up and drain.
    using Notifier = std::function<void(UINT number)>;

    // The calling thread becomes the owner.
    GuiQueue();
    // Closes the queue and returns once every sender it released has left. Posters must not outlive
    // the queue: share it (a shared_ptr) with the threads that post to it.
    ~GuiQueue();
    GuiQueue(const GuiQueue&) = delete;
    GuiQueue& operator=(const GuiQueue&) = delete;

    // Queues work for the owner. The target says what the message is for, so that Discard can drop
    // it (null: nothing that goes away). False once the queue is closed.
    bool Post(UINT number, Work work, const void* target = nullptr);
    // Has the owner run the work and returns after it ran (the owner itself runs it at once); what the
    // work throws is thrown here. False, without running it, when the queue is closed or the target
    // discarded before the owner came to it.
    bool Send(UINT number, Work work, const void* target = nullptr);

    // Owner: runs the messages queued so far, in order, and returns how many ran. What posted work
    // throws passes out of here; the messages after it stay queued.
    size_t Drain();
    // Owner: while held, Drain runs nothing; the last release wakes the loop for what was queued.
    // Holds nest.
    void Hold();
    void Release();
    // Owner: waits at most the timeout until a message is queued; false when none is or once closed.
    bool WaitForMessage(std::chrono::milliseconds timeout);
    // Owner: runs the sent messages queued so far, whose senders wait, and leaves the posted ones
    // queued; holds do not stop them. Returns how many ran.
    size_t RunSent();
    // Owner: waits until done holds, running the sent messages as they come (done is asked at least
    // every 10 ms), so that a thread the owner waits for never waits on the owner in turn. False when
    // the limit passed first.
    bool ServeSendsUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::milliseconds::max());

    // Drops the queued messages for the target and ends their sends, as destroying a window does.
    // Called off the owner's thread, it also waits until a message for the target now running returns.
    void Discard(const void* target);
    // Drops every queued message, ends every waiting send and refuses new messages.
    void Close();
    bool IsClosed() const;
    // The application asks its loops to end, as posting the quit message does: every loop that runs on
    // the owner's thread, nested ones included, sees it and returns. A waiting owner wakes up.
    void PostQuit();
    bool IsQuitPosted() const;
    bool IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

    void SetNotifier(Notifier notifier);

    // The number of the messages that run the user-interface hooks' handlers.
    static constexpr UINT kUiHookMessage = WM_USER + 0x7F00;
    // The number the notifier gets for PostQuit.
    static constexpr UINT kQuitMessage = 0x12;

    // The queue of the application's GUI thread: null until the shell (or a test) sets one. The
    // user-interface hooks (dialogs, help) run their handlers on its owner thread.
    static void SetMain(std::shared_ptr<GuiQueue> queue);
    static std::shared_ptr<GuiQueue> Main();

private:
    // Takes the next queued message a sender waits for, marking it running; false when none is.
    struct Message;
    bool TakeSent(Message& message);
    // Where a waiting sender learns that its message has run or was dropped.
    struct Completion {
        std::condition_variable finished;
        bool done = false;
        bool ran = false;
        std::exception_ptr error;
    };
    struct Message {
        UINT number = 0;
        Work work;
        const void* target = nullptr;
        Completion* completion = nullptr;
    };
    using Messages = std::vector<Message>;

    // Queues the message and notifies; false once closed.
    bool Enqueue(Message message);
    // Destroys the dropped messages' work, then releases their senders.
    void Drop(Messages dropped);
    // Under the lock: tells the message's sender how it ended.
    static void Complete(Message& message, bool ran, std::exception_ptr error);
    void RunOne(Message& message);

    const std::thread::id m_owner;
    mutable std::mutex m_lock;
    std::condition_variable m_posted;
    std::condition_variable m_runningEnded;
    std::condition_variable m_sendersLeft;
    std::deque<Message> m_messages;
    int m_holds = 0;
    // Targets of the messages running now (nested drains run several).
    std::vector<const void*> m_running;
    size_t m_waitingSenders = 0;
    bool m_closed = false;
    bool m_quit = false;
    std::shared_ptr<const Notifier> m_notifier;
};

// Joins the thread. On the main GUI queue's owner it serves the sends meanwhile: a worker that
// publishes to the GUI thread or asks it for a box before it ends would otherwise wait for good.
void JoinServingGuiSends(std::thread& thread);

} // namespace platform
