// Round trips per second of a request and its reply through two message containers over loopback,
// beside a raw ping-pong of byte blocks of the same sizes on the same kind of connection: the
// difference is what framing, parameter serialisation, dispatch and reply matching cost. The goal:
// those together at most two raw round trips more, at every size.

#include "bench/BenchGoal.h"
#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskString.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KetraVessamo;

// Answers GetElementName with a name of a fixed length; the benchmark calls nothing else.
class NameService final : public CVirtualVessamo {
public:
    // The name is built once here, so answering a request costs a copy of it and no construction
    // from scratch.
    explicit NameService(size_t nameLength) : m_Name(std::u16string(nameLength, u'n')) {}

    bool GetElementName(ULONG, CVeskString& name) override {
        name = m_Name;
        return true;
    }

    // The remaining methods ignore their arguments and leave the output references untouched.
    // Those with a bool result return false, so a request that reached one of them by mistake
    // would report failure instead of made-up data.
    void SetCurrentClient(ULONG) override {}
    void OnClientShutDown(ULONG) override {}
    bool GetVersion(LONG&, LONG&, LONG&, LONG&) override { return false; }
    bool Test(CVeskString&) override { return false; }
    bool CreateExperiment(const CVeskString&, ULONG&) override { return false; }
    bool LoadExperiment(const CVeskString&, ULONG&) override { return false; }
    bool SaveExperiment(ULONG) override { return false; }
    bool GetNumberOfChildElements(ULONG, LONG&) override { return false; }
    bool GetChildElement(ULONG, LONG, ULONG&) override { return false; }
    bool CreateChildElement(ULONG, const CVeskString&, ULONG&) override { return false; }
    bool GetParentElement(ULONG, ULONG&) override { return false; }
    bool SetElementName(ULONG, const CVeskString&) override { return false; }
    bool GetStatus(ULONG, ULONG&, ULONG&, ULONG&, ULONG&, ULONG&) override { return false; }
    bool CreateElement(const CVeskString&, ULONG&) override { return false; }
    bool MoveElement(ULONG, ULONG) override { return false; }
    bool DeleteElement(ULONG) override { return false; }
    bool LockElement(ULONG) override { return false; }
    bool UnlockElement(ULONG) override { return false; }
    bool SetElementData(ULONG, const CVeskString&, ULONG&) override { return false; }
    bool GetElementData(ULONG, CVeskString&, ULONG, ULONG&) override { return false; }
    bool AllocMemory(ULONG, ULONG) override { return false; }
    bool GetMemorySize(ULONG, ULONG&) override { return false; }
    bool ReduceMemory(ULONG, ULONG) override { return false; }
    bool MemoryChanged(ULONG) override { return false; }
    bool LockElementMemory(ULONG, CVeskString&) override { return false; }
    bool UnlockElementMemory(ULONG) override { return false; }
    bool GetFreeDiskSpace(ULARGE_INTEGER&) override { return false; }
    int GetClientLastError(ULONG) override { return 1; }
    bool LogOn(const CVeskString&, const CVeskString&) override { return false; }
    bool LogOff() override { return false; }
    bool GetChangeFlagRecursive(ULONG, bool&) override { return false; }
    bool ResetChangeFlagRecursive(ULONG) override { return false; }
    bool CreateXMLSaveHeader(ULONG, CVeskString&, CVeskString&) override { return false; }
    bool CreateElementsFromXMLSaveHeader(ULONG, const CVeskString&, CVeskString&) override { return false; }
    bool CheckWriteAccess(ULONG, bool&) override { return false; }
    bool GetOwnerApplicationName(ULONG, CVeskString&) override { return false; }
    bool GetTempDir(CVeskString&) override { return false; }
    bool SetTempDir(const CVeskString&) override { return false; }

private:
    CVeskString m_Name;
};

// A connected pair of loopback sockets.
struct Connection {
    Connection() {
        // Port 0 lets the system pick a free port, which GetPort then reports. Connecting before
        // accepting works on a single thread because a listening socket completes the handshake
        // from its backlog. The steps depend on each other, and || stops at the first that fails.
        // After the throw the destructor does not run, but the members already constructed are
        // still destroyed.
        if (!listener.Listen(0) || !ConnectLoopback(listener.GetPort(), nearEnd) || !listener.Accept(farEnd))
            throw std::runtime_error("no loopback connection");
    }
    // Must not run while a thread still uses either end; both cases join their threads before the
    // connection goes out of scope.
    ~Connection() {
        nearEnd.Close();
        farEnd.Close();
    }
    CLoopbackListener listener;
    CSocketWrapper nearEnd;
    CSocketWrapper farEnd;
};

