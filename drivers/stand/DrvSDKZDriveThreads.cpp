// The z-drive's mover and notification threads, the stand-event callbacks and the poll.

#include "devices/logical/ZDriveMessages.h"
#include "drivers/stand/DrvSDKZDrive.h"
#include "drivers/stand/StandLibraryLock.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LErrorPtr.h"
#include "libs/standlib/Pelmora.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/gui_queue/WindowMessages.h"

#include <chrono>
#include <exception>
#include <utility>

namespace {

// How long an idle mover stays alive after a move, so that a target set shortly afterwards is
// taken up by the same thread.
constexpr double kLingerSeconds = 0.21;
constexpr auto kLingerStep = std::chrono::milliseconds(10);
constexpr auto kFollowStep = std::chrono::milliseconds(5);
constexpr int kMaxFollowFailures = 40;
constexpr int kMaxRetries = 5;
// Stands for "no value": it is put in before a read, and finding it afterwards means that no data
// came.
constexpr LONG kNoPosition = -999999999;
constexpr int32_t kNoThreshold = -9999;
constexpr double kPositionPollAge = 0.25;
constexpr double kThresholdPollAge = 0.15;
constexpr int32_t kPositionEvent = 1;
constexpr int32_t kLowerThresholdEvent = 2;
constexpr int32_t kUpperThresholdEvent = 3;
constexpr int32_t kPositionKind = 1;

} // namespace

namespace zdrive {

// The ended flag is shared by the thread and the Worker, so it stays valid whichever goes first.
// It is set only after the body has returned. The body must not let an exception out, since that
// would end the process. The name is kept as a bare pointer and has to outlive the start of the
// thread; a literal does.
Worker StartWorker(const char* name, std::function<void()> body) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([name, body = std::move(body), ended] {
        platform::SetThreadName(name);
        platform::SetCurrentThreadIdlePriority();
        body();
        *ended = true;
    });
    return {std::move(thread), std::move(ended)};
}

// Waits for the ended flag in rounds of one second and joins only then, so that the join itself
// hardly blocks. A worker that was never started is not joinable and is skipped. The caller must
// not hold a lock that the thread still needs to finish.
void JoinWorker(Worker& worker) {
    if (!worker.thread.joinable())
        return;
    while (!platform::DeliverMessagesUntil([&] { return worker.ended->load(); }, std::chrono::seconds(1))) {
    }
    worker.thread.join();
}

} // namespace zdrive

// ---- notification -------------------------------------------------------------------------------------

void CDrvSDKZDrive::StartNotifyThread() {
    {
        // The flags are reset before the thread starts; a stop left over from an earlier run would
        // otherwise end it at once.
        std::lock_guard lock(m_csState);
        m_bNotifyStop = false;
        m_bNotifySignalled = false;
        m_bPositionToNotify = false;
        m_bThresholdsToNotify = false;
    }
    m_notifyWorker = zdrive::StartWorker("ZWideNotify", [this] { RunNotify(); });
}

// Keeps only the latest position: a value the thread has not fetched yet is overwritten. Nothing
// is published here, so the mover and the library's event thread are not held up by receivers.
void CDrvSDKZDrive::NotifyPositionChanged(LONG position) {
    {
        std::lock_guard lock(m_csState);
        m_nNotifyPosition = position;
        m_bPositionToNotify = true;
        m_bNotifySignalled = true;
    }
    m_NotifyEvent.notify_all();
}

// Carries no values; the notification thread asks for the status itself when it builds the
// message.
void CDrvSDKZDrive::NotifyThresholdsChanged() {
    {
        std::lock_guard lock(m_csState);
        m_bThresholdsToNotify = true;
        m_bNotifySignalled = true;
    }
    m_NotifyEvent.notify_all();
}

void CDrvSDKZDrive::RunNotify() {
    while (true) {
        std::unique_lock lock(m_csState);
        // The flag, not the wake-up itself, carries the request: a signal given while a message is
        // being published is still found here on the next round, and a spurious wake-up goes back
        // to waiting.
        m_NotifyEvent.wait(lock, [this] { return m_bNotifySignalled; });
        m_bNotifySignalled = false;
        // A stop goes before pending values, which are then dropped.
        if (m_bNotifyStop)
            return;
        // Positions handed over while a message goes out are merged into the next one.
        const bool position = std::exchange(m_bPositionToNotify, false);
        const bool thresholds = std::exchange(m_bThresholdsToNotify, false);
        const LONG value = m_nNotifyPosition;
        // Publishing runs without m_csState, so that new values can be handed over meanwhile and
        // the status can be read without holding it.
        lock.unlock();
        // A value the conversion refuses is not published; its error is in the error list.
        try {
            if (position) {
                // Converted before the message is created, so a refused value leaves no message
                // behind.
                const double metres = ControlToMicrons(value, true);
                auto* message = new TM_HW_ZDrivePosition;
                message->SetPosition(metres);
                message->SetReachedPosition(value);
                message->SetReached(true);
                message->SetMode(kPositionKind);
                PublishNew(message);
            }
            if (thresholds) {
                SZPositionerInfo info;
                GetZWideStatus(info, false);
                auto* message = new TM_HW_MicThresholdChanged;
                message->info = info;
                PublishNew(message);
            }
        } catch (const CLErrorPtr&) {
        } catch (const std::exception&) {
        }
    }
}

