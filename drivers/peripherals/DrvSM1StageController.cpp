/*
 * Drives a three-axis stage with short text commands, each addressed to a controller axis by its
 * number, and serves Z as a focus drive as well. Moves to a position go through MoveAxis, which
 * polls for arrival itself while m_autoWait is set; position reads go through QueryPosition.
 * Positions and travel limits are in controller steps, and ToDevice and ToPhysical convert them
 * with the pitch of the axis. Initialize has to come first, since it starts the serial device and
 * references X if the controller asks for it. The automation members and the archive work on the
 * same settings as the moves.
 */
#include "drivers/peripherals/DrvSM1StageController.h"

#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cstdlib>

// The 1 here is the schema number of the class; the layout of the fields follows kArchiveVersion,
// which Serialize writes itself.
IMPLEMENT_SERIAL(CDrvSM1StageController, CDrvV24Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSM1StageController";
constexpr DWORD kArchiveVersion = 2;
constexpr double kDefaultPitch = 0.5;
constexpr double kStepsPerTurn = 5000.0;
// Both waiting loops split m_motorTimeOut into this many pauses, so the default 15000 ms gives 20
// pauses of 750 ms.
constexpr int kPolls = 20;
constexpr double kMicrometre = 0.000001;

// Records the error and hands it back, so that the caller can add parameters before throwing it.
CLMessageBase* Critical(DWORD code, int line) {
    return CLMessageManager::GetInstance()->AddErrorCritical(code, kUnit, line);
}

} // namespace

CDrvSM1StageController::CDrvSM1StageController() {
    // A virtual call in a constructor runs this class's version, so a derived override does not
    // take part here.
    OnLinkChanged();
}

void CDrvSM1StageController::OnLinkChanged() {
    SetName(L"Luigs&Neumann Stage Controller");
}

// Maps a stage axis to the number used in the commands; 0 stands for an unknown axis and has to be
// tested before it serves as an index.
LONG CDrvSM1StageController::ControllerAxis(LONG axis) {
    switch (axis) {
    case kStageAxisX:
        return 1;
    case kStageAxisY:
        return 2;
    case kStageAxisZ:
        return 3;
    default:
        return 0;
    }
}

double CDrvSM1StageController::Pitch(LONG axis) const {
    const LONG controllerAxis = ControllerAxis(axis);
    // Controller axes count from 1 and the array from 0; an unknown axis gets the default pitch
    // instead of an index of -1.
    return controllerAxis == 0 ? kDefaultPitch : m_pitch[size_t(controllerAxis - 1)];
}

// Initialisation.

void CDrvSM1StageController::Initialize() {
    InitializeOrFail([this] {
        // A repeated call ends here, so a running device is not referenced a second time.
        if (IsInitialized())
            return;
        // The serial device has to be up before the probe, which exchanges commands over it.
        CDrvV24Device::Initialize();
        ProbeAndReferenceX();
    });
}

// Only X is asked for its state; a reference run is made when it asks for one.
void CDrvSM1StageController::ProbeAndReferenceX() {
    const LONG channel = ControllerAxis(kStageAxisX);
    CString address;
    address.Format(L"#%d", channel);
    CString reply = SendFormatted(L"#%d?Z", channel);
    // A reply that does not carry the address asked for, such as #1, counts as a status error,
    // even when it is empty.
    if (reply.Find(address) < 0)
        throw CLErrorPtr(Critical(E_PHD_STAGESTATUSERROR, __LINE__)->AddParam(GetName()));
    // Without an H in the reply no reference run is wanted and the probe is done.
    if (reply.Find(L'H') < 0)
        return;
    reply = SendFormatted(L"#%d!HR%s", channel, SpeedLetter());
    // An M in the reply keeps the loop going. After 20 pauses with M still there the run times
    // out, so the limit is m_motorTimeOut plus the time of the exchanges.
    for (int query = 0; reply.Find(L'M') >= 0; ++query) {
        if (query == kPolls)
            throw CLErrorPtr(Critical(E_PHD_STAGE_TIMEOUT, __LINE__));
        // The division is between integers: a timeout below 20 ms gives pauses of 0 and the
        // queries follow each other at once.
        Pause(std::chrono::milliseconds(m_motorTimeOut / kPolls));
        reply = SendFormatted(L"#%d?Z", channel);
    }
}

