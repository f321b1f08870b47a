// The actions between the frames of a series, the expected duration of a scan and what is restored
// after it.

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "foundation/QuantityRange.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAMove.h"
#include "jobs/scancore/ISATiming.h"
#include "scanning/configurators/EquidistantCalculator.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets all entries to one value first and then overwrites a single one, so the order of the two
// calls matters: Filled(5, -1, 3, 7) gives (-1, -1, -1, 7, -1).
CNDGenericCoordinate Filled(int32_t count, int32_t value, int32_t at, int32_t atValue) {
    CNDGenericCoordinate coordinate;
    coordinate.Fill(count, value);
    coordinate.SetAt(at, atValue);
    return coordinate;
}

// Every dimension -1 except the one stepped.
CNDGenericCoordinate SectionCoordinate(int32_t count, int32_t dimension, int32_t index) {
    // With five dimensions, section 2 of dimension 3 becomes (-1, -1, -1, 2, -1).
    return Filled(count, -1, dimension, index);
}

// The first frame of every time point.
CNDGenericCoordinate TimePointStart(int32_t count, int32_t dimension) {
    // The mirror image of SectionCoordinate: the time dimension carries the -1 and the others are
    // 0, so with time at index 4 of 5 the result is (0, 0, 0, 0, -1).
    return Filled(count, 0, dimension, -1);
}

// Arrival of the stage loop at a point.
CNDGenericCoordinate StageCoordinate(LONG points, LONG index) {
    // The length here is the number of points, not of dimensions, and a point is told by where the
    // -1 stands: point 2 of 4 is (0, 0, -1, 0).
    return Filled(points, 0, index, -1);
}

std::unique_ptr<CNDInterScanActionBase> MovePos(CZPositionerFace* positioner, LONG position) {
    auto action = std::make_unique<CISAMovePos>();
    action->SetMovePos(positioner, position);
    return action;
}

// A shared time base: the synchronisation starts it, the period action follows it.
struct STimingPair {
    std::unique_ptr<CNDInterScanActionBase> sync;
    std::unique_ptr<CNDInterScanActionBase> period;
};

SYSTEMTIME ToDuration(const CLTime& time) {
    return CScanSettingsResponder::ToDurationRecord(time.GetSeconds());
}

STimingPair MakeTimingPair(const CLTime& delay, const CLTime& step) {
    // Both actions must get the same object, because the period is measured from the moment the
    // synchronisation sets. The reference from this new is given up below, once both actions have
    // been set up.
    auto* time = new CSysTimeRefCount;
    auto sync = std::make_unique<CISATimeSync>();
    sync->SetTimeSync(ToDuration(delay), time);
    auto period = std::make_unique<CISATPeriode>();
    period->SetTimePeriod(ToDuration(delay), ToDuration(step), time);
    // The actions hold their own references.
    time->Release();
    return {std::move(sync), std::move(period)};
}

} // namespace

bool CScanSettingsResponder::IsStageLoopActive() const {
    return m_xyStageConfigurator->IsStageLoopActive();
}

