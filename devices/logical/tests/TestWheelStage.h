/*
 * Gives the logical changers, lasers and stages drivers with small, known ranges, so that a test
 * can work out the expected device values by hand. Setters append to the inherited m_calls and
 * most keep the value for the matching getter, while other answers are constants. Public fields
 * let a test change a range, a name or a reaction before the device asks. The two derived drivers
 * reuse the state of their base, so a test can run the same device code against a driver with and
 * without the extra interfaces.
 */
#pragma once
// Recording test drivers of the changers, lasers and the stage: a wheel motor of six positions that
// tells its wheel kind (and a variant with an angle axis of 0 to 3600 over 0 to 360 degrees), a tunable
// laser of 700 to 1000 nm, a stage controller with the stage interface only (device units are tenths
// of the physical unit) and one that also offers its axes and a joystick. Each records what it was
// sent, in order.

#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvLaserDevice.h"
#include "devices/logical/DrvLinearDevice.h"
#include "devices/logical/DrvSpectrumDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "devices/logical/tests/TestDetectors.h"

#include <array>
#include <cmath>

// Device range 0 to 5 and physical range 0.0 to 5.0 coincide, so one device unit is one slot and
// slot 3 is sent as 3.
class CTestWheelMotor : public CTestDriverBase, public IDrvLinearDevice, public IDrvDeviceInfo {
    DECLARE_SERIAL(CTestWheelMotor)
public:
    LONG GetDevMin() override { return 0; }
    LONG GetDevMax() override;
    void MoveTo(LONG position) override;
    LONG GetPosition() override { return m_position; }
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 5.0; }
    CString GetUnit() override { return L"slot"; }
    CString GetLaserNames() override { return m_laserNames; }
    bool IsReady(LONG) override { return true; }
    LONG GetDeviceKind() override { return m_kind; }

    LONG m_kind = 50;
    LONG m_position = 0;
    CString m_laserNames;
    // GetDevMax raises the driver's error.
    bool m_failRange = false;
};

// The angle is independent of the slot: SetAngle leaves m_position as it is. With the defaults a
// degree is 3600 / 360 = 10 device units, so 90 degrees are 900.
class CTestRotatingWheelMotor : public CTestWheelMotor, public IDrvSpectrumDevice {
    DECLARE_SERIAL(CTestRotatingWheelMotor)
public:
    void SetAngle(LONG dev) override;
    LONG GetAngle() override { return m_angle; }
    LONG GetAngleDevMin() override { return m_angleDevMin; }
    LONG GetAngleDevMax() override { return m_angleDevMax; }
    double GetAngleMin() override { return 0.0; }
    double GetAngleMax() override { return m_angleMax; }
    CString GetAngleUnit() override { return L"\u00b0"; }

    LONG m_angle = 0;
    // The limits are fields so that a test can give the axis another scale, or an empty range,
    // before the device reads them.
    LONG m_angleDevMin = 0;
    LONG m_angleDevMax = 3600;
    double m_angleMax = 360.0;
};

// Shutter, status, power and flag are constants, so the wavelength is the one setting that can be
// read back. It isn't held to 700 to 1000, and a value outside is stored as sent.
class CTestLaserDriver : public CTestDriverBase, public IDrvLaserDevice {
    DECLARE_SERIAL(CTestLaserDriver)
public:
    CString GetLaserName() override { return m_name; }
    void SetShutter(LONG state) override;
    bool GetShutter() override { return true; }
    LONG GetLaserStatus() override { return 3; }
    void SetLaserOn(LONG state) override;
    double GetPower() override { return 1.5; }
    LONG GetWavelengthMin() override { return 700; }
    LONG GetWavelengthMax() override { return 1000; }
    LONG GetWavelength() override { return m_wavelength; }
    void SetWavelength(LONG nanometres) override;
    bool GetLaserFlag() override { return true; }

    CString m_name = L"Tunable";
    LONG m_wavelength = 800;
};

