// The scanner model's scan properties, zoom-in, instrument parameter settings and engine pass-throughs.

#include "automation/core/ApplicationFace.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ScannerSetting.h"
#include "foundation/LPublisher.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/StepSizer.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <cmath>

// Reads and changes the scanner's settings by passing each request on to the object that holds
// them: the scan engine, the settings responder and its sub-interfaces, the bleacher or the
// low-level scanner. Simple scan properties sit in the engine's property object, and this accessor
// gives getters and setters a live reference to it, so the engine must already have one. Many
// setters finish with UpdateGUI so that the controls follow the new state. Zoom-in also keeps
// state in the model, m_zoomInHeld, which reveals that a scan has ended zoom-in by itself;
// FollowZoomInScan must run after such a scan for the cleanup to happen.
CScanProperties& CModelScanner::Properties() const {
    return *Engine().GetScanProperties();
}

// The member pointer selects the property, so one body serves the plain flags and numbers.
// Listeners are told only of a real change: setting a pane percentage of 10 when it is already 10
// publishes nothing, yet still refreshes the GUI.
template <class T> void CModelScanner::SetProperty(T CScanProperties::*field, T value, bool refresh) {
    CScanProperties& properties = Properties();
    if (properties.*field != value) {
        properties.*field = value;
        properties.PublishUpdate();
    }
    if (refresh)
        UpdateGUI();
}

LONG CModelScanner::GetPanPercentage() const {
    return Properties().nPanePercentage;
}

void CModelScanner::SetPanPercentage(LONG percent) {
    SetProperty(&CScanProperties::nPanePercentage, percent);
}

LONG CModelScanner::GetAspectRatio() const {
    return Properties().GetAspectRatio();
}

// The ratio goes through the property object's own setter instead of SetProperty, so no comparison
// or PublishUpdate happens here. SetCareAspect works the same way.
void CModelScanner::SetAspectRatio(LONG ratio) {
    Properties().SetAspectRatio(ratio);
    UpdateGUI();
}

bool CModelScanner::GetCareAspect() const {
    return Properties().bCareAspect;
}

void CModelScanner::SetCareAspect(bool care) {
    Properties().SetCareAspect(care);
    UpdateGUI();
}

bool CModelScanner::IsFastExecutionEnabled() const {
    return Properties().bFastExecution;
}

void CModelScanner::EnableFastExecution(bool on) {
    SetProperty(&CScanProperties::bFastExecution, on);
}

bool CModelScanner::IsZoom0_7Enabled() const {
    return Properties().bZoom0_7;
}

void CModelScanner::EnableZoom0_7(bool on) {
    SetProperty(&CScanProperties::bZoom0_7, on);
}

bool CModelScanner::IsTimingErrorEnabled() const {
    return Properties().bTimingError;
}

void CModelScanner::EnableTimingError(bool on) {
    SetProperty(&CScanProperties::bTimingError, on);
}

bool CModelScanner::IsLineAverageContEnabled() const {
    return Properties().bLineAverageCont;
}

// Passes false for refresh, so a change is published to the property listeners but the GUI is not
// updated from here.
void CModelScanner::EnableLineAverageCont(bool on) {
    SetProperty(&CScanProperties::bLineAverageCont, on, false);
}

float CModelScanner::GetOversamplingStepSizer() const {
    return Properties().GetOversamplingStepSizer();
}

void CModelScanner::SetOversamplingStepSizer(float factor) {
    Properties().SetOversamplingStepSizer(factor);
    // The step sizer is updated after the new factor is stored and before the GUI refresh, so
    // controls that show step sizes are not redrawn ahead of it.
    CStepSizer::GetInstance()->Update();
    UpdateGUI();
}

bool CModelScanner::IsAutoUVScanFieldRotationEnabled() const {
    return Properties().bAutoUVScanFieldRotation;
}

void CModelScanner::EnableAutoUVScanFieldRotation(bool on) {
    SetProperty(&CScanProperties::bAutoUVScanFieldRotation, on);
}

bool CModelScanner::IsBleachZoomEnabled() const {
    return Properties().bBleachZoom;
}

void CModelScanner::EnableBleachZoom(bool on) {
    SetProperty(&CScanProperties::bBleachZoom, on);
}

void CModelScanner::EnableBleachOption(bool on) {
    SetProperty(&CScanProperties::bBleachOption, on);
}

bool CModelScanner::IsChangeFormatZoomInEnabled() const {
    return Properties().bChangeFormatZoomIn;
}

void CModelScanner::SetChangeFormatZoomIn(bool on) {
    SetProperty(&CScanProperties::bChangeFormatZoomIn, on);
}