bool CScanSettingsResponder::FillStageActions(CNDInterScanActions* stageActions) {
    if (!stageActions)
        return false;
    // The list is emptied before the stage settings are checked, so a call that returns false for
    // a missing stage loop also leaves no old moves behind.
    stageActions->RemoveAll();
    const CXYStageConfigurator& stage = *m_xyStageConfigurator;
    const LONG placement = stage.GetPlacement();
    const bool applyZ =
        stage.GetStageMode() == CXYStageConfigurator::kPositionsWithZ && !stage.GetKeepCurrentZ();
    const LONG points = stage.GetPointCount();
    if (stage.GetStageMode() == CXYStageConfigurator::kNoStage ||
        placement == CXYStageConfigurator::kNowhere || points <= 0)
        return false;
    // Waiting times are used only when the stage loop is the last dimension; for the other
    // placements they are ignored here.
    const bool wait = stage.GetWaitPerPosition() && placement == CXYStageConfigurator::kLastDimension;
    CPositionInterface* positioner = GetZPositioner();
    for (LONG i = 0; i < points; ++i) {
        SStagePoint point;
        // A point that can't be read is left out, but the others keep their own index, so
        // coordinates still match the point numbers.
        if (!stage.GetPoint(i, point))
            continue;
        auto move = std::make_unique<CISAMoveStage>();
        move->Init(point.PosX, point.PosY, point.PosZ, i);
        stageActions->AppendDateAction(StageCoordinate(points, i), std::move(move));
        // The extra Z position belongs to the Z mode it was stored with, so it is applied only
        // while that mode is the current one.
        if (applyZ && point.ZMode == m_zUseMode && positioner)
            stageActions->AppendDateAction(StageCoordinate(points, i),
                                           MovePos(positioner, point.PosZNonStage));
        // The wait of point i is attached to the arrival at i + 1. Its two timing actions are
        // queued in this pass and the move to i + 1 is appended in the next one, so the wait
        // stands ahead of the move. The last point has no successor and gets no wait.
        if (wait && point.WaitTime > 0.0 && i + 1 < points) {
            STimingPair timing = MakeTimingPair(CLTime(point.WaitTime), CLTime());
            bool newRecord = false;
            stageActions->PrependDateAction(StageCoordinate(points, i + 1), std::move(timing.sync),
                                            newRecord);
            stageActions->AppendDateAction(StageCoordinate(points, i + 1), std::move(timing.period));
        }
    }
    return true;
}

bool CScanSettingsResponder::AddSeriesActions(CNDInterScanActions& actions,
                                              const CNDImageDescription& description, LONG& frames,
                                              LONG stageIndex, CNDInterScanActions* stageActions) {
    // The value -1 tells the caller that no stage point applies; it is replaced by a frame count
    // only when the stage loop is on.
    frames = -1;
    CheckInitialized();
    CXYStageConfigurator& stage = *m_xyStageConfigurator;
    SStagePoint point;
    // GetPoint comes last in the chain, so the point is filled only after the other conditions
    // hold. Its contents may be used only when stageOn is true.
    const bool stageOn = stageIndex >= 0 && stage.GetStageMode() != CXYStageConfigurator::kNoStage &&
                         stageActions && stage.GetPlacement() != CXYStageConfigurator::kNowhere &&
                         stage.GetPointCount() > 0 && stage.GetPoint(stageIndex, point);
    const bool cycle = stageOn && stage.GetCyclePerPosition();
    const int32_t n = m_currentMode.GetDimensionCount();
    const int32_t zPosition = m_currentMode.FindDimension(NDKind::Z, true);
    const int32_t tPosition = m_currentMode.FindDimension(NDKind::T, true);
    const LONG placement = stage.GetPlacement();
    // Dimensions with an index below this value run at each stage point, the others run around the
    // stage loop. With Z at 3, T at 4 and placement before T the value is 4: Z is inside, T is
    // outside. The value n puts all of them inside.
    const int32_t stagePosition = !stageOn                                      ? n
                                  : placement == CXYStageConfigurator::kBeforeZ ? zPosition
                                  : placement == CXYStageConfigurator::kBeforeT ? tPosition
                                                                                : n;
    LONG zCount = 1;
    LONG tCount = 1;
    for (int32_t d = 2; d < n; ++d) {
        const uint32_t kind = m_currentMode.KindAt(d);
        LONG count = 0;
        CQuantityRange range;
        GetDimensionRange(d, kind, count, range);
        if (kind == NDKind::T) {
            tCount = count;
            AddTimeActions(actions, d, stageIndex, stageOn && d < stagePosition, stageOn ? &point : nullptr,
                           cycle, stageOn ? stageActions : nullptr);
        } else if (kind == NDKind::Z || kind == NDKind::Y) {
            // A point's own stack needs the Z loop inside the stage loop, since otherwise one
            // section would be shared by several points. It must also be valid and stored in the
            // current Z mode; if not, the general marks are used.
            const bool ownStack = stageOn && d < stagePosition &&
                                  stage.GetStageMode() == CXYStageConfigurator::kPositionsWithStacks &&
                                  point.ValidStack && point.ZMode == m_zUseMode;
            // Remembered for the frame count below, which must follow the point's own number of
            // sections where it has one.
            zCount = ownStack ? point.Sections : count;
            AddStackActions(actions, d, count, ownStack ? &point : nullptr);
        } else if (kind == NDKind::Lambda) {
            AddLambdaActions(actions, d, count);
        }
    }
    m_sequentialConfigurator->AddSequenceActions(actions, description);
    if (stageOn) {
        // Frames taken at one stage point: 10 sections and 5 time points give 50 when both loops
        // are inside, but 10 when time runs outside.
        frames = 1;
        if (zPosition > 0 && zPosition < stagePosition)
            frames *= zCount;
        if (tPosition > 0 && tPosition < stagePosition)
            frames *= tCount;
    }
    return true;
}

