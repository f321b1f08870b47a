/*
 * Stores the mirror flags and the pixel format in members and reports constant limits, without
 * talking to a device.
 */
#include "drivers/optics/CameraKeptSettings.h"

#include "drivers/optics/CameraValues.h"

bool CCameraKeptSettings::SetFirstMirrorFlag(bool mirror) {
    m_mirrorX = mirror;
    return true;
}

bool CCameraKeptSettings::SetSecondMirrorFlag(bool mirror) {
    m_mirrorY = mirror;
    return true;
}

// Before the first SetPixelFormat this gives 8 bits without colour.
LONG CCameraKeptSettings::GetPixelFormat(bool& colour) {
    colour = m_colour;
    return m_bits;
}

bool CCameraKeptSettings::SetPixelFormat(bool colour, LONG bits) {
    // An unsupported colour is dropped without an error: a call with true and 12 leaves m_colour
    // as it was, stores the 12 and still returns true.
    if (IsColorSupported())
        m_colour = colour;
    m_bits = bits;
    return true;
}

void CCameraKeptSettings::GetExposureTimeRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, 0.00001f, 4.0f);
}

void CCameraKeptSettings::GetExposureStepRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(1));
}

// The limits are only reported; SetGamma stores a value outside them as it is.
void CCameraKeptSettings::GetGammaRange(float& lowest, float& highest) {
    SetLimits(lowest, highest, 0.1f, 10.0f);
}

void CCameraKeptSettings::GetBrightnessRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(100));
}

void CCameraKeptSettings::GetHighlightRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}

void CCameraKeptSettings::GetShadowRange(LONG& lowest, LONG& highest) {
    SetLimits(lowest, highest, LONG(0), LONG(255));
}
