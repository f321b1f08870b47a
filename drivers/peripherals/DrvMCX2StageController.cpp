/*
 * Runs an XY stage by sending text commands to its controller, on top of the exchange methods of
 * the base class. InitializeController must run before positions mean anything: it sets units and
 * speeds, makes the reference runs and fills the stored limits, which the limit getters later
 * return without an exchange. Positions are integers of 0.01 µm inside the program and micrometres
 * on the line, so each move and each reading converts by a factor of 100. The automation
 * properties mostly read and write the stored fields.
 */
#include "drivers/peripherals/DrvMCX2StageController.h"

#include "drivers/peripherals/LStepDriverSupport.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvMCX2StageController, CDrvV24Device, 1)

namespace {

constexpr DWORD kArchiveVersion = 1;
constexpr double kMetresPerUnit = 0.00000001;
constexpr LONG kJoystickBit = 2;

// Takes two values for every format; for a format with one placeholder the callers pass 0.0, which
// is ignored.
CString Formatted(const wchar_t* format, double a, double b) {
    CString text;
    text.Format(format, a, b);
    return text;
}

// Micrometres from the controller as whole 0.01 µm.
LONG ToUnits(double micrometres) {
    // Adding one half before truncating rounds positive values to the nearest unit: 12.347 µm
    // gives 1235.2 and so 1235.
    return lstep::TruncateToLong(micrometres * 100.0 + 0.5);
}

} // namespace

CDrvMCX2StageController::CDrvMCX2StageController() {
    OnLinkChanged();
}

void CDrvMCX2StageController::OnLinkChanged() {
    SetName(L"MCX2 Stage Controller");
}

void CDrvMCX2StageController::Initialize() {
    InitializeOrFail([this] {
        // A second call returns here, so an initialised stage does not repeat its reference runs.
        if (IsInitialized())
            return;
        CDrvV24Device::Initialize();
        InitializeController();
    });
}

void CDrvMCX2StageController::InitializeController() {
    // Written raw with its own CR and followed by a second of rest, before the first regular
    // command.
    WriteDirect(L"0 mode\r");
    Pause(1000);
    SendCommand(L"clear", false);
    SendCommand(L"3 setdim", false);
    int axes[3] = {};
    // Only the presence of three numbers is checked; fewer end the initialisation with an error.
    if (platform::Scan(SendQuery(L"-1 getaxis", 1).Str(), L"%d %d %d", &axes[0], &axes[1], &axes[2]) != 3)
        ThrowIncompleteReply(__LINE__);
    // Units are set before the limits and positions are read, since the code below takes those as
    // micrometres.
    for (const wchar_t* unit : {L"1 1 setunit", L"1 2 setunit", L"1 3 setunit"})
        SendCommand(unit, false);
    // The speeds have to be sent before cal and rm, the runs that use them.
    SendCommand(Formatted(L"%lf 1 setrmvel", m_calibrationSpeed, 0.0), true);
    SendCommand(Formatted(L"%lf 1 setcalvel", m_calibrationSpeed, 0.0), true);
    SendCommand(Formatted(L"%lf setvel", m_speed, 0.0), false);
    SendCommand(L"cal", true);
    SendCommand(L"rm", true);
    SendCommand(L"1 j", false);
    // m_joystick stays -1 unless the status shows the joystick bit after the command that switches
    // it on.
    if (ReadStatus() & kJoystickBit) {
        SendQuery(L"getjoysticktype", 1);
        SendCommand(L"1 j", false);
        m_joystick = 1;
    }
    double limits[4] = {};
    // Asked after both runs, so that the reply describes the travel they found: lower and upper
    // limit of X, then of Y.
    if (platform::Scan(SendQuery(L"getlimit", 3).Str(), L"%lf %lf %lf %lf", &limits[0], &limits[1],
                       &limits[2], &limits[3]) != 4)
        ThrowIncompleteReply(__LINE__);
    // An upper limit of 100000.0 µm is stored as 10000000 units.
    m_posMin[0] = lstep::TruncateToLong(limits[0] * 100.0);
    m_posMax[0] = lstep::TruncateToLong(limits[1] * 100.0);
    m_posMin[1] = lstep::TruncateToLong(limits[2] * 100.0);
    m_posMax[1] = lstep::TruncateToLong(limits[3] * 100.0);
    // Half the upper limit is the middle of the travel when the lower limit is 0. For 10000000
    // units the stage goes to 50000 µm.
    SetPositionXY(m_posMax[0] / 2, m_posMax[1] / 2);
    SendCommand(L"1 j", false);
}

CString CDrvMCX2StageController::GetVersionText() {
    return IsInitialized() ? SendQuery(L"identify", 1) : CString();
}

// The stage.

LONG CDrvMCX2StageController::ToDevice(double physical, LONG) {
    // Physical values are metres: 0.001 m gives 100000 units. The axis plays no part, as both
    // share one unit.
    return lstep::TruncateToLong(physical / kMetresPerUnit + 0.5);
}

double CDrvMCX2StageController::ToPhysical(LONG device, LONG) {
    return device * kMetresPerUnit;
}

