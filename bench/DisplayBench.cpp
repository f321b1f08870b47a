// The display path: two 2048 x 2048 channels of 16-bit samples with 65536-entry tables drawn at 1:1 by
// the fast image display into the halves of a 4096 x 2048 screen image, against a plain loop that looks
// every sample up in its table and writes three bytes to a 24-bit buffer. Runs against the service
// program in a private folder of its own.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "viewer/display/FastImageDisplay.h"

#include <QImage>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

using namespace KetraVessamo;

// Draws two stored 16-bit channels side by side through the fast display and, for comparison,
// converts the same samples with a bare table look-up loop. One Channels object holds the service,
// the images and the tables for both benchmarks. They reach it through a global pointer that main
// hands to the runner and that must be set before either of them starts.
constexpr uint32_t kSide = 2048;
// One entry for each value a 16-bit sample can have, so the plain loop can index the table without
// a range check.
constexpr uint32_t kEntries = 65536;

class Channels {
public:
    Channels() : m_service("display_bench") {
        for (size_t c = 0; c < 2; ++c) {
            m_images[c] = NewStoredStack(kSide, kSide, 1, 16);
            const VeskHeld<CVeskMemoryAccess> access(m_images[c]->GetDataPointer(VeskFlushSync));
            auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
            // The multiplication scatters neighbouring samples over the table, so look-ups do not
            // run through it in order. In channel 0, sample 1 is 14201 and sample 2 is 28403; the
            // other shift makes sample 1 of channel 1 7100.
            for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
                samples[i] = uint16_t(i * 2654435761u >> (c + 8));
            m_tables[c] = std::make_unique<CNDLookUpTable>();
            m_tables[c]->SetEntryCount(kEntries);
            m_tables[c]->FillGray();
        }
    }
    // Tables go first, then the images, and the service last, since members are destroyed after
    // this body. release gives up the pointer so that the unique_ptr does not delete an image that
    // Destroy has ended.
    ~Channels() {
        for (auto& table : m_tables)
            table.reset();
        for (auto& image : m_images)
            image.release()->Destroy();
    }

    CNDMultiDimImage& Image(size_t c) { return *m_images[c]; }
    CNDLookUpTable& Table(size_t c) { return *m_tables[c]; }

private:
    // Has to stay the first member: it is then built before the images and tables and outlives
    // them.
    BenchService m_service;
    std::array<std::unique_ptr<CNDMultiDimImage>, 2> m_images;
    std::array<std::unique_ptr<CNDLookUpTable>, 2> m_tables;
};

Channels* g_channels = nullptr;

void BM_DrawImageFastTwoChannels(benchmark::State& state) {
    QImage screen(2 * kSide, kSide, QImage::Format_RGB32);
    CDC dc(screen);
    for (auto _ : state)
        for (size_t c = 0; c < 2; ++c) {
            // Channel 0 covers x from 0 to 2048 and channel 1 from 2048 to 4096. Passing one
            // rectangle twice keeps both sizes equal, so nothing is scaled.
            const RECT half{LONG(c * kSide), 0, LONG((c + 1) * kSide), LONG(kSide)};
            DrawImageFast(dc, &g_channels->Image(c), &g_channels->Table(c), half, half);
        }
    benchmark::DoNotOptimize(screen.constBits());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}

void BM_PlainLookUpLoop(benchmark::State& state) {
    std::vector<BYTE> buffer(size_t(2 * kSide) * 3 * kSide);
    for (auto _ : state)
        for (size_t c = 0; c < 2; ++c) {
            // Both accesses are taken anew for each channel within the timed loop and given back
            // at the end of its pass.
            const VeskHeld<CVeskMemoryAccess> data(g_channels->Image(c).GetDataPointer(VeskFlushNone));
            const VeskHeld<CVeskMemoryAccess> table(g_channels->Table(c).GetDataPointer(VeskFlushNone));
            const auto* samples = reinterpret_cast<const uint16_t*>(data->GetMemoryPtr());
            const BYTE* colours = table->GetMemoryPtr();
            for (size_t y = 0; y < kSide; ++y) {
                // Rows of both channels interleave in one wide buffer: row 1 of channel 1 starts
                // at (4096 + 2048) x 3 = 18432.
                BYTE* out = buffer.data() + (y * 2 * kSide + c * kSide) * 3;
                // Table entries are four bytes apart and the first three are copied. Sample 65535
                // reads from offset 262140, the last entry.
                for (size_t x = 0; x < kSide; ++x, out += 3)
                    std::memcpy(out, colours + 4 * size_t(samples[y * kSide + x]), 3);
            }
        }
    benchmark::DoNotOptimize(buffer.data());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}

BENCHMARK(BM_DrawImageFastTwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLookUpLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_DrawImageFastTwoChannels", "BM_PlainLookUpLoop", 2.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_channels);
}
