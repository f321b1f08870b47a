// The responder's detection channels: the spectral channels that take part in a scan, the spectral
// bands of a lambda series with their check before and their correction after the series, and the
// detector and laser values of the z intensity compensation.

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/Quantity.h"
#include "foundation/QuantityRange.h"
#include "foundation/Unit.h"
#include "imagemodel/NDChannelAttachment.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/scancore/HardwareConditions.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScannerSettingIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <fmt/xchar.h>
#include <stdexcept>

namespace ids = scanner_setting_identifiers;

namespace {

const wchar_t* const kSource = L"ScanSettingsResponder";
// The spectral units report their band edges in nanometres, while quantities and ranges are handed
// out in metres; 500 nm becomes 5e-7 m.
constexpr double kMetresPerNanometre = 1e-9;
// Two band values closer than this (nm) are equal.
constexpr double kBandTolerance = 1e-7;
// CanUseLambdaBounds counts a detection unit only when its channel number lies from 1 to 10, both
// ends included.
constexpr LONG kFirstConfocalChannel = 1;
constexpr LONG kLastConfocalChannel = 10;

// The order must match the list in GetCompensationModes: a caller that pairs the two lists by
// position gets the wrong name for a mode if only one of them is reordered.
const wchar_t* const kCompensationModeNames[] = {L"No Compensation", L"Linear Compensation by Aotf",
                                                 L"Linear Compensation by PMT",
                                                 L"Linear Compensation by Aotf and PMT"};

CQuantity QuantityIn(double value, const wchar_t* unitText) {
    CUnit unit;
    unit.SetFromText(unitText);
    return CQuantity(value, unit);
}

bool Differs(double a, double b) {
    return std::fabs(a - b) > kBandTolerance;
}

// A band list read at an index that it does not hold is the caller's fault, as with any list access.
double At(const std::vector<double>& list, LONG index) {
    if (index < 0 || size_t(index) >= list.size())
        throw std::invalid_argument("spectral band index outside the band list");
    return list[size_t(index)];
}

// One mark or compensation point of the stack, with the values taken there.
struct SConditionPoint {
    // The two pointers are borrowed from a mark or from an entry of m_compensation, so a point
    // must not outlive its source. GetCompensationPointTexts needs no values and leaves them null.
    LONG position = 0;
    LONG zUseMode = 0;
    const CDetectorConditionArray* detectors = nullptr;
    const CLaserLineSettingArray* lasers = nullptr;
};

// Output = prev + (next - prev) / factor, line by line; lines equal in both stay prev's. False, the
// output emptied, when the two lists do not hold the same lines.
template <class List> bool Interpolate(const List& prev, const List& next, double factor, List& output) {
    // The factor is the reciprocal of the way covered from prev to next. At a quarter of the way
    // it is 4, so a line with 100 in prev and 200 in next gives 100 + 100 / 4 = 125.
    List difference;
    if (!difference.CollectDifference(next, prev)) {
        output.clear();
        return false;
    }
    // The difference is scaled before it is added, so that prev's values enter the output at full
    // size.
    difference.Scale(factor);
    output.Copy(prev);
    output.AddMatching(difference);
    return true;
}

} // namespace

// ---- spectral channels -------------------------------------------------------------------------------

bool CScanSettingsResponder::GetActiveSpectralChannels(std::vector<int>& channels) const {
    // The result holds indexes into GetSpectrophotometerUnits, not device channel numbers, and
    // callers use them directly to index that array. With units 0 and 2 active it is {0, 2}. The
    // return value says whether any channel is active; some callers ignore it and work with the
    // empty list.
    channels.clear();
    const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
    for (size_t i = 0; i < units.size(); ++i) {
        const CDetectionUnit* detection = GetDetectionUnit(units[i]->GetChannel());
        // A spectral unit without its detection unit stops the whole query, whether or not the
        // channel would have been used. The message counts units from 1, so index 0 is reported as
        // unit 1.
        if (!detection)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                CString(fmt::format(L"Configuration error: Detection Unit {} ", i + 1)), kSource, __LINE__));
        if (detection->IsActive())
            channels.push_back(int(i));
    }
    return !channels.empty();
}

