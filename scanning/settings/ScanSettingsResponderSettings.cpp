// The scan settings as named values of a scanner setting, and whole instrument parameter settings:
// stored to a file, applied from one with a backup, held around a bleach.

#include "automation/core/AppEnvironment.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/HighLevelXYZCalibList.h"
#include "automation/core/ScanEnumerations.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/configurators/HighLevelXYZCalibration.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScannerSettingIdentifiers.h"
#include "scanning/settings/StepSizer.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace ids = scanner_setting_identifiers;

namespace {

const wchar_t* const kSource = L"ScanSettingsResponder";
// GetZoomValue reports this value when no X actuator answers. ZoomToGain falls back to a gain of 0
// in the same case, so the two do not round-trip without an actuator.
constexpr double kZoomWithoutActuator = 10.0;
// The setting the scanner takes at its start, in the instrument parameter settings folder.
const wchar_t* const kStartUpSettingName = L"StartUp";

// Every capture uses this mask, so a backup holds all groups. The caller's mask decides only while
// applying which of them take effect. The mask is built once, on the first call, and shared by
// reference after that.
const CInstrumentSettingsMask& EveryGroup() {
    static const CInstrumentSettingsMask mask = [] {
        CInstrumentSettingsMask all;
        all.Initialize();
        all.SetAllGroups();
        return all;
    }();
    return mask;
}

// Compares only the four fields that a delay record can carry. ReadTimeSeries builds its delay
// with the date fields at zero, so comparing those too could report a change where the duration is
// the same.
bool SameDuration(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

// Marks the responder as applying a setting until the reading ends, also when it fails: a mark left
// behind would keep every later scan-mode change from switching the phase correction.
class CApplyingMark {
public:
    // Holds a reference, so the flag must outlive the mark. The destructor writes false rather
    // than the earlier value, so two marks on one flag must not overlap.
    explicit CApplyingMark(bool& mark) : m_mark(mark) { m_mark = true; }
    ~CApplyingMark() { m_mark = false; }
    // A copy would clear the flag at its own end, while the original still stands for a reading in
    // progress.
    CApplyingMark(const CApplyingMark&) = delete;
    CApplyingMark& operator=(const CApplyingMark&) = delete;

private:
    bool& m_mark;
};

void Empty(CFilterSetting& filter, CScannerSetting& scanner) {
    filter.Assign(CFilterSetting());
    scanner = CScannerSetting();
}

} // namespace

// Converts with the actuator of the X dimension, whatever the scan mode. It is the inverse of
// ZoomToGain, and the settings store its result instead of the raw gain.
double CScanSettingsResponder::GetZoomValue(LONG gain) const {
    CDevicePtr<CScanActuator> actuator;
    if (!m_lowLevel->GetActuatorForDimension(NDKind::X, actuator) || actuator == nullptr)
        return kZoomWithoutActuator;
    return actuator->DevToPhysicalGain(gain);
}

LONG CScanSettingsResponder::ZoomToGain(double zoom) const {
    CDevicePtr<CScanActuator> actuator;
    if (!m_lowLevel->GetActuatorForDimension(NDKind::X, actuator) || actuator == nullptr)
        return 0;
    return actuator->PhysicalToDevGain(zoom);
}

// Fills the size and voxel records by position in the scan mode, not by axis name: the second
// extent goes to the Y size even if that dimension is of another kind.
void CScanSettingsResponder::WriteImageSize(CScannerSetting& setting, LONG scanned, bool oneFrame) {
    std::vector<double> extents;
    SScanModes mode;
    GetImageSize(extents, mode);
    double voxel[3] = {};
    GetVoxelSize(voxel[0], voxel[1], voxel[2]);
    // The unit of the mode's dimension at the position (the channel dimension skipped); empty for none.
    const auto unitAt = [this](size_t extent) {
        // `seen` counts only the dimensions that are not channels, because the kind test
        // short-circuits before the increment. With the kinds X, Channel, Y, extent 1 skips
        // position 1 and takes the unit of position 2.
        for (int32_t position = 0, seen = 0; position < m_currentMode.GetDimensionCount(); ++position) {
            const uint32_t kind = m_currentMode.KindAt(position);
            if (kind == NDKind::Channel || size_t(seen++) != extent)
                continue;
            LONG count = 0;
            CQuantityRange range;
            return GetDimensionRange(position, kind, count, range)
                       ? range.GetMinimum().GetUnit().Format(false, 0)
                       : CString();
        }
        return CString();
    };
    const ids::EIdentifier sizes[3] = {ids::kSizeX, ids::kSizeY, ids::kSizeZ};
    const ids::EIdentifier voxels[3] = {ids::kVoxelX, ids::kVoxelY, ids::kVoxelZ};
    for (size_t i = 0; i < 3; ++i) {
        // One frame spans the first two scanned dimensions; the mode's further ones have no extent in it.
        const bool beyondFrame = oneFrame && i >= 2;
        // A mode with fewer extents than three still writes all three sizes, the absent ones as 0
        // without a unit. The record holds a magnitude, hence the fabs for a range that runs
        // backwards.
        const bool present = i < extents.size();
        ids::WriteDouble(setting, sizes[i], present && !beyondFrame ? std::fabs(extents[i]) : 0.0, 0,
                         present ? unitAt(i) : CString());
        // The y voxel needs two scanned dimensions, the z voxel three.
        if (i == 0 || LONG(i) < scanned)
            ids::WriteDouble(setting, voxels[i], beyondFrame ? 0.0 : voxel[i], 0,
                             present ? unitAt(i) : CString());
    }
}

// Collects the responder's own values first, then lets each component add its records. Pass a
// setting without earlier records of the same identifiers, since a look-up returns the first one.
// With oneFrame, a stack is described as a single section with no step. Failures come as
// exceptions; the return value is always true.
bool CScanSettingsResponder::WriteSetting(CScannerSetting& setting, LONG /*stageIndex*/, bool oneFrame) {
    CheckInitialized();
    CDevicePtr<CScanCtrlUnit> ctrl;
    const bool hasCtrl = m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr;
    const LONG channels = m_lowLevel->GetActiveChannelCount();
    const LONG scanned = CountScannedDimensions();

    ids::WriteLong(setting, ids::kChannels, channels);
    ids::WriteLong(setting, ids::kChannelMask, hasCtrl ? ctrl->GetChannelMask() : 0);
    ids::WriteLong(setting, ids::kLogicalChannelMask, m_lowLevel->GetLogicalChannelMask());
    ids::WriteLong(setting, ids::kZUseMode, m_zUseMode);
    ids::WriteLong(setting, ids::kValidBegin, m_beginValid);
    ids::WriteLong(setting, ids::kValidEnd, m_endValid);
    ids::WriteLong(setting, ids::kBegin, m_begin);
    ids::WriteLong(setting, ids::kEnd, m_end);
    // The section records exist only for stack modes, so a setting written in another mode says
    // nothing about sections or step size.
    if (IsStackMode()) {
        ids::WriteLong(setting, ids::kSections, oneFrame ? 1 : m_sections);
        ids::WriteDouble(setting, ids::kStepSize, oneFrame ? 0.0 : m_stepSize.GetValue(), 0,
                         m_stepSize.GetUnit().Format(false, 0));
    }
    // The zoom is stored as a physical value. ReadSetting turns it back into a gain through the X
    // actuator present at that time, so the stored number does not depend on device units.
    ids::WriteDouble(setting, ids::kZoom, GetZoomValue(m_zoomGain));
    ids::Write(setting, ids::kScanMode, CLVariant(m_currentMode.m_name));
    ids::WriteLong(setting, ids::kFormatIn, m_formatWidth);
    // One record serves two members: the frame height with two or more scanned dimensions, the
    // line-mode height otherwise. ReadFormat makes the same choice, which works only if the
    // matching scan mode is already set.
    ids::WriteLong(setting, ids::kFormatOut, scanned >= 2 ? m_formatHeight : m_lineModeHeight);
    ids::WriteLong(setting, ids::kLines, m_lines);
    ids::WriteLong(setting, ids::kPages, m_pages);
    WriteImageSize(setting, scanned, oneFrame);
    if (m_currentMode.ContainsT()) {
        ids::WriteLong(setting, ids::kRepeatActions, m_repeatActions);
        // Components of zero are left out. A delay of 1 min 30 s gives two records, minutes and
        // seconds; ReadTimeSeries starts from zeros, so the missing ones come back as 0.
        const std::pair<ids::EIdentifier, WORD> delay[] = {
            {ids::kDelayHours, m_timePeriod.wHour},
            {ids::kDelayMinutes, m_timePeriod.wMinute},
            {ids::kDelaySeconds, m_timePeriod.wSecond},
            {ids::kDelayMilliseconds, m_timePeriod.wMilliseconds}};
        for (const auto& [id, value] : delay)
            if (value != 0)
                ids::WriteLong(setting, id, value);
        ids::WriteLong(setting, ids::kMinimizeMode, m_minimizeRequested);
    }
    if (m_currentMode.ContainsLambda())
        WriteLambdaSetting(setting, channels);

    // The components in their write order (the bleach configurator writes nothing).
    m_lutConfigurator->WriteSetting(setting);
    m_lowLevel->WriteSetting(setting);
    m_sequentialConfigurator->WriteSetting(setting);
    m_airyDiscInterface->WriteSetting(setting);
    CWelvarConfigurator::GetInstance()->WriteSetting(setting);
    m_roiConfigurator->WriteSetting(setting);
    CStepSizer::GetInstance()->WriteSetting(setting);
    return true;
}

// The flags and the section count are written in any case, the four band edges per channel only
// when both marks are valid.
void CScanSettingsResponder::WriteLambdaSetting(CScannerSetting& setting, LONG channels) const {
    ids::WriteLong(setting, ids::kValidLambdaBegin, m_lambdaBeginValid);
    ids::WriteLong(setting, ids::kValidLambdaEnd, m_lambdaEndValid);
    ids::WriteLong(setting, ids::kLambdaSections, m_lambdaSections);
    if (!m_lambdaBeginValid || !m_lambdaEndValid)
        return;
    const std::pair<ids::EIdentifier, const std::vector<double>*> bands[] = {
        {ids::kLambdaBeginLeft, &m_lambdaBeginLeft},
        {ids::kLambdaBeginRight, &m_lambdaBeginRight},
        {ids::kLambdaEndLeft, &m_lambdaEndLeft},
        {ids::kLambdaEndRight, &m_lambdaEndRight}};
    for (LONG channel = 0; channel < channels; ++channel)
        for (const auto& [id, list] : bands) {
            // Checked before the access, as the lists are filled apart from the channel count. The
            // throw comes after earlier records were written, so the setting is incomplete then
            // and should be dropped.
            if (size_t(channel) >= list->size())
                throw std::invalid_argument("a spectral band list is shorter than the channel count");
            ids::WriteDouble(setting, id, (*list)[size_t(channel)], channel);
        }
}

// Applies the groups chosen by the mask, in an order that matters: the scan mode comes before the
// format and the time series, which depend on the number of scanned dimensions, and the channel
// count before the spectral bands. An exception leaves the earlier groups applied; ExecuteSetting
// undoes that with its backup.
bool CScanSettingsResponder::ReadSetting(const CScannerSetting& setting,
                                         const CInstrumentSettingsMask& mask) {
    CheckInitialized();
    // Values captured at the marks belong to the instrument before the setting.
    ClearBeginConditions();
    ClearEndConditions();
    CDevicePtr<CScanCtrlUnit> ctrl;
    const bool hasCtrl = m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr;
    // Declared at function level so that the mark, if the mask asks for it, lasts until the
    // components have been read and the y phase has been sent again.
    std::optional<CApplyingMark> applying;
    if (mask.IsGroupSet(CInstrumentSettingsMask::kGroupNoAutoPhaseCalibration)) {
        applying.emplace(m_modeSwitchInProgress);
        if (hasCtrl)
            ctrl->SetPhaseCorrectionMode(true);
    }

    if (mask.IsGroupSet(ids::kGroupZUse))
        ids::ReadLong(setting, ids::kZUseMode, m_zUseMode);
    if (mask.IsGroupSet(ids::kGroupBeginEnd))
        ReadMarks(setting);
    if (mask.IsGroupSet(ids::kGroupStack)) {
        // The old count is kept to publish only a real change; the step size is stored without a
        // message here.
        const LONG sections = m_sections;
        ids::ReadLong(setting, ids::kSections, m_sections);
        if (sections != m_sections)
            PublishSectionsCount();
        double step = 0.0;
        if (ids::ReadDouble(setting, ids::kStepSize, step)) {
            // The number is taken as metres. Without a step record the current step size stays.
            CUnit metre;
            metre.SetFromText(L"m");
            m_stepSize.Set(step, metre);
        }
    }
    if (mask.IsGroupSet(CInstrumentSettingsMask::kGroupGalvoZoom)) {
        double zoom = 0.0;
        if (ids::ReadDouble(setting, ids::kZoom, zoom)) {
            // The comparison is made on gains, so two zoom values that convert to the same gain
            // cause no message. The message carries the zoom computed back from the gain, which
            // can differ slightly from the stored one.
            const LONG gain = ZoomToGain(zoom);
            if (gain != m_zoomGain) {
                m_zoomGain = gain;
                PublishNew(new TM_SCN_ZoomDev(m_zoomGain, GetZoomValue(m_zoomGain)));
            }
        }
    }
    if (mask.IsGroupSet(ids::kGroupScanMode)) {
        CString mode;
        if (ids::ReadString(setting, ids::kScanMode, mode))
            SetScanMode(mode, true);
        // Runs even if the setting names no mode; the actuators are then activated for the mode
        // already current.
        m_lowLevel->ActivateActuators(m_currentMode);
    }

    // Stays 0 if the setting has no channel record, and ReadLambdaSetting then reads no bands. The
    // check follows the mode switch so that the message names the mode just set. A count equal to
    // the maximum passes.
    LONG channels = 0;
    if (ids::ReadLong(setting, ids::kChannels, channels) && channels > m_lowLevel->GetMaxChannels()) {
        CString text;
        text.Format(L"Number of channels (%d) too large for scanmode %s", int(channels),
                    m_currentMode.m_name.GetString());
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, __LINE__));
    }
    // ReadFormat and ReadTimeSeries ask CountScannedDimensions which height applies, so neither
    // may move ahead of the scan mode.
    if (mask.IsGroupSet(ids::kGroupScanFormat))
        ReadFormat(setting);
    if (mask.IsGroupSet(ids::kGroupTime))
        ReadTimeSeries(setting);
    if (mask.IsGroupSet(ids::kGroupLambda))
        ReadLambdaSetting(setting, channels);

    // The components in their read order (the ROI scan before the beam splitter, unlike the writing).
    m_lutConfigurator->ReadSetting(setting, mask);
    m_lowLevel->ReadSetting(setting, mask);
    m_sequentialConfigurator->ReadSetting(setting, mask);
    m_airyDiscInterface->ReadSetting(setting, mask);
    m_roiConfigurator->ReadSetting(setting, mask);
    CWelvarConfigurator::GetInstance()->ReadSetting(setting, mask);
    CStepSizer::GetInstance()->ReadSetting(setting, mask);

    // CApplyingMark sets this flag through its reference, so the y phase is sent again when the
    // mask asked for the phase group. It comes after the components, so the phase sent is the one
    // valid at the end of the reading.
    if (hasCtrl && m_modeSwitchInProgress && ctrl->UsesPhaseY())
        ResendPhaseY(*ctrl);
    if (hasCtrl)
        ctrl->SetPhaseCorrectionMode(false);
    // Reached only if nothing threw; missing records do not turn the result to false.
    return true;
}

