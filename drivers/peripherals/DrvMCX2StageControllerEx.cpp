/*
 * Runs a stage of up to three axes on one controller, with the axes configured as child devices.
 * CollectAxes gathers them, the controller is then set up, referenced and measured, and the limits
 * found go into the axis records that later clamping, checks and lookups use. Moves pass through
 * Move, which with AutoWait polls until the controller is idle and then compares each axis with
 * its target. Positions are 0.01 µm units in the program and micrometres on the line; speeds are
 * m/s in the fields and µm/s on the line. The configurable pauses around exchanges come in through
 * the two Before hooks.
 */
#include "drivers/peripherals/DrvMCX2StageControllerEx.h"

#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrvMCX2StageControllerEx, CDrvV24Device, 1)

using lstep::TruncateToLong;

namespace {

// Raise this when Serialize gets a new field, and read that field only from the new version on.
constexpr DWORD kArchiveVersion = 5;
constexpr size_t kMaxActiveAxes = 4;
constexpr LONG kControllerAxes = 3;
constexpr double kUnitsPerMetre = 100000000.0;
constexpr double kMetresPerUnit = 0.00000001;
constexpr double kMicro = 0.000001;
constexpr auto kBusyPoll = std::chrono::milliseconds(15);
constexpr LONG kBusyBit = 1;
// A lower limit the controller reports when it has none.
constexpr LONG kNoLimit = -100100000;
// The automation side shows a missing joystick as 2, while m_joystick holds -1 for it.
constexpr LONG kJoystickNotAvailable = 2;

CString Format(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

namespace mcx2 {

// Picks where an axis goes after its reference runs: as far from the new zero as it stood from the
// old lower limit l0, corrected by offset. With l0 -2000000, p0 1000000, offset 0 and a range of 0
// to 10000000 the distance is 3000000, which is the target.
LONG ReturnTarget(LONG l0, LONG p0, LONG offset, LONG min, LONG max, double firstMin) {
    const LONG span = max - min;
    LONG target = std::min<LONG>(std::labs(std::labs(l0 - p0) + offset), TruncateToLong(0.98 * max));
    // Targets in the outer tenth at either end are replaced by half the upper limit: in a range of
    // 0 to 10000000, a distance of 100000 lies below 1000000 and becomes 5000000. With min 0, a
    // value capped at 98 % is beyond the upper margin too and also ends in the middle.
    if (target < TruncateToLong(min + 0.1 * span) || target > TruncateToLong(max - 0.1 * span))
        target = max / 2;
    // A target of 0 can pass the margins if min is negative. If position and first lower limit
    // also read 0, there is no earlier place to go back to, and the middle is used.
    if (target == 0 && p0 == 0 && firstMin == 0.0)
        target = max / 2;
    return target;
}

} // namespace mcx2

CDrvMCX2StageControllerEx::CDrvMCX2StageControllerEx() {
    OnLinkChanged();
}

void CDrvMCX2StageControllerEx::OnLinkChanged() {
    // The name contains the axes text, so this must run again whenever that text changes, as
    // CollectAxes and Serialize do.
    SetName(L"MCX2 Stage(" + m_axesText + L")");
}

void CDrvMCX2StageControllerEx::OnDeviceRemoved(CDevice* device) {
    // The collection keeps pointers to child devices; the leaving one is dropped from it before
    // the base class deals with the removal.
    m_axes.Forget(device);
    CDrvV24Device::OnDeviceRemoved(device);
}

void CDrvMCX2StageControllerEx::ThrowConfigurationError(int line) const {
    m_axes.ThrowConfigurationError(*this, line);
}

void CDrvMCX2StageControllerEx::ThrowAxisNotValid(LONG axis, int line) const {
    m_axes.ThrowAxisNotValid(axis, line);
}

// The exchanges.

void CDrvMCX2StageControllerEx::BeforeCommand() {
    // Commands are spaced by TestTimeout2 except while m_initialising is set, which covers the
    // part of the set-up after the axis count was checked.
    if (!m_initialising)
        Pause(m_testTimeout2);
}

void CDrvMCX2StageControllerEx::BeforeQueryRead() {
    // Gives the controller time to answer before the read; a slow one gets TestTimeout3 on top
    // unless that is 0.
    Pause(m_testTimeout1);
    if (IsSlowController() && m_testTimeout3 != 0)
        Pause(m_testTimeout3);
}

// Initialisation.

void CDrvMCX2StageControllerEx::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        try {
            CDrvV24Device::Initialize();
            InitializeController();
        } catch (const CLErrorPtr&) {
            // Cleared on failure as well, since otherwise later commands would go out without
            // their pause.
            m_initialising = false;
            throw;
        }
        m_initialising = false;
    });
}

