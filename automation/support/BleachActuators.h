#pragma once
// The scan mirrors a bleach run parks: the X, Y and Z scan actuators of the hardware tree, each held
// (and counted) while attached, with the position each had before the run. Before a run they are
// switched into their bleach activation; afterwards their positions are set back.

#include "devices/framework/DeviceMoniker.h"
#include "devices/logical/ScanActuator.h"

class CBleachActuators {
public:
    // Scan actuators 1, 2 and 3 of the tree; an axis the tree lacks stays empty. Attaching again
    // replaces the links, the devices' counts following.
    void Attach();
    // The current device positions; an empty axis saves 0. The actuators' errors pass on (one not
    // initialised).
    void SavePositions();
    // Each attached actuator, X, Y, Z in this order.
    void Activate();
    // Sets each attached actuator, X, Y, Z in this order, back to its saved position, which publishes
    // TM_HW_ActuatorPosition. A saved position outside an actuator's range raises its error.
    void RestorePositions();

    CScanActuator* GetX() const { return m_X; }
    CScanActuator* GetY() const { return m_Y; }
    CScanActuator* GetZ() const { return m_Z; }
    LONG GetSavedX() const { return m_lSavedX; }
    LONG GetSavedY() const { return m_lSavedY; }
    LONG GetSavedZ() const { return m_lSavedZ; }

private:
    // Destroyed Z first, then Y, then X.
    CDevicePtr<CScanActuator> m_X;
    CDevicePtr<CScanActuator> m_Y;
    CDevicePtr<CScanActuator> m_Z;
    LONG m_lSavedX = 0;
    LONG m_lSavedY = 0;
    LONG m_lSavedZ = 0;
};
