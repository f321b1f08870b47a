#include "drivers/optics/DrvDigitalCameraSimulator.h"

#include "foundation/StopWatch.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <chrono>

IMPLEMENT_SERIAL(CDrvDigitalCameraSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvDigitalCameraSimulator";
constexpr const wchar_t* kTypeName = L"DigitalCameraSimulator";
constexpr DWORD kArchiveVersion = 0;
constexpr LONG kRampPeriod = 40;
constexpr LONG kLevelStep = 10;
constexpr LONG kLastFrame = 20;

} // namespace

CDrvDigitalCameraSimulator::CDrvDigitalCameraSimulator()
    : m_decoupler([this] { return m_exposureTime.load(); }) {
    SetName(kTypeName);
}

CDrvDigitalCameraSimulator::~CDrvDigitalCameraSimulator() {
    m_decoupler.Stop();
}

void CDrvDigitalCameraSimulator::FillPattern(BYTE* buffer, size_t byteCount) {
    const size_t count = std::min(byteCount, size_t(kWidth) * size_t(kHeight));
    const LONG level = m_frame * kLevelStep;
    for (size_t i = 0; i < count; ++i)
        buffer[i] = BYTE((level + LONG(i % kRampPeriod)) % 256);
    m_frame = m_frame == kLastFrame ? 0 : m_frame + 1;
}

void CDrvDigitalCameraSimulator::WaitUnlessAborted(double seconds) {
    std::unique_lock lock(m_abortLock);
    m_aborted.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_abort; });
}

void CDrvDigitalCameraSimulator::GetImage(BYTE* buffer, size_t byteCount) {
    const CStopWatch watch;
    FillPattern(buffer, byteCount);
    const bool exposedByThread = m_decoupler.TakeExposureDone();
    const double remaining = m_exposureTime - watch.GetElapsedSeconds();
    if (remaining > 0 && !exposedByThread)
        WaitUnlessAborted(remaining);
    std::lock_guard lock(m_abortLock);
    m_abort = false;
}

void CDrvDigitalCameraSimulator::RequestStop() {
    {
        std::lock_guard lock(m_abortLock);
        m_abort = true;
    }
    m_aborted.notify_all();
}

bool CDrvDigitalCameraSimulator::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool, bool) {
    const size_t bytesPerPixel = size_t(std::max(LONG(1), format.bitsPerPixel / 8));
    GetImage(buffer, size_t(std::max(LONG(0), format.width)) * size_t(std::max(LONG(0), format.height)) *
                         bytesPerPixel);
    return false;
}

bool CDrvDigitalCameraSimulator::GetImageInfo(SCameraImageFormat& format) {
    format = {kWidth, kHeight, m_bits, true};
    return false;
}

void CDrvDigitalCameraSimulator::GetSensorSize(LONG& width, LONG& height) {
    width = kWidth;
    height = kHeight;
}

void CDrvDigitalCameraSimulator::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        m_decoupler.Start("CameraSimulatorCommunicationDecoupler");
        CPhysicalDevice::Initialize();
    });
}

void CDrvDigitalCameraSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        m_decoupler.Stop();
        CPhysicalDevice::DeInitialize();
    });
}

void CDrvDigitalCameraSimulator::Serialize(CArchive& archive) {
    SerializeStart(archive, kArchiveVersion, kUnit);
    m_optics.Serialize(archive);
    if (!archive.IsStoring())
        SetName(kTypeName);
}