// Returns the zoom-in state after the call, not success: a request to switch off that works
// returns false, and a request to switch on returns false if zoom-in did not take hold.
bool CModelScanner::EnableZoomIn(bool on) {
    if (on) {
        // Zoom-in excludes ROI scanning and other field selections. Both are cleared before the
        // test for an unchanged state, so asking for zoom-in again while it is already on still
        // clears them.
        EnableRoiScan(VARIANT_FALSE);
        ClearOtherScanFieldSelections();
    }
    CZoomInInterface& zoomIn = Responder().GetZoomInInterface();
    // With nothing to change, FollowZoomIn is skipped, so a repeated call neither drops the
    // zoom-in field nor resets the viewer's interaction mode.
    if (zoomIn.IsZoomInEnabled() == on)
        return on;
    zoomIn.EnableZoomIn(on);
    FollowZoomIn(on);
    return zoomIn.IsZoomInEnabled();
}

// Brings the model and the active viewer in line after zoom-in has changed, whether EnableZoomIn
// changed it or a scan did and FollowZoomInScan noticed.
void CModelScanner::FollowZoomIn(bool on) {
    // Takes the state from the interface rather than from the argument, because FollowZoomInScan
    // later compares this record with the interface. It is written before the field is released,
    // so a FollowZoomInScan call arriving during that publish finds zoom-in already recorded as
    // off and does not start the release again.
    m_zoomInHeld = IsZoomInEnabled();
    // Let go, Z.In forgets its field: the next Z.In starts without one, on whichever image, and no scan
    // zooms into a field drawn for an earlier one.
    if (!on)
        LetGoOfTheZoomInField();
    // Z.In starts and ends with no shape chosen for its rectangle. Started, it takes the window's regions
    // at once, a measurement's going, so that the first press of Rect is Z.In's; ended, it leaves no tool
    // that takes regions, and a shape left chosen would show its button pressed and greyed.
    if (CModelImageViewerFace* viewer = ActiveImageViewer())
        viewer->SetInteractionMode(0);
}

// Acts only on the change from held to off. With m_zoomInHeld true and the interface off, it
// releases the field and the record becomes false, so a second call does nothing; while zoom-in is
// still on, the field stays.
void CModelScanner::FollowZoomInScan() {
    // The scan that zoomed into the field ended Z.In itself: the field it used up goes as at Z.In's release,
    // with the windows' region models of it.
    if (m_zoomInHeld && !IsZoomInEnabled())
        FollowZoomIn(false);
}

