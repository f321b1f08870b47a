#include "drivers/optics/DrvFrameGrabberSimulator32.h"

#include "devices/logical/Aotf.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/registry/Registry.h"

#include <algorithm>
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
    const LONG bytes = buffer.GetBytesPerPixel() == 3 ? 4 : buffer.GetBytesPerPixel();
    return uint64_t(std::max(bytes, LONG(0))) * uint64_t(std::max(buffer.m_nLines, LONG(0))) *
           uint64_t(std::max(buffer.m_nPixelsPerLine, LONG(0)));
}

void CheckFitsTestImage(const CScanDataSourceBuffer& buffer) {
    if (TestImageBytes(buffer) > uint64_t(CDrvFrameGrabberSimulator::kMemorySize))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"Internal Error (LLASSERT)", L"DrvFrameGrabberSimulator16", 162));
}

template <class Sample>
void OrLine(Sample* destination, const Sample* image, size_t first, size_t width, bool forward, Sample mark) {
    if (forward) {
        const Sample* source = image + first;
        for (size_t x = 0; x < width; ++x)
            destination[x] = Sample(mark | source[x]);
    } else {
        const Sample* source = image + first;
        for (size_t x = 0; x < width; ++x)
            destination[x] = Sample(mark | *(source - x));
    }
}

} // namespace

CDrvFrameGrabberSimulator32::CDrvFrameGrabberSimulator32() {
    OnLinkChanged();
}

CDrvFrameGrabberSimulator32::~CDrvFrameGrabberSimulator32() {
    DeInitialize();
}

std::filesystem::path CDrvFrameGrabberSimulator32::TestImageFile() {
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
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvFrameGrabberSimulator::Initialize();
        m_testImage = std::make_unique<BYTE[]>(kMemorySize);
    });
}

void CDrvFrameGrabberSimulator32::DeInitialize() {
    if (!CDrvFrameGrabberSimulator::IsInitialized())
        return;
    CDrvFrameGrabberSimulator::DeInitialize();
    m_testImage.reset();
}

void CDrvFrameGrabberSimulator32::RegisterSink(CScanDataSourceBuffer* buffer) {
    CDrvFrameGrabberSimulator::RegisterSink(buffer);
    if (!buffer)
        return;
    CheckFitsTestImage(*buffer);
    if (m_testImage)
        PrepareTestImage(*buffer);
}

void CDrvFrameGrabberSimulator32::PrepareTestImage(const CScanDataSourceBuffer& buffer) {
    BYTE* image = m_testImage.get();
    std::memset(image, 0, kMemorySize);
    const size_t width = size_t(buffer.m_nPixelsPerLine);
    const size_t lines = size_t(buffer.m_nLines);
    const size_t bytes = size_t(buffer.GetBytesPerPixel());
    const std::filesystem::path path = TestImageFile();
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::binary);
    if (file.is_open()) {
        for (size_t y = 0; y < lines && file; ++y) {
            const size_t offset = y * width * bytes;
            if (offset >= size_t(kMemorySize))
                break;
            file.read(reinterpret_cast<char*>(image + offset),
                      std::streamsize(std::min(kFileLineBytes, size_t(kMemorySize) - offset)));
        }
        return;
    }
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
}

void CDrvFrameGrabberSimulator32::CopyLine(const CScanDataSourceBuffer& buffer, LONG y, bool forward) const {
    const size_t width = size_t(buffer.m_nPixelsPerLine);
    const size_t lineStart = size_t(y) * width;
    // Going backward, line y starts at the last pixel of the image's line (lines - 1 - y) and runs down.
    const size_t first = forward ? lineStart : size_t(buffer.m_nLines) * width - lineStart - 1;
    for (size_t channel = 0; channel < buffer.size(); ++channel) {
        if (buffer.GetBytesPerPixel() == 1) {
            OrLine(buffer[channel] + lineStart, m_testImage.get(), first, width, forward, BYTE(5 * channel));
        } else if (buffer.GetBytesPerPixel() == 2) {
            OrLine(reinterpret_cast<WORD*>(buffer[channel]) + lineStart,
                   reinterpret_cast<const WORD*>(m_testImage.get()), first, width, forward,
                   WORD(10 * channel));
        }
    }
}

void CDrvFrameGrabberSimulator32::AcquireFrame(CUpCommunication* receiver) {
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
    for (LONG y = 0; y < lines && IsArmed(); ++y) {
        CopyLine(buffer, y, forward);
        const bool last = y == lines - 1;
        if ((y + 1) % threshold == 0 || last) {
            if (GetBurstMode() == CScanDataDelivery::kNoBurst)
                NotifyLines(GetNextFirstLine(), y - GetNextFirstLine() + 1, receiver);
            if (last)
                ReportFrame(receiver, lines);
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
