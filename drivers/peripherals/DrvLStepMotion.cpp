// The LStep stage driver's moves, positions, speeds, axis settings and joystick.

#include "drivers/peripherals/DrvLStepStageController.h"
#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cmath>

using namespace lstep;

namespace {

constexpr double kMaximumTurnsPerSecond = 30.0;
// Stands in, like the acceleration below it, for a value that is not positive in GetTravelTime,
// which divides by both.
constexpr double kLeastSpeed = 0.005;
constexpr double kLeastAcceleration = 0.1;
constexpr double kJoystickScale = 1000000.0;
// Move kinds: both XY axes, all three, and a single controller axis (3 + its number).
constexpr LONG kMoveXY = 2;
constexpr LONG kMoveXYZ = 3;

// The bounds may come in either order: std::clamp is undefined when the lower one exceeds the
// upper, so they are sorted first.
double Limited(double value, double bound1, double bound2) {
    return std::clamp(value, std::min(bound1, bound2), std::max(bound1, bound2));
}

} // namespace

// Conversions and ranges.

LONG CDrvLStepStageController::ToDevice(double physical, LONG axis) {
    // The fraction of a step is cut off: 2.75 at a step size of 0.5 is 5.5 steps and becomes 5.
    return TruncateToLong(physical / Record(axis).StepSize);
}

double CDrvLStepStageController::ToPhysical(LONG device, LONG axis) {
    return device * Record(axis).StepSize;
}

void CDrvLStepStageController::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMin(axis); }, x, y, z);
}

void CDrvLStepStageController::GetMinPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMin(axis); }, x, y);
}

void CDrvLStepStageController::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMax(axis); }, x, y, z);
}

void CDrvLStepStageController::GetMaxPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMax(axis); }, x, y);
}

LONG CDrvLStepStageController::GetPositionMin(LONG axis) {
    return Record(axis).PosDevMin;
}

LONG CDrvLStepStageController::GetPositionMax(LONG axis) {
    return Record(axis).PosDevMax;
}

// Moves.

void CDrvLStepStageController::SetPositionXYZ(LONG x, LONG y, LONG z) {
    // The targets are in controller order, so x goes to controller axis 1, y to 2 and z to 3. The
    // checks name axis types instead and are read only by a waiting move.
    MakeMove({kMoveXYZ,
              {double(x), double(y), double(z)},
              {{kStageAxisX, x}, {kStageAxisY, y}, {kStageAxisZ, z}},
              L"xyz-Axis"});
}

void CDrvLStepStageController::SetPositionXY(LONG x, LONG y) {
    MakeMove({kMoveXY, {double(x), double(y), 0.0}, {{kStageAxisX, x}, {kStageAxisY, y}}, L"xy-Axis"});
}

void CDrvLStepStageController::SetPosition(LONG axis, LONG position) {
    const LONG channel = ControllerAxisOf(axis, __LINE__);
    // For an axis on channel 2 the kind is 5 and the position goes into targets[1].
    // ControllerAxisOf has already raised for an axis without a controller channel.
    SMove move{kMoveXYZ + channel, {}, {{axis, position}}, CDrvAxis::GetAxisName(axis)};
    move.targets[size_t(channel - 1)] = position;
    MakeMove(move);
}

void CDrvLStepStageController::MakeMove(const SMove& move) {
    EnableJoystick(0);
    try {
        if (m_autoWait)
            MakeWaitingMove(move);
        else
            MakeDirectMove(move);
    } catch (const CLErrorPtr&) {
        try {
            EnableJoystick(1);
        } catch (const CLErrorPtr&) {
            // Already in the error list; the move's error is the one to pass on.
        }
        // The inner handler has ended by now, so this passes on the move's error and not one
        // raised by the joystick call.
        throw;
    }
    EnableJoystick(1);
}

