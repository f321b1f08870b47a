/*
 * Talks to a scan-head controller over three UDP sockets that OpenMedium opens and ResetMedium
 * closes. OpenChannel resolves a host and sets the peer; incoming datagrams pass
 * SChannel::Receive, which filters them by host address. Commands, block writes and block reads
 * limit their waits with Deadline and give up through ThrowTimeout, while the event wait has its
 * own short limit and does not throw on silence. Block writes and reads share the data socket and
 * its queue, so one block must finish before the next starts.
 */
#include "drivers/transport/DrvSocketControllerV1.h"

#include "drivers/transport/TransportText.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <array>

IMPLEMENT_SERIAL(CDrvSocketControllerV1, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSocketControllerV1";
constexpr DWORD E_SOCKET_NOSOCKET = 0x200022B4;
constexpr uint32_t kRegistration = 1, kReadRequest = 2, kWriteHeader = 4;
// Reads stream without acknowledgement: a deep queue keeps them while the reader is busy.
constexpr int kDataQueueBytes = 8 << 20;

const SScanHeadTransportKind kKind = SocketTransportKind(L"Socket Controller V1", kUnit);

// A 64-byte header: the type little-endian, then up to two big-endian words.
std::array<BYTE, CDrvSocketControllerV1::kHeaderSize> Header(uint32_t type, uint32_t first = 0,
                                                             uint32_t second = 0) {
    // Starts zeroed, so the bytes after the three words go out as zeros.
    std::array<BYTE, CDrvSocketControllerV1::kHeaderSize> header{};
    // Type 4 with first 8192 (0x2000) gives the bytes 04 00 00 00, then 00 00 20 00.
    for (int i = 0; i < 4; ++i) {
        header[size_t(i)] = BYTE(type >> (8 * i));
        header[size_t(4 + i)] = BYTE(first >> (24 - 8 * i));
        header[size_t(8 + i)] = BYTE(second >> (24 - 8 * i));
    }
    return header;
}

uint16_t PortValue(const platform::RegistryKey& key, const wchar_t* name, uint16_t fallback) {
    DWORD value = 0;
    // The upper bound matters because the cast below keeps 16 bits only: 70000 would become port
    // 4464.
    if (key.QueryDword(name, value) != ERROR_SUCCESS || value == 0 || value > 0xFFFF)
        return fallback;
    return uint16_t(value);
}

} // namespace

// A missing key or an unusable value leaves the default port; since OpenMedium reads the ports
// afresh, a changed value counts from the next opening.
SSocketControllerPorts ReadSocketControllerPorts() {
    SSocketControllerPorts ports;
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                    L"Software\\Varnok\\SocketController", key) == ERROR_SUCCESS) {
        ports.data = PortValue(key, L"DataPort", ports.data);
        ports.event = PortValue(key, L"EventPort", ports.event);
    }
    return ports;
}

CDrvSocketControllerV1::CDrvSocketControllerV1()
    : CDrvSocketTransport<IDrvSocketControllerV1>(kKind, L"127.0.0.1") {}

CDrvSocketControllerV1::~CDrvSocketControllerV1() {
    // Has to be called here: once the base destructors run, a virtual call no longer reaches this
    // class's ResetMedium, and the channels are already gone.
    DeInitialize();
}

void CDrvSocketControllerV1::Serialize(CArchive& archive) {
    SerializeSocketForm(archive, &m_nPortNum);
}

// ---- opening ----

void CDrvSocketControllerV1::OpenChannel(SChannel& channel, const CString& host, uint16_t port) {
    if (host.GetLength() > kMaxHostName)
        throw CLErrorPtr(
            OutOfRangeError(kUnit, __LINE__, GetName(), L"HostName", host.GetLength(), kMaxHostName));
    // An unresolved host leaves local empty as well, so both failures end in the one error below
    // and address is known to hold a value after it.
    const auto address = platform::ResolveIPv4(host.ToUtf8());
    const auto local = address ? platform::LocalAddressTowards(*address) : std::nullopt;
    // Port 0 lets the system pick a free local port.
    if (local)
        channel.socket = platform::UdpSocket(platform::UdpEnd{*local, 0});
    if (!local || !channel.socket.IsValid())
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_SOCKET_NOSOCKET, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AppendText(host));
    channel.host = *address;
    channel.peer = {*address, port};
}

void CDrvSocketControllerV1::OpenMedium() {
    const SSocketControllerPorts ports = ReadSocketControllerPorts();
    OpenChannel(m_command, m_hostName, uint16_t(m_nPortNum));
    OpenChannel(m_event, m_hostName, ports.event);
    // The local ports are chosen by the system, so the host can learn them only from a datagram
    // sent to it; hence one registration on the event socket and one on the data socket.
    const auto registration = Header(kRegistration);
    m_event.Send(registration.data(), registration.size());
    OpenChannel(m_data, m_imgHostName, ports.data);
    // Set before the registration goes out, so the larger queue is in place before the host is
    // told where to send.
    m_data.socket.SetReceiveBufferSize(kDataQueueBytes);
    m_data.Send(registration.data(), registration.size());
}

