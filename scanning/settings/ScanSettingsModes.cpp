// The scan settings responder's modes, formats, directions, averages and value lists.

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanFormats.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScanValueLists.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <stdexcept>

namespace {

// True only when the control unit has a spectrophotometer that lists at least one unit. A missing
// control unit or spectrophotometer counts as none, so lambda modes are refused rather than
// failing.
bool HasSpectrophotometerUnits() {
    CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    CSpectrophotometer* spectrophotometer = ctrl ? ctrl->GetSpectrophotometer() : nullptr;
    if (!spectrophotometer)
        return false;
    CSpectrophotometerUnitArray units;
    spectrophotometer->GetSpectrophotometerUnits(units);
    return !units.empty();
}

// Copies a fixed int table into a LONG vector. The braces pick the iterator range constructor,
// because an iterator does not convert to LONG and so cannot be taken as a list element.
template <size_t N> std::vector<LONG> ListOf(const std::array<int, N>& values) {
    return {values.begin(), values.end()};
}

} // namespace

// Reads m_systemType, which Initialize fills just before it builds the mode list; a list built
// earlier would lack the time-only modes.
bool CScanSettingsResponder::IsTimeOnlyOffered() const {
    CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl && ctrl->SupportsTimerScan() && m_systemType == 7;
}

// Filters the standard modes and keeps their order. The order matters: the first mode that
// survives becomes the default in Initialize and GetScanMode. Each call refills the same vector,
// so iterators and references to its elements do not outlive the next call.
const std::vector<SScanModes>& CScanSettingsResponder::BuildScanModes() {
    m_scanModes.clear();
    const bool timeOnly = IsTimeOnlyOffered();
    for (const SScanModes& mode : GetStandardScanModes()) {
        if (mode.IsT() && !timeOnly)
            continue;
        if (IsScanModeSupported(mode))
            m_scanModes.push_back(mode);
    }
    return m_scanModes;
}

// Positions 0 and 1 are the scanned field and later ones the series, so the same kind can be
// allowed at one position and refused at another. The answer holds for the sequential mode and
// z-use mode at the time of the call. The low level decides last, once these rules have passed.
bool CScanSettingsResponder::IsScanModeSupported(const SScanModes& mode) const {
    const bool betweenStacks =
        m_sequentialConfigurator->IsSequential() &&
        m_sequentialConfigurator->eSequentialMode == CSequentialConfigurator::kBetweenStacks;
    for (int32_t position = 0; position < mode.GetDimensionCount(); ++position) {
        const uint32_t kind = mode.KindAt(position);
        if (kind == NDKind::Lambda && !HasSpectrophotometerUnits())
            return false;
        // An xz field needs the z galvo; the z-wide drive cannot scan it.
        if (kind == NDKind::Z && position == 1) {
            CDevicePtr<CScanActuator> zActuator;
            if (m_zUseMode == kZUseWide || !m_lowLevel->GetActuatorForDimension(NDKind::Z, zActuator) ||
                zActuator == nullptr)
                return false;
        }
        // With settings switched between stacks, x-y-z-t is refused because T sits at position 3,
        // while x-y-t has it at position 2 and passes this test.
        if (kind == NDKind::T && position == 3 && betweenStacks)
            return false;
    }
    // Five or more dimensions are refused between stacks whatever their kinds.
    if (mode.GetDimensionCount() > 4 && betweenStacks)
        return false;
    return m_lowLevel->CanScanMode(mode);
}

// An empty dimension list marks that no mode has been chosen yet; the first offered mode then
// becomes current. If no mode is supported, the returned mode still has no dimensions, so a caller
// must not assume that KindAt(0) exists.
const SScanModes& CScanSettingsResponder::GetScanMode() {
    CheckInitialized();
    if (m_scanModes.empty())
        BuildScanModes();
    if (m_currentMode.m_dimensions.empty() && !m_scanModes.empty())
        m_currentMode = m_scanModes.front();
    return m_currentMode;
}

// Answers false before Initialize instead of throwing, so it can be asked at any time.
bool CScanSettingsResponder::HasTimeDimension() const {
    return m_initialized && m_currentMode.ContainsT();
}

