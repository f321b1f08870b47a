#include "drivers/optics/DrvTWAINDigitalCamera.h"

#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/CameraValues.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/gui_queue/WindowMessages.h"
#include "render3d/core/CameraImageCopy.h"

#include <algorithm>
#include <chrono>
#include <cmath>

IMPLEMENT_SERIAL(CDrvTWAINDigitalCamera, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvTWAINDigitalCamera";
constexpr DWORD kArchiveVersion = 1;
constexpr auto kFirstImagePatience = std::chrono::seconds(10);
constexpr double kGammaBase = -1.5;
constexpr double kGammaStep = 0.03;
constexpr LONG kGammaSteps = 100;
// Without a list from the source: 26 times from 20 ns, each twice the one before.
constexpr size_t kDefaultExposureCount = 26;
constexpr float kDefaultExposureStart = 2e-8f;

TW_UINT32 FixedWord(double value) {
    return TwainFix32ToWord(DoubleToTwainFix32(value));
}

double FixedValue(TW_UINT32 word) {
    return TwainFix32ToDouble(TwainWordToFix32(word));
}

} // namespace

CDrvTWAINDigitalCamera::CDrvTWAINDigitalCamera()
    : m_settings{{{ICAP_EXPOSURETIME, 0.01024, 0.01, false},
                  {ICAP_GAMMA, 1.0, 1.0, false},
                  {ICAP_BRIGHTNESS, 0, 0, false},
                  {ICAP_HIGHLIGHT, 255, 255, false},
                  {ICAP_SHADOW, 0, 0, false}}} {
    Rename();
}

CDrvTWAINDigitalCamera::~CDrvTWAINDigitalCamera() = default;

void CDrvTWAINDigitalCamera::Rename() {
    SetName(L"DigitalCamera (" + m_sourceName + L")");
}

LONG CDrvTWAINDigitalCamera::GammaPosition(double gamma) {
    if (gamma <= 0)
        return 0;
    const auto position = LONG((std::log10(gamma) - kGammaBase) / kGammaStep + 0.5);
    return std::clamp(position, LONG(0), kGammaSteps - 1);
}

bool CDrvTWAINDigitalCamera::IsReadyForSettings() const {
    return m_cycleEnding || (!m_source.IsSourceEnabled() && m_source.IsIdle() && m_applyAtOnce);
}

bool CDrvTWAINDigitalCamera::ReadBack(ESetting setting) {
    TW_UINT32 word = 0;
    SSetting& kept = m_settings[setting];
    if (!m_source.GetCapability(kept.capability, word))
        return false;
    const double value = FixedValue(word);
    return std::exchange(kept.current, value) != value;
}

double CDrvTWAINDigitalCamera::Read(ESetting setting) {
    if (IsReadyForSettings())
        ReadBack(setting);
    return m_settings[setting].current;
}

void CDrvTWAINDigitalCamera::Apply(ESetting setting, double value) {
    m_source.SetCapability(m_settings[setting].capability, FixedWord(value), TWTY_FIX32);
    ReadBack(setting);
}

void CDrvTWAINDigitalCamera::Change(ESetting setting, double value) {
    SSetting& kept = m_settings[setting];
    if (!IsReadyForSettings()) {
        kept.pending = value;
        kept.isPending = true;
        return;
    }
    kept.isPending = false;
    Apply(setting, value);
    if (!m_source.IsContinuous())
        PublishSettings();
}

void CDrvTWAINDigitalCamera::ChangeInitialised(ESetting setting, double value) {
    if (!IsInitialized())
        return;
    if (IsReadyForSettings() && value <= 0)
        value = m_settings[setting].pending;
    Change(setting, value);
}

bool CDrvTWAINDigitalCamera::ApplyPending(ESetting setting) {
    SSetting& kept = m_settings[setting];
    if (!kept.isPending)
        return false;
    kept.isPending = false;
    Apply(setting, kept.pending);
    return true;
}

void CDrvTWAINDigitalCamera::PublishSettings() {
    auto* message = new TM_HW_CameraSettingsChanged;
    message->gamma = float(m_settings[kGamma].current);
    message->exposureTime = float(m_settings[kExposure].current);
    message->brightness = LONG(m_settings[kBrightness].current);
    message->gammaPercent = GammaPosition(m_settings[kGamma].current);
    message->exposurePosition = GetExposureStep();
    CLPublisher::PublishNew(message);
}

void CDrvTWAINDigitalCamera::SetExposureTime(float seconds) {
    if (IsInitialized() && seconds > 0 && !m_autoBrightness)
        Change(kExposure, seconds);
}

void CDrvTWAINDigitalCamera::SetBrightness(LONG brightness) {
    if (!m_autoBrightness)
        ChangeInitialised(kBrightness, brightness);
}