// The regions are cleared before the message goes out, so a receiver that reads them back finds
// them already gone.
void CModelScanner::LetGoOfTheZoomInField() {
    Responder().GetZoomInConfigurator().ClearZoomInRois();
    // The windows that showed the field forget it and draw their pictures, and the tools it offered,
    // without it.
    CLPublisher::PublishNew(new TM_SCN_ROI_CHANGED);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

bool CModelScanner::IsZoomInEnabled() const {
    return Responder().GetZoomInInterface().IsZoomInEnabled();
}

// An unchanged state returns early, without a GUI refresh. Otherwise the configurator is also told
// whether bleaching is enabled, the same condition CanRoiZoomIn passes when it asks if activation
// is possible.
void CModelScanner::EnableRoiZoomIn(bool on) {
    CZoomRoiConfigurator& roiZoom = Responder().GetZoomRoiConfigurator();
    if (roiZoom.IsActive() == on)
        return;
    roiZoom.SetActive(on, CBleacher::GetInstance()->IsBleachEnabled());
    UpdateGUI();
}

bool CModelScanner::IsRoiZoomInEnabled() const {
    return Responder().GetZoomRoiConfigurator().IsActive();
}

void CModelScanner::ResetRoiZoomIn() {
    Responder().GetZoomRoiConfigurator().Reset();
}

// Restores through the ROI zoom configurator; CanUndoZoomIn is the matching test.
bool CModelScanner::UndoRoiZoomIn() {
    return Responder().GetZoomRoiConfigurator().RestorePending();
}

// Undoes through the zoom-in interface, a different object from the one UndoRoiZoomIn uses;
// CanUndoZoomInStep is the matching test.
bool CModelScanner::UndoZoomIn() {
    return Responder().GetZoomInInterface().Undo();
}

// The answer depends on the bleacher's current enabled state, so it can change when bleaching is
// switched on or off and should not be cached across that.
bool CModelScanner::CanZoomIn() const {
    return Responder().GetZoomInInterface().CanZoomIn(CBleacher::GetInstance()->IsBleachEnabled());
}

bool CModelScanner::CanRoiZoomIn() const {
    return Responder().GetZoomRoiConfigurator().CanBeActive(CBleacher::GetInstance()->IsBleachEnabled());
}

// Answers for the ROI zoom configurator, so it belongs with UndoRoiZoomIn and not with UndoZoomIn.
bool CModelScanner::CanUndoZoomIn() const {
    return Responder().GetZoomRoiConfigurator().CanRestore();
}

bool CModelScanner::CanUndoZoomInStep() const {
    return Responder().GetZoomInInterface().CanUndo();
}

CROIContainer& CModelScanner::GetScanRoiContainer() const {
    return Responder().GetRoiInterface().GetScanRoiContainer();
}

LONG CModelScanner::GetScanRoiCount() const {
    return Responder().GetRoiInterface().GetScanRoiCount();
}

void CModelScanner::SetScanROIFlag(bool value, LONG index) {
    Responder().GetRoiInterface().SetEntryFlag(value, int(index));
}

bool CModelScanner::GetScanROIFlag(LONG index) const {
    return Responder().GetRoiInterface().GetEntryFlag(int(index));
}

void CModelScanner::SetScanRoiHoldMark(bool hold) {
    Responder().GetRoiInterface().SetHoldMark(hold);
}

double CModelScanner::GetScanRoiValue() const {
    return Responder().GetRoiInterface().GetAotfRoiRatio();
}

// Both values come from the same configurator, and both are always written. They match what
// IsRoiZoomInEnabled and CanUndoZoomIn return.
void CModelScanner::GetRoiZoomInState(bool& active, bool& restorable) const {
    const CZoomRoiConfigurator& roiZoom = Responder().GetZoomRoiConfigurator();
    active = roiZoom.IsActive();
    restorable = roiZoom.CanRestore();
}

void CModelScanner::SetZoomInValue(LONG kind) {
    Responder().GetZoomInInterface().SetZoomKind(kind);
    UpdateGUI();
}

CRoiZoomInContainer& CModelScanner::GetZoomInRecord() const {
    return Responder().GetZoomInInterface().GetZoomInContainer();
}

// Points at the same container GetZoomInRecord returns, so it is never null, and changes made
// through it alter the zoom-in record itself. The caller must not delete it.
CROIContainer* CModelScanner::GetZoomInRegions() const {
    return &GetZoomInRecord();
}

CROIContainer* CModelScanner::GetBleachRegions() const {
    return CBleacher::GetBleachRois();
}

LONG CModelScanner::GetBurstMode() const {
    return Responder().GetBurstInterface().GetCurrentMode().m_mode;
}

void CModelScanner::SetBurstMode(LONG mode) {
    Responder().GetBurstInterface().SetBurstMode(mode);
    UpdateGUI();
}

// Gives the upper bound for GetBurstValue, whose valid indices run from 0 to this count minus 1.
LONG CModelScanner::GetBurstCount() const {
    return LONG(Responder().GetBurstInterface().GetBurstModes().size());
}

// With three modes, indices 0 to 2 copy a mode out and return true; -1 and 3 return false and
// leave the caller's mode untouched.
bool CModelScanner::GetBurstValue(LONG index, CBurstModeEx& mode) const {
    const CBurstModeArrayEx& modes = Responder().GetBurstInterface().GetBurstModes();
    if (index < 0 || size_t(index) >= modes.size())
        return false;
    mode = modes[size_t(index)];
    return true;
}

bool CModelScanner::CanChangeBurstMode() const {
    return Responder().GetBurstInterface().CanChangeBurstMode();
}

LONG CModelScanner::GetUpdateRatio() const {
    return Responder().GetBurstInterface().GetFreeBurstRatio();
}

void CModelScanner::SetUpdateRatio(LONG ratio) {
    Responder().GetBurstInterface().SetFreeBurstRatio(int(ratio));
    UpdateGUI();
}

// The mask getters return references, so a change made through one reaches the responder's mask
// directly. SetMaskGroup relies on this, but an edit made straight through a getter brings no GUI
// refresh.
CInstrumentSettingsMask& CModelScanner::GetCurrentSetting() const {
    return Responder().GetCurrentSetting();
}

CInstrumentSettingsMask& CModelScanner::GetApplySetting() const {
    return Responder().GetApplyMask();
}

CInstrumentSettingsMask& CModelScanner::GetTimeLapseSetting() const {
    return Responder().GetTimeLapseMask();
}

CInstrumentSettingsMask& CModelScanner::GetSettingsMask(bool first) const {
    return Responder().GetSettingsMask(first);
}

// Shared by the three group setters, which differ only in the mask they pick. The mask's own
// answer is kept across the GUI refresh and returned.
bool CModelScanner::SetMaskGroup(CInstrumentSettingsMask& mask, int group, bool included) {
    const bool held = mask.SetGroup(group, included);
    UpdateGUI();
    return held;
}

bool CModelScanner::SetCurrentSettingMaskGroup(int group, bool included) {
    return SetMaskGroup(GetCurrentSetting(), group, included);
}

bool CModelScanner::SetApplySettingMaskGroup(int group, bool included) {
    return SetMaskGroup(GetApplySetting(), group, included);
}

bool CModelScanner::SetTimeLapseSettingMaskGroup(int group, bool included) {
    return SetMaskGroup(GetTimeLapseSetting(), group, included);
}

// The GUI is refreshed whether or not execution succeeded, so the return value is the caller's
// only sign of failure here.
bool CModelScanner::ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) {
    const bool executed = Responder().ExecuteSetting(path, mask);
    UpdateGUI();
    return executed;
}

