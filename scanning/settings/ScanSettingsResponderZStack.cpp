// The responder's z positioner, z-use mode and stack: begin and end marks in the positioner's units,
// sections and step, z positions, and the image and voxel sizes that follow from them.

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/QuantityRange.h"
#include "foundation/Unit.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/com/OleVariant.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/configurators/EquidistantCalculator.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int32_t kFirstSeriesDimension = 3;
// Must stay the same text as the kSizeZ row of the identifier table, because CorrectSeriesRange
// removes and rewrites the record by this name.
const wchar_t* const kSizeDepth = L"dblSizeZ";

CQuantity Metres(double value) {
    CUnit metre;
    metre.SetFromText(L"m");
    return CQuantity(value, metre);
}

} // namespace

// A drive that exists but is not initialized counts as absent, so callers need one null test.
CZDriveActuator* CScanSettingsResponder::GetZWide() const {
    CZDriveActuator* drive = m_lowLevel->GetStandZDrive();
    return drive && drive->IsInitialized() ? drive : nullptr;
}

CScanActuator* CScanSettingsResponder::GetPositioningGalvo(uint32_t kind) const {
    CScanActuator* galvo = GetActuator(kind);
    return galvo && galvo->IsInitialized() ? galvo : nullptr;
}

CScanActuator* CScanSettingsResponder::GetZGalvo() const {
    return GetPositioningGalvo(NDKind::Z);
}

CScanActuator* CScanSettingsResponder::GetYGalvo() const {
    return GetPositioningGalvo(NDKind::Y);
}

// The scan mode decides before the z-use mode: with T or Z as the second dimension, the y galvo is
// the positioner whatever m_zUseMode says. Otherwise only the chosen device is used, without
// falling back to the other, and null means it is missing or not initialized. Each successful call
// points the one shared m_positionInterface at its device, so callers do not own the result.
CPositionInterface* CScanSettingsResponder::GetZPositioner() {
    const uint32_t second = m_currentMode.KindAt(1);
    if (second == NDKind::T || second == NDKind::Z) {
        CScanActuator* y = GetYGalvo();
        if (!y)
            return nullptr;
        m_positionInterface->SetGalvo(y);
        return m_positionInterface.get();
    }
    if (m_zUseMode == kZUseGalvo) {
        if (CScanActuator* z = GetZGalvo()) {
            m_positionInterface->SetGalvo(z);
            return m_positionInterface.get();
        }
    } else if (m_zUseMode == kZUseWide) {
        if (CZDriveActuator* drive = GetZWide()) {
            m_positionInterface->SetZWide(drive);
            return m_positionInterface.get();
        }
    }
    return nullptr;
}

// The galvo is added first, and UpdateMicroscopeStand takes the front entry as its replacement.
// The wide drive is not offered when the second dimension is Z.
void CScanSettingsResponder::GetZUseModes(CZUseArray& modes) const {
    if (GetZGalvo())
        modes.AddGalvo();
    if (GetZWide() && m_currentMode.KindAt(1) != NDKind::Z)
        modes.AddWide();
}

void CScanSettingsResponder::ClearMarks() {
    m_beginValid = m_endValid = false;
    m_begin = m_end = 0;
    ClearBeginConditions();
    ClearEndConditions();
}

void CScanSettingsResponder::CaptureMarkConditions(bool end) {
    if (end)
        CaptureEndConditions();
    else
        CaptureBeginConditions();
}

// endMoved tells receivers that fitting sections to a step shifted the end, as opposed to the mark
// being set. CStepSizer skips such a message, which keeps it from refitting a result that was just
// fitted.
void CScanSettingsResponder::PublishMarks(bool begin, bool end, bool endMoved) {
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return;
    if (begin)
        PublishNew(new TM_SCN_Begin(m_beginValid, m_begin, GetZPosition(m_begin, false)));
    if (end)
        PublishNew(new TM_SCN_End(m_endValid, m_end, GetZPosition(m_end, false), endMoved));
}

void CScanSettingsResponder::SetZUseMode(LONG mode) {
    if (mode == m_zUseMode)
        return;
    // The new mode is stored first because PublishMarks finds the positioner through it. Marks are
    // in the units of the device they were set on, so they are dropped, not converted.
    m_zUseMode = mode;
    ClearMarks();
    PublishMarks(true, true, false);
    PublishZUseMode();
}

void CScanSettingsResponder::UpdateMicroscopeStand() {
    m_stand = GetMicroscopeStand();
    CZUseArray offered;
    GetZUseModes(offered);
    const bool current = std::any_of(offered.begin(), offered.end(),
                                     [this](const SZUseMode& entry) { return entry.mode == m_zUseMode; });
    if (!current && !offered.empty())
        SetZUseMode(offered.front().mode);
    if (m_zUseMode != kZUseWide)
        return;
    ClearMarks();
    m_positionInterface->Reset();
    if (!IsScanModeSupported(GetScanMode())) {
        SetScanMode(L"xyt", true);
        PublishScanMode();
    }
    PublishMarks(true, true, false);
}

