/*
 * Fills scan buffers with a still picture that alternates between forward and reversed, so that a
 * scan can run without hardware. RegisterSink does the costly work once per attached buffer:
 * PrepareTestImage loads or generates the picture and ReverseTestImage derives its mirror.
 * AcquireFrame then flips the shared direction, has CopyLines write blocks of lines into every
 * channel, and sends notices as the blocks complete. Both images live from Initialize to
 * DeInitialize, so a buffer has to be registered between the two for its picture to be prepared.
 */
#include "drivers/optics/DrvFrameGrabberSimulator32.h"

#include "devices/logical/Aotf.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>

IMPLEMENT_SERIAL(CDrvFrameGrabberSimulator32, CDrvFrameGrabberSimulator, 1)

std::atomic<bool> CDrvFrameGrabberSimulator32::s_forward{false};

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Varnok\\FrameGrabberSimulator32";
constexpr LONG kMultiphotonModulator = 50;

// The bytes a frame of the buffer takes in the test image: 3-byte pixels are prepared as 32-bit words.
uint64_t TestImageBytes(const CScanDataSourceBuffer& buffer) {
    // A 512 x 512 frame of 3-byte pixels counts as 512 x 512 x 4 = 1048576 bytes. Negative
    // dimensions are raised to 0 before the cast, because as unsigned numbers they would become
    // huge.
    const LONG bytes = buffer.GetBytesPerPixel() == 3 ? 4 : buffer.GetBytesPerPixel();
    return uint64_t(std::max(bytes, LONG(0))) * uint64_t(std::max(buffer.m_nLines, LONG(0))) *
           uint64_t(std::max(buffer.m_nPixelsPerLine, LONG(0)));
}

void CheckFitsTestImage(const CScanDataSourceBuffer& buffer) {
    // A frame of exactly kMemorySize bytes still passes. This bound is what keeps the clearing and
    // filling of the image inside its allocation.
    if (TestImageBytes(buffer) > uint64_t(CDrvFrameGrabberSimulator::kMemorySize))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"Internal Error (LLASSERT)", L"DrvFrameGrabberSimulator16", 162));
}

// Built for AVX2 as well, chosen at load time where the processor has it.
template <class Sample>
inline __attribute__((always_inline)) void
OrLineBody(Sample* __restrict destination, const Sample* __restrict source, size_t width, Sample mark) {
    // The destination is overwritten, not merged: its old content plays no part. A sample 0x10
    // with mark 5 becomes 0x15, while mark 0 gives a plain copy. The two ranges must not overlap,
    // as __restrict promises.
    for (size_t x = 0; x < width; ++x)
        destination[x] = Sample(mark | source[x]);
}

// The loop body has to be inlined here, since a separate function would be compiled for the
// default target only and the AVX2 clone would gain nothing.
__attribute__((target_clones("avx2", "default"))) void OrLine(BYTE* destination, const BYTE* source,
                                                              size_t width, BYTE mark) {
    OrLineBody(destination, source, width, mark);
}

__attribute__((target_clones("avx2", "default"))) void OrLine(WORD* destination, const WORD* source,
                                                              size_t width, WORD mark) {
    OrLineBody(destination, source, width, mark);
}

} // namespace

CDrvFrameGrabberSimulator32::CDrvFrameGrabberSimulator32() {
    OnLinkChanged();
}

CDrvFrameGrabberSimulator32::~CDrvFrameGrabberSimulator32() {
    DeInitialize();
}

std::filesystem::path CDrvFrameGrabberSimulator32::TestImageFile() {
    // The registry is read at every call, so a changed setting counts from the next registered
    // buffer. A missing key, a missing value and an empty text all lead to the default path.
    platform::RegistryKey key;
    std::wstring file;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kSettingsKey, key) ==
            ERROR_SUCCESS &&
        key.QueryString(L"TestImageFile", file) == ERROR_SUCCESS && !file.empty())
        return std::filesystem::path(file);
    return platform::ShareDir() / "Simulator" / "TestImage.raw";
}

void CDrvFrameGrabberSimulator32::OnLinkChanged() {
    SetName(L"FrameGrabber32 (Sim)");
}

