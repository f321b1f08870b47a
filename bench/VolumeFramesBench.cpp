// The volume frames' texture building on the real service: the three middle-slice planes of a
// 512 x 512 x 64 16-bit stack (SetVolume) and the 512 x 512 texels of an 8-bit image through its table
// (SetImage), each against a plain loop of the same nearest-neighbour reads into RGBA over the same
// mapped samples.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/scene/VolumeFrames.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

// Times how two volume frame classes turn stored samples into textures, each beside a loop that
// produces comparable texels by hand. A shared Images object holds the service, a stack, a flat
// 8-bit image and a grey table, and fills them once before the timing. The frames are constructed
// outside the timed loops, so only SetVolume and SetImage are measured. The plain loops fetch and
// release the mapped memory in every pass, so that cost is part of their time.
constexpr uint32_t kSide = 512;
constexpr uint32_t kPlanes = 64;

std::unique_ptr<CNDMultiDimImage> NewPlane8() {
    auto image = std::make_unique<CNDMultiDimImage>();
    CNDDimensionSingle dimension;
    for (const uint32_t kind : {NDKind::X, NDKind::Y}) {
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(kSide);
        image->AddDimension(dimension, 0);
    }
    // The dimensions and the sample format are in place before CreateData is called.
    image->GetDescription()->SetBytesPerSample(1);
    image->GetDescription()->SetBitsPerSample(8);
    if (!image->CreateData())
        throw std::runtime_error("no image");
    return image;
}

void Fill(const CNDMultiDimImage& image) {
    CVeskMemoryAccess* access = image.GetDataPointer(VeskFlushSync);
    // Writes bytes, not samples. Since 7 is odd, 256 bytes in a row take all 256 values, so the
    // 8-bit image uses the whole table. In the stack two bytes make one sample, and many samples
    // exceed 4095: on a little-endian machine the second one is 14 + 21 * 256 = 5390.
    for (ULONG i = 0; i < access->GetSize(); ++i)
        access->GetMemoryPtr()[i] = BYTE(i * 7);
    access->Release();
}

class Images {
public:
    Images()
        : m_service("volume_frames_bench"), m_stack(NewStoredStack(kSide, kSide, kPlanes, 12)),
          m_plane(NewPlane8()) {
        Fill(*m_stack);
        Fill(*m_plane);
        // One entry for each value an 8-bit sample can have, as the sample is used directly as the
        // index.
        m_lut.SetEntryCount(256);
        m_lut.FillGray();
    }
    // Runs before any member is destroyed, so m_service still exists when the images go.
    ~Images() {
        m_stack.release()->Destroy();
        m_plane.release()->Destroy();
    }

    const CNDMultiDimImage& Stack() const { return *m_stack; }
    const CNDMultiDimImage& Plane() const { return *m_plane; }
    const CNDLookUpTable& Lut() const { return m_lut; }

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_stack;
    std::unique_ptr<CNDMultiDimImage> m_plane;
    CNDLookUpTable m_lut;
};

Images* s_images = nullptr;

void BM_SetVolume(benchmark::State& state) {
    C3DFrameVolumePreView preview("VolumePreView");
    for (auto _ : state) {
        C3DVector extent;
        if (!preview.SetVolume(&s_images->Stack(), extent, nullptr)) {
            state.SkipWithError("SetVolume failed");
            break;
        }
        benchmark::DoNotOptimize(preview.GetPlaneXY()->data());
    }
}
BENCHMARK(BM_SetVolume)->Unit(benchmark::kMicrosecond);