void CScanSettingsResponder::ResendPhaseY(CScanCtrlUnit& ctrl) {
    // The controller takes a y phase only when it changes: a neighbour first, then the phase.
    const LONG phase = ctrl.GetPhaseY();
    // A phase of 10 goes out as 11, then 10; if 11 is out of range, as 9, then 10. If neither
    // neighbour is allowed, the phase itself is sent twice.
    LONG neighbour = ctrl.IsPhaseYInRange(phase + 1) ? phase + 1 : phase - 1;
    if (!ctrl.IsPhaseYInRange(neighbour))
        neighbour = phase;
    ctrl.SetPhaseY(neighbour, false);
    ctrl.SetPhaseY(phase, true);
}

// Takes over positions and valid flags together and compares them with the values before. If one
// of the four differs, both messages go out, so listeners get a consistent pair.
void CScanSettingsResponder::ReadMarks(const CScannerSetting& setting) {
    const LONG begin = m_begin;
    const LONG end = m_end;
    const bool beginValid = m_beginValid;
    const bool endValid = m_endValid;
    ids::ReadLong(setting, ids::kBegin, m_begin);
    ids::ReadLong(setting, ids::kEnd, m_end);
    ids::ReadFlag(setting, ids::kValidBegin, m_beginValid);
    ids::ReadFlag(setting, ids::kValidEnd, m_endValid);
    if (begin == m_begin && end == m_end && beginValid == m_beginValid && endValid == m_endValid)
        return;
    // The physical positions of the marks come with the z positioner's conversion.
    PublishNew(new TM_SCN_Begin(m_beginValid, m_begin, 0.0));
    PublishNew(new TM_SCN_End(m_endValid, m_end, 0.0, false));
}