void CDrvMCX2StageControllerEx::CollectAxes() {
    m_axes.Collect(*this, kMaxActiveAxes);
    // Only active axes are initialised; the others stay in the collection untouched.
    for (CDrvAxis* axis : m_axes.Axes()) {
        SAxisSettings settings;
        axis->GetAxisSettings(settings);
        if (settings.Active)
            axis->Initialize();
    }
    // Known only after collecting; the device name is then rebuilt from it.
    m_axesText = m_axes.AxesText();
    OnLinkChanged();
}

// The first identification may fail once; the controller is cleared and asked again.
void CDrvMCX2StageControllerEx::Identify() {
    try {
        SendCommand(L"clear", false);
        m_versionInfo.Empty();
        m_versionInfo = SendQuery(L"identify", 1);
    } catch (const CLErrorPtr&) {
        Pause(1000);
        SendCommand(L"clear", false);
    }
    // Runs after a successful first attempt too, and this second reply is the one kept. An error
    // here is not caught and ends the initialisation.
    m_versionInfo.Empty();
    m_versionInfo = SendQuery(L"identify", 1);
}

std::array<double, 6> CDrvMCX2StageControllerEx::QueryLimits() {
    std::array<double, 6> limits{};
    // Six numbers are required: lower and upper limit for each channel in turn, so channel index k
    // has its pair at 2k and 2k + 1.
    if (platform::Scan(SendQuery(L"getlimit", 3).Str(), L"%lf %lf %lf %lf %lf %lf", &limits[0], &limits[1],
                       &limits[2], &limits[3], &limits[4], &limits[5]) != 6)
        ThrowIncompleteReply(__LINE__);
    return limits;
}

void CDrvMCX2StageControllerEx::SetUpAxes() {
    for (const SAxisSettings& active : m_axes.Active()) {
        CDrvAxis::GetAxisIndex(*this, active.Type);
        // The collection accepts up to four active axes, but a channel outside 1 to 3 is a
        // configuration error.
        if (active.Channel < 1 || active.Channel > kControllerAxes)
            ThrowConfigurationError(__LINE__);
        CString command;
        command.Format(L"1 %d setaxis", int(active.Channel));
        SendCommand(command, false);
        // The pitch is sent a thousand times larger than stored: 0.002 on channel 1 becomes
        // "2.000000 1 setpitch".
        command.Format(L"%lf %d setpitch", active.ThreadPitch * 1000.0, int(active.Channel));
        SendCommand(command, false);
    }
    SendCommand(L"1.0 0 setpitch", false);
}

