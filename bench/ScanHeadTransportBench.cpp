// The UDP socket transport's block read: ReadBlock of 64 MiB from an electronics peer on 127.0.0.1
// against a bare receive loop of the same datagrams from the same peer in the same run. Each run reports,
// as "bare_loop_ratio", its bytes per second over those of the bare loop (goal: at least 0.7).
//
// UDP has no flow control, so the peer paces its stream in windows that the receive queue holds; the
// pacing is the same for both readers.

#include "bench/BenchGoal.h"
#include "bench/PrivateFolders.h"
#include "drivers/transport/DrvSocketControllerV1.h"
#include "foundation/LMessageManager.h"
#include "platform/UdpSocket.h"
#include "platform/registry/Registry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlockBytes = 64 << 20;
constexpr size_t kDatagram = 8192;
constexpr size_t kWindow = 64;
constexpr auto kWindowPause = std::chrono::microseconds(150);

// Answers each read request (type 2, length big-endian in bytes 4-7) with that many bytes.
class StreamingPeer {
public:
    StreamingPeer()
        : m_socket(platform::UdpEnd{platform::kLoopbackAddress, 0}), m_thread([this] { Serve(); }) {}
    ~StreamingPeer() {
        m_stop = true;
        const platform::UdpEnd end = m_socket.LocalEnd();
        platform::UdpSocket().SendTo(end, "", 0);
        m_thread.join();
    }
    uint16_t Port() const { return m_socket.LocalEnd().port; }

private:
    void Serve() {
        std::vector<char> request(64), chunk(kDatagram, 'x');
        while (!m_stop) {
            platform::UdpEnd from;
            if (m_socket.ReceiveFrom(request.data(), request.size(), from, std::chrono::milliseconds(-1)) !=
                    64 ||
                request[0] != 2)
                continue;
            size_t remaining = size_t(uint8_t(request[4])) << 24 | size_t(uint8_t(request[5])) << 16 |
                               size_t(uint8_t(request[6])) << 8 | size_t(uint8_t(request[7]));
            for (size_t sent = 0; remaining > 0; ++sent) {
                const size_t size = std::min(remaining, kDatagram);
                m_socket.SendTo(from, chunk.data(), size);
                remaining -= size;
                if (sent % kWindow == kWindow - 1)
                    std::this_thread::sleep_for(kWindowPause);
            }
        }
    }

    platform::UdpSocket m_socket;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// The reader without the transport: a socket that asks for the block and takes the datagrams in.
double BareLoopSeconds(uint16_t port, std::vector<BYTE>& buffer) {
    platform::UdpSocket socket(platform::UdpEnd{platform::kLoopbackAddress, 0});
    socket.SetReceiveBufferSize(8 << 20);
    const platform::UdpEnd peer{platform::kLoopbackAddress, port};
    std::vector<BYTE> request(64, 0);
    request[0] = 2;
    request[4] = BYTE(kBlockBytes >> 24);
    request[5] = BYTE(kBlockBytes >> 16);
    const auto started = std::chrono::steady_clock::now();
    socket.SendTo(peer, request.data(), request.size());
    for (size_t received = 0; received < kBlockBytes;) {
        platform::UdpEnd from;
        const ssize_t size =
            socket.ReceiveFrom(buffer.data() + received, std::min(kDatagram, kBlockBytes - received), from,
                               std::chrono::seconds(2));
        if (size < 0)
            return -1;
        received += size_t(size);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_SocketReadBlock(benchmark::State& state) {
    static const CPrivateFolders folders("scan-head-transport-bench");
    StreamingPeer peer;
    platform::RegistryKey key;
    platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, L"Software\\Varnok\\SocketController",
                                  key);
    key.SetDword(L"DataPort", peer.Port());
    key.SetDword(L"EventPort", peer.Port());
    std::vector<BYTE> buffer(kBlockBytes);
    double readSeconds = 0, bareSeconds = 0;
    {
        CDrvSocketControllerV1 controller;
        controller.put_PortNum(peer.Port());
        controller.put_TransferTimeout(2);
        controller.Initialize();
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            try {
                controller.ReadBlock(buffer.data(), LONG(kBlockBytes), 0);
            } catch (const CLErrorPtr&) {
                state.SkipWithError("a datagram of the block was lost");
                break;
            }
            readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const double bare = BareLoopSeconds(peer.Port(), buffer);
            if (bare < 0) {
                state.SkipWithError("a datagram of the bare loop was lost");
                break;
            }
            bareSeconds += bare;
        }
        controller.DeInitialize();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlockBytes));
    state.counters["bare_loop_ratio"] = readSeconds > 0 ? bareSeconds / readSeconds : 0.0;
}
BENCHMARK(BM_SocketReadBlock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCH_COUNTER_GOAL("BM_SocketReadBlock/real_time", "bare_loop_ratio", ">=", 0.7);

} // namespace

BENCHMARK_MAIN();