bool CScanSettingsResponder::DescribeSpectralChannels(CNDChannelAttachment& table) const {
    const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
    // False means that there are no spectral units at all. Units that are all inactive still give
    // true, with a table of zero rows.
    if (units.empty())
        return false;
    // In a sequential scan the configurator fills the table, and the currently active channels are
    // not consulted.
    if (m_sequentialConfigurator->IsSequential()) {
        m_sequentialConfigurator->DescribeChannels(table);
        return true;
    }
    std::vector<int> channels;
    GetActiveSpectralChannels(channels);
    // Rows are packed: row i describes the i-th active channel, not unit i. With units 0 and 2
    // active, unit 2 fills row 1.
    table.Reset(int32_t(channels.size()));
    for (size_t i = 0; i < channels.size(); ++i) {
        const CSpectrophotometerUnit& unit = *units[size_t(channels[i])];
        double left = 0.0;
        double right = 0.0;
        unit.GetRange(left, right);
        table.SetBand(int32_t(i), QuantityIn(left * kMetresPerNanometre, L"m"),
                      QuantityIn(right * kMetresPerNanometre, L"m"));
        // The detection unit that feeds this band; GetActiveSpectralChannels found it.
        const CDetectionUnit& detection = *GetDetectionUnit(unit.GetChannel());
        table.SetHighVoltage(int32_t(i),
                             QuantityIn(detection.HighVoltageToPhysical(detection.GetHighVoltage()), L"V"));
        table.SetOffset(int32_t(i),
                        QuantityIn(detection.VideoOffsetToPhysical(detection.GetVideoOffset()), L"V"));
    }
    return true;
}

bool CScanSettingsResponder::CanUseLambdaBounds() const {
    // Lambda bounds need an initialized responder, a lambda dimension in the scan mode, at least
    // one active low-level channel and at least one active detection unit in the accepted channel
    // range. The cheap conditions come first, so the unit array is fetched only when they hold.
    if (!m_initialized || GetDetectionUnitCount() == 0 || !m_currentMode.ContainsLambda() ||
        m_lowLevel->GetActiveChannelCount() < 1)
        return false;
    const CDetectionUnitArray units = GetDetectionUnits();
    return std::any_of(units.GetUnits().begin(), units.GetUnits().end(), [](const CDetectionUnit* unit) {
        return unit && unit->GetChannel() >= kFirstConfocalChannel &&
               unit->GetChannel() <= kLastConfocalChannel && unit->IsActive();
    });
}

void CScanSettingsResponder::SetChannelLuts(const CLutIdentifierArray& luts) {
    m_lutConfigurator->SetLuts(luts);
}

const CLutIdentifierArray& CScanSettingsResponder::GetChannelLuts() const {
    return m_lutConfigurator->GetLuts();
}

// ---- spectral bands ------------------------------------------------------------------------------------

void CScanSettingsResponder::ToggleLambdaMark(bool end) {
    // The same call sets and clears a mark. Clearing lowers just the flag and leaves the old band
    // lists in place, so readers must test the flag before they use the lists.
    bool& valid = end ? m_lambdaEndValid : m_lambdaBeginValid;
    if (valid) {
        valid = false;
        PublishImageSize();
        return;
    }
    std::vector<double>& left = end ? m_lambdaEndLeft : m_lambdaBeginLeft;
    std::vector<double>& right = end ? m_lambdaEndRight : m_lambdaBeginRight;
    // The lists are refilled in step, one entry per active channel. Entry k belongs to the k-th
    // active channel, so with units 0 and 2 active, unit 2 is stored at index 1.
    left.clear();
    right.clear();
    std::vector<int> channels;
    GetActiveSpectralChannels(channels);
    const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
    for (const int channel : channels) {
        double lower = 0.0;
        double upper = 0.0;
        units[size_t(channel)]->GetRange(lower, upper);
        left.push_back(lower);
        right.push_back(upper);
    }
    // The flag is raised after both lists are complete. If GetActiveSpectralChannels throws for a
    // missing detection unit, the mark stays unset and no half-filled list counts as valid.
    valid = true;
    PublishImageSize();
}