// Runs the move on a thread of its own, so that this one can give up after the time-out and stop
// the axes. The request and its result pass through m_request under m_requestLock; m_moveDone
// tells that the result is there.
void CDrvLStepStageController::MakeWaitingMove(const SMove& move) {
    const auto timeout = [&](int line) {
        return CLErrorPtr(CLMessageManager::GetInstance()
                              ->AddErrorCritical(E_PHD_STAGE_TIMEOUT, kUnit, line)
                              ->AddParam(move.parameter));
    };
    const bool idle = WaitMoveThreadIdle();
    {
        std::lock_guard lock(m_requestLock);
        m_request.targets = move.targets;
        m_request.kind = move.kind;
    }
    if (!idle)
        throw timeout(__LINE__);
    // Reset comes before the start: the other way round, a move that ends at once would have its
    // signal wiped, and the wait would run into the time-out.
    m_moveDone.Reset();
    StartMoveThread();
    if (!m_moveDone.WaitFor(std::chrono::milliseconds(std::max<LONG>(m_posTimeout, 0)))) {
        // Called without the controller lock, which the move thread holds until its move ends. The
        // thread is not joined here: the next waiting move first waits for it to become idle.
        m_library.LS_StopAxes();
        std::this_thread::sleep_for(m_timings.stopSettle);
        throw timeout(__LINE__);
    }
    int32_t result = 0;
    {
        std::lock_guard lock(m_requestLock);
        result = m_request.result;
    }
    ReportLibraryResult(result, true, __LINE__);
    for (const auto& [axis, target] : move.checks)
        VerifyAxisPosition(axis, target);
}

// Works on the calling thread with the wait flag off: there is no time-out and no check of the
// position reached, only of the library's answer to the call.
void CDrvLStepStageController::MakeDirectMove(const SMove& move) {
    ReportLibraryResult(Locked([&] { return CallMove(move.kind, move.targets, false); }), true, __LINE__);
}

int32_t CDrvLStepStageController::CallMove(LONG kind, const std::array<double, kControllerAxes>& targets,
                                           bool wait) {
    const auto [x, y, z] = targets;
    switch (kind) {
    case kMoveXY:
        return m_library.LS_MoveAbs(x, y, 0.0, 0.0, wait);
    case kMoveXYZ:
        return m_library.LS_MoveAbs(x, y, z, 0.0, wait);
    // Kinds 4 to 6 are controller axes 1 to 3: kind 5 moves axis 2 to targets[1]. An unknown kind
    // moves nothing and answers 0, which counts as success.
    case kMoveXYZ + 1:
    case kMoveXYZ + 2:
    case kMoveXYZ + 3:
        return m_library.LS_MoveAbsSingleAxis(kind - kMoveXYZ, targets[size_t(kind - kMoveXYZ - 1)], wait);
    default:
        return 0;
    }
}

bool CDrvLStepStageController::WaitMoveThreadIdle() {
    std::unique_lock lock(m_requestLock);
    return m_requestIdle.wait_for(lock, m_timings.moveThreadIdle, [&] { return !m_request.busy; });
}

void CDrvLStepStageController::StartMoveThread() {
    {
        // The flag is set here and not only by the thread, so that the thread counts as busy
        // before it gets to run.
        std::lock_guard lock(m_requestLock);
        m_request.busy = true;
    }
    // The previous thread has cleared the busy flag: it is ending.
    if (m_moveThread.joinable())
        m_moveThread.join();
    // Assigning to a thread object that is still joinable would end the program, so the join above
    // must come first.
    m_moveThread = std::thread([this] { MoveThread(); });
}

void CDrvLStepStageController::MoveThread() {
    platform::SetThreadName("StageMoveThread");
    platform::SetCurrentThreadIdlePriority();
    SMoveRequest request;
    {
        std::lock_guard lock(m_requestLock);
        m_request.busy = true;
        request = m_request;
    }
    int32_t result = 0;
    bool moved = true;
    // An exception that leaves a thread function ends the program, so the error of a lock not had
    // must stop here.
    try {
        LockController();
        result = CallMove(request.kind, request.targets, true);
        UnlockController();
    } catch (const CLErrorPtr&) {
        // The lock was not had: the error is in the list, and the caller's wait ends at its time-out.
        moved = false;
    }
    {
        std::lock_guard lock(m_requestLock);
        m_request.result = result;
        m_request.busy = false;
    }
    m_requestIdle.notify_all();
    // After a failed lock the result is still 0, which would read as success; without the signal
    // the caller does not get as far as reading it.
    if (moved)
        m_moveDone.Set();
}