// A length at the positioner divided by this factor gives the step along the series. Modes with
// three dimensions or fewer throw, so callers need a mode that has a fourth.
double CScanSettingsResponder::GetSeriesFactor() const {
    if (m_currentMode.GetDimensionCount() <= kFirstSeriesDimension)
        throw std::invalid_argument("the scan mode has no series dimension");
    return IsMagnifiedDimension(m_currentMode.KindAt(kFirstSeriesDimension)) ? GetTotalMagnification() : 1.0;
}

// Sets a clear mark at the current position and clears a set one; without a positioner the mark
// ends up clear. The step is recomputed only after setting.
void CScanSettingsResponder::ToggleMark(bool end) {
    bool& valid = end ? m_endValid : m_beginValid;
    LONG& mark = end ? m_end : m_begin;
    CPositionInterface* positioner = GetZPositioner();
    if (!valid && positioner) {
        mark = positioner->GetPosition();
        valid = true;
        CaptureMarkConditions(end);
        RecomputeStep();
    } else {
        valid = false;
        mark = 0;
        end ? ClearEndConditions() : ClearBeginConditions();
    }
    PublishMarks(!end, end, false);
    PublishImageSize();
}

bool CScanSettingsResponder::SetMark(bool end, LONG position, bool markOnly) {
    bool& valid = end ? m_endValid : m_beginValid;
    LONG& mark = end ? m_end : m_begin;
    // The valid flag matters here: a cleared mark holds 0, so a request for position 0 would
    // otherwise look already done.
    if (position == mark && valid)
        return true;
    mark = position;
    valid = true;
    CaptureMarkConditions(end);
    // With markOnly, the step, the messages and the image size are left to the caller, who can set
    // both marks first.
    if (!markOnly) {
        RecomputeStep();
        PublishMarks(!end, end, false);
        PublishImageSize();
    }
    return true;
}

void CScanSettingsResponder::SetSections(LONG count) {
    // This call may lower the local count and writes m_stepSize through the reference, so the
    // comparison below uses the count that fits.
    UpdateStepFromSections(count, m_stepSize);
    if (count != m_sections) {
        m_sections = count;
        PublishSectionsCount();
    }
    RevalidatePeriod();
    PublishImageSize();
}

// With marks at 100 and 140, 5 sections give 40 / 4 = 10 units per step, and a request for 100
// sections is cut to 41. A count below 2, or both marks at one position, gives a step of 0.
void CScanSettingsResponder::UpdateStepFromSections(LONG& count, CQuantity& step) {
    CPositionInterface* positioner = GetZPositioner();
    if (m_beginValid && m_endValid && positioner) {
        const CSizeExtended limits{positioner->GetMinPosition(), positioner->GetMaxPosition()};
        const CSizeExtended range{m_begin, m_end};
        if (limits.IsRangeWithin(range)) {
            // The marks stay where they were set: the sections share their span, one unit each at most.
            const LONG span = range.GetAbsSpan();
            if (count >= 2 && span > 0)
                count = std::min(count, span + 1);
            const double deviceStep = count >= 2 && span > 0 ? double(span) / double(count - 1) : 0.0;
            step = Metres(deviceStep / GetSeriesFactor() * positioner->GetResolution());
        } else {
            // Marks beyond the positioner's limits are dropped and published as invalid, not
            // clipped to the limits.
            ClearMarks();
            step = Metres(0.0);
            PublishMarks(true, true, false);
        }
    } else {
        step = Metres(0.0);
    }
    if (count != m_sections) {
        m_sections = count;
        PublishSectionsCount();
    }
    RevalidatePeriod();
    PublishImageSize();
}