bool CScanSettingsResponder::ValidateLambdaConfiguration(CString& error) const {
    // Without a lambda dimension or without both marks there is nothing to check, and the
    // configuration passes. The error text is written only on failure, so a caller must not read
    // it after true.
    if (!m_currentMode.ContainsLambda() || !m_lambdaBeginValid || !m_lambdaEndValid)
        return true;
    const LONG n = GetChannelCount();
    const auto fail = [&error](const wchar_t* text) {
        error = text;
        return false;
    };
    // A passing example with three bands: begins 500-510, 520-530 and 540-550, ends 520-530,
    // 540-550 and 560-570. All widths are 10, all left edges are 20 apart, and each band ends
    // where the next one began. A count larger than the stored lists makes At throw instead of
    // returning an error text.
    if (n >= 2) {
        // The reference is the first bandwidth that is not zero. With widths 0, 10 and 10 it
        // becomes 10, and the first band then fails the comparison. If all widths are zero the
        // reference stays 0 and the begin bands agree.
        double reference = 0.0;
        for (LONG k = 0; k < n && reference == 0.0; ++k)
            reference = At(m_lambdaBeginRight, k) - At(m_lambdaBeginLeft, k);
        for (LONG k = 0; k < n; ++k)
            if (Differs(At(m_lambdaBeginRight, k) - At(m_lambdaBeginLeft, k), reference))
                return fail(
                    L"The detection bands have to be set to exactly the same bandwidth. Please correct the "
                    L"bandwidths and define the lambda begin points again.");
        // The end bands are measured against the width of the begin bands, so a band may not grow
        // or shrink during the series.
        for (LONG k = 0; k < n; ++k)
            if (Differs(At(m_lambdaEndRight, k) - At(m_lambdaEndLeft, k), reference))
                return fail(
                    L"The detection bands have to be set to exactly the same bandwidth. Please correct the "
                    L"bandwidths and define the lambda end points again.");
        // The distance is signed and runs between left edges, which is enough because the widths
        // are already known to be equal. The end points must keep the same distance as the begin
        // points.
        const double distance = At(m_lambdaBeginLeft, 1) - At(m_lambdaBeginLeft, 0);
        for (LONG k = 1; k < n; ++k)
            if (Differs(At(m_lambdaBeginLeft, k) - At(m_lambdaBeginLeft, k - 1), distance))
                return fail(L"The distances between the detection bands have to be exactly the same. Please "
                            L"correct the lambda begin points.");
        for (LONG k = 1; k < n; ++k)
            if (Differs(At(m_lambdaEndLeft, k) - At(m_lambdaEndLeft, k - 1), distance))
                return fail(L"The distances between the detection bands have to be exactly the same. Please "
                            L"correct the lambda end points.");
        // The last band has no follower and is left out here. The equal distances above already
        // fix its end point.
        for (LONG k = 0; k + 1 < n; ++k)
            if (Differs(At(m_lambdaEndLeft, k), At(m_lambdaBeginLeft, k + 1)))
                return fail(L"The lambda end point of each detection band has to be identical to the lambda "
                            L"start point of the following detection band.");
    }
    // This return must stay ahead of the lookups below, because At throws for index 0 of an empty
    // list. A single band skips the pairwise checks but still goes through the mirror check.
    if (n < 1)
        return true;
    // The bands that are not scanned: none of their mirrors may stand inside the scanned range.
    const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
    // The first band supplies the lower limit and the last band the upper one, so the limits
    // bracket the scan when the bands ascend in wavelength.
    const double lowest = At(m_lambdaBeginLeft, 0);
    const double highest = At(m_lambdaEndRight, n - 1);
    // The comparison is strict: for a scan from 500 to 570 nm, a mirror standing exactly at 500 or
    // 570 is accepted and one at 505 is rejected.
    const auto inside = [&](double wavelength) { return wavelength > lowest && wavelength < highest; };
    std::vector<int> active;
    GetActiveSpectralChannels(active);
    for (size_t i = 0; i < units.size(); ++i) {
        if (std::find(active.begin(), active.end(), int(i)) != active.end())
            continue;
        double lower = 0.0;
        double upper = 0.0;
        units[i]->GetRange(lower, upper);
        if (inside(lower) || inside(upper)) {
            error = CString(fmt::format(
                L"The inactive slider-mirror no. {} deranges in the scan wavelength-range", i + 1));
            return false;
        }
    }
    return true;
}

