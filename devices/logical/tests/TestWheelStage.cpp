/*
 * Implements the calls that leave a trace and keeps the values that the getters give back. A
 * setter that keeps its value first appends its text, built by the Call helpers, to m_calls and
 * then changes its field, so a later read sees what was last sent. The position and limit getters
 * copy through Read and record nothing. The appends take no lock, so a driver is to be used from
 * one thread at a time.
 */
#include "devices/logical/tests/TestWheelStage.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <string>

// CPhysicalDevice is named as the runtime base even where the C++ base is another test driver.
// MFC's IsKindOf therefore doesn't take a CTestRotatingWheelMotor for a CTestWheelMotor, while
// dynamic_cast does.
IMPLEMENT_SERIAL(CTestWheelMotor, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestRotatingWheelMotor, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestLaserDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestStageDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestAxisStageDriver, CPhysicalDevice, 0)

namespace {

std::string Call(const char* what, LONG value) {
    return std::string(what) + " " + std::to_string(value);
}

void Read(const std::array<LONG, 3>& values, LONG& x, LONG& y) {
    x = values[0];
    y = values[1];
}

void Read(const std::array<LONG, 3>& values, LONG& x, LONG& y, LONG& z) {
    Read(values, x, y);
    z = values[2];
}

std::string Call(const char* what, LONG a, LONG b) {
    return Call(what, a) + " " + std::to_string(b);
}

} // namespace

LONG CTestWheelMotor::GetDevMax() {
    if (m_failRange)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_PERFORMACTIONERROR,
                                                                          L"TestWheel", __LINE__));
    return 5;
}

// Accepts positions outside 0 to 5 as they come, so the log and GetPosition show exactly what the
// device sent.
void CTestWheelMotor::MoveTo(LONG position) {
    m_calls.push_back(Call("MoveTo", position));
    m_position = position;
}

void CTestRotatingWheelMotor::SetAngle(LONG dev) {
    m_calls.push_back(Call("SetAngle", dev));
    m_angle = dev;
}

// Recorded but not kept: GetShutter goes on answering true whatever was sent.
void CTestLaserDriver::SetShutter(LONG state) {
    m_calls.push_back(Call("SetShutter", state));
}

void CTestLaserDriver::SetLaserOn(LONG state) {
    m_calls.push_back(Call("SetLaserOn", state));
}

void CTestLaserDriver::SetWavelength(LONG nanometres) {
    m_calls.push_back(Call("SetWavelength", nanometres));
    m_wavelength = nanometres;
}

void CTestStageDriver::SetPositionXYZ(LONG x, LONG y, LONG z) {
    m_calls.push_back(Call("SetPositionXYZ", x, y) + " " + std::to_string(z));
    m_position = {x, y, z};
}

// Leaves z alone: after SetPositionXYZ(1, 2, 3), SetPositionXY(7, 8) gives 7, 8, 3.
void CTestStageDriver::SetPositionXY(LONG x, LONG y) {
    m_calls.push_back(Call("SetPositionXY", x, y));
    m_position[0] = x;
    m_position[1] = y;
}

void CTestStageDriver::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    Read(m_position, x, y, z);
}

void CTestStageDriver::GetPositionXY(LONG& x, LONG& y) {
    Read(m_position, x, y);
}

void CTestStageDriver::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    Read(m_min, x, y, z);
}

void CTestStageDriver::GetMinPositionXY(LONG& x, LONG& y) {
    Read(m_min, x, y);
}

void CTestStageDriver::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    Read(m_max, x, y, z);
}

void CTestStageDriver::GetMaxPositionXY(LONG& x, LONG& y) {
    Read(m_max, x, y);
}

// One set of settings serves all axes: what is stored for axis 100 also comes back for axis 300.
// The struct is copied, and a null pointer isn't allowed.
void CTestAxisStageDriver::SetProperties(LONG axis, SAxisSettings* settings) {
    m_calls.push_back(Call("SetProperties", axis));
    m_settings = *settings;
}

void CTestAxisStageDriver::GetProperties(LONG axis, SAxisSettings* settings) {
    m_calls.push_back(Call("GetProperties", axis));
    *settings = m_settings;
}

// Index 0 answers type 100 and index 1 type 200, both active; index 2 answers 300, inactive. The
// types are the axis numbers that Index() expects.
void CTestAxisStageDriver::GetAxisStateAndType(LONG index, LONG* type, BOOL* active) {
    *type = (index + 1) * 100;
    *active = index < 2 ? TRUE : FALSE;
}

void CTestAxisStageDriver::SelectAxis(LONG axis) {
    m_calls.push_back(Call("SelectAxis", axis));
}

void CTestAxisStageDriver::SetPosition(LONG axis, LONG position) {
    m_calls.push_back(Call("SetPosition", axis, position));
    m_position[Index(axis)] = position;
}

void CTestAxisStageDriver::SetZero(LONG axis) {
    m_calls.push_back(Call("SetZero", axis));
    if (!m_ignoreZeroing)
        m_position[Index(axis)] = 0;
}

void CTestAxisStageDriver::SetZeroAll() {
    m_calls.push_back("SetZeroAll");
    if (!m_ignoreZeroing)
        m_position = {0, 0, 0};
}

// The log holds the axis but not the speed, so a test checks the value through GetSpeed(axis).
void CTestAxisStageDriver::SetSpeed(LONG axis, double speed) {
    m_calls.push_back(Call("SetSpeed", axis));
    m_speed[Index(axis)] = speed;
}

void CTestAxisStageDriver::SetSpeedAll(double speed) {
    m_calls.push_back("SetSpeedAll");
    m_speed = {speed, speed, speed};
}

void CTestAxisStageDriver::SetAccuracy(LONG axis, double) {
    m_calls.push_back(Call("SetAccuracy", axis));
}

void CTestAxisStageDriver::EnableJoystick(LONG state) {
    m_calls.push_back(Call("EnableJoystick", state));
    m_joystick = state;
}

void CTestAxisStageDriver::SetJoystickSpeed(double) {
    m_calls.push_back("SetJoystickSpeed");
}
