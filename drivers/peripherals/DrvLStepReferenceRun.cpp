// The LStep stage driver's reference run: it measures the travel of the axes between their end
// switches, by its own switch search or by the controller's built-in runs, and writes it into the axes.

#include "drivers/peripherals/DrvLStepStageController.h"
#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

using namespace lstep;

namespace {

constexpr double kSearchBound = 5500000.0;
constexpr double kSearchAcceleration = 10.0;
constexpr double kLeastCalibrationSpeed = 0.1;
constexpr int32_t kEndSwitchReached = 4015;
// A seek advances a tenth of a turn per step, so 36 steps cover 3.6 turns; leaving a switch takes
// a fifth of a turn per step, so 31 cover 6.2.
constexpr int kSeekSteps = 36;
constexpr int kStepOffSteps = 31;
// A phase whose seeks keep finding switches that are not its own would never end.
constexpr int kPhasePasses = 10;
// One entry per controller axis, starting with axis 1. An axis counts as on its switch while any
// bit of its mask is set, and as off it once all of them are clear.
constexpr std::array<int32_t, 3> kLowerMasks{0x11, 0x22, 0x44};
constexpr std::array<int32_t, 3> kUpperMasks{0x110, 0x220, 0x440};
constexpr std::array<LONG, 3> kAxisTypes{kStageAxisX, kStageAxisY, kStageAxisZ};

} // namespace

void CDrvLStepStageController::ThrowCalibrationError(int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INITIALIZATIONERROR, kUnit, line)
                         ->AppendText(L"Calibration Error"));
}

// Sets up the run under the controller lock, measures, writes travel, step size and speed into the
// records of the active axes, moves the stage and puts speeds and acceleration back. It relies on
// InitializeController, which has checked that the steps per turn are positive and that every
// active axis has a controller channel.
void CDrvLStepStageController::RunReferenceSearch(bool ownSearch) {
    const LONG savedTBMode = m_tbMode;
    // Z takes part only when there are exactly three child axes.
    const bool threeAxes = m_axes.ChildCount() == kControllerAxes;
    EnableJoystick(0);
    try {
        std::array<double, kControllerAxes> savedSpeeds{};
        LockController();
        try {
            if (ownSearch)
                m_library.LS_SetAccel(kSearchAcceleration, kSearchAcceleration, kSearchAcceleration, 0.0);
            m_library.LS_SetLimit(1, -kSearchBound, kSearchBound);
            m_library.LS_SetLimit(2, -kSearchBound, kSearchBound);
            // The speeds must be read before the calibration speed replaces them on the
            // controller; they are set again at the end.
            savedSpeeds[0] = GetSpeed(kStageAxisX);
            savedSpeeds[1] = GetSpeed(kStageAxisY);
            if (threeAxes)
                savedSpeeds[2] = GetSpeed(kStageAxisZ);
            // The property setter keeps this above zero, but a value loaded from an archive can be
            // 0.
            if (m_calibrationSpeed == 0.0)
                m_calibrationSpeed = kLeastCalibrationSpeed;
            m_library.LS_SetVel(m_calibrationSpeed, m_calibrationSpeed, m_calibrationSpeed, 0.0);
            ReportLibraryResult(
                m_library.LS_SetSwitchActive(m_switchActive, m_switchActive, m_switchActive, 0), false,
                __LINE__);
            ReportLibraryResult(
                m_library.LS_SetSwitchPolarity(m_switchPolarity, m_switchPolarity, m_switchPolarity, 0),
                false, __LINE__);
            // Makes the starting place the zero point, from which MeasureByOwnSearch works out the
            // way back.
            ReportLibraryResult(m_library.LS_SetPos(0.0, 0.0, 0.0, 0.0), false, __LINE__);
        } catch (const CLErrorPtr&) {
            UnlockController();
            throw;
        }
        UnlockController();

        const STravel travel = ownSearch ? MeasureByOwnSearch(threeAxes) : MeasureBuiltIn();
        std::array<double, kControllerAxes> centre{};
        for (const CDrvAxis* axis : m_axes.Axes()) {
            SAxisSettings settings;
            axis->GetAxisSettings(settings);
            if (!settings.Active)
                continue;
            SAxisSettings record = Record(settings.Type);
            const size_t index = size_t(record.Channel - 1);
            record.PosDevMin = TruncateToLong(travel.minimum[index]);
            record.PosDevMax = TruncateToLong(travel.maximum[index]);
            // A pitch of 4 with 40000 steps per turn gives 0.0001 per step, the factor that
            // ToDevice and ToPhysical use.
            record.StepSize = record.ThreadPitch / m_motorStepsPerTurn;
            record.Speed = savedSpeeds[index];
            SetProperties(settings.Type, &record);
            for (size_t i = 0; i < kAxisTypes.size(); ++i)
                if (settings.Type == kAxisTypes[i])
                    centre[i] = TruncateToLong(travel.maximum[index] / 2);
        }
        // After its own search the stage returns to where the run began; after the built-in runs
        // it goes to the middle of the travel. The old speeds are set only afterwards, so this
        // move still runs at the calibration speed.
        if (ownSearch)
            m_library.LS_MoveAbs(travel.end[0], travel.end[1], travel.end[2], 0.0, TRUE);
        else
            m_library.LS_MoveAbs(centre[0], centre[1], threeAxes ? centre[2] : 0.0, 0.0, TRUE);

        SetSpeed(kStageAxisX, savedSpeeds[0]);
        SetSpeed(kStageAxisY, savedSpeeds[1]);
        if (threeAxes)
            SetSpeed(kStageAxisZ, savedSpeeds[2]);
        Locked([&] { return m_library.LS_SetAccel(m_acceleration, m_acceleration, m_acceleration, 0.0); });
        m_tbMode = savedTBMode;
        if (m_joystick == 1)
            EnableJoystick(1);
    } catch (const CLErrorPtr&) {
        // The acceleration is put back before the error goes on to Initialize, which then
        // disconnects.
        m_library.LS_SetAccel(m_acceleration, m_acceleration, m_acceleration, 0.0);
        throw;
    }
}