// Turns a step in metres into a section count for the current marks and hands back the step that
// results. With apply false only the two arguments change; with apply true the end mark and
// m_sections change too, but m_stepSize does not.
void CScanSettingsResponder::ComputeSectionsForStep(LONG& count, CQuantity& step, bool apply) {
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return;
    const double factor = GetSeriesFactor();
    const double smallest = positioner->GetResolution();
    const CSizeExtended limits{positioner->GetMinPosition(), positioner->GetMaxPosition()};
    CSizeExtended range{m_begin, m_end};
    // Converts metres to positioner units: 1e-6 m at a resolution of 1e-7 m is 10 units, or 20
    // with a factor of 2.
    const double exactStep = step.GetValue() / smallest * factor;
    const LONG span = range.GetAbsSpan();
    const LONG steps = exactStep > 0.0 ? LONG(std::llround(double(span) / exactStep)) : 0;
    // With a span of 100 and an exact step of 33.4, the quotient rounds to 3 steps, and 3 * 33.4 =
    // 100.2 misses the end by 0.2: 4 sections at 33.33 units. A step of 30 misses by 10 and takes
    // the other branch.
    if (steps >= 1 && steps <= span && std::abs(double(steps) * exactStep - double(span)) < 0.5) {
        // Whole steps reach the end mark within half a unit, as the step fitted to a count of sections
        // does: that count shares the marks' span and the marks stay, where rounding the step to whole
        // units could fall short of the end and add a section beyond it.
        count = steps + 1;
        step = Metres(double(span) / double(steps) / factor * smallest);
    } else {
        // Rounds to whole units, at least 1, then cuts to the span: with a span of 40, an exact
        // step of 55.3 becomes 55 and then 40.
        LONG deviceStep = std::max<LONG>(LONG(std::floor(exactStep + 0.5)), 1);
        deviceStep = std::min(deviceStep, span);
        CEquidistantCalculator::AdjustSectionsToStep(count, deviceStep, range, limits);
        step = Metres(deviceStep / factor * smallest);
    }
    if (!apply)
        return;
    m_end = range.last;
    m_sections = count;
    PublishSectionsCount();
    PublishMarks(false, true, true);
    PublishImageSize();
}

void CScanSettingsResponder::SetStepSize(const CQuantity& step) {
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return;
    // The finest step is one positioner unit divided by the series factor. Bare numbers are
    // compared, so the step has to come in metres.
    const double smallest = positioner->GetResolution() / GetSeriesFactor();
    m_stepSize = step.GetValue() < smallest ? CQuantity(smallest, step.GetUnit()) : step;
}

bool CScanSettingsResponder::PlaceSections(LONG count, LONG begin, LONG end,
                                           CEquidistantCalculator& positions) {
    const CPositionInterface* positioner = GetZPositioner();
    return positioner && positions.Calculate(count, {begin, end},
                                             {positioner->GetMinPosition(), positioner->GetMaxPosition()});
}

bool CScanSettingsResponder::GetStackMiddle(LONG& position) {
    CEquidistantCalculator positions;
    if (!m_beginValid || !m_endValid || !PlaceSections(m_sections, m_begin, m_end, positions))
        return false;
    position = positions.GetMiddle();
    return true;
}

// For the y galvo the magnification is divided out: 4e-3 m at a magnification of 40 becomes 1e-4
// m. ZPositionToPositionerUnits multiplies by it again, so the two must change together.
double CScanSettingsResponder::GetZPosition(LONG position, bool flag) {
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return 0.0;
    const double length = positioner->ToPhysical(position, flag);
    return positioner->IsYGalvoPositioner() ? length / GetTotalMagnification() : length;
}

LONG CScanSettingsResponder::ZPositionToPositionerUnits(double length) {
    CPositionInterface* positioner = GetZPositioner();
    if (!positioner)
        return 0;
    return positioner->ToDevice(positioner->IsYGalvoPositioner() ? length * GetTotalMagnification() : length);
}

void CScanSettingsResponder::SetPosition(LONG position, bool wait, bool flag) {
    if (CPositionInterface* positioner = GetZPositioner())
        positioner->SetPosition(position, true, wait, flag);
}

LONG CScanSettingsResponder::MoveZRelative(LONG amount, bool publish) {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->MoveRelative(amount, publish) : 0;
}

// Like the limit queries below, this answers 0 without a positioner; IsZPositionerUsable tells
// that case from a real 0.
LONG CScanSettingsResponder::QueryZPositioner() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->GetPosition() : 0;
}

LONG CScanSettingsResponder::GetZLowerLimit() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->GetMinPosition() : 0;
}

LONG CScanSettingsResponder::GetZUpperLimit() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->GetMaxPosition() : 0;
}

LONG CScanSettingsResponder::GetZTravelRange() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->GetMaxPosition() - positioner->GetMinPosition() : 0;
}

CString CScanSettingsResponder::GetZPositionUnit() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner ? positioner->GetUnitText() : CString(L"m");
}

// X, Y and Z must all be in the mode: xyt has only two and gives false, while xzy has three and
// stacks with the y galvo.
bool CScanSettingsResponder::IsZStackPossible() {
    if (!m_initialized)
        return false;
    int spatial = 0;
    for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z})
        spatial += m_currentMode.FindDimension(kind, true) >= 0 ? 1 : 0;
    CPositionInterface* positioner = GetZPositioner();
    return spatial >= 3 && positioner &&
           (positioner->IsYGalvoPositioner() || GetZGalvo() != nullptr || GetZWide() != nullptr);
}

bool CScanSettingsResponder::IsZPositionerUsable() {
    CPositionInterface* positioner = GetZPositioner();
    return positioner && positioner->IsValid();
}

