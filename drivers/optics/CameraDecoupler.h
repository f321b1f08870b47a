#pragma once
// The worker thread of a camera driver that turns acquisition requests into TM_Camera_NewImage: it
// waits out the exposure (less the 40 ms the image transfer takes) and publishes. Requests made before
// the thread takes the last one merge into one message, as on a manual-reset event.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CCameraDecoupler {
public:
    // The exposure time in seconds, read by the thread for each image.
    using ExposureTime = std::function<float()>;

    explicit CCameraDecoupler(ExposureTime exposureTime);
    ~CCameraDecoupler();
    CCameraDecoupler(const CCameraDecoupler&) = delete;
    CCameraDecoupler& operator=(const CCameraDecoupler&) = delete;

    // Starts the thread under the name unless it runs.
    void Start(const std::string& threadName);
    // Wakes the thread, also out of an exposure, and joins it. On the GUI thread the GUI queue is
    // drained meanwhile, so that a delivery the thread waits for completes.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    void Request();
    // True once the thread has waited out the exposure of the image now being read; clears the flag.
    bool TakeExposureDone();

private:
    void Run();
    // Waits for a request; false when stopped.
    bool AwaitRequest();

    const ExposureTime m_exposureTime;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_running = false;
    bool m_finished = false;
    bool m_exposureDone = false;
    std::thread m_thread;
};
