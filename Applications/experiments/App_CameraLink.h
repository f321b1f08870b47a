#pragma once
// What the camera applications' controls share: the camera model of the microscope, the camera's
// gamma, exposure time and brightness with their ranges (fallbacks while no camera is ready), the
// subject parameters they keep in step, and the temporary image that every new frame is copied into.
// The camera's messages arrive decoupled, on the GUI thread.

#include "foundation/LObserver.h"
#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <memory>

class CModelCamera;
class CNDMultiDimImage;
struct SCameraImageFormat;

// How a control makes the temporary image and copies a frame into it.
struct SCameraFrameRule {
    // True: x and y span the physical field in "m" and the samples have the camera's bits; false:
    // they span the frame in "Äpfel" with 8 bits.
    bool physicalField = true;
    bool grayLUT = true;
};

class CApp_CameraLink : public CLSubscriber, public CLObserver {
public:
    struct SSettings {
        double gamma = 1.0;
        double exposureTime = 0.1; // seconds
        LONG brightness = 0;
        double gammaRange[2] = {0.032, 16.0};
        double exposureRange[2] = {0.01, 0.5};
        LONG brightnessRange[2] = {0, 1};
    };

    CApp_CameraLink(LONG tempImageHandle, const SCameraFrameRule& rule);
    ~CApp_CameraLink() override;

    void SetParamIds(uint32_t descriptionId, uint32_t gammaId, uint32_t exposureId, uint32_t brightnessId);
    void ReadCameraSettings();
    void WriteSettingsToSubject();
    void GetGammaRange(double& minimum, double& maximum) const;
    void GetExposureTimeRange(double& minimum, double& maximum) const;
    void GetBrightnessRange(LONG& minimum, LONG& maximum) const;
    const SSettings& GetSettings() const { return m_settings; }
    CModelCamera* GetCamera() const { return m_camera; }
    bool IsCameraReady() const;

    void SetMirror(bool x, bool y) {
        m_mirrorX = x;
        m_mirrorY = y;
    }
    // Unbinds and deletes the temporary image; the next frame makes a new one.
    void ReleaseImage();
    CNDMultiDimImage* GetImage() const { return m_image.get(); }

    void OnMessage(CLSubscriptive* message) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // Bytes of one sample: ceil(bits / 8), three times that for colour.
    static LONG BytesPerSample(LONG bits, bool monochrome);
    // The camera's model in the running program's hardware model; null without one.
    static CModelCamera* FindCamera();

protected:
    // After a new frame has been handled, whether or not it was copied.
    virtual void OnFrameHandled() {}
    // Counter and handle of the description, so that its observers show the image anew.
    void AnnounceImage();

private:
    void OnNewFrame();
    bool CreateImage(const SCameraImageFormat& format);
    bool CopyFrame();

    CModelCamera* m_camera;
    LONG m_handle;
    SCameraFrameRule m_rule;
    std::unique_ptr<CNDMultiDimImage> m_image;
    SSettings m_settings;
    bool m_mirrorX = true;
    bool m_mirrorY = true;
    uint32_t m_descriptionId = 0;
    uint32_t m_gammaId = 0;
    uint32_t m_exposureId = 0;
    uint32_t m_brightnessId = 0;
};
