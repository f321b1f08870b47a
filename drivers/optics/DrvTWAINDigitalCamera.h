#pragma once
// Any camera with a TWAIN data source. The source signals its images through the owner window's
// messages, which the camera application hands to ProcessEvent on the GUI thread; each transferred
// bitmap is kept until ReadImage copies it, and TM_Camera_NewImage announces it. Settings the source
// cannot take while it acquires are kept pending and applied when its cycle ends. The camera is
// initialised on demand, once the camera application has given it a window and allowed it.

#include "automation/core/CameraInterfaces.h"
#include "devices/logical/DrvDigitalCameraDevice.h"
#include "drivers/optics/CameraDispatch.h"
#include "render3d/core/TwainHelper.h"

#include <array>
#include <map>
#include <vector>

class CDrvTWAINDigitalCamera : public IDrvDigitalCameraDevice,
                               public CCameraDispatch<IDrvTWAINDigitalCamera> {
    DECLARE_SERIAL(CDrvTWAINDigitalCamera)
public:
    static constexpr LONG kStateBase = 39;

    CDrvTWAINDigitalCamera();
    ~CDrvTWAINDigitalCamera() override;

    // IDrvDigitalCameraDevice.
    void SetHostWindow(HWND window) override { m_owner = window; }
    bool IsSourceOpen() override { return m_source.IsSourceEnabled(); }
    bool ProcessEvent(const MSG& message) override;
    // Live mode, and its end after the current transfer.
    void EnableSource() override;
    void DisableSource() override;
    void GetImage(BYTE*, size_t) override {}
    void Acquire() override;
    // Copies the last transferred bitmap once (waiting for the first one after initialisation), as long
    // as the format's buffer holds it.
    bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                   bool secondMirror) override;
    // The format of the last transfer, after waiting at most 10 s (delivering the GUI queue) for the
    // first one after initialisation; false when it did not come or the camera is not initialised.
    bool GetImageInfo(SCameraImageFormat& format) override;
    bool GetFirstMirrorFlag() override { return false; }
    bool SetFirstMirrorFlag(bool) override { return false; }
    bool GetSecondMirrorFlag() override { return false; }
    bool SetSecondMirrorFlag(bool) override { return false; }
    bool GetImageFormatNames(std::vector<CString>&) override { return false; }
    bool SetImageFormat(LONG) override { return false; }
    bool GetImageFormat(SCameraImageSize&) override { return false; }
    void GetSensorSize(LONG& width, LONG& height) override;
    bool EnablePartialScan(bool) override { return false; }
    bool IsPartialScanEnabled() override { return false; }
    bool GetPartialScan(LONG&, LONG&, LONG&, LONG&) override { return false; }
    bool SetPartialScan(LONG, LONG, LONG, LONG) override { return false; }
    LONG GetPixelFormat(bool& colour) override;
    bool SetPixelFormat(bool, LONG) override { return false; }
    bool IsColorSupported() override { return false; }
    bool IsMonochrome() override;
    float GetExposureTime() override { return float(Read(kExposure)); }
    void SetExposureTime(float seconds) override;
    void GetExposureTimeRange(float& lowest, float& highest) override;
    LONG GetExposureStep() override;
    void SetExposureStep(LONG step) override;
    void GetExposureStepRange(LONG& lowest, LONG& highest) override;
    float ExposureStepToTime(LONG) override { return 0.05f; }
    LONG ExposureTimeToStep(float) override { return 0; }
    float GetGamma() override { return float(Read(kGamma)); }
    void SetGamma(float gamma) override { ChangeInitialised(kGamma, gamma); }
    void GetGammaRange(float& lowest, float& highest) override;
    LONG GetBrightness() override { return LONG(Read(kBrightness)); }
    void SetBrightness(LONG brightness) override;
    void GetBrightnessRange(LONG& lowest, LONG& highest) override;
    LONG GetHighlight() override { return LONG(Read(kHighlight)); }
    void SetHighlight(LONG highlight) override { ChangeInitialised(kHighlight, highlight); }
    void GetHighlightRange(LONG& lowest, LONG& highest) override;
    LONG GetShadow() override { return LONG(Read(kShadow)); }
    void SetShadow(LONG shadow) override { ChangeInitialised(kShadow, shadow); }
    void GetShadowRange(LONG& lowest, LONG& highest) override;
    bool IsGainSupported() override { return false; }
    float GetGain() override { return 0.0f; }
    void SetGain(float) override {}
    void GetGainRange(float& lowest, float& highest) override;
    LONG GetBlackOffset() override { return 0; }
    void SetBlackOffset(LONG) override {}
    void GetBlackOffsetRange(LONG& lowest, LONG& highest) override;
    bool IsAutoBrightnessSupported() override { return true; }
    bool GetAutoBrightness() override;
    bool SetAutoBrightness(bool on) override;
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
    // Allows initialisation on demand once a window is set.
    void Start() override;
    bool IsStarted() override { return m_onDemandAllowed; }
    bool IsPhysicalCamera() override { return true; }
    // The source's own dialog; initialises the camera first when that is allowed.
    void RunSetup(LONG argument) override;
    void SetLeaveSettingsToSource(bool leave) override { m_applyAtOnce = !leave; }
    void RequestStop() override {}

    // Only on demand: does nothing until Start.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Digital Camera (TWAIN)"; }
    // Version 1; version 0 holds the texts only.
    void Serialize(CArchive& archive) override;

    // The slider position of the gamma: 0 to 99 over the logarithmic gamma scale.
    static LONG GammaPosition(double gamma);

