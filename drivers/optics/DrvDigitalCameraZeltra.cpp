#include "drivers/optics/DrvDigitalCameraZeltra.h"

#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/CameraValues.h"
#include "foundation/LPublisher.h"
#include "platform/classlib/Archive.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/plugins/TwainInterface.h"
#include "render3d/core/FxLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CDrvDigitalCameraZeltra, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvDigitalCameraZeltra";
constexpr const wchar_t* kTypeName = L"DigitalCameraZeltra";
constexpr const wchar_t* kDefaultSource = L"Varnok Zeltra280...Zeltra480";
constexpr DWORD kArchiveVersion = 5;
constexpr double kStepsPerE = 35.0;
constexpr float kGammaLowest = 0.001f;
constexpr float kGammaHighest = 2.0f;
constexpr size_t kGammaEntries = 4096;
constexpr auto kImagePatience = std::chrono::milliseconds(2000);
constexpr int32_t kColourKind = 4;
constexpr int32_t kMonochromeKind = 5;
// The source's own capabilities.
constexpr TW_UINT16 kCapGain = 0x800A, kCapMirrorX = 0x800C, kCapMirrorY = 0x800D, kCapFormat = 0x8072,
                    kCapSourceFactor = 0x8079, kCapBalance[] = {0x801E, 0x801F, 0x8020};

bool InRange(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

void ReadFlag(CArchive& archive, bool& flag) {
    BYTE value = 0;
    archive >> value;
    flag = value != 0;
}

} // namespace

CDrvDigitalCameraZeltra::CDrvDigitalCameraZeltra() : m_decoupler([this] { return m_exposureTime.load(); }) {
    SetName(kTypeName);
}

CDrvDigitalCameraZeltra::~CDrvDigitalCameraZeltra() {
    CloseLibrary();
    FxUnloadLibraries();
    m_decoupler.Stop();
}

bool CDrvDigitalCameraZeltra::OpenLibrary() {
    if (m_libraryOpen)
        return true;
    FX_DeleteLabelInfo();
    FX_InitLibrary();
    m_imageEvent.Reset();
    m_deviceCount = 0;
    FX_EnumerateDevices(&m_deviceCount);
    if (m_deviceCount >= 1) {
        FxDeviceInfo info{};
        FX_DeviceInfo(0, &info);
        m_label = info.label;
        if (m_label == -1) {
            FX_LabelDevice(0, 0);
            m_label = 0;
        }
        m_libraryOpen = true;
    }
    return m_libraryOpen;
}

void CDrvDigitalCameraZeltra::CloseCamera() {
    StopWatcher();
    if (m_cameraOpen) {
        FX_StartDataCapture(m_label, 0);
        FX_CloseCamera(m_label);
        m_cameraOpen = 0;
    }
}

void CDrvDigitalCameraZeltra::CloseLibrary() {
    if (!m_libraryOpen)
        return;
    CloseCamera();
    FX_DeInitLibrary();
    m_libraryOpen = false;
}

void CDrvDigitalCameraZeltra::StartWatcher() {
    m_imageArrived = false;
    if (m_watcher.joinable())
        return;
    m_watcherStop = false;
    m_watcher = std::thread([this] {
        while (m_imageEvent.WaitUnless([this] { return m_watcherStop.load(); })) {
            m_imageEvent.Reset();
            m_imageArrived = true;
        }
    });
}

void CDrvDigitalCameraZeltra::StopWatcher() {
    if (!m_watcher.joinable())
        return;
    m_watcherStop = true;
    m_imageEvent.Wake();
    m_watcher.join();
}

bool CDrvDigitalCameraZeltra::SetFormat(LONG index) {
    if (index < 0 || index >= m_formatCount)
        index = 0;
    if (m_formatCount == 0)
        return false;
    const FxImageFormat& format = m_formats[index];
    FX_SetImageFormat(m_label, format.id);
    // The codes of the format now set, so that the code table describes what the camera delivers.
    const void* codes = nullptr;
    const bool listed = FX_GetCapability(m_label, 1, format.id, &codes, &m_codeCount) != 0;
    m_codes = static_cast<const FxImageCode*>(codes);
    if (!listed || !m_codes)
        m_codeCount = 0;
    m_format = index;
    m_width = format.width;
    m_height = format.height;
    m_sizeName = CString::FromUtf8(format.name ? format.name : "");
    m_imageArrived = false;
    return listed;
}