// When insideStage is true, point and stageActions must not be null; AddSeriesActions ensures this
// by deriving all three from stageOn.
void CScanSettingsResponder::AddTimeActions(CNDInterScanActions& actions, int32_t position, LONG stageIndex,
                                            bool insideStage, const SStagePoint* point, bool cycle,
                                            CNDInterScanActions* stageActions) {
    CLTime period(m_timePeriod);
    CLTime step = GetStepTime(false, nullptr);
    bool addPeriod = true;
    bool wasMinimize = false;
    if (stageActions) {
        // Minimised mode is left as soon as stage actions exist, and wasMinimize keeps the branch
        // further down from switching it on again within the same call.
        if (m_minimizeInForce) {
            m_minimizeInForce = false;
            SendMinimize(false);
            wasMinimize = true;
        }
        if (insideStage) {
            if (cycle) {
                // With a cycle per position the point's own cycle time replaces the general
                // period.
                period = CLTime(point->CycleTime);
                step = CLTime(0.001);
            }
        } else if (stageIndex > 0) {
            // With the stage loop inside the time loop only the first target keeps the time.
            addPeriod = false;
        }
    }
    // The mode can still be in force here only without stage actions, as the block above clears it
    // otherwise. No timing actions are queued then.
    if (m_minimizeInForce || !addPeriod)
        return;
    CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    const int32_t t = GetTimeIndex();
    // The controller keeps the period itself if it fits its largest realtime period, the time
    // index is 1 or 3 and frames are not averaged. No timing actions are added in that case.
    if (ctrl && ctrl->IsLargeStorageB() && !wasMinimize && m_minimizeAllowed &&
        ctrl->RealtimePeriodToSeconds(ctrl->GetMaxRealtimePeriod()) >= period.GetSeconds() &&
        (t == 3 || t == 1) && IsMinimizeAvailable() && GetFrameAverage() <= 1) {
        m_minimizeInForce = true;
        SendMinimize(false);
        ctrl->SetRealtimePeriod(ctrl->SecondsToRealtimePeriod(period.GetSeconds()));
        m_realtimePeriodInUse = true;
        return;
    }
    // Inside the stage loop the time base starts anew on arrival at this point; otherwise it
    // starts once with the series. The period action then follows at the start of the time points.
    STimingPair timing = MakeTimingPair(period, step);
    if (insideStage)
        stageActions->AppendDateAction(StageCoordinate(m_xyStageConfigurator->GetPointCount(), stageIndex),
                                       std::move(timing.sync));
    else
        actions.AddStartAction(std::move(timing.sync));
    actions.AppendDateAction(TimePointStart(m_currentMode.GetDimensionCount(), position),
                             std::move(timing.period));
}