void CDrvLStepStageController::StopAndJoinMoveThread() {
    if (!m_moveThread.joinable())
        return;
    bool busy = false;
    {
        std::lock_guard lock(m_requestLock);
        busy = m_request.busy;
    }
    // Stopping the axes is meant to make a running move return early, so that the join does not
    // last for the rest of the travel.
    if (busy)
        m_library.LS_StopAxes();
    m_moveThread.join();
}

void CDrvLStepStageController::VerifyAxisPosition(LONG axis, LONG target) {
    // The subtraction is done in 64 bits, since the difference of two LONG positions can exceed a
    // LONG.
    const int64_t deviation = std::llabs(int64_t(GetPosition(axis)) - target);
    // An accuracy of 0.5 at a step size of 0.125 is 4 steps, so a deviation of 8 passes and 9
    // raises. An accuracy below one step becomes 0 and asks for the exact position.
    const int64_t tolerance = ToDevice(Record(axis).PositionAccuracy, axis);
    if (deviation > 2 * tolerance)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_PHD_STAGE_TIMEOUT, kUnit, __LINE__)
                             ->AddParam(CDrvAxis::GetAxisName(axis)));
}

// Positions: a move thread holds the lock for its whole move, so reads only try it and answer the
// last positions while it is busy.

void CDrvLStepStageController::ReadPositions() {
    if (!TryLockController())
        return;
    double x = 0.0, y = 0.0, z = 0.0, a = 0.0;
    const int32_t result = m_library.LS_GetPos(&x, &y, &z, &a);
    // Unlocked before the result is reported, because the report throws on an error and the lock
    // would stay held. The last positions change only after a good read.
    UnlockController();
    ReportLibraryResult(result, false, __LINE__);
    m_lastPosition[0] = TruncateToLong(x);
    m_lastPosition[1] = TruncateToLong(y);
    m_lastPosition[2] = TruncateToLong(z);
}

void CDrvLStepStageController::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ReadPositions();
    x = m_lastPosition[0];
    y = m_lastPosition[1];
    z = m_lastPosition[2];
}

void CDrvLStepStageController::GetPositionXY(LONG& x, LONG& y) {
    ReadPositions();
    x = m_lastPosition[0];
    y = m_lastPosition[1];
}

LONG CDrvLStepStageController::GetPosition(LONG axis) {
    const LONG channel = Record(axis).Channel;
    if (!IsControllerAxis(channel))
        return 0;
    const size_t index = size_t(channel - 1);
    if (!TryLockController())
        return m_lastPosition[index];
    double position = 0.0;
    const int32_t result = m_library.LS_GetPosSingleAxis(channel, &position);
    UnlockController();
    ReportLibraryResult(result, false, __LINE__);
    m_lastPosition[index] = TruncateToLong(position);
    return m_lastPosition[index];
}

void CDrvLStepStageController::SetZero(LONG axis) {
    const LONG channel = ControllerAxisOf(axis, __LINE__);
    // The library sets all positions in one call, so the others are read first and written back
    // unchanged: 10, 20, 30 with channel 2 is written as 10, 0, 30.
    std::array<double, 4> values{};
    ReportLibraryResult(
        Locked([&] { return m_library.LS_GetPos(&values[0], &values[1], &values[2], &values[3]); }), false,
        __LINE__);
    values[size_t(channel - 1)] = 0.0;
    ReportLibraryResult(
        Locked([&] { return m_library.LS_SetPos(values[0], values[1], values[2], values[3]); }), false,
        __LINE__);
}