// A stack is a Z or Y dimension outside the scanned field. In x-y-z the Z at position 2 makes it a
// stack; in x-z the Z at position 1 belongs to the field and does not count; in x-z-y the Y at
// position 2 does.
bool CScanSettingsResponder::IsStackMode() const {
    if (!m_initialized)
        return false;
    for (int32_t position = 2; position < m_currentMode.GetDimensionCount(); ++position)
        if (m_currentMode.KindAt(position) == NDKind::Z || m_currentMode.KindAt(position) == NDKind::Y)
            return true;
    return false;
}

bool CScanSettingsResponder::IsLambdaMode() const {
    return m_initialized && m_currentMode.ContainsLambda();
}

// Counts the dimensions of the current mode that the low level has an actuator for. GetScanFormats
// takes two or more as a page and fewer as a line.
LONG CScanSettingsResponder::CountScannedDimensions() const {
    LONG scanned = 0;
    for (uint32_t kind : m_currentMode.m_dimensions) {
        CDevicePtr<CScanActuator> actuator;
        if (m_lowLevel->GetActuatorForDimension(kind, actuator) && actuator != nullptr)
            ++scanned;
    }
    return scanned;
}

// Goes by kind alone, so the result can exceed CountScannedDimensions when a spatial axis has no
// actuator.
LONG CScanSettingsResponder::CountSpatialDimensions() const {
    LONG spatial = 0;
    for (uint32_t kind : m_currentMode.m_dimensions)
        if (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z)
            ++spatial;
    return spatial;
}

// Looks the mode up by name among the offered ones; an unknown name changes nothing and raises no
// error. Without apply, the stored modes, the stage configurator and the period follow, but no
// actuator is activated and no message goes out.
void CScanSettingsResponder::SetScanMode(const CString& name, bool apply) {
    CheckInitialized();
    const bool outermost = !m_modeSwitchInProgress;
    if (m_currentMode.GetDimensionCount() < 2)
        throw std::invalid_argument("the current scan mode has fewer than two dimensions");
    // Read before m_currentMode is overwritten, since the test further down compares the old
    // second dimension with the new one.
    const uint32_t secondDimension = m_currentMode.KindAt(1);
    const auto found = std::find_if(m_scanModes.begin(), m_scanModes.end(),
                                    [&name](const SScanModes& mode) { return mode.m_name == name; });
    if (found == m_scanModes.end())
        return;
    // A copy, so that the mode stays valid even if the list is rebuilt during the switch.
    const SScanModes mode = *found;
    const bool changed = !(mode == m_currentMode);
    CDevicePtr<CScanCtrlUnit> ctrl;
    const bool hasCtrl = m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr;
    // Covers the step from XY to XT and the way back, the latter only if XY was also the mode
    // before XT. The test needs m_previousMode as the last switch left it, so it must stay ahead
    // of the two assignments below.
    if (changed && outermost &&
        ((m_currentMode.IsXY() && mode.IsXT()) ||
         (m_currentMode.IsXT() && mode.IsXY() && m_previousMode.IsXY()))) {
        m_modeSwitchInProgress = true;
        if (hasCtrl)
            ctrl->SetPhaseCorrectionMode(true);
    }
    m_previousMode = m_currentMode;
    m_currentMode = mode;
    m_xyStageConfigurator->OnScanModeChanged(m_currentMode);
    if (apply) {
        m_lowLevel->ActivateActuators(m_currentMode);
        if (changed) {
            // The format depends on the second dimension only: x-y to x-z fits it again, while x-y
            // to x-y-z keeps it. The fitting comes first so that the device, the line height and
            // the message all get the fitted height.
            if (m_currentMode.KindAt(1) != secondDimension) {
                FitFormatToMode();
                m_lowLevel->SetScanFormat(m_formatWidth, m_formatHeight, GetChannelCount());
                m_lineModeHeight = m_formatHeight;
                PublishScanFormat();
            }
            PublishScanMode();
            PublishZUseMode();
        }
    }
    // A nested call leaves this to the outer one; otherwise it would end the phase correction mode
    // while the outer switch is still running.
    if (outermost) {
        m_modeSwitchInProgress = false;
        if (hasCtrl)
            ctrl->SetPhaseCorrectionMode(false);
    }
    RevalidatePeriod();
}

