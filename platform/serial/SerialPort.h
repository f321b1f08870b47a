#pragma once
// The communications calls of a serial port, over termios. A port name "COMn" maps to a device through
// the registry value "COMn" under HKEY_LOCAL_MACHINE "Software\Varnok\SerialPorts" (default
// /dev/ttyS<n-1>); only terminal devices open, and only by one opener at a time. Received bytes are
// taken from the device into a receive queue of the port, so that the event character can be seen
// before the bytes are read. Every call returns 0 or an errno value, in place of GetLastError.

#include "platform/wintypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::serial {

// The 28-byte settings record of a port, field by field.
struct DCB {
    DWORD DCBlength = 28;
    DWORD BaudRate = 9600;
    DWORD Flags = 0x11; // bit 0 binary, 1 parity check, 2 CTS output flow, 4-5 DTR control, 8-9 Xon/Xoff
                        // output and input, 12-13 RTS control
    WORD wReserved = 0;
    WORD XonLim = 2048;
    WORD XoffLim = 512;
    BYTE ByteSize = 8;
    BYTE Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    BYTE StopBits = 0; // 0 one, 1 one and a half, 2 two
    char XonChar = 0x11;
    char XoffChar = 0x13;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    WORD wReserved1 = 0;

    bool operator==(const DCB&) const = default;
};

constexpr DWORD kFlagParityCheck = 1u << 1;
constexpr DWORD kFlagCtsOutFlow = 1u << 2;
constexpr DWORD kFlagXonXoffOut = 1u << 8;
constexpr DWORD kFlagXonXoffIn = 1u << 9;
constexpr DWORD kRtsControlShift = 12;
constexpr DWORD kRtsControlMask = 3u << kRtsControlShift;

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD PURGE_ALL = 0x0F;
constexpr DWORD kInfinite = 0xFFFFFFFF;

using Clock = std::chrono::steady_clock;
// No deadline waits without limit.
using Deadline = std::optional<Clock::time_point>;
Deadline DeadlineAfter(DWORD milliseconds);

// A manual-reset event that a wait of the port can watch (an eventfd).
class CEvent {
public:
    CEvent();
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    void Set();
    void Reset();
    bool IsSet() const;
    // True when set before the deadline.
    bool Wait(const Deadline& deadline) const;
    int Handle() const { return m_fd; }

private:
    int m_fd;
};

// The device a port name opens: the registry's mapping of "COMn", or /dev/ttyS<n-1>; empty for any
// other name.
std::string DevicePathFor(const std::wstring& portName);

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // ENOENT for a name that maps to no device, ENOTTY for a device that is no terminal, EBUSY while
    // another opener holds it.
    int Open(const std::wstring& portName);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    int SetState(const DCB& dcb);
    int GetState(DCB& dcb) const;
    int SetTimeouts(const COMMTIMEOUTS& timeouts);
    int SetMask(DWORD mask);
    DWORD GetMask() const { return m_mask; }
    // Discards the receive queue and the input the device holds; written bytes still go out.
    int Purge(DWORD flags);
    // A device without modem lines (a pseudo-terminal) is no error.
    int SetDtr(bool on);
    // The bytes waiting in the receive queue; error flags are always 0 here.
    int GetQueueStatus(DWORD& inQueue, DWORD& errors);

    // Writes every byte before the deadline (ETIMEDOUT) unless the cancel event is set first
    // (ECANCELED).
    int Write(const BYTE* data, size_t size, const Deadline& deadline, const CEvent* cancel = nullptr);
    int TransmitChar(BYTE character);
    // At most size bytes of what has arrived, without waiting.
    int ReadAvailable(BYTE* data, size_t size, size_t& count);
    // A read that follows the time-outs set for the port: it waits at most ReadTotalTimeoutConstant ms
    // for a first byte, then takes what has arrived.
    int ReadDirect(BYTE* data, size_t size, size_t& count);
    // Waits for an event of the mask: events holds what happened, 0 when the cancel event ended the
    // wait; ETIMEDOUT after the deadline.
    int WaitEvent(DWORD& events, const Deadline& deadline, const CEvent* cancel);

private:
    // Moves what the device holds into the receive queue; EIO once the other side has gone.
    int Fill();
    DWORD PendingEvents() const;

    int m_fd = -1;
    DWORD m_mask = 0;
    char m_eventChar = 0;
    COMMTIMEOUTS m_timeouts;
    DCB m_state;
    std::vector<BYTE> m_queue;
};

} // namespace platform::serial
