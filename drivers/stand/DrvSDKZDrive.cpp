/*
 * Drives a motorised focus axis through the stand library, keeping the last known position and
 * thresholds in fields so that callers get an answer while the hardware is busy or out of reach.
 * Initialize obtains the handle, position mode and calibration, on which the later conversions and
 * reads depend. Readers wait for the mover thread first and take the stand library's lock
 * afterwards. Moves either hand a target to the mover or, for a waiting caller on a suitable
 * stand, run in the calling thread. In manual control mode moves and thresholds touch the stored
 * values alone.
 */
#include "drivers/stand/DrvSDKZDrive.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/stand/DrvSDKMicroscopeController.h"
#include "drivers/stand/DrvSDKZDriveShared.h"
#include "drivers/stand/StandLibraryLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

IMPLEMENT_SERIAL(CDrvSDKZDrive, CDrvSDKDevice, 1)

namespace {

constexpr int32_t kUpperThresholdNotSet = 809;
constexpr int32_t kTextBuffer = 128;
constexpr int32_t kVersionBuffer = 64;
constexpr auto kWaitStep = std::chrono::milliseconds(5);
// Counts waits of kWaitStep, so MoveWithinCall waits at most 80 * 5 ms = 400 ms for an earlier
// movement.
constexpr int kMoveCallWaitLimit = 80;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The bounds whichever is larger.
bool InRange(double value, double bound1, double bound2) {
    // Both ends belong to the range. The bounds may come in either order, which SetDirection
    // relies on: it negates the metre bounds without swapping them, so the minimum can be the
    // larger one.
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

} // namespace

namespace zdrive {

LONG Truncate(double value) {
    // NaN alone differs from itself; it becomes 0. The clamp keeps the cast defined for huge
    // values, so 3e9 gives 2147483647, and trunc drops the fraction towards zero, so -2.7 gives
    // -2.
    if (!(value == value))
        return 0;
    return LONG(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

std::mutex& PositionLock() {
    // One lock for the whole process, shared by all drive objects and created at the first call.
    // It is not recursive: code holding it must not call PositionValue or SetPositionValue.
    static std::mutex lock;
    return lock;
}

std::mutex& ThresholdLock() {
    static std::mutex lock;
    return lock;
}

EventClock& LastPositionEvent() {
    static EventClock clock;
    return clock;
}

} // namespace zdrive

using zdrive::Truncate;

CDrvSDKZDrive::CDrvSDKZDrive()
    : m_clock(SteadySeconds), m_moveTimer(SteadySeconds), m_dLastRead(SteadySeconds()),
      m_dSinceInit(SteadySeconds()) {}

CDrvSDKZDrive::~CDrvSDKZDrive() {
    // DeInitialize returns at once for a device that is not initialised, so the two stops below
    // are repeated for threads that may still exist then. The mover goes first here too.
    DeInitialize();
    StopMover();
    StopNotifyThread();
}

void CDrvSDKZDrive::ThrowOutOfRange(double value, double bound1, double bound2, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_VAL_OUTOFRANGE, L"DrvSDKZDrive", line)
                         ->AddParam(GetName())
                         ->AddParam(L"Position")
                         ->AddParamDouble(value)
                         ->AddParamDouble(bound1)
                         ->AddParamDouble(bound2));
}

void CDrvSDKZDrive::CheckRange(LONG value, LONG bound1, LONG bound2, int line) const {
    if (!InRange(value, bound1, bound2))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, L"DrvSDKZDrive", line)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(value)
                             ->AddParamInt(bound1)
                             ->AddParamInt(bound2));
}

void CDrvSDKZDrive::CheckInitialized(bool noCheck) const {
    // The handle is tested before the framework's own check and regardless of noCheck, because the
    // conversions call this with true and then pass the handle straight to the library.
    if (!m_hZDrive)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, L"DrvSDKZDrive", __LINE__)
                             ->AddParam(GetName()));
    CDrvSDKDevice::CheckInitialized(noCheck);
}

void CDrvSDKZDrive::SetPositionValue(LONG position) {
    std::lock_guard lock(zdrive::PositionLock());
    m_nPosition = position;
}

LONG CDrvSDKZDrive::PositionValue() const {
    std::lock_guard lock(zdrive::PositionLock());
    return m_nPosition;
}