// The list stays empty without a control unit. With fewer than two scanned dimensions it is cut
// down to line formats, and the return value is then what ReduceToLineFormats gives.
LONG CScanSettingsResponder::GetScanFormats(CScanFormatList& formats) {
    CheckInitialized();
    formats.clear();
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr)
        ctrl->GetPossibleFormats(formats, GetScanBits(), m_lowLevel->GetScanDirection());
    const LONG scanned = CountScannedDimensions();
    if (scanned >= 2)
        return scanned;
    return scan_formats::ReduceToLineFormats(formats);
}

void CScanSettingsResponder::GetScanFormat(LONG& width, LONG& height) const {
    CheckInitialized();
    width = m_formatWidth;
    height = IsLineMode() ? m_lineModeHeight : m_formatHeight;
}

bool CScanSettingsResponder::IsSquareFormat() const {
    LONG width = 0;
    LONG height = 0;
    GetScanFormat(width, height);
    return width == height;
}

// Works from the formats possible in the current mode, so m_currentMode must already hold the new
// mode. The width is kept and only the height is fitted.
void CScanSettingsResponder::FitFormatToMode() {
    if (IsLineMode())
        return;
    CScanFormatList formats;
    GetScanFormats(formats);
    m_formatHeight = scan_formats::FitHeight(m_formatWidth, m_formatHeight, formats);
}

// In a line mode the height argument has no effect: the page height is m_lineModeHeight or, with
// m_maxLinesXt set, the line count m_lines after LimitScanFormat. In the other modes the height is
// taken as given.
void CScanSettingsResponder::SetScanSize(LONG width, LONG height) {
    CheckInitialized();
    m_formatWidth = width;
    LONG pageHeight = m_lineModeHeight;
    if (!IsLineMode()) {
        m_formatHeight = height;
        pageHeight = height;
    } else if (m_maxLinesXt) {
        pageHeight = m_lines;
        m_lowLevel->LimitScanFormat(width, pageHeight, GetScanBits(), GetChannelCount());
        m_lineModeHeight = pageHeight;
    }
    m_lowLevel->SetScanFormat(width, pageHeight, GetChannelCount());
    PublishScanFormat();
    RevalidateTiming();
}

LONG CScanSettingsResponder::GetScanBits() const {
    CheckInitialized();
    return m_lowLevel->GetBitDepth();
}

std::vector<LONG> CScanSettingsResponder::GetScanBitsList() const {
    CheckInitialized();
    std::vector<LONG> depths;
    m_lowLevel->GetAvailableBitDepths(depths);
    return depths;
}

// Rounds up to whole bytes: 8 bits give (8 + 7) / 8 = 1, and 12 bits give 19 / 8 = 2.
LONG CScanSettingsResponder::GetBytesPerPixel() const {
    return (GetScanBits() + 7) / 8;
}

LONG CScanSettingsResponder::GetChannelCount() const {
    CheckInitialized();
    return m_sequentialConfigurator->IsSequential() ? m_sequentialConfigurator->GetTotalChannelCount()
                                                    : m_lowLevel->GetActiveChannelCount();
}

void CScanSettingsResponder::SetScanDirection(LONG direction) {
    CheckInitialized();
    m_lowLevel->SetScanDirection(direction);
    RevalidateTiming();
}

// Direction 2 also switches minimize mode on, before the timing is worked out again so that the
// new timing takes it into account.
void CScanSettingsResponder::SetScanDirectionY(LONG direction) {
    CheckInitialized();
    m_lowLevel->SetScanDirectionY(direction);
    if (direction == 2)
        SetMinimizeMode(true, true);
    RevalidateTiming();
}

void CScanSettingsResponder::SetFrameAverage(LONG frames) {
    CheckInitialized();
    m_lowLevel->SetFrameAverage(frames);
    RevalidateTiming();
}

void CScanSettingsResponder::SetFrameAccumulation(LONG frames) {
    CheckInitialized();
    m_lowLevel->SetFrameAccumulation(frames);
    RevalidateTiming();
}