bool CDrvDigitalCameraZeltra::SetCode(LONG index) {
    if (index < 0 || index >= m_codeCount)
        index = 0;
    m_code = index;
    m_imageArrived = false;
    return m_codeCount > 0 && FX_SetImageCode(m_label, m_codes[index]) != 0;
}

void CDrvDigitalCameraZeltra::ApplyStoredSettings() {
    SetFormat(m_format);
    SetCode(m_code);
    SetExposureTime(m_exposureTime);
    SetAutoExposure(m_autoExposure);
    SetGain(m_gain);
    SetGamma(m_gamma);
    SetBlackOffset(m_blackOffset);
    SetBrightness(m_brightness);
    SetSourceFactor(m_sourceFactor);
    SetHighlight(m_highlight);
    SetShadow(m_shadow);
    const std::array<double, 3> balance{m_balance[0], m_balance[1], m_balance[2]};
    FX_SetWhiteBalance(m_label, 1, 1, &balance[0], &balance[1], &balance[2]);
}

void CDrvDigitalCameraZeltra::SelectPixelFormat() {
    SetFormat(m_format);
    const int32_t kind = m_colour ? kColourKind : kMonochromeKind;
    const int32_t bits = m_bits > 8 ? 12 : 8;
    for (int32_t i = 0; i < m_codeCount; ++i)
        if (m_codes[i].kind == kind && m_codes[i].bits == bits) {
            m_code = i;
            break;
        }
    const int32_t depth = m_code < m_codeCount ? m_codes[m_code].bits * m_codes[m_code].channelFactor : 0;
    m_colour = depth == 24 || depth == 48;
    m_bits = depth == 12 || depth == 16 || depth == 48 ? 16 : 8;
}

bool CDrvDigitalCameraZeltra::OpenCamera() {
    if (!m_libraryOpen || m_deviceCount < 1)
        return false;
    m_cameraOpen = FX_OpenCamera(m_label);
    if (!m_cameraOpen)
        return false;
    const void* formats = nullptr;
    FX_GetCapability(m_label, 0, 0, &formats, &m_formatCount);
    m_formats = static_cast<const FxImageFormat*>(formats);
    if (!m_formats)
        m_formatCount = 0;
    FX_AllocateResources(m_label, 1, 0);
    FxExposure exposure{};
    FX_SetExposureTime(m_label, -1, &exposure);
    m_exposureLowest = exposure.lowest;
    m_exposureHighest = exposure.highest;
    FxBlackOffset offset{};
    FX_SetBlackOffset(m_label, -1, &offset);
    m_offsetLowest = offset.lowest;
    m_offsetHighest = offset.highest;
    FxGain gain{};
    FX_SetGainFactor(m_label, 0.0, &gain);
    m_gainLowest = gain.lowest;
    m_gainHighest = gain.highest;
    FX_StartDataCapture(m_label, 1);
    FX_SetTriggerMode(m_label, 0, 0);
    ApplyStoredSettings();
    FX_DefineImageNotificationEvent(m_label, &m_imageEvent);
    StartWatcher();
    SelectPixelFormat();
    FxDeviceInfo info{};
    if (FX_DeviceInfo(m_label, &info) && info.modelName)
        m_modelName = CString::FromUtf8(info.modelName);
    SetName(kTypeName);
    return true;
}

void CDrvDigitalCameraZeltra::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        m_libraryOpen = false;
        if (!FxLoadLibraries())
            return;
        const bool libraryOpened = OpenLibrary();
        m_libraryOpen = libraryOpened && OpenCamera();
        if (!libraryOpened)
            return;
        m_decoupler.Start("ZeltraCameraCommunicationDecoupler");
        if (IsInitialized())
            CLPublisher::PublishNew(new TM_HW_DigitalCameraChanged);
        PublishSettings();
    });
}

void CDrvDigitalCameraZeltra::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (m_libraryOpen)
            CloseLibrary();
        // A setup dialog still open ends with the camera.
        if (std::exchange(m_setupMode, false))
            m_setupSource.CloseSourceManager();
        m_decoupler.Stop();
    });
}