bool CScanSettingsResponder::CorrectLambdaRange(CNDImageDescription& description, CNDDimensionSingle& series,
                                                LONG scanned) {
    if (!m_lambdaBeginValid || !m_lambdaEndValid)
        return false;
    const LONG n = GetChannelCount();
    const LONG size = LONG(series.GetSize());
    // A series may end early, so the last step comes from the number of steps scanned and not from
    // the planned size.
    const double lastStep = double(scanned - 1);
    double rangeBegin = 0.0;
    double rangeEnd = 0.0;
    CScannerSetting* setting = description.GetScannerSetting();
    const auto replace = [setting](ids::EIdentifier id, LONG band, double value) {
        if (!setting)
            return;
        setting->RemoveRecord(ids::IdentifierOf(id, band));
        ids::WriteDouble(*setting, id, value, band);
    };
    for (LONG k = 0; k < n; ++k) {
        const double beginLeft = At(m_lambdaBeginLeft, k);
        const double beginRight = At(m_lambdaBeginRight, k);
        const double halfWidth = (beginRight - beginLeft) * 0.5;
        // The step is the planned distance divided by the intervals between the planned positions.
        // From 500 to 520 nm in 11 positions it is 2 nm; after 6 scanned positions the recorded
        // left end is 500 + 5 * 2 = 510 nm. The divisor 1 keeps a series of one position from
        // dividing by zero.
        const double step = (At(m_lambdaEndLeft, k) - beginLeft) / (size < 2 ? 1.0 : double(size - 1));
        // All four edges are recorded for each band. A description without a scanner setting skips
        // the records, but the range of the series is still set below.
        replace(ids::kLambdaBeginLeft, k, beginLeft);
        replace(ids::kLambdaBeginRight, k, beginRight);
        replace(ids::kLambdaEndLeft, k, beginLeft + lastStep * step);
        replace(ids::kLambdaEndRight, k, beginRight + lastStep * step);
        if (k == 0)
            rangeBegin = (beginLeft + halfWidth) * kMetresPerNanometre;
        if (k == n - 1)
            rangeEnd = (beginRight + lastStep * step + halfWidth) * kMetresPerNanometre;
    }
    CQuantityRange range;
    range.Set(rangeBegin, rangeEnd, L"m");
    series.SetRange(range);
    return true;
}

// ---- z intensity compensation ---------------------------------------------------------------------------

void CScanSettingsResponder::CaptureConditions(SMarkConditions& conditions) {
    CaptureActiveUnits(conditions.detectors, 0);
    // Detector values count as valid only if at least one was captured, whereas the laser values
    // are marked valid even when the list is empty.
    conditions.detectorsValid = !conditions.detectors.empty();
    CaptureAllAotfs(conditions.lasers, 0);
    conditions.lasersValid = true;
}

bool CScanSettingsResponder::HasIntensityCompensation(LONG position) const {
    const LONG index = m_compensation.Find(position);
    return index >= 0 && m_compensation[size_t(index)].IsValid();
}

bool CScanSettingsResponder::InterpolateCompensation(const CIntensityCompensationArray* array,
                                                     CDetectorConditionArray* detectors,
                                                     CLaserLineSettingArray* lasers, LONG position) const {
    // Fewer than two points give no interpolation, not even for an exact hit. The search below
    // relies on entries sorted by ZPosition: it reads the first and last as the outer limits and
    // compares neighbours.
    if (!array || !detectors || !lasers || array->size() < 2)
        return false;
    const auto copy = [&](const SIntensityCompensationInfo& entry) {
        if (!entry.IsValid())
            return false;
        detectors->Copy(*entry.DetectorConditions);
        lasers->Copy(*entry.LaserLineSettings);
        return true;
    };
    // A point at this very position in the current z mode is taken unchanged, before any neighbour
    // is looked at.
    const LONG exact = array->Find(position, m_zUseMode);
    if (exact >= 0)
        return copy((*array)[size_t(exact)]);
    // Outside the points nothing is extrapolated: the values of the nearest outer point apply.
    // With points at 100 and 200, position 50 gets those of 100 and position 250 those of 200.
    if (position < array->front().ZPosition)
        return copy(array->front());
    if (position > array->back().ZPosition)
        return copy(array->back());
    for (size_t i = 1; i < array->size(); ++i) {
        const SIntensityCompensationInfo& prev = (*array)[i - 1];
        const SIntensityCompensationInfo& next = (*array)[i];
        // Both comparisons are strict, which also keeps the divisor of the factor below above
        // zero.
        if (!(prev.ZPosition < position && position < next.ZPosition))
            continue;
        if (!prev.IsValid() || !next.IsValid())
            return false;
        // With points at 100 and 200 and position 125, the factor is 100 / 25 = 4, so a quarter of
        // the difference is added to the lower point.
        const double factor = double(next.ZPosition - prev.ZPosition) / double(position - prev.ZPosition);
        // Each result is stored before the two are combined, because an || over the calls
        // themselves would skip the lasers once the detectors had succeeded. True can therefore
        // mean that one of the lists was emptied.
        const bool wroteDetectors =
            Interpolate(*prev.DetectorConditions, *next.DetectorConditions, factor, *detectors);
        const bool wroteLasers =
            Interpolate(*prev.LaserLineSettings, *next.LaserLineSettings, factor, *lasers);
        return wroteDetectors || wroteLasers;
    }
    return false;
}