void CDrvMCX2StageControllerEx::InitializeController() {
    // Comes before any exchange, because the axis count and the channels are needed further down.
    CollectAxes();
    WriteDirect(L"0 mode\r");
    Pause(1000);
    Identify();
    SendCommand(L"3 setdim", false);
    int present[3] = {};
    if (platform::Scan(SendQuery(L"-1 getaxis", 1).Str(), L"%d %d %d", &present[0], &present[1],
                       &present[2]) != 3)
        ThrowIncompleteReply(__LINE__);
    for (const wchar_t* command : {L"1 1 setunit", L"1 2 setunit", L"1 3 setunit", L"1 0 setunit"})
        SendCommand(command, false);
    // The ones in the reply are counted: "1 1 0" needs exactly two active axes in the
    // configuration.
    if (m_axes.ActiveCount() != LONG(std::count(std::begin(present), std::end(present), 1)))
        ThrowConfigurationError(__LINE__);

    // From here on commands skip the TestTimeout2 pause, until Initialize clears the flag.
    m_initialising = true;
    SetUpAxes();
    SetAcceleration(m_acceleration);
    // Reads back what the controller took, so that m_acceleration and the travel times use the
    // real value.
    GetAcceleration();
    for (const wchar_t* format :
         {L"%lf 1 setrmvel", L"%lf 2 setrmvel", L"%lf 1 setcalvel", L"%lf 2 setcalvel"})
        SendCommand(Format(format, m_calibrationSpeed), true);
    // At least 0.001 m/s is sent, so a stored speed of 0 goes out as 1000 µm/s and the stage can
    // still move.
    SendCommand(Format(L"%lf setvel", std::max(m_speed, 0.001) / kMicro), false);

    // Position and limits must be taken before cal, which changes them; they are what the return
    // move is worked out from.
    const Positions before = ReadPositions();
    const std::array<double, 6> first = QueryLimits();
    Positions oldLower{};
    // Even indexes hold the lower limits; micrometres become 0.01 µm units.
    for (size_t k = 0; k < 3; ++k)
        oldLower[k] = TruncateToLong(first[2 * k] * 100.0);
    SendCommand(L"cal", true);
    const Positions calibrated = ReadPositions();
    Positions offset{};
    // The offset stays 0 where the calibrated position is 0 or the controller had no lower limit.
    // With an old limit of -3000 and a calibrated position of -2900 it is 100.
    for (size_t k = 0; k < 3; ++k)
        if (calibrated[k] != 0 && oldLower[k] != kNoLimit)
            offset[k] = calibrated[k] - oldLower[k];
    // The calibrated point becomes zero before the range is measured, so the new limits count from
    // it.
    SetZeroAll();
    SendCommand(L"rm", true);
    // Has to follow rm: only now do the limits describe the travel measured from the new zero.
    const std::array<double, 6> measured = QueryLimits();

    LONG returnX = 0, returnY = 0;
    for (const SAxisSettings& active : m_axes.Active()) {
        // Channels count from 1, so channel 2 takes its limits from measured[2] and measured[3].
        const size_t c = size_t(active.Channel - 1);
        // A changed copy of the whole record is stored, so settings not touched here survive.
        SAxisSettings record = Record(active.Type);
        record.PosDevMin = TruncateToLong(measured[2 * c] * 100.0);
        record.PosDevMax = TruncateToLong(measured[2 * c + 1] * 100.0);
        record.Speed = m_speed;
        // One step is a 40000th of the pitch: 0.002 gives 0.00000005.
        record.StepSize = record.ThreadPitch * 0.000025;
        SetProperties(active.Type, &record);
        // Other axis types get their limits and speed but take no part in the return move.
        if (active.Type != kStageAxisX && active.Type != kStageAxisY)
            continue;
        const size_t k = active.Type == kStageAxisX ? 0 : 1;
        const LONG target = mcx2::ReturnTarget(oldLower[k], before[k], offset[k], record.PosDevMin,
                                               record.PosDevMax, first[2 * k]);
        (active.Type == kStageAxisX ? returnX : returnY) = target;
    }
    // X or Y without an active axis is sent to 0. With AutoWait the call returns after the
    // positions have been checked.
    SetPositionXY(returnX, returnY);
    // A joystick marked as not available (-1) is left alone; an inactive one (0) becomes active
    // here.
    if (m_joystick != -1) {
        SendCommand(L"1 j", true);
        SetJoystickSpeed(m_joystickSpeed);
        m_joystick = 1;
    }
}

// Moves.

CString CDrvMCX2StageControllerEx::MoveCommand(const Positions& positions, const wchar_t* word) const {
    CString command;
    // The word goes last, after its values: 100000 units in X with "move" give "1000.000000
    // 0.000000 0.000000 move".
    command.Format(L"%lf %lf %lf %s", positions[0] * 0.01, positions[1] * 0.01, positions[2] * 0.01, word);
    return command;
}