// Updates the width and the one height that the current mode uses, then hands the format to the
// low level even if nothing changed. Only the message depends on a change.
void CScanSettingsResponder::ReadFormat(const CScannerSetting& setting) {
    const LONG width = m_formatWidth;
    const LONG height = m_formatHeight;
    const LONG lineModeHeight = m_lineModeHeight;
    ids::ReadLong(setting, ids::kFormatIn, m_formatWidth);
    LONG out = 0;
    const bool hasOut = ids::ReadLong(setting, ids::kFormatOut, out);
    // The conditional yields a reference to one of the two members, so the other height keeps its
    // value.
    if (hasOut)
        (CountScannedDimensions() >= 2 ? m_formatHeight : m_lineModeHeight) = out;
    // Without an output format record the frame height is passed on, also in a line mode.
    m_lowLevel->SetScanFormat(m_formatWidth, hasOut ? out : m_formatHeight, GetChannelCount());
    if (width != m_formatWidth || height != m_formatHeight || lineModeHeight != m_lineModeHeight)
        PublishScanFormat();
}

// Reads counts and delay, publishes what changed, and finally fits the line count of a
// one-dimensional scan to whole pages.
void CScanSettingsResponder::ReadTimeSeries(const CScannerSetting& setting) {
    const LONG lines = m_lines;
    const LONG pages = m_pages;
    const LONG repeat = m_repeatActions;
    const bool minimize = m_minimizeRequested;
    ids::ReadLong(setting, ids::kLines, m_lines);
    ids::ReadLong(setting, ids::kPages, m_pages);
    ids::ReadLong(setting, ids::kRepeatActions, m_repeatActions);
    // Starts at zero because the writer omits zero components; starting from the current delay
    // would keep old hours or minutes alive.
    SYSTEMTIME delay{};
    const std::pair<ids::EIdentifier, WORD*> components[] = {{ids::kDelayHours, &delay.wHour},
                                                             {ids::kDelayMinutes, &delay.wMinute},
                                                             {ids::kDelaySeconds, &delay.wSecond},
                                                             {ids::kDelayMilliseconds, &delay.wMilliseconds}};
    for (const auto& [id, component] : components) {
        LONG value = 0;
        ids::ReadLong(setting, id, value);
        *component = WORD(value);
    }
    // Must be evaluated before m_timePeriod is overwritten on the next line.
    const bool delayChanged = !SameDuration(delay, m_timePeriod);
    m_timePeriod = delay;
    ids::ReadFlag(setting, ids::kMinimizeMode, m_minimizeRequested);
    if (minimize != m_minimizeRequested)
        SendMinimize(false);
    if (delayChanged || lines != m_lines || pages != m_pages || repeat != m_repeatActions)
        PublishNew(new TM_SCN_TPeriode(m_timePeriod, m_repeatActions));
    if (CountScannedDimensions() == 1) {
        const LONG linesPerPage = std::max<LONG>(m_lineModeHeight, 1);
        m_lines = std::max<LONG>(m_lines, 1);
        m_pages = (m_lines + linesPerPage - 1) / linesPerPage;
        m_lines = m_pages * linesPerPage;
        m_lowLevel->SetScanFormat(m_formatWidth, linesPerPage, GetChannelCount());
    }
}

