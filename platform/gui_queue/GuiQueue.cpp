/*
 * Runs work on one owner thread on behalf of others. Producers append messages under the queue's
 * lock and call the notifier outside it; the owner takes messages out under the lock but runs them
 * without it, so work may itself post or send. A sender waits on a Completion in its own stack
 * frame until running, discarding or closing marks it done. A process-wide main queue also serves
 * the user-interface hooks and lets a thread join go on answering sends.
 */
#include "platform/gui_queue/GuiQueue.h"

#include "platform/UiHooks.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

std::mutex g_mainLock;
std::shared_ptr<GuiQueue> g_main;

} // namespace

GuiQueue::GuiQueue() : m_owner(std::this_thread::get_id()) {}

GuiQueue::~GuiQueue() {
    Close();
    std::unique_lock lock(m_lock);
    // A released sender still needs the lock to return from its wait, so the members may not go
    // until the count is back at zero.
    m_sendersLeft.wait(lock, [this] { return m_waitingSenders == 0; });
}

bool GuiQueue::Enqueue(Message message) {
    const UINT number = message.number;
    std::shared_ptr<const Notifier> notifier;
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return false;
        m_messages.push_back(std::move(message));
        // Copied under the lock so that a concurrent SetNotifier cannot destroy the function
        // during the call below.
        notifier = m_notifier;
        m_posted.notify_one();
    }
    if (notifier)
        (*notifier)(number);
    return true;
}

bool GuiQueue::Post(UINT number, Work work, const void* target) {
    return Enqueue({number, std::move(work), target, nullptr});
}

bool GuiQueue::Send(UINT number, Work work, const void* target) {
    // Queueing here would have the owner wait for itself. Run directly, the work overtakes
    // whatever is queued and ignores holds.
    if (IsOwnerThread()) {
        if (IsClosed())
            return false;
        if (work)
            work();
        return true;
    }
    Completion completion;
    {
        std::lock_guard lock(m_lock);
        // Counted before the message is queued, so the destructor cannot miss a sender between
        // queueing and waiting.
        ++m_waitingSenders;
    }
    const bool queued = Enqueue({number, std::move(work), target, &completion});
    std::unique_lock lock(m_lock);
    if (queued)
        completion.finished.wait(lock, [&completion] { return completion.done; });
    if (--m_waitingSenders == 0)
        m_sendersLeft.notify_all();
    lock.unlock();
    if (completion.error)
        std::rethrow_exception(completion.error);
    return completion.ran;
}

void GuiQueue::Complete(Message& message, bool ran, std::exception_ptr error) {
    if (!message.completion)
        return;
    message.completion->ran = ran;
    message.completion->error = std::move(error);
    message.completion->done = true;
    // Callers hold the lock up to here and beyond: once the sender can see done, it may return and
    // destroy the Completion.
    message.completion->finished.notify_one();
    message.completion = nullptr;
}

void GuiQueue::RunOne(Message& message) {
    std::exception_ptr error;
    try {
        if (message.work)
            message.work();
    } catch (...) {
        error = std::current_exception();
    }
    // The work goes before its sender is released: its captures may refer to the sender's frame.
    message.work = nullptr;
    const bool sent = message.completion != nullptr;
    {
        std::lock_guard lock(m_lock);
        // Removes one entry, not all equal ones: with nested drains a target can be running twice,
        // and Discard must go on waiting for the outer run.
        m_running.erase(std::find(m_running.begin(), m_running.end(), message.target));
        Complete(message, true, sent ? error : nullptr);
        m_runningEnded.notify_all();
    }
    if (error && !sent)
        std::rethrow_exception(error);
}

size_t GuiQueue::Drain() {
    size_t queued;
    {
        std::lock_guard lock(m_lock);
        // Taking the count once keeps work that posts more work from prolonging the loop: with 3
        // queued and the first posting a fourth, this call runs 3 and leaves one.
        queued = m_holds > 0 ? 0 : m_messages.size();
    }
    size_t ran = 0;
    while (ran < queued) {
        Message message;
        {
            std::lock_guard lock(m_lock);
            // A nested drain or a Discard in the work just run may have taken messages that were
            // counted.
            if (m_messages.empty())
                break;
            message = std::move(m_messages.front());
            m_messages.pop_front();
            m_running.push_back(message.target);
        }
        ++ran;
        RunOne(message);
    }
    return ran;
}

bool GuiQueue::TakeSent(Message& message) {
    std::lock_guard lock(m_lock);
    const auto sent = std::find_if(m_messages.begin(), m_messages.end(),
                                   [](const Message& queued) { return queued.completion != nullptr; });
    if (sent == m_messages.end())
        return false;
    message = std::move(*sent);
    m_messages.erase(sent);
    m_running.push_back(message.target);
    return true;
}

size_t GuiQueue::RunSent() {
    size_t ran = 0;
    for (Message message; TakeSent(message); message = {}) {
        ++ran;
        RunOne(message);
    }
    return ran;
}

