/*
 * Turns the calls that logical devices make on their drivers into plain text that a test can
 * compare. The concrete classes join CTestRecordingDriver with a driver interface, so the device
 * under test uses the interface while the test holds the concrete type and reads the inherited
 * m_calls. A call's name and arguments go to Record, which formats each argument through the
 * matching Show overload and appends one string under a lock. The z-drive and the camera also have
 * public fields that a test can set beforehand to choose what the driver answers.
 */
#pragma once
// Recording test drivers of the stand's devices: the five components, a stage joystick, a z-drive (and
// the serial z/turret actuator with raw commands) and a camera. Each records every call as
// "Name arguments" and answers fixed values, so that the tests see what reached the driver and what
// came back.

#include "devices/logical/DrvDigitalCameraDevice.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/tests/TestDetectors.h"
#include "drivers/peripherals/core/ZTurretRawCommand.h"

#include <mutex>
#include <string>

// How the tests show a value: booleans as true and false, numbers in their shortest form.
std::string Show(bool value);
// Arguments have to match an overload exactly: an int or a size_t converts equally well to LONG,
// bool, float and double, so the call is ambiguous and doesn't compile. Cast it first, for example
// LONG(3) or LONG(byteCount).
std::string Show(LONG value);
// Kept apart from double so that a float is shown with its own digits: 0.45f gives 0.45, while the
// same value widened to double would need 0.44999998807907104.
std::string Show(float value);
std::string Show(double value);
// A wide literal doesn't get here. It decays to a pointer, which prefers Show(const void*) over
// the user-defined conversion to CString, so text has to be wrapped in a CString before it is
// recorded.
std::string Show(const CString& value);
std::string Show(HWND window);
std::string Show(const MSG& message);
// Takes buffer pointers such as BYTE*, because a conversion to const void* ranks above one to
// bool. Without it they would silently pick Show(bool).
std::string Show(const void* pointer);

// Sits between CTestDriverBase and the driver interfaces so that the entries of a driver go
// through one lock. A built-in type needs its Show overload declared above this class, since the
// template looks such overloads up where it is defined and not where it is used.
class CTestRecordingDriver : public CTestDriverBase {
protected:
    // Scans ask the stand from their own threads while the GUI thread does.
    template <class... Args> void Record(const char* name, const Args&... args) {
        // Record("SetPosition", LONG(12), true) builds "SetPosition 12 true". The comma fold runs
        // from left to right and does nothing for an empty list, which leaves the bare name.
        std::string call = name;
        ((call += " " + Show(args)), ...);
        // Taken once the text is complete, so threads format in parallel and wait just for the
        // append. Entries stand in the order in which the threads got the lock.
        const std::lock_guard lock(m_recordLock);
        m_calls.push_back(call);
    }

private:
    // Private, so code that reads m_calls directly can't hold it. Read the calls when the
    // recording threads have finished.
    std::mutex m_recordLock;
};

// The recording base stands first in the list because MFC's runtime class support expects the
// CObject-derived base there; the interface follows. The other drivers keep the same order.
class CTestCondenserDriver : public CTestRecordingDriver, public IDrvCondenserTurretDevice {
    DECLARE_SERIAL(CTestCondenserDriver)
public:
    bool IsManual() override;
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override;
    double GetPositionValue() override;
    LONG GetPositionType(LONG position) override;
    CString GetPositionName(LONG position) override;
    LONG GetPositionFromName(const CString& name) override;
    bool IsSimulated() override;
    void SetPolarizerPosition(LONG position) override;
    LONG GetPolarizerPosition() override;
};

class CTestDICDriver : public CTestRecordingDriver, public IDrvDICTurretDevice {
    DECLARE_SERIAL(CTestDICDriver)
public:
    bool IsManual() override;
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override;
    LONG GetPositionType(LONG position) override;
    CString GetPositionName(LONG position) override;
    bool IsSimulated() override;
    LONG GetPositionFromName(const CString& name) override;
};