void CScanSettingsResponder::AddStackActions(CNDInterScanActions& actions, int32_t position, LONG count,
                                             const SStagePoint* point) {
    LONG begin = m_begin;
    LONG end = m_end;
    // The point's marks and section count replace the general ones, including the count passed in.
    // Without a point both general marks must be set, or no stack actions are added.
    if (point) {
        begin = point->Begin;
        end = point->End;
        count = point->Sections;
    } else if (!m_beginValid || !m_endValid) {
        return;
    }
    CPositionInterface* positioner = GetZPositioner();
    CEquidistantCalculator positions;
    if (!PlaceSections(count, begin, end, positions))
        return;
    // The compensation between the marks, walked towards the end, framed by the marks' own values.
    CIntensityCompensationArray working;
    const bool compensating = m_zCompensationMode != kNoCompensation;
    const auto copyEntry = [](LONG at, LONG mode, const CDetectorConditionArray& detectors,
                              const CLaserLineSettingArray& lasers) {
        // Detectors and lasers are copied into new arrays, so the working list owns its data and
        // m_compensation stays unchanged.
        SIntensityCompensationInfo entry;
        entry.ZPosition = at;
        entry.ZUseMode = mode;
        entry.DetectorConditions = std::make_unique<CDetectorConditionArray>(detectors);
        entry.LaserLineSettings = std::make_unique<CLaserLineSettingArray>(lasers);
        return entry;
    };
    if (compensating) {
        const LONG low = std::min(begin, end);
        const LONG high = std::max(begin, end);
        const auto take = [&](const SIntensityCompensationInfo& entry) {
            // Entries lying exactly on a mark are left out, because the marks add their own values
            // below. With marks 20 and 100, an entry at 50 is taken and one at 20 is not.
            if (entry.ZUseMode == m_zUseMode && entry.ZPosition > low && entry.ZPosition < high &&
                entry.IsValid())
                working.InsertSorted(copyEntry(entry.ZPosition, entry.ZUseMode, *entry.DetectorConditions,
                                               *entry.LaserLineSettings));
        };
        if (begin > end)
            std::for_each(m_compensation.rbegin(), m_compensation.rend(), take);
        else
            std::for_each(m_compensation.begin(), m_compensation.end(), take);
        // The conditions of the general marks are used even for a point's own stack, placed at
        // that point's begin and end.
        working.InsertSorted(
            copyEntry(begin, m_zUseMode, m_beginConditions.detectors, m_beginConditions.lasers));
        working.InsertSorted(copyEntry(end, m_zUseMode, m_endConditions.detectors, m_endConditions.lasers));
    }
    // Laser values are changed only if both marks hold valid ones, since interpolation needs both
    // ends. The detector test below follows the same rule independently, so one kind can be active
    // without the other.
    const bool aotf =
        compensating && m_beginConditions.lasersValid && m_endConditions.lasersValid &&
        (m_zCompensationMode == kCompensationByAotf || m_zCompensationMode == kCompensationByBoth);
    const bool pmt =
        compensating && m_beginConditions.detectorsValid && m_endConditions.detectorsValid &&
        (m_zCompensationMode == kCompensationByPmt || m_zCompensationMode == kCompensationByBoth);
    const int32_t n = m_currentMode.GetDimensionCount();
    for (LONG i = 0; i < count; ++i) {
        const CNDGenericCoordinate at = SectionCoordinate(n, position, i);
        // The focus move is queued before the detector and laser changes of the same section.
        actions.AppendDateAction(at, MovePos(positioner, positions.GetAt(i)));
        if (!aotf && !pmt)
            continue;
        CDetectorConditionArray detectors;
        CLaserLineSettingArray lasers;
        InterpolateCompensation(&working, &detectors, &lasers, positions.GetAt(i));
        if (pmt) {
            auto change = std::make_unique<CISAChangePMTValue>();
            change->SetDetectorConditions(detectors, false);
            actions.AppendDateAction(at, std::move(change));
        }
        if (aotf) {
            auto change = std::make_unique<CISAChangeSeqAotf>();
            change->SetLaserLines(lasers, false);
            actions.AppendDateAction(at, std::move(change));
        }
    }
    const CScanProperties* properties = m_engine ? m_engine->GetScanProperties() : nullptr;
    // The focus returns to the middle of the stack at the end unless the properties ask to stay;
    // without an engine or properties it returns too.
    if (!properties || !properties->bStayAtLastSection)
        actions.AddEndAction(MovePos(positioner, positions.GetMiddle()));
}