void CDrvMCX2StageControllerEx::Move(const CString& command, const Targets& targets) {
    try {
        if (m_autoWait) {
            // With AutoWait the command returns early and the waiting is done here, followed by a
            // check of each target; without it, no position is compared.
            SendCommand(command, false);
            WaitForMoveEnd();
            for (const auto& [axis, target] : targets)
                VerifyAxisPosition(axis, target);
        } else {
            SendCommand(command, true);
        }
    } catch (const CLErrorPtr&) {
        // The joystick is switched on again after a failed move as well, before the error goes on
        // to the caller.
        SendCommand(L"1 j", true);
        throw;
    }
    SendCommand(L"1 j", true);
}

void CDrvMCX2StageControllerEx::WaitForMoveEnd() {
    // Held for the whole wait, so that no one else taking this lock can slip an exchange between a
    // status request and its reply.
    std::lock_guard lock(CommandLock());
    // A PosTimeout below one poll still gets one.
    const LONG limit = std::max<LONG>(m_posTimeout / LONG(kBusyPoll.count()), 1);
    // PosTimeout sets a number of polls, not a time: 3000 gives 3000 / 15 = 200. Since every poll
    // also includes two TestTimeout1 pauses and a read, the wait can last longer, and kBusyLimit
    // bounds it by the clock.
    const CStageClock::TimePoint start = Clock().Now();
    for (LONG polls = 0;;) {
        Pause(m_testTimeout1);
        WriteDirect(L"st ");
        Pause(m_testTimeout1);
        CString reply;
        ReadWithTimeout(reply, L"\r\n", 1024, DWORD(m_posTimeout));
        // Only bit 0 counts: a status of 3 is still busy, 2 is done.
        if ((LeadingNumber(reply) & kBusyBit) == 0)
            break;
        Pause(kBusyPoll);
        // Looked at only after a busy reply, so a move that ends in the last poll still succeeds.
        if (++polls >= limit || Clock().Now() - start >= kBusyLimit)
            ThrowBusyTooLong(__LINE__);
    }
    // Being idle does not prove that the move worked, so the controller is asked for an error once
    // the motion is over.
    CheckControllerError(E_PHD_STAGE_TIMEOUT);
}

void CDrvMCX2StageControllerEx::VerifyAxisPosition(LONG axis, LONG target) {
    // A type no child axis has is on no controller axis: there is nothing to check.
    if (!m_axes.Find(axis))
        return;
    Pause(m_testTimeout2);
    const LONG deviation = std::labs(GetPosition(axis) - target);
    // Twice the configured accuracy is tolerated: if it is worth 100 units, a deviation of up to
    // 200 units, or 2 µm, passes in either direction.
    if (deviation <= 2 * ToDevice(Record(axis).PositionAccuracy, axis))
        return;
    SendQuery(L"getlimit", 3);
    SendQuery(L"-1 getsw", 1);
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_STAGE_TIMEOUT, Unit(), __LINE__)
                         ->AddParam(CDrvAxis::GetAxisName(axis)));
}

void CDrvMCX2StageControllerEx::SetPositionXYZ(LONG x, LONG y, LONG z) {
    // The targets are listed by axis type; those without a configured axis are skipped in the
    // check.
    Move(MoveCommand({x, y, z}, L"move"), {{kStageAxisX, x}, {kStageAxisY, y}, {kStageAxisZ, z}});
}

void CDrvMCX2StageControllerEx::SetPositionXY(LONG x, LONG y) {
    CString command;
    command.Format(L"%lf %lf 0 move", x * 0.01, y * 0.01);
    Move(command, {{kStageAxisX, x}, {kStageAxisY, y}});
}

void CDrvMCX2StageControllerEx::SetPosition(LONG axis, LONG position) {
    // The command always carries three coordinates, so the other channels are sent the positions
    // they have now and stay in place.
    Positions positions = ReadPositions();
    if (const LONG channel = Record(axis).Channel; channel >= 1 && channel <= kControllerAxes)
        positions[size_t(channel - 1)] = position;
    Move(MoveCommand(positions, L"move"), {{axis, position}});
}

// Positions.

