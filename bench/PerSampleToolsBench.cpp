// The per-sample tools on the real service, each against a plain loop doing the same work on the same
// mapped samples: filtering a 2048 x 2048 8-bit plane along x and y with kernel 3 (goal: within 1.5
// times of a fixed-point three-tap loop), gamma correction of a 2048 x 2048 16-bit plane (goal: 1.3 times
// a table-lookup loop) and its 16 to 8 bit conversion (goal: 1.3 times a shift loop).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/NDILToolCPBitConverter.h"
#include "imagetools/processing/NDILToolCPLUTConverter.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
// The cast comes before the multiplication, so the product is formed in size_t: 2048 * 2048 =
// 4194304 samples, the whole of a one-plane image and the bound of the flat loops below.
constexpr size_t kSamples = size_t(kSide) * kSide;

// The count comes from the mapped size in bytes divided by the size of Sample, so Sample must
// match the image's depth. The cast wraps the values: as bytes, i = 7 gives 259 - 256 = 3.
template <typename Sample> void Fill(const CNDMultiDimImage& image) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    auto* samples = reinterpret_cast<Sample*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / sizeof(Sample); ++i)
        samples[i] = Sample(i * 37);
}

class Images {
public:
    Images()
        : m_service("per_sample_tools_bench"), bytes(NewStoredStack(kSide, kSide, 1, 8)),
          words(NewStoredStack(kSide, kSide, 1, 16)) {
        Fill<uint8_t>(*bytes);
        Fill<uint16_t>(*words);
    }
    ~Images() {
        // release() takes the pointer out of the unique_ptr so that the image is ended once, by
        // Destroy. This runs in the destructor's body, before the members go, so the service is
        // still there.
        bytes.release()->Destroy();
        words.release()->Destroy();
    }

private:
    // Declared ahead of the images because members are built in order of declaration: the service
    // must exist when NewStoredStack is called, and it goes last.
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> bytes, words;
};

// The benchmarks dereference this without a check, so it has to be set before the first of them
// runs; main hands it to RunBenchmarksWith for that.
Images* s_images = nullptr;

