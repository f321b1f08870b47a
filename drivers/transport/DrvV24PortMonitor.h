#pragma once
// The monitor mode of a serial port: a thread with its own handle of the port hands every byte that
// arrives to the port's monitor text and writes what callers give it. The thread is woken and joined
// when the monitor ends.

#include "platform/classlib/CString.h"
#include "platform/serial/SerialPort.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CDrvV24;

class CDrvV24PortMonitor {
public:
    CDrvV24PortMonitor() = default;
    virtual ~CDrvV24PortMonitor();
    CDrvV24PortMonitor(const CDrvV24PortMonitor&) = delete;
    CDrvV24PortMonitor& operator=(const CDrvV24PortMonitor&) = delete;

    // Opens the port and applies the settings with RTS enabled (which the owner's record keeps); 0 or
    // the errno of the opening.
    int InitPort(CDrvV24& owner, const CString& portName, platform::serial::DCB& settings, DWORD eventMask,
                 size_t bufferSize);
    // Starts the thread and returns once it runs.
    bool StartMonitoring();
    // False when the text with its terminating zero does not fit the send buffer. Texts given before
    // the thread came to write go out in order, none overwriting another.
    bool WriteToPort(const std::string& text);

private:
    void CommThread();
    void ReceiveChars();
    void WriteChars();

    CDrvV24* m_pOwner = nullptr;
    CString m_portName = L"undefined";
    std::mutex m_lock;
    platform::serial::CSerialPort m_port;
    // Woken for a shutdown or a write; the flags say which.
    platform::serial::CEvent m_wake;
    std::atomic<bool> m_bShutdown = false;
    std::atomic<bool> m_bWritePending = false;
    size_t m_sendBufferSize = 0;
    // Written up to a zero byte, as from a C buffer.
    std::deque<std::string> m_pendingWrites;
    std::thread m_thread;
};
