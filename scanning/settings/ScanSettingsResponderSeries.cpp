// The time series, xt lines, scan bits, wavelength marks and availability tests of the scan settings.

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Treats the record as a duration: wDay counts whole days, and month and year are ignored. One
// day, 2 h, 3 min, 4 s and 500 ms give 93784.5 seconds.
double ToSeconds(const SYSTEMTIME& time) {
    return ((time.wDay * 24.0 + time.wHour) * 60.0 + time.wMinute) * 60.0 + time.wSecond +
           time.wMilliseconds * 0.001;
}

// Inverse of ToSeconds at millisecond resolution. Negative input becomes zero, and year and month
// stay zero, so the result is no calendar date.
SYSTEMTIME FromSeconds(double seconds) {
    // Rounding comes before the split so that carries reach the larger fields: 59.9996 s becomes
    // 60000 ms, hence one minute exactly and not 1000 ms.
    auto milliseconds = static_cast<long long>(std::llround(std::max(seconds, 0.0) * 1000.0));
    SYSTEMTIME time{};
    time.wMilliseconds = WORD(milliseconds % 1000);
    milliseconds /= 1000;
    time.wSecond = WORD(milliseconds % 60);
    milliseconds /= 60;
    time.wMinute = WORD(milliseconds % 60);
    milliseconds /= 60;
    time.wHour = WORD(milliseconds % 24);
    // Days are the last field and take no further carry, so they are capped at what a WORD holds
    // instead of wrapping round.
    time.wDay = WORD(std::min<long long>(milliseconds / 24, 0xFFFF));
    return time;
}

CLTime Seconds(const SYSTEMTIME& time) {
    return CLTime(ToSeconds(time));
}

// Raises the period to the minimum; true when it was below.
bool RaiseTo(SYSTEMTIME& period, const CLTime& minimum) {
    if (!(minimum > Seconds(period)))
        return false;
    period = FromSeconds(minimum.GetSeconds());
    return true;
}

} // namespace

SYSTEMTIME CScanSettingsResponder::ToDurationRecord(double seconds) {
    return FromSeconds(seconds);
}

// The mode names the value to derive from the other two: 1 the period, 2 the count, 3 the total.
// Other modes take the values as they are, apart from the lower limit of one on the count. Results
// go back through the references, and the messages are published even when nothing is stored.
void CScanSettingsResponder::SetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& total, LONG mode) {
    CheckInitialized();
    count = std::max<LONG>(count, 1);
    m_periodEntryMode = mode;
    switch (mode) {
    case 1:
        period = FromSeconds(PeriodFromTotal(count, total).GetSeconds());
        break;
    case 2:
        // A zero period divides nothing: the count stays.
        if (const LONG frames = CountFramesInPeriod(total, period); frames > 0)
            count = frames;
        break;
    case 3:
        // GetSeriesDuration may raise the period through its reference, so the value stored below
        // is the raised one, not the one passed in.
        total = FromSeconds(GetSeriesDuration(period, count).GetSeconds());
        break;
    default:
        break;
    }
    // Only a time axis at index 2 or above uses the frame count and period. Line scans, with time
    // at index 1, keep their timing in the line and page members.
    if (GetTimeIndex() >= 2) {
        m_repeatActions = count;
        m_timePeriod = period;
    }
    PublishTPeriode();
    PublishImageSize();
}

void CScanSettingsResponder::SetTimeBetweenFrames(const SYSTEMTIME& interval) {
    SYSTEMTIME period = interval;
    LONG count = m_repeatActions;
    SYSTEMTIME total{};
    SetTimePeriod(period, count, total, 3);
}

// Without a time dimension all three results are zero. Otherwise they describe either the lines of
// a line scan or the frames of a series.
void CScanSettingsResponder::GetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& total) {
    CheckInitialized();
    const int32_t t = GetTimeIndex();
    period = total = SYSTEMTIME{};
    count = 0;
    if (t < 0)
        return;
    if (t == 1) {
        count = m_lines;
        period = FromSeconds(GetLineScanTime().GetSeconds());
        total = FromSeconds((GetMinimumStep() * m_pages).GetSeconds());
        return;
    }
    count = m_repeatActions;
    period = m_timePeriod;
    // The local period may be raised here to what the scan needs, so the caller can receive a
    // longer period than m_timePeriod, which itself stays unchanged.
    total = FromSeconds(GetSeriesDuration(period, count).GetSeconds());
}

