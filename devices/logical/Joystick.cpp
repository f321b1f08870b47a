/*
 * Registers the joystick for serialisation and restores its fixed name whenever its link changes.
 */
#include "devices/logical/Joystick.h"

IMPLEMENT_SERIAL(CJoystick, CLogicalDevice, 0)

void CJoystick::OnLinkChanged() {
    SetName(L"Stage Joystick");
}
