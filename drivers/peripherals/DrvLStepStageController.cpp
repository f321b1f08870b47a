/*
 * Connects to an LStep controller through its library, sets it up from the child axes, and holds
 * the settings, the archive and the automation properties. Initialize checks the configuration,
 * connects, probes for an answer, sends the axis data, has the travel measured and only then
 * counts as done. Calls to the controller share one lock, and errors leave as CLErrorPtr through
 * ReportLibraryResult. Many property setters only store a value that the next Initialize sends; a
 * few send at once when the driver is initialised. The move and probe threads must be joined
 * before the object goes.
 */
#include "drivers/peripherals/DrvLStepStageController.h"

#include "devices/framework/DeviceContainer.h"
#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CDrvLStepStageController, CPhysicalDevice, 0)

using namespace lstep;

namespace {

// Must be raised whenever Serialize gains a field, together with a matching version test on
// loading.
constexpr DWORD kArchiveVersion = 4;
constexpr LONG kDefaultBaudRate = 9600;
constexpr int32_t kRs232 = 1;
constexpr size_t kReplySize = 256;
constexpr int32_t kReplyTimeout = 500;
constexpr size_t kVersionSize = 64;
constexpr size_t kSerialSize = 256;
constexpr double kMotorCurrentA = 0.1;
constexpr double kLeastCalibrationSpeed = 0.1;
constexpr double kLeastTBFactor = 0.01;
constexpr double kGreatestTBFactor = 100.0;
constexpr double kTBFactorTolerance = 0.001;
constexpr LONG kTBModeWithFactor = 2;
// The Joystick property's value for "not available", kept as -1.
constexpr LONG kJoystickNotAvailable = 2;

} // namespace

CDrvLStepStageController::CDrvLStepStageController() {
    OnLinkChanged();
}

// DeInitialize covers an initialised driver; the calls after it cover one whose initialisation
// failed half way and do nothing otherwise. Both threads use this object, and destroying a
// joinable thread object would end the program. The probe is joined after the disconnect, which
// lets a hanging query return.
CDrvLStepStageController::~CDrvLStepStageController() {
    if (IsInitialized())
        DeInitialize();
    StopAndJoinMoveThread();
    Disconnect();
    JoinProbe();
}

void CDrvLStepStageController::OnLinkChanged() {
    SetName(L"LStep Stage(" + m_axesText + L")");
}

void CDrvLStepStageController::OnDeviceRemoved(CDevice* device) {
    // The table drops the axis first, so that it keeps no pointer to a device that is going away.
    m_axes.Forget(device);
    CPhysicalDevice::OnDeviceRemoved(device);
}

// Lock and errors.

void CDrvLStepStageController::LockController() {
    // Raises without holding the lock, so UnlockController belongs only after a normal return from
    // here.
    if (!m_controllerLock.TryLockFor(m_timings.lockTimeout))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_PHD_LOCKTIMEOUT, kUnit, __LINE__)
                             ->AddParam(GetName()));
}

void CDrvLStepStageController::UnlockController() {
    m_controllerLock.UnlockAfter(m_timings.releaseDelay);
}

bool CDrvLStepStageController::TryLockController() {
    // Does not raise: a caller that gets false either answers the last known values or does
    // nothing.
    return m_controllerLock.TryLockFor(m_timings.lockTry);
}

// A result of 0 is success. The motion flag chooses between the warning code for moves and
// joystick and the initialisation error for the rest; the line is the caller's. Since this throws,
// a caller that holds the lock must release it first.
void CDrvLStepStageController::ReportLibraryResult(int32_t result, bool motion, int line) const {
    if (result == 0)
        return;
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(motion ? E_HW_WARNING : E_HW_INITIALIZATIONERROR, kUnit, line)
                         ->AppendText(LibraryErrorText(result)));
}

void CDrvLStepStageController::ThrowConfigurationError(int line) const {
    m_axes.ThrowConfigurationError(*this, line);
}

void CDrvLStepStageController::ThrowAxisNotValid(LONG axis, int line) const {
    m_axes.ThrowAxisNotValid(axis, line);
}

// Text commands.