CLTime CScanSettingsResponder::PeriodFromTotal(LONG count, const SYSTEMTIME& total) {
    // One time point has no period to derive: it keeps the minimum step.
    const CLTime minimum = GetMinimumStep();
    if (count < 2)
        return minimum;
    // N time points enclose N - 1 intervals: 10 s for 5 points gives 2.5 s. Were the minimum step
    // 3 s, the result would be 3 s, and the series would outlast the requested total.
    const CLTime period(ToSeconds(total) / (count - 1));
    return minimum > period ? minimum : period;
}

// Measures from the start of the first time point to the start of the last, so 5 points at 2 s
// last 8 s and a single point lasts zero. The period is raised in place when it is too short. An
// active stage loop is calculated separately.
CLTime CScanSettingsResponder::GetSeriesDuration(SYSTEMTIME& period, LONG count) {
    CheckInitialized();
    count = std::max<LONG>(count, 1);
    RaiseTo(period, GetMinimumStep());
    if (m_xyStageConfigurator->IsStageLoopActive())
        return GetSeriesDurationWithStage(period, count);
    switch (GetTimeIndex()) {
    case 2:
    case 3:
        return Seconds(period) * (count - 1);
    case 4:
        // With time at index 4 each time point holds a whole stack, so the period must cover the
        // stack and not just one step.
        RaiseTo(period, GetStackTime(false, nullptr));
        return Seconds(period) * (count - 1);
    default:
        return CLTime();
    }
}

// Time for one pass through the dimension at index 3: sections times the minimum step, plus the
// section moves for Z. Ten sections at 0.5 s with 1 s of moves take 6 s. Throws when the mode has
// fewer than four dimensions, so callers check the mode first or handle the exception.
CLTime CScanSettingsResponder::GetStackTime(bool force, const SStagePoint* point) {
    if (m_currentMode.GetDimensionCount() < 4)
        throw std::invalid_argument("a stack needs four dimensions");
    LONG sections = 1;
    CLTime extra;
    switch (m_currentMode.KindAt(3)) {
    case NDKind::Z:
        // The point's own section count applies only if its stack is marked valid; otherwise the
        // common setting is used.
        sections = point && point->ValidStack ? point->Sections : m_sections;
        extra = GetSectionMoveTime(true, force, point);
        break;
    case NDKind::Lambda:
        sections = m_lambdaSections;
        break;
    default:
        break;
    }
    return GetMinimumStep() * sections + extra;
}

// Time needed by one time point, either a frame (time index 3) or a stack (index 4); other indices
// give zero. With the stage loop inside time it covers every position and the travel. Passing a
// point asks for that position's stack alone.
CLTime CScanSettingsResponder::GetStepTime(bool withStage, const SStagePoint* point) {
    const CXYStageConfigurator& stage = *m_xyStageConfigurator;
    LONG points = 0;
    // The loop query also fills the number of points, and it runs only if the caller wants the
    // stage included.
    withStage = withStage && stage.IsStageLoopActive(points);
    const bool insideT = withStage && stage.IsStageLoopInsideT() == 1;
    const bool ownStacks = stage.GetStageMode() == CXYStageConfigurator::kPositionsWithStacks;
    switch (GetTimeIndex()) {
    case 3:
        if (withStage && insideT)
            return GetMinimumStep() * points + CLTime(stage.GetPathTravelTime(true));
        return GetMinimumStep();
    case 4: {
        if (!withStage)
            return GetStackTime(false, nullptr);
        if (point)
            return GetStackTime(
                true, stage.GetPlacement() != CXYStageConfigurator::kBeforeZ && ownStacks ? point : nullptr);
        const CLTime stack = GetStackTime(true, nullptr);
        if (!insideT)
            return stack;
        // With the stage before Z, all positions are visited in every section, so the path is
        // travelled once per section. Four points with 5 s stacks, a 3 s path and 10 sections take
        // 4 * 5 + 3 * 10 = 50 s.
        if (stage.GetPlacement() == CXYStageConfigurator::kBeforeZ)
            return stack * points + CLTime(stage.GetPathTravelTime(true)) * m_sections;
        if (!ownStacks)
            return stack * points + CLTime(stage.GetPathTravelTime(true));
        CLTime sum;
        // Stacks may differ between positions, so they are added one by one. The modulo adds the
        // way back to the first point, where the next time point begins: for three points the
        // moves are 0 to 1, 1 to 2 and 2 to 0.
        for (LONG i = 0; i < points; ++i) {
            SStagePoint each;
            stage.GetPoint(i, each);
            sum = sum + GetStackTime(true, &each) + CLTime(stage.GetTravelTime(i, (i + 1) % points));
        }
        return sum;
    }
    default:
        return CLTime();
    }
}

