/*
 * Gives a camera driver ready answers to a large part of the camera interface, so that a derived
 * class overrides just what its camera does differently. Setters of kept values write a protected
 * member and the getters read it back; nothing here reaches a device or takes a lock. For an
 * absent feature the query says false, the setters have no effect, and functions with output
 * arguments leave them untouched.
 */
#pragma once
// The camera contract as a camera that offers only image delivery and exposure answers it: gamma,
// brightness, highlight, shadow and the mirror flags are kept in the driver with fixed ranges, the
// exposure has no slider scale, and partial scan, image sizes, gain, black offset, the automatic
// modes and white balance are absent.

#include "devices/logical/DrvDigitalCameraDevice.h"

class CCameraKeptSettings : public IDrvDigitalCameraDevice {
public:
    bool GetFirstMirrorFlag() override { return m_mirrorX; }
    bool SetFirstMirrorFlag(bool mirror) override;
    bool GetSecondMirrorFlag() override { return m_mirrorY; }
    bool SetSecondMirrorFlag(bool mirror) override;
    bool GetImageFormatNames(std::vector<CString>&) override { return false; }
    bool SetImageFormat(LONG) override { return false; }
    bool GetImageFormat(SCameraImageSize&) override { return false; }
    bool EnablePartialScan(bool) override { return false; }
    bool IsPartialScanEnabled() override { return false; }
    bool GetPartialScan(LONG&, LONG&, LONG&, LONG&) override { return false; }
    bool SetPartialScan(LONG, LONG, LONG, LONG) override { return false; }
    LONG GetPixelFormat(bool& colour) override;
    // Keeps the bits; colour only when the camera supports it.
    bool SetPixelFormat(bool colour, LONG bits) override;
    // SetPixelFormat asks this function, so a derived class that returns true here also makes
    // m_colour settable. IsMonochrome follows m_colour and not this answer.
    bool IsColorSupported() override { return false; }
    bool IsMonochrome() override { return !m_colour; }
    void GetExposureTimeRange(float& lowest, float& highest) override;
    LONG GetExposureStep() override { return 0; }
    void SetExposureStep(LONG) override {}
    void GetExposureStepRange(LONG& lowest, LONG& highest) override;
    // Steps and times are not really converted: any step reads as 0.001 s and any time as step 0,
    // so a time does not survive the way through a step and back.
    float ExposureStepToTime(LONG) override { return 0.001f; }
    LONG ExposureTimeToStep(float) override { return 0; }
    float GetGamma() override { return m_gamma; }
    void SetGamma(float gamma) override { m_gamma = gamma; }
    void GetGammaRange(float& lowest, float& highest) override;
    LONG GetBrightness() override { return m_brightness; }
    // Not checked against GetBrightnessRange, so a caller has to keep to the limits itself;
    // highlight and shadow are stored the same way.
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
    // The arguments are not written, so a caller has to ask IsGainSupported first or give them
    // values beforehand.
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
    void SetLeaveSettingsToSource(bool) override {}

protected:
    float m_gamma = 1.0f;
    LONG m_brightness = 0;
    // Highlight 255 and shadow 0 are the two ends of the reported range, so the defaults span all
    // of it.
    LONG m_highlight = 255;
    LONG m_shadow = 0;
    // Both mirror flags start out set, so a derived class that needs an unmirrored start has to
    // clear them.
    bool m_mirrorX = true;
    bool m_mirrorY = true;
    bool m_colour = false;
    LONG m_bits = 8;
};