private:
    // The camera's source: its cycle ends and transfers come back to the camera.
    class CSource : public CTwainHelper {
    public:
        explicit CSource(CDrvTWAINDigitalCamera& camera) : m_camera(camera) {}

    protected:
        void CloseSource() override { m_camera.OnCycleEnded(); }
        void OnImageTransferred(bool announce) override { m_camera.OnImageTransferred(announce); }

    private:
        CDrvTWAINDigitalCamera& m_camera;
    };

    // Applies the pending settings once the source has ended an acquisition cycle outside live mode.
    void OnCycleEnded();
    void OnImageTransferred(bool announce);
    enum ESetting { kExposure, kGamma, kBrightness, kHighlight, kShadow, kSettingCount };
    struct SSetting {
        TW_UINT16 capability;
        double current;
        double pending;
        bool isPending;
    };

    void Rename();
    void Configure();
    void BuildExposureList();
    bool IsReadyForSettings() const;
    // Reads the source's value into the current one when ready; the current value.
    double Read(ESetting setting);
    // Reads the source's value; true when it differs from the current one, which it replaces.
    bool ReadBack(ESetting setting);
    // Sets the source's value and reads it back.
    void Apply(ESetting setting, double value);
    // Ready: applies, publishing the settings outside live mode; otherwise keeps the value pending.
    void Change(ESetting setting, double value);
    // The same for an initialised camera; a value of 0 or less when ready re-applies the pending one.
    void ChangeInitialised(ESetting setting, double value);
    bool ApplyPending(ESetting setting);
    bool ApplyAutoBrightness(bool on);
    void PublishSettings();

    CSource m_source{*this};
    HWND m_owner;
    bool m_onDemandAllowed = false;
    bool m_fromSetupDialog = false;
    bool m_firstImageArrived = false;
    bool m_cycleEnding = false;
    CString m_sourceName;
    std::array<CString, 3> m_texts{L"?", L"?", L"?"};
    std::array<SSetting, kSettingCount> m_settings;
    bool m_autoBrightness = false;
    bool m_pendingAutoBrightness = false;
    bool m_autoBrightnessPending = false;
    bool m_applyAtOnce = true;
    std::vector<float> m_exposures;
    std::map<float, LONG> m_exposureIndex;
};
