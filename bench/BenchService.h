#pragma once
// The store's service for a benchmark: a private folder as home, temp, runtime, registry and data
// folder, the service program installed there on a free loopback port, and this process logged on as
// its client. The destructor ends the client and the service and removes the folder.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BenchService {
public:
    // The client's name in the log-on and the folder's prefix.
    explicit BenchService(const char* name);
    ~BenchService();
    BenchService(const BenchService&) = delete;
    BenchService& operator=(const BenchService&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // Where the service keeps its memory blocks, and plain files to compare with.
    std::filesystem::path Blocks() const { return m_root / "blocks"; }

private:
    std::filesystem::path m_root;
};

// Runs a program (its absolute path first) to its end; its exit code, or -1.
int RunProgram(std::vector<std::string> arguments);

// The baseline of a file written to stay: `cp` of the files to the target (a file, or a folder for
// several), then each copy synced to the disk as the project syncs what it saves. False on failure.
bool CopyAndSync(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target);

// A stored image of the (kind, size) dimensions, fastest first, with samples of that many bytes and
// significant bits, samples not set.
std::unique_ptr<CNDMultiDimImage> NewStoredImage(std::initializer_list<std::pair<uint32_t, uint32_t>> dimensions,
                                                 int32_t bytesPerSample, int32_t bitsPerSample);

// Sets the sample of each index of a stored image of that sample type to value(index).
template <typename Sample, typename Value> void FillSamples(CNDMultiDimImage& image, Value value) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    auto* samples = reinterpret_cast<Sample*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / sizeof(Sample); ++i)
        samples[i] = Sample(value(i));
}

// A stored image of x, y and z (or the third axis of that kind) with 16-bit samples, or of the bytes
// given (of that many significant bits), samples not set.
std::unique_ptr<CNDMultiDimImage> NewStoredStack(uint32_t width, uint32_t height, uint32_t planes,
                                                 int32_t bitsPerSample, uint32_t thirdKind = 0,
                                                 int32_t bytesPerSample = 2);

// Runs the benchmarks of the command line with one fixture, made before the first and ended after the
// last, reachable through current while they run.
template <class Fixture> int RunBenchmarksWith(int argc, char** argv, Fixture*& current) {
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    current = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}