void CDrvLStepStageController::SetZeroAll() {
    Locked([&] { return m_library.LS_SetPos(0.0, 0.0, 0.0, 0.0); });
}

// Speeds.

void CDrvLStepStageController::SetSpeed(LONG speed) {
    if (m_motorStepsPerTurn <= 0)
        ThrowConfigurationError(__LINE__);
    // With 40000 steps per turn, a speed of 100000 becomes 2.5 turns per second; 2000000 would be
    // 50 and is cut to 30.
    const double turns = std::min(double(speed) / m_motorStepsPerTurn, kMaximumTurnsPerSecond);
    ReportLibraryResult(Locked([&] { return m_library.LS_SetVel(turns, turns, turns, 0.0); }), false,
                        __LINE__);
    m_speed = turns;
    m_axisSpeed.fill(turns);
}

// Answers the fastest axis in motor steps, or -1 when the reply holds fewer than two numbers.
LONG CDrvLStepStageController::GetSpeed() {
    double a = 0.0, b = 0.0, c = 0.0;
    if (!SendTextWithReply(L"?vel\r", a, b, c))
        return -1;
    return TruncateToLong(std::max({a, b, c}) * m_motorStepsPerTurn);
}

// Speeding up to v and braking again takes v * v / a of travel. With v = 2 and a = 4 that is 1: a
// distance of 3 takes 2 / 2 + 1 = 2 seconds, while 0.25 never reaches v and takes 2 * sqrt(0.0625)
// = 0.5. The added 0.001 keeps the answer above 0.
double CDrvLStepStageController::GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) {
    const double d = std::fabs(ToPhysical(to, axis) - ToPhysical(from, axis));
    const LONG channel = Record(axis).Channel;
    double v = IsControllerAxis(channel) ? m_axisSpeed[size_t(channel - 1)] : 0.0;
    if (v <= 0.0)
        v = kLeastSpeed;
    const double a = m_acceleration > 0.0 ? m_acceleration : kLeastAcceleration;
    if (d == 0.0)
        return 0.001;
    // Accelerating, at full speed, braking; or accelerating and braking only.
    const double seconds = d > v * v / a ? (d - v * v / a) / v + 2 * v / a : 2 * std::sqrt(d / a);
    return seconds + 0.001;
}

// Limits the speed to the axis's range, stores it in the record and in m_axisSpeed, and answers
// turns per second; sending is left to the caller. A speed of 12 with a maximum of 10 and a pitch
// of 4 gives 2.5.
double CDrvLStepStageController::TakeAxisSpeed(LONG axis, double speed) {
    SAxisSettings record = Record(axis);
    const LONG channel = ControllerAxisOf(axis, __LINE__);
    speed = Limited(speed, record.SpeedMin, record.SpeedMax);
    const double pitch = record.ThreadPitch == 0.0 ? 1.0 : record.ThreadPitch;
    record.Speed = speed;
    SetProperties(axis, &record);
    const double turns = speed / pitch;
    m_axisSpeed[size_t(channel - 1)] = turns;
    return turns;
}

void CDrvLStepStageController::SetSpeed(LONG axis, double speed) {
    const LONG channel = ControllerAxisOf(axis, __LINE__);
    const double turns = TakeAxisSpeed(axis, speed);
    ReportLibraryResult(Locked([&] { return m_library.LS_SetVelSingleAxis(channel, turns); }), false,
                        __LINE__);
}

void CDrvLStepStageController::SetSpeedAll(double speed) {
    // Controller axes that no active axis uses keep 0 and are sent as 0. Each active axis is
    // limited to its own range, so the speeds sent may differ.
    m_axisSpeed.fill(0.0);
    for (const CDrvAxis* axis : m_axes.Axes()) {
        SAxisSettings settings;
        axis->GetAxisSettings(settings);
        if (settings.Active)
            TakeAxisSpeed(settings.Type, speed);
    }
    ReportLibraryResult(
        Locked([&] { return m_library.LS_SetVel(m_axisSpeed[0], m_axisSpeed[1], m_axisSpeed[2], 0.0); }),
        false, __LINE__);
}