// Positions, ports and port names are asked per prism, so an answer for one prism doesn't settle
// another. The texts come back through the reference arguments, beside a LONG result.
class CTestTubeDriver : public CTestRecordingDriver, public IDrvTubeDevice {
    DECLARE_SERIAL(CTestTubeDriver)
public:
    bool IsManual() override;
    LONG GetPosition(LONG prism) override;
    LONG SetPosition(LONG position, LONG prism) override;
    LONG GetPositionCount(CString& text) override;
    bool IsValidPort(LONG port, LONG prism) override;
    LONG GetPortName(CString& text, LONG port, LONG prism) override;
    LONG GetSensorMode() override;
    bool IsSimulated() override;
};

class CTestTubeOpticDriver : public CTestRecordingDriver, public IDrvTubeOpticDevice {
    DECLARE_SERIAL(CTestTubeOpticDriver)
public:
    bool IsManual() override;
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override;
    double GetMagnification(LONG position) override;
    LONG GetPositionType(LONG position) override;
    CString GetPositionName(LONG position) override;
    bool IsSimulated() override;
    LONG GetScanPosition() override;
};

class CTestFluorescenceDriver : public CTestRecordingDriver, public IDrvFluorescenceModuleDevice {
    DECLARE_SERIAL(CTestFluorescenceDriver)
public:
    bool IsManual() override;
    bool IsShutterManual() override;
    LONG GetShutterPosition() override;
    LONG SetShutterPosition(LONG position) override;
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override;
    CString GetPositionName(LONG position) override;
    LONG GetScanCube() override;
    LONG SetScanCube(LONG position) override;
    bool IsSimulated() override;
};

class CTestJoystickDriver : public CTestRecordingDriver, public IDrvJoystickDevice {
    DECLARE_SERIAL(CTestJoystickDriver)
public:
    // Const, so it can't call the non-const Record: reading the description leaves no entry in
    // m_calls.
    CString GetDescription() const override { return L"MCX2 joystick"; }
    void EnableJoystick(LONG state) override;
    LONG GetJoystickState() override;
    double GetJoystickSpeed() override;
    double GetJoystickSpeedMin() override;
    double GetJoystickSpeedMax() override;
    void SetJoystickSpeed(double speed) override;
};

// A drive of m_min to m_max control units of half a micrometre each, at m_position.
class CTestZDriveDriver : public CTestRecordingDriver, public IDrvZDriveDevice {
    DECLARE_SERIAL(CTestZDriveDriver)
public:
    LONG GetMinPosition() override;
    LONG GetMaxPosition() override;
    // Stops m_shortBy units short of the target.
    LONG SetPosition(LONG target, bool wait, bool flag) override;
    LONG GetPosition() override;
    // With m_queues it answers the step, as the drivers that publish themselves do; otherwise it moves
    // m_shortBy short and answers the position reached.
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override;
    double GetMaxMicrons() override;
    double GetStepMicrons() override;
    CString GetUnitName() override;
    // Of the two pairs of conversions this one carries fractions. At half a micrometre per unit, 3
    // units are 1.5 micrometres, which the LONG result of ControlUnitsToMicrons can't hold.
    double ControlToMicrons(LONG value, bool flag) override;
    LONG MicronsToControl(double microns, bool flag) override;
    bool GetThresholds(LONG& lower, LONG& upper) override;
    bool SetThresholds(LONG& lower, LONG& upper) override;
    bool IsUpperThresholdSet() override;
    bool IsZWideMode() override;
    void GetZWideStatus(SZPositionerInfo& status, bool flag) override;
    LONG MoveFocusLowering(bool lower) override;
    const std::vector<CString>* GetPositionModes() override;
    void SetAutomaticMode(LONG level) override;
    LONG MicronsToControlUnits(LONG microns) override;
    LONG ControlUnitsToMicrons(LONG value) override;
    void SetDirection(bool reversed) override;
    bool PublishesPositions() override;
    double GetSettleTime(double step) override;

    // Public so that a test can move the range and the start before the device asks for them. The
    // defaults span -500 to 500 micrometres, with the drive at 20.
    LONG m_min = -1000;
    LONG m_max = 1000;
    LONG m_position = 40;
    // With 5, a SetPosition from 40 to 100 ends at 95; with 0 a move reaches its target.
    LONG m_shortBy = 0;
    // Decides what the result of MoveRelative means. From 40, with m_shortBy at 0, a step of 10
    // answers 10 when this is set and 50 when it is clear.
    bool m_queues = false;
    // Const and owned by the driver, so a pointer to it stays good, with the same contents, until
    // the driver is destroyed.
    const std::vector<CString> m_modes = {L"Fine", L"Coarse"};
};