bool CDrvLStepStageController::SendTextWithReply(const CString& command, double& a, double& b, double& c) {
    const std::string line = platform::WideToLatin1(command.Str());
    char reply[kReplySize] = {};
    const int32_t result =
        Locked([&] { return m_library.LS_SendString(line.c_str(), reply, kReplySize, TRUE, kReplyTimeout); });
    ReportLibraryResult(result, false, __LINE__);
    // Ends the text even if the library has filled the whole buffer.
    reply[kReplySize - 1] = '\0';
    // Two numbers are enough, and values that are not in the reply keep what the caller put there.
    // A reply of "2.5 2.5" answers true and leaves c alone, which is why callers start with zeros.
    return platform::Scan(platform::Latin1ToWide(reply), L"%lf %lf %lf", &a, &b, &c) >= 2;
}

void CDrvLStepStageController::SendText(const CString& command) {
    // The numbers of the reply are dropped; an error from the library still raises.
    double a = 0.0, b = 0.0, c = 0.0;
    SendTextWithReply(command, a, b, c);
}

LONG CDrvLStepStageController::QueryTBMode() {
    double mode = 0.0, b = 0.0, c = 0.0;
    if (!SendTextWithReply(L"?bpz\r", mode, b, c))
        return 0;
    // Overwrites the stored mode with the controller's, any positive mode becoming 2. A reply that
    // is too short answers 0 and leaves the field alone.
    m_tbMode = TruncateToLong(mode);
    if (m_tbMode > 0)
        m_tbMode = kTBModeWithFactor;
    return m_tbMode;
}

// The query stores the controller's mode: the requested one is stored again after it, so that the
// field shows what was sent.
void CDrvLStepStageController::SetTBMode(LONG mode) {
    // Only 0 and 2 come out of this: 1 becomes 2 and -3 becomes 0. Before initialisation the mode
    // is only stored, and InitializeController sends it as its last step.
    mode = mode < 0 ? 0 : mode > 0 ? kTBModeWithFactor : 0;
    m_tbMode = mode;
    if (!IsInitialized())
        return;
    if (QueryTBMode() != mode)
        SendText(CString(platform::Format(std::wstring_view(L"?bpz %d\r"), mode).c_str()));
    m_tbMode = mode;
}

double CDrvLStepStageController::QueryTBFactor() {
    double a = 0.0, b = 0.0, c = 0.0;
    // The -1 for a missing reply differs from every factor that SetTBFactor allows by more than
    // the tolerance, so the factor is then sent.
    if (!SendTextWithReply(L"?bpztf\r", a, b, c))
        return -1.0;
    return std::max(a, b);
}

void CDrvLStepStageController::SetTBFactor(double factor) {
    // A factor of 0 becomes 0.01 and 250 becomes 100. The tolerance below avoids sending a value
    // again that differs only by rounding.
    m_tbFactor = std::clamp(factor, kLeastTBFactor, kGreatestTBFactor);
    if (IsInitialized() && std::fabs(m_tbFactor - QueryTBFactor()) > kTBFactorTolerance)
        SendText(CString(platform::Format(std::wstring_view(L"?bpztf %f\r"), m_tbFactor).c_str()));
}

// The axis table.

void CDrvLStepStageController::CollectAxes() {
    m_axes.Collect(*this, 4);
    m_axesText = m_axes.AxesText();
}

// The check that lets callers use the channel minus one as an array index without a test of their
// own.
LONG CDrvLStepStageController::ControllerAxisOf(LONG axis, int line) {
    const LONG channel = Record(axis).Channel;
    if (!IsControllerAxis(channel))
        ThrowAxisNotValid(axis, line);
    return channel;
}

// Initialisation.

void CDrvLStepStageController::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        // A probe left behind by an earlier failed attempt must end first: ProbeController assigns
        // a new thread to the same member, which would end the program while the old one is
        // joinable.
        JoinProbe();
        try {
            InitializeController();
        } catch (const CLErrorPtr&) {
            // Left connected, the library would refuse every later connection.
            Disconnect();
            throw;
        }
    });
}

