#pragma once
// The scan-to-UI decoupler: takes updated regions and frame-ready notices off the scanning threads.
// Each kind has a one-place pending slot and a thread of its own that publishes the latest pending
// notice; a newer notice replaces one not yet taken, and between two publications of one kind at
// least 50 ms pass, counted from the end of one publication to the moment the next notice is taken.

#include "foundation/StopWatch.h"
#include "platform/wintypes.h"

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

// One pending slot with its publishing thread.
class CThrottledPublisher {
public:
    using Notice = std::function<void()>;

    explicit CThrottledPublisher(std::string threadName);
    // Wakes the thread and joins it; what is pending is dropped.
    ~CThrottledPublisher();
    CThrottledPublisher(const CThrottledPublisher&) = delete;
    CThrottledPublisher& operator=(const CThrottledPublisher&) = delete;

    // Replaces a notice not yet taken.
    void Post(Notice notice);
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
    CStopWatch m_sinceLastPublication;
    std::unique_ptr<CEngineThread> m_thread;
};

class CScanUIDecoupler {
public:
    CScanUIDecoupler();
    ~CScanUIDecoupler();

    // Takes the region over; targets may be null.
    void PostUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                    const std::vector<CNDMultiDimImage*>* targets, LONG frame);
    void PostFrameReady(LONG frame, CNDMultiDimImage* image);
    // Publishes every notice at once, so that none names an image after its scan ended.
    void PublishPending();

private:
    CThrottledPublisher m_updates;
    CThrottledPublisher m_frames;
};