CDrvMCX2StageControllerEx::Positions CDrvMCX2StageControllerEx::ReadPositions() {
    double micrometres[3] = {};
    if (platform::Scan(SendQuery(L"pos", 1).Str(), L"%lf %lf %lf", &micrometres[0], &micrometres[1],
                       &micrometres[2]) != 3)
        ThrowIncompleteReply(__LINE__);
    Positions positions{};
    // Rounded to the nearest unit for positive values: 250.004 µm gives 25000.4 + 0.5, truncated
    // to 25000.
    for (size_t k = 0; k < 3; ++k)
        positions[k] = TruncateToLong(micrometres[k] * 100.0 + 0.5);
    return positions;
}

void CDrvMCX2StageControllerEx::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    const Positions positions = ReadPositions();
    x = positions[0];
    y = positions[1];
    z = positions[2];
}

void CDrvMCX2StageControllerEx::GetPositionXY(LONG& x, LONG& y) {
    // The controller reports three values in any case; Z is read and dropped.
    LONG z = 0;
    GetPositionXYZ(x, y, z);
}

LONG CDrvMCX2StageControllerEx::GetPosition(LONG axis) {
    const LONG channel = Record(axis).Channel;
    // Checked before the index is formed: channel 0 would wrap round to a huge size_t.
    if (channel < 1 || channel > kControllerAxes)
        ThrowAxisNotValid(axis, __LINE__);
    return ReadPositions()[size_t(channel - 1)];
}

void CDrvMCX2StageControllerEx::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMin(axis); }, x, y, z);
}

void CDrvMCX2StageControllerEx::GetMinPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMin(axis); }, x, y);
}

void CDrvMCX2StageControllerEx::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMax(axis); }, x, y, z);
}

void CDrvMCX2StageControllerEx::GetMaxPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMax(axis); }, x, y);
}

LONG CDrvMCX2StageControllerEx::ToDevice(double physical, LONG) {
    // Truncates without the half that ReadPositions adds: 0.0000012345 m is 123.45 units and
    // becomes 123. The axis is ignored, as all share this unit.
    return TruncateToLong(physical * kUnitsPerMetre);
}

double CDrvMCX2StageControllerEx::ToPhysical(LONG device, LONG) {
    return device * kMetresPerUnit;
}

void CDrvMCX2StageControllerEx::SetZero(LONG axis) {
    // As in SetPosition, the current values fill the other channels, so that only the chosen axis
    // is given a new zero.
    Positions positions = ReadPositions();
    if (const LONG channel = Record(axis).Channel; channel >= 1 && channel <= kControllerAxes)
        positions[size_t(channel - 1)] = 0;
    SendCommand(MoveCommand(positions, L"setpos"), true);
}

void CDrvMCX2StageControllerEx::SetZeroAll() {
    SendCommand(L"0 0 0 setpos", true);
}

// Speeds.

void CDrvMCX2StageControllerEx::SetSpeed(LONG speed) {
    CString command;
    // Takes µm/s and leaves m_speed alone; SetSpeedAll is the way to change both.
    command.Format(L"%d setvel", int(speed));
    SendCommand(command, false);
}

LONG CDrvMCX2StageControllerEx::GetSpeed() {
    int speed = -1;
    platform::Scan(SendQuery(L"getvel", 1).Str(), L"%d", &speed);
    // The line carries µm/s, the field m/s: a reply of 20000 is kept as 0.02.
    m_speed = speed * kMicro;
    return speed;
}

void CDrvMCX2StageControllerEx::SetSpeed(LONG axis, double speed) {
    const SAxisSettings& record = Record(axis);
    // Clamped to the limits of the named axis, then applied to all, since the controller is given
    // a single speed.
    speed = speed < record.SpeedMin ? record.SpeedMin : speed > record.SpeedMax ? record.SpeedMax : speed;
    SetSpeedAll(speed);
}

void CDrvMCX2StageControllerEx::SetSpeedAll(double speed) {
    m_speed = speed;
    SetSpeed(TruncateToLong(speed / kMicro));
}