CString CModelScanner::GetStartUpSettingPath() const {
    return Responder().GetStartUpSettingPath();
}

bool CModelScanner::StoreSetting(const CString& path) const {
    return Responder().StoreSetting(path);
}

// The setting is the source here, hence const, and the GUI refreshes even when reading fails.
// WriteSetting goes the other way: it fills the caller's object and needs no refresh.
bool CModelScanner::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    const bool read = Responder().ReadSetting(setting, mask);
    UpdateGUI();
    return read;
}

bool CModelScanner::WriteSetting(CScannerSetting& setting) const {
    return Responder().WriteSetting(setting);
}

bool CModelScanner::SaveIPSFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) const {
    return Responder().SaveSettingFile(filter, scanner, path, true);
}

// Goes through a static function that takes only the two setting objects and the path. Handing the
// loaded scanner setting to the responder is a separate step, ReadSetting.
bool CModelScanner::LoadIPSFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) {
    return CScanSettingsResponder::LoadSettingFile(filter, scanner, path);
}

bool CModelScanner::IsBleaching() const {
    return CBleacher::GetInstance()->IsBleaching();
}

void CModelScanner::PublishScanState() const {
    Engine().PublishScanState();
}

LONG CModelScanner::GetFrameCount() const {
    return Engine().GetFrameCounter();
}

bool CModelScanner::GetScanVisualisation(LONG& frameCount, LONG& currentFrame, LONG& outerStepCount,
                                         LONG& outerStep) const {
    return Engine().GetProgress(frameCount, currentFrame, outerStepCount, outerStep);
}

bool CModelScanner::GetElapsedTime(CLTime& elapsed) const {
    return Engine().GetElapsedTime(elapsed);
}

// On failure seconds keeps the caller's value, so it must not be used unless the result is true.
bool CModelScanner::GetPhysiologyTime(double& seconds) const {
    CLTime elapsed;
    if (!Engine().GetElapsedTime(elapsed))
        return false;
    seconds = elapsed.GetSeconds();
    return true;
}

DWORD CModelScanner::GetPhysiologyFrameCount(double& lastFrameEnd) const {
    SScanTiming timing;
    const CScanLowLevel* lowLevel = CScanLowLevel::GetInstance();
    // The low-level scanner may be absent. In that case both results come from the
    // default-constructed timing.
    if (lowLevel)
        lowLevel->GetTiming(timing);
    lastFrameEnd = timing.endSeconds;
    // A negative counter is raised to 0 before the unsigned conversion; otherwise -1 would come
    // back as 4294967295 frames.
    return DWORD(std::max(timing.imageCounter, LONG(0)));
}

// Ownership of the action passes in with the call, so the caller's pointer is empty afterwards
// even if the result is false.
bool CModelScanner::AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) {
    return Engine().AddTransfer(value, std::move(action));
}

CLTime CModelScanner::GetScanTime() const {
    CLTime duration;
    Responder().GetExpectedScanDuration(duration);
    return duration;
}

// The result covers only the remaining time; frameCount is set to the series length either way.
bool CModelScanner::GetSeriesInfo(LONG& frameCount, CLTime& remaining) const {
    const CScanND& engine = Engine();
    frameCount = engine.GetSeriesLength();
    return engine.GetRemainingTime(remaining);
}

// Returns only the time, without the engine's success result. A caller that must tell a missing
// time from a real one uses GetSeriesInfo.
CLTime CModelScanner::GetRemainingTime() const {
    CLTime remaining;
    Engine().GetRemainingTime(remaining);
    return remaining;
}