// The settings are checked before the port is opened, so a bad configuration fails without
// touching the controller. Any error from here on is caught in Initialize, which disconnects.
void CDrvLStepStageController::InitializeController() {
    CollectAxes();
    // Speeds and step sizes are divided by these.
    if (m_motorStepsPerTurn <= 0)
        ThrowConfigurationError(__LINE__);
    for (const CDrvAxis* axis : m_axes.Axes()) {
        SAxisSettings settings;
        axis->GetAxisSettings(settings);
        if (settings.Active && settings.ThreadPitch <= 0.0)
            ThrowConfigurationError(__LINE__);
    }
    ConnectController();
    // Comes straight after the connection, before the other calls, each of which could hang on a
    // controller that does not answer.
    ProbeController();
    ReportLibraryResult(m_library.LS_SetLanguage("ENG"), false, __LINE__);
    char version[kVersionSize] = {};
    m_library.LS_GetVersionStr(version, kVersionSize);
    version[kVersionSize - 1] = '\0';
    m_versionInfo = CString(platform::Latin1ToWide(version).c_str());
    char serial[kSerialSize] = {};
    m_library.LS_GetSerialNr(serial, kSerialSize);
    serial[kSerialSize - 1] = '\0';
    m_serialNr = CString(platform::Latin1ToWide(serial).c_str());
    m_library.LS_SetAutoStatus(1);
    m_library.LS_SetDelay(0);
    m_library.LS_SetDimensions(0, 0, 0, 0);
    // Fills the arrays for active axes, motor currents, pitches and speeds that the calls below
    // send.
    SetUpAxes();
    // One bit per controller axis: axes 1 and 3 active give 1 + 0 + 4 = 5.
    m_library.LS_SetActiveAxes(m_axisActive[0] + 2 * m_axisActive[1] + 4 * m_axisActive[2]);
    m_library.LS_SetMotorCurrent(m_motorCurrent[0], m_motorCurrent[1], m_motorCurrent[2], kMotorCurrentA);
    m_library.LS_SetReduction(m_currentReduction, m_currentReduction, m_currentReduction, m_currentReduction);
    m_library.LS_SetPitch(1000 * m_pitch[0], 1000 * m_pitch[1], 1000 * m_pitch[2], 0.0);
    m_library.LS_SetVel(m_axisSpeed[0], m_axisSpeed[1], m_axisSpeed[2], 0.0);
    m_library.LS_SetAccel(m_acceleration, m_acceleration, m_acceleration, 0.0);
    // With the inverse stage set, the driver searches the switches itself; otherwise the
    // controller's built-in runs are used. The axis speeds must be on the controller by now, as
    // the run reads them to restore them.
    RunReferenceSearch(m_inverseStage);
    m_library.LS_SetReduction(m_currentReduction, m_currentReduction, m_currentReduction, m_currentReduction);
    if (m_joystick != -1 && m_tbMode == 0)
        EnableJoystick(1);
    // SetTBFactor and SetTBMode send only when IsInitialized answers true, so they have to follow
    // the base class's Initialize.
    CPhysicalDevice::Initialize();
    OnLinkChanged();
    SetTBFactor(m_tbFactor);
    SetTBMode(m_tbMode);
}

void CDrvLStepStageController::ConnectController() {
    const std::string port = platform::WideToLatin1(m_portText.Str());
    int32_t result = m_library.LS_ConnectSimple(kRs232, port.c_str(), m_baudRate, FALSE);
    // A second attempt is made at 9600 when another rate was refused. From 57600, the stored rate
    // then becomes 9600 even if this attempt fails as well.
    if (result != 0 && m_baudRate != kDefaultBaudRate) {
        result = m_library.LS_ConnectSimple(kRs232, port.c_str(), kDefaultBaudRate, FALSE);
        m_baudRate = kDefaultBaudRate;
    }
    if (result != 0)
        ThrowConfigurationError(__LINE__);
    // Set only after a successful connection, so that Disconnect has nothing to undo after a
    // refused one.
    m_connected = true;
}

// A controller without power connects but never answers: the probe asks for the positions on a thread
// of its own. One that does not answer in time is left to finish once the library lets go of the
// line, and is joined later.
void CDrvLStepStageController::ProbeController() {
    // Shared with the thread, because a late answer may set the event after this function has
    // thrown.
    auto answered = std::make_shared<platform::ManualResetEvent>();
    m_probeThread = std::thread([this, answered] {
        platform::SetThreadName("StageProbe");
        platform::SetCurrentThreadIdlePriority();
        double x = 0.0, y = 0.0, z = 0.0, a = 0.0;
        // The result is not looked at: any return of the call counts as an answer.
        m_library.LS_GetPos(&x, &y, &z, &a);
        answered->Set();
    });
    if (answered->WaitFor(m_timings.probeTimeout))
        return;
    // Clears m_connected as well, so the second Disconnect, in Initialize, does nothing.
    Disconnect();
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INITIALIZATIONERROR, kUnit, __LINE__)
                         ->AppendText(L"Check the power supply off the stage controller."));
}