void CDrvFrameGrabberSimulator32::Initialize() {
    // A second call must not reach the allocations, which would replace prepared images with blank
    // ones while m_generatedShape still described the old content.
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvFrameGrabberSimulator::Initialize();
        m_testImage = std::make_unique<BYTE[]>(kMemorySize);
        m_reversedImage = std::make_unique<BYTE[]>(kMemorySize);
    });
}

void CDrvFrameGrabberSimulator32::DeInitialize() {
    if (!CDrvFrameGrabberSimulator::IsInitialized())
        return;
    CDrvFrameGrabberSimulator::DeInitialize();
    m_testImage.reset();
    m_reversedImage.reset();
    // The next Initialize allocates blank images. A shape kept from before would make
    // PrepareTestImage take them for finished and leave them blank.
    m_generatedShape.reset();
}

void CDrvFrameGrabberSimulator32::RegisterSink(CScanDataSourceBuffer* buffer) {
    CDrvFrameGrabberSimulator::RegisterSink(buffer);
    if (!buffer)
        return;
    // Must come before the preparation, which clears as many bytes as the frame needs without
    // checking again.
    CheckFitsTestImage(*buffer);
    // A scan after a scan of the same frames finds the pattern made already.
    if (m_testImage && PrepareTestImage(*buffer))
        ReverseTestImage(*buffer);
}

void CDrvFrameGrabberSimulator32::ReverseTestImage(const CScanDataSourceBuffer& buffer) {
    // Reversing the whole run of samples turns the frame by 180 degrees: with 2 lines of 3 pixels,
    // sample 0 of the result is sample 5 of the image. Two-byte samples are reversed as words, so
    // the byte order inside each stays intact.
    const size_t samples = size_t(buffer.m_nLines) * size_t(buffer.m_nPixelsPerLine);
    if (buffer.GetBytesPerPixel() == 1) {
        std::reverse_copy(m_testImage.get(), m_testImage.get() + samples, m_reversedImage.get());
    } else if (buffer.GetBytesPerPixel() == 2) {
        const auto* image = reinterpret_cast<const WORD*>(m_testImage.get());
        std::reverse_copy(image, image + samples, reinterpret_cast<WORD*>(m_reversedImage.get()));
    }
}

bool CDrvFrameGrabberSimulator32::PrepareTestImage(const CScanDataSourceBuffer& buffer) {
    const std::filesystem::path path = TestImageFile();
    std::error_code error;
    std::ifstream file;
    // With the error code passed in, a missing path or a directory raises no exception and simply
    // leads to the generated pattern.
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::binary);
    const FrameShape shape{buffer.m_nLines, buffer.m_nPixelsPerLine, buffer.GetBytesPerPixel()};
    // Only the generated pattern is reused. A file is read again for each registered buffer, as
    // its content may have changed.
    if (!file.is_open() && m_generatedShape == shape)
        return false;
    // Cleared before the image is touched, so that after a file has been loaded a later call
    // without one generates the pattern anew.
    m_generatedShape.reset();
    BYTE* image = m_testImage.get();
    // Only a frame's bytes are ever read: what lies beyond stays as it is.
    std::memset(image, 0, size_t(TestImageBytes(buffer)));
    const size_t width = size_t(buffer.m_nPixelsPerLine);
    const size_t lines = size_t(buffer.m_nLines);
    const size_t bytes = size_t(buffer.GetBytesPerPixel());
    if (file.is_open()) {
        for (size_t y = 0; y < lines && file; ++y) {
            const size_t offset = y * width * bytes;
            if (offset >= size_t(kMemorySize))
                break;
            file.read(reinterpret_cast<char*>(image + offset),
                      std::streamsize(std::min(kFileLineBytes, size_t(kMemorySize) - offset)));
        }
        return true;
    }
    // The default seed makes the noise the same on every run.
    std::minstd_rand random;
    for (size_t y = 0; y < lines; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t index = y * width + x;
            if (bytes == 1) {
                image[index] = BYTE((y + x) % 256);
            } else if (bytes == 2) {
                const WORD value = WORD((y + x) % 4096);
                std::memcpy(image + 2 * index, &value, sizeof value);
            } else if (bytes <= 4) {
                const DWORD value = (DWORD((y + x) % 256) << 16) + DWORD(random() % 65536);
                std::memcpy(image + 4 * index, &value, sizeof value);
            }
        }
    }
    m_generatedShape = shape;
    return true;
}