void CDrvDigitalCameraZeltra::PublishSettings() {
    auto* message = new TM_HW_CameraSettingsChanged;
    message->gamma = m_gamma;
    message->exposureTime = m_exposureTime;
    message->brightness = m_brightness;
    message->gammaPercent = LONG(m_gamma * 100);
    message->exposurePosition = ExposureTimeToStep(m_exposureTime);
    CLPublisher::PublishNew(message);
}

void CDrvDigitalCameraZeltra::Acquire() {
    if (IsInitialized())
        m_decoupler.Request();
}

size_t CDrvDigitalCameraZeltra::ReadInto(BYTE* buffer, size_t capacity, LONG bits) {
    platform::DeliverMessagesUntil([this] { return m_imageArrived.load(); }, kImagePatience);
    m_imageArrived = false;
    const size_t bytes = std::min(CameraImageBytes(m_width, m_height, m_colour, bits), capacity);
    FxImageRequest request{};
    request.width = m_width;
    request.height = m_height;
    request.flags = (m_mirrorX ? 2 : 0) | (m_mirrorY ? 1 : 0);
    return FX_GetImageData(m_label, &request, buffer, int32_t(bytes)) > 0 ? bytes : 0;
}

void CDrvDigitalCameraZeltra::GetImage(BYTE* buffer, size_t byteCount) {
    Acquire();
    if (IsInitialized())
        ReadInto(buffer, byteCount, m_bits);
}

bool CDrvDigitalCameraZeltra::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                                        bool secondMirror) {
    if (!IsInitialized())
        return false;
    m_mirrorX = firstMirror;
    m_mirrorY = secondMirror;
    const size_t capacity =
        CameraImageBytes(format.width, format.height, !format.monochrome, format.bitsPerPixel);
    return ReadInto(buffer, capacity, format.bitsPerPixel) > 0;
}

bool CDrvDigitalCameraZeltra::GetImageInfo(SCameraImageFormat& format) {
    format = {m_width, m_height, m_bits, !m_colour};
    return false;
}

bool CDrvDigitalCameraZeltra::SetFirstMirrorFlag(bool mirror) {
    m_mirrorX = mirror;
    return true;
}

bool CDrvDigitalCameraZeltra::SetSecondMirrorFlag(bool mirror) {
    m_mirrorY = mirror;
    return true;
}

bool CDrvDigitalCameraZeltra::GetImageFormatNames(std::vector<CString>& names) {
    for (int32_t i = 0; i < m_formatCount; ++i)
        names.push_back(CString::FromUtf8(m_formats[i].name ? m_formats[i].name : ""));
    return true;
}

bool CDrvDigitalCameraZeltra::SetImageFormat(LONG index) {
    return index >= 0 && index < m_formatCount && SetFormat(index);
}

bool CDrvDigitalCameraZeltra::GetImageFormat(SCameraImageSize& format) {
    format = {m_width, m_height, m_sizeName};
    return true;
}

void CDrvDigitalCameraZeltra::GetSensorSize(LONG& width, LONG& height) {
    width = m_width;
    height = m_height;
}

bool CDrvDigitalCameraZeltra::EnablePartialScan(bool enable) {
    m_partialScan = enable;
    return false;
}

bool CDrvDigitalCameraZeltra::GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) {
    x = m_region[0];
    y = m_region[1];
    width = m_region[2];
    height = m_region[3];
    return true;
}

bool CDrvDigitalCameraZeltra::SetPartialScan(LONG x, LONG y, LONG width, LONG height) {
    m_region = {x, y, width, height};
    FX_SetPartialScan(m_label, m_partialScan, m_region.data());
    return true;
}

LONG CDrvDigitalCameraZeltra::GetPixelFormat(bool& colour) {
    colour = m_colour;
    return m_bits;
}

bool CDrvDigitalCameraZeltra::SetPixelFormat(bool colour, LONG bits) {
    if (IsColorSupported())
        m_colour = colour;
    m_bits = bits;
    return true;
}

bool CDrvDigitalCameraZeltra::IsColorSupported() {
    return std::any_of(m_codes, m_codes + m_codeCount,
                       [](const FxImageCode& code) { return code.kind == kColourKind; });
}

void CDrvDigitalCameraZeltra::SetExposureTime(float seconds) {
    if (!IsInitialized())
        return;
    const auto microseconds = int32_t(double(seconds) * 1'000'000);
    if (microseconds >= m_exposureLowest && microseconds <= m_exposureHighest) {
        FX_SetExposureTime(m_label, microseconds, nullptr);
        m_imageArrived = false;
        m_exposureTime = seconds;
    }
    PublishSettings();
}