// Conversions.

LONG CDrvSM1StageController::ToDevice(double physical, LONG axis) {
    // Physical values are in metres and the pitch in millimetres, hence the 0.001. With a pitch of
    // 0.5, 0.001 m is 2 turns or 10000 steps; a fraction of a step is cut off.
    return lstep::TruncateToLong(physical / (Pitch(axis) * 0.001) * kStepsPerTurn);
}

double CDrvSM1StageController::ToPhysical(LONG device, LONG axis) {
    // The inverse of ToDevice: 10000 steps at a pitch of 0.5 give 0.001 m, so one step is 0.1
    // micrometres.
    return Pitch(axis) * 0.001 * device * (1.0 / kStepsPerTurn);
}

// Positions and moves.

std::optional<LONG> CDrvSM1StageController::QueryPosition(LONG axis) {
    // An empty result means that the reply held no position; callers choose between an error, the
    // old value and 0.
    return framedstage::ParsePosition(SendFormatted(L"#%d?P", ControllerAxis(axis)));
}

LONG CDrvSM1StageController::ReadPosition(LONG axis) {
    const std::optional<LONG> position = QueryPosition(axis);
    if (!position)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_V24_COMMUNICATION, kUnit, __LINE__)
                             ->AddParam(GetName()));
    return *position;
}

// The position goes out as given, without a comparison with the travel limits. With m_autoWait off
// the method returns once the command is sent, while the axis may still be moving.
void CDrvSM1StageController::MoveAxis(LONG position, LONG axis) {
    const LONG channel = ControllerAxis(axis);
    SendFormatted(L"#%d!A", channel);
    // For X at fast speed the command is #1!GF followed by the position text.
    SendFormatted(L"#%d!G%s%s", channel, SpeedLetter(), framedstage::PositionText(position));
    if (m_autoWait)
        WaitForArrival(position, axis);
}

// Uses ReadPosition and not QueryPosition, so a reply without a position ends the wait with a
// communication error instead of being taken for a place.
void CDrvSM1StageController::WaitForArrival(LONG target, LONG axis) {
    // The accuracy is cut to whole steps before it is doubled: 1.05 micrometres at a pitch of 0.5
    // is 10.5 steps, cut to 10, which allows 20 steps either way.
    const LONG tolerance = 2 * ToDevice(m_motorPosAccuracy, axis);
    LONG position = ReadPosition(axis);
    // The position is read once before the first pause, so a move that is already within tolerance
    // costs no waiting.
    for (int wait = 0; std::labs(position - target) > tolerance; ++wait) {
        if (wait == kPolls) {
            const LONG controllerAxis = ControllerAxis(axis);
            // Names the axis in the message: controller axis 2 gives Y, an unknown axis an empty
            // text.
            const CString letter =
                controllerAxis == 0 ? CString() : CString(std::wstring(1, L"XYZ"[controllerAxis - 1]));
            throw CLErrorPtr(Critical(E_PHD_STAGE_TIMEOUT, __LINE__)->AddParam(letter));
        }
        Pause(std::chrono::milliseconds(m_motorTimeOut / kPolls));
        position = ReadPosition(axis);
    }
}

void CDrvSM1StageController::SetPositionXYZ(LONG x, LONG y, LONG z) {
    SetPositionXY(x, y);
    MoveAxis(z, kStageAxisZ);
}

void CDrvSM1StageController::SetPositionXY(LONG x, LONG y) {
    // The axes run one after the other: with m_autoWait set Y starts only after X has arrived, and
    // an error on X leaves Y where it is.
    MoveAxis(x, kStageAxisX);
    MoveAxis(y, kStageAxisY);
}

