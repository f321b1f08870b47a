/*
 * Offers a serial port with COM names, DCB settings and event masks on top of a POSIX terminal
 * device. Open turns the name into a device path and locks the device, SetState translates the DCB
 * into termios. Received bytes go through Fill into m_queue, and the reads, the queue status and
 * WaitEvent work from that queue. The descriptor never blocks, so waits are done by poll with a
 * deadline and, where given, a cancel event. Methods with an int result return 0 or an errno
 * value, and apart from Open they return EBADF while the port is closed.
 */
#include "platform/serial/SerialPort.h"

#include "platform/Utf.h"
#include "platform/registry/Registry.h"
#include "platform/serial/SerialSpeed.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform::serial {

namespace {

// Holds strings named after ports, such as COM3, whose text is the device path to use instead of
// the default.
constexpr wchar_t kMappingKey[] = L"Software\\Varnok\\SerialPorts";
// What the receive queue takes in from the device; the rest waits in the device.
constexpr size_t kQueueLimit = 64 * 1024;

int PollTimeout(const Deadline& deadline) {
    // poll takes -1 as no time limit.
    if (!deadline)
        return -1;
    // Rounds up: with 0.4 ms left, rounding down would give 0 and make the waiting loops spin
    // until the deadline. The clamp turns a deadline already past into 0 and keeps the number
    // within an int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

bool Expired(const Deadline& deadline) {
    return deadline && Clock::now() >= *deadline;
}

// Gives no speed for a rate outside the table, such as 250000; SetState then takes the way through
// SetOtherSpeed.
std::optional<speed_t> SpeedFor(DWORD baud) {
    static constexpr std::pair<DWORD, speed_t> kSpeeds[] = {
        {110, B110},       {300, B300},       {600, B600},       {1200, B1200},    {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},  {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& [rate, speed] : kSpeeds)
        if (rate == baud)
            return speed;
    return std::nullopt;
}

// The port number of "COMn" (n from 1), or 0.
unsigned PortNumber(const std::wstring& name) {
    // Four to eight characters leave one to five digits, so the number stays below 100000 and
    // cannot overflow. COM0 comes out as 0 and so counts as no port.
    if (name.size() < 4 || std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O' ||
        std::towupper(name[2]) != L'M' || name.size() > 8)
        return 0;
    unsigned number = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        number = number * 10 + unsigned(name[i] - L'0');
    }
    return number;
}

} // namespace

// Fixes the end of a wait as a point in time, so that a loop which polls several times keeps to
// one limit. kInfinite becomes an empty deadline, which never expires.
Deadline DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == kInfinite)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

// ---- CEvent ----

CEvent::CEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CEvent::~CEvent() {
    if (m_fd >= 0)
        close(m_fd);
}

