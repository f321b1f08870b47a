// The channel preview's render on the real service: a 2048 x 2048 two-channel 16-bit slice into a
// 512 x 512 target (every fourth sample of every fourth line, both channels overlaid through their
// tables), against a plain loop that takes the same samples of both channels through their tables into
// 32-bit pixels (goal: within 2 times the loop).

#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "automation/imagecore/ImageManager.h"
#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
constexpr int32_t kTarget = 512;
// 2048 / 512 = 4: the plain loop takes one sample out of four in both directions.
constexpr uint32_t kStep = kSide / kTarget;

struct Host : CLSubjectOwner {
    // AddParamTyped returns the identifiers by which the parameters are later connected and
    // written, so they are kept in the two members.
    Host() : CLSubjectOwner(true) {
        image = GetOwnSubject().AddParamTyped<SImageDescription>(L"Source_Image", SImageDescription());
        status = GetOwnSubject().AddParamTyped<uint32_t>(L"PreViewStatus", 0);
    }
    uint32_t image, status;
};

class Slice {
public:
    // The two planes are channels, lying one after the other in the mapped memory.
    Slice() : m_service("preview_render_bench"), image(NewStoredStack(kSide, kSide, 2, 16, NDKind::Channel)) {
        VeskHeld<CVeskMemoryAccess> access(image->GetDataPointer(VeskFlushSync));
        auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
        // Two bytes a sample, so the loop fills both channels. The cast keeps 16 bits from the
        // middle of the product: i = 1 gives 0x9E3779B1 >> 8, cut to 0x3779.
        for (size_t i = 0; i < access->GetSize() / 2; ++i)
            samples[i] = uint16_t(i * 2654435761u >> 8);
        CApp_ImageManager::CreateInstance();
        handle = CApp_ImageManager::GetInstance()->RegisterImage(L"bench");
        CApp_ImageManager::GetInstance()->SetImage(handle, image.get());
        // The preview is connected and added as an observer before the image is written to the
        // subject, so that it is already listening when the value changes.
        preview.ConnectParam(host.image, host.status, 0);
        host.GetOwnChangeManager().AddObserver(&preview);
        CLSubjectFullAccess write = host.GetFullAccess();
        write->SetValue(host.image, SImageDescription(L"bench", handle, 0));
        // Both channels are switched on, so the render overlays two, like the plain loop.
        channels.AddParamTyped<bool>(L"1", true);
        channels.AddParamTyped<bool>(L"2", true);
    }
    ~Slice() {
        // Takes down in reverse: the observer goes first, then the manager's entry for the image,
        // then the manager itself. The image is destroyed last, when nothing registered here
        // refers to it, and the service outlives this body as a member.
        host.GetOwnChangeManager().RemoveObserver(&preview);
        CApp_ImageManager::GetInstance()->RemoveImage(handle);
        CApp_ImageManager::DestroyInstance();
        CDBLookUpTables::DestroyInstance();
        image.release()->Destroy();
    }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> image;
    LONG handle = 0;
    Host host;
    // Declared after the host whose parameters it is connected to, so it is destroyed before it.
    CApp_PreView_Image preview;
    CLSubject channels;
};

Slice* s_slice = nullptr;

void BM_PreViewRender(benchmark::State& state) {
    for (auto _ : state) {
        SPreViewRenderResult result;
        if (!s_slice->preview.Render(s_slice->channels, CLSubject(), 0, kSide - 1, SIZE{kTarget, kTarget},
                                     result)) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(result.m_data);
        // Ends the render after its data has been used, so that the next iteration starts without
        // one held.
        s_slice->preview.ReleaseRender();
    }
    // Counts the 512 * 512 target pixels and not the source samples; the plain loop counts the
    // same way.
    state.SetItemsProcessed(int64_t(state.iterations()) * kTarget * kTarget);
}
BENCHMARK(BM_PreViewRender)->Unit(benchmark::kMillisecond);

void BM_PlainOverlayLoop(benchmark::State& state) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Taken from the preview, so that the loop maps the samples through the same colours as the
    // render.
    const CNDLUTAttachment luts = s_slice->preview.GetPreviewLUTs();
    std::vector<uint32_t> tables[2];
    for (int32_t c = 0; c < 2; ++c) {
        // The reference is held only while the 65536 entries are copied, outside the timed loop.
        // The copies have an entry for each 16-bit sample value.
        CNDLookUpTable* table = catalogue->AddLUTReference(luts.ElementAt(c), 1 << 16, false);
        for (uint32_t i = 0; i < (1u << 16); ++i) {
            BYTE red = 0, green = 0, blue = 0;
            table->GetEntryRGB(i, red, green, blue);
            // Packed with red on top: 255, 128, 0 becomes 0xFF8000.
            tables[c].push_back(uint32_t(red) << 16 | uint32_t(green) << 8 | blue);
        }
        catalogue->ReleaseLUTReference(table);
    }
    std::vector<uint32_t> pixels(size_t(kTarget) * kTarget);
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> access(s_slice->image->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        // The second channel starts one full plane, 4194304 samples, after the first.
        const uint16_t* second = samples + size_t(kSide) * kSide;
        for (int32_t y = 0; y < kTarget; ++y)
            for (int32_t x = 0; x < kTarget; ++x) {
                // For y = 1 and x = 2 this is 1 * 4 * 2048 + 2 * 4 = 8200.
                const size_t at = size_t(y) * kStep * kSide + size_t(x) * kStep;
                const uint32_t a = tables[0][samples[at]];
                const uint32_t b = tables[1][second[at]];
                // Averages the three colours in one operation. The mask drops the bit that the
                // shift moves in from the neighbouring colour, and 127 + 127 = 254 cannot carry
                // into the next one. 0xFF0000 and 0x00FF00 give 0x7F7F00.
                pixels[size_t(y) * kTarget + size_t(x)] = ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
            }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTarget * kTarget);
}
BENCHMARK(BM_PlainOverlayLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_PreViewRender", "BM_PlainOverlayLoop", 2.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_slice);
}