// Computes the series duration with the stage loop nested at its configured place. Besides
// returning the total it can raise the caller's period and write longer cycle times back to the
// stage points. An inactive loop gives zero.
CLTime CScanSettingsResponder::GetSeriesDurationWithStage(SYSTEMTIME& period, LONG count) {
    CXYStageConfigurator& stage = *m_xyStageConfigurator;
    LONG points = 0;
    if (!stage.IsStageLoopActive(points))
        return CLTime();
    const int32_t t = GetTimeIndex();
    const int32_t z = m_currentMode.FindDimension(NDKind::Z, true);
    const LONG placement = stage.GetPlacement();
    // The stage loop is expressed as a dimension index so that it can be compared with t and z.
    // With z at 3 and t at 4 it is 3 before Z, 4 before T, and otherwise the dimension count,
    // which lies outside every dimension.
    const int32_t stagePosition = placement == CXYStageConfigurator::kBeforeZ ? z
                                  : placement == CXYStageConfigurator::kBeforeT
                                      ? t
                                      : m_currentMode.GetDimensionCount();
    const bool ownStacks = stage.GetStageMode() == CXYStageConfigurator::kPositionsWithStacks;
    const auto travelToNext = [&](LONG i) {
        return CLTime(i + 1 < points ? stage.GetTravelTime(i, i + 1) : 0.0);
    };
    CLTime total;
    // The stage loop runs within each time point, so the period must cover a full round of
    // positions. The total counts every period in full, including the last: 3 points in time at 10
    // s give 30 s.
    if (t >= 0 && stagePosition <= t) {
        RaiseTo(period, GetStepTime(true, nullptr));
        total = Seconds(period) * count;
    } else if (t >= 0) {
        // The stage loop lies outside time here, so each position runs a complete series.
        // Positions with their own cycles or stacks have to be summed individually.
        if (stage.GetCyclePerPosition() || ownStacks) {
            for (LONG i = 0; i < points; ++i) {
                SStagePoint point;
                stage.GetPoint(i, point);
                CLTime step = GetStepTime(true, &point);
                LONG cycles = count;
                if (stage.GetCyclePerPosition()) {
                    // A cycle cannot be shorter than the step it contains. For a 4 s step, a cycle
                    // time of 3 s is raised to 4 s and saved in the configurator, while one of 6 s
                    // stands and is used as the step.
                    if (step > CLTime(point.CycleTime)) {
                        point.CycleTime = step.GetSeconds();
                        stage.ReplacePoint(i, point, true);
                    } else {
                        step = CLTime(point.CycleTime);
                    }
                    cycles = point.CycleCount;
                }
                total = total + step * cycles + travelToNext(i);
            }
        } else {
            const CLTime step = GetStepTime(true, nullptr);
            // The longer of step and period applies to every frame at every position: a 2 s step,
            // 5 s period, 10 frames and 3 points give 150 s plus travel. The caller's period is
            // not raised in this case.
            total = (step > Seconds(period) ? step : Seconds(period)) * count * points +
                    CLTime(stage.GetPathTravelTime(false));
        }
    } else if (z < 0 || z < stagePosition) {
        if (ownStacks) {
            for (LONG i = 0; i < points; ++i) {
                SStagePoint point;
                stage.GetPoint(i, point);
                total = total + GetStackTime(true, &point) + travelToNext(i);
            }
        } else {
            const CLTime stack = GetStackTime(true, nullptr);
            RaiseTo(period, stack);
            total = stack * points + CLTime(stage.GetPathTravelTime(false));
        }
    } else {
        // No time axis, and the stage moves within each section: every section images all points,
        // travels the path and then needs its share of the Z moves.
        total = (GetMinimumStep() * points + GetSectionMoveTime(false, true, nullptr) +
                 CLTime(stage.GetPathTravelTime(true))) *
                m_sections;
    }
    // Waits are added between positions, so the last point's wait time is left out, just as
    // travelToNext adds no move after it.
    if (stage.GetWaitPerPosition())
        for (LONG i = 0; i + 1 < points; ++i) {
            SStagePoint point;
            stage.GetPoint(i, point);
            total = total + CLTime(point.WaitTime);
        }
    return total;
}

