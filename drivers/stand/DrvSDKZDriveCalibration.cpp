// The z-wide calibration: the focus drive's real travel between the stand's software limits, and the
// time moves of four step sizes take.

#include "drivers/stand/DrvSDKZDrive.h"
#include "drivers/stand/StandLibraryLock.h"
#include "libs/standlib/Pelmora.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// At 5 ms a step, kMaxPolls lets MoveAndWait sleep for about 2.5 s (500 x 5 ms) before it gives up
// on a move.
constexpr auto kPollStep = std::chrono::milliseconds(5);
constexpr int kMaxPolls = 500;
constexpr double kMaxMoveSeconds = 2.0;
constexpr double kStepSizes[] = {1e-7, 1e-6, 1e-5, 1e-4};
constexpr int kMovesPerSize = 9;

// What a stand model's travel must look like: the limits the calibration drives to, and the range and
// top it must reach to be plausible.
struct StandModel {
    // Searched for as a part of the device description, so a row matches wherever the name stands
    // in it.
    const wchar_t* name;
    int kind;
    // False: the limits found so far stay.
    bool setsLimits;
    LONG upperLimit;
    LONG lowerLimit;
    LONG minRange;
    LONG maxTop;
};

// In this order: a later match wins.
constexpr StandModel kModels[] = {
    {L"Kolmi2", 20, true, 1300000, -130000, 780000, 1170000},
    {L"Nuvelo", 16, true, 1650000, -110000, 1090000, 2180000},
    {L"Gavrix-", 5, true, 500000, -50000, 200000, 320000},
    {L"Gavrix2", 19, false, 0, 0, 1445000, 2300500},
};

} // namespace