void CDrvLStepStageController::SetUpAxes() {
    // Controller axes without a child axis are sent as pitch 1, inactive and speed 0. The motor
    // currents are not reset, so such an axis keeps its earlier one.
    m_pitch.fill(1.0);
    m_axisActive.fill(0);
    m_axisSpeed.fill(0.0);
    for (const CDrvAxis* axis : m_axes.Axes()) {
        SAxisSettings child;
        axis->GetAxisSettings(child);
        const SAxisSettings& record = Record(child.Type);
        const bool onController = IsControllerAxis(record.Channel);
        // An active axis must sit on a controller channel; an inactive one without a channel is
        // simply passed over.
        if (child.Active && !onController)
            ThrowConfigurationError(__LINE__);
        if (!onController)
            continue;
        const size_t index = size_t(record.Channel - 1);
        m_axisActive[index] = child.Active ? 1 : 0;
        m_pitch[index] = record.ThreadPitch;
        // A speed of 10 at a pitch of 4 is 2.5 turns per second. An axis without a speed of its
        // own, or without a pitch, gets the general speed instead.
        const double turns = record.ThreadPitch > 0.0 ? record.Speed / record.ThreadPitch : 0.0;
        m_axisSpeed[index] = turns == 0.0 ? m_speed : turns;
        m_motorCurrent[index] = record.MaxMotorCurrent;
    }
}

void CDrvLStepStageController::Disconnect() {
    // Makes repeated calls harmless, which the failure paths and the destructor rely on.
    if (!m_connected)
        return;
    m_library.LS_Disconnect();
    m_connected = false;
}

void CDrvLStepStageController::JoinProbe() {
    if (m_probeThread.joinable())
        m_probeThread.join();
}

void CDrvLStepStageController::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (!IsInitialized())
            return;
        // The base class goes first, so that setters called from now on no longer send. The move
        // thread must have ended before the library is disconnected under it, and the probe is
        // joined last because the disconnect may be what frees it.
        CPhysicalDevice::DeInitialize();
        StopAndJoinMoveThread();
        Disconnect();
        JoinProbe();
    });
}

// The archive.

void CDrvLStepStageController::Serialize(CArchive& archive) {
    // Loading reads the fields in exactly this order, with each later group behind its version. An
    // archive of version 2 brings acceleration and current reduction, while mode, factor, baud
    // rate and switch masks keep their present values.
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_calibrationSpeed << m_speed << m_posTimeout << LONG(m_autoWait)
                << m_axesText << m_joystick.load() << m_motorStepsPerTurn << m_comPort << LONG(m_inverseStage)
                << m_acceleration << m_currentReduction << m_tbMode << m_tbFactor << m_baudRate
                << m_switchPolarity << m_switchActive;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    // The flags are stored as LONG and the joystick state is atomic, so they are read into locals
    // first.
    LONG autoWait = 0, joystick = 0, inverseStage = 0;
    archive >> m_calibrationSpeed >> m_speed >> m_posTimeout >> autoWait >> m_axesText >> joystick >>
        m_motorStepsPerTurn >> m_comPort >> inverseStage;
    m_joystick = joystick;
    m_autoWait = autoWait != 0;
    m_inverseStage = inverseStage != 0;
    // The port's text is not in the archive and is derived from its number, as in put_ComPort.
    m_portText = PortText(m_comPort);
    if (version >= 1)
        archive >> m_acceleration;
    if (version >= 2)
        archive >> m_currentReduction;
    if (version >= 3)
        archive >> m_tbMode >> m_tbFactor;
    if (version >= 4)
        archive >> m_baudRate >> m_switchPolarity >> m_switchActive;
    OnLinkChanged();
}

// IDrvLStepStageController.

HRESULT CDrvLStepStageController::PutSwitchMask(LONG& field, LONG value, SwitchMaskCall send) {
    // Sends the same mask for the three axes and 0 for the fourth, through the library call passed
    // in. The field changes only after the library has accepted the mask. Before initialisation
    // the mask is just stored, and the reference run sends it.
    return AutomationCall([&] {
        if (IsInitialized())
            ReportLibraryResult(Locked([&] { return (m_library.*send)(value, value, value, 0); }), false,
                                __LINE__);
        field = value;
        return S_OK;
    });
}

