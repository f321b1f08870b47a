#pragma once
// The Zeltra cameras, through the maker's camera library loaded from the plug-in folder: image formats
// and codes, a logarithmic exposure scale, gamma as a look-up table in the camera, gain, black offset,
// automatic exposure, white balance, partial scan and mirrored read-out. The setup dialog is the
// camera's own TWAIN source: the first call closes the library and shows the source's dialog, the next
// one reads the chosen values back and reopens the camera with them. An image watcher thread notes each
// image the library signals; requests are announced by the decoupler thread.

#include "automation/core/CameraInterfaces.h"
#include "devices/logical/DrvDigitalCameraDevice.h"
#include "drivers/optics/CameraDecoupler.h"
#include "drivers/optics/CameraDispatch.h"
#include "platform/ManualResetEvent.h"
#include "platform/plugins/FxLibInterface.h"
#include "render3d/core/TwainHelper.h"

#include <array>
#include <atomic>
#include <thread>

class CDrvDigitalCameraZeltra : public IDrvDigitalCameraDevice,
                                public CCameraDispatch<IDrvDigitalCameraZeltra> {
    DECLARE_SERIAL(CDrvDigitalCameraZeltra)
public:
    static constexpr LONG kStateBase = 39;

    CDrvDigitalCameraZeltra();
    ~CDrvDigitalCameraZeltra() override;

    // IDrvDigitalCameraDevice.
    void SetHostWindow(HWND window) override { m_owner = window; }
    bool IsSourceOpen() override { return false; }
    bool ProcessEvent(const MSG&) override { return false; }
    void EnableSource() override {}
    void DisableSource() override {}
    void GetImage(BYTE* buffer, size_t byteCount) override;
    void Acquire() override;
    // Waits up to 2 s (delivering the GUI queue) for a new image, then reads the camera's data, at most
    // as many bytes as the current size and the format's bits give and as the format's buffer holds.
    bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                   bool secondMirror) override;
    bool GetImageInfo(SCameraImageFormat& format) override;
    bool GetFirstMirrorFlag() override { return m_mirrorX; }
    bool SetFirstMirrorFlag(bool mirror) override;
    bool GetSecondMirrorFlag() override { return m_mirrorY; }
    bool SetSecondMirrorFlag(bool mirror) override;
    // The names of the camera's formats.
    bool GetImageFormatNames(std::vector<CString>& names) override;
    bool SetImageFormat(LONG index) override;
    bool GetImageFormat(SCameraImageSize& format) override;
    void GetSensorSize(LONG& width, LONG& height) override;
    // Kept; the camera takes it with the next region.
    bool EnablePartialScan(bool enable) override;
    bool IsPartialScanEnabled() override { return m_partialScan; }
    bool GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) override;
    bool SetPartialScan(LONG x, LONG y, LONG width, LONG height) override;
    LONG GetPixelFormat(bool& colour) override;
    // Kept for the next initialisation; colour only when the camera has a colour code.
    bool SetPixelFormat(bool colour, LONG bits) override;
    bool IsColorSupported() override;
    bool IsMonochrome() override { return !m_colour; }
    float GetExposureTime() override { return m_exposureTime; }
    void SetExposureTime(float seconds) override;
    void GetExposureTimeRange(float& lowest, float& highest) override;
    LONG GetExposureStep() override { return ExposureTimeToStep(m_exposureTime); }
    void SetExposureStep(LONG step) override { SetExposureTime(ExposureStepToTime(step)); }
    void GetExposureStepRange(LONG& lowest, LONG& highest) override;
    // e^(step / 35) seconds, and back rounded.
    float ExposureStepToTime(LONG step) override;
    LONG ExposureTimeToStep(float seconds) override;
    float GetGamma() override { return m_gamma; }
    // Sent to the camera as a table only within the gamma range; always kept and announced.
    void SetGamma(float gamma) override;
    void GetGammaRange(float& lowest, float& highest) override;
    LONG GetBrightness() override { return m_brightness; }
    void SetBrightness(LONG brightness) override;
    void GetBrightnessRange(LONG& lowest, LONG& highest) override;
    LONG GetHighlight() override { return m_highlight; }
    void SetHighlight(LONG highlight) override { m_highlight = highlight; }
    void GetHighlightRange(LONG& lowest, LONG& highest) override;
    LONG GetShadow() override { return m_shadow; }
    void SetShadow(LONG shadow) override { m_shadow = shadow; }
    void GetShadowRange(LONG& lowest, LONG& highest) override;
    bool IsGainSupported() override { return true; }
    float GetGain() override { return m_gain; }
    void SetGain(float gain) override;
    void GetGainRange(float& lowest, float& highest) override;
    LONG GetBlackOffset() override { return m_blackOffset; }
    void SetBlackOffset(LONG offset) override;
    void GetBlackOffsetRange(LONG& lowest, LONG& highest) override;
    bool IsAutoBrightnessSupported() override { return true; }
    bool GetAutoBrightness() override { return m_autoExposure; }
    bool SetAutoBrightness(bool on) override { return SetAutoExposure(on); }
    bool IsAutoExposureSupported() override { return true; }
    bool GetAutoExposure() override { return m_autoExposure; }
    // False, sending nothing, when the switch does not change.
    bool SetAutoExposure(bool on) override;
    bool IsAutoModeSupported() override { return false; }
    bool GetAutoMode() override { return false; }
    bool SetAutoMode(bool) override { return false; }
    bool IsWhiteBalanceSupported() override { return true; }
    void DoWhiteBalance() override;
    bool IsExtraFeatureSupported() override { return false; }
    bool IsExtraFeatureActive() override { return false; }
    void GetSensorDimensions(double& width, double& height) override {
        m_optics.GetSensorSize(width, height);
    }
    double GetMountFactor() override { return m_optics.GetMagnification(); }
    void Start() override {}
    bool IsStarted() override { return true; }
    bool IsPhysicalCamera() override { return true; }
    // Switches between the camera library and the camera's TWAIN source (see above).
    void RunSetup(LONG argument) override;
    void SetLeaveSettingsToSource(bool) override {}
    void RequestStop() override { m_abort = true; }

    float GetSourceFactor() const { return m_sourceFactor; }
    void SetSourceFactor(float factor) { m_sourceFactor = factor; }
    void GetSourceFactorRange(float& lowest, float& highest) const;
    bool IsInSetupDialog() const { return m_setupMode; }

    // The library or, in setup-dialog mode, the TWAIN source is open.
    bool IsInitialized() const override { return m_libraryOpen || m_setupMode; }
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Digital Camera (" + m_modelName + L")"; }
    // Version 5; versions 0 to 4 hold fewer fields.
    void Serialize(CArchive& archive) override;