void CEvent::Set() {
    // Adds 1 to the eventfd counter. Waiting does not read the counter, so the event stays set for
    // each waiter until Reset.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

void CEvent::Reset() {
    // One read brings the counter back to 0 however often Set was called. On an event that is not
    // set it returns at once, as the descriptor does not block.
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t read_ = read(m_fd, &value, sizeof value);
}

bool CEvent::IsSet() const {
    // A deadline of now makes the poll timeout 0, so this looks at the event without waiting.
    return Wait(Clock::now());
}

bool CEvent::Wait(const Deadline& deadline) const {
    pollfd entry{m_fd, POLLIN, 0};
    for (;;) {
        // The timeout is worked out again after each interruption, so signals do not lengthen the
        // wait.
        const int ready = poll(&entry, 1, PollTimeout(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// ---- port names ----

std::string DevicePathFor(const std::wstring& portName) {
    const unsigned number = PortNumber(portName);
    if (number == 0)
        return {};
    RegistryKey key;
    std::wstring mapped;
    // A missing key, a missing value and an empty string all lead to the default below.
    if (RegistryKey::Open(RegistryRoot::LocalMachine, kMappingKey, key) == ERROR_SUCCESS &&
        key.QueryString(portName, mapped) == ERROR_SUCCESS && !mapped.empty())
        return WideToUtf8(mapped);
    // COM ports count from 1 and ttyS devices from 0: COM1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(number - 1);
}

// ---- CSerialPort ----

CSerialPort::~CSerialPort() {
    Close();
}

int CSerialPort::Open(const std::wstring& portName) {
    if (m_fd >= 0)
        return EBUSY;
    const std::string path = DevicePathFor(portName);
    if (path.empty())
        return ENOENT;
    // O_NOCTTY keeps the device from becoming the process's controlling terminal. O_NONBLOCK lets
    // the open return without waiting for a carrier and lets Fill read until nothing is left.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error is saved before close, which could change errno.
    int error = 0;
    if (!isatty(fd))
        error = ENOTTY;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    if (error) {
        close(fd);
        return error;
    }
    // The flock above stops programs that ask for the same lock; this makes ordinary opens of the
    // device fail as well.
    ioctl(fd, TIOCEXCL);
    termios raw{};
    if (tcgetattr(fd, &raw) == 0) {
        cfmakeraw(&raw);
        // CLOCAL ignores the modem's carrier line and CREAD turns the receiver on. With VMIN and
        // VTIME at 0 a read returns at once with what is there.
        raw.c_cflag |= CLOCAL | CREAD;
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &raw);
    }
    m_fd = fd;
    // Mask and queue start afresh, while the DCB, timeouts and event character of an earlier use
    // stay.
    m_mask = 0;
    m_queue.clear();
    return 0;
}

void CSerialPort::Close() {
    if (m_fd < 0)
        return;
    // The exclusive mark belongs to the terminal and not to the descriptor, so it is taken back
    // while the descriptor is still open.
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_queue.clear();
}

int CSerialPort::SetState(const DCB& dcb) {
    if (m_fd < 0)
        return EBADF;
    const std::optional<speed_t> speed = SpeedFor(dcb.BaudRate);
    // This check also protects the kSizes lookup below, which takes ByteSize - 5 as its index: 8
    // data bits pick entry 3, CS8.
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > 4 || dcb.StopBits > 2)
        return EINVAL;
    termios settings{};
    if (tcgetattr(m_fd, &settings) != 0)
        return errno;
    cfmakeraw(&settings);
    // For a rate without a constant, B38400 fills the place until SetOtherSpeed sets the real one.
    cfsetispeed(&settings, speed.value_or(B38400));
    cfsetospeed(&settings, speed.value_or(B38400));
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The settings come from the device, so the old size, parity, stop and flow bits are cleared
    // before new ones are added.
    settings.c_cflag = (settings.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) |
                       kSizes[dcb.ByteSize - 5] | CLOCAL | CREAD;
    if (dcb.Parity != 0)
        settings.c_cflag |= PARENB;
    // PARODD has two meanings: odd parity on its own, mark parity together with CMSPAR. So 1 is
    // odd, 2 even, 3 mark and 4 space.
    if (dcb.Parity == 1 || dcb.Parity == 3)
        settings.c_cflag |= PARODD;
    if (dcb.Parity >= 3)
        settings.c_cflag |= CMSPAR;
    if (dcb.StopBits != 0)
        settings.c_cflag |= CSTOPB;
    if (dcb.Flags & kFlagCtsOutFlow)
        settings.c_cflag |= CRTSCTS;
    if (dcb.Flags & kFlagParityCheck)
        settings.c_iflag |= INPCK;
    if (dcb.Flags & kFlagXonXoffOut)
        settings.c_iflag |= IXON;
    if (dcb.Flags & kFlagXonXoffIn)
        settings.c_iflag |= IXOFF;
    settings.c_cc[VSTART] = cc_t(dcb.XonChar);
    settings.c_cc[VSTOP] = cc_t(dcb.XoffChar);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(m_fd, TCSANOW, &settings) != 0)
        return errno;
    // Has to follow tcsetattr, which would otherwise put the speed back to the B38400 filled in
    // above.
    if (!speed)
        if (const int error = SetOtherSpeed(m_fd, dcb.BaudRate))
            return error;
    // Reached only when the steps above succeeded, so a refused DCB does not replace the one
    // GetState reports.
    m_state = dcb;
    m_eventChar = dcb.EvtChar;
    return 0;
}

int CSerialPort::GetState(DCB& dcb) const {
    if (m_fd < 0)
        return EBADF;
    // Answers with the stored DCB and does not ask the device.
    dcb = m_state;
    return 0;
}

int CSerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    if (m_fd < 0)
        return EBADF;
    m_timeouts = timeouts;
    return 0;
}

int CSerialPort::SetMask(DWORD mask) {
    if (m_fd < 0)
        return EBADF;
    m_mask = mask;
    return 0;
}

int CSerialPort::Purge(DWORD flags) {
    if (m_fd < 0)
        return EBADF;
    if (flags != 0) {
        // Fill may already have moved input from the device into the queue, so both places have to
        // be emptied. The bits in flags are not told apart.
        m_queue.clear();
        // Only the input: a write here returns once its bytes are queued, not once they are sent, so
        // flushing the output would drop what an earlier, finished write still has on its way.
        if (tcflush(m_fd, TCIFLUSH) != 0)
            return errno;
    }
    return 0;
}

int CSerialPort::SetDtr(bool on) {
    if (m_fd < 0)
        return EBADF;
    int line = TIOCM_DTR;
    // A terminal without modem lines, such as a pseudo-terminal, answers ENOTTY or EINVAL; that
    // counts as success.
    if (ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && errno != ENOTTY && errno != EINVAL)
        return errno;
    return 0;
}

int CSerialPort::Fill() {
    BYTE buffer[4096];
    while (m_queue.size() < kQueueLimit) {
        // Keeps the queue within its limit: with 65000 bytes queued, at most 536 more are read.
        const size_t room = std::min(sizeof buffer, kQueueLimit - m_queue.size());
        const ssize_t got = read(m_fd, buffer, room);
        if (got > 0) {
            m_queue.insert(m_queue.end(), buffer, buffer + got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno != EAGAIN)
            return errno;
        // Nothing more for now. That is either EAGAIN or a read of 0 bytes, which is a normal
        // answer with VMIN and VTIME at 0.
        break;
    }
    return 0;
}

int CSerialPort::GetQueueStatus(DWORD& inQueue, DWORD& errors) {
    inQueue = 0;
    errors = 0;
    if (m_fd < 0)
        return EBADF;
    if (const int error = Fill())
        return error;
    inQueue = DWORD(m_queue.size());
    return 0;
}

int CSerialPort::Write(const BYTE* data, size_t size, const Deadline& deadline, const CEvent* cancel) {
    if (m_fd < 0)
        return EBADF;
    size_t done = 0;
    // Returns 0 only when the device has taken all the bytes. After a timeout, a cancel or an
    // error part of them may already be on the way, and the caller is not told how many.
    while (done < size) {
        const ssize_t written = write(m_fd, data + done, size - done);
        if (written > 0) {
            done += size_t(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        // Checked after an attempt that took nothing, so even a deadline already past allows one
        // try.
        if (Expired(deadline))
            return ETIMEDOUT;
        // poll skips an entry with a negative descriptor, so without a cancel event the second
        // entry has no effect.
        pollfd entries[2] = {{m_fd, POLLOUT, 0}, {cancel ? cancel->Handle() : -1, POLLIN, 0}};
        if (poll(entries, 2, PollTimeout(deadline)) < 0 && errno != EINTR)
            return errno;
        if (entries[1].revents & POLLIN)
            return ECANCELED;
    }
    return 0;
}

int CSerialPort::TransmitChar(BYTE character) {
    return Write(&character, 1, DeadlineAfter(1000));
}

int CSerialPort::ReadAvailable(BYTE* data, size_t size, size_t& count) {
    count = 0;
    if (m_fd < 0)
        return EBADF;
    if (const int error = Fill())
        return error;
    // Never waits: an empty queue gives a count of 0 and the result 0. Bytes beyond size stay
    // queued for the next call.
    count = std::min(size, m_queue.size());
    std::copy_n(m_queue.begin(), count, data);
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(count));
    return 0;
}

int CSerialPort::ReadDirect(BYTE* data, size_t size, size_t& count) {
    count = 0;
    if (m_fd < 0)
        return EBADF;
    if (const int error = Fill())
        return error;
    // Waits at most once, and only with an empty queue and a timeout other than 0. The cap of an
    // hour keeps the value within an int. If no byte comes, the call still returns 0, with a count
    // of 0.
    if (m_queue.empty() && m_timeouts.ReadTotalTimeoutConstant != 0) {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, int(std::min<DWORD>(m_timeouts.ReadTotalTimeoutConstant, 3600000))) < 0 &&
            errno != EINTR)
            return errno;
    }
    // Fills the queue again, which picks up what arrived during the wait.
    return ReadAvailable(data, size, count);
}

DWORD CSerialPort::PendingEvents() const {
    DWORD events = 0;
    // Events follow from what the queue holds, so they are reported again until the bytes are read
    // or purged.
    if ((m_mask & EV_RXCHAR) && !m_queue.empty())
        events |= EV_RXCHAR;
    if ((m_mask & EV_RXFLAG) && std::find(m_queue.begin(), m_queue.end(), BYTE(m_eventChar)) != m_queue.end())
        events |= EV_RXFLAG;
    return events;
}

int CSerialPort::WaitEvent(DWORD& events, const Deadline& deadline, const CEvent* cancel) {
    events = 0;
    if (m_fd < 0)
        return EBADF;
    for (;;) {
        // Comes before the poll, because bytes already moved to the queue would not wake a poll on
        // the device.
        if (const int error = Fill())
            return error;
        events = PendingEvents();
        // A cancelled wait returns 0 with no events, unlike Write, which returns ECANCELED.
        if (events != 0 || (cancel && cancel->IsSet()))
            return 0;
        if (Expired(deadline))
            return ETIMEDOUT;
        pollfd entries[2] = {{m_fd, POLLIN, 0}, {cancel ? cancel->Handle() : -1, POLLIN, 0}};
        // A queue kept full leaves the device's bytes waiting: then only the cancel event and the
        // deadline end the wait.
        if (m_queue.size() >= kQueueLimit)
            entries[0].fd = -1;
        const int ready = poll(entries, 2, PollTimeout(deadline));
        if (ready < 0 && errno != EINTR)
            return errno;
        // A hangup ends the wait only when the device has no input left; otherwise the next round
        // reads the remaining bytes first.
        if ((entries[0].revents & (POLLHUP | POLLERR)) && !(entries[0].revents & POLLIN))
            return EIO;
    }
}

} // namespace platform::serial
