#pragma once
// The simulated digital camera: a ramp of period 40 pixels whose level steps by 10 from image to image,
// delivered after the exposure time, directly or announced by TM_Camera_NewImage. Features a camera may
// lack (partial scan, gain, automatic modes, white balance, a settings dialog) it does not offer.

#include "automation/core/CameraInterfaces.h"
#include "drivers/optics/CameraDecoupler.h"
#include "drivers/optics/CameraDispatch.h"
#include "drivers/optics/CameraKeptSettings.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class CDrvDigitalCameraSimulator : public CCameraKeptSettings,
                                   public CCameraDispatch<IDrvDigitalCameraSimulator> {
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
    void GetSensorSize(LONG& width, LONG& height) override;
    float GetExposureTime() override { return m_exposureTime; }
    void SetExposureTime(float seconds) override { m_exposureTime = seconds; }
    void GetSensorDimensions(double& width, double& height) override {
        m_optics.GetSensorSize(width, height);
    }
    double GetMountFactor() override { return m_optics.GetMagnification(); }
    void Start() override {}
    bool IsStarted() override { return true; }
    bool IsPhysicalCamera() override { return false; }
    void RunSetup(LONG) override {}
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

private:
    void FillPattern(BYTE* buffer, size_t byteCount);
    // Waits until the seconds have passed or the wait is aborted.
    void WaitUnlessAborted(double seconds);

    HWND m_hostWindow;
    std::atomic<float> m_exposureTime = 0.1f;
    LONG m_frame = 0;
    std::mutex m_abortLock;
    std::condition_variable m_aborted;
    bool m_abort = false;
    CCameraDecoupler m_decoupler;
};