// The limits in m_min and m_max are reported but not enforced: a move beyond them is recorded and
// stored, which lets a test see whether the caller kept to the range.
class CTestStageDriver : public CTestDriverBase, public IDrvXYZStageDevice {
    DECLARE_SERIAL(CTestStageDriver)
public:
    // Rounds to the nearest unit, where a plain cast would cut off: 12.37 becomes 123.7 and then
    // 124, and ToPhysical gives 12.4 back.
    LONG ToDevice(double physical, LONG) override { return LONG(std::lround(physical * 10.0)); }
    double ToPhysical(LONG device, LONG) override { return device / 10.0; }
    void SetPositionXYZ(LONG x, LONG y, LONG z) override;
    void SetPositionXY(LONG x, LONG y) override;
    void GetPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetPositionXY(LONG& x, LONG& y) override;
    void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMinPositionXY(LONG& x, LONG& y) override;
    void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMaxPositionXY(LONG& x, LONG& y) override;
    // Leaves the arguments untouched, as GetSpeedRange does, so a caller has to set them before
    // the call.
    void GetXYZValues(LONG&, LONG&, LONG&) override {}
    void SetAutoWait(bool wait) override { m_autoWait = wait; }
    bool GetAutoWait() override { return m_autoWait; }
    void SetTimeout(LONG timeout) override { m_timeout = timeout; }
    LONG GetTimeout() override { return m_timeout; }
    void GetSpeedRange(LONG&, LONG&) override {}
    void SetSpeed(LONG) override {}
    LONG GetSpeed() override { return 0; }
    double GetTravelTime(const LONG& from, const LONG& to, const LONG&) override { return (to - from) * 0.5; }

    std::array<LONG, 3> m_position{0, 0, 0};
    std::array<LONG, 3> m_min{-1000, -1000, -500};
    std::array<LONG, 3> m_max{1000, 1000, 500};
    bool m_autoWait = false;
    LONG m_timeout = 0;
};

// Axis calls and XYZ calls work on the same m_position: SetPosition(200, 70) changes the y that
// GetPositionXY returns.
class CTestAxisStageDriver : public CTestStageDriver, public IDrvAxisDevice, public IDrvJoystickDevice {
    DECLARE_SERIAL(CTestAxisStageDriver)
public:
    void SetProperties(LONG axis, SAxisSettings* settings) override;
    void GetProperties(LONG axis, SAxisSettings* settings) override;
    void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) override;
    // The three axes have storage; the 8 of GetMaxAxisCount is just an answer, and the arrays have
    // no room for a fourth axis.
    LONG GetMaxAxes() override { return 3; }
    LONG GetMaxAxisCount() override { return 8; }
    CString GetAxesText() override { return L"XYZ"; }
    bool HasXYAxes() override { return true; }
    // Clearing m_hasZ changes this answer alone. GetAxesText still says XYZ, and axis 300 can
    // still be moved.
    bool HasZAxis() override { return m_hasZ; }
    void SelectAxis(LONG axis) override;
    void SetPosition(LONG axis, LONG position) override;
    LONG GetPosition(LONG axis) override { return m_position[Index(axis)]; }
    LONG GetPositionMin(LONG axis) override { return m_min[Index(axis)]; }
    LONG GetPositionMax(LONG axis) override { return m_max[Index(axis)]; }
    // The axis reads 0 unless the controller ignores zeroing.
    void SetZero(LONG axis) override;
    void SetZeroAll() override;
    // Would hide the inherited SetSpeed with one argument, which the using-declaration below makes
    // visible again.
    void SetSpeed(LONG axis, double speed) override;
    void SetSpeedAll(double speed) override;
    double GetSpeed(LONG axis) override { return m_speed[Index(axis)]; }
    double GetSpeedMin(LONG) override { return 0.1; }
    double GetSpeedMax(LONG) override { return 9.0; }
    double GetStepSize(LONG) override { return 0.5; }
    void SetAccuracy(LONG axis, double accuracy) override;
    double GetAccuracy(LONG) override { return 0.25; }

    void EnableJoystick(LONG state) override;
    LONG GetJoystickState() override { return m_joystick; }
    double GetJoystickSpeed() override { return 2.0; }
    double GetJoystickSpeedMin() override { return 1.0; }
    double GetJoystickSpeedMax() override { return 3.0; }
    void SetJoystickSpeed(double speed) override;
    using CTestStageDriver::SetSpeed;

    // Maps the axis numbers 100, 200 and 300 to 0, 1 and 2. An axis below 100 wraps to a huge
    // index and one from 400 on runs past the arrays, whose operator[] needs a valid index.
    static size_t Index(LONG axis) { return size_t(axis / 100 - 1); }

    std::array<double, 3> m_speed{0.0, 0.0, 0.0};
    SAxisSettings m_settings;
    bool m_hasZ = true;
    // Plays a controller that takes the zeroing command without acting on it: the call is recorded
    // and the position stays.
    bool m_ignoreZeroing = false;
    LONG m_joystick = 0;
};