bool CScanSettingsResponder::IsTimingKnown() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return m_initialized && ctrl && ctrl->IsInitialized();
}

void CScanSettingsResponder::RevalidateTiming() {
    if (!IsTimingKnown())
        return;
    RevalidatePeriod();
    UpdateShutterTiming();
}

// Raises the stored period to the current minimum after a setting that affects timing has changed.
// The result tells whether the check applied, not whether the period changed. It needs known
// timing and time at index 3 or 4.
bool CScanSettingsResponder::RevalidatePeriod() {
    if (!IsTimingKnown())
        return false;
    const int32_t t = GetTimeIndex();
    if (t != 3 && t != 4)
        return false;
    RaiseTo(m_timePeriod, t == 3 ? GetMinimumStep() : GetStackTime(false, nullptr));
    ApplyMinimizeToPeriod(false);
    return true;
}

bool CScanSettingsResponder::IsMinimizeApplicable() const {
    const int32_t t = GetTimeIndex();
    return t == 3 || t == 1 ||
           (m_currentMode.GetDimensionCount() == 4 && m_currentMode.KindAt(0) == NDKind::T &&
            m_currentMode.KindAt(1) == NDKind::LogicalT);
}

// A request takes effect only if the low level reports the mode and the time axis suits it. The
// low level is read before it is overwritten. Request and effect are kept apart, so
// m_minimizeRequested survives when the mode is not in force.
bool CScanSettingsResponder::ApplyMinimizeToLowLevel() {
    m_minimizeInForce = m_minimizeRequested && m_lowLevel->GetMinimizeMode() && IsMinimizeApplicable();
    m_lowLevel->SetMinimizeMode(m_minimizeInForce);
    return m_minimizeInForce;
}

// Ignored unless the scan is idle. The request is stored first because both apply steps read it;
// restore asks for the earlier period back when the request is withdrawn.
void CScanSettingsResponder::SetMinimizeMode(bool requested, bool restore) {
    if (!IsScanIdleState())
        return;
    if (requested)
        if (CReferenceUnit* unit = GetReferenceUnit(kCorrectionReferenceUnit);
            unit && unit->IsReferenceCorrectionEnabled())
            unit->DisableReferenceCorrection();
    m_minimizeRequested = requested;
    ApplyMinimizeToLowLevel();
    ApplyMinimizeToPeriod(restore);
    // Y direction 2 is not kept without minimize mode in force, so it falls back to 1.
    if (!m_minimizeInForce && GetScanDirectionY() == 2)
        m_lowLevel->SetScanDirectionY(1);
}