// Without a section count the setting has no spectral part, and the current one stays untouched.
// Otherwise the bands are replaced as a whole, and an incomplete set switches both marks off.
void CScanSettingsResponder::ReadLambdaSetting(const CScannerSetting& setting, LONG channels) {
    LONG sections = 0;
    if (!ids::ReadLong(setting, ids::kLambdaSections, sections))
        return;
    const LONG previousSections = m_lambdaSections;
    const bool beginValid = m_lambdaBeginValid;
    const bool endValid = m_lambdaEndValid;
    m_lambdaSections = sections;
    // Completeness is gathered with `&=`, which does not short-circuit, so every flag and band is
    // still read after the first one is missing.
    bool complete = ids::ReadFlag(setting, ids::kValidLambdaBegin, m_lambdaBeginValid);
    complete &= ids::ReadFlag(setting, ids::kValidLambdaEnd, m_lambdaEndValid);
    std::pair<ids::EIdentifier, std::vector<double>*> bands[] = {
        {ids::kLambdaBeginLeft, &m_lambdaBeginLeft},
        {ids::kLambdaBeginRight, &m_lambdaBeginRight},
        {ids::kLambdaEndLeft, &m_lambdaEndLeft},
        {ids::kLambdaEndRight, &m_lambdaEndRight}};
    for (auto& [id, list] : bands)
        list->clear();
    bool bandRead = false;
    for (LONG channel = 0; channel < channels; ++channel)
        for (auto& [id, list] : bands) {
            double value = 0.0;
            const bool found = ids::ReadDouble(setting, id, value, channel);
            complete &= found;
            bandRead |= found;
            // A missing value is entered as 0 so that the four lists stay aligned with the channel
            // index; if one was missing, the lists are cleared below.
            list->push_back(value);
        }
    // The writer always writes flags and bands together: a setting that lacks one describes no
    // spectral series that can be scanned.
    if (!complete) {
        m_lambdaBeginValid = m_lambdaEndValid = false;
        for (auto& [id, list] : bands)
            list->clear();
    }
    // The old band values are gone by now and cannot be compared, so having read any band counts
    // as a change.
    if (bandRead || previousSections != m_lambdaSections || beginValid != m_lambdaBeginValid ||
        endValid != m_lambdaEndValid)
        PublishLambda();
}

