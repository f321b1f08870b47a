#pragma once
// The model through which the camera application reaches the stand's digital camera. It has no
// interface of its own: the microscope model attaches the camera, and every operation checks the
// camera (attached, and for most also initialised) before it forwards, answering a neutral default
// otherwise, so that the application runs without a camera.

#include "automation/core/Model.h"

struct MSG;
struct SCameraImageFormat;
class CDigitalCamera;

class CModelCamera : public CModel {
    DECLARE_DYNAMIC(CModelCamera)
public:
    // Null detaches.
    void SetCamera(CDigitalCamera* camera) { m_pCamera = camera; }
    CDigitalCamera* GetCamera() const { return m_pCamera; }
    bool IsCameraReady() const;
    bool IsInitialized() const override { return IsCameraReady(); }
    // Initialises an attached, available camera that is not initialised yet.
    void InitializeCamera();

    // Need only an attached camera.
    LONG IsCameraAvailable() const;
    bool IsMessageLoopActive() const;
    bool ProcessMessage(const MSG& message);

    // Need a ready camera.
    LONG OpenSource();
    LONG CloseSource();
    LONG AcquireFrame();
    // 1 shows the camera's own setup window, 0 closes it.
    LONG ShowSetup(LONG show);
    double GetExposureTime() const;
    LONG SetExposureTime(float seconds);
    LONG GetExposureTimeRange(double& lowest, double& highest) const;
    double GetGamma() const;
    LONG SetGamma(float gamma);
    LONG GetGammaRange(double& lowest, double& highest) const;
    bool GetAutoBrightness() const;
    LONG SetAutoBrightness(bool on);
    LONG GetBrightness() const;
    LONG SetBrightness(LONG brightness);
    LONG GetBrightnessRange(LONG& lowest, LONG& highest) const;
    bool ReadFrame(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror, bool secondMirror);
    bool GetFrameFormat(SCameraImageFormat& format) const;
    double GetMountFactor() const;
    LONG GetSensorSize(double& width, double& height) const;
    // 1 starts, 0 stops the acquisition.
    LONG SetAcquisition(LONG start);
    LONG IsPhysicalCamera() const;
    // The live mode of an application: frames are asked for one by one while it is on. Ending the live
    // mode ends a frame the camera still exposes.
    void SetLive(bool live) { m_live = live; }
    bool IsLive() const { return m_live; }
    void EndLive();
    // A ready camera without a setup of its own: the simulated one. False without camera.
    bool HasNoSetupMode() const;

private:
    // The camera when it is ready, else null.
    CDigitalCamera* ReadyCamera() const { return IsCameraReady() ? m_pCamera : nullptr; }

    // Not owned: the device belongs to the tree.
    CDigitalCamera* m_pCamera = nullptr;
    bool m_live = false;
};
