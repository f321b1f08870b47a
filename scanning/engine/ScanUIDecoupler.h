#pragma once
// The scan-to-UI decoupler: takes updated regions and frame-ready notices off the scanning threads.
// Each kind has a one-place pending slot and a thread of its own that publishes the latest pending
// notice; a newer notice replaces one not yet taken, and between two publications of one kind at
// least 50 ms pass, counted from the end of one publication to the moment the next notice is taken.

#include "foundation/StopWatch.h"
#include "platform/wintypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CEngineThread;
class CNDGenericRange;
class CNDMultiDimImage;

// The throttle's time: the performance counter, or a test's.
class CThrottleClock {
public:
    virtual ~CThrottleClock() = default;
    virtual double GetSeconds() = 0;
    // Waits on the condition up to the time or until woken() holds.
    virtual void WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         std::chrono::milliseconds time, const std::function<bool()>& woken) = 0;
};

class CSteadyThrottleClock : public CThrottleClock {
public:
    double GetSeconds() override {
        return double(CStopWatch::GetCounter()) / double(CStopWatch::GetFrequency());
    }
    void WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                 std::chrono::milliseconds time, const std::function<bool()>& woken) override {
        changed.wait_for(lock, time, woken);
    }
};

// One pending slot with its publishing thread.
class CThrottledPublisher {
public:
    using Notice = std::function<void()>;

    CThrottledPublisher(std::string threadName, std::shared_ptr<CThrottleClock> clock);
    // Wakes the thread and joins it; what is pending is dropped.
    ~CThrottledPublisher();
    CThrottledPublisher(const CThrottledPublisher&) = delete;
    CThrottledPublisher& operator=(const CThrottledPublisher&) = delete;

    // Replaces a notice not yet taken.
    void Post(Notice notice);
    // Whether a notice waits to be taken.
    bool HasPending();
    // Publishes a notice taken earlier and the pending one at once, and returns when neither is left.
    void PublishPending();

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Notice> m_pending;
    bool m_inFlight = false;
    bool m_hurry = false;
    bool m_run = true;
    std::shared_ptr<CThrottleClock> m_clock;
    double m_lastPublication = 0.0;
    std::unique_ptr<CEngineThread> m_thread;
};

class CScanUIDecoupler {
public:
    explicit CScanUIDecoupler(
        std::shared_ptr<CThrottleClock> clock = std::make_shared<CSteadyThrottleClock>());
    ~CScanUIDecoupler();

    // Takes the region over; targets may be null. An update of the same image that waits to be taken
    // is replaced by one covering both regions, so that a viewer copying each published region misses
    // no line.
    void PostUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                    const std::vector<CNDMultiDimImage*>* targets, LONG frame);
    void PostFrameReady(LONG frame, CNDMultiDimImage* image);
    // Publishes every notice at once, so that none names an image after its scan ended.
    void PublishPending();

private:
    struct SPendingUpdate {
        CNDMultiDimImage* image = nullptr;
        std::unique_ptr<CNDGenericRange> region;
        LONG kind = 0;
        std::vector<CNDMultiDimImage*> targets;
        LONG frame = -1;
    };

    std::mutex m_postLock;
    std::shared_ptr<const SPendingUpdate> m_lastUpdate;
    CThrottledPublisher m_updates;
    CThrottledPublisher m_frames;
};
