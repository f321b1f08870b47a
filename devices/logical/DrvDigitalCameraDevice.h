#pragma once
// What a digital-camera driver offers the camera device, in the drivers' slot order: the host window
// and its events, image delivery and transfer, image formats, mirroring, partial scan, pixel format,
// exposure, gamma, brightness, highlight, shadow, gain, black offset, the automatic modes, white
// balance, the sensor, start-up and the camera's own settings dialog. Operations a driver does not
// support answer false or nothing; range operations of such a feature fill fixed limits.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstddef>
#include <vector>

// One image as it crosses ReadImage and GetImageInfo. Colour images count three times the bits of a
// grey pixel.
struct SCameraImageFormat {
    LONG width = 0;
    LONG height = 0;
    LONG bitsPerPixel = 0;
    bool monochrome = true;
};

// One of the image sizes the camera offers.
struct SCameraImageSize {
    LONG width = 0;
    LONG height = 0;
    CString name;
};

class IDrvDigitalCameraDevice : public IDrvBase {
public:
    // The stand hands over its window, then starts the camera; IsStarted then answers true.
    virtual void SetHostWindow(HWND window) = 0;
    virtual bool IsSourceOpen() = 0;
    // True when the message belonged to the camera.
    virtual bool ProcessEvent(const MSG& message) = 0;
    // Start and stop the camera's image delivery.
    virtual void EnableSource() = 0;
    virtual void DisableSource() = 0;
    // Acquires one image and copies at most byteCount bytes of it into the buffer.
    virtual void GetImage(BYTE* buffer, size_t byteCount) = 0;
    // Triggers one exposure.
    virtual void Acquire() = 0;
    // Copies the last image into the buffer, at most the size the record describes; the mirror flags
    // become those of GetFirstMirrorFlag and GetSecondMirrorFlag.
    virtual bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                           bool secondMirror) = 0;
    virtual bool GetImageInfo(SCameraImageFormat& format) = 0;
    virtual bool GetFirstMirrorFlag() = 0;
    virtual bool SetFirstMirrorFlag(bool mirror) = 0;
    virtual bool GetSecondMirrorFlag() = 0;
    virtual bool SetSecondMirrorFlag(bool mirror) = 0;
    virtual bool GetImageFormatNames(std::vector<CString>& names) = 0;
    virtual bool SetImageFormat(LONG index) = 0;
    virtual bool GetImageFormat(SCameraImageSize& format) = 0;
    // In pixels.
    virtual void GetSensorSize(LONG& width, LONG& height) = 0;
    virtual bool EnablePartialScan(bool enable) = 0;
    virtual bool IsPartialScanEnabled() = 0;
    virtual bool GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) = 0;
    virtual bool SetPartialScan(LONG x, LONG y, LONG width, LONG height) = 0;
    virtual LONG GetPixelFormat(bool& colour) = 0;
    virtual bool SetPixelFormat(bool colour, LONG bits) = 0;
    virtual bool IsColorSupported() = 0;
    virtual bool IsMonochrome() = 0;
    // Seconds.
    virtual float GetExposureTime() = 0;
    virtual void SetExposureTime(float seconds) = 0;
    virtual void GetExposureTimeRange(float& lowest, float& highest) = 0;
    // The exposure step is a logarithmic index of the exposure time.
    virtual LONG GetExposureStep() = 0;
    virtual void SetExposureStep(LONG step) = 0;
    virtual void GetExposureStepRange(LONG& lowest, LONG& highest) = 0;
    virtual float ExposureStepToTime(LONG step) = 0;
    virtual LONG ExposureTimeToStep(float seconds) = 0;
    virtual float GetGamma() = 0;
    virtual void SetGamma(float gamma) = 0;
    virtual void GetGammaRange(float& lowest, float& highest) = 0;
    virtual LONG GetBrightness() = 0;
    virtual void SetBrightness(LONG brightness) = 0;
    virtual void GetBrightnessRange(LONG& lowest, LONG& highest) = 0;
    virtual LONG GetHighlight() = 0;
    virtual void SetHighlight(LONG highlight) = 0;
    virtual void GetHighlightRange(LONG& lowest, LONG& highest) = 0;
    virtual LONG GetShadow() = 0;
    virtual void SetShadow(LONG shadow) = 0;
    virtual void GetShadowRange(LONG& lowest, LONG& highest) = 0;
    virtual bool IsGainSupported() = 0;
    virtual float GetGain() = 0;
    virtual void SetGain(float gain) = 0;
    virtual void GetGainRange(float& lowest, float& highest) = 0;
    virtual LONG GetBlackOffset() = 0;
    virtual void SetBlackOffset(LONG offset) = 0;
    virtual void GetBlackOffsetRange(LONG& lowest, LONG& highest) = 0;
    virtual bool IsAutoBrightnessSupported() = 0;
    virtual bool GetAutoBrightness() = 0;
    virtual bool SetAutoBrightness(bool on) = 0;
    virtual bool IsAutoExposureSupported() = 0;
    virtual bool GetAutoExposure() = 0;
    virtual bool SetAutoExposure(bool on) = 0;
    virtual bool IsAutoModeSupported() = 0;
    virtual bool GetAutoMode() = 0;
    virtual bool SetAutoMode(bool on) = 0;
    virtual bool IsWhiteBalanceSupported() = 0;
    virtual void DoWhiteBalance() = 0;
    virtual bool IsExtraFeatureSupported() = 0;
    virtual bool IsExtraFeatureActive() = 0;
    // In metres.
    virtual void GetSensorDimensions(double& width, double& height) = 0;
    // The magnification of the camera mount.
    virtual double GetMountFactor() = 0;
    virtual void Start() = 0;
    virtual bool IsStarted() = 0;
    // False for the simulator.
    virtual bool IsPhysicalCamera() = 0;
    // Shows the camera's own settings dialog; no driver uses the argument.
    virtual void RunSetup(LONG argument) = 0;
    // While true, settings stay as the camera's own dialog left them.
    virtual void SetLeaveSettingsToSource(bool leave) = 0;
    virtual void RequestStop() = 0;
};
