// Element memory written through the mapping (with the unlock and the flush that end every write)
// against a plain write of the same bytes to a file in the same folder, and an experiment file saved
// and loaded against a plain copy of a file of the same size. Runs against the real service program in
// a private folder of its own.

#include "platform/Folders.h"
#include "platform/service/ServiceManager.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/VeskLoadSaveCallback.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoClient.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace KetraVessamo;

constexpr ULONG kBytes = 1u << 30;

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

// The service in a folder of its own, an experiment with one image of kBytes, and the folder's files.
class Store {
public:
    Store() {
        char folder[] = "/tmp/vessamo_client_bench.XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("mkdtemp");
        m_root = folder;
        for (const char* variable : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            setenv(variable, folder, 1);
        setenv("VARNOK_REGISTRY_DIR", (m_root / "registry").c_str(), 1);
        setenv("VARNOK_DATA_DIR", (m_root / "data").c_str(), 1);
        setenv("VARNOK_EVENT_LOG", (m_root / "events.log").c_str(), 1);
        if (Spawn({VESSAMO_SERVER_PROGRAM, "install", std::to_string(FreeLoopbackPort()),
                   Blocks().string()}) != 0 ||
            !CVessamoClient::CreateAndInitInstance() ||
            !CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(platform::UserName()),
                                                  u"vessamo_client_bench"))
            throw std::runtime_error("the service did not start");
        m_experiment = CVeskObject_Experiment::CreateNewExperiment(u"bench");
        CVeskImageDescription description;
        m_image = CVeskObject_Image::CreateNewImage(u"gigabyte", u"", description, kBytes,
                                                    m_experiment->GetElementID());
        if (!m_image)
            throw std::runtime_error("no image");
    }
    ~Store() {
        m_image->Release();
        m_experiment->Release();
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

    std::filesystem::path Blocks() const { return m_root / "blocks"; }
    std::filesystem::path File(const char* name) const { return m_root / name; }
    CVeskObject_Image& Image() { return *m_image; }
    ULONG ExperimentID() const { return m_experiment->GetElementID(); }

private:
    std::filesystem::path m_root;
    CVeskObject_Experiment* m_experiment = nullptr;
    CVeskObject_Image* m_image = nullptr;
};

Store* g_store = nullptr;

void BM_WriteElementMemoryThroughTheMapping(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        CVeskMemoryAccess* access = g_store->Image().GetMemory(true);
        std::memset(access->GetMemoryPtr(), ++value, access->GetSize());
        access->Release(); // flushes, unmaps and unlocks
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_WritePlainFileInTheSameFolder(benchmark::State& state) {
    std::vector<char> buffer(4u << 20);
    const std::string path = (g_store->Blocks() / "plain.bin").string();
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), ++value, buffer.size());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t done = 0; done < kBytes; done += buffer.size())
            if (write(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()))
                state.SkipWithError("write failed");
        fdatasync(fd); // as the mapping's synchronous flush does
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_SaveExperimentFile(benchmark::State& state) {
    CVeskLoadSaveCallback quiet;
    const CVeskString path = CVeskString::FromUtf8(g_store->File("saved.vsk").string());
    for (auto _ : state)
        if (!CVessamoClient::GetInstance()->SaveElement(g_store->ExperimentID(), path, quiet))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_LoadExperimentFile(benchmark::State& state) {
    CVeskLoadSaveCallback quiet;
    CVessamoClient& client = *CVessamoClient::GetInstance();
    const CVeskString path = CVeskString::FromUtf8(g_store->File("saved.vsk").string());
    if (!std::filesystem::exists(g_store->File("saved.vsk")))
        client.SaveElement(g_store->ExperimentID(), path, quiet);
    CVeskObject* root = client.InterfaceFactory()->GetElement(1);
    for (auto _ : state) {
        const LONG before = root->GetNumberOfChildren();
        if (!client.LoadElement(1, path, quiet))
            state.SkipWithError("load failed");
        state.PauseTiming();
        if (CVeskObject* loaded = root->GetChild(before)) {
            loaded->Delete();
            loaded->Release();
        }
        state.ResumeTiming();
    }
    root->Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_CopyFileOfTheSameSize(benchmark::State& state) {
    const std::string source = g_store->File("saved.vsk").string();
    const std::string target = g_store->File("copy.vsk").string();
    for (auto _ : state)
        if (Spawn({"/bin/cp", source, target}) != 0)
            state.SkipWithError("cp failed");
    unlink(target.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

BENCHMARK(BM_WriteElementMemoryThroughTheMapping)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_WritePlainFileInTheSameFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveExperimentFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadExperimentFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyFileOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