void CScanSettingsResponder::AddLambdaActions(CNDInterScanActions& actions, int32_t position, LONG count) {
    if (!m_lambdaBeginValid || !m_lambdaEndValid)
        return;
    const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
    std::vector<int> active;
    GetActiveSpectralChannels(active);
    const int32_t n = m_currentMode.GetDimensionCount();
    for (LONG i = 0; i < GetChannelCount(); ++i) {
        // Channel i is mapped to its unit through the list of active channels. That list must have
        // at least GetChannelCount() entries, or at() throws.
        CSpectrophotometerUnit* unit = units.at(size_t(active.at(size_t(i))));
        CEquidistantDoubleCalc bands;
        // The left and right band edges are stepped together as one pair, from the begin marks to
        // the end marks of this channel.
        bands.Calculate(count, {m_lambdaBeginLeft.at(size_t(i)), m_lambdaBeginRight.at(size_t(i))},
                        {m_lambdaEndLeft.at(size_t(i)), m_lambdaEndRight.at(size_t(i))});
        for (LONG j = 0; j < bands.GetCount(); ++j) {
            SDoubleDouble band;
            bands.GetAt(j, band);
            auto move = std::make_unique<CISAMoveMirror>();
            move->SetMoveMirror(unit, band.x, band.y);
            // Each channel appends to the same coordinate for step j, so all mirrors are moved for
            // one lambda step.
            actions.AppendDateAction(SectionCoordinate(n, position, j), std::move(move));
        }
    }
}

bool CScanSettingsResponder::GetExpectedScanDuration(CLTime& duration) {
    if (GetTimeIndex() >= 2) {
        // A copy is handed over, so m_timePeriod keeps its value whatever the call does with its
        // argument.
        SYSTEMTIME period = m_timePeriod;
        duration = GetSeriesDuration(period, m_repeatActions);
        return true;
    }
    LONG frames = 1;
    // Starts at index 3, so dimension 2 does not multiply the time here. Counts of 4 and 6 in the
    // next two dimensions give 24 minimum steps; a dimension without a range, or with a count of
    // 0, counts as one.
    for (int32_t d = 3; d < m_currentMode.GetDimensionCount(); ++d) {
        LONG count = 1;
        CQuantityRange range;
        if (GetDimensionRange(d, m_currentMode.KindAt(d), count, range))
            frames *= std::max<LONG>(count, 1);
    }
    duration = GetMinimumStep() * frames;
    // The duration is set in this case too; false only says that it was not worked out as a time
    // series.
    return false;
}

bool CScanSettingsResponder::RestoreRealtimePeriod() {
    // The flag is cleared below even if there is no initialised controller to send the period to.
    if (CScanCtrlUnit* ctrl = GetScanCtrlUnit(); ctrl && ctrl->IsInitialized())
        ctrl->SendRealtimePeriod();
    m_realtimePeriodInUse = false;
    ApplyMinimizeToLowLevel();
    return true;
}

bool CScanSettingsResponder::CheckStagePoint(SStagePoint& point) {
    bool valid = true;
    // Corrected even when the stack isn't valid, because this comes before the test for a usable
    // stack. The point is changed in place, and false reports that something had to be changed.
    if (point.Sections < 1) {
        point.Sections = 1;
        valid = false;
    }
    // Marks from another Z mode can't be compared with the limits of the current positioner, so
    // they are left as they are.
    if (!point.ValidStack || point.ZMode != m_zUseMode)
        return valid;
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return valid;
    // The limits are put in order first, as std::clamp needs low not above high. With limits 0 and
    // 1000 a mark at 1200 becomes 1000 and the result is false.
    const LONG low = std::min(positioner->GetMinPosition(), positioner->GetMaxPosition());
    const LONG high = std::max(positioner->GetMinPosition(), positioner->GetMaxPosition());
    for (LONG* mark : {&point.Begin, &point.End})
        if (*mark < low || *mark > high) {
            *mark = std::clamp(*mark, low, high);
            valid = false;
        }
    return valid;
}