// Channel dimensions are skipped, so an index into extents can differ from the position in the
// mode. A dimension without a range still adds 0.0 to hold its place.
bool CScanSettingsResponder::GetImageSize(std::vector<double>& extents, SScanModes& mode) {
    extents.clear();
    for (int32_t position = 0; position < m_currentMode.GetDimensionCount(); ++position) {
        const uint32_t kind = m_currentMode.KindAt(position);
        if (kind == NDKind::Channel)
            continue;
        LONG count = 0;
        CQuantityRange range;
        extents.push_back(GetDimensionRange(position, kind, count, range)
                              ? range.GetMaximum().GetValue() - range.GetMinimum().GetValue()
                              : 0.0);
    }
    mode = m_currentMode;
    return true;
}

bool CScanSettingsResponder::GetVoxelSize(double& x, double& y, double& z) {
    const auto extentAt = [this](int32_t position, LONG& count) {
        CQuantityRange range;
        if (!GetDimensionRange(position, m_currentMode.KindAt(position), count, range))
            return 0.0;
        return range.GetMaximum().GetValue() - range.GetMinimum().GetValue();
    };
    LONG count = 0;
    x = extentAt(0, count) / (count < 2 ? 1 : count);
    y = extentAt(1, count);
    const LONG divisorY = m_currentMode.KindAt(1) == NDKind::T ? m_lines : count;
    y /= divisorY < 2 ? 1 : divisorY;
    z = 0.0;
    // Sections are points along the series: 11 of them over 10 micrometres have 10 gaps of 1
    // micrometre. The end mark may lie below the begin mark, hence fabs.
    if (m_currentMode.GetDimensionCount() > kFirstSeriesDimension)
        z = std::fabs(extentAt(kFirstSeriesDimension, count)) / (m_sections < 2 ? 1 : m_sections - 1);
    return true;
}

// Sends the image size, then notifies the ROI interface, then sends the voxel size, so callers
// need not publish that separately. A mode with fewer than three extents, channels not counted,
// throws.
void CScanSettingsResponder::PublishImageSize() {
    if (!m_initialized)
        return;
    std::vector<double> extents;
    SScanModes mode;
    GetImageSize(extents, mode);
    if (extents.size() < 3)
        throw std::invalid_argument("the scan mode has fewer than three extents");
    PublishNew(new TM_SCN_ImageSize(std::move(extents), std::move(mode)));
    m_roiInterface->OnRoisChanged();
    PublishVoxelSize();
}

void CScanSettingsResponder::PublishVoxelSize() {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    GetVoxelSize(x, y, z);
    PublishNew(new TM_SCN_VoxelSize(x, y, z));
}

// Rewrites the series range to match the number of sections scanned. For time, Y and Z the checks
// come before the first write, so a false result leaves the description unchanged.
bool CScanSettingsResponder::CorrectSeriesRange(CNDImageDescription& description, LONG dimension,
                                                LONG scanned) {
    CNDDimensionSingle* series = description.GetDimension(dimension);
    if (!series)
        return false;
    const uint32_t kind = series->GetDegreeOfFreedom().GetKind();
    if (kind == NDKind::Lambda)
        return CorrectLambdaRange(description, *series, scanned);
    const double begin = series->GetRange().GetMinimum().GetValue();
    double end = 0.0;
    const wchar_t* unit = L"m";
    if (kind == NDKind::T) {
        // Frames are points in time: 10 of them at a period of 2 s end at 9 * 2 = 18 s.
        end = GetPeriodSeconds() * (scanned - 1);
        unit = L"s";
    } else if (kind == NDKind::Y || kind == NDKind::Z) {
        CPositionInterface* positioner = GetZPositioner();
        if (!positioner)
            return false;
        const CSizeExtended range{ZPositionToPositionerUnits(begin),
                                  ZPositionToPositionerUnits(series->GetRange().GetMaximum().GetValue())};
        CEquidistantCalculator positions;
        if (!positions.Calculate(LONG(series->GetSize()), range,
                                 {positioner->GetMinPosition(), positioner->GetMaxPosition()}) ||
            scanned < 1 || scanned > positions.GetCount())
            return false;
        end = positioner->ToPhysical(positions.GetAt(scanned - 1), true);
    } else {
        return false;
    }
    if (CScannerSetting* setting = description.GetScannerSetting()) {
        // Removing the old record first avoids a second depth entry. The record holds the unsigned
        // length, in seconds for a time series, while the range below keeps its direction.
        setting->RemoveRecord(kSizeDepth);
        CScannerSettingRecord record;
        record.Set(kSizeDepth, COleVariant(std::fabs(end - begin)), 0, unit, L"Size-Depth");
        setting->AddRecord(record);
    }
    CQuantityRange corrected;
    corrected.Set(begin, end, unit);
    series->SetRange(corrected);
    return true;
}
