/*
 * Forwards the camera application's calls to one attached digital camera and supplies a fallback
 * value whenever that camera cannot answer. Nearly every operation fetches the camera through
 * ReadyCamera, which tests attachment and initialisation anew on each call, so a camera detached
 * between two calls is noticed without any notification. InitializeCamera has to succeed before
 * those operations reach the device; the availability test and the two message-loop functions work
 * earlier, with an attached camera alone.
 */
#include "automation/hardware/ModelCamera.h"

#include "devices/logical/DigitalCamera.h"

IMPLEMENT_DYNAMIC(CModelCamera, CModel)

bool CModelCamera::IsCameraReady() const {
    return m_pCamera && m_pCamera->IsInitialized();
}

void CModelCamera::InitializeCamera() {
    // IsInitialized is the model's own test, which goes through IsCameraReady; a camera already
    // initialised is left alone, so a second call does nothing.
    if (m_pCamera && IsCameraAvailable() && !IsInitialized())
        m_pCamera->Initialize();
}

LONG CModelCamera::IsCameraAvailable() const {
    return m_pCamera && m_pCamera->IsStarted() ? 1 : 0;
}

bool CModelCamera::IsMessageLoopActive() const {
    return m_pCamera && m_pCamera->IsSourceOpen();
}

bool CModelCamera::ProcessMessage(const MSG& message) {
    return m_pCamera && m_pCamera->ProcessEvent(message);
}

LONG CModelCamera::OpenSource() {
    // The result is 0 with or without a ready camera, here and in the setters below, so a caller
    // who must know whether the command went out asks IsCameraReady first.
    if (CDigitalCamera* camera = ReadyCamera())
        camera->EnableSource();
    return 0;
}

LONG CModelCamera::CloseSource() {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->DisableSource();
    return 0;
}

LONG CModelCamera::AcquireFrame() {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->Acquire();
    return 0;
}

LONG CModelCamera::ShowSetup(LONG show) {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->RunSetup(show);
    return 0;
}

double CModelCamera::GetExposureTime() const {
    CDigitalCamera* camera = ReadyCamera();
    // The fallback is a small positive time, 0.001, not 0.
    return camera ? camera->GetExposureTime() : 0.001;
}

LONG CModelCamera::SetExposureTime(float seconds) {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->SetExposureTime(seconds);
    return 0;
}

LONG CModelCamera::GetExposureTimeRange(double& lowest, double& highest) const {
    if (CDigitalCamera* camera = ReadyCamera()) {
        // The device fills floats while the callers keep doubles, hence the two locals. Without a
        // ready camera the caller's variables stay as they were, so they need a value before the
        // call.
        float low = 0, high = 0;
        camera->GetExposureTimeRange(low, high);
        lowest = low;
        highest = high;
    }
    return 0;
}

double CModelCamera::GetGamma() const {
    CDigitalCamera* camera = ReadyCamera();
    return camera ? camera->GetGamma() : 1.0;
}

LONG CModelCamera::SetGamma(float gamma) {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->SetGamma(gamma);
    return 0;
}

LONG CModelCamera::GetGammaRange(double& lowest, double& highest) const {
    if (CDigitalCamera* camera = ReadyCamera()) {
        float low = 0, high = 0;
        camera->GetGammaRange(low, high);
        lowest = low;
        highest = high;
    }
    return 0;
}

bool CModelCamera::GetAutoBrightness() const {
    CDigitalCamera* camera = ReadyCamera();
    // Reads true without a ready camera, unlike the other yes-or-no questions here, which read
    // false.
    return !camera || camera->GetAutoBrightness();
}

LONG CModelCamera::SetAutoBrightness(bool on) {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->SetAutoBrightness(on);
    return 0;
}

LONG CModelCamera::GetBrightness() const {
    CDigitalCamera* camera = ReadyCamera();
    return camera ? camera->GetBrightness() : 0;
}

LONG CModelCamera::SetBrightness(LONG brightness) {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->SetBrightness(brightness);
    return 0;
}

LONG CModelCamera::GetBrightnessRange(LONG& lowest, LONG& highest) const {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->GetBrightnessRange(lowest, highest);
    return 0;
}

bool CModelCamera::ReadFrame(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                             bool secondMirror) {
    CDigitalCamera* camera = ReadyCamera();
    return camera && camera->ReadImage(buffer, format, firstMirror, secondMirror);
}

bool CModelCamera::GetFrameFormat(SCameraImageFormat& format) const {
    CDigitalCamera* camera = ReadyCamera();
    return camera && camera->GetImageInfo(format);
}

double CModelCamera::GetMountFactor() const {
    CDigitalCamera* camera = ReadyCamera();
    return camera ? camera->GetMountFactor() : 1.0;
}

LONG CModelCamera::GetSensorSize(double& width, double& height) const {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->GetSensorDimensions(width, height);
    return 0;
}

LONG CModelCamera::SetAcquisition(LONG start) {
    if (CDigitalCamera* camera = ReadyCamera()) {
        // Values other than 1 and 0 are ignored: 2 neither starts nor stops anything.
        if (start == 1)
            camera->Start();
        else if (start == 0)
            camera->RequestStop();
    }
    return 0;
}

LONG CModelCamera::IsPhysicalCamera() const {
    CDigitalCamera* camera = ReadyCamera();
    // Not the plain opposite of HasNoSetupMode: without a ready camera both answer no.
    return camera && camera->IsPhysicalCamera() ? 1 : 0;
}

// Leaves the live flag untouched; the caller clears it with SetLive(false).
void CModelCamera::EndLive() {
    if (CDigitalCamera* camera = ReadyCamera())
        camera->RequestStop();
}

bool CModelCamera::HasNoSetupMode() const {
    CDigitalCamera* camera = ReadyCamera();
    return camera && !camera->IsPhysicalCamera();
}