// Asks the controller instead of answering the record's speed: 2.5 turns per second at a pitch of
// 4 is 10. A reply that is too short gives 0.
double CDrvLStepStageController::GetSpeed(LONG axis) {
    const LONG channel = ControllerAxisOf(axis, __LINE__);
    std::array<double, kControllerAxes> turns{};
    if (!SendTextWithReply(L"?vel\r", turns[0], turns[1], turns[2]))
        return 0.0;
    return Record(axis).ThreadPitch * turns[size_t(channel - 1)];
}

double CDrvLStepStageController::GetSpeedMin(LONG axis) {
    return Record(axis).SpeedMin;
}

double CDrvLStepStageController::GetSpeedMax(LONG axis) {
    return Record(axis).SpeedMax;
}

double CDrvLStepStageController::GetStepSize(LONG axis) {
    return Record(axis).StepSize;
}

void CDrvLStepStageController::SetAccuracy(LONG axis, double accuracy) {
    Record(axis).PositionAccuracy = accuracy;
}

double CDrvLStepStageController::GetAccuracy(LONG axis) {
    return Record(axis).PositionAccuracy;
}

// Axis settings.

void CDrvLStepStageController::SetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.StoreSettings(*this, axis, settings);
}

void CDrvLStepStageController::GetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.LoadSettings(axis, settings);
}

void CDrvLStepStageController::GetAxisStateAndType(LONG index, LONG* type, BOOL* active) {
    m_axes.Describe(*this, index, type, active);
}

void CDrvLStepStageController::SelectAxis(LONG axis) {
    m_axes.CheckActive(axis);
}

// Joystick.

void CDrvLStepStageController::EnableJoystick(LONG state) {
    // While another thread's move holds the lock, this returns without an error and leaves both
    // the joystick and m_joystick as they are.
    if (!TryLockController())
        return;
    const int32_t result =
        state == 1 ? m_library.LS_SetJoystickOn(TRUE, TRUE) : m_library.LS_SetJoystickOff();
    UnlockController();
    ReportLibraryResult(result, true, __LINE__);
    m_joystick = state == 1 ? 1 : 0;
}

double CDrvLStepStageController::GetJoystickSpeed() {
    if (m_joystick != 1)
        return -1.0;
    // A controller axis without a child axis keeps pitch 1. With pitches 1, 2, 4 and speeds 3, 2,
    // 0 the products are 3, 4, 0 and the answer is 4.
    std::array<double, kControllerAxes> pitch{1.0, 1.0, 1.0};
    for (const CDrvAxis* axis : m_axes.Axes()) {
        SAxisSettings settings;
        axis->GetAxisSettings(settings);
        if (IsControllerAxis(settings.Channel))
            pitch[size_t(settings.Channel - 1)] = settings.ThreadPitch;
    }
    std::array<double, kControllerAxes> speed{};
    if (!SendTextWithReply(L"?joyspeed\r", speed[0], speed[1], speed[2]))
        return -1.0;
    return std::max({pitch[0] * speed[0], pitch[1] * speed[1], pitch[2] * speed[2]});
}

double CDrvLStepStageController::GetJoystickSpeedMin() {
    const LONG axis = m_axes.FirstActiveType();
    return axis ? GetSpeedMin(axis) : 0.0;
}

double CDrvLStepStageController::GetJoystickSpeedMax() {
    const LONG axis = m_axes.FirstActiveType();
    return axis ? GetSpeedMax(axis) : 0.0;
}

void CDrvLStepStageController::SetJoystickSpeed(double speed) {
    // Without an active axis both limits are 0, and so is the speed sent. A speed of 0.5 within
    // the range is sent as 500000.
    speed = Limited(speed, GetJoystickSpeedMin(), GetJoystickSpeedMax());
    SendText(
        CString(platform::Format(std::wstring_view(L"!joyspeed %d\r"), TruncateToLong(speed * kJoystickScale))
                    .c_str()));
}
