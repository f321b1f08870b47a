#pragma once
// One open AOTF controller: byte-stream access to the controller's kernel device. A reader thread keeps
// a read request pending and collects what arrives into the receive ring, from which Read serves the
// caller without a request to the device.

#include "libs/aotfaccess/ReceiveRing.h"
#include "platform/deviceio/AotfControllerDevice.h"
#include "platform/deviceio/DeviceHandle.h"
#include "platform/wintypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class AotfController {
public:
    AotfController() = default;
    virtual ~AotfController();
    AotfController(const AotfController&) = delete;
    AotfController& operator=(const AotfController&) = delete;

    // Opens controller `index` and starts the reader; 0 when already open or the device does not open.
    virtual BOOL Open(int index);
    // The controller index while open, else -1.
    virtual int GetInstance() const;
    // Stops and joins the reader and closes the device; the close result, 0 when nothing was open.
    // Unread bytes stay in the ring.
    virtual BOOL Close();
    // Sends the bytes and waits until the device has taken them; 0 when it refuses them.
    virtual BOOL Write(uint32_t count, const uint8_t* buffer);
    // Moves up to maxCount received bytes to the buffer; their number goes to countOut when given.
    virtual BOOL Read(uint32_t maxCount, uint8_t* buffer, uint32_t* countOut);
    virtual BOOL IsReadDataAvailable();

protected:
    virtual void ReaderThread();

private:
    void SignalStarted();
    void WaitForStarted();

    int m_instance = -1;
    platform::DeviceHandle m_device;
    std::thread m_thread;
    // The started event: set by the reader when it runs, reset by the Open that waits for it.
    std::mutex m_startedLock;
    std::condition_variable m_startedSignal;
    bool m_started = false;
    std::atomic<int> m_stop = 1;
    // Used by the reader thread only.
    std::array<uint8_t, platform::aotf::kLargestReadPiece> m_readBuffer{};
    uint32_t m_received = 0;
    ReceiveRing m_ring;
    // Guards the ring.
    std::recursive_mutex m_lock;
};