class CTestZTurretDriver : public CTestZDriveDriver, public IZTurretRawCommand {
    DECLARE_SERIAL(CTestZTurretDriver)
public:
    CString SendRawCommand(const CString& command) override;
};

class CTestCameraDriver : public CTestRecordingDriver, public IDrvDigitalCameraDevice {
    DECLARE_SERIAL(CTestCameraDriver)
public:
    void SetHostWindow(HWND window) override;
    bool IsSourceOpen() override;
    bool ProcessEvent(const MSG& message) override;
    void EnableSource() override;
    void DisableSource() override;
    void GetImage(BYTE* buffer, size_t byteCount) override;
    void Acquire() override;
    // No byte count is passed, unlike in GetImage, so the size the buffer needs can come only from
    // the format.
    bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                   bool secondMirror) override;
    bool GetImageInfo(SCameraImageFormat& format) override;
    bool GetFirstMirrorFlag() override;
    bool SetFirstMirrorFlag(bool mirror) override;
    bool GetSecondMirrorFlag() override;
    bool SetSecondMirrorFlag(bool mirror) override;
    bool GetImageFormatNames(std::vector<CString>& names) override;
    bool SetImageFormat(LONG index) override;
    bool GetImageFormat(SCameraImageSize& format) override;
    void GetSensorSize(LONG& width, LONG& height) override;
    bool EnablePartialScan(bool enable) override;
    bool IsPartialScanEnabled() override;
    bool GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) override;
    bool SetPartialScan(LONG x, LONG y, LONG width, LONG height) override;
    LONG GetPixelFormat(bool& colour) override;
    bool SetPixelFormat(bool colour, LONG bits) override;
    bool IsColorSupported() override;
    bool IsMonochrome() override;
    float GetExposureTime() override;
    void SetExposureTime(float seconds) override;
    void GetExposureTimeRange(float& lowest, float& highest) override;
    LONG GetExposureStep() override;
    void SetExposureStep(LONG step) override;
    void GetExposureStepRange(LONG& lowest, LONG& highest) override;
    float ExposureStepToTime(LONG step) override;
    LONG ExposureTimeToStep(float seconds) override;
    float GetGamma() override;
    void SetGamma(float gamma) override;
    void GetGammaRange(float& lowest, float& highest) override;
    LONG GetBrightness() override;
    void SetBrightness(LONG brightness) override;
    void GetBrightnessRange(LONG& lowest, LONG& highest) override;
    LONG GetHighlight() override;
    void SetHighlight(LONG highlight) override;
    void GetHighlightRange(LONG& lowest, LONG& highest) override;
    LONG GetShadow() override;
    void SetShadow(LONG shadow) override;
    void GetShadowRange(LONG& lowest, LONG& highest) override;
    bool IsGainSupported() override;
    float GetGain() override;
    void SetGain(float gain) override;
    void GetGainRange(float& lowest, float& highest) override;
    LONG GetBlackOffset() override;
    void SetBlackOffset(LONG offset) override;
    void GetBlackOffsetRange(LONG& lowest, LONG& highest) override;
    bool IsAutoBrightnessSupported() override;
    bool GetAutoBrightness() override;
    bool SetAutoBrightness(bool on) override;
    bool IsAutoExposureSupported() override;
    bool GetAutoExposure() override;
    bool SetAutoExposure(bool on) override;
    bool IsAutoModeSupported() override;
    bool GetAutoMode() override;
    bool SetAutoMode(bool on) override;
    bool IsWhiteBalanceSupported() override;
    void DoWhiteBalance() override;
    bool IsExtraFeatureSupported() override;
    bool IsExtraFeatureActive() override;
    void GetSensorDimensions(double& width, double& height) override;
    double GetMountFactor() override;
    void Start() override;
    bool IsStarted() override;
    bool IsPhysicalCamera() override;
    void RunSetup(LONG argument) override;
    void SetLeaveSettingsToSource(bool leave) override;
    void RequestStop() override;

    float m_gamma = 0.45f;
};