bool GuiQueue::ServeSendsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // Adding the largest duration to the current time would overflow, so "no limit" maps to the
    // largest time point.
    const Clock::time_point end =
        limit == std::chrono::milliseconds::max() ? Clock::time_point::max() : Clock::now() + limit;
    for (;;) {
        RunSent();
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        std::unique_lock lock(m_lock);
        // Nothing signals a change of done, so the wait is cut into 10 ms slices; posted messages
        // do not end it.
        m_posted.wait_for(lock, std::chrono::milliseconds(10), [this] {
            return std::any_of(m_messages.begin(), m_messages.end(),
                               [](const Message& queued) { return queued.completion != nullptr; });
        });
    }
}

void GuiQueue::Hold() {
    std::lock_guard lock(m_lock);
    ++m_holds;
}

void GuiQueue::Release() {
    std::shared_ptr<const Notifier> notifier;
    UINT number = 0;
    {
        std::lock_guard lock(m_lock);
        // With two holds the first release leaves 1 and returns; the second reaches 0 and notifies
        // once, however many messages wait. A release without a hold changes nothing.
        if (m_holds == 0 || --m_holds > 0 || m_messages.empty())
            return;
        notifier = m_notifier;
        number = m_messages.front().number;
    }
    if (notifier)
        (*notifier)(number);
}

bool GuiQueue::WaitForMessage(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    // A quit ends the wait but does not hide messages: the result is still true when one is
    // queued.
    m_posted.wait_for(lock, timeout, [this] { return m_closed || m_quit || !m_messages.empty(); });
    return !m_closed && !m_messages.empty();
}

void GuiQueue::Drop(Messages dropped) {
    // Done without the lock, since destroying captures can run code that calls back into the
    // queue.
    for (Message& message : dropped)
        message.work = nullptr;
    std::lock_guard lock(m_lock);
    for (Message& message : dropped)
        Complete(message, false, nullptr);
}

void GuiQueue::Discard(const void* target) {
    if (!target)
        return;
    Messages dropped;
    {
        std::unique_lock lock(m_lock);
        const auto kept =
            std::stable_partition(m_messages.begin(), m_messages.end(),
                                  [target](const Message& message) { return message.target != target; });
        std::move(kept, m_messages.end(), std::back_inserter(dropped));
        m_messages.erase(kept, m_messages.end());
        // The owner must not wait here: the running message could be the very one that called
        // Discard, and it would never end.
        if (!IsOwnerThread())
            m_runningEnded.wait(lock, [this, target] {
                return std::find(m_running.begin(), m_running.end(), target) == m_running.end();
            });
    }
    Drop(std::move(dropped));
}

void GuiQueue::Close() {
    Messages dropped;
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return;
        m_closed = true;
        std::move(m_messages.begin(), m_messages.end(), std::back_inserter(dropped));
        m_messages.clear();
        m_posted.notify_all();
    }
    Drop(std::move(dropped));
}

bool GuiQueue::IsClosed() const {
    std::lock_guard lock(m_lock);
    return m_closed;
}

void GuiQueue::PostQuit() {
    std::shared_ptr<const Notifier> notifier;
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_posted.notify_all();
        notifier = m_notifier;
    }
    if (notifier && *notifier)
        (*notifier)(kQuitMessage);
}

bool GuiQueue::IsQuitPosted() const {
    std::lock_guard lock(m_lock);
    return m_quit;
}

void GuiQueue::SetNotifier(Notifier notifier) {
    auto shared = notifier ? std::make_shared<const Notifier>(std::move(notifier)) : nullptr;
    std::lock_guard lock(m_lock);
    m_notifier = std::move(shared);
}

void GuiQueue::SetMain(std::shared_ptr<GuiQueue> queue) {
    // The user-interface hooks answer on this queue's thread.
    GuiThreadRunner runner;
    // The weak reference keeps the hooks from prolonging the queue's life; once the queue is gone,
    // the runner returns false without running the work.
    if (queue)
        runner = [weak = std::weak_ptr<GuiQueue>(queue)](const std::function<void()>& work) {
            const std::shared_ptr<GuiQueue> main = weak.lock();
            return main && main->Send(kUiHookMessage, work);
        };
    {
        std::lock_guard lock(g_mainLock);
        g_main = std::move(queue);
    }
    SetGuiThreadRunner(std::move(runner));
}

std::shared_ptr<GuiQueue> GuiQueue::Main() {
    std::lock_guard lock(g_mainLock);
    return g_main;
}

void JoinServingGuiSends(std::thread& thread) {
    if (!thread.joinable())
        return;
    const std::shared_ptr<GuiQueue> main = GuiQueue::Main();
    if (!main || !main->IsOwnerThread()) {
        thread.join();
        return;
    }
    // A thread has no timed join: a helper joins it while the owner serves the sends.
    std::atomic<bool> joined = false;
    std::thread joiner([&] {
        thread.join();
        joined = true;
    });
    // No limit is passed, so this returns only once the flag is set, when the helper has nothing
    // left to wait for.
    main->ServeSendsUntil([&] { return joined.load(); });
    joiner.join();
}

} // namespace platform