HRESULT CDrvLStepStageController::get_ComPort(LONG* value) {
    return GetAutomationValue(value, m_comPort);
}
HRESULT CDrvLStepStageController::put_ComPort(LONG value) {
    return AutomationCall([&] {
        // Number and text change together, since connecting uses the text and the archive the
        // number. An open connection is not touched.
        m_comPort = value;
        m_portText = PortText(value);
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_ComPort_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value, {{L"none", 0},
                                     {L"COM1", 1},
                                     {L"COM2", 2},
                                     {L"COM3", 3},
                                     {L"COM4", 4},
                                     {L"COM5", 5},
                                     {L"COM6", 6}});
    });
}
HRESULT CDrvLStepStageController::get_MotorStepsPerTurn(LONG* value) {
    return GetAutomationValue(value, m_motorStepsPerTurn);
}
HRESULT CDrvLStepStageController::put_MotorStepsPerTurn(LONG value) {
    // Not checked here: InitializeController and SetSpeed raise if it is zero or negative.
    return PutAutomationValue(m_motorStepsPerTurn, value);
}
HRESULT CDrvLStepStageController::get_MotorStepsPerTurn_Unit(BSTR* value) {
    return GetAutomationText(value, L"steps/turn");
}
HRESULT CDrvLStepStageController::get_AutoWait(LONG* value) {
    return GetAutomationValue(value, LONG(m_autoWait));
}
HRESULT CDrvLStepStageController::put_AutoWait(LONG value) {
    // Any value but 0 makes moves wait for their end and check the position reached.
    return PutAutomationValue(m_autoWait, value != 0);
}
HRESULT CDrvLStepStageController::get_AutoWait_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"True", 1}, {L"False", 0}}); });
}
HRESULT CDrvLStepStageController::get_PosTimeout(LONG* value) {
    return GetAutomationValue(value, m_posTimeout);
}
HRESULT CDrvLStepStageController::put_PosTimeout(LONG value) {
    // A negative value is kept as it is; a waiting move treats it as 0.
    return PutAutomationValue(m_posTimeout, value);
}
HRESULT CDrvLStepStageController::get_PosTimeout_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvLStepStageController::get_StatusPollTime(LONG* value) {
    return GetAutomationValue(value, m_statusPollTime);
}
HRESULT CDrvLStepStageController::put_StatusPollTime(LONG value) {
    return PutAutomationValue(m_statusPollTime, value);
}
HRESULT CDrvLStepStageController::get_StatusPollTime_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvLStepStageController::get_VersionInfo(BSTR* value) {
    return GetAutomationText(value, m_versionInfo);
}
HRESULT CDrvLStepStageController::get_SerialNr(BSTR* value) {
    return GetAutomationText(value, m_serialNr);
}
HRESULT CDrvLStepStageController::get_Speed(double* value) {
    return GetAutomationValue(value, m_speed);
}
HRESULT CDrvLStepStageController::put_Speed(double value) {
    // Only stored. SetUpAxes uses it for axes without a speed of their own, and a SetSpeed for all
    // axes overwrites it.
    return PutAutomationValue(m_speed, value);
}
HRESULT CDrvLStepStageController::get_Speed_Unit(BSTR* value) {
    return GetAutomationText(value, L"r/s");
}
HRESULT CDrvLStepStageController::get_CalibrationSpeed(double* value) {
    return GetAutomationValue(value, m_calibrationSpeed);
}
HRESULT CDrvLStepStageController::put_CalibrationSpeed(double value) {
    return PutAutomationValue(m_calibrationSpeed, std::max(value, kLeastCalibrationSpeed));
}
HRESULT CDrvLStepStageController::get_CalibrationSpeed_Unit(BSTR* value) {
    return GetAutomationText(value, L"r/s");
}
HRESULT CDrvLStepStageController::get_Acceleration(double* value) {
    return GetAutomationValue(value, m_acceleration);
}
HRESULT CDrvLStepStageController::put_Acceleration(double value) {
    return AutomationCall([&] {
        // Stored before it is sent: GetTravelTime calculates with it, and the reference run puts
        // it back after its own acceleration.
        m_acceleration = value;
        if (IsInitialized())
            Locked([&] { return m_library.LS_SetAccel(value, value, value, 0.0); });
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_Acceleration_Unit(BSTR* value) {
    return GetAutomationText(value, L"m/s\u00B2");
}
HRESULT CDrvLStepStageController::get_ActiveAxes(LONG* value) {
    return GetAutomationValue(value, m_axes.ActiveCount());
}
HRESULT CDrvLStepStageController::get_Joystick(LONG* value) {
    // Read once, so that the test and the answer use the same value even if another thread changes
    // the state in between.
    const LONG joystick = m_joystick;
    return GetAutomationValue(value, joystick == -1 ? kJoystickNotAvailable : joystick);
}
HRESULT CDrvLStepStageController::put_Joystick(LONG value) {
    return AutomationCall([&] {
        // Only stores the state and sends nothing. Other values are ignored and still answer S_OK.
        if (value == 0 || value == 1)
            m_joystick = value;
        else if (value == kJoystickNotAvailable)
            m_joystick = -1;
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_Joystick_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value,
                             {{L"Inactive", 0}, {L"Active", 1}, {L"Not available", kJoystickNotAvailable}});
    });
}
HRESULT CDrvLStepStageController::get_InverseStage(LONG* value) {
    return GetAutomationValue(value, LONG(m_inverseStage));
}
HRESULT CDrvLStepStageController::put_InverseStage(LONG value) {
    return AutomationCall([&] {
        // Takes effect at the next initialisation, where 1 selects the driver's own switch search.
        // Values other than 0 and 1 are ignored.
        if (value == 0 || value == 1)
            m_inverseStage = value == 1;
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_InverseStage_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"Yes", 0}, {L"No", 1}}); });
}
HRESULT CDrvLStepStageController::get_CurrentReduction(double* value) {
    return GetAutomationValue(value, m_currentReduction);
}
HRESULT CDrvLStepStageController::put_CurrentReduction(double value) {
    // Only stored; InitializeController sends it before and again after the reference run.
    return PutAutomationValue(m_currentReduction, value);
}
HRESULT CDrvLStepStageController::get_TBMode(LONG* value) {
    return GetAutomationValue(value, m_tbMode);
}
HRESULT CDrvLStepStageController::put_TBMode(LONG value) {
    return AutomationCall([&] {
        SetTBMode(value);
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_TBMode_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value, {{L"0: Off", 0}, {L"1: normal", 1}, {L"2: with factor", 2}});
    });
}
HRESULT CDrvLStepStageController::get_TBFactor(double* value) {
    return GetAutomationValue(value, m_tbFactor);
}
HRESULT CDrvLStepStageController::put_TBFactor(double value) {
    return AutomationCall([&] {
        // The factor is limited on the way, so reading the property back can give another value.
        SetTBFactor(value);
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_BaudRate(LONG* value) {
    return GetAutomationValue(value, m_baudRate);
}
HRESULT CDrvLStepStageController::put_BaudRate(LONG value) {
    return AutomationCall([&] {
        // Sent before it is stored: if the library reports an error, the old rate stays in the
        // field for the next connection.
        if (IsInitialized())
            SendText(CString(platform::Format(std::wstring_view(L"!baud %d\r"), value).c_str()));
        m_baudRate = value;
        return S_OK;
    });
}
HRESULT CDrvLStepStageController::get_BaudRate_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(
            value,
            {{L"9600", 9600}, {L"19200", 19200}, {L"38400", 38400}, {L"57600", 57600}, {L"115200", 115200}});
    });
}
HRESULT CDrvLStepStageController::get_SwitchActive(LONG* value) {
    return GetAutomationValue(value, m_switchActive);
}
HRESULT CDrvLStepStageController::put_SwitchActive(LONG value) {
    // The member pointer tells PutSwitchMask which library call the mask belongs to.
    return PutSwitchMask(m_switchActive, value, &CLStep4::LS_SetSwitchActive);
}
HRESULT CDrvLStepStageController::get_SwitchActive_Choices(VARIANT* value) {
    return AutomationCall([&] {
        // The values are bit masks: 7 has three bits set, and 5 is the same without the bit of
        // value 2, the reference switch.
        return AnswerChoices(
            value, {{L"all active", 7}, {L"non active", 0}, {L"all active without reference switch", 5}});
    });
}
HRESULT CDrvLStepStageController::get_SwitchPolarity(LONG* value) {
    return GetAutomationValue(value, m_switchPolarity);
}
HRESULT CDrvLStepStageController::put_SwitchPolarity(LONG value) {
    return PutSwitchMask(m_switchPolarity, value, &CLStep4::LS_SetSwitchPolarity);
}
HRESULT CDrvLStepStageController::get_SwitchPolarity_Choices(VARIANT* value) {
    return AutomationCall([&] {
        // Uses the same bits as the active mask: 5 leaves the reference switch's bit clear, so
        // that switch alone works on the falling edge.
        return AnswerChoices(
            value, {{L"falling edge", 0}, {L"rising edge", 7}, {L"rising edge, ref switch falling edge", 5}});
    });
}
