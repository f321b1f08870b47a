#pragma once
// The simulated frame grabber that fetches every frame from a simulation server over UDP: one request
// "udpreceive <bytes>\r" per block and channel, the raw pixel bytes back in as many datagrams as the
// server likes, then one closing datagram. The server's host and port come from HKLM
// "Software\Varnok\FrameGrabberSimulatorSocket" "Host" and "Port" (127.0.0.1 and 9090 by default);
// datagrams from any other end are ignored, and a server silent for the receive time-out, like a socket
// error, ends the frame with an error naming the device.

#include "drivers/optics/DrvFrameGrabberSimulator.h"
#include "platform/UdpSocket.h"

#include <chrono>
#include <optional>

class CDrvFrameGrabberSimulatorSocket : public CDrvFrameGrabberSimulator {
    DECLARE_SERIAL(CDrvFrameGrabberSimulatorSocket)
public:
    static constexpr const wchar_t* kDefaultHost = L"127.0.0.1";
    static constexpr DWORD kDefaultPort = 9090;
    static constexpr std::chrono::milliseconds kReceiveTimeout{2000};

    CDrvFrameGrabberSimulatorSocket();
    ~CDrvFrameGrabberSimulatorSocket() override;

    void OnLinkChanged() override;
    // Resolves the server (0x20002008 naming the device when it cannot) and opens the socket.
    void Initialize() override;
    void DeInitialize() override;

protected:
    SSource GetSource() const override { return {L"DrvFrameGrabberSimulatorSocket", 112, 467}; }
    // Lines go out as TM_HW_ScanDataSource whatever the receiver.
    void AcquireFrame(CUpCommunication* receiver) override;

private:
    // Requests the bytes and receives them into the destination, then the closing datagram.
    void ReceiveBlock(BYTE* destination, size_t count);
    // One datagram of the server; what comes from anywhere else is dropped.
    size_t ReceiveFromServer(BYTE* destination, size_t size);
    [[noreturn]] void ThrowSocketError(int error) const;

    std::optional<platform::UdpSocket> m_socket;
    platform::UdpEnd m_server;
};