double CDrvMCX2StageControllerEx::GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) {
    // A fixed 0.36 s, plus three TestTimeout3 pauses on a slow controller: with 80 ms that makes
    // 0.60 s.
    const double overhead = 0.36 + (IsSlowController() ? 3.0 * m_testTimeout3 / 1000.0 : 0.0);
    const double distance = std::fabs(ToPhysical(from, axis) - ToPhysical(to, axis));
    // Zero or negative speeds and accelerations are replaced, so that the divisions below have a
    // usable divisor.
    const double speed = m_speed > 0.0 ? m_speed : 0.005;
    const double acceleration = m_acceleration * kMicro > 0.0 ? m_acceleration * kMicro : 0.1;
    if (distance == 0.0)
        return overhead;
    // The distance used up by speeding up and braking together. At 0.02 m/s and 0.1 m/s² it is
    // 0.004 m.
    const double ramp = speed * speed / acceleration;
    // Longer moves reach full speed: 0.01 m takes 0.006 / 0.02 = 0.3 s at that speed and 0.4 s for
    // both ramps, so 1.06 s with an overhead of 0.36 s.
    if (distance > ramp)
        return overhead + (distance - ramp) / speed + 2.0 * speed / acceleration;
    // Shorter moves brake before full speed is reached: 0.001 m at 0.1 m/s² takes 2 · √0.01 = 0.2
    // s plus the overhead.
    return overhead + 2.0 * std::sqrt(distance / acceleration);
}

void CDrvMCX2StageControllerEx::SetAcceleration(double acceleration) {
    CString command;
    command.Format(L"%.3f setaccel", acceleration);
    SendCommand(command, false);
}

double CDrvMCX2StageControllerEx::GetAcceleration() {
    // Without a number in the reply the kept value is returned. A number of 0 or less is returned
    // as well but not kept.
    double acceleration = m_acceleration;
    if (platform::Scan(SendQuery(L"getaccel", 1).Str(), L"%lf", &acceleration) == 1 && acceleration > 0.0)
        m_acceleration = acceleration;
    return acceleration;
}

// The joystick.

double CDrvMCX2StageControllerEx::GetJoystickSpeed() {
    // The same value that a reply without a number gives below: -1 times one millionth.
    if (m_joystick != 1)
        return -kMicro;
    int speed = -1;
    platform::Scan(SendQuery(L"getjoyspeed", 1).Str(), L"%d", &speed);
    m_joystickSpeed = speed * kMicro;
    return m_joystickSpeed;
}

double CDrvMCX2StageControllerEx::GetJoystickSpeedMin() {
    // Type 0 means that no axis is active, and the result is then -1.0.
    const LONG axis = m_axes.FirstActiveType();
    return axis ? GetSpeedMin(axis) : -1.0;
}

double CDrvMCX2StageControllerEx::GetJoystickSpeedMax() {
    const LONG axis = m_axes.FirstActiveType();
    return axis ? GetSpeedMax(axis) : -1.0;
}

void CDrvMCX2StageControllerEx::SetJoystickSpeed(double speed) {
    const double min = GetJoystickSpeedMin(), max = GetJoystickSpeedMax();
    // Limited to the speed range of the first active axis. m_joystickSpeed is not changed here;
    // GetJoystickSpeed updates it from the controller.
    speed = speed < min ? min : speed > max ? max : speed;
    CString command;
    command.Format(L"%d setjoyspeed", int(TruncateToLong(speed / kMicro)));
    SendCommand(command, false);
}

// Single axes.

void CDrvMCX2StageControllerEx::SetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.StoreSettings(*this, axis, settings);
}

void CDrvMCX2StageControllerEx::GetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.LoadSettings(axis, settings);
}

void CDrvMCX2StageControllerEx::GetAxisStateAndType(LONG index, LONG* type, BOOL* active) {
    m_axes.Describe(*this, index, type, active);
}

void CDrvMCX2StageControllerEx::SelectAxis(LONG axis) {
    m_axes.CheckActive(axis);
}