// Stores the whole instrument, with no mask: the device records and the scan settings in one file.
bool CScanSettingsResponder::StoreSetting(const CString& path) {
    CFilterSetting filter;
    CScannerSetting scanner;
    SaveFilterSettingOfAllDevices(filter, EveryGroup());
    WriteSetting(scanner);
    return SaveSettingFile(filter, scanner, path, true);
}

// Takes a backup, loads the file, applies the devices and then the scan settings. If applying
// throws, the backup is applied and the error passed on.
bool CScanSettingsResponder::ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) {
    CFilterSetting backupFilter;
    CScannerSetting backupScanner;
    CFilterSetting newFilter;
    CScannerSetting newScanner;
    const bool fast =
        m_engine && m_engine->GetScanProperties() && m_engine->GetScanProperties()->bFastExecution;
    // Fast execution saves the time of capturing all devices, at the price of having nothing to go
    // back to. The backup has to be complete before the first device is changed.
    if (!fast) {
        SaveFilterSettingOfAllDevices(backupFilter, EveryGroup());
        WriteSetting(backupScanner);
    }
    bool result = LoadSettingFile(newFilter, newScanner, path);
    try {
        LoadFilterSettingOfAllDevices(newFilter, mask);
        // ReadSetting stands on the left of `&&` so that it runs even if loading returned false;
        // that false still reaches the caller.
        result = ReadSetting(newScanner, mask) && result;
    } catch (...) {
        // With no backup the instrument may be left half set, so the original error gives way to
        // one that asks for a restart.
        if (fast)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Execution of IPS failed, please restart the system", kSource, __LINE__));
        // The same mask as for applying limits the way back to the groups that could have changed.
        // If this step throws as well, its error replaces the first one.
        LoadFilterSettingOfAllDevices(backupFilter, mask);
        ReadSetting(backupScanner, mask);
        throw;
    }
    return result;
}