// Switches the stored period between the shortest possible one and the one kept from before.
// Without a request or a restore nothing is touched. The result is the request flag, not a sign of
// change.
bool CScanSettingsResponder::ApplyMinimizeToPeriod(bool restore) {
    if (!m_minimizeRequested && !restore)
        return m_minimizeRequested;
    SYSTEMTIME period{};
    LONG count = 0;
    SYSTEMTIME total{};
    // Read before the call with the zero period below overwrites m_timePeriod. These values are
    // the fallback if no earlier period was kept.
    GetTimePeriod(period, count, total);
    // The shortest period replaces the operator's only while minimize mode is requested.
    if (m_minimizeRequested && !m_periodBeforeMinimize)
        m_periodBeforeMinimize = m_timePeriod;
    // A zero period in mode 3 is raised to the minimum on its way through GetSeriesDuration, and
    // this is how the shortest period is found. With a 5 s period and a 0.8 s minimum, 5 s is kept
    // aside and 0.8 s stored; repeated calls do not replace the kept 5 s.
    SYSTEMTIME shortest{};
    LONG points = m_repeatActions;
    SYSTEMTIME shortestTotal{};
    SetTimePeriod(shortest, points, shortestTotal, 3);
    if (restore && !m_minimizeRequested) {
        if (m_periodBeforeMinimize)
            period = *m_periodBeforeMinimize;
        // Cleared so that the next request saves the period valid at that time.
        m_periodBeforeMinimize.reset();
        SetTimePeriod(period, count, total, 3);
    }
    return m_minimizeRequested;
}

CScanSettingsResponder::SSeriesTiming CScanSettingsResponder::GetSeriesTiming() const {
    return {m_timePeriod, m_repeatActions, m_minimizeRequested, m_periodBeforeMinimize};
}

// Counterpart of GetSeriesTiming. The members are written directly because SetTimePeriod could
// raise the period and would change the entry mode. The kept period returns as well, so a later
// restore still finds it.
void CScanSettingsResponder::RestoreSeriesTiming(const SSeriesTiming& timing) {
    m_timePeriod = timing.period;
    m_repeatActions = timing.frames;
    m_minimizeRequested = timing.minimizeRequested;
    m_periodBeforeMinimize = timing.periodBeforeMinimize;
    ApplyMinimizeToLowLevel();
    SendMinimize(false);
    PublishTPeriode();
    PublishImageSize();
}

void CScanSettingsResponder::PublishMinimizeAvailability() {
    const bool available = !m_sequentialConfigurator->IsMultiPassSequential() && m_minimizeAvailable;
    // The request is withdrawn and the earlier period restored before the new availability is
    // announced.
    if (!available)
        SetMinimizeMode(false, true);
    PublishNew(new TM_SCN_TMinimize(available));
}

void CScanSettingsResponder::SetMinimizeAvailable(bool available) {
    m_minimizeAvailable = available;
    PublishMinimizeAvailability();
}

// Maximum lines and minimize mode exclude each other here: switching one on clears the other, and
// switching it off requests minimize mode again.
void CScanSettingsResponder::SetMaxLinesXT(bool on) {
    m_maxLinesXt = on;
    m_minimizeRequested = !on;
    ApplyMinimizeToLowLevel();
}

// Applies to line scans with time at index 1; any other index is returned with the arguments
// untouched. Mode 1 derives the lines from the total, mode 2 the total from the lines.
LONG CScanSettingsResponder::SetXtTiming(CLTime& lineTime, LONG& lines, LONG& linesPerPage, CLTime& total,
                                         LONG mode) {
    const int32_t t = GetTimeIndex();
    if (t != 1)
        return t;
    CheckInitialized();
    const LONG channels = GetChannelCount();
    m_lowLevel->LimitScanFormat(m_formatWidth, linesPerPage, GetScanBits(), channels);
    lineTime = GetLineScanTime();
    if (m_maxLinesXt) {
        // All lines are requested as one page, then the format is limited again for that larger
        // height.
        linesPerPage = std::max<LONG>(lines, 1);
        m_lowLevel->LimitScanFormat(m_formatWidth, linesPerPage, GetScanBits(), channels);
    }
    linesPerPage = std::max<LONG>(linesPerPage, 1);
    lines = std::max<LONG>(lines, 1);
    // Rounds up to whole pages: 1000 lines at 300 per page need 4 pages, which raises the line
    // count to 1200.
    LONG pages = (lines + linesPerPage - 1) / linesPerPage;
    lines = pages * linesPerPage;
    // A zero line time is skipped to avoid dividing by it. The quotient is truncated and kept at
    // one or more, so 10 s at 4 s per line gives 2 lines.
    if (mode == 1 && lineTime.GetSeconds() > 0.0)
        lines = std::max<LONG>(LONG(total.GetSeconds() / lineTime.GetSeconds()), 1);
    else if (mode == 2)
        total = GetXtTotalTime(lineTime, lines, pages);
    m_lines = lines;
    m_lineModeHeight = linesPerPage;
    m_pages = pages;
    SetScanSize(m_formatWidth, linesPerPage);
    return t;
}