void CDrvMCX2StageControllerEx::SetAccuracy(LONG axis, double accuracy) {
    // Works on a copy of the record, so the other settings are stored back unchanged.
    SAxisSettings settings = Record(axis);
    settings.PositionAccuracy = accuracy;
    SetProperties(axis, &settings);
}

// The archive.

void CDrvMCX2StageControllerEx::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << LONG(kArchiveVersion);
        CDrvV24Device::Serialize(archive);
        // The fields stand in the order in which versions added them: up to the joystick state in
        // 1, the three pauses in 2, the acceleration in 3, the joystick speed in 4. Loading
        // depends on that order.
        archive << m_calibrationSpeed << m_speed << m_posTimeout << LONG(m_autoWait ? 1 : 0) << m_axesText
                << m_joystick << m_testTimeout1 << m_testTimeout2 << m_testTimeout3 << m_acceleration
                << m_joystickSpeed;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, Unit(), GetName());
    CDrvV24Device::Serialize(archive);
    if (version >= 1) {
        LONG autoWait = 0;
        archive >> m_calibrationSpeed >> m_speed >> m_posTimeout >> autoWait >> m_axesText >> m_joystick;
        m_autoWait = autoWait != 0;
    }
    if (version >= 2)
        archive >> m_testTimeout1 >> m_testTimeout2 >> m_testTimeout3;
    if (version >= 3)
        archive >> m_acceleration;
    if (version >= 4)
        archive >> m_joystickSpeed;
    // Version 5 added no field. It marks archives whose TestTimeout3 counts; in older ones the
    // value is read to keep the position in the archive and then replaced by 80.
    if (version < 5)
        m_testTimeout3 = 80;
    // The acceleration of a version 3 archive is read but replaced by 50000 µm/s², which is 0.05
    // m/s²; from version 4 on it is kept.
    if (version == 3)
        m_acceleration = 50000.0;
    // The axes text has just been loaded, and the device name is built from it.
    if (version >= 1)
        OnLinkChanged();
}

// IDrvMCX2StageControllerEx.