// The movers are taken out of the list under the lock but joined without it, because RunMover
// needs m_csState to finish. The stop flag stays set until StartMover clears it.
void CDrvSDKZDrive::StopMover() {
    std::vector<zdrive::Worker> movers;
    {
        std::lock_guard lock(m_csState);
        m_bStopMover = true;
        movers = std::move(m_movers);
    }
    m_moverWake.notify_all();
    for (zdrive::Worker& mover : movers)
        zdrive::JoinWorker(mover);
}

void CDrvSDKZDrive::StopNotifyThread() {
    {
        std::lock_guard lock(m_csState);
        m_bNotifyStop = true;
        // Without this the wait in RunNotify would not see the stop, since it tests only the
        // signalled flag.
        m_bNotifySignalled = true;
    }
    m_NotifyEvent.notify_all();
    zdrive::JoinWorker(m_notifyWorker);
}

// ---- the mover ----------------------------------------------------------------------------------------

void CDrvSDKZDrive::StartMover(bool callerWaits) {
    // Set before the thread exists, so the drive counts as busy from here until RunMover ends. The
    // members changed here are the ones StopMover and RunMover handle under m_csState; no lock is
    // taken here, so that is up to the caller.
    m_bMoverBusy = true;
    m_bCallerWaits = callerWaits;
    m_bStopMover = false;
    // Movers that ran to their end are joined at once; one still finishing is joined later.
    std::erase_if(m_movers, [](zdrive::Worker& mover) {
        if (!mover.ended->load())
            return false;
        // Cannot block on a lock held by the caller: the ended flag is set after the body has
        // returned, when the thread needs none any more.
        mover.thread.join();
        return true;
    });
    m_movers.push_back(zdrive::StartWorker("ZWideMovesPanelBox", [this] { RunMover(); }));
}

// Drives to m_nMoveTarget again and again until it equals the last target dealt with, so a target
// changed during a move is served without a new thread. The stand library stays locked for the
// mover's whole life, the idle time included. Its lock is taken before m_csState, so nobody may
// wait for the library while holding m_csState.
void CDrvSDKZDrive::RunMover() {
    // The execution error of a time-out is published once the stand library's lock is released, after
    // the mover stopped being busy.
    StandLibraryLock lock;
    try {
        bool settling = false;
        int retries = 0;
        LONG lastRead = 0;
        double lingerStart = Now();
        LONG last = 0;
        {
            std::lock_guard state(m_csState);
            // Any value other than the target would do: the first pass must see a difference, or
            // the mover would end without moving.
            last = m_nMoveTarget + 42;
        }
        while (true) {
            LONG target = 0;
            {
                std::unique_lock state(m_csState);
                if (m_bStopMover)
                    break;
                target = m_nMoveTarget;
                if (target == last) {
                    // A waiting caller is not kept for the idle time; the mover ends as soon as
                    // the target is dealt with.
                    if (m_bCallerWaits)
                        break;
                    if (!settling) {
                        settling = true;
                        lingerStart = Now();
                        continue;
                    }
                    // The time counts from the first idle pass after a move: idle from 10.00 s,
                    // the mover ends at about 10.21 s unless a new target arrives.
                    if (Now() - lingerStart >= kLingerSeconds)
                        break;
                    // Releases m_csState while waiting, so that others can set a target or a stop,
                    // and looks again after at most 10 ms.
                    m_moverWake.wait_for(state, kLingerStep, [&] {
                        return m_bStopMover || m_bCallerWaits || m_nMoveTarget != last;
                    });
                    continue;
                }
            }
            if (!HasStandAccess())
                break;
            int32_t flag = 0;
            const LONG accepted = ZdrSetPos(m_hZDrive, target, m_nPositionMode, &flag);
            CheckStandError(flag);
            if (flag) {
                // The first refusal is simply tried again. From the second on, the position is
                // read to decide what to do, so the sixth refusal is the one with the fifth read,
                // where retries is 6 and exceeds the limit.
                if (retries++ == 0)
                    continue;
                if (!HasStandAccess())
                    break;
                int32_t readFlag = 0;
                lastRead = ZdrGetPos(m_hZDrive, m_nPositionMode, &readFlag);
                CheckStandError(readFlag);
                if (readFlag) {
                    // The target is given up after five failed reads.
                    if (retries > kMaxRetries)
                        last = target;
                } else if (lastRead == 0 && target != 0) {
                    // A position of 0 is not believed at once when another target was asked for;
                    // only after the same number of attempts does 0 become the target.
                    if (retries > kMaxRetries) {
                        std::lock_guard state(m_csState);
                        m_nMoveTarget = last = 0;
                        retries = 0;
                    }
                } else {
                    // Where the drive is becomes the target.
                    std::lock_guard state(m_csState);
                    // Target and last are set together, so the next pass finds nothing left to do
                    // and the mover goes idle.
                    m_nMoveTarget = last = lastRead;
                    retries = 0;
                }
                continue;
            }
            if (accepted == target)
                SetPositionValue(accepted);
            // FollowMovement may change target to the place where the drive stopped. The
            // notification and last below then use that place, which keeps the mover from driving
            // to the old target again.
            const bool followed = m_bMoveCallWaits || FollowMovement(target, accepted, lastRead);
            if (followed)
                NotifyPositionChanged(target);
            last = target;
            // Restarts the idle time after each move carried out.
            settling = false;
        }
    } catch (const CLErrorPtr&) {
        // A time-out or an error of the stand ends the movement; the error is in the error list.
    } catch (const std::exception&) {
    }
    std::lock_guard state(m_csState);
    m_bMoverBusy = false;
}