void CDrvSocketControllerV1::ResetMedium() {
    // Also runs after an opening that failed partway, when some channels may not have been opened
    // yet.
    for (SChannel* channel : {&m_command, &m_data, &m_event})
        channel->socket.Close();
}

// ---- exchanges ----

ssize_t CDrvSocketControllerV1::SChannel::Receive(void* data, size_t size,
                                                  std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Worked out again on each pass, so dropped datagrams use up the caller's time and do not
        // extend it. The cast rounds towards zero: with 0.4 ms left the count is 0 and one more
        // receive is tried.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0 || !socket.IsValid())
            return -1;
        platform::UdpEnd from;
        const ssize_t received = socket.ReceiveFrom(data, size, from, left);
        if (received < 0) {
            // Errors other than a time-out are retried until the deadline passes or the socket is
            // no longer valid.
            if (errno == ETIMEDOUT)
                return -1;
            continue;
        }
        // Only the address is compared, so the host may answer from a port other than the one
        // addressed.
        if (from.address != host)
            continue;
        // Later sends follow the answering port: if a command to 9090 is answered from 50123, the
        // next one goes to 50123.
        peer.port = from.port;
        return received;
    }
}

std::chrono::steady_clock::time_point CDrvSocketControllerV1::Deadline() const {
    // The setting is in seconds; a negative one counts as zero.
    return std::chrono::steady_clock::now() + std::chrono::seconds(std::max<LONG>(GetTransferTimeout(), 0));
}

void CDrvSocketControllerV1::ThrowTimeout(int line) const {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_TIMEOUT, kUnit, line)->AppendText(GetName()));
}

// The timeout argument is unused here; the wait comes from the transfer time-out setting through
// Deadline.
void CDrvSocketControllerV1::SendCommandTimed(const CString& command, CString& reply, LONG /*timeout*/) {
    m_core.RunCommand(command, reply, [&] {
        const std::vector<BYTE> bytes = SingleByteText(command);
        // Checked on the converted bytes before anything is sent: 259 bytes pass, 260 throw.
        if (bytes.size() > size_t(kMaxCommandBytes))
            throw CLErrorPtr(OutOfRangeError(kUnit, __LINE__, GetName(), L"Command", LONG(bytes.size()),
                                             kMaxCommandBytes));
        m_command.Send(bytes.data(), bytes.size());
        std::array<BYTE, kReplySize> answer{};
        const ssize_t received = m_command.Receive(answer.data(), answer.size(), Deadline());
        if (received < 0)
            ThrowTimeout(__LINE__);
        // A stranger's datagram, dropped, may have left bytes beyond the reply.
        return TextUpToZero(answer.data(), size_t(received));
    });
}

void CDrvSocketControllerV1::WriteBlockTimed(const BYTE* data, LONG count, LONG /*timeout*/) {
    // A negative count becomes 0, which ChunkedWrite treats as an empty block.
    m_core.RunBlock(count, [&] { ChunkedWrite(data, size_t(std::max<LONG>(count, 0))); });
}

void CDrvSocketControllerV1::ChunkedWrite(const BYTE* data, size_t count) {
    size_t position = 0;
    // At least once: an empty block still sends a header, an empty chunk and waits for its answer.
    do {
        // A block of 20000 bytes goes as 8192, 8192 and 3616 bytes at positions 0, 8192 and 16384.
        const size_t chunk = std::min(count - position, kChunkSize);
        const auto header = Header(kWriteHeader, uint32_t(position), uint32_t(chunk));
        m_data.Send(header.data(), header.size());
        m_data.Send(data + position, chunk);
        std::array<BYTE, kHeaderSize> acknowledgement{};
        // Waiting here keeps one chunk outstanding at a time, and a lost chunk shows up as a
        // time-out. The deadline is new for each chunk, so a long block may take longer than the
        // setting in total.
        if (m_data.Receive(acknowledgement.data(), acknowledgement.size(), Deadline()) < 0)
            ThrowTimeout(__LINE__);
        position += chunk;
    } while (position < count);
}

void CDrvSocketControllerV1::ReadBlock(BYTE* buffer, LONG count, LONG /*block*/) {
    CheckInitialized(false);
    size_t remaining = size_t(std::max<LONG>(count, 0));
    // One request asks for the whole block; with a count of 0 it is still sent, but nothing is
    // awaited.
    const auto request = Header(kReadRequest, uint32_t(remaining));
    m_data.Send(request.data(), request.size());
    // Unlike in ChunkedWrite, a single deadline covers the entire block.
    const auto deadline = Deadline();
    while (remaining > 0) {
        // The limit of remaining keeps the last datagram from running past the caller's buffer.
        // Data is placed in order of arrival.
        const ssize_t received = m_data.Receive(buffer, std::min(remaining, kChunkSize), deadline);
        if (received < 0)
            ThrowTimeout(__LINE__);
        buffer += received;
        remaining -= size_t(received);
    }
}

LONG CDrvSocketControllerV1::WaitEvent() {
    std::array<BYTE, kHeaderSize> event{};
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    // Gives the length of the event datagram, not its contents; the -1 of a time-out or a failed
    // socket becomes 0.
    return LONG(std::max<ssize_t>(m_event.Receive(event.data(), event.size(), deadline), 0));
}
