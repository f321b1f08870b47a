// Calls to an object of another process: a by-name call round trip against a raw Unix-socket ping-pong
// of frames of the same sizes (goal: within 2 times), and a 4 MiB SAFEARRAY(UI1) result against 4 MiB
// written and read on a raw socket (goal: within 1.5 times).

#include "bench/BenchGoal.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"
#include "platform/com/SafeArray.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Times calls to a COM object served by a forked child process and sets them beside the same byte
// counts exchanged with a second kind of child over a plain socket pair. Children of both kinds
// start through one fork helper, which records them so that an exit handler can kill and reap
// them. The proxy and the two sockets are function statics, so the set-up runs once, before the
// timed loops, and later runs of a benchmark reuse it.
constexpr CLSID CLSID_Echo = {0x3F1C2A90, 0x77D4, 0x4B61, {0x8E, 0x22, 0x5A, 0x19, 0xC4, 0x0D, 0x6B, 0x31}};
constexpr DISPID kEcho = 1;
constexpr DISPID kBlock = 2;
// 4 x 1,048,576 = 4,194,304 bytes, used both as the element count of the array and as the reply
// size of the raw peer.
constexpr ULONG kBlockSize = 4u << 20;
// A by-name call of one I4 argument and its reply, as the transport frames them.
constexpr size_t kCallFrame = 40;
constexpr size_t kReplyFrame = 44;

// Answers Echo with its argument and Block with a 4 MiB byte array.
class Echo : public CComObjectRootEx<CComMultiThreadModel>, public IDispatch {
public:
    virtual ~Echo() = default;
    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr platform::com::ComInterfaceEntry<Echo> kMap[] = {
            platform::com::ComInterface<Echo, IDispatch>(IID_IDispatch)};
        return platform::com::QueryInterfaceFromMap<Echo>(this, kMap, iid, result);
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Gives the same id for whatever name is asked and writes just the first entry. Block is
    // therefore reached by its number, as the benchmark does.
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID* dispids) override {
        *dispids = kEcho;
        return S_OK;
    }
    // Any member other than kEcho gets the block. Echo reads the first argument, so its caller
    // must pass at least one; Block reads none and is called with an empty list.
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        if (member == kEcho)
            return VariantCopy(result, &parameters->rgvarg[0]);
        // The array is made anew for each call and belongs to the result, so whoever receives the
        // variant has to clear it.
        result->vt = VT_ARRAY | VT_UI1;
        result->parray = SafeArrayCreateVector(VT_UI1, 0, kBlockSize);
        return S_OK;
    }
};

HRESULT CreateEcho(REFIID iid, void** result) {
    CComPtr<Echo> echo;
    // Attach takes over the reference that came with the new object. QueryInterface adds the
    // caller's own, and the local one goes when the function returns.
    echo.Attach(CComObject<Echo>::Create());
    return echo->QueryInterface(iid, result);
}