// Polls until the drive reaches the accepted position or stands still. True means that target now
// holds a position to be announced, or that access to the stand was lost; false means a stop or
// too many failed reads.
bool CDrvSDKZDrive::FollowMovement(LONG& target, LONG accepted, LONG lastRead) {
    int failures = 0;
    LONG previous = kNoPosition;
    while (true) {
        {
            std::lock_guard state(m_csState);
            if (m_bStopMover)
                return false;
        }
        const bool access = HasStandAccess();
        LONG position = lastRead;
        int32_t flag = 1;
        if (access) {
            position = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
            CheckStandError(flag);
        }
        // The flag starts at 1, so a pass without access counts as a failed read. The count is not
        // reset by a good read: the 41st failure in one movement ends the following.
        if (flag) {
            ++failures;
        } else if (position == accepted) {
            SetPositionValue(position);
            return true;
        } else if (position == previous) {
            // The drive stands still short of the target: where it is becomes the target.
            {
                std::lock_guard state(m_csState);
                // A target set by someone else in the meantime is left alone and served by the
                // mover's next pass. Otherwise, with target 5000 and two reads of 4200 in a row,
                // 4200 replaces it.
                if (m_nMoveTarget == target)
                    m_nMoveTarget = position;
            }
            target = position;
            SetPositionValue(position);
            return true;
        } else {
            previous = position;
        }
        if (failures > kMaxFollowFailures)
            return false;
        if (!access)
            return true;
        std::this_thread::sleep_for(kFollowStep);
    }
}

// ---- the stand's events -------------------------------------------------------------------------------

void CDrvSDKZDrive::Subscribe() {
    // Without an event hub nothing is subscribed, and Poll reads the drive itself.
    void* hub = nullptr;
    if (!GetStandEventHandle(hub))
        return;
    int32_t flag = 0;
    m_hPositionEvent = hub;
    // The library hands this pointer back with each event, so the driver must stay alive until
    // Unsubscribe has run.
    PelmoraEvtSubscribe(hub, kPositionEvent, OnPositionEvent, reinterpret_cast<intptr_t>(this), &flag);
    m_bEventsSubscribed = true;
    if (!GetStandEventHandle(hub))
        return;
    m_hThresholdEvent = hub;
    PelmoraEvtSubscribe(hub, kUpperThresholdEvent, OnThresholdEvent, reinterpret_cast<intptr_t>(this), &flag);
    PelmoraEvtSubscribe(hub, kLowerThresholdEvent, OnThresholdEvent, reinterpret_cast<intptr_t>(this), &flag);
}