void CScanSettingsResponder::AddCompensationPoint() {
    SIntensityCompensationInfo entry;
    entry.DetectorConditions = std::make_unique<CDetectorConditionArray>();
    entry.LaserLineSettings = std::make_unique<CLaserLineSettingArray>();
    CaptureActiveUnits(*entry.DetectorConditions, 0);
    CaptureAllAotfs(*entry.LaserLineSettings, 0);
    // The point belongs to the present stage position and z mode, and later lookups that pass the
    // mode find it only while that mode is in use.
    entry.ZPosition = QueryZPositioner();
    entry.ZUseMode = m_zUseMode;
    m_compensation.InsertSorted(std::move(entry));
}

bool CScanSettingsResponder::RemoveCompensationPoint(LONG position) {
    return m_compensation.RemoveEntry(m_compensation.Find(position, m_zUseMode));
}

void CScanSettingsResponder::GetCompensationPointTexts(std::vector<CString>& texts,
                                                       std::vector<LONG>& positions) {
    texts.clear();
    positions.clear();
    std::vector<SConditionPoint> points;
    // Compensation points come first and the marks after them. The stable sort keeps this order at
    // equal positions, so a mark on top of a point adds a second row instead of replacing it.
    for (const SIntensityCompensationInfo& entry : m_compensation)
        points.push_back({entry.ZPosition, entry.ZUseMode});
    if (m_beginValid)
        points.push_back({m_begin, m_zUseMode});
    if (m_endValid)
        points.push_back({m_end, m_zUseMode});
    std::stable_sort(points.begin(), points.end(), [](const SConditionPoint& a, const SConditionPoint& b) {
        return a.position < b.position;
    });
    const CString unit = GetZPositionUnit();
    for (const SConditionPoint& point : points) {
        // Points of other z modes are skipped here, before either list grows, so texts and
        // positions stay parallel and row i of one belongs to row i of the other.
        if (point.zUseMode != m_zUseMode)
            continue;
        const double value = GetZPosition(point.position, true);
        // Metres are shown as micrometres with six decimals: 0.000025 m reads 25.000000 µm. Values
        // in another unit are shown as they are.
        std::wstring text = unit == L"m" ? fmt::format(L"{:f} \u00b5m", value * 1e6)
                                         : fmt::format(L"{:f} {}", value, unit.Str());
        // Only a set mark labels its position.
        const bool atBegin = m_beginValid && point.position == m_begin;
        const bool atEnd = m_endValid && point.position == m_end;
        if (atBegin)
            text += atEnd ? L" (Begin/End)" : L" (Begin)";
        else if (atEnd)
            text += L" (End)";
        texts.emplace_back(text);
        positions.push_back(point.position);
    }
}

void CScanSettingsResponder::GoToCompensationPoint(LONG position, bool apply) {
    SConditionPoint point;
    // Marks win over compensation points at the same position, and the begin mark wins over the
    // end mark, so the values captured with the mark are the ones applied.
    if (m_beginValid && m_begin == position) {
        point = {m_begin, m_zUseMode, &m_beginConditions.detectors, &m_beginConditions.lasers};
    } else if (m_endValid && m_end == position) {
        point = {m_end, m_zUseMode, &m_endConditions.detectors, &m_endConditions.lasers};
    } else {
        const LONG index = m_compensation.Find(position, m_zUseMode);
        if (index < 0)
            return;
        const SIntensityCompensationInfo& entry = m_compensation[size_t(index)];
        point = {entry.ZPosition, entry.ZUseMode, entry.DetectorConditions.get(),
                 entry.LaserLineSettings.get()};
    }
    // The stage moves in every case where a point was found; detector and laser values follow only
    // if the caller asked for them.
    SetPosition(point.position, true, true);
    if (!apply)
        return;
    if (point.detectors) {
        CISAChangePMTValue detectors;
        detectors.SetDetectorConditions(*point.detectors, false);
        detectors.Execute(nullptr);
    }
    if (point.lasers) {
        CISAChangeSeqAotf lasers;
        lasers.SetLaserLines(*point.lasers, false);
        lasers.Execute(nullptr);
    }
}

void CScanSettingsResponder::GetCompensationModes(std::vector<LONG>& modes) {
    // Keep this order in step with kCompensationModeNames.
    modes = {kNoCompensation, kCompensationByAotf, kCompensationByPmt, kCompensationByBoth};
}

void CScanSettingsResponder::GetModeNamesOfCompensation(std::vector<CString>& names) {
    names.assign(std::begin(kCompensationModeNames), std::end(kCompensationModeNames));
}
