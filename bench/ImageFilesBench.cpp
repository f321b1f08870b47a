// An experiment of 1 GiB (two images of 16-bit samples, 8 planes of 8192 × 4096 each) saved as an Xvk
// container with its plane files through the TIFF plug-in and opened again, against `cp` of the same
// plane files in the same folder. Runs against the service program in a private folder of its own.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "foundation/IODataAkkumulator.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/IOFileAdapterLibrary.h"
#include "imagemodel/files/IOImageFileAdapter.h"
#include "platform/Folders.h"
#include "platform/registry/Registry.h"
#include "store/client/VessamoClient.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kWidth = 8192;
constexpr uint32_t kHeight = 4096;
constexpr uint32_t kPlanes = 8;
constexpr int kImages = 2;
constexpr uint64_t kExperimentBytes = uint64_t(kWidth) * kHeight * 2 * kPlanes * kImages;

const SFileFormat kFormat{L"Series with 'tif'-files ", L"xvk", L"tif", L"One file per plane"};

// The service in a folder of its own, the plug-in registered, and the experiment's images in the store.
class Experiment {
public:
    Experiment() : m_service("imagefiles_bench") {
        platform::RegistryKey key;
        platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                      CIOFileAdapterLibrary::kRegistryKey, key);
        key.SetString(L"tif", (platform::PluginDir() / "TiffFileAdapter.so").wstring());

        std::filesystem::create_directories(m_service.Root() / "saved");
        std::filesystem::create_directories(m_service.Root() / "copied");
        for (int i = 0; i < kImages; ++i) {
            auto image = NewStoredStack(kWidth, kHeight, kPlanes, 12);
            image->SetNameAndComment(L"Series00" + CString(std::to_wstring(i + 1)), L"");
            CVeskMemoryAccess* access = image->GetDataPointer(VeskFlushSync);
            std::memset(access->GetMemoryPtr(), 0x5A + i, access->GetSize());
            access->Release();
            m_collection.Add(image.get());
            m_images.push_back(std::move(image));
        }
        // The cases run in any order: opening and copying need the saved files before the first save.
        Save();
    }
    ~Experiment() {
        for (auto& image : m_images)
            image.release()->Destroy();
    }

    CString ContainerPath() const { return CString((m_service.Root() / "saved" / "Exp.xvk").wstring()); }

    void Save() {
        m_collection.SetModifiedAll(true);
        CIODataAkkumulator blocks;
        for (auto& image : m_images) {
            blocks.AddBlockSet();
            image->GetDescription()->WriteToDataBlocks(blocks);
        }
        CIOImageFileAdapter().WriteExperiment(ContainerPath(), kFormat, blocks, m_collection);
    }

    void Open() {
        CIOImageFileAdapter adapter;
        CIODataAkkumulator blocks;
        adapter.ReadExperiment(ContainerPath(), blocks);
        std::vector<std::unique_ptr<CNDMultiDimImage>> opened;
        CNDImageCollection collection;
        blocks.FirstBlockSet();
        for (int32_t set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet()) {
            CNDImageDescription description;
            description.ReadFromDataBlocks(blocks);
            opened.push_back(std::make_unique<CNDMultiDimImage>());
            opened.back()->SetDescription(description);
            collection.Add(opened.back().get());
        }
        adapter.ReadImageData(ContainerPath(), blocks, collection, 0);
        for (auto& image : opened)
            image.release()->Destroy();
    }

    // The plane files, copied by `cp` into a folder beside them and synced to the disk.
    void Copy() const {
        std::vector<std::filesystem::path> planes;
        for (const auto& entry : std::filesystem::directory_iterator(m_service.Root() / "saved"))
            if (entry.path().extension() == ".tif")
                planes.push_back(entry.path());
        if (!CopyAndSync(planes, m_service.Root() / "copied"))
            throw std::runtime_error("cp failed");
    }

private:
    BenchService m_service;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    CNDImageCollection m_collection;
};

Experiment* g_experiment = nullptr;

void BM_SaveExperiment(benchmark::State& state) {
    for (auto _ : state)
        g_experiment->Save();
    state.SetBytesProcessed(int64_t(state.iterations() * kExperimentBytes));
}

void BM_OpenExperiment(benchmark::State& state) {
    for (auto _ : state)
        g_experiment->Open();
    state.SetBytesProcessed(int64_t(state.iterations() * kExperimentBytes));
}

void BM_CopyAndSyncPlaneFiles(benchmark::State& state) {
    for (auto _ : state)
        g_experiment->Copy();
    state.SetBytesProcessed(int64_t(state.iterations() * kExperimentBytes));
}

BENCHMARK(BM_SaveExperiment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenExperiment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyAndSyncPlaneFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCH_GOAL("BM_SaveExperiment/iterations:3/real_time", "BM_CopyAndSyncPlaneFiles/iterations:3/real_time",
           1.0 / 0.7);
BENCH_GOAL("BM_OpenExperiment/iterations:3/real_time", "BM_CopyAndSyncPlaneFiles/iterations:3/real_time",
           1.0 / 0.7);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_experiment);
}