bool CModelScanner::IsAutoGainDone() const {
    return Engine().IsAutoGainDone();
}

// Splits each signed percentage into a direction flag and a positive distance, and moves the axes
// one after the other. For example, (-25, 10) becomes a move of 25 with flag 2, then a move of 10
// with flag 8.
void CModelScanner::MoveScanField(double percentX, double percentY) {
    // The responder's pan flags: 1 and 2 the first axis up and down, 8 and 4 the second.
    const auto pan = [&](double percent, LONG up, LONG down) {
        // A zero has no direction, so that axis gets no call at all.
        if (percent != 0.0)
            Responder().MoveInDirection(percent > 0.0 ? up : down, std::abs(percent));
    };
    pan(percentX, 1, 2);
    pan(percentY, 8, 4);
}

bool CModelScanner::GetLowLevelFlag1() const {
    return Responder().GetLowLevelFlag1();
}

bool CModelScanner::GetLowLevelFlag2() const {
    return Responder().GetLowLevelFlag2();
}

bool CModelScanner::GetLowLevelFlag3() const {
    return Responder().GetLowLevelFlag3();
}

void CModelScanner::SetBleachFrames(bool on, LONG count) {
    Engine().SetBleachFrames(on, count);
}

// The engine takes over the regulator; the caller's pointer is empty afterwards whatever the
// result.
bool CModelScanner::SetBleachRegulator(std::unique_ptr<CScanStopCondition> regulator) {
    return Engine().SetBleachRegulator(std::move(regulator));
}

bool CModelScanner::HasPhysiologyDevice() const {
    return Responder().HasPhysiologyDevice();
}

void CModelScanner::SetBleachSettingsFlag(bool on) {
    Responder().SetBleachSettingsFlag(on);
}

void CModelScanner::SetBleachScanFlag(bool on) {
    Responder().SetBleachScanFlag(on);
}

void CModelScanner::SetBleachLines(LONG first, LONG second) {
    Responder().SetBleachLines(first, second);
}

LONG CModelScanner::GetBleachLine(LONG index) const {
    return Responder().GetBleachLine(index);
}

void CModelScanner::SetLowLevelValue(LONG value) {
    Responder().SetLowLevelValue(value);
}

bool CModelScanner::GetBleachCapability() const {
    return Responder().GetBleachCapability();
}

bool CModelScanner::GetBleachCapability2() const {
    return Responder().GetBleachCapability2();
}

void CModelScanner::SetSeriesOption(LONG value) {
    Responder().SetSeriesOption(value);
}

LONG CModelScanner::GetSeriesOption() const {
    return Responder().GetSeriesOption();
}

void CModelScanner::FillSeriesChoices(CSeriesChoices& choices) const {
    Responder().FillSeriesChoices(choices);
}

// Takes no argument, so what is applied is the responder's own state, not a structure handed in by
// the caller.
void CModelScanner::ApplySeriesChoices() {
    Responder().ApplySeriesChoices();
}

void CModelScanner::ResetSeriesChoices() {
    Responder().ResetSeriesChoices();
}

bool CModelScanner::SelectSeriesEntry(LONG identifier) {
    return Responder().SelectSeriesEntry(identifier);
}

void CModelScanner::SetSeriesEntries(const std::vector<SSeriesEntry>& entries) {
    Responder().SetSeriesEntries(entries);
}

// Returns the list by value: adding or removing entries in it has no effect until the list is
// passed back through SetSeriesEntries.
std::vector<SSeriesEntry> CModelScanner::GetSeriesEntries() const {
    return Responder().GetSeriesEntries();
}

bool CModelScanner::IsStageScanActive() const {
    return Responder().GetXYStageConfigurator().IsStageLoopActive();
}

// The configurator's answer is kept across the refresh, and the GUI updates even when the value
// was not set, so the controls can fall back to the value in force. SetStageOption follows the
// same pattern.
bool CModelScanner::SetStageValue(LONG which, LONG value) {
    const bool set = Responder().GetXYStageConfigurator().SetStageValue(which, value);
    UpdateGUI();
    return set;
}

LONG CModelScanner::GetStageValue(LONG which) const {
    return Responder().GetXYStageConfigurator().GetStageValue(which);
}

bool CModelScanner::SetStageOption(LONG which, bool on) {
    const bool set = Responder().GetXYStageConfigurator().SetStageOption(which, on);
    UpdateGUI();
    return set;
}

bool CModelScanner::IsStageOptionSet(LONG which) const {
    return Responder().GetXYStageConfigurator().IsStageOptionSet(which);
}
