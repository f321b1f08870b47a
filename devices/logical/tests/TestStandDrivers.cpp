#include "devices/logical/tests/TestStandDrivers.h"

#include <charconv>

IMPLEMENT_SERIAL(CTestCondenserDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestDICDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestTubeDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestTubeOpticDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestFluorescenceDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestJoystickDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestZDriveDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestZTurretDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestCameraDriver, CPhysicalDevice, 0)

namespace {

template <class Number> std::string Shortest(Number value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace

std::string Show(bool value) {
    return value ? "true" : "false";
}

std::string Show(LONG value) {
    return std::to_string(value);
}

std::string Show(float value) {
    return Shortest(value);
}

std::string Show(double value) {
    return Shortest(value);
}

std::string Show(const CString& value) {
    return "'" + value.ToUtf8() + "'";
}

std::string Show(HWND window) {
    return "window " + std::to_string(window.value);
}

std::string Show(const MSG& message) {
    return "message " + std::to_string(message.message) + " " + std::to_string(message.wParam) + " " +
           std::to_string(message.lParam);
}

std::string Show(const void* pointer) {
    return pointer ? "buffer" : "null";
}

// Condenser turret.
bool CTestCondenserDriver::IsManual() {
    Record("IsManual");
    return false;
}
LONG CTestCondenserDriver::GetPosition() {
    Record("GetPosition");
    return 3;
}
LONG CTestCondenserDriver::SetPosition(LONG position) {
    Record("SetPosition", position);
    return position;
}
LONG CTestCondenserDriver::GetPositionCount() {
    Record("GetPositionCount");
    return 6;
}
double CTestCondenserDriver::GetPositionValue() {
    Record("GetPositionValue");
    return 2.5;
}
LONG CTestCondenserDriver::GetPositionType(LONG position) {
    Record("GetPositionType", position);
    return 7;
}
CString CTestCondenserDriver::GetPositionName(LONG position) {
    Record("GetPositionName", position);
    return L"Condenser " + CString::FromUtf8(Show(position));
}
LONG CTestCondenserDriver::GetPositionFromName(const CString& name) {
    Record("GetPositionFromName", name);
    return 4;
}
bool CTestCondenserDriver::IsSimulated() {
    Record("IsSimulated");
    return false;
}
void CTestCondenserDriver::SetPolarizerPosition(LONG position) {
    Record("SetPolarizerPosition", position);
}
LONG CTestCondenserDriver::GetPolarizerPosition() {
    Record("GetPolarizerPosition");
    return 1;
}

// DIC turret.
bool CTestDICDriver::IsManual() {
    Record("IsManual");
    return false;
}
LONG CTestDICDriver::GetPosition() {
    Record("GetPosition");
    return 2;
}
LONG CTestDICDriver::SetPosition(LONG position) {
    Record("SetPosition", position);
    return position;
}
LONG CTestDICDriver::GetPositionCount() {
    Record("GetPositionCount");
    return 5;
}
LONG CTestDICDriver::GetPositionType(LONG position) {
    Record("GetPositionType", position);
    return 9;
}
CString CTestDICDriver::GetPositionName(LONG position) {
    Record("GetPositionName", position);
    return L"Prism " + CString::FromUtf8(Show(position));
}
bool CTestDICDriver::IsSimulated() {
    Record("IsSimulated");
    return false;
}
LONG CTestDICDriver::GetPositionFromName(const CString& name) {
    Record("GetPositionFromName", name);
    return 3;
}

// Tube.
bool CTestTubeDriver::IsManual() {
    Record("IsManual");
    return false;
}
LONG CTestTubeDriver::GetPosition(LONG prism) {
    Record("GetPosition", prism);
    return 2;
}
LONG CTestTubeDriver::SetPosition(LONG position, LONG prism) {
    Record("SetPosition", position, prism);
    return position;
}
LONG CTestTubeDriver::GetPositionCount(CString& text) {
    Record("GetPositionCount", text);
    text = L"Ports";
    return 3;
}
bool CTestTubeDriver::IsValidPort(LONG port, LONG prism) {
    Record("IsValidPort", port, prism);
    return true;
}
LONG CTestTubeDriver::GetPortName(CString& text, LONG port, LONG prism) {
    Record("GetPortName", text, port, prism);
    text = L"Eyepiece";
    return 1;
}
LONG CTestTubeDriver::GetSensorMode() {
    Record("GetSensorMode");
    return 8;
}
bool CTestTubeDriver::IsSimulated() {
    Record("IsSimulated");
    return false;
}

// Tube optics.
bool CTestTubeOpticDriver::IsManual() {
    Record("IsManual");
    return false;
}
LONG CTestTubeOpticDriver::GetPosition() {
    Record("GetPosition");
    return 1;
}
LONG CTestTubeOpticDriver::SetPosition(LONG position) {
    Record("SetPosition", position);
    return position;
}
LONG CTestTubeOpticDriver::GetPositionCount() {
    Record("GetPositionCount");
    return 3;
}
double CTestTubeOpticDriver::GetMagnification(LONG position) {
    Record("GetMagnification", position);
    return 1.5;
}
LONG CTestTubeOpticDriver::GetPositionType(LONG position) {
    Record("GetPositionType", position);
    return 2;
}
CString CTestTubeOpticDriver::GetPositionName(LONG position) {
    Record("GetPositionName", position);
    return L"Optic " + CString::FromUtf8(Show(position));
}
bool CTestTubeOpticDriver::IsSimulated() {
    Record("IsSimulated");
    return false;
}
LONG CTestTubeOpticDriver::GetScanPosition() {
    Record("GetScanPosition");
    return 0;
}

// Fluorescence module.
bool CTestFluorescenceDriver::IsManual() {
    Record("IsManual");
    return false;
}
bool CTestFluorescenceDriver::IsShutterManual() {
    Record("IsShutterManual");
    return false;
}
LONG CTestFluorescenceDriver::GetShutterPosition() {
    Record("GetShutterPosition");
    return 1;
}
LONG CTestFluorescenceDriver::SetShutterPosition(LONG position) {
    Record("SetShutterPosition", position);
    return position;
}
LONG CTestFluorescenceDriver::GetPosition() {
    Record("GetPosition");
    return 4;
}
LONG CTestFluorescenceDriver::SetPosition(LONG position) {
    Record("SetPosition", position);
    return position;
}
LONG CTestFluorescenceDriver::GetPositionCount() {
    Record("GetPositionCount");
    return 8;
}
CString CTestFluorescenceDriver::GetPositionName(LONG position) {
    Record("GetPositionName", position);
    return L"Cube " + CString::FromUtf8(Show(position));
}
LONG CTestFluorescenceDriver::GetScanCube() {
    Record("GetScanCube");
    return 5;
}
LONG CTestFluorescenceDriver::SetScanCube(LONG position) {
    Record("SetScanCube", position);
    return position;
}
bool CTestFluorescenceDriver::IsSimulated() {
    Record("IsSimulated");
    return false;
}

// Joystick.
void CTestJoystickDriver::EnableJoystick(LONG state) {
    Record("SetActive", state);
}
LONG CTestJoystickDriver::GetJoystickState() {
    Record("GetActive");
    return 1;
}
double CTestJoystickDriver::GetJoystickSpeed() {
    Record("GetSpeed");
    return 2.0;
}
double CTestJoystickDriver::GetJoystickSpeedMin() {
    Record("GetSpeedMin");
    return 1.0;
}
double CTestJoystickDriver::GetJoystickSpeedMax() {
    Record("GetSpeedMax");
    return 9.0;
}
void CTestJoystickDriver::SetJoystickSpeed(double speed) {
    Record("SetSpeed", speed);
}

// Z-drive.
LONG CTestZDriveDriver::GetMinPosition() {
    Record("GetMinPosition");
    return m_min;
}
LONG CTestZDriveDriver::GetMaxPosition() {
    Record("GetMaxPosition");
    return m_max;
}
LONG CTestZDriveDriver::SetPosition(LONG target, bool wait, bool flag) {
    Record("SetPosition", target, wait, flag);
    m_position = target - m_shortBy;
    return m_position;
}
LONG CTestZDriveDriver::GetPosition() {
    Record("GetPosition");
    return m_position;
}
LONG CTestZDriveDriver::MoveRelative(LONG step) {
    Record("MoveRelative", step);
    if (m_queues)
        return step;
    m_position += step - m_shortBy;
    return m_position;
}
double CTestZDriveDriver::GetMinMicrons() {
    Record("GetMinMicrons");
    return m_min * 0.5;
}
double CTestZDriveDriver::GetMaxMicrons() {
    Record("GetMaxMicrons");
    return m_max * 0.5;
}
double CTestZDriveDriver::GetStepMicrons() {
    Record("GetStepMicrons");
    return 0.5;
}
CString CTestZDriveDriver::GetUnitName() {
    Record("GetUnitName");
    return L"µm";
}
double CTestZDriveDriver::ControlToMicrons(LONG value, bool flag) {
    Record("ControlToMicrons", value, flag);
    return value * 0.5;
}
LONG CTestZDriveDriver::MicronsToControl(double microns, bool flag) {
    Record("MicronsToControl", microns, flag);
    return LONG(microns * 2.0);
}
bool CTestZDriveDriver::GetThresholds(LONG& lower, LONG& upper) {
    Record("GetThresholds");
    lower = -200;
    upper = 300;
    return true;
}
bool CTestZDriveDriver::SetThresholds(LONG& lower, LONG& upper) {
    Record("SetThresholds", lower, upper);
    return true;
}
bool CTestZDriveDriver::IsUpperThresholdSet() {
    Record("IsUpperThresholdSet");
    return true;
}
bool CTestZDriveDriver::IsZWideMode() {
    Record("IsZWideMode");
    return true;
}
void CTestZDriveDriver::GetZWideStatus(SZPositionerInfo& /*status*/, bool flag) {
    Record("GetZWideStatus", flag);
}
LONG CTestZDriveDriver::MoveFocusLowering(bool lower) {
    Record("MoveFocusLowering", lower);
    return lower ? 1 : 0;
}
const std::vector<CString>* CTestZDriveDriver::GetPositionModes() {
    Record("GetPositionModes");
    return &m_modes;
}
void CTestZDriveDriver::SetAutomaticMode(LONG level) {
    Record("SetAutomaticMode", level);
}
LONG CTestZDriveDriver::MicronsToControlUnits(LONG microns) {
    Record("MicronsToControlUnits", microns);
    return microns * 2;
}
LONG CTestZDriveDriver::ControlUnitsToMicrons(LONG value) {
    Record("ControlUnitsToMicrons", value);
    return value / 2;
}
void CTestZDriveDriver::SetDirection(bool reversed) {
    Record("SetDirection", reversed);
}
bool CTestZDriveDriver::PublishesPositions() {
    Record("PublishesPositions");
    return m_queues;
}
double CTestZDriveDriver::GetSettleTime(double step) {
    Record("GetSettleTime", step);
    return 0.02;
}

CString CTestZTurretDriver::SendRawCommand(const CString& command) {
    Record("SendRawCommand", command);
    return L"reply to " + command;
}

// Camera.
void CTestCameraDriver::SetHostWindow(HWND window) {
    Record("SetHostWindow", window);
}
bool CTestCameraDriver::IsSourceOpen() {
    Record("IsSourceOpen");
    return true;
}
bool CTestCameraDriver::ProcessEvent(const MSG& message) {
    Record("ProcessEvent", message);
    return true;
}
void CTestCameraDriver::EnableSource() {
    Record("EnableSource");
}
void CTestCameraDriver::DisableSource() {
    Record("DisableSource");
}
void CTestCameraDriver::GetImage(BYTE* buffer, size_t byteCount) {
    Record("GetImage", buffer, LONG(byteCount));
}
void CTestCameraDriver::Acquire() {
    Record("Acquire");
}
bool CTestCameraDriver::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                                  bool secondMirror) {
    Record("ReadImage", buffer, format.bitsPerPixel, firstMirror, secondMirror);
    return true;
}
bool CTestCameraDriver::GetImageInfo(SCameraImageFormat& format) {
    Record("GetImageInfo");
    format = {640, 480, 24, false};
    return true;
}
bool CTestCameraDriver::GetFirstMirrorFlag() {
    Record("GetFirstMirrorFlag");
    return true;
}
bool CTestCameraDriver::SetFirstMirrorFlag(bool mirror) {
    Record("SetFirstMirrorFlag", mirror);
    return true;
}
bool CTestCameraDriver::GetSecondMirrorFlag() {
    Record("GetSecondMirrorFlag");
    return true;
}
bool CTestCameraDriver::SetSecondMirrorFlag(bool mirror) {
    Record("SetSecondMirrorFlag", mirror);
    return true;
}
bool CTestCameraDriver::GetImageFormatNames(std::vector<CString>& names) {
    Record("GetImageFormatNames");
    names = {L"VGA", L"SXGA"};
    return true;
}
bool CTestCameraDriver::SetImageFormat(LONG index) {
    Record("SetImageFormat", index);
    return true;
}
bool CTestCameraDriver::GetImageFormat(SCameraImageSize& format) {
    Record("GetImageFormat");
    format = {1280, 1024, L"SXGA"};
    return true;
}
void CTestCameraDriver::GetSensorSize(LONG& width, LONG& height) {
    Record("GetSensorSize");
    width = 1392;
    height = 1040;
}
bool CTestCameraDriver::EnablePartialScan(bool enable) {
    Record("EnablePartialScan", enable);
    return true;
}
bool CTestCameraDriver::IsPartialScanEnabled() {
    Record("IsPartialScanEnabled");
    return true;
}
bool CTestCameraDriver::GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) {
    Record("GetPartialScan");
    x = 1;
    y = 2;
    width = 3;
    height = 4;
    return true;
}
bool CTestCameraDriver::SetPartialScan(LONG x, LONG y, LONG width, LONG height) {
    Record("SetPartialScan", x, y, width, height);
    return true;
}
LONG CTestCameraDriver::GetPixelFormat(bool& colour) {
    Record("GetPixelFormat");
    colour = true;
    return 24;
}
bool CTestCameraDriver::SetPixelFormat(bool colour, LONG bits) {
    Record("SetPixelFormat", colour, bits);
    return true;
}
bool CTestCameraDriver::IsColorSupported() {
    Record("IsColorSupported");
    return true;
}
bool CTestCameraDriver::IsMonochrome() {
    Record("IsMonochrome");
    return true;
}
float CTestCameraDriver::GetExposureTime() {
    Record("GetExposureTime");
    return 0.25f;
}
void CTestCameraDriver::SetExposureTime(float seconds) {
    Record("SetExposureTime", seconds);
}
void CTestCameraDriver::GetExposureTimeRange(float& lowest, float& highest) {
    Record("GetExposureTimeRange");
    lowest = 0.001f;
    highest = 2.0f;
}
LONG CTestCameraDriver::GetExposureStep() {
    Record("GetExposureStep");
    return -48;
}
void CTestCameraDriver::SetExposureStep(LONG step) {
    Record("SetExposureStep", step);
}
void CTestCameraDriver::GetExposureStepRange(LONG& lowest, LONG& highest) {
    Record("GetExposureStepRange");
    lowest = -241;
    highest = 24;
}
float CTestCameraDriver::ExposureStepToTime(LONG step) {
    Record("ExposureStepToTime", step);
    return 0.5f;
}
LONG CTestCameraDriver::ExposureTimeToStep(float seconds) {
    Record("ExposureTimeToStep", seconds);
    return -24;
}
float CTestCameraDriver::GetGamma() {
    Record("GetGamma");
    return m_gamma;
}
void CTestCameraDriver::SetGamma(float gamma) {
    Record("SetGamma", gamma);
    m_gamma = gamma;
}
void CTestCameraDriver::GetGammaRange(float& lowest, float& highest) {
    Record("GetGammaRange");
    lowest = 0.45f;
    highest = 2.2f;
}
LONG CTestCameraDriver::GetBrightness() {
    Record("GetBrightness");
    return 50;
}
void CTestCameraDriver::SetBrightness(LONG brightness) {
    Record("SetBrightness", brightness);
}
void CTestCameraDriver::GetBrightnessRange(LONG& lowest, LONG& highest) {
    Record("GetBrightnessRange");
    lowest = 0;
    highest = 100;
}
LONG CTestCameraDriver::GetHighlight() {
    Record("GetHighlight");
    return 255;
}
void CTestCameraDriver::SetHighlight(LONG highlight) {
    Record("SetHighlight", highlight);
}
void CTestCameraDriver::GetHighlightRange(LONG& lowest, LONG& highest) {
    Record("GetHighlightRange");
    lowest = 1;
    highest = 255;
}
LONG CTestCameraDriver::GetShadow() {
    Record("GetShadow");
    return 3;
}
void CTestCameraDriver::SetShadow(LONG shadow) {
    Record("SetShadow", shadow);
}
void CTestCameraDriver::GetShadowRange(LONG& lowest, LONG& highest) {
    Record("GetShadowRange");
    lowest = 0;
    highest = 254;
}
bool CTestCameraDriver::IsGainSupported() {
    Record("IsGainSupported");
    return true;
}
float CTestCameraDriver::GetGain() {
    Record("GetGain");
    return 1.5f;
}
void CTestCameraDriver::SetGain(float gain) {
    Record("SetGain", gain);
}
void CTestCameraDriver::GetGainRange(float& lowest, float& highest) {
    Record("GetGainRange");
    lowest = 1.0f;
    highest = 8.0f;
}
LONG CTestCameraDriver::GetBlackOffset() {
    Record("GetBlackOffset");
    return 12;
}
void CTestCameraDriver::SetBlackOffset(LONG offset) {
    Record("SetBlackOffset", offset);
}
void CTestCameraDriver::GetBlackOffsetRange(LONG& lowest, LONG& highest) {
    Record("GetBlackOffsetRange");
    lowest = 0;
    highest = 255;
}
bool CTestCameraDriver::IsAutoBrightnessSupported() {
    Record("IsAutoBrightnessSupported");
    return true;
}
bool CTestCameraDriver::GetAutoBrightness() {
    Record("GetAutoBrightness");
    return true;
}
bool CTestCameraDriver::SetAutoBrightness(bool on) {
    Record("SetAutoBrightness", on);
    return true;
}
bool CTestCameraDriver::IsAutoExposureSupported() {
    Record("IsAutoExposureSupported");
    return true;
}
bool CTestCameraDriver::GetAutoExposure() {
    Record("GetAutoExposure");
    return true;
}
bool CTestCameraDriver::SetAutoExposure(bool on) {
    Record("SetAutoExposure", on);
    return true;
}
bool CTestCameraDriver::IsAutoModeSupported() {
    Record("IsAutoModeSupported");
    return true;
}
bool CTestCameraDriver::GetAutoMode() {
    Record("GetAutoMode");
    return true;
}
bool CTestCameraDriver::SetAutoMode(bool on) {
    Record("SetAutoMode", on);
    return true;
}
bool CTestCameraDriver::IsWhiteBalanceSupported() {
    Record("IsWhiteBalanceSupported");
    return true;
}
void CTestCameraDriver::DoWhiteBalance() {
    Record("DoWhiteBalance");
}
bool CTestCameraDriver::IsExtraFeatureSupported() {
    Record("IsExtraFeatureSupported");
    return true;
}
bool CTestCameraDriver::IsExtraFeatureActive() {
    Record("IsExtraFeatureActive");
    return true;
}
void CTestCameraDriver::GetSensorDimensions(double& width, double& height) {
    Record("GetSensorDimensions");
    width = 0.00896;
    height = 0.0067;
}
double CTestCameraDriver::GetMountFactor() {
    Record("GetMountFactor");
    return 0.63;
}
void CTestCameraDriver::Start() {
    Record("Start");
}
bool CTestCameraDriver::IsStarted() {
    Record("IsStarted");
    return true;
}
bool CTestCameraDriver::IsPhysicalCamera() {
    Record("IsPhysicalCamera");
    return true;
}
void CTestCameraDriver::RunSetup(LONG argument) {
    Record("RunSetup", argument);
}
void CTestCameraDriver::SetLeaveSettingsToSource(bool leave) {
    Record("SetLeaveSettingsToSource", leave);
}
void CTestCameraDriver::RequestStop() {
    Record("RequestStop");
}
