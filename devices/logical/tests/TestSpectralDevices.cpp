/*
 * Supplies the spectral test devices and a listener for their messages. The mirror driver converts
 * positions into a bounded step range and logs moves and calibration records, the reference driver
 * follows an enable flag, and the rotator adjusts the linear driver's starting values.
 * SpectralMessages turns three message types into short texts in received, so a test can compare
 * what arrived and in which order.
 */
#include "devices/logical/tests/TestSpectralDevices.h"

#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/SpectrophotometerUnit.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CTestMirrorDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestReferenceDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestRotatorDriver, CTestLinearDriver, 0)

namespace {

// Both bounds serve PositionToSteps and GetStepRange, which keeps every converted position inside
// the reported range.
constexpr LONG kLowestStep = -100000;
constexpr LONG kHighestStep = 100000;

} // namespace

bool CTestMirrorDriver::MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool /*wait*/) {
    m_moves.emplace_back(leftSteps, rightSteps);
    return true;
}

LONG CTestMirrorDriver::PositionToSteps(double position) {
    // Rounds to the nearest step before limiting: 2.6 steps become 3, and 250000 steps become
    // 100000.
    return std::clamp(LONG(std::lround(position / kStepSize)), kLowestStep, kHighestStep);
}

bool CTestMirrorDriver::MeasureMirrorPairSync(std::vector<CString>& log) {
    log.push_back(L"measured");
    return true;
}

void CTestMirrorDriver::GetStepRange(LONG& min, LONG& max) {
    min = kLowestStep;
    max = kHighestStep;
}

void CTestMirrorDriver::AddCalibrationRecord(LONG /*index*/, double wavelength, LONG leftSteps,
                                             LONG rightSteps) {
    // Converts the steps back to positions and drops the index, so records stand in call order.
    m_records.emplace_back(wavelength, leftSteps * kStepSize, rightSteps * kStepSize);
}

bool CTestMirrorDriver::WaitUntilReady(LONG timeout) {
    m_calls.push_back("WaitUntilReady " + std::to_string(timeout));
    return true;
}

void CTestReferenceDriver::EnableReferenceCorrection() {
    m_calls.push_back("Enable");
    m_enabled = true;
}

void CTestReferenceDriver::DisableReferenceCorrection() {
    m_calls.push_back("Disable");
    m_enabled = false;
}

CTestRotatorDriver::CTestRotatorDriver() {
    // Set in the body because inherited members cannot appear in the initializer list. They
    // replace the linear driver's 255 and 99.
    m_devMax = 3600;
    m_position = 0;
}

// A further message type needs an entry here, its counterpart in the destructor and a branch in
// OnMessage.
SpectralMessages::SpectralMessages() {
    Subscribe(typeid(TM_HW_SpectrophotometerChanged), kSubscribeDirect);
    Subscribe(typeid(TM_HW_Rotator), kSubscribeDirect);
    Subscribe(typeid(TM_HW_ReferenceCorrection), kSubscribeDirect);
}

SpectralMessages::~SpectralMessages() {
    Unsubscribe(typeid(TM_HW_SpectrophotometerChanged));
    Unsubscribe(typeid(TM_HW_Rotator));
    Unsubscribe(typeid(TM_HW_ReferenceCorrection));
}

void SpectralMessages::OnMessage(CLSubscriptive* message) {
    // A message of another type matches no branch and leaves received unchanged.
    if (dynamic_cast<TM_HW_SpectrophotometerChanged*>(message))
        received.push_back("Spectrophotometer");
    else if (dynamic_cast<TM_HW_Rotator*>(message))
        received.push_back("Rotator");
    else if (const auto* reference = dynamic_cast<TM_HW_ReferenceCorrection*>(message))
        received.push_back(reference->IsEnabled() ? "Reference on" : "Reference off");
}