// ---- initialisation -----------------------------------------------------------------------------------

void CDrvSDKZDrive::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // Cleared first, so that a failure before the component is found leaves no handle from an
        // earlier initialisation and CheckInitialized refuses the drive.
        m_hZDrive = nullptr;
        InitializeController();
        GetComponentHandle(kSDKFocus, m_hZDrive);
        // Without the component's handle the framework's initialisation throws 0x20002009.
        CDrvSDKDevice::Initialize();
        // Held to the end of the initialisation. GetPosition below takes the same lock again on
        // this thread, so the lock has to allow nesting.
        StandLibraryLock lock;
        int32_t flag = 0;
        char text[kTextBuffer] = {};
        ZdrGetDescription(m_hZDrive, text, kTextBuffer, &flag);
        CheckStandError(flag);
        m_strDeviceType = CString::FromUtf8(text) + L" Z-Dev";
        ZdrGetAllUnits(m_hZDrive, text, kTextBuffer, &flag);
        CheckStandError(flag);
        // Refusal of this unit is tolerated: the error is fetched into a local record instead of
        // going through CheckStandError like the others.
        ZdrSelectUnits(m_hZDrive, "Control", &flag);
        if (flag) {
            // The drive keeps its configured unit then.
            StandErrorRecord dropped{};
            PelmoraGetLastError(&dropped);
        }
        // Must run before GetPosition below, which announces a changed position through the
        // notification path.
        StartNotifyThread();
        char version[kVersionBuffer] = {};
        ZdrGetVersion(m_hZDrive, version, kVersionBuffer, &flag);
        CLMessageManager::GetInstance()
            ->AddNotify(E_HW_INITIALIZE, L"DrvSDKZDrive", __LINE__)
            ->AppendText(CString::FromUtf8(version));
        // Mode and calibration have to be known before the range is derived: ControlToMicrons
        // chooses its bounds by the mode and scales with the calibration.
        m_nPositionMode = ZdrGetAllPosModes(m_hZDrive, &flag);
        CheckStandError(flag);
        m_ZCalibration = ZdrGetCal(m_hZDrive, &flag);
        CheckStandError(flag);
        SetPhysicalRangeFromDeviceRange();
        SetPositionValue(GetPosition());
        // A 0 in absolute mode is not taken at face value: the drive is sent to device value 2 and
        // read once more. ReadPosition treats 0 with the same doubt by repeating the read.
        if (PositionValue() == 0 && m_nPositionMode == kAbsoluteMode) {
            ZdrSetPos(m_hZDrive, 2, kAbsoluteMode, &flag);
            CheckStandError(flag);
            const LONG position = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
            CheckStandError(flag);
            SetPositionValue(position);
        }
        const int32_t moving = ZdrIsMoving(m_hZDrive, &flag);
        CDrvSDKMicroscopeController* controller = GetController();
        // The move call is used for waiting moves only if the drive can report its movement state,
        // is not in relative mode, and has a controller whose firmware suffices. Otherwise
        // SetPosition leaves waiting moves to the mover thread.
        m_bMoveCallWaits = flag == 0 && moving != -1 && m_nPositionMode != kRelativeMode && controller &&
                           controller->IsStandFirmwareSufficient();
        Subscribe();
        // Restarts the settling period that WaitForSettling measures, now that the subscriptions
        // have been requested.
        m_dSinceInit = Now();
    });
}

void CDrvSDKZDrive::SetPhysicalRangeFromDeviceRange() {
    // Rounds to units of 1e-10 m. Adding 0.99 before truncation lifts a positive fraction to the
    // next unit: 70000000.3 becomes 70000001, while an exact 70000000 stays. Truncate also limits
    // the result to about 0.21 m.
    m_dPositionMin = Truncate(ControlToMicrons(m_nPositionDevMin, true) * 1e10 + 0.99) * 1e-10;
    m_dPositionMax = Truncate(ControlToMicrons(m_nPositionDevMax, true) * 1e10 + 0.99) * 1e-10;
    // Metres per device step, cut to 1e-13 m: 0.007 / 72000 gives 972222 units, that is 9.72222e-8
    // m. A maximum of 0 would divide by zero, so the step is 0 then; fabs keeps it positive on an
    // inverted scale.
    m_dPositionStepSize =
        m_nPositionDevMax != 0 ? std::fabs(Truncate(m_dPositionMax / m_nPositionDevMax * 1e13) * 1e-13) : 0.0;
}