bool CDrvTWAINDigitalCamera::GetAutoBrightness() {
    TW_UINT32 on = 0;
    if (IsReadyForSettings() && m_source.GetCapability(ICAP_AUTOBRIGHT, on))
        m_autoBrightness = on != 0;
    return m_autoBrightness;
}

bool CDrvTWAINDigitalCamera::ApplyAutoBrightness(bool on) {
    const bool before = m_autoBrightness;
    if (m_source.SetCapability(ICAP_AUTOBRIGHT, on ? 1 : 0, TWTY_BOOL))
        m_autoBrightness = on;
    else
        GetAutoBrightness();
    return m_autoBrightness != before;
}

bool CDrvTWAINDigitalCamera::SetAutoBrightness(bool on) {
    if (!IsInitialized() || on == m_autoBrightness)
        return true;
    if (IsReadyForSettings()) {
        ApplyAutoBrightness(on);
    } else {
        m_pendingAutoBrightness = on;
        m_autoBrightnessPending = true;
    }
    return true;
}

void CDrvTWAINDigitalCamera::OnCycleEnded() {
    if (!IsInitialized())
        return;
    const bool applyAtOnce = std::exchange(m_applyAtOnce, true);
    m_cycleEnding = true;
    bool changed = false;
    if (std::exchange(m_autoBrightnessPending, false)) {
        changed = ApplyAutoBrightness(m_pendingAutoBrightness) || changed;
        if (!m_autoBrightness)
            for (const ESetting setting : {kExposure, kGamma, kBrightness})
                changed = ReadBack(setting) || changed;
    }
    for (const ESetting setting : {kGamma, kHighlight, kShadow})
        changed = ApplyPending(setting) || changed;
    for (const ESetting setting : {kExposure, kBrightness})
        changed = (m_autoBrightness ? ReadBack(setting) : ApplyPending(setting)) || changed;
    if (m_autoBrightness)
        changed = ReadBack(kGamma) || changed;
    if (changed)
        PublishSettings();
    m_cycleEnding = false;
    m_applyAtOnce = applyAtOnce;
}

void CDrvTWAINDigitalCamera::OnImageTransferred(bool announce) {
    m_firstImageArrived = true;
    if (announce)
        CLPublisher::PublishNew(new TM_Camera_NewImage);
}

bool CDrvTWAINDigitalCamera::ProcessEvent(const MSG& message) {
    return IsInitialized() && m_source.ProcessMessage(message);
}

void CDrvTWAINDigitalCamera::EnableSource() {
    if (IsInitialized())
        m_source.StartContinuous();
}

void CDrvTWAINDigitalCamera::DisableSource() {
    if (IsInitialized())
        m_source.StopContinuous();
}

void CDrvTWAINDigitalCamera::Acquire() {
    if (IsInitialized())
        m_source.EnableSource(false);
}

bool CDrvTWAINDigitalCamera::GetImageInfo(SCameraImageFormat& format) {
    if (!IsInitialized() ||
        !platform::DeliverMessagesUntil([this] { return m_firstImageArrived; }, kFirstImagePatience))
        return false;
    const TW_IMAGEINFO& info = m_source.GetImageInfo();
    format = {info.ImageWidth, info.ImageLength, info.BitsPerPixel, info.PixelType == TWPT_GRAY};
    return true;
}

bool CDrvTWAINDigitalCamera::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                                       bool secondMirror) {
    SCameraImageFormat source;
    if (!GetImageInfo(source))
        return false;
    const CCameraImageCopy copy(
        {source.width, source.height, source.bitsPerPixel},
        {1, source.width, format.bitsPerPixel,
         CameraImageBytes(format.width, format.height, !format.monochrome, format.bitsPerPixel)},
        firstMirror, secondMirror);
    HGLOBAL image = m_source.TakeLastImage();
    const bool copied = image && copy.CopyHandle(image, buffer);
    GlobalFree(image);
    return copied;
}

void CDrvTWAINDigitalCamera::GetSensorSize(LONG& width, LONG& height) {
    const bool known = IsInitialized();
    width = known ? m_source.GetImageInfo().ImageWidth : 0;
    height = known ? m_source.GetImageInfo().ImageLength : 0;
}

LONG CDrvTWAINDigitalCamera::GetPixelFormat(bool&) {
    return IsInitialized() ? m_source.GetImageInfo().BitsPerPixel : 0;
}

bool CDrvTWAINDigitalCamera::IsMonochrome() {
    return !IsInitialized() || m_source.GetImageInfo().PixelType == TWPT_GRAY;
}

void CDrvTWAINDigitalCamera::GetExposureTimeRange(float& lowest, float& highest) {
    if (IsInitialized() && !m_exposures.empty())
        SetLimits(lowest, highest, m_exposures.front(), m_exposures.back());
    else
        SetLimits(lowest, highest, 0.0025939899f, 10.0f);
}