// The grey texels of one plane: texel (x, y) reads the sample at the nearest column and row of the
// middle slice.
void PlainPlane(const uint16_t* samples, uint32_t width, uint32_t height, uint32_t sourceWidth,
                uint32_t sourceHeight, size_t columnStep, size_t rowStep, size_t slice,
                std::vector<uint8_t>& texels) {
    // The vector keeps its capacity between passes, so memory is allocated in the first pass only;
    // later ones just clear it.
    texels.assign(size_t(width) * height * 4, 0);
    uint8_t* texel = texels.data();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Multiplying before dividing keeps the integer scaling exact to the last step. In the
            // xy plane, texel (5, 2) reads column 5 * 512 / 128 = 20 and row 8 of slice 32: index
            // 20 + 8 * 512 + 32 * 262144 = 8392724.
            const uint16_t v = samples[size_t(x) * sourceWidth / width * columnStep +
                                       size_t(y) * sourceHeight / height * rowStep + slice];
            // The factor is 255 / 4095, so 2048 becomes 127. Values from 4095 up are caught first,
            // since converting a double beyond 255 to uint8_t is undefined.
            const uint8_t g = v >= 4095 ? 255 : uint8_t(v * 0.06227106227106227);
            texel[0] = texel[1] = texel[2] = g;
            texel[3] = 255;
            texel += 4;
        }
}

void BM_PlainVolumePlanes(benchmark::State& state) {
    std::vector<uint8_t> xy, yz, zx;
    const size_t row = kSide, slice = size_t(kSide) * kSide;
    for (auto _ : state) {
        CVeskMemoryAccess* access = s_images->Stack().GetDataPointer(VeskFlushNone);
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        // The two steps choose the axes and the last offset fixes the third one: xy at z = 32,
        // then y across and z down at x = 256, then z across and x down at y = 256.
        PlainPlane(samples, 128, 128, kSide, kSide, 1, row, kPlanes / 2 * slice, xy);
        PlainPlane(samples, 128, 16, kSide, kPlanes, row, slice, kSide / 2, yz);
        PlainPlane(samples, 16, 128, kPlanes, kSide, slice, 1, kSide / 2 * row, zx);
        benchmark::DoNotOptimize(xy.data());
        access->Release();
    }
}
BENCHMARK(BM_PlainVolumePlanes)->Unit(benchmark::kMicrosecond);

void BM_SetImage(benchmark::State& state) {
    C3DFrameVolumeView view("Volume");
    for (auto _ : state) {
        C3DVector extent;
        if (!view.SetImage(&s_images->Plane(), extent, &s_images->Lut())) {
            state.SkipWithError("SetImage failed");
            break;
        }
        benchmark::DoNotOptimize(view.GetTexture()->data());
    }
}
BENCHMARK(BM_SetImage)->Unit(benchmark::kMicrosecond);

void BM_PlainImageTexels(benchmark::State& state) {
    std::vector<uint8_t> texels;
    for (auto _ : state) {
        CVeskMemoryAccess* access = s_images->Plane().GetDataPointer(VeskFlushNone);
        CVeskMemoryAccess* table = s_images->Lut().GetDataPointer(VeskFlushNone);
        const BYTE* samples = access->GetMemoryPtr();
        const BYTE* entries = table->GetMemoryPtr();
        texels.assign(size_t(512) * 512 * 4, 0);
        uint8_t* texel = texels.data();
        for (uint32_t y = 0; y < 512; ++y)
            for (uint32_t x = 0; x < 512; ++x) {
                // With both sizes at 512 the scaling changes nothing: texel (3, 2) reads sample 3
                // + 2 * 512 = 1027, whose value is 21, so its entry starts at byte 84.
                const BYTE* entry = entries + size_t(samples[x * kSide / 512 + y * kSide / 512 * kSide]) * 4;
                // The table stores blue first and the texel red first, so the outer two bytes swap
                // places.
                texel[0] = entry[2];
                texel[1] = entry[1];
                texel[2] = entry[0];
                texel[3] = 255;
                texel += 4;
            }
        benchmark::DoNotOptimize(texels.data());
        table->Release();
        access->Release();
    }
}
BENCHMARK(BM_PlainImageTexels)->Unit(benchmark::kMicrosecond);
// The strings must equal the registered function names, and each pair is reported in the same time
// unit.
BENCH_GOAL("BM_SetVolume", "BM_PlainVolumePlanes", 1.5);
BENCH_GOAL("BM_SetImage", "BM_PlainImageTexels", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