HRESULT CDrvMCX2StageControllerEx::get_AutoWait(LONG* value) {
    return GetAutomationValue(value, LONG(m_autoWait));
}
HRESULT CDrvMCX2StageControllerEx::put_AutoWait(LONG value) {
    return PutAutomationValue(m_autoWait, value != 0);
}
HRESULT CDrvMCX2StageControllerEx::get_AutoWait_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"True", 1}, {L"False", 0}}); });
}
HRESULT CDrvMCX2StageControllerEx::get_PosTimeout(LONG* value) {
    return GetAutomationValue(value, m_posTimeout);
}
HRESULT CDrvMCX2StageControllerEx::put_PosTimeout(LONG value) {
    return PutAutomationValue(m_posTimeout, value);
}
HRESULT CDrvMCX2StageControllerEx::get_PosTimeout_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvMCX2StageControllerEx::get_StatusPollTime(LONG* value) {
    return GetAutomationValue(value, m_statusPollTime);
}
HRESULT CDrvMCX2StageControllerEx::put_StatusPollTime(LONG value) {
    return PutAutomationValue(m_statusPollTime, value);
}
HRESULT CDrvMCX2StageControllerEx::get_StatusPollTime_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvMCX2StageControllerEx::get_VersionInfo(BSTR* value) {
    // The text kept by Identify, without an exchange; reading it before the first initialisation
    // is possible.
    return GetAutomationText(value, m_versionInfo);
}
HRESULT CDrvMCX2StageControllerEx::get_Speed(double* value) {
    return GetAutomationValue(value, m_speed);
}
HRESULT CDrvMCX2StageControllerEx::put_Speed(double value) {
    // Only stored and sent at the next initialisation, unlike JoystickSpeed and Acceleration,
    // which reach an initialised controller at once.
    return PutAutomationValue(m_speed, value);
}
HRESULT CDrvMCX2StageControllerEx::get_Speed_Unit(BSTR* value) {
    return GetAutomationText(value, L"m/s");
}
HRESULT CDrvMCX2StageControllerEx::get_CalibrationSpeed(double* value) {
    return GetAutomationValue(value, m_calibrationSpeed);
}
HRESULT CDrvMCX2StageControllerEx::put_CalibrationSpeed(double value) {
    return PutAutomationValue(m_calibrationSpeed, value);
}
HRESULT CDrvMCX2StageControllerEx::get_CalibrationSpeed_Unit(BSTR* value) {
    return GetAutomationText(value, L"r/s");
}
HRESULT CDrvMCX2StageControllerEx::get_JoystickSpeed(double* value) {
    // Asks the controller only when initialised; before that the stored value is the answer.
    return AutomationCall([&] {
        *value = IsInitialized() ? GetJoystickSpeed() : m_joystickSpeed;
        return S_OK;
    });
}
HRESULT CDrvMCX2StageControllerEx::put_JoystickSpeed(double value) {
    return AutomationCall([&] {
        // Stored first, so that a value set before initialisation is used by it. When initialised,
        // the value is clamped, sent and, with the joystick active, overwritten by what the
        // controller reports.
        m_joystickSpeed = value;
        if (IsInitialized()) {
            SetJoystickSpeed(value);
            GetJoystickSpeed();
        }
        return S_OK;
    });
}
HRESULT CDrvMCX2StageControllerEx::get_JoystickSpeed_Unit(BSTR* value) {
    return GetAutomationText(value, L"m/s");
}
HRESULT CDrvMCX2StageControllerEx::get_Acceleration(double* value) {
    return AutomationCall([&] {
        *value = IsInitialized() ? GetAcceleration() : m_acceleration;
        return S_OK;
    });
}
HRESULT CDrvMCX2StageControllerEx::put_Acceleration(double value) {
    return AutomationCall([&] {
        // Kept for the next initialisation in any case; an initialised controller gets it now, and
        // a positive reply replaces it.
        m_acceleration = value;
        if (IsInitialized()) {
            SetAcceleration(value);
            GetAcceleration();
        }
        return S_OK;
    });
}
HRESULT CDrvMCX2StageControllerEx::get_Acceleration_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B5m/s\u00B2");
}
HRESULT CDrvMCX2StageControllerEx::get_ActiveAxes(LONG* value) {
    return GetAutomationValue(value, m_axes.ActiveCount());
}
HRESULT CDrvMCX2StageControllerEx::get_Joystick(LONG* value) {
    return GetAutomationValue(value, m_joystick == -1 ? kJoystickNotAvailable : m_joystick);
}
HRESULT CDrvMCX2StageControllerEx::put_Joystick(LONG value) {
    // Sends nothing: the choice takes effect at the next initialisation. Values other than 0, 1
    // and 2 are ignored and still answered with S_OK.
    if (value == 0 || value == 1)
        m_joystick = value;
    else if (value == kJoystickNotAvailable)
        m_joystick = -1;
    return S_OK;
}
HRESULT CDrvMCX2StageControllerEx::get_Joystick_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value,
                             {{L"Inactive", 0}, {L"Active", 1}, {L"Not available", kJoystickNotAvailable}});
    });
}
// The three pauses are in milliseconds: the first before replies are read and around status polls,
// the second before commands and the position check, the third extra for slow controllers.
HRESULT CDrvMCX2StageControllerEx::get_TestTimeout1(LONG* value) {
    return GetAutomationValue(value, m_testTimeout1);
}
HRESULT CDrvMCX2StageControllerEx::put_TestTimeout1(LONG value) {
    return PutAutomationValue(m_testTimeout1, value);
}
HRESULT CDrvMCX2StageControllerEx::get_TestTimeout2(LONG* value) {
    return GetAutomationValue(value, m_testTimeout2);
}
HRESULT CDrvMCX2StageControllerEx::put_TestTimeout2(LONG value) {
    return PutAutomationValue(m_testTimeout2, value);
}
HRESULT CDrvMCX2StageControllerEx::get_TestTimeout3(LONG* value) {
    return GetAutomationValue(value, m_testTimeout3);
}
HRESULT CDrvMCX2StageControllerEx::put_TestTimeout3(LONG value) {
    return PutAutomationValue(m_testTimeout3, value);
}
