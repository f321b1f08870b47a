// An image of 1 GiB of 16-bit samples over the real service: filled plane by plane and summed through
// the image's own memory accesses, against memset and a plain summing loop over a mapped file of the
// same size in the same folder. Runs against the service program in a private folder of its own.

#include "imagemodel/NDMultiDimImage.h"
#include "platform/Folders.h"
#include "platform/service/ServiceManager.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/VessamoClient.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <numeric>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace KetraVessamo;

constexpr uint32_t kWidth = 8192;
constexpr uint32_t kHeight = 8192;
constexpr uint32_t kPlanes = 8;
constexpr uint64_t kPlaneBytes = uint64_t(kWidth) * kHeight * 2;
constexpr uint64_t kImageBytes = kPlaneBytes * kPlanes;

int Spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The service in a folder of its own, the image over it and the plain mapped file beside its blocks.
class Store {
public:
    Store() {
        char folder[] = "/tmp/imagemodel_bench.XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("mkdtemp");
        m_root = folder;
        for (const char* variable : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            setenv(variable, folder, 1);
        setenv("VARNOK_REGISTRY_DIR", (m_root / "registry").c_str(), 1);
        setenv("VARNOK_DATA_DIR", (m_root / "data").c_str(), 1);
        setenv("VARNOK_EVENT_LOG", (m_root / "events.log").c_str(), 1);
        if (Spawn({VESSAMO_SERVER_PROGRAM, "install", std::to_string(FreeLoopbackPort()),
                   (m_root / "blocks").string()}) != 0 ||
            !CVessamoClient::CreateAndInitInstance() ||
            !CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(platform::UserName()),
                                                  u"imagemodel_bench"))
            throw std::runtime_error("the service did not start");
        m_image = std::make_unique<CNDMultiDimImage>();
        CNDDimensionSingle dimension;
        for (const auto& [kind, size] :
             {std::pair{NDKind::X, kWidth}, {NDKind::Y, kHeight}, {NDKind::Z, kPlanes}}) {
            dimension.GetDegreeOfFreedom().SetKind(kind);
            dimension.SetSize(size);
            m_image->AddDimension(dimension, 0);
        }
        m_image->GetDescription()->SetBytesPerSample(2);
        m_image->GetDescription()->SetBitsPerSample(16);
        if (!m_image->CreateData())
            throw std::runtime_error("no image");

        const std::string plain = (m_root / "blocks" / "plain.bin").string();
        m_fd = open(plain.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (m_fd < 0 || ftruncate(m_fd, off_t(kImageBytes)) != 0)
            throw std::runtime_error("no plain file");
        m_plain = mmap(nullptr, kImageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (m_plain == MAP_FAILED)
            throw std::runtime_error("no mapping");
    }
    ~Store() {
        munmap(m_plain, kImageBytes);
        close(m_fd);
        m_image.release()->Destroy();
        CVessamoClient::DeleteInstance();
        platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
        platform::SC_HANDLE service = platform::OpenService(
            manager, CVessamoSharedResources::GetServiceName().ToWide(), SERVICE_QUERY_STATUS);
        SERVICE_STATUS_PROCESS status{};
        if (service && platform::QueryServiceStatusEx(service, status) && status.dwProcessId != 0) {
            kill(pid_t(status.dwProcessId), SIGTERM);
            int ignored = 0;
            platform::WaitForServiceProcess(status.dwProcessId, ignored);
        }
        platform::CloseServiceHandle(service);
        platform::CloseServiceHandle(manager);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    CNDMultiDimImage& Image() { return *m_image; }
    uint16_t* Plain() const { return static_cast<uint16_t*>(m_plain); }

private:
    std::filesystem::path m_root;
    std::unique_ptr<CNDMultiDimImage> m_image;
    int m_fd = -1;
    void* m_plain = nullptr;
};

Store* g_store = nullptr;

uint64_t Sum(const uint16_t* samples, uint64_t count) {
    return std::accumulate(samples, samples + count, uint64_t(0));
}

// One writing access per plane, as the scanner writes frames; each ends with its synchronous flush.
void BM_FillImagePlaneByPlane(benchmark::State& state) {
    CNDMultiDimImage& image = g_store->Image();
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (uint32_t plane = 0; plane < kPlanes; ++plane) {
            CVeskMemoryAccess* access =
                image.GetMemoryRangeAccess(ULONG(plane * kPlaneBytes), ULONG(kPlaneBytes), VeskFlushSync);
            std::memset(access->GetMemoryPtr(), value, access->GetSize());
            access->Release();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_MemsetMappedFile(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        std::memset(g_store->Plain(), ++value, kImageBytes);
        msync(g_store->Plain(), kImageBytes, MS_SYNC); // as the image's synchronous flush does
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_SumImageThroughOneAccess(benchmark::State& state) {
    CNDMultiDimImage& image = g_store->Image();
    for (auto _ : state) {
        CVeskMemoryAccess* access = image.GetDataPointer(VeskFlushNone);
        benchmark::DoNotOptimize(
            Sum(reinterpret_cast<const uint16_t*>(access->GetMemoryPtr()), access->GetSize() / 2));
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_SumMappedFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Sum(g_store->Plain(), kImageBytes / 2));
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

BENCHMARK(BM_FillImagePlaneByPlane)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MemsetMappedFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SumImageThroughOneAccess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SumMappedFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Store store;
    g_store = &store;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_store = nullptr;
    return 0;
}