CDrvLStepStageController::STravel CDrvLStepStageController::MeasureBuiltIn() {
    STravel travel;
    // The position after the first run is taken as the minimum and the one after the second as the
    // maximum, so their order counts.
    ReportLibraryResult(m_library.LS_Calibrate(), false, __LINE__);
    travel.minimum = ReadAllPositions(__LINE__);
    ReportLibraryResult(m_library.LS_RMeasure(), false, __LINE__);
    travel.maximum = ReadAllPositions(__LINE__);
    return travel;
}

// The lower switches first: where the axes leave them is the origin, and the way back to where the
// run started is remembered. Then the upper switches, where the axes leave them, give the travel.
CDrvLStepStageController::STravel CDrvLStepStageController::MeasureByOwnSearch(bool threeAxes) {
    STravel travel;
    const std::array<double, kControllerAxes> lowerLeft = SearchSwitches(false, threeAxes);
    const std::array<double, kControllerAxes> now = ReadAllPositions(__LINE__);
    // If the axes left the lower switches at -3000 and -2000 as seen from the start, the start
    // lies at 3000 and 2000 once the origin has moved here.
    travel.end = {0.0 - lowerLeft[0], 0.0 - lowerLeft[1], 0.0 - now[2]};
    m_library.LS_SetPos(0.0, 0.0, 0.0, 0.0);
    travel.maximum = SearchSwitches(true, threeAxes);
    travel.maximum[2] = ReadAllPositions(__LINE__)[2];
    // Narrows the limits from the wide search bound to the travel just measured.
    for (LONG axis = 1; axis <= kControllerAxes; ++axis)
        ReportLibraryResult(m_library.LS_SetLimit(axis, 0.0, travel.maximum[size_t(axis - 1)]), false,
                            __LINE__);
    return travel;
}