// Fills the single pair of held settings that RestoreCurrentSetting applies. A further save before
// the restore replaces the first state.
void CScanSettingsResponder::SaveCurrentSetting() {
    // A look-up finds the first record of an identifier: a second save must not find the first's.
    Empty(m_heldFilter, m_heldScanner);
    SaveFilterSettingOfAllDevices(m_heldFilter, EveryGroup());
    WriteSetting(m_heldScanner);
}

// Needs a SaveCurrentSetting before it. The devices go first, then the scan settings, and the
// result reflects only the latter.
bool CScanSettingsResponder::RestoreCurrentSetting(const CInstrumentSettingsMask& mask) {
    LoadFilterSettingOfAllDevices(m_heldFilter, mask);
    return ReadSetting(m_heldScanner, mask);
}

// Runs the full mode switch for the mode already set, with the same second argument as ReadSetting
// uses.
void CScanSettingsResponder::ReapplyScanMode() {
    SetScanMode(m_currentMode.m_name, true);
}

// Applies the start-up file if there is one; no file is a normal case and changes nothing.
void CScanSettingsResponder::ApplyStartUpSetting() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    const CString path =
        environment.GetIPSPath() + L"/" + kStartUpSettingName + environment.GetIPSExtension();
    // The overload with an error code does not throw for a missing folder or an unreadable path;
    // it returns false, and the start goes on.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.ToUtf8(), error))
        return;
    try {
        ExecuteSetting(path, *m_applyMask);
        // Remembered only if ExecuteSetting did not throw, so the path does not name a setting
        // that was rolled back.
        m_startUpSettingPath = path;
    } catch (const CLErrorPtr&) {
        // The scanner starts with its start values; the error is in the log.
    }
}