void CScanSettingsResponder::SetLineAverage(LONG lines) {
    CheckInitialized();
    m_lowLevel->SetLineAverage(lines);
    RevalidateTiming();
}

LONG CScanSettingsResponder::GetFrameAverage() const {
    CheckInitialized();
    return m_lowLevel->GetFrameAverage();
}

LONG CScanSettingsResponder::GetAccumulation() const {
    CheckInitialized();
    return m_lowLevel->GetFrameAccumulation();
}

LONG CScanSettingsResponder::GetLineAverage() const {
    CheckInitialized();
    return m_lowLevel->GetLineAverage();
}

LONG CScanSettingsResponder::GetSections() const {
    CheckInitialized();
    return m_sections;
}

LONG CScanSettingsResponder::GetLambdaSections() const {
    CheckInitialized();
    return m_lambdaSections;
}

// Builds a list on its first use; a null pointer means not built yet, so even an empty list is
// built only once. Shutdown resets the pointers, which ends the life of the returned references.
template <class Build>
const std::vector<LONG>& CScanSettingsResponder::ValueList(std::unique_ptr<std::vector<LONG>>& list,
                                                           Build build) {
    CheckInitialized();
    if (!list)
        list = std::make_unique<std::vector<LONG>>(build());
    return *list;
}

const std::vector<LONG>& CScanSettingsResponder::GetSectionsList() {
    return ValueList(m_sectionsList, [] { return ListOf(scan_value_lists::kSections); });
}

const std::vector<LONG>& CScanSettingsResponder::GetFrameAverageList() {
    return ValueList(m_frameAverageList, [] { return ListOf(scan_value_lists::kFrameAverages); });
}

const std::vector<LONG>& CScanSettingsResponder::GetAccumulationList() {
    return ValueList(m_accumulationList, [] { return ListOf(scan_value_lists::kAccumulations); });
}

const std::vector<LONG>& CScanSettingsResponder::GetLambdaSectionsList() {
    return ValueList(m_lambdaSectionsList, [] { return ListOf(scan_value_lists::kLambdaSections); });
}

// These choices come from the data source instead of a fixed table. They are asked for once and
// then kept until Shutdown.
const std::vector<LONG>& CScanSettingsResponder::GetLineAverageList() {
    return ValueList(m_lineAverageList, [] {
        std::vector<LONG> choices;
        if (CScanDataSource* source = GetScanDataSource())
            source->GetLineAccumulationChoices(choices);
        return choices;
    });
}

void CScanSettingsResponder::PublishScanMode() {
    PublishNew(new TM_SCN_ScanMode(m_currentMode));
}

// The region interface is told right after the message, so each caller that publishes a format
// also brings the regions up to date.
void CScanSettingsResponder::PublishScanFormat() {
    PublishNew(new TM_SCN_ScanFormat(m_formatWidth, IsLineMode() ? m_lines : m_formatHeight));
    m_roiInterface->OnRoisChanged();
}

void CScanSettingsResponder::PublishSectionsCount() {
    PublishNew(new TM_SCN_SectionsCount(m_sections));
}

void CScanSettingsResponder::PublishZUseMode() {
    PublishNew(new TM_SCN_ZUseMode(m_zUseMode));
}

// Sends the band of the first section as the begin and that of the last as the end. With 5 entries
// per list these are indexes 0 and 4. If any of the four lists has fewer than two entries, both
// bands go out as zeros.
void CScanSettingsResponder::PublishLambda() {
    TM_SCN_Lambda::SBand begin;
    TM_SCN_Lambda::SBand end;
    if (std::min({m_lambdaBeginLeft.size(), m_lambdaBeginRight.size(), m_lambdaEndLeft.size(),
                  m_lambdaEndRight.size()}) >= 2) {
        begin = {m_lambdaBeginLeft.front(), m_lambdaBeginRight.front()};
        end = {m_lambdaEndLeft.back(), m_lambdaEndRight.back()};
    }
    PublishNew(new TM_SCN_Lambda(m_lambdaSections, m_lambdaBeginValid, m_lambdaEndValid, begin, end));
}