void CDrvDigitalCameraZeltra::GetExposureTimeRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, float(m_exposureLowest * 0.000001), float(m_exposureHighest * 0.000001));
}

void CDrvDigitalCameraZeltra::GetExposureStepRange(LONG& lowest, LONG& highest) {
    float shortest = 0, longest = 0;
    GetExposureTimeRange(shortest, longest);
    SetLimits(lowest, highest, ExposureTimeToStep(shortest), ExposureTimeToStep(longest));
}

float CDrvDigitalCameraZeltra::ExposureStepToTime(LONG step) {
    return float(std::exp(step / kStepsPerE));
}

LONG CDrvDigitalCameraZeltra::ExposureTimeToStep(float seconds) {
    return LONG(std::log(double(seconds)) * kStepsPerE + 0.5);
}

void CDrvDigitalCameraZeltra::SetGamma(float gamma) {
    if (IsInitialized() && gamma >= kGammaLowest && gamma <= kGammaHighest) {
        std::vector<uint16_t> table(kGammaEntries);
        for (size_t i = 0; i < kGammaEntries; ++i)
            table[i] = uint16_t(std::pow(double(i) / kGammaEntries, double(gamma)) * kGammaEntries);
        FX_SetGammaLut(m_label, gamma != 1.0f, table.data(), table.data(), table.data());
    }
    m_gamma = gamma;
    PublishSettings();
}

void CDrvDigitalCameraZeltra::GetGammaRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, kGammaLowest, kGammaHighest);
}

void CDrvDigitalCameraZeltra::SetBrightness(LONG brightness) {
    m_brightness = brightness;
    PublishSettings();
}

void CDrvDigitalCameraZeltra::GetBrightnessRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(100));
}

void CDrvDigitalCameraZeltra::GetHighlightRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CDrvDigitalCameraZeltra::GetShadowRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CDrvDigitalCameraZeltra::SetGain(float gain) {
    if (!InRange(gain, m_gainLowest, m_gainHighest))
        return;
    m_gain = gain;
    FX_SetGainFactor(m_label, gain, nullptr);
}

void CDrvDigitalCameraZeltra::GetGainRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, float(m_gainLowest), float(m_gainHighest));
}

void CDrvDigitalCameraZeltra::SetBlackOffset(LONG offset) {
    if (!InRange(offset, m_offsetLowest, m_offsetHighest))
        return;
    m_blackOffset = offset;
    FX_SetBlackOffset(m_label, offset, nullptr);
}

void CDrvDigitalCameraZeltra::GetBlackOffsetRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(m_offsetLowest), LONG(m_offsetHighest));
}

bool CDrvDigitalCameraZeltra::SetAutoExposure(bool on) {
    if (on == m_autoExposure)
        return false;
    m_autoExposure = on;
    const bool accepted = FX_SetAutoExposure(m_label, on, m_brightness) > 0;
    if (!on) {
        FxExposure exposure{};
        FX_SetExposureTime(m_label, 0, &exposure);
        m_exposureTime = float(exposure.current * 0.000001);
        PublishSettings();
    }
    return accepted;
}

void CDrvDigitalCameraZeltra::DoWhiteBalance() {
    std::array<double, 3> balance{};
    if (FX_DoWhiteBalanceRect(m_label, 1, &balance[0], &balance[1], &balance[2],
                              RECT{0, 0, m_width, m_height}) > 0)
        for (size_t i = 0; i < balance.size(); ++i)
            m_balance[i] = float(balance[i]);
}

void CDrvDigitalCameraZeltra::GetSourceFactorRange(float& lowest, float& highest) const {
    SetLimits(lowest, highest, 0.0f, 0.0f);
}