LONG CDrvTWAINDigitalCamera::GetExposureStep() {
    const auto found = m_exposureIndex.find(float(m_settings[kExposure].current));
    return found == m_exposureIndex.end() ? 0 : found->second;
}

void CDrvTWAINDigitalCamera::SetExposureStep(LONG step) {
    if (step >= 0 && size_t(step) < m_exposures.size())
        SetExposureTime(m_exposures[size_t(step)]);
}

void CDrvTWAINDigitalCamera::GetExposureStepRange(LONG& lowest, LONG& highest) {
    if (m_exposureIndex.empty())
        SetLimits(lowest, highest, LONG(0), LONG(0));
    else
        SetLimits(lowest, highest, m_exposureIndex.begin()->second, LONG(m_exposures.size()) - 1);
}

void CDrvTWAINDigitalCamera::GetGammaRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, float(std::pow(10.0, kGammaBase)),
              float(std::pow(10.0, (kGammaSteps - 1) * kGammaStep + kGammaBase)));
}

void CDrvTWAINDigitalCamera::GetBrightnessRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(-1000), LONG(1000));
}

void CDrvTWAINDigitalCamera::GetHighlightRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CDrvTWAINDigitalCamera::GetShadowRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CDrvTWAINDigitalCamera::GetGainRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, 0.0f, 255.0f);
}

void CDrvTWAINDigitalCamera::GetBlackOffsetRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CDrvTWAINDigitalCamera::Start() {
    if (m_owner)
        m_onDemandAllowed = true;
}

void CDrvTWAINDigitalCamera::BuildExposureList() {
    m_exposures.clear();
    m_exposureIndex.clear();
    std::vector<double> listed;
    if (m_source.GetFixedEnumeration(ICAP_EXPOSURETIME, listed))
        for (const double time : listed) {
            m_exposureIndex.emplace(float(time), LONG(m_exposures.size()));
            m_exposures.push_back(float(time));
        }
    if (m_exposures.empty())
        for (size_t i = 0; i < kDefaultExposureCount; ++i)
            m_exposures.push_back(kDefaultExposureStart * float(1u << i));
}

void CDrvTWAINDigitalCamera::Configure() {
    CPhysicalDevice::Initialize();
    m_source.SetTransferCount(-1);
    m_source.SetCapability(ICAP_XFERMECH, TWSX_NATIVE, TWTY_UINT16);
    m_source.SetCapability(ICAP_PIXELTYPE, TWPT_GRAY, TWTY_UINT16);
    m_source.SetCapability(CAP_INDICATORS, 0, TWTY_BOOL);
    m_source.ResetImageLayout();
    GetAutoBrightness();
    SetAutoBrightness(false);
    SetHighlight(255);
    SetShadow(0);
    BuildExposureList();
    const float exposure = GetExposureTime();
    GetGamma();
    CLPublisher::PublishNew(new TM_HW_DigitalCameraChanged);
    if (m_fromSetupDialog)
        return;
    SetExposureStep(0);
    m_source.SuppressNextNotification();
    m_source.EnableSource(false);
    SetExposureTime(exposure);
}

void CDrvTWAINDigitalCamera::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized() || !m_onDemandAllowed)
            return;
        m_firstImageArrived = false;
        const bool opened = m_source.LoadSourceManager(m_owner) && m_source.IsSourceManagerOpen() &&
                            m_source.SelectSourceByName(m_sourceName.ToUtf8()) && m_source.OpenSource();
        if (!opened)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Brentax and/or Twain Driver not found!\nPlease reinstall Varnok Yelbrin Driver.", kUnit,
                __LINE__));
        Rename();
        Configure();
    });
}

void CDrvTWAINDigitalCamera::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (!IsInitialized())
            return;
        m_onDemandAllowed = false;
        CPhysicalDevice::DeInitialize();
        m_source.CloseSourceManager();
    });
}

void CDrvTWAINDigitalCamera::RunSetup(LONG) {
    if (IsInitialized()) {
        m_source.EnableSource(true);
        return;
    }
    if (!m_onDemandAllowed) {
        platform::ShowMessageBox(L"There is a config error or Quorvel is started with '/n' option",
                                 platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_fromSetupDialog = true;
    try {
        Initialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list; the dialog simply does not open.
    }
    m_fromSetupDialog = false;
    m_source.EnableSource(true);
}

void CDrvTWAINDigitalCamera::Serialize(CArchive& archive) {
    const DWORD version = SerializeStart(archive, kArchiveVersion, kUnit);
    if (archive.IsStoring()) {
        for (const CString& text : m_texts)
            archive << text;
        archive << m_sourceName;
        m_optics.Serialize(archive);
        return;
    }
    for (CString& text : m_texts)
        archive >> text;
    archive >> m_sourceName;
    if (version >= 1)
        m_optics.Serialize(archive);
    Rename();
}