// Moves the axes towards their bounds together and repeats until each has found its switch and
// stepped off it. A finished axis gets the place where it left the switch as its new target, so
// later passes leave it standing. Without a Z axis that entry starts as found.
std::array<double, CDrvLStepStageController::kControllerAxes>
CDrvLStepStageController::SearchSwitches(bool upper, bool threeAxes) {
    const double bound = upper ? kSearchBound : -kSearchBound;
    const LONG direction = upper ? 1 : -1;
    const std::array<int32_t, 3>& masks = upper ? kUpperMasks : kLowerMasks;
    std::array<double, kControllerAxes> target{bound, bound, threeAxes ? bound : 0.0};
    std::array<bool, kControllerAxes> found{false, false, !threeAxes};
    std::array<double, kControllerAxes> left{};
    for (int pass = 0; !(found[0] && found[1] && found[2]); ++pass) {
        if (pass == kPhasePasses)
            ThrowCalibrationError(__LINE__);
        const int32_t moved = m_library.LS_MoveAbs(target[0], target[1], target[2], 0.0, TRUE);
        // Running into a switch is the expected end of this move; any other result but 0 raises.
        if (moved != kEndSwitchReached)
            ReportLibraryResult(moved, false, __LINE__);
        int32_t switches = 0;
        ReportLibraryResult(m_library.LS_GetSwitches(&switches), false, __LINE__);
        std::vector<size_t> onSwitch;
        for (size_t i = 0; i < masks.size(); ++i)
            if (switches & masks[i])
                onSwitch.push_back(i);
        // The move ended with none of the wanted switches set. The axes are then tried one at a
        // time in small steps, and a switch found that way sends the loop round again.
        if (onSwitch.empty()) {
            if (!found[0] && SeekSwitch(1, direction))
                continue;
            if (found[1])
                ThrowCalibrationError(__LINE__);
            if (SeekSwitch(2, direction) || SeekSwitch(3, direction))
                continue;
            ThrowCalibrationError(__LINE__);
        }
        for (const size_t i : onSwitch) {
            if (found[i])
                ThrowCalibrationError(__LINE__);
            found[i] = true;
            if (!StepOffSwitch(LONG(i + 1), -direction, masks[i]))
                ThrowCalibrationError(__LINE__);
        }
        const std::array<double, kControllerAxes> now = ReadAllPositions(__LINE__);
        for (const size_t i : onSwitch)
            target[i] = left[i] = now[i];
    }
    return left;
}

bool CDrvLStepStageController::SeekSwitch(LONG controllerAxis, LONG direction) {
    return StepUntil(controllerAxis, direction * (m_motorStepsPerTurn / 10), kSeekSteps,
                     [](int32_t switches) { return switches != 0; });
}

bool CDrvLStepStageController::StepOffSwitch(LONG controllerAxis, LONG direction, int32_t mask) {
    return StepUntil(controllerAxis, direction * (m_motorStepsPerTurn / 5), kStepOffSteps,
                     [mask](int32_t switches) { return (switches & mask) == 0; });
}

bool CDrvLStepStageController::StepUntil(LONG controllerAxis, LONG step, int steps,
                                         const std::function<bool(int32_t switches)>& reached) {
    // The step comes before the test, so at least one is made even if the condition already holds.
    // The move and the switch query share one Locked call.
    for (int i = 0; i < steps; ++i) {
        int32_t switches = 0;
        Locked([&] {
            m_library.LS_MoveRelSingleAxis(controllerAxis, step, TRUE);
            return m_library.LS_GetSwitches(&switches);
        });
        if (reached(switches))
            return true;
    }
    return false;
}

std::array<double, CDrvLStepStageController::kControllerAxes>
CDrvLStepStageController::ReadAllPositions(int line) {
    // Unlike ReadPositions, this neither tries the lock nor updates the last positions, and a
    // failure raises. The line is the caller's, so the error names the place that needed the
    // positions.
    double x = 0.0, y = 0.0, z = 0.0, a = 0.0;
    ReportLibraryResult(m_library.LS_GetPos(&x, &y, &z, &a), false, line);
    return {x, y, z};
}
