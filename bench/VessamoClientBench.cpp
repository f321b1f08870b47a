// Element memory written through the mapping (with the unlock and the flush that end every write)
// against a plain write of the same bytes to a file in the same folder, and an experiment file saved
// and loaded against a plain copy, synced to the disk, of a file of the same size. Runs against the real
// service program in a private folder of its own.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "store/client/VeskLoadSaveCallback.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoClient.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr ULONG kBytes = 1u << 30;

// The service in a folder of its own, an experiment with one image of kBytes, and the folder's files.
class Store {
public:
    Store() : m_service("vessamo_client_bench") {
        m_experiment = CVeskObject_Experiment::CreateNewExperiment(u"bench");
        CVeskImageDescription description;
        m_image = CVeskObject_Image::CreateNewImage(u"gigabyte", u"", description, kBytes,
                                                    m_experiment->GetElementID());
        if (!m_image)
            throw std::runtime_error("no image");
        // The cases run in any order: loading and copying need the saved file before the first save.
        if (!Save())
            throw std::runtime_error("no saved file");
    }
    ~Store() {
        m_image->Release();
        m_experiment->Release();
    }

    std::filesystem::path Blocks() const { return m_service.Blocks(); }
    std::filesystem::path File(const char* name) const { return m_service.Root() / name; }
    CVeskObject_Image& Image() { return *m_image; }
    ULONG ExperimentID() const { return m_experiment->GetElementID(); }
    bool Save() const {
        CVeskLoadSaveCallback quiet;
        return CVessamoClient::GetInstance()->SaveElement(ExperimentID(),
                                                          CVeskString::FromUtf8(File("saved.vsk").string()), quiet);
    }

private:
    BenchService m_service;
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
        // Overwritten in place, as the mapping overwrites the block file it keeps.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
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
    for (auto _ : state)
        if (!g_store->Save())
            state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_LoadExperimentFile(benchmark::State& state) {
    CVeskLoadSaveCallback quiet;
    CVessamoClient& client = *CVessamoClient::GetInstance();
    const CVeskString path = CVeskString::FromUtf8(g_store->File("saved.vsk").string());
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

void BM_CopyAndSyncFileOfTheSameSize(benchmark::State& state) {
    const std::filesystem::path source = g_store->File("saved.vsk");
    const std::filesystem::path target = g_store->File("copy.vsk");
    for (auto _ : state)
        if (!CopyAndSync({source}, target))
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
BENCHMARK(BM_CopyAndSyncFileOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCH_GOAL("BM_SaveExperimentFile/iterations:3/real_time",
           "BM_CopyAndSyncFileOfTheSameSize/iterations:3/real_time", 1.0 / 0.8);
BENCH_GOAL("BM_LoadExperimentFile/iterations:3/real_time",
           "BM_CopyAndSyncFileOfTheSameSize/iterations:3/real_time", 1.0 / 0.8);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_store);
}
