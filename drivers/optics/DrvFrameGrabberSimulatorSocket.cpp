/*
 * Fills each frame with pixel data requested from a UDP server, one block of lines at a time.
 * Initialize settles the server address and opens the socket; AcquireFrame splits the frame into
 * blocks, and ReceiveBlock runs one request for each channel of a block. Requests never overlap,
 * because datagrams carry no channel or offset and are placed purely by order of arrival. Failures
 * leave as exceptions from ThrowSocketError.
 */
#include "drivers/optics/DrvFrameGrabberSimulatorSocket.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/Utf.h"
#include "platform/registry/Registry.h"

#include <cerrno>
#include <cstring>
#include <string>

IMPLEMENT_SERIAL(CDrvFrameGrabberSimulatorSocket, CDrvFrameGrabberSimulator, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvFrameGrabberSimulatorSocket";
constexpr const wchar_t* kSettingsKey = L"Software\\Varnok\\FrameGrabberSimulatorSocket";

// Returns the message without throwing it, so that callers can append details first.
CLMessageBase* NewError(DWORD code, int line, const CString& name) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name);
}

} // namespace

CDrvFrameGrabberSimulatorSocket::CDrvFrameGrabberSimulatorSocket() {
    OnLinkChanged();
}

CDrvFrameGrabberSimulatorSocket::~CDrvFrameGrabberSimulatorSocket() {
    DeInitialize();
}

void CDrvFrameGrabberSimulatorSocket::OnLinkChanged() {
    SetName(L"TCP/IP Server");
}

void CDrvFrameGrabberSimulatorSocket::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvFrameGrabberSimulator::Initialize();
        std::wstring host = kDefaultHost;
        DWORD port = kDefaultPort;
        platform::RegistryKey key;
        if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kSettingsKey, key) ==
            ERROR_SUCCESS) {
            std::wstring stored;
            if (key.QueryString(L"Host", stored) == ERROR_SUCCESS && !stored.empty())
                host = stored;
            key.QueryDword(L"Port", port);
        }
        const std::optional<uint32_t> address = platform::ResolveIPv4(platform::WideToUtf8(host));
        // The port is tested while still a DWORD: narrowed to 16 bits, 65536 would pass as 0.
        if (!address || port == 0 || port > 0xFFFF)
            throw CLErrorPtr(
                NewError(E_HW_CONFIGERROR, __LINE__, GetName())
                    ->AppendText(CString(host.c_str()) + L":" + CString(std::to_wstring(port).c_str())));
        m_server = {*address, uint16_t(port)};
        m_socket.emplace();
        if (!m_socket->IsValid())
            ThrowSocketError(errno);
    });
}

void CDrvFrameGrabberSimulatorSocket::DeInitialize() {
    if (!CDrvFrameGrabberSimulator::IsInitialized())
        return;
    // Has to precede the release of the socket, which ReceiveBlock and ReceiveFromServer use
    // without checking that it exists.
    Finish();
    m_socket.reset();
    CDrvFrameGrabberSimulator::DeInitialize();
}

void CDrvFrameGrabberSimulatorSocket::ThrowSocketError(int error) const {
    if (error == ETIMEDOUT)
        throw CLErrorPtr(NewError(E_HW_TIMEOUT, __LINE__, GetName()));
    throw CLErrorPtr(
        NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName())->AppendText(std::strerror(error)));
}

size_t CDrvFrameGrabberSimulatorSocket::ReceiveFromServer(BYTE* destination, size_t size) {
    for (;;) {
        platform::UdpEnd from;
        // Each attempt gets the full time-out again, also after a foreign datagram. The bytes of
        // such a datagram are not counted, so the next one is received over them.
        const ssize_t received = m_socket->ReceiveFrom(destination, size, from, kReceiveTimeout);
        if (received < 0)
            ThrowSocketError(errno);
        if (from == m_server)
            return size_t(received);
    }
}

void CDrvFrameGrabberSimulatorSocket::ReceiveBlock(BYTE* destination, size_t count) {
    const std::string request = "udpreceive " + std::to_string(count) + "\r";
    if (!m_socket->SendTo(m_server, request.data(), request.size()))
        ThrowSocketError(errno);
    // For 1024 bytes, datagrams of 600 and 424 end the loop. The space left is passed as the size,
    // so no datagram can write past the block.
    for (size_t received = 0; received < count;)
        received += ReceiveFromServer(destination + received, count - received);
    // The closing datagram has to be taken off the socket here, or the next block would receive it
    // as pixel data.
    ReceiveFromServer(nullptr, 0);
}

void CDrvFrameGrabberSimulatorSocket::AcquireFrame(CUpCommunication* /*receiver*/) {
    CheckInitialized(false);
    CScanDataSourceBuffer& buffer = *GetBuffer();
    StampBuffer();
    const LONG lines = buffer.m_nLines;
    const size_t lineBytes =
        size_t(buffer.GetBytesPerPixel()) * size_t(std::max(buffer.m_nPixelsPerLine, LONG(0)));
    const LONG chunkLines = CScanDataDelivery::BlockLines(GetUpdateLineThreshold(), lines, lineBytes);
    // With 100 lines and blocks of 30, the counts are 30, 30, 30 and 10. Every channel receives
    // its part before the notice goes out, so announced lines are complete in all of them.
    for (LONG first = 0; first < lines; first += chunkLines) {
        const LONG count = std::min(chunkLines, lines - first);
        for (BYTE* channel : buffer)
            ReceiveBlock(channel + size_t(first) * lineBytes, size_t(count) * lineBytes);
        if (GetBurstMode() == CScanDataDelivery::kNoBurst)
            NotifyLines(first, count, nullptr);
    }
    ReportFrame(nullptr, lines);
}
