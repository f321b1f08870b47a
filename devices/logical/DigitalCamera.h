#pragma once
// The logical device of a digital camera on the microscope stand: a guarded front to its driver that
// keeps no camera state. Each camera operation hands its arguments unchanged to the driver operation
// of the same name and passes the result back. The host-window, start and source-open operations need
// only a linked camera driver, all others an initialised camera; when that fails they do not reach the
// driver and answer false, 0, 0.0, -1.0 for exposure time and gamma, 1.0 for the mount factor, -1 for
// the pixel format and both sensor sizes, or nothing.
//
// A camera that cannot be initialised reports it and stays uninitialised without passing the error
// on, so that the rest of the tree still starts.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvDigitalCameraDevice.h"

#include <type_traits>
#include <utility>

class CDigitalCamera : public CLogicalDeviceDispatch<CLogicalDevice, IDigitalCamera> {
    DECLARE_SERIAL(CDigitalCamera)
public:
    static constexpr LONG kStateBase = 39;

    bool IsInitialized() const override;
    // Marks the camera initialised, then initialises the driver. A failure (0x20002009 without a
    // driver) reports itself, sets the error flag and de-initialises the camera; it is not thrown on.
    void Initialize() override;
    // De-initialises the driver, then the camera; errors are dropped.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The camera drivers of the tree.
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

    virtual void SetHostWindow(HWND window);
    virtual bool IsSourceOpen() const;
    virtual bool ProcessEvent(const MSG& message);
    virtual void EnableSource();
    virtual void DisableSource();
    virtual void GetImage(BYTE* buffer, size_t byteCount);
    virtual void Acquire();
    virtual bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                           bool secondMirror);
    virtual bool GetImageInfo(SCameraImageFormat& format) const;
    virtual bool GetFirstMirrorFlag() const;
    virtual bool SetFirstMirrorFlag(bool mirror);
    virtual bool GetSecondMirrorFlag() const;
    virtual bool SetSecondMirrorFlag(bool mirror);
    virtual bool GetImageFormatNames(std::vector<CString>& names) const;
    virtual bool SetImageFormat(LONG index);
    virtual bool GetImageFormat(SCameraImageSize& format) const;
    virtual void GetSensorSize(LONG& width, LONG& height) const;
    virtual LONG GetPixelFormat(bool& colour) const;
    virtual bool SetPixelFormat(bool colour, LONG bits);
    virtual bool IsColorSupported() const;
    virtual bool IsMonochrome() const;
    virtual bool EnablePartialScan(bool enable);
    virtual bool IsPartialScanEnabled() const;
    virtual bool GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) const;
    virtual bool SetPartialScan(LONG x, LONG y, LONG width, LONG height);
    virtual float GetExposureTime() const;
    virtual void SetExposureTime(float seconds);
    virtual void GetExposureTimeRange(float& lowest, float& highest) const;
    virtual LONG GetExposureStep() const;
    virtual void SetExposureStep(LONG step);
    virtual void GetExposureStepRange(LONG& lowest, LONG& highest) const;
    virtual float ExposureStepToTime(LONG step) const;
    virtual LONG ExposureTimeToStep(float seconds) const;
    virtual float GetGamma() const;
    virtual void SetGamma(float gamma);
    virtual void GetGammaRange(float& lowest, float& highest) const;
    virtual LONG GetBrightness() const;
    virtual void SetBrightness(LONG brightness);
    virtual void GetBrightnessRange(LONG& lowest, LONG& highest) const;
    virtual LONG GetHighlight() const;
    virtual void SetHighlight(LONG highlight);
    virtual void GetHighlightRange(LONG& lowest, LONG& highest) const;
    virtual LONG GetShadow() const;
    virtual void SetShadow(LONG shadow);
    virtual void GetShadowRange(LONG& lowest, LONG& highest) const;
    virtual bool IsGainSupported() const;
    virtual float GetGain() const;
    // The next four reach the driver but always answer false.
    virtual bool SetGain(float gain);
    virtual bool GetGainRange(float& lowest, float& highest) const;
    virtual LONG GetBlackOffset() const;
    virtual bool SetBlackOffset(LONG offset);
    virtual bool GetBlackOffsetRange(LONG& lowest, LONG& highest) const;
    virtual bool IsAutoBrightnessSupported() const;
    virtual bool GetAutoBrightness() const;
    virtual bool SetAutoBrightness(bool on);
    virtual bool IsAutoExposureSupported() const;
    virtual bool GetAutoExposure() const;
    virtual bool SetAutoExposure(bool on);
    virtual bool IsAutoModeSupported() const;
    virtual bool GetAutoMode() const;
    virtual bool SetAutoMode(bool on);
    virtual bool IsWhiteBalanceSupported() const;
    // Reaches the driver but always answers false.
    virtual bool DoWhiteBalance();
    virtual bool IsExtraFeatureSupported() const;
    virtual bool IsExtraFeatureActive() const;
    virtual void GetSensorDimensions(double& width, double& height) const;
    virtual double GetMountFactor() const;
    virtual void Start();
    virtual bool IsStarted() const;
    virtual bool IsPhysicalCamera() const;
    virtual void RunSetup(LONG argument);
    virtual void SetLeaveSettingsToSource(bool leave);
    virtual void RequestStop();

    // For the panel-box gamma knob: gamma in whole percent; 0, nothing, and the outputs unchanged while
    // the camera is not initialised.
    LONG GetGammaPercent() const;
    void SetGammaPercent(LONG percent);
    void GetGammaPercentRange(LONG& lowest, LONG& highest) const;

private:
    using Driver = IDrvDigitalCameraDevice;

    // The camera driver of an initialised camera; null otherwise.
    Driver* InitializedDriver() const;
    // The linked camera driver, initialised or not.
    Driver* LinkedDriver() const { return GetDriverCapability<Driver>(); }

    // The driver's operation when there is a driver, else the fallback.
    template <class Result, class... Params, class... Args>
    static Result Forward(Driver* driver, std::type_identity_t<Result> fallback,
                          Result (Driver::*operation)(Params...), Args&&... args) {
        return driver ? (driver->*operation)(std::forward<Args>(args)...) : fallback;
    }
    template <class... Params, class... Args>
    static void Forward(Driver* driver, void (Driver::*operation)(Params...), Args&&... args) {
        if (driver)
            (driver->*operation)(std::forward<Args>(args)...);
    }
};