void CDrvMCX2StageController::SetPositionXY(LONG x, LONG y) {
    // The third coordinate is a fixed 0, which keeps the three-value form that setdim 3 asks for.
    SendCommand(Formatted(L"%lf %lf 0 move", x * 0.01, y * 0.01), true);
}

void CDrvMCX2StageController::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    GetPositionXY(x, y);
    z = 0;
}

void CDrvMCX2StageController::GetPositionXY(LONG& x, LONG& y) {
    double micrometres[2] = {};
    // Both numbers must be there before x and y are written, so an incomplete reply leaves the
    // caller's values alone.
    if (platform::Scan(SendQuery(L"pos", 1).Str(), L"%lf %lf", &micrometres[0], &micrometres[1]) != 2)
        ThrowIncompleteReply(__LINE__);
    x = ToUnits(micrometres[0]);
    y = ToUnits(micrometres[1]);
}

void CDrvMCX2StageController::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    GetMinPositionXY(x, y);
    z = 0;
}

void CDrvMCX2StageController::GetMinPositionXY(LONG& x, LONG& y) {
    x = m_posMin[0];
    y = m_posMin[1];
}

void CDrvMCX2StageController::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    GetMaxPositionXY(x, y);
    z = 0;
}

void CDrvMCX2StageController::GetMaxPositionXY(LONG& x, LONG& y) {
    x = m_posMax[0];
    y = m_posMax[1];
}

// The joystick.

void CDrvMCX2StageController::EnableJoystick(LONG state) {
    // Values other than 0 and 1 are dropped without an error or a command.
    if (state != 0 && state != 1)
        return;
    CString command;
    command.Format(L"%d j", int(state));
    SendCommand(command, false);
}

LONG CDrvMCX2StageController::GetJoystickState() {
    return m_joystick == 0 || m_joystick == 1 ? m_joystick : -1;
}

double CDrvMCX2StageController::GetJoystickSpeed() {
    // Stays -1, and is returned as -1.0, if the reply holds no number.
    int speed = -1;
    platform::Scan(SendQuery(L"getjoyspeed", 1).Str(), L"%d", &speed);
    return double(speed);
}

void CDrvMCX2StageController::SetJoystickSpeed(double speed) {
    CString command;
    command.Format(L"%d setjoyspeed", int(lstep::TruncateToLong(speed)));
    SendCommand(command, false);
}

// The archive.

void CDrvMCX2StageController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version comes first, then the serial part, then the two speeds; loading has to
        // follow the same order.
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        archive << m_calibrationSpeed << m_speed;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, Unit(), GetName());
    CDrvV24Device::Serialize(archive);
    // A version 0 archive leaves both speeds as they are, which is 5.0 and 160000.0 in a new
    // object.
    if (version >= 1)
        archive >> m_calibrationSpeed >> m_speed;
}

// IDrvMCX2StageController.

HRESULT CDrvMCX2StageController::get_StatusPollTime(LONG* value) {
    return GetAutomationValue(value, m_statusPollTime);
}
HRESULT CDrvMCX2StageController::put_StatusPollTime(LONG value) {
    return PutAutomationValue(m_statusPollTime, value);
}
HRESULT CDrvMCX2StageController::get_StatusPollTime_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvMCX2StageController::get_VersionInfo(BSTR* value) {
    CString text;
    // A failed exchange yields an empty text and not a failed call, so the property can be read
    // with the controller unreachable.
    try {
        text = GetVersionText();
    } catch (const CLErrorPtr&) {
        text.Empty();
    }
    return GetAutomationText(value, text);
}
HRESULT CDrvMCX2StageController::get_XPosMaxDev(double* value) {
    return GetMicrometres(value, m_posMax[0]);
}
HRESULT CDrvMCX2StageController::get_YPosMaxDev(double* value) {
    return GetMicrometres(value, m_posMax[1]);
}
HRESULT CDrvMCX2StageController::get_ZPosMaxDev(double* value) {
    // The Z limits keep their initial 0, as initialisation fills X and Y only.
    return GetMicrometres(value, m_posMax[2]);
}
HRESULT CDrvMCX2StageController::get_XPosMinDev(double* value) {
    return GetMicrometres(value, m_posMin[0]);
}
HRESULT CDrvMCX2StageController::get_YPosMinDev(double* value) {
    return GetMicrometres(value, m_posMin[1]);
}
HRESULT CDrvMCX2StageController::get_ZPosMinDev(double* value) {
    return GetMicrometres(value, m_posMin[2]);
}
HRESULT CDrvMCX2StageController::get_XPosMaxDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_YPosMaxDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_ZPosMaxDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_XPosMinDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_YPosMinDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_ZPosMinDev_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m");
}
HRESULT CDrvMCX2StageController::get_Speed(double* value) {
    return GetAutomationValue(value, m_speed);
}
HRESULT CDrvMCX2StageController::put_Speed(double value) {
    // Only stored: the controller gets the value at the next initialisation. CalibrationSpeed
    // works the same way.
    return PutAutomationValue(m_speed, value);
}
HRESULT CDrvMCX2StageController::get_CalibrationSpeed(double* value) {
    return GetAutomationValue(value, m_calibrationSpeed);
}
HRESULT CDrvMCX2StageController::put_CalibrationSpeed(double value) {
    return PutAutomationValue(m_calibrationSpeed, value);
}