void CDrvFrameGrabberSimulator32::CopyLines(const CScanDataSourceBuffer& buffer, LONG first, LONG count,
                                            bool forward) const {
    const size_t width = size_t(buffer.m_nPixelsPerLine);
    // Counted in samples, not bytes, so for two-byte pixels it may only be added after the cast to
    // WORD.
    const size_t start = size_t(first) * width;
    const size_t samples = size_t(count) * width;
    // Backward, pixel (x, y) is the image's sample lines x width - (y x width + x) - 1: the reversed
    // image's sample y x width + x. Lines follow each other in both, so a block is one run.
    const BYTE* image = forward ? m_testImage.get() : m_reversedImage.get();
    for (size_t channel = 0; channel < buffer.size(); ++channel) {
        // Channel 3 gets mark 15 with one-byte samples and 30 with two-byte samples; channel 0
        // gets 0 and shows the image unmarked.
        if (buffer.GetBytesPerPixel() == 1)
            OrLine(buffer[channel] + start, image + start, samples, BYTE(5 * channel));
        else if (buffer.GetBytesPerPixel() == 2)
            OrLine(reinterpret_cast<WORD*>(buffer[channel]) + start,
                   reinterpret_cast<const WORD*>(image) + start, samples, WORD(10 * channel));
    }
}

void CDrvFrameGrabberSimulator32::AcquireFrame(CUpCommunication* receiver) {
    // The flag starts false, so the first frame runs forward. It flips before the wait, so a call
    // that returns because no scan began also uses up a direction.
    const bool forward = !s_forward.load();
    s_forward = forward;
    if (!WaitForScanBegun())
        return;
    CheckInitialized(false);
    CScanDataSourceBuffer& buffer = *GetBuffer();
    CheckFitsTestImage(buffer);
    StampBuffer();
    const LONG lines = buffer.m_nLines;
    const LONG threshold = GetUpdateLineThreshold();
    // With a wait per line, line by line; without one, the lines up to the next notice at once.
    const LONG step = GetWaitTime() > 0 ? 1 : threshold;
    for (LONG first = 0; first < lines && IsArmed(); first += step) {
        const LONG y = std::min(first + step, lines) - 1;
        CopyLines(buffer, first, y - first + 1, forward);
        const bool last = y == lines - 1;
        if ((y + 1) % threshold == 0 || last) {
            if (GetBurstMode() == CScanDataDelivery::kNoBurst)
                NotifyLines(GetNextFirstLine(), y - GetNextFirstLine() + 1, receiver);
            if (last)
                ReportFrame(receiver, lines);
            // Advances in burst mode too, where no notice is sent, and returns to 0 for the next
            // frame.
            SetNextFirstLine(last ? 0 : y + 1);
        }
        WaitBetweenLines();
    }
}

void CDrvFrameGrabberSimulator32::SetChannelSelection(const CLineMuxRunArray* runs) {
    if (!runs)
        return;
    for (size_t sequence = 0; sequence < runs->size(); ++sequence) {
        for (const CLineMuxAotf& entry : (*runs)[sequence].aotfs) {
            if (!entry.aotf)
                continue;
            for (LONG line = 0; line < LONG(entry.lines.size()); ++line) {
                // Kind 0 leaves the AOTF untouched. The index of the run is passed on as the
                // sequence whose value is set.
                const LONG kind = entry.aotf->GetAotfType();
                if (kind == 0)
                    continue;
                const LONG value = kind == kMultiphotonModulator ? entry.aotf->GetLaserLineIntensity(line, 0)
                                                                 : entry.lines[size_t(line)].intensity;
                entry.aotf->SetLaserLineIntensity(line, value, false, LONG(sequence));
            }
        }
    }
}
