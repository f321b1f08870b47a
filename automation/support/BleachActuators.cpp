/*
 * Holds the X, Y and Z scan actuators through links that Attach fills, so Attach comes first and
 * SavePositions before RestorePositions; an empty link reads as position 0 and is passed over when
 * activating and restoring.
 */
#include "automation/support/BleachActuators.h"

#include "devices/logical/DeviceAccess.h"

namespace {

LONG PositionOf(const CScanActuator* actuator) {
    return actuator ? actuator->GetPosition() : 0;
}

void Restore(CScanActuator* actuator, LONG position) {
    if (actuator)
        actuator->SetPosition(position, true);
}

} // namespace

void CBleachActuators::Attach() {
    m_X = GetScanActuator(1);
    m_Y = GetScanActuator(2);
    m_Z = GetScanActuator(3);
}

void CBleachActuators::SavePositions() {
    m_lSavedX = PositionOf(m_X);
    m_lSavedY = PositionOf(m_Y);
    m_lSavedZ = PositionOf(m_Z);
}

void CBleachActuators::Activate() {
    for (CScanActuator* actuator : {m_X.Get(), m_Y.Get(), m_Z.Get()})
        if (actuator)
            actuator->Activate();
}

// Without an earlier SavePositions the saved values are still 0, and the attached actuators would
// be sent there.
void CBleachActuators::RestorePositions() {
    Restore(m_X, m_lSavedX);
    Restore(m_Y, m_lSavedY);
    Restore(m_Z, m_lSavedZ);
}
