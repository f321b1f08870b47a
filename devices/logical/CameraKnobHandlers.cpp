/*
 * Lets a panel knob step a value of the stand's digital camera. CEvtH_CameraValue holds the common
 * part, looking up the camera, attaching with its limits and stepping; the two derived classes
 * supply the range and the read and write calls.
 */
#include "devices/logical/CameraKnobHandlers.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/MicroscopeStand.h"

namespace {

// Looked up afresh on each call, so no handler keeps a camera pointer that could go stale. Null
// when stand or camera is missing or not initialised.
CDigitalCamera* InitializedCamera() {
    const CMicroscopeStand* stand = GetMicroscopeStand();
    CDigitalCamera* camera = stand && stand->IsInitialized() ? stand->GetCamera() : nullptr;
    return camera && camera->IsInitialized() ? camera : nullptr;
}

} // namespace

bool CEvtH_CameraValue::Attach() {
    const CDigitalCamera* camera = InitializedCamera();
    if (!camera)
        return Detach();
    LONG low = 0;
    LONG high = 0;
    GetRange(*camera, low, high);
    // Both limits are valid values, hence the + 1: 0 to 100 makes 101 positions.
    return AttachLimits(low, high, high - low + 1);
}

// An inactive handler or a vanished camera ignores the turn.
void CEvtH_CameraValue::OnKnobTurned(LONG count, LONG range, LONG) {
    CDigitalCamera* camera = m_bActive ? InitializedCamera() : nullptr;
    if (!camera)
        return;
    StepBy(
        m_nStep * count, range, [&] { return Read(*camera); }, [&](LONG value) { Write(*camera, value); });
}

CEvtH_CameraExposureTime::CEvtH_CameraExposureTime()
    : CEvtH_CameraValue(L"CEvtH_CameraExposureTime", L"Camera Exposure Time", 5, s_carry) {}

void CEvtH_CameraExposureTime::GetRange(const CDigitalCamera& camera, LONG& low, LONG& high) const {
    camera.GetExposureStepRange(low, high);
}

LONG CEvtH_CameraExposureTime::Read(const CDigitalCamera& camera) const {
    return camera.GetExposureStep();
}

void CEvtH_CameraExposureTime::Write(CDigitalCamera& camera, LONG value) const {
    camera.SetExposureStep(value);
}

CEvtH_CameraGamma::CEvtH_CameraGamma()
    : CEvtH_CameraValue(L"CEvtH_CameraGamma", L"Camera Gamma", 5, s_carry) {}

void CEvtH_CameraGamma::GetRange(const CDigitalCamera& camera, LONG& low, LONG& high) const {
    camera.GetGammaPercentRange(low, high);
}

LONG CEvtH_CameraGamma::Read(const CDigitalCamera& camera) const {
    return camera.GetGammaPercent();
}

void CEvtH_CameraGamma::Write(CDigitalCamera& camera, LONG value) const {
    camera.SetGammaPercent(value);
}