void CDrvSM1StageController::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    GetPositionXY(x, y);
    // The caller's own value is the fallback, so z should hold something meaningful before the
    // call.
    z = QueryPosition(kStageAxisZ).value_or(z);
}

void CDrvSM1StageController::GetPositionXY(LONG& x, LONG& y) {
    x = QueryPosition(kStageAxisX).value_or(x);
    y = QueryPosition(kStageAxisY).value_or(y);
}

void CDrvSM1StageController::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    x = m_posMin[0];
    y = m_posMin[1];
    z = m_posMin[2];
}

void CDrvSM1StageController::GetMinPositionXY(LONG& x, LONG& y) {
    x = m_posMin[0];
    y = m_posMin[1];
}

void CDrvSM1StageController::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    x = m_posMax[0];
    y = m_posMax[1];
    z = m_posMax[2];
}

void CDrvSM1StageController::GetMaxPositionXY(LONG& x, LONG& y) {
    x = m_posMax[0];
    y = m_posMax[1];
}

void CDrvSM1StageController::GetSpeedRange(LONG& min, LONG& max) {
    SendCommand(L"?F");
    // The range is fixed and does not depend on the reply to the query above.
    min = 1;
    max = 2000000;
}

// The focus drive.

LONG CDrvSM1StageController::SetPosition(LONG target, bool, bool) {
    MoveAxis(target, kStageAxisZ);
    return target;
}

LONG CDrvSM1StageController::GetPosition() {
    LONG z = 0;
    // No error is raised for a reply without a position; the result is then 0, which is also a
    // valid position.
    return QueryPosition(kStageAxisZ).value_or(z);
}

LONG CDrvSM1StageController::MoveRelative(LONG step) {
    // The step counts from the position read now, not from the last target: at 998 after a move to
    // 1000, a step of 10 goes to 1008.
    return SetPosition(GetPosition() + step, false, true);
}

// The archive.

void CDrvSM1StageController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // Order matters: version, serial part, travel, then the version 2 settings. The loading
        // half below has to read the same sequence with the same types.
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        // X's lower limit goes out twice; the reader takes the second.
        archive << m_posMax[0] << m_posMax[1] << m_posMax[2] << m_posMin[0] << m_posMin[0] << m_posMin[1]
                << m_posMin[2];
        archive << LONG(m_autoWait ? 1 : 0) << m_motorTimeOut << m_motorPosAccuracy << m_pitch[0]
                << m_pitch[1] << m_pitch[2];
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    // Older archives end early, here and after the travel; fields they lack keep the values they
    // had before loading.
    if (version == 0)
        return;
    archive >> m_posMax[0] >> m_posMax[1] >> m_posMax[2] >> m_posMin[0] >> m_posMin[0] >> m_posMin[1] >>
        m_posMin[2];
    if (version < 2)
        return;
    // The flag is archived as a LONG, so it is read into one and any value but 0 turns waiting on.
    LONG autoWait = 0;
    archive >> autoWait >> m_motorTimeOut >> m_motorPosAccuracy >> m_pitch[0] >> m_pitch[1] >> m_pitch[2];
    m_autoWait = autoWait != 0;
}

// IDrvSM1StageController.