LONG CScanSettingsResponder::SetXtTimingFromSystemTime(SYSTEMTIME& lineTime, LONG& lines, LONG& linesPerPage,
                                                       SYSTEMTIME& total, LONG mode) {
    CLTime line(ToSeconds(lineTime));
    CLTime complete(ToSeconds(total));
    const LONG t = SetXtTiming(line, lines, linesPerPage, complete, mode);
    lineTime = FromSeconds(line.GetSeconds());
    total = FromSeconds(complete.GetSeconds());
    return t;
}

void CScanSettingsResponder::SetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                           SYSTEMTIME& complete, LONG calculation) {
    CheckInitialized();
    SetXtTimingFromSystemTime(period, lines, linesPerPage, complete, calculation);
    // Pages are not among the arguments of the timing call, so they are read back from the member
    // it updates.
    pages = m_pages;
}

void CScanSettingsResponder::GetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                           SYSTEMTIME& complete) const {
    CheckInitialized();
    CLTime line;
    CLTime total;
    GetTLinePeriod(line, lines, linesPerPage, pages, total);
    period = FromSeconds(line.GetSeconds());
    complete = FromSeconds(total.GetSeconds());
}

// Forces both inputs to at least one, then fills the last page: 10 lines at 4 per page become 3
// pages and 12 lines.
void CScanSettingsResponder::FitReplications(LONG& lines, LONG& linesPerPage, LONG& pages) {
    lines = std::max<LONG>(lines, 1);
    linesPerPage = std::max<LONG>(linesPerPage, 1);
    pages = (lines + linesPerPage - 1) / linesPerPage;
    lines = pages * linesPerPage;
}

// Stores the fitted values and hands them back, but unlike SetXtTiming neither limits the format
// nor changes the scan size.
void CScanSettingsResponder::SetReplications(LONG& lines, LONG& linesPerPage, LONG& pages) {
    CheckInitialized();
    FitReplications(lines, linesPerPage, pages);
    m_lines = lines;
    m_lineModeHeight = linesPerPage;
    m_pages = pages;
}

void CScanSettingsResponder::SetScanBits(LONG bits) {
    CheckInitialized();
    m_lowLevel->SetBitDepth(bits);
}

void CScanSettingsResponder::SetLambdaSections(LONG sections) {
    CheckInitialized();
    m_lambdaSections = std::max<LONG>(sections, 1);
    // The section count enters GetStackTime, so the period is checked once the new count is
    // stored.
    RevalidatePeriod();
    PublishLambda();
}

bool CScanSettingsResponder::CanChangeLineAverage() const {
    return IsScanIdle() && m_lowLevel->CanAverageLines();
}

bool CScanSettingsResponder::CanChangeSections() const {
    if (!m_initialized)
        return false;
    const auto& kinds = m_currentMode.m_dimensions;
    // The first two dimensions are skipped, so Y in an ordinary XY frame does not count; Y or Z
    // must be stepped at index 2 or above.
    for (size_t index = 2; index < kinds.size(); ++index)
        if (kinds[index] == NDKind::Y || kinds[index] == NDKind::Z)
            return true;
    return false;
}

bool CScanSettingsResponder::CanChangeScanDirection() const {
    if (!IsScanIdle() || m_directionLock == 2)
        return false;
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    // The answer depends on bit depth, channel count, width and speed, so it can change whenever
    // one of these does.
    return ctrl &&
           ctrl->IsBidirectionalPossible(GetScanBits(), GetChannelCount(), m_formatWidth, ctrl->GetSpeed());
}

bool CScanSettingsResponder::CanSetLambdaBegin() const {
    return IsLambdaMode() && !GetSpectrophotometerUnits().empty();
}