// Frame sizes of GetElementName: the request carries the id and an empty name, the reply the name.
constexpr size_t kRequestFrameBytes = 12 + 5 + 5;
// A UTF-16 code unit takes two bytes: a name of 16 units gives 22 + 32 = 54 bytes, and an empty
// name gives 22, the size of the request.
size_t ReplyFrameBytes(size_t nameLength) {
    return 12 + 5 + 5 + 2 * nameLength;
}

void BM_RequestReplyRoundTrip(benchmark::State& state) {
    const auto nameLength = size_t(state.range(0));
    NameService service(nameLength);
    // Only the server container gets a service to call. The client container sends requests and
    // takes in their replies.
    auto server = CMessageContainer_Vessamo::Create(&service, nullptr);
    auto client = CMessageContainer_Vessamo::Create(nullptr, nullptr);
    Connection connection;
    // Each container reads its own end on its own thread, while the benchmark thread does the
    // sending. The lambdas capture by reference, so the containers and the connection have to
    // outlive both threads.
    std::thread serverLoop([&] { server->MessageLoop(connection.farEnd); });
    std::thread clientLoop([&] { client->MessageLoop(connection.nearEnd); });

    CCMessageDataWrapper_GetElementName request(nullptr);
    // Any id would do, since NameService ignores it.
    request.m_ElementId.Value() = 7;
    for (auto _ : state) {
        // The length is checked straight after the call, so a pass counts only once the reply's
        // name is in the request object. On failure the loop is left with break and not return,
        // because the threads still have to be stopped below.
        if (!client->SendMessageA(connection.nearEnd, request, false) ||
            request.m_Name.Value().Length() != int(nameLength)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    // kIsRate divides the count by the elapsed time. UseRealTime makes that wall time, which
    // matters here because much of the work happens on threads other than the measured one.
    state.counters["round_trips"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations() * (kRequestFrameBytes + ReplyFrameBytes(nameLength))));

    // The shutdown comes before the joins: it ends the blocked reads, and without it the message
    // loops would keep waiting and join would not return. Leaving the function with a thread
    // unjoined would terminate the program.
    connection.nearEnd.Shutdown();
    clientLoop.join();
    serverLoop.join();
}

// Both sides know the block sizes in advance, so nothing is framed, parsed or matched. The buffers
// are allocated before the loop, and the bytes in them are never looked at.
void BM_RawLoopbackPingPong(benchmark::State& state) {
    const size_t replyBytes = ReplyFrameBytes(size_t(state.range(0)));
    Connection connection;
    std::thread echo([&] {
        std::vector<uint8_t> request(kRequestFrameBytes);
        const std::vector<uint8_t> reply(replyBytes, 0x2A);
        // Ends when a transfer fails, which the shutdown after the timed loop brings about.
        while (connection.farEnd.ReceiveAll(request.data(), request.size()) &&
               connection.farEnd.SendAll(reply.data(), reply.size())) {
        }
    });

    const std::vector<uint8_t> request(kRequestFrameBytes, 0x2A);
    std::vector<uint8_t> reply(replyBytes);
    for (auto _ : state) {
        if (!connection.nearEnd.SendAll(request.data(), request.size()) ||
            !connection.nearEnd.ReceiveAll(reply.data(), reply.size())) {
            state.SkipWithError("ping-pong failed");
            break;
        }
    }
    state.counters["round_trips"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations() * (kRequestFrameBytes + replyBytes)));

    connection.nearEnd.Shutdown();
    echo.join();
}

// Name lengths in UTF-16 code units: an empty reply, a typical name, an XML text, a large XML text.
BENCHMARK(BM_RequestReplyRoundTrip)->Arg(0)->Arg(16)->Arg(4096)->Arg(262144)->UseRealTime();
// The same arguments as the case above, so that each size has its counterpart in the goals.
BENCHMARK(BM_RawLoopbackPingPong)->Arg(0)->Arg(16)->Arg(4096)->Arg(262144)->UseRealTime();
// The factor is 3.0 because the limit is one raw round trip plus two more: if the raw one takes 20
// microseconds, the full one may take 60. The names include the suffixes added by Arg and
// UseRealTime, so changing either registration means changing these strings.
BENCH_GOAL("BM_RequestReplyRoundTrip/0/real_time", "BM_RawLoopbackPingPong/0/real_time", 3.0);
BENCH_GOAL("BM_RequestReplyRoundTrip/16/real_time", "BM_RawLoopbackPingPong/16/real_time", 3.0);
BENCH_GOAL("BM_RequestReplyRoundTrip/4096/real_time", "BM_RawLoopbackPingPong/4096/real_time", 3.0);
BENCH_GOAL("BM_RequestReplyRoundTrip/262144/real_time", "BM_RawLoopbackPingPong/262144/real_time", 3.0);

} // namespace