HRESULT CDrvSM1StageController::get_XPosMaxDev(LONG* value) {
    return GetAutomationValue(value, m_posMax[0]);
}
HRESULT CDrvSM1StageController::put_XPosMaxDev(LONG value) {
    return PutAutomationValue(m_posMax[0], value);
}
HRESULT CDrvSM1StageController::get_YPosMaxDev(LONG* value) {
    return GetAutomationValue(value, m_posMax[1]);
}
HRESULT CDrvSM1StageController::put_YPosMaxDev(LONG value) {
    return PutAutomationValue(m_posMax[1], value);
}
HRESULT CDrvSM1StageController::get_ZPosMaxDev(LONG* value) {
    return GetAutomationValue(value, m_posMax[2]);
}
HRESULT CDrvSM1StageController::put_ZPosMaxDev(LONG value) {
    return PutAutomationValue(m_posMax[2], value);
}
HRESULT CDrvSM1StageController::get_XPosMinDev(LONG* value) {
    return GetAutomationValue(value, m_posMin[0]);
}
HRESULT CDrvSM1StageController::put_XPosMinDev(LONG value) {
    return PutAutomationValue(m_posMin[0], value);
}
HRESULT CDrvSM1StageController::get_YPosMinDev(LONG* value) {
    return GetAutomationValue(value, m_posMin[1]);
}
HRESULT CDrvSM1StageController::put_YPosMinDev(LONG value) {
    return PutAutomationValue(m_posMin[1], value);
}
HRESULT CDrvSM1StageController::get_ZPosMinDev(LONG* value) {
    return GetAutomationValue(value, m_posMin[2]);
}
HRESULT CDrvSM1StageController::put_ZPosMinDev(LONG value) {
    return PutAutomationValue(m_posMin[2], value);
}
HRESULT CDrvSM1StageController::get_AutoWait(LONG* value) {
    return GetAutomationValue(value, LONG(m_autoWait));
}
HRESULT CDrvSM1StageController::put_AutoWait(LONG value) {
    return PutAutomationValue(m_autoWait, value != 0);
}
HRESULT CDrvSM1StageController::get_AutoWait_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"True", 1}, {L"False", 0}}); });
}
HRESULT CDrvSM1StageController::get_MotorTimeOut(LONG* value) {
    return GetAutomationValue(value, m_motorTimeOut);
}
HRESULT CDrvSM1StageController::put_MotorTimeOut(LONG value) {
    // In milliseconds for the whole wait; it limits arrival in WaitForArrival and the reference
    // run alike.
    return PutAutomationValue(m_motorTimeOut, value);
}
HRESULT CDrvSM1StageController::get_MotorTimeOut_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvSM1StageController::get_MotorPosAccuracy(double* value) {
    return GetAutomationValue(value, m_motorPosAccuracy * 1000000.0);
}
HRESULT CDrvSM1StageController::put_MotorPosAccuracy(double value) {
    // Automation works in micrometres and the member in metres: 0.1 is stored as 0.0000001, and
    // the getter multiplies by 1000000 to undo it.
    return PutAutomationValue(m_motorPosAccuracy, value * kMicrometre);
}
HRESULT CDrvSM1StageController::get_MotorPosAccuracy_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B1\u00B5m");
}
HRESULT CDrvSM1StageController::get_XMotorThreadPitch(double* value) {
    return GetAutomationValue(value, m_pitch[0]);
}
HRESULT CDrvSM1StageController::put_XMotorThreadPitch(double value) {
    // A new pitch changes the conversions and the arrival tolerance of the axis from the next call
    // on; the travel limits are held in steps and keep their numbers.
    return PutAutomationValue(m_pitch[0], value);
}
HRESULT CDrvSM1StageController::get_XMotorThreadPitch_Unit(BSTR* value) {
    return GetAutomationText(value, L"mm");
}
HRESULT CDrvSM1StageController::get_YMotorThreadPitch(double* value) {
    return GetAutomationValue(value, m_pitch[1]);
}
HRESULT CDrvSM1StageController::put_YMotorThreadPitch(double value) {
    return PutAutomationValue(m_pitch[1], value);
}
HRESULT CDrvSM1StageController::get_YMotorThreadPitch_Unit(BSTR* value) {
    return GetAutomationText(value, L"mm");
}
HRESULT CDrvSM1StageController::get_ZMotorThreadPitch(double* value) {
    return GetAutomationValue(value, m_pitch[2]);
}
HRESULT CDrvSM1StageController::put_ZMotorThreadPitch(double value) {
    return PutAutomationValue(m_pitch[2], value);
}
HRESULT CDrvSM1StageController::get_ZMotorThreadPitch_Unit(BSTR* value) {
    return GetAutomationText(value, L"mm");
}