// Writes ranges, device records and scan settings into the description. Its dimensions must be in
// the order of the current scan mode, because kind and range are looked up by the same index.
bool CScanSettingsResponder::CompleteImageDescription(CNDImageDescription& description, bool oneFrame) {
    CheckInitialized();
    // The scan head with zoom factors scans a field smaller or larger than the nominal one; z keeps
    // its range, as the calibration has no factor per zoom for it.
    SHighLevelXYZCalibFactors factors;
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    const bool calibrated = ctrl && ctrl->GetSystemType() == eLurvin1000;
    if (calibrated)
        m_highLevelCalibration->GetCalibList().GetFactors(GetCurrentZoom(), factors);
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i) {
        CNDDimensionSingle* dimension = description.GetDimension(i);
        const uint32_t kind = m_currentMode.KindAt(i);
        LONG count = 0;
        CQuantityRange range;
        if (!dimension || !GetDimensionRange(i, kind, count, range))
            continue;
        // For kinds other than X this picks the Y factor, also for z or time; the test on the kind
        // below keeps it from being used there.
        const double factor = kind == NDKind::X ? factors.m_dXFactor : factors.m_dYFactor;
        // A factor of 0 or below, which a calibration file may hold, stands for no calibration.
        if (calibrated && (kind == NDKind::X || kind == NDKind::Y) && factor > 0.0) {
            CQuantity end = range.GetMaximum();
            // The start of the range stays and only the end moves. A factor of 1.25 asks for the
            // position at 0.8 of the range, a factor of 0.5 for the one at 2.0, beyond the nominal
            // end.
            end.Set(range.InterpolateValue(1.0 / factor), end.GetUnit());
            range = CQuantityRange(range.GetMinimum(), end);
        }
        dimension->SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
        dimension->SetRange(range);
    }
    if (CFilterSetting* filter = description.GetFilterSetting()) {
        // The devices are captured into a separate setting and then assigned, so the description's
        // own records are replaced before PrepareFilterSetting adjusts them.
        CFilterSetting captured;
        SaveFilterSettingOfAllDevices(captured, EveryGroup());
        filter->Assign(captured);
        PrepareFilterSetting(*filter);
    }
    if (CScannerSetting* scanner = description.GetScannerSetting()) {
        // Comes before the write, so it acts on the records the description brought along and not
        // on the new ones. The -1 below has no effect, as WriteSetting ignores its stage index.
        scanner->KeepExperimentRecords();
        WriteSetting(*scanner, -1, oneFrame);
    }
    return true;
}

// Changes the passed filter in place; the result is that of the sequential configurator.
bool CScanSettingsResponder::PrepareFilterSetting(CFilterSetting& filter) const {
    // The stand's focus records belong to stacks of the focus drive.
    if (m_zUseMode == kZUseGalvo)
        filter.RemoveKey(L"CMicroscopeStandMicroscope");
    return m_sequentialConfigurator->CompleteFilterSetting(filter);
}

// Like SaveCurrentSetting, but into the caller's objects, which are not emptied first: pass fresh
// ones, or older records may be found before the new.
bool CScanSettingsResponder::CaptureSetting(CFilterSetting& filter, CScannerSetting& scanner) {
    SaveFilterSettingOfAllDevices(filter, EveryGroup());
    return WriteSetting(scanner);
}

// Applies without a backup, unlike ExecuteSetting. A caller that must survive a failure needs its
// own CaptureSetting beforehand.
bool CScanSettingsResponder::ApplySetting(CFilterSetting& filter, const CScannerSetting& scanner,
                                          const CInstrumentSettingsMask& mask) {
    LoadFilterSettingOfAllDevices(filter, mask);
    return ReadSetting(scanner, mask);
}
