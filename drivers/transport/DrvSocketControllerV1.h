#pragma once
// The transport of the scan-head controllers that speak UDP: command lines and their replies on one
// socket, data blocks on a second and the electronics' events on a third. Blocks go in acknowledged
// chunks of at most 8192 bytes behind a 64-byte header; reads stream without acknowledgements. Each
// socket is bound to the local address that routes to its host, and only datagrams from that host count.

#include "drivers/transport/DrvSocketTransport.h"
#include "platform/UdpSocket.h"

#include <chrono>
#include <vector>

// The fixed ports of the data and event sockets; the values "DataPort" and "EventPort" under
// HKEY_LOCAL_MACHINE "Software\Varnok\SocketController" move them.
struct SSocketControllerPorts {
    uint16_t data = 9091;
    uint16_t event = 9092;
};
SSocketControllerPorts ReadSocketControllerPorts();

class CDrvSocketControllerV1 : public CDrvSocketTransport<IDrvSocketControllerV1> {
    DECLARE_SERIAL(CDrvSocketControllerV1)
public:
    static constexpr int kMaxCommandBytes = 259;
    static constexpr size_t kReplySize = 4096;
    static constexpr size_t kChunkSize = 8192;
    static constexpr size_t kHeaderSize = 64;
    // How long an event wait lasts without an event: short, so that the waiting thread can be ended.
    static constexpr std::chrono::milliseconds kEventWait{200};

    CDrvSocketControllerV1();
    ~CDrvSocketControllerV1() override;

    void Serialize(CArchive& archive) override;

    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override;
    void SendCommandTimed(const CString& command, CString& reply, LONG timeout) override;
    // 0 when no event comes within kEventWait.
    LONG WaitEvent() override;
    void ReadBlock(BYTE* buffer, LONG count, LONG block) override;

    HRESULT get_PortNum(LONG* port) override { return GetAutomationValue(port, m_nPortNum); }
    HRESULT put_PortNum(LONG port) override { return PutAutomationValue(m_nPortNum, port); }

protected:
    void OpenMedium() override;
    void ResetMedium() override;

private:
    // One socket, its host's address and the end its datagrams go to.
    struct SChannel {
        platform::UdpSocket socket;
        uint32_t host = 0;
        platform::UdpEnd peer;

        bool Send(const void* data, size_t size) { return socket.SendTo(peer, data, size); }
        // The next datagram from the host within the time; datagrams of others are dropped. Its sender
        // port becomes the peer's. -1 when the time runs out or the socket fails.
        ssize_t Receive(void* data, size_t size, std::chrono::steady_clock::time_point deadline);
    };

    void OpenChannel(SChannel& channel, const CString& host, uint16_t port);
    std::chrono::steady_clock::time_point Deadline() const;
    [[noreturn]] void ThrowTimeout(int line) const;
    void ChunkedWrite(const BYTE* data, size_t count);

    LONG m_nPortNum = 9090;
    SChannel m_command;
    SChannel m_data;
    SChannel m_event;
};