void CDrvSDKZDrive::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        // The order matters: the mover and the event callbacks both supply the notification
        // thread, so their ends come before its own. The handle is cleared only when no thread of
        // this drive needs it any longer.
        StopMover();
        Unsubscribe();
        StopNotifyThread();
        m_hZDrive = nullptr;
        CDrvSDKDevice::DeInitialize();
    });
}

// ---- positions ----------------------------------------------------------------------------------------

void CDrvSDKZDrive::WaitForMover() const {
    // Polls the busy flag every 5 ms without a time limit. The caller must hold neither m_csState,
    // which is taken here, nor the stand library's lock, which the mover needs to finish; the
    // mover itself must never call this.
    while (true) {
        {
            std::lock_guard lock(m_csState);
            if (!m_bMoverBusy)
                return;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
}

void CDrvSDKZDrive::WaitForSettling() const {
    if (!m_bEventsSubscribed)
        return;
    // Waits out the rest of the settling period counted from m_dSinceInit. With 0.3 s to settle
    // and 0.1 s gone, about 200 ms remain; once the period is over the result is not positive and
    // there is no sleep.
    const double left = m_dSettleTime - (Now() - m_dSinceInit);
    if (const LONG milliseconds = Truncate(left * 1000); milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LONG CDrvSDKZDrive::ReadPosition(bool& failed) {
    std::unique_lock hardware(m_csHardware);
    const auto read = [&](LONG& position) {
        int32_t flag = 0;
        position = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
        CheckStandError(flag);
        return flag == 0;
    };
    // Without access to the stand the last known position is answered and does not count as a
    // failure.
    LONG position = PositionValue();
    failed = HasStandAccess() && !read(position);
    m_dLastRead = Now();
    m_bLastReadFailed = failed;
    if (failed && m_nPositionMode == kRelativeMode) {
        int32_t flag = 0;
        // In relative mode a failed read caused by a missing upper threshold gets its own error,
        // since the caller can act on it. Other failures are merely reported through the flag.
        if (ZdrGetHrdwError(m_hZDrive, &flag) == kUpperThresholdNotSet) {
            hardware.unlock();
            throw CLErrorPtr(
                CLMessageManager::GetInstance()
                    ->AddErrorGeneral(E_PHD_TOVARO_UPPERTHRESHOLDISNOTSET, L"DrvSDKZDrive", __LINE__)
                    ->AddParam(GetName()));
        }
    }
    // A 0 in absolute mode is read up to two more times, stopping at the first other value or
    // failure. If all three reads give 0, it is accepted as the position.
    for (int again = 0; again < 2 && !failed && position == 0 && m_nPositionMode == kAbsoluteMode; ++again)
        if (HasStandAccess())
            failed = !read(position);
    return position;
}

LONG CDrvSDKZDrive::GetPosition() {
    CheckInitialized(false);
    // Waiting comes before the library lock below: the mover holds that lock while it runs, so the
    // opposite order would block both threads.
    WaitForMover();
    WaitForSettling();
    bool failed = false;
    LONG position = 0;
    {
        StandLibraryLock lock;
        position = ReadPosition(failed);
    }
    if (failed) {
        position = PositionValue();
    } else {
        LONG former = 0;
        {
            std::lock_guard lock(zdrive::PositionLock());
            // Storing and fetching the former value in one locked step lets concurrent readers see
            // each change once. The notification is sent after the lock is released, as it may
            // need the position itself.
            former = std::exchange(m_nPosition, position);
        }
        if (former != position)
            NotifyPositionChanged(position);
    }
    // Checked last, so a reading outside the range has already been stored and announced when the
    // exception leaves.
    CheckRange(position, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    return position;
}

void CDrvSDKZDrive::MoveWithinCall(LONG target) {
    StandLibraryLock lock;
    for (int count = 0;; ++count) {
        int32_t moving = 0;
        {
            // Released between polls, so that other users of the hardware lock can get in during
            // the wait.
            std::lock_guard hardware(m_csHardware);
            if (!HasStandAccess())
                break;
            int32_t flag = 0;
            moving = ZdrIsMoving(m_hZDrive, &flag);
            CheckStandError(flag);
        }
        // An end of movement and a failed query both stop the wait, as does the limit; the new
        // target is sent in any case.
        if (moving != 1 || count >= kMoveCallWaitLimit)
            break;
        std::this_thread::sleep_for(kWaitStep);
    }
    std::lock_guard hardware(m_csHardware);
    if (!HasStandAccess())
        return;
    int32_t flag = 0;
    ZdrSetPos(m_hZDrive, target, m_nPositionMode, &flag);
    CheckStandError(flag);
    const LONG reached = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
    // The stored position is replaced only by a successful read; otherwise the target that
    // SetPosition stored beforehand remains.
    if (CheckStandError(flag) == 0)
        SetPositionValue(reached);
}

LONG CDrvSDKZDrive::SetPosition(LONG target, bool wait, bool) {
    CheckInitialized(false);
    CheckRange(target, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    // Stored before the drive moves, so readers of the cached value see the target at once. In
    // manual control mode this is the whole move.
    SetPositionValue(target);
    if (m_bManualControlMode)
        return target;
    if (!wait) {
        std::lock_guard lock(m_csState);
        m_nMoveTarget = target;
        if (!m_bMoverBusy)
            StartMover(false);
        return target;
    }
    {
        std::lock_guard lock(m_csState);
        // Tells a mover that lingers for further targets that somebody is waiting, so that it ends
        // and WaitForMover can return.
        m_bCallerWaits = true;
    }
    m_moverWake.notify_all();
    WaitForMover();
    if (m_bMoveCallWaits) {
        MoveWithinCall(target);
        PublishStandError();
    } else {
        {
            std::lock_guard lock(m_csState);
            m_nMoveTarget = target;
            // Another thread may have started a mover since the wait above ended. That one then
            // receives this target and is told to finish; a second mover is never started beside
            // it.
            if (m_bMoverBusy)
                m_bCallerWaits = true;
            else
                StartMover(true);
        }
        m_moverWake.notify_all();
        WaitForMover();
    }
    // The position the drive reached, which the logical z-drive compares with its target.
    return PositionValue();
}

LONG CDrvSDKZDrive::MoveRelative(LONG steps) {
    CheckInitialized(false);
    LONG target = 0;
    bool busy = false;
    {
        std::lock_guard lock(m_csState);
        target = m_nMoveTarget;
        busy = m_bMoverBusy;
    }
    // While the mover runs, steps add to its pending target, not to the position passed on the
    // way: from 1000, two quick calls of +50 give 1050 and then 1100. An idle drive with events
    // trusts the cached position; without events it is read.
    const LONG base = busy ? target : m_bEventsSubscribed ? PositionValue() : GetPosition();
    const LONG next =
        LONG(std::clamp<int64_t>(int64_t(base) + steps, std::min(m_nPositionDevMin, m_nPositionDevMax),
                                 std::max(m_nPositionDevMin, m_nPositionDevMax)));
    if (m_bManualControlMode) {
        SetPositionValue(next);
        return steps;
    }
    {
        std::lock_guard lock(m_csState);
        m_nMoveTarget = next;
        if (!m_bMoverBusy)
            StartMover(false);
    }
    m_moverWake.notify_all();
    return steps;
}

// ---- conversions --------------------------------------------------------------------------------------

double CDrvSDKZDrive::ControlToMicrons(LONG value, bool absolute) {
    CheckInitialized(true);
    if (!absolute && IsZWideMode()) {
        // A distance may point either way across the whole range: with bounds of -72000 and 72000,
        // values from -144000 to 144000 pass. Outside absolute mode, distances obey the bounds for
        // positions.
        const int64_t width = int64_t(m_nPositionDevMax) - m_nPositionDevMin;
        if (!InRange(double(value), double(-width), double(width)))
            ThrowOutOfRange(value, double(-width), double(width), __LINE__);
    } else {
        CheckRange(value, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    }
    int32_t flag = 0;
    const LONG control = Truncate(LcvToDouble(value, m_ZCalibration));
    // The library answers microns; the factor turns them into metres, which is what this method
    // returns despite its name.
    const double metres = ZdrMicronsFromControl(m_hZDrive, control, &flag) * 1e-6;
    return m_bInverted ? -metres : metres;
}

LONG CDrvSDKZDrive::MicronsToControl(double metres, bool absolute) {
    CheckInitialized(true);
    // Mirrors the choice of bounds in ControlToMicrons, here in metres. On an inverted scale both
    // differences change sign, which InRange tolerates.
    const double bound1 = !absolute && IsZWideMode() ? m_dPositionMin - m_dPositionMax : m_dPositionMin;
    const double bound2 = !absolute && IsZWideMode() ? m_dPositionMax - m_dPositionMin : m_dPositionMax;
    if (!InRange(metres, bound1, bound2))
        ThrowOutOfRange(metres, bound1, bound2, __LINE__);
    int32_t flag = 0;
    const LONG control = ZdrControlFromMicrons(m_hZDrive, (m_bInverted ? -metres : metres) * 1e6, &flag);
    return LcvFromDouble(control, m_ZCalibration);
}

LONG CDrvSDKZDrive::MicronsToControlUnits(LONG microns) {
    CheckInitialized(true);
    // Only the low 32 bits of the calibration serve as a whole-number factor. The division drops
    // the remainder, so 10 with a factor of 4 gives 2; a factor of 0 or a library error gives -1.
    const int32_t factor = int32_t(uint32_t(m_ZCalibration));
    int32_t flag = 0;
    const LONG control = ZdrControlFromMicrons(m_hZDrive, microns, &flag);
    return flag || factor == 0 ? -1 : control / factor;
}

LONG CDrvSDKZDrive::ControlUnitsToMicrons(LONG value) {
    CheckInitialized(true);
    const int32_t factor = int32_t(uint32_t(m_ZCalibration));
    int32_t flag = 0;
    const double microns = ZdrMicronsFromControl(m_hZDrive, LONG(int64_t(factor) * value), &flag);
    // Adding one half before truncation rounds non-negative results to the nearest micron: 12.5
    // gives 13.
    return flag ? -1 : Truncate(microns + 0.5);
}

void CDrvSDKZDrive::SetDirection(bool inverted) {
    if (inverted == m_bInverted)
        return;
    m_bInverted = inverted;
    // Only the signs change; the device bounds and the step size stay. The early return above
    // keeps a repeated call from flipping the scale back.
    m_dPositionMin = -m_dPositionMin;
    m_dPositionMax = -m_dPositionMax;
}

double CDrvSDKZDrive::GetSettleTime(double step) {
    // Four classes, up to 0.1, 1 and 10 micrometres and beyond, each including its upper limit. A
    // step of 5e-7 m therefore takes the second time.
    if (step <= 1e-7)
        return m_dMoveTime[0];
    if (step <= 1e-6)
        return m_dMoveTime[1];
    if (step <= 1e-5)
        return m_dMoveTime[2];
    return m_dMoveTime[3];
}

// ---- thresholds -----------------------------------------------------------------------------------------

bool CDrvSDKZDrive::GetThresholds(LONG& lower, LONG& upper) {
    CheckInitialized(false);
    if (m_bManualControlMode) {
        if (!IsZWideMode())
            return false;
        std::lock_guard lock(zdrive::ThresholdLock());
        upper = m_nUpperThreshold;
        lower = m_nLowerThreshold;
        return true;
    }
    WaitForMover();
    WaitForSettling();
    StandLibraryLock lock;
    bool read = true;
    // Reads one threshold, updates the cache and answers the cached value. A failure or missing
    // access clears the shared result, yet the caller still receives the last known numbers.
    const auto readThreshold = [&](int32_t (*function)(void*, int32_t*), LONG& cached) {
        LONG value = 0;
        if (HasStandAccess()) {
            int32_t flag = 0;
            value = function(m_hZDrive, &flag);
            CheckStandError(flag);
            read = read && flag == 0;
        } else {
            read = false;
        }
        // A threshold read as 0 keeps the last known one.
        std::lock_guard thresholds(zdrive::ThresholdLock());
        if (value != 0)
            cached = value;
        return cached;
    };
    upper = readThreshold(ZdrGetUpperThreshold, m_nUpperThreshold);
    lower = readThreshold(ZdrGetLowThreshold, m_nLowerThreshold);
    return read;
}

bool CDrvSDKZDrive::SetThresholds(LONG& lower, LONG& upper) {
    CheckInitialized(false);
    if (m_bManualControlMode) {
        if (!IsZWideMode())
            return false;
        std::lock_guard lock(zdrive::ThresholdLock());
        m_nUpperThreshold = upper;
        m_nLowerThreshold = lower;
        return true;
    }
    WaitForMover();
    StandLibraryLock lock;
    if (!HasStandAccess())
        return false;
    int32_t upperFlag = 0, lowerFlag = 0;
    ZdrSetUpperThreshold(m_hZDrive, upper, &upperFlag);
    CheckStandError(upperFlag);
    // Access is tested again before the second write, as it can be lost between the two. The upper
    // threshold has already been sent by then, so false does not mean that nothing changed.
    if (!HasStandAccess())
        return false;
    ZdrSetLowThreshold(m_hZDrive, lower, &lowerFlag);
    CheckStandError(lowerFlag);
    // The stand reports the new values through its threshold events.
    return upperFlag == 0 && lowerFlag == 0;
}

bool CDrvSDKZDrive::IsUpperThresholdSet() {
    CheckInitialized(false);
    if (m_bManualControlMode)
        return IsZWideMode();
    // State 1 means the drive must be asked, 0 that a threshold was found and -1 that it was not.
    // The last two are answered from memory for as long as the state keeps them.
    if (m_nUpperThresholdState != 1)
        return m_nUpperThresholdState == 0;
    WaitForMover();
    // Assumes failure before asking, so each early return below leaves the negative answer behind.
    m_nUpperThresholdState = -1;
    if (!HasStandAccess())
        return false;
    StandLibraryLock lock;
    int32_t flag = 0;
    const LONG upper = ZdrGetUpperThreshold(m_hZDrive, &flag);
    CheckStandError(flag);
    if (flag != 0 || !(upper > 0 || upper == -1))
        return false;
    {
        std::lock_guard thresholds(zdrive::ThresholdLock());
        m_nUpperThreshold = upper;
    }
    m_nUpperThresholdState = 0;
    return true;
}

void CDrvSDKZDrive::GetZWideStatus(SZPositionerInfo& status, bool fromHardware) {
    using namespace zdrive;
    bool busy = false;
    {
        std::lock_guard lock(m_csState);
        busy = m_bMoverBusy;
    }
    LONG upper = 0, lower = 0, position = 0;
    bool upperSet = false, lowerSet = false, offsetValid = true;
    LONG offset = 0;
    const bool absolute = IsZWideMode();
    // With the mover running the cached values are used even when hardware values are requested,
    // since GetThresholds and GetPosition would block until the movement ended.
    if (fromHardware && !busy) {
        const bool read = GetThresholds(lower, upper);
        upperSet = read && upper >= 0;
        lowerSet = read && lower >= 0;
        const LONG current = GetPosition();
        offsetValid = absolute ? upperSet : !m_bLastReadFailed;
        position = absolute ? current : 0;
        // In absolute mode the offset is the distance from the upper threshold: 50000 with a
        // threshold of 60000 gives -10000. Otherwise the device value itself is the offset and the
        // position is reported as 0.
        offset = absolute ? (upperSet ? current - upper : 0) : current;
    } else {
        {
            std::lock_guard lock(ThresholdLock());
            upper = m_nUpperThreshold;
            lower = m_nLowerThreshold;
        }
        upperSet = upper >= 0;
        lowerSet = lower >= 0;
        const LONG current = PositionValue();
        offsetValid = absolute ? upperSet : true;
        position = absolute ? current : 0;
        offset = absolute ? (upperSet ? current - upper : 0) : current;
    }
    // Outside absolute mode the offset counts from the top, which is always there.
    if (!absolute && offsetValid && !upperSet) {
        upperSet = true;
        upper = 0;
    }
    status.positions = {m_nPositionDevMax, m_nPositionDevMin, upper, lower, position, offset};
    status.flags = {BYTE(absolute), BYTE(offsetValid), BYTE(upperSet), BYTE(lowerSet)};
    status.lengths[kDevMaxLength] = ControlToMicrons(m_nPositionDevMax, true);
    status.lengths[kDevMinLength] = ControlToMicrons(m_nPositionDevMin, true);
    // The length of a threshold that is not set is left as the caller passed it; the flags tell
    // which lengths count.
    if (upperSet)
        status.lengths[kUpperLength] = ControlToMicrons(upper, true);
    if (lowerSet)
        status.lengths[kLowerLength] = ControlToMicrons(lower, true);
    status.lengths[kPositionLength] = ControlToMicrons(position, true);
    // Converted as a distance, because in absolute mode the offset may exceed the bounds that
    // apply to a position.
    status.lengths[kOffsetLength] = ControlToMicrons(offset, false);
    status.unit = GetUnitName();
    status.kind = 1;
}

LONG CDrvSDKZDrive::MoveFocusLowering(bool lower) {
    if (!lower) {
        // The way back counts as successful only if the drive reaches exactly the remembered
        // position. The memory is then reset to the minimum, so a second call without a new
        // lowering drives down.
        const LONG result = SetPosition(m_nLoweredFrom, true, true) == m_nLoweredFrom ? 1 : 0;
        m_nLoweredFrom = m_nPositionDevMin;
        return result;
    }
    m_nLoweredFrom = GetPosition();
    SetPosition(m_nPositionDevMin, true, true);
    const LONG reached = GetPosition();
    const bool stayed = reached >= m_nLoweredFrom;
    if (IsZWideMode())
        return stayed && std::max(m_nPositionDevMin, reached) > 10 ? 2 : 1;
    return stayed ? 2 : 1;
}

// ---- automation -----------------------------------------------------------------------------------------

HRESULT CDrvSDKZDrive::get_PositionDevMax(LONG* value) {
    return GetAutomationValue(value, m_nPositionDevMax);
}
HRESULT CDrvSDKZDrive::put_PositionDevMax(LONG value) {
    return PutAutomationValue(m_nPositionDevMax, value);
}
HRESULT CDrvSDKZDrive::get_PositionDevMin(LONG* value) {
    return GetAutomationValue(value, m_nPositionDevMin);
}
HRESULT CDrvSDKZDrive::put_PositionDevMin(LONG value) {
    return PutAutomationValue(m_nPositionDevMin, value);
}
HRESULT CDrvSDKZDrive::get_PositionMax(double* value) {
    return GetAutomationValue(value, m_dPositionMax);
}
HRESULT CDrvSDKZDrive::put_PositionMax(double value) {
    return PutAutomationValue(m_dPositionMax, value);
}
HRESULT CDrvSDKZDrive::get_PositionMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetUnitName());
}
HRESULT CDrvSDKZDrive::get_PositionMin(double* value) {
    return GetAutomationValue(value, m_dPositionMin);
}
HRESULT CDrvSDKZDrive::put_PositionMin(double value) {
    return PutAutomationValue(m_dPositionMin, value);
}
HRESULT CDrvSDKZDrive::get_PositionMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetUnitName());
}
HRESULT CDrvSDKZDrive::get_PositionStepSize(double* value) {
    return GetAutomationValue(value, m_dPositionStepSize);
}
HRESULT CDrvSDKZDrive::put_PositionStepSize(double value) {
    return PutAutomationValue(m_dPositionStepSize, value);
}
HRESULT CDrvSDKZDrive::get_PositionStepSize_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetUnitName());
}
HRESULT CDrvSDKZDrive::get_ControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bManualControlMode ? 1 : 0));
}
HRESULT CDrvSDKZDrive::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
HRESULT CDrvSDKZDrive::get_PollPositionFreq(LONG* value) {
    // The period is kept in milliseconds and exchanged in units of 100 ms: 5 is stored as 500, and
    // a stored 250 reads back as 2.
    return GetAutomationValue(value, LONG(m_nPollPositionPeriod / 100));
}
HRESULT CDrvSDKZDrive::put_PollPositionFreq(LONG value) {
    return PutAutomationValue(m_nPollPositionPeriod, LONG(value * 100));
}
HRESULT CDrvSDKZDrive::get_PollPositionFreq_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"100ms");
}
HRESULT CDrvSDKZDrive::get_PollThresholdFreq(LONG* value) {
    return GetAutomationValue(value, LONG(m_nPollThresholdPeriod / 100));
}
HRESULT CDrvSDKZDrive::put_PollThresholdFreq(LONG value) {
    return PutAutomationValue(m_nPollThresholdPeriod, LONG(value * 100));
}
HRESULT CDrvSDKZDrive::get_PollThresholdFreq_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"100ms");
}