private:
    bool OpenLibrary();
    void CloseLibrary();
    bool OpenCamera();
    void CloseCamera();
    void ApplyStoredSettings();
    void SelectPixelFormat();
    bool SetFormat(LONG index);
    bool SetCode(LONG index);
    void StartWatcher();
    void StopWatcher();
    void PublishSettings();
    void OpenSetupSource();
    void ReadSetupSource();
    size_t ReadInto(BYTE* buffer, size_t capacity, LONG bits);

    HWND m_owner;
    bool m_libraryOpen = false;
    bool m_setupMode = false;
    CString m_sourceName;
    CString m_modelName = L"Zeltra unknown";
    int32_t m_label = 0;
    int32_t m_deviceCount = 0;
    int32_t m_cameraOpen = 0;
    const FxImageFormat* m_formats = nullptr;
    int32_t m_formatCount = 0;
    LONG m_format = 0;
    const FxImageCode* m_codes = nullptr;
    int32_t m_codeCount = 0;
    LONG m_code = 0;
    int32_t m_exposureLowest = 0;
    int32_t m_exposureHighest = 0;
    int32_t m_offsetLowest = 0;
    int32_t m_offsetHighest = 0;
    double m_gainLowest = 0;
    double m_gainHighest = 0;
    std::atomic<float> m_exposureTime = 0.1f;
    float m_gamma = 1.0f;
    float m_gain = 1.0f;
    LONG m_blackOffset = 0;
    LONG m_brightness = 50;
    LONG m_highlight = 255;
    LONG m_shadow = 0;
    float m_sourceFactor = 1.0f;
    std::array<float, 3> m_balance{1.0f, 1.0f, 1.0f};
    bool m_autoExposure = false;
    bool m_mirrorX = true;
    bool m_mirrorY = true;
    bool m_colour = false;
    LONG m_bits = 8;
    bool m_partialScan = false;
    std::array<int32_t, 4> m_region{0, 0, 100, 100};
    LONG m_width = 696;
    LONG m_height = 520;
    CString m_sizeName;
    bool m_abort = false;
    platform::ManualResetEvent m_imageEvent;
    std::thread m_watcher;
    std::atomic<bool> m_watcherStop = false;
    std::atomic<bool> m_imageArrived = false;
    CTwainHelper m_setupSource;
    CCameraDecoupler m_decoupler;
};