void CDrvSDKZDrive::Unsubscribe() {
    if (!m_bEventsSubscribed)
        return;
    // The subscriptions carry this driver: they go whether or not the stand may be commanded, but
    // only from a hub that is still open.
    void* hub = nullptr;
    const bool open = GetStandEventHandle(hub);
    int32_t flag = 0;
    // The handle is compared as well, because a hub opened anew need not be the one subscribed to.
    // The members are cleared in either case, so a second call returns at once.
    if (open && hub == m_hPositionEvent)
        PelmoraEvtUnsubscribe(m_hPositionEvent, kPositionEvent, &flag);
    m_bEventsSubscribed = false;
    m_hPositionEvent = nullptr;
    if (open && m_hThresholdEvent && hub == m_hThresholdEvent) {
        PelmoraEvtUnsubscribe(m_hThresholdEvent, kLowerThresholdEvent, &flag);
        PelmoraEvtUnsubscribe(m_hThresholdEvent, kUpperThresholdEvent, &flag);
    }
    m_hThresholdEvent = nullptr;
}

// The stand library's event thread must not wait for receivers: the values go to "ZWideNotify".
void CDrvSDKZDrive::OnPositionEvent(int32_t, pelmora::StandEventRecord* record, intptr_t user) {
    auto* self = reinterpret_cast<CDrvSDKZDrive*>(user);
    int32_t data = kNoPosition;
    // Drops an event without a driver or without data: if the call leaves the preset value in
    // place, there is nothing to pass on.
    if (!self || (PelmoraEvtGetData(record, &data), data == kNoPosition))
        return;
    {
        zdrive::EventClock& clock = zdrive::LastPositionEvent();
        // The clock is shared by all z-drives, hence its own lock, which is released before the
        // position is handed on.
        std::lock_guard lock(clock.lock);
        clock.time = self->Now();
    }
    self->SetPositionValue(data);
    self->NotifyPositionChanged(data);
}

void CDrvSDKZDrive::OnThresholdEvent(int32_t id, pelmora::StandEventRecord* record, intptr_t user) {
    auto* self = reinterpret_cast<CDrvSDKZDrive*>(user);
    int32_t data = kNoThreshold;
    if (!self || (PelmoraEvtGetData(record, &data), data == kNoThreshold))
        return;
    {
        // Poll reads both thresholds under the same lock. An event with another id changes nothing
        // and sends no notification.
        std::lock_guard lock(zdrive::ThresholdLock());
        if (id == kLowerThresholdEvent)
            self->m_nLowerThreshold = data;
        else if (id == kUpperThresholdEvent)
            self->m_nUpperThreshold = data;
        else
            return;
    }
    self->NotifyThresholdsChanged();
}

// ---- the poll -----------------------------------------------------------------------------------------

void CDrvSDKZDrive::Poll(int32_t context) {
    try {
        double age = 0.0;
        // With events, the age runs from the last position event of any z-drive; without them,
        // from this drive's own last read. Context 0 checks the position and context 1 the
        // thresholds, both by this same age.
        if (m_bEventsSubscribed) {
            zdrive::EventClock& clock = zdrive::LastPositionEvent();
            std::lock_guard lock(clock.lock);
            age = Now() - clock.time;
        } else {
            age = Now() - m_dLastRead;
        }
        if (context == 0) {
            // Up to 0.25 s the last polled value stands in for a read, so the comparison below
            // finds no change and nothing is published.
            const LONG position = age > kPositionPollAge ? GetPosition() : m_nPolledPosition;
            if (!m_bLastReadFailed && position != m_nPolledPosition) {
                m_nPolledPosition = position;
                SZPositionerInfo info;
                GetZWideStatus(info, false);
                auto* message = new TM_HW_MicZPosChanged;
                message->info = info;
                PublishNew(message);
            }
        } else if (context == 1 && age >= kThresholdPollAge) {
            LONG upper = 0, lower = 0;
            bool read = true;
            if (m_bEventsSubscribed) {
                std::lock_guard lock(zdrive::ThresholdLock());
                upper = m_nUpperThreshold;
                lower = m_nLowerThreshold;
            } else {
                read = GetThresholds(lower, upper);
            }
            // Publishes only on a change from the last poll, and remembers the new pair first.
            if (read && (upper != m_nPolledUpper || lower != m_nPolledLower)) {
                m_nPolledUpper = upper;
                m_nPolledLower = lower;
                SZPositionerInfo info;
                GetZWideStatus(info, false);
                auto* message = new TM_HW_MicThresholdChanged;
                message->info = info;
                PublishNew(message);
            }
        }
        // Any poll that gets through ends the run of failures. Three in a row are swallowed and
        // the fourth is thrown on.
        m_nPollFailures = 0;
    } catch (const CLErrorPtr&) {
        // Errors are in the error list; only a run of them goes on to the poller.
        if (++m_nPollFailures > 3)
            throw;
    }
}