void CDrvDigitalCameraZeltra::OpenSetupSource() {
    CloseLibrary();
    m_setupSource.LoadSourceManager(m_owner);
    if (m_sourceName.IsEmpty())
        m_sourceName = kDefaultSource;
    if (!m_setupSource.SelectSourceByName(m_sourceName.ToUtf8()) || !m_setupSource.OpenSource())
        return;
    const auto fixed = [](double value) { return TwainFix32ToWord(DoubleToTwainFix32(value)); };
    m_setupSource.SetCapability(ICAP_XFERMECH, TWSX_MEMORY, TWTY_UINT16);
    if (m_exposureTime > 0)
        m_setupSource.SetCapability(ICAP_EXPOSURETIME, fixed(m_exposureTime), TWTY_FIX32);
    m_setupSource.SetCapability(ICAP_GAMMA, fixed(m_gamma), TWTY_FIX32);
    m_setupSource.SetCapability(kCapMirrorX, m_mirrorX, TWTY_UINT16);
    m_setupSource.SetCapability(kCapMirrorY, m_mirrorY, TWTY_UINT16);
    SetName(kTypeName);
    m_setupSource.EnableSource(true);
    m_setupMode = true;
}

void CDrvDigitalCameraZeltra::ReadSetupSource() {
    // A value the source cannot give counts as 0.
    const auto word = [this](TW_UINT16 capability) {
        TW_UINT32 value = 0;
        return m_setupSource.GetCapability(capability, value) ? value : 0;
    };
    const auto fixed = [&](TW_UINT16 capability) {
        return TwainFix32ToDouble(TwainWordToFix32(word(capability)));
    };
    m_exposureTime = float(fixed(ICAP_EXPOSURETIME));
    m_gamma = float(fixed(ICAP_GAMMA));
    m_gain = float(fixed(kCapGain));
    m_format = LONG(word(kCapFormat));
    m_brightness = (LONG(fixed(ICAP_BRIGHTNESS)) + 1000) / 20;
    m_sourceFactor = float(fixed(kCapSourceFactor));
    m_highlight = LONG(fixed(ICAP_HIGHLIGHT)) * 100 / 255;
    m_shadow = LONG(fixed(ICAP_SHADOW)) * 100 / 255;
    m_colour = word(ICAP_PIXELTYPE) != TWPT_GRAY;
    m_mirrorX = word(kCapMirrorX) != 0;
    m_mirrorY = word(kCapMirrorY) != 0;
    for (size_t i = 0; i < m_balance.size(); ++i)
        m_balance[i] = float(fixed(kCapBalance[i]));
    m_setupSource.CloseSourceManager();
    m_setupMode = false;
    if (OpenLibrary())
        OpenCamera();
}

void CDrvDigitalCameraZeltra::RunSetup(LONG) {
    if (m_setupMode)
        ReadSetupSource();
    else if (m_libraryOpen)
        OpenSetupSource();
}

void CDrvDigitalCameraZeltra::Serialize(CArchive& archive) {
    const DWORD version = SerializeStart(archive, kArchiveVersion, kUnit);
    m_optics.Serialize(archive);
    if (archive.IsStoring()) {
        archive << m_sourceName;
        archive << float(m_exposureTime) << m_gamma << m_gain << m_brightness << m_sourceFactor;
        for (const float factor : m_balance)
            archive << factor;
        archive << BYTE(m_autoExposure) << BYTE(m_mirrorX) << BYTE(m_mirrorY) << m_highlight << m_shadow
                << BYTE(m_colour) << m_bits << m_format;
        archive << BYTE(m_partialScan) << LONG(m_region[1]) << LONG(m_region[0]) << LONG(m_region[3])
                << LONG(m_region[2]);
        archive << m_blackOffset << m_code;
        archive << m_modelName;
        return;
    }
    if (version >= 1)
        archive >> m_sourceName;
    if (version >= 2) {
        float exposure = 0;
        archive >> exposure >> m_gamma >> m_gain >> m_brightness >> m_sourceFactor;
        m_exposureTime = exposure;
        for (float& factor : m_balance)
            archive >> factor;
        ReadFlag(archive, m_autoExposure);
        ReadFlag(archive, m_mirrorX);
        ReadFlag(archive, m_mirrorY);
        archive >> m_highlight >> m_shadow;
        ReadFlag(archive, m_colour);
        archive >> m_bits >> m_format;
    }
    if (version >= 3) {
        ReadFlag(archive, m_partialScan);
        LONG region[4];
        archive >> region[1] >> region[0] >> region[3] >> region[2];
        std::copy(std::begin(region), std::end(region), m_region.begin());
    }
    if (version >= 4)
        archive >> m_blackOffset >> m_code;
    if (version >= 5)
        archive >> m_modelName;
    SetName(kTypeName);
}
