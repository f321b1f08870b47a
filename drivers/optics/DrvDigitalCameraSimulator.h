#pragma once
// The simulated digital camera: a ramp of period 40 pixels whose level steps by 10 from image to image,
// delivered after the exposure time, directly or announced by TM_Camera_NewImage. Features a camera may
// lack (partial scan, gain, automatic modes, white balance, a settings dialog) it does not offer.

#include "automation/core/CameraInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvDigitalCameraDevice.h"
#include "drivers/optics/CameraDecoupler.h"
#include "drivers/optics/CameraOptics.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class CDrvDigitalCameraSimulator : public IDrvDigitalCameraDevice,
                                   public CDeviceDispatch<CPhysicalDevice, IDrvDigitalCameraSimulator> {
    DECLARE_SERIAL(CDrvDigitalCameraSimulator)
public:
    static constexpr LONG kStateBase = 39;
    static constexpr LONG kWidth = 696;
    static constexpr LONG kHeight = 520;

    CDrvDigitalCameraSimulator();
    ~CDrvDigitalCameraSimulator() override;

    // IDrvDigitalCameraDevice.
    void SetHostWindow(HWND window) override { m_hostWindow = window; }
    bool IsSourceOpen() override { return false; }
    bool ProcessEvent(const MSG&) override { return false; }
    void EnableSource() override {}
    void DisableSource() override {}
    // Fills at most byteCount bytes, then waits out what is left of the exposure unless the thread
    // has waited it out for this image already or the wait is aborted.
    void GetImage(BYTE* buffer, size_t byteCount) override;
    void Acquire() override { m_decoupler.Request(); }
    // The next image, at most as many bytes as the format describes; the mirror flags are not applied.
    // False, as for every camera that delivers through TM_Camera_NewImage.
    bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                   bool secondMirror) override;
    // Always monochrome; false.
    bool GetImageInfo(SCameraImageFormat& format) override;
    bool GetFirstMirrorFlag() override { return m_mirrorX; }
    bool SetFirstMirrorFlag(bool mirror) override;
    bool GetSecondMirrorFlag() override { return m_mirrorY; }
    bool SetSecondMirrorFlag(bool mirror) override;
    bool GetImageFormatNames(std::vector<CString>&) override { return false; }
    bool SetImageFormat(LONG) override { return false; }
    bool GetImageFormat(SCameraImageSize&) override { return false; }
    void GetSensorSize(LONG& width, LONG& height) override;
    bool EnablePartialScan(bool) override { return false; }
    bool IsPartialScanEnabled() override { return false; }
    bool GetPartialScan(LONG&, LONG&, LONG&, LONG&) override { return false; }
    bool SetPartialScan(LONG, LONG, LONG, LONG) override { return false; }
    LONG GetPixelFormat(bool& colour) override;
    // Keeps the bits; colour is not supported.
    bool SetPixelFormat(bool colour, LONG bits) override;
    bool IsColorSupported() override { return false; }
    bool IsMonochrome() override { return true; }
    float GetExposureTime() override { return m_exposureTime; }
    void SetExposureTime(float seconds) override { m_exposureTime = seconds; }
    void GetExposureTimeRange(float& lowest, float& highest) override;
    LONG GetExposureStep() override { return 0; }
    void SetExposureStep(LONG) override {}
    void GetExposureStepRange(LONG& lowest, LONG& highest) override;
    float ExposureStepToTime(LONG) override { return 0.001f; }
    LONG ExposureTimeToStep(float) override { return 0; }
    float GetGamma() override { return m_gamma; }
    void SetGamma(float gamma) override { m_gamma = gamma; }
    void GetGammaRange(float& lowest, float& highest) override;
    LONG GetBrightness() override { return m_brightness; }
    void SetBrightness(LONG brightness) override { m_brightness = brightness; }
    void GetBrightnessRange(LONG& lowest, LONG& highest) override;
    LONG GetHighlight() override { return m_highlight; }
    void SetHighlight(LONG highlight) override { m_highlight = highlight; }
    void GetHighlightRange(LONG& lowest, LONG& highest) override;
    LONG GetShadow() override { return m_shadow; }
    void SetShadow(LONG shadow) override { m_shadow = shadow; }
    void GetShadowRange(LONG& lowest, LONG& highest) override;
    bool IsGainSupported() override { return false; }
    float GetGain() override { return 0.0f; }
    void SetGain(float) override {}
    void GetGainRange(float&, float&) override {}
    LONG GetBlackOffset() override { return 0; }
    void SetBlackOffset(LONG) override {}
    void GetBlackOffsetRange(LONG&, LONG&) override {}
    bool IsAutoBrightnessSupported() override { return false; }
    bool GetAutoBrightness() override { return false; }
    bool SetAutoBrightness(bool) override { return false; }
    bool IsAutoExposureSupported() override { return false; }
    bool GetAutoExposure() override { return false; }
    bool SetAutoExposure(bool) override { return false; }
    bool IsAutoModeSupported() override { return false; }
    bool GetAutoMode() override { return false; }
    bool SetAutoMode(bool) override { return false; }
    bool IsWhiteBalanceSupported() override { return false; }
    void DoWhiteBalance() override {}
    bool IsExtraFeatureSupported() override { return false; }
    bool IsExtraFeatureActive() override { return false; }
    void GetSensorDimensions(double& width, double& height) override {
        m_optics.GetSensorSize(width, height);
    }
    double GetMountFactor() override { return m_optics.GetMagnification(); }
    void Start() override {}
    bool IsStarted() override { return true; }
    bool IsPhysicalCamera() override { return false; }
    void RunSetup(LONG) override {}
    void SetLeaveSettingsToSource(bool) override {}
    // Ends the wait of a direct GetImage at once.
    void RequestStop() override;

    HWND GetHostWindow() const { return m_hostWindow; }

    // Starts the decoupler thread; cannot fail.
    void Initialize() override;
    // Stops the decoupler thread.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Digital Camera (Simulator)"; }
    // Version 0.
    void Serialize(CArchive& archive) override;

    // IDrvDigitalCameraSimulator.
    HRESULT get_CMountInterface(LONG* value) override;
    HRESULT put_CMountInterface(LONG value) override;
    HRESULT get_CMountInterface_Choices(VARIANT* choices) override;
    HRESULT get_CCD_SensorSize(LONG* value) override;
    HRESULT put_CCD_SensorSize(LONG value) override;
    HRESULT get_CCD_SensorSize_Choices(VARIANT* choices) override;

private:
    void FillPattern(BYTE* buffer, size_t byteCount);
    // Waits until the seconds have passed or the wait is aborted.
    void WaitUnlessAborted(double seconds);

    HWND m_hostWindow;
    CCameraOptics m_optics;
    std::atomic<float> m_exposureTime = 0.1f;
    float m_gamma = 1.0f;
    LONG m_brightness = 0;
    LONG m_highlight = 255;
    LONG m_shadow = 0;
    bool m_mirrorX = true;
    bool m_mirrorY = true;
    LONG m_bits = 8;
    LONG m_frame = 0;
    std::mutex m_abortLock;
    std::condition_variable m_aborted;
    bool m_abort = false;
    CCameraDecoupler m_decoupler;
};