// Returns false only when the polls run out. Losing access to the stand, before or during the
// move, counts as done and gives true. The stand library stays locked for the whole move.
bool CDrvSDKZDrive::MoveAndWait(LONG target) {
    StandLibraryLock lock;
    int32_t flag = 0;
    const auto moving = [&] {
        const bool result = ZdrIsMoving(m_hZDrive, &flag) == 1;
        CheckStandError(flag);
        return result;
    };
    const auto position = [&] {
        const LONG result = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
        CheckStandError(flag);
        return result;
    };
    if (!HasStandAccess())
        return true;
    ZdrSetPos(m_hZDrive, target, m_nPositionMode, &flag);
    CheckStandError(flag);
    LONG previous = 0;
    for (int count = 0; HasStandAccess(); ++count) {
        // Two ways to see the end of a move: ask the library whether the drive is moving, or wait
        // for two equal reads in a row. In the second, previous starts at 0, so a first read of 0
        // would look like a standstill if it were not excluded.
        if (m_bMoveCallWaits) {
            if (!moving())
                return true;
        } else {
            const LONG now = position();
            if (now == previous && now != 0)
                return true;
            previous = now;
        }
        if (count >= kMaxPolls)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// Phase 0 measures the travel and then the move times, phase 1 only the travel, phase 2 only the
// times. The result is 1 for an implausible travel and 2 when a timed move missed its target or
// took too long. Nothing is adopted here: the caller gets the travel through devMin and devMax and
// hands it to ApplyZWideCalibration.
int CDrvSDKZDrive::CalibrateZWide(LONG& devMin, LONG& devMax, int phase) {
    CheckInitialized(false);
    int32_t flag = 0;
    const auto readPosition = [&] {
        StandLibraryLock lock;
        const LONG result = ZdrGetPos(m_hZDrive, m_nPositionMode, &flag);
        CheckStandError(flag);
        return result;
    };
    const LONG start = readPosition();
    int result = 0;
    bool plausible = true;
    LONG lo = 0, hi = 1;
    if ((phase == 0 || phase == 1)) {
        plausible = false;
        if (IsZWideMode()) {
            // MoveAndWait and readPosition take this lock again while it is held here, so it must
            // be one that the same thread can take repeatedly.
            StandLibraryLock lock;
            const CString description = CDrvSDKDevice::GetDescription();
            // Used when no name matches: very wide limits, and kind 0, which makes line-up with a
            // minimum range or a top unnecessary below.
            StandModel model{L"", 0, true, 10000000, -150000, 0, 0};
            if (description.Find(L"Jastrovel") >= 0) {
                // An older stand refuses targets above its travel.
                ZdrSetPos(m_hZDrive, 75001, m_nPositionMode, &flag);
                const bool refused = flag == 1;
                CheckStandError(flag);
                model = {L"Jastrovel", 4,    true, refused ? 70000 : 90000, refused ? -3000 : -15000,
                         60000,        75000};
            }
            for (const StandModel& row : kModels) {
                if (description.Find(row.name) < 0)
                    continue;
                // The limits are saved before the row replaces the whole model. A description that
                // contains only "Gavrix2" thus keeps 10000000 and -150000 but is judged by that
                // row's range of 1445000 and top of 2300500.
                const LONG upper = row.setsLimits ? row.upperLimit : model.upperLimit;
                const LONG lower = row.setsLimits ? row.lowerLimit : model.lowerLimit;
                model = row;
                model.upperLimit = upper;
                model.lowerLimit = lower;
            }
            ZdrSetUpperLimit(m_hZDrive, model.upperLimit, &flag);
            CheckStandError(flag);
            ZdrSetLowLimit(m_hZDrive, model.lowerLimit, &flag);
            CheckStandError(flag);
            // Going to a known place first makes a failed downward move recognisable: the read
            // after it still gives 20000.
            MoveAndWait(20000);
            MoveAndWait(model.lowerLimit);
            lo = readPosition();
            // The drive did not go down.
            if (lo == 20000)
                lo = 0;
            MoveAndWait(model.upperLimit);
            hi = readPosition();
            const int64_t range = int64_t(hi) - lo;
            // Both comparisons are strict. For Kolmi2, lo = -120000 and hi = 1000000 give a range
            // of 1120000, above 780000, and a top below 1170000, so the travel is plausible.
            plausible = model.kind == 0 || (range > model.minRange && hi < model.maxTop);
            if (hi != lo) {
                // Widens the travel by a twentieth at each end: -100000 to 1000000 is a range of
                // 1100000, a margin of 55000, and so -155000 to 1055000. An implausible travel is
                // handed out as well, with result 1.
                const LONG margin = zdrive::Truncate(double(range) * 0.05);
                lo -= margin;
                hi += margin;
                devMin = lo;
                devMax = hi;
                result = plausible ? 0 : 1;
            }
        }
    }
    if ((phase == 0 || phase == 2) && plausible) {
        // In phase 0 the new travel stands in the members only while the timed moves run. Both
        // ways out, normal and by exception, put the old one back.
        const LONG savedMin = m_nPositionDevMin, savedMax = m_nPositionDevMax;
        if (phase == 0) {
            m_nPositionDevMin = lo;
            m_nPositionDevMax = hi;
        }
        try {
            std::array<LONG, 4> steps{};
            for (size_t i = 0; i < steps.size(); ++i)
                steps[i] = MicronsToControl(kStepSizes[i], true);
            // -1 marks a step size without a measurement; ApplyZWideCalibration passes over it.
            m_dMeasuredMoveTime.fill(-1.0);
            SetPosition(IsZWideMode() ? (hi - lo) / 2 : start + steps[3], true, true);
            LONG direction = 1;
            // Runs from the largest step to the smallest: i is lowered within the condition, so
            // the body sees 3, 2, 1, 0.
            for (size_t i = steps.size(); i-- > 0 && result != 2;) {
                const LONG step = -(steps[i] * direction);
                const LONG base = readPosition();
                int count = 0;
                double sum = 0.0, longest = 0.0;
                for (int j = 0; j < kMovesPerSize; ++j) {
                    // Even moves go out and odd ones come back. With base 1000 and step -50 the
                    // targets are 950, 1000, 950 and so on; the ninth move ends at 950, and the
                    // next size starts from there in the other direction.
                    const LONG target = j % 2 == 0 ? base + step : base;
                    const double before = m_moveTimer();
                    const LONG reached = SetPosition(target, true, true);
                    const double seconds = m_moveTimer() - before;
                    if (reached != target || seconds > kMaxMoveSeconds) {
                        result = 2;
                        break;
                    }
                    longest = std::max(longest, seconds);
                    sum += seconds;
                    ++count;
                }
                // The mean plus a fifth, but no more than the slowest move seen: a mean of 0.2 s
                // gives 0.24 s if the longest was 0.3 s, and 0.22 s if that was the longest.
                if (result != 2 && count > 0)
                    m_dMeasuredMoveTime[i] = std::min(1.2 * sum / count, longest);
                direction = -direction;
            }
        } catch (...) {
            m_nPositionDevMin = savedMin;
            m_nPositionDevMax = savedMax;
            throw;
        }
        m_nPositionDevMin = savedMin;
        m_nPositionDevMax = savedMax;
    }
    MoveAndWait(start);
    return result;
}

// Takes the same phase as CalibrateZWide and adopts only what that phase measured. Both device
// limits must be set before the physical range is derived from them.
void CDrvSDKZDrive::ApplyZWideCalibration(LONG devMin, LONG devMax, int phase) {
    if ((phase == 0 || phase == 1) && IsZWideMode()) {
        m_nPositionDevMax = devMax;
        m_nPositionDevMin = devMin;
        SetPhysicalRangeFromDeviceRange();
        StandLibraryLock lock;
        int32_t flag = 0;
        if (HasStandAccess()) {
            // Replaces the model's wide limits, which the calibration left in the library, by the
            // measured ones.
            ZdrSetUpperLimit(m_hZDrive, devMax, &flag);
            CheckStandError(flag);
        }
        if (HasStandAccess()) {
            ZdrSetLowLimit(m_hZDrive, devMin, &flag);
            CheckStandError(flag);
        }
    }
    if (phase == 0 || phase == 2)
        for (size_t i = 0; i < m_dMeasuredMoveTime.size(); ++i)
            if (m_dMeasuredMoveTime[i] > 0)
                m_dMoveTime[i] = m_dMeasuredMoveTime[i];
}