// A stream socket may take fewer bytes than offered, so the loop moves on by what was sent: if
// 200,000 of 4,194,304 go out, 3,994,304 remain. A size of 0 succeeds without touching the socket.
bool WriteAll(int socket, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, a write to a peer that has gone would raise SIGPIPE and end the
        // process instead of returning an error.
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

bool ReadAll(int socket, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = recv(socket, bytes, size, 0);
        // Zero means that the peer has closed its end, so a frame cut short counts as a failure
        // just like an error.
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void EndChildren() {
    for (pid_t child : Children()) {
        // The server child sleeps in pause and would not end by itself. The wait then collects the
        // killed child so that no zombie stays behind.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

pid_t Fork(void (*body)(int), int socket) {
    const pid_t child = fork();
    if (child == 0) {
        body(socket);
        // _exit skips the exit handlers. A plain exit in a child forked later would run the
        // inherited EndChildren and kill its siblings.
        _exit(0);
    }
    // Asking for the list first also constructs it before the handler is registered. Exit work
    // runs in reverse order, so the handler still finds the list alive. The test for empty
    // registers it once.
    if (Children().empty())
        std::atexit(EndChildren);
    Children().push_back(child);
    return child;
}

// The echo server in a process of its own.
CComPtr<IDispatch> RemoteEcho() {
    // A failed start is kept as well: the empty pointer stays and both benchmarks report "no
    // server". On success the proxy is destroyed before EndChildren runs, because its construction
    // finishes after the handler was registered.
    static CComPtr<IDispatch> echo = [] {
        std::string folder = "/tmp/com-bench-XXXXXX";
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer.
        if (!mkdtemp(folder.data()))
            return CComPtr<IDispatch>();
        // Must come before the fork, so that parent and child share the same value.
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        Fork(
            [](int) {
                CComPtr<IUnknown> factory;
                factory.Attach(
                    static_cast<IClassFactory*>(CComObject<CComClassFactory>::Create(&CreateEcho)));
                DWORD cookie = 0;
                CoRegisterClassObject(CLSID_Echo, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                      &cookie);
                // Keeps the child, and with it the factory and its registration, in place until a
                // signal arrives.
                pause();
            },
            -1);
        CComPtr<IDispatch> proxy;
        // The child may not have registered its class yet, so the parent retries up to 1000 times
        // with 10 ms between attempts, about 10 seconds of waiting in total.
        for (int attempt = 0; attempt < 1000 && !proxy; ++attempt)
            if (FAILED(CoCreateInstance(CLSID_Echo, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(proxy.Put()))))
                usleep(10000);
        return proxy;
    }();
    return echo;
}

// A peer that answers every frame of the request size with one of the reply size, whose bytes it
// produces for each reply as the echo server produces its array.
int RawPeer(size_t request, size_t reply) {
    int ends[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    // Fork takes a plain function pointer, so the lambda cannot capture the sizes and reads them
    // from statics. Each child has its own copy from the moment of the fork, so a later call with
    // other sizes does not disturb an earlier peer.
    static size_t s_request, s_reply;
    s_request = request;
    s_reply = reply;
    Fork(
        [](int socket) {
            std::vector<char> in(s_request), out(s_reply);
            while (ReadAll(socket, in.data(), in.size())) {
                std::memset(out.data(), 0, out.size());
                if (!WriteAll(socket, out.data(), out.size()))
                    break;
            }
        },
        ends[1]);
    // Leaves the child as the sole holder of this end, so its death reaches the parent as a failed
    // send or a zero from recv instead of an endless wait.
    close(ends[1]);
    return ends[0];
}

void CallByNameRoundTrip(benchmark::State& state) {
    CComPtr<IDispatch> echo = RemoteEcho();
    if (!echo) {
        state.SkipWithError("no server");
        return;
    }
    VARIANT argument;
    argument.vt = VT_I4;
    argument.lVal = 7;
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    for (auto _ : state) {
        VARIANT result;
        echo->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(result.lVal);
    }
}
BENCHMARK(CallByNameRoundTrip);

void RawPingPongOfCallFrames(benchmark::State& state) {
    // The library may run this function several times to settle the iteration count; the static
    // keeps it to one peer.
    static const int socket = RawPeer(kCallFrame, kReplyFrame);
    std::vector<char> request(kCallFrame), reply(kReplyFrame);
    for (auto _ : state) {
        WriteAll(socket, request.data(), request.size());
        ReadAll(socket, reply.data(), reply.size());
    }
}
BENCHMARK(RawPingPongOfCallFrames);

void ByteArrayResultOf4MiB(benchmark::State& state) {
    CComPtr<IDispatch> echo = RemoteEcho();
    if (!echo) {
        state.SkipWithError("no server");
        return;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (auto _ : state) {
        VARIANT result;
        VariantInit(&result);
        echo->Invoke(kBlock, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
        // Frees the 4 MiB array inside the loop. Without it, each iteration would leave another
        // one allocated.
        VariantClear(&result);
    }
    // The product needs 64 bits: 1024 iterations already make 4,294,967,296 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlockSize);
}
BENCHMARK(ByteArrayResultOf4MiB);

void Raw4MiBWrittenAndRead(benchmark::State& state) {
    // The request stays as small as a call frame, so the load travels in the reply alone, as it
    // does for the array result.
    static const int socket = RawPeer(kCallFrame, kBlockSize);
    std::vector<char> request(kCallFrame), reply(kBlockSize);
    for (auto _ : state) {
        WriteAll(socket, request.data(), request.size());
        ReadAll(socket, reply.data(), reply.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlockSize);
}
BENCHMARK(Raw4MiBWrittenAndRead);
BENCH_GOAL("CallByNameRoundTrip", "RawPingPongOfCallFrames", 2.0);
BENCH_GOAL("ByteArrayResultOf4MiB", "Raw4MiBWrittenAndRead", 1.5);

} // namespace