// Runs the configured tool on the image in every iteration; its target goes with it.
template <typename Tool, typename Configure>
void RunTool(benchmark::State& state, CNDMultiDimImage& image, Configure configure) {
    CNDImageCollection source;
    source.Add(&image);
    for (auto _ : state) {
        // The tool is built, configured, run and destroyed inside the timed loop, so its set-up
        // and the release of its target count towards the result.
        Tool tool;
        tool.SetSource(&source);
        configure(tool);
        if (!tool.Run()) {
            state.SkipWithError("the tool failed");
            // Leaves the loop and not the function, so the collection is still emptied below.
            break;
        }
    }
    // The collection only borrowed the image, which belongs to Images, so it is taken out before
    // the collection goes out of scope.
    source.RemoveAll();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

// Maps the image into a new one of the given depth through the per-sample function.
template <typename In, typename Out, typename Function>
void PlainLoop(benchmark::State& state, const CNDMultiDimImage& image, int32_t targetBits,
               Function function) {
    for (auto _ : state) {
        // The target is made anew inside the timed loop, as the tool also makes its own in each
        // run.
        const auto target = NewStoredStack(kSide, kSide, 1, targetBits);
        VeskHeld<CVeskMemoryAccess> in(image.GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        // The function gets bare pointers with no length. It must stay within kSamples samples,
        // and In and Out must fit the image's depth and targetBits, which nothing here checks.
        function(reinterpret_cast<const In*>(in->GetMemoryPtr()),
                 reinterpret_cast<Out*>(out->GetMemoryPtr()));
        benchmark::DoNotOptimize(out->GetMemoryPtr());
        // The write access is given up before the target's data is released, so no mapping of it
        // is still held at that point.
        out.reset();
        target->ReleaseData();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

void BM_LinearFilteringXY(benchmark::State& state) {
    RunTool<CNDILToolCPLinearFiltering>(state, *s_images->bytes, [](CNDILToolCPLinearFiltering& tool) {
        tool.SetFilterDOFs({NDKind::X, NDKind::Y});
    });
}
BENCHMARK(BM_LinearFilteringXY)->Unit(benchmark::kMillisecond);

// Weights 1/4, 1/2, 1/4 in 16.16 fixed point, zero outside the plane; along x, then in place along y.
void BM_PlainThreeTapLoop(benchmark::State& state) {
    PlainLoop<uint8_t, uint8_t>(state, *s_images->bytes, 8, [](const uint8_t* in, uint8_t* out) {
        // The weights add up to 65536, so an even area keeps its value: three times 100 gives 100.
        // At an edge 0, 100, 100 gives 4915200 >> 16 = 75. The largest sum, 255 * 65536, fits in
        // 32 bits.
        const auto tap = [](uint32_t a, uint32_t b, uint32_t c) {
            return uint8_t((a * 16384 + b * 32768 + c * 16384) >> 16);
        };
        for (size_t y = 0; y < kSide; ++y) {
            const uint8_t* line = in + y * kSide;
            uint8_t* to = out + y * kSide;
            for (size_t x = 0; x < kSide; ++x)
                to[x] = tap(x > 0 ? line[x - 1] : 0, line[x], x + 1 < kSide ? line[x + 1] : 0);
        }
        // The second pass writes over its own input. Without this copy, the sample above would
        // already be filtered when the next one is worked out.
        std::vector<uint8_t> column(kSide);
        for (size_t x = 0; x < kSide; ++x) {
            for (size_t y = 0; y < kSide; ++y)
                column[y] = out[y * kSide + x];
            for (size_t y = 0; y < kSide; ++y)
                out[y * kSide + x] =
                    tap(y > 0 ? column[y - 1] : 0, column[y], y + 1 < kSide ? column[y + 1] : 0);
        }
    });
}
BENCHMARK(BM_PlainThreeTapLoop)->Unit(benchmark::kMillisecond);

void BM_GammaCorrection16(benchmark::State& state) {
    // The list has one gamma, for the single plane of the 16-bit image.
    RunTool<CNDILToolCPGammaCorrection>(
        state, *s_images->words, [](CNDILToolCPGammaCorrection& tool) { tool.SetChannelGammas({2.0}); });
}
BENCHMARK(BM_GammaCorrection16)->Unit(benchmark::kMillisecond);

void BM_PlainTableLookupLoop(benchmark::State& state) {
    // One entry for each 16-bit value, so a sample can index the table without a range check. The
    // entries are a plain inversion and not a gamma curve; the loop does one lookup per sample
    // whatever they hold.
    std::vector<uint16_t> table(65536);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(65535 - i);
    PlainLoop<uint16_t, uint16_t>(state, *s_images->words, 16, [&](const uint16_t* in, uint16_t* out) {
        for (size_t i = 0; i < kSamples; ++i)
            out[i] = table[in[i]];
    });
}
BENCHMARK(BM_PlainTableLookupLoop)->Unit(benchmark::kMillisecond);

void BM_BitConversion16To8(benchmark::State& state) {
    RunTool<CNDILToolCPBitConverter>(state, *s_images->words, [](CNDILToolCPBitConverter& tool) {
        tool.SetConverterOption(CNDILToolCPBitConverter::k8Bit);
    });
}
BENCHMARK(BM_BitConversion16To8)->Unit(benchmark::kMillisecond);

void BM_PlainShiftLoop(benchmark::State& state) {
    PlainLoop<uint16_t, uint8_t>(state, *s_images->words, 8, [](const uint16_t* in, uint8_t* out) {
        for (size_t i = 0; i < kSamples; ++i)
            out[i] = uint8_t(in[i] >> 8);
    });
}
BENCHMARK(BM_PlainShiftLoop)->Unit(benchmark::kMillisecond);
// The goals refer to the benchmarks by name, so a renamed function has to be renamed here too.
BENCH_GOAL("BM_LinearFilteringXY", "BM_PlainThreeTapLoop", 1.5);
BENCH_GOAL("BM_GammaCorrection16", "BM_PlainTableLookupLoop", 1.3);
BENCH_GOAL("BM_BitConversion16To8", "BM_PlainShiftLoop", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
