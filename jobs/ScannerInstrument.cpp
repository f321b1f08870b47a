/*
 * Reads the state of the scanner hardware into plain value structures and writes such structures
 * back. Each call looks its device up afresh or goes through the scan settings responder, so no
 * device pointer is kept between calls. Where a device that a method looks up is missing, a query
 * answers a neutral value such as 0, -1, false or an empty list, and a setter does nothing. The
 * Get and Apply methods form pairs that share keys: the channel for detectors and bands, the kind
 * for filter wheels and AOTFs, the wavelength for beam splitter values. The beam splitter is
 * reached through the CWelvarInterface singleton, and HasBeamSplitter tells whether there is one.
 */
#include "jobs/ScannerInstrument.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/XYZStage.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>

namespace {

// The beam splitter appears in the device tree's AOTF list under this type, which is how LineAotfs
// recognises and drops it.
constexpr LONG kBeamSplitterKind = 60;
// The one AOTF kind whose laser lines also get beam splitter values in GetAotfs.
constexpr LONG kVisibleAotf = 10;
constexpr LONG kUntagged = -1;

// The AOTFs of the tree other than the beam splitter.
CAotfArray LineAotfs() {
    CAotfArray aotfs;
    GetAotfs(aotfs);
    // Drops only the pointers from the local array; the devices are untouched. Of the types 10, 60
    // and 20, for example, 10 and 20 remain.
    std::erase_if(aotfs, [](const CAotf* aotf) { return aotf->GetAotfType() == kBeamSplitterKind; });
    return aotfs;
}

// The stand's stage when it reports itself initialised.
CXYZStage* InitializedStage() {
    const CMicroscopeStand* stand = GetMicroscopeStand();
    // No stand, no stage and an uninitialised stage all end in null, so GetStage and ApplyStage
    // need a single test.
    CXYZStage* stage = stand ? stand->GetStage() : nullptr;
    return stage && stage->IsInitialized() ? stage : nullptr;
}

} // namespace

LONG CScannerInstrument::GetSystemType() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSystemType() : -1;
}

bool CScannerInstrument::IsTriggerOutTimingSupported() const {
    return m_responder.IsAotfTriggerMaskSupported();
}

void CScannerInstrument::SetTriggerOutTiming(LONG cycle, LONG offset) {
    m_responder.SetAotfTriggerOut(cycle, offset);
}

// The configuration count is reported only while a beam splitter is present; otherwise the answer
// is 0 whatever the interface holds.
LONG CScannerInstrument::GetBeamSplitterChannelCount() const {
    return HasBeamSplitter() ? CWelvarInterface::GetInstance()->GetConfigCount() : 0;
}

bool CScannerInstrument::IsShutterPresent(EVirtualShutter shutter) const {
    switch (shutter) {
    case EVirtualShutter::UV:
        return m_responder.HasUVShutter();
    case EVirtualShutter::Visible:
        return m_responder.HasVisibleShutter();
    case EVirtualShutter::MP:
        return m_responder.HasMPShutter();
    case EVirtualShutter::ChaserUV:
        return m_responder.HasUVChaserShutter();
    case EVirtualShutter::ChaserVisible:
        return m_responder.HasVisibleChaserShutter();
    }
    // Reached only with a value outside the listed shutters. The switch has no default, so a
    // compiler can warn when an enumerator is added without a case; IsShutterOpen and SetShutter
    // are built alike.
    return false;
}

bool CScannerInstrument::IsShutterOpen(EVirtualShutter shutter) const {
    switch (shutter) {
    case EVirtualShutter::UV:
        return m_responder.IsUVShutterOpen();
    case EVirtualShutter::Visible:
        return m_responder.IsVisibleShutterOpen();
    case EVirtualShutter::MP:
        return m_responder.IsMPShutterOpen();
    case EVirtualShutter::ChaserUV:
        return m_responder.IsUVChaserShutterOpen();
    case EVirtualShutter::ChaserVisible:
        return m_responder.IsVisibleChaserShutterOpen();
    }
    return false;
}

// Does not ask IsShutterPresent first. The responder's setters return nothing, so each return only
// leaves the switch, and an unlisted value does nothing.
void CScannerInstrument::SetShutter(EVirtualShutter shutter, bool open) {
    switch (shutter) {
    case EVirtualShutter::UV:
        return m_responder.SetUVShutter(open, true);
    case EVirtualShutter::Visible:
        return m_responder.SetVisibleShutter(open, true);
    case EVirtualShutter::MP:
        return m_responder.SetMPShutter(open, true);
    case EVirtualShutter::ChaserUV:
        return m_responder.SetUVChaserShutter(open, true);
    case EVirtualShutter::ChaserVisible:
        return m_responder.SetVisibleChaserShutter(open, true);
    }
}

// The speed is read from the scan control unit itself, while SetScanSpeed writes it through the
// settings responder.
LONG CScannerInstrument::GetScanSpeed() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeed() : 0;
}

void CScannerInstrument::SetScanSpeed(LONG speed) {
    m_responder.SetScanSpeed(speed);
}

void CScannerInstrument::GetScanFormat(LONG& x, LONG& y) const {
    m_responder.GetScanFormat(x, y);
}

void CScannerInstrument::SetScanFormat(LONG x, LONG y) {
    m_responder.SetScanSize(x, y);
}

LONG CScannerInstrument::GetZoom() const {
    return m_responder.GetZoom();
}

void CScannerInstrument::SetZoom(LONG zoom) {
    m_responder.SetZoom(zoom);
}

LONG CScannerInstrument::GetMaxZoom(LONG speed) const {
    return m_responder.GetMaxGain(speed);
}

LONG CScannerInstrument::GetScanDirection() const {
    return m_responder.GetScanDirection();
}

bool CScannerInstrument::IsScanDirectionSettable() const {
    return GetScanCtrlUnit() != nullptr;
}

void CScannerInstrument::SetScanDirection(LONG direction) {
    m_responder.SetScanDirection(direction);
}

// Answers for the present settings, where IsBidirectionalPossible answers for proposed ones. Only
// the width of the format enters the question; y is there because the responder returns both.
bool CScannerInstrument::IsBidirectionalSupported() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    if (!ctrl)
        return false;
    LONG x = 0;
    LONG y = 0;
    m_responder.GetScanFormat(x, y);
    return ctrl->IsBidirectionalPossible(m_responder.GetScanBits(), m_responder.GetChannelCount(), x,
                                         ctrl->GetSpeed());
}

LONG CScannerInstrument::GetPhase() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetPhase() : 0;
}

void CScannerInstrument::SetPhase(LONG phase) {
    if (CScanCtrlUnit* ctrl = GetScanCtrlUnit())
        ctrl->SetPhase(phase, true);
}

// Returns true only if at least one detection unit has a spectrophotometer. With units on channels
// 1, 2 and 3 of which 1 and 3 are spectral, two bands result, with Unit 1 and 3; SetBand uses that
// channel to find the device again.
bool CScannerInstrument::GetBands(std::vector<SMultiBand>& bands) const {
    std::vector<SMultiBand> found;
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const CDetectionUnit* unit : units.GetUnits()) {
        const CSpectrophotometerUnit* spectral = GetSpectrophotometerUnit(unit->GetChannel());
        if (!spectral)
            continue;
        SMultiBand band;
        band.Unit = unit->GetChannel();
        spectral->GetRange(band.Begin, band.End);
        found.push_back(band);
    }
    // The bands are gathered in a local vector first, so on false the caller's vector keeps its
    // old content.
    if (found.empty())
        return false;
    bands = std::move(found);
    return true;
}

void CScannerInstrument::SetBand(const SMultiBand& band) {
    if (CSpectrophotometerUnit* spectral = GetSpectrophotometerUnit(band.Unit))
        spectral->SetRange(band.Begin, band.End);
}

CDetectorConditionArray CScannerInstrument::GetDetectors() const {
    CDetectorConditionArray detectors;
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const CDetectionUnit* unit : units.GetUnits()) {
        // An uninitialised unit has no values to read.
        if (!unit->IsInitialized())
            continue;
        SDetectorCondition detector;
        detector.Channel = unit->GetChannel();
        detector.Active = unit->IsActive();
        detector.HighVoltage = unit->GetHighVoltage();
        detector.Offset = unit->GetVideoOffset();
        // Units without external dynamics keep the default values of SDetectorCondition in these
        // fields.
        if (unit->SupportsExtDyn()) {
            detector.ExtDynActive = unit->IsExtDynActive();
            detector.ExtDynGain = unit->GetExtDynGain();
            detector.ExtDynOffset = unit->GetExtDynOffset();
        }
        detectors.push_back(detector);
    }
    // Gives the result in channel order whatever the order of the units: channels 3, 1, 2 come out
    // as 1, 2, 3.
    std::sort(detectors.begin(), detectors.end(),
              [](const SDetectorCondition& a, const SDetectorCondition& b) { return a.Channel < b.Channel; });
    return detectors;
}

CDetectorListCounts CScannerInstrument::GetDetectorListCounts() const {
    const CDetectionUnitArray units = GetDetectionUnits();
    // The three counts are matched by position, so their order here must follow that of
    // CDetectorListCounts.
    return {units.GetConfocalCount(), units.GetTransmissionCount(), units.GetNonDescannedCount()};
}

void CScannerInstrument::ApplyDetector(const SDetectorCondition& detector, bool externalDynamics) {
    CDetectionUnit* unit = GetDetectionUnit(detector.Channel);
    if (!unit)
        return;
    // An inactive detector is only switched off; its stored offset, high voltage and external
    // dynamics are not written to the unit.
    if (!detector.Active) {
        unit->Deactivate(true);
        return;
    }
    // When false, the unit keeps the external dynamics it has, and the values in the structure are
    // ignored.
    if (externalDynamics) {
        unit->SetExtDynActive(detector.ExtDynActive != 0);
        unit->SetExtDynGain(detector.ExtDynGain, true);
        unit->SetExtDynOffset(detector.ExtDynOffset, true);
    }
    unit->Activate(true);
    unit->SetVideoOffset(detector.Offset, true);
    unit->SetHighVoltage(detector.HighVoltage, true);
}

std::vector<SWheel> CScannerInstrument::GetFilterWheels() const {
    // The device lookup needs its :: prefix, because inside this class the plain name finds this
    // method, which takes no arguments.
    CFilterWheelArray wheels;
    ::GetFilterWheels(wheels);
    std::vector<SWheel> captured;
    for (const CFilterWheel* wheel : wheels) {
        SWheel entry;
        entry.Kind = wheel->GetFilterWheelType();
        // Unlike an uninitialised detector, which GetDetectors leaves out, an uninitialised wheel
        // stays in the list, with -1 as its position.
        entry.Position = wheel->IsInitialized() ? wheel->GetPosition() : -1;
        entry.Spectrum = wheel->GetAngle();
        entry.SpectrumMode = wheel->IsForcedMovePending();
        entry.SlotNames = GetFilterSlotNames(*wheel);
        captured.push_back(std::move(entry));
    }
    return captured;
}

void CScannerInstrument::ApplyFilterWheel(const SWheel& wheel, bool forced) {
    CFilterWheel* device = ::GetFilterWheel(wheel.Kind);
    if (!device)
        return;
    // An unchanged position is not sent again unless the caller forces it.
    if (wheel.PositionChanged || forced)
        device->SetPosition(wheel.Position);
    // Forcing replaces only the change flag, not the mode: with SpectrumMode off the angle is not
    // written, even when forced is true.
    if (wheel.SpectrumMode && (wheel.SpectrumChanged || forced))
        device->SetAngle(wheel.Spectrum);
}

std::vector<SVirtualAOTF> CScannerInstrument::GetAotfs() const {
    std::vector<SVirtualAOTF> captured;
    const bool beamSplitter = HasBeamSplitter();
    const CWelvarInterface& welvar = *CWelvarInterface::GetInstance();
    for (const CAotf* aotf : LineAotfs()) {
        SVirtualAOTF entry;
        entry.Kind = aotf->GetAotfType();
        // The switch state is asked only of an initialised AOTF; any other counts as not enabled.
        entry.Enabled = aotf->IsInitialized() && aotf->IsSwitchedOn();
        for (LONG index = 0; index < aotf->GetLaserLineCount(); ++index) {
            SLaserLineSetting line;
            line.Wavelength = aotf->GetLaserLineWavelength(index);
            line.LineIndex = index;
            line.Intensity = aotf->GetLaserLineIntensity(index, 0);
            line.RoiIntensity = aotf->GetLaserLineLowValue(index);
            line.AotfKind = entry.Kind;
            // Beam splitter values are looked up by wavelength, not by line index. Lines of other
            // AOTFs, and all lines without a beam splitter, keep the defaults of SLaserLineSetting
            // here.
            if (entry.Kind == kVisibleAotf && beamSplitter) {
                line.WelvarValue = welvar.GetIntensity(line.Wavelength);
                line.RoiWelvarValue = welvar.GetLowIntensity(line.Wavelength);
                line.DoubleMode = welvar.IsDoubleMode(line.Wavelength);
            }
            entry.Lines.push_back(line);
        }
        captured.push_back(std::move(entry));
    }
    return captured;
}

void CScannerInstrument::ApplyAotf(const SVirtualAOTF& aotf) {
    CAotf* device = ::GetAotf(aotf.Kind);
    if (!device)
        return;
    // The change is not given the device: the lines themselves carry AotfKind and LineIndex, as
    // GetAotfs fills them in. It is executed before the blanking below is switched.
    CISAChangeSeqAotf change;
    change.SetLaserLines(aotf.Lines, false);
    change.Execute(nullptr);
    if (aotf.Enabled)
        device->BlankingMode2();
    else
        device->BlankingOff();
}

bool CScannerInstrument::AreAotfsReady() const {
    const CAotfArray aotfs = LineAotfs();
    // The test for an empty list is needed because all_of is true for an empty range, which would
    // report a system without AOTFs as ready. The beam splitter's state does not count.
    return !aotfs.empty() &&
           std::all_of(aotfs.begin(), aotfs.end(), [](const CAotf* aotf) { return aotf->IsInitialized(); });
}

// Takes format, speed and direction from the proposed values but the bit depth from the present
// settings, as SVirtualScanValues is not asked for one here.
LONG CScannerInstrument::GetMaxChannels(const SVirtualScanValues& values) const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetMaxChannels(values.formatX, values.formatY, values.speed,
                                       m_responder.GetScanBits(), values.direction)
                : 0;
}

bool CScannerInstrument::IsBidirectionalPossible(const SVirtualScanValues& values) const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl && ctrl->IsBidirectionalPossible(m_responder.GetScanBits(), values.activeDetectors,
                                                 values.formatX, values.speed);
}

bool CScannerInstrument::IsFormatPossible(const SVirtualScanValues& values) const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    IDrvScanCtrlDevice* driver = ctrl ? ctrl->GetScanCtrlDriver() : nullptr;
    // Calibration mode accepts any format, but a driver must exist even then. Outside it the
    // driver judges the width and the number of active detectors; the height plays no part.
    return driver &&
           (ctrl->IsCalibrationMode() || driver->IsFormatPossible(values.formatX, values.activeDetectors));
}

void CScannerInstrument::GetPossibleFormats(const SVirtualScanValues& values,
                                            std::vector<std::pair<LONG, LONG>>& formats) const {
    if (const CScanCtrlUnit* ctrl = GetScanCtrlUnit())
        ctrl->GetPossibleFormats(formats, values.speed, values.activeDetectors, m_responder.GetScanBits(),
                                 values.direction);
}

void CScannerInstrument::GetPossibleSpeeds(const SVirtualScanValues& values,
                                           std::vector<LONG>& speedCodes) const {
    // Without the unit the caller's vector stays as it was. With it, codes are appended after
    // whatever the vector holds, so pass an empty one to get only the possible speeds.
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    if (!ctrl)
        return;
    CDiscreteSpeedArray speeds;
    ctrl->GetPossibleFormatsForSize(speeds, values.formatX, values.formatY, values.activeDetectors,
                                    m_responder.GetScanBits(), values.direction);
    for (const CDiscreteSpeed& speed : speeds)
        speedCodes.push_back(speed.id);
}

bool CScannerInstrument::CanRoiScan() const {
    return m_responder.GetRoiInterface().CanRoiScan();
}

SVirtualStageSettings CScannerInstrument::GetStage() const {
    SVirtualStageSettings captured;
    // Read before the stage is looked up, so the points are returned even when there is no usable
    // stage and present stays false.
    m_responder.GetXYStageConfigurator().GetPoints(captured.points);
    const CXYZStage* stage = InitializedStage();
    if (!stage)
        return captured;
    captured.present = true;
    // The speed of the X axis stands for the whole stage; ApplyStage writes it to all axes.
    captured.speed = stage->GetAxisSpeed(kStageAxisX);
    captured.joystickActive = stage->HasJoystick() && stage->IsJoystickActive();
    // Decides which position call is used; without Z, captured.z keeps its default, and ApplyStage
    // moves only X and Y.
    captured.useZ = stage->GetAxisFlag();
    if (captured.useZ)
        stage->GetPositionXYZ(captured.x, captured.y, captured.z);
    else
        stage->GetPositionXY(captured.x, captured.y);
    // The reference starts out equal to the captured position: a stage read at 100, 200 also gets
    // the reference 100, 200.
    captured.referenceX = captured.x;
    captured.referenceY = captured.y;
    captured.referenceZ = captured.z;
    return captured;
}

void CScannerInstrument::ApplyStage(const SVirtualStageSettings& settings) {
    CXYZStage* stage = InitializedStage();
    if (!stage)
        return;
    // The speed is set before the move is requested, so that the move can already use it. The
    // points and the reference position in the settings are not written back.
    stage->SetSpeedAllAxes(settings.speed);
    if (stage->HasJoystick())
        stage->SetJoystickActive(settings.joystickActive);
    if (settings.useZ)
        stage->SetPositionXYZ(settings.x, settings.y, settings.z, kUntagged);
    else
        stage->SetPositionXY(settings.x, settings.y, kUntagged);
}

bool CScannerInstrument::IsRoiScan() const {
    return m_responder.GetRoiInterface().IsRoiScanEnabled();
}

void CScannerInstrument::CopyScanRois(CROIs& target) const {
    m_responder.GetRoiInterface().GetScanRoiContainer().GetROIs()->AppendTo(target, false, false, true);
}

void CScannerInstrument::ApplyRoiScan(bool on, const CROIs& rois) {
    CRoiInterface& roi = m_responder.GetRoiInterface();
    // The mode is switched only if it differs, so applying the same state again does not trigger
    // the switch a second time.
    if (roi.IsRoiScanEnabled() != on)
        roi.EnableRoiScan(on);
    // Switching off leaves the container's ROIs in place; the rois argument is then ignored.
    if (!on)
        return;
    CROIContainer& container = roi.GetScanRoiContainer();
    // AppendTo adds to what is there, so without this two old and three new ROIs would make five
    // instead of three. The rois passed in must not be the container's own, as they would be
    // deleted before being copied.
    container.DeleteAllROIs();
    rois.AppendTo(*container.GetROIs(), false, false, true);
    // Comes last, so that whatever reacts to the change finds the complete new set and not an
    // emptied container.
    roi.OnRoisChanged();
}

bool CScannerInstrument::HasBeamSplitter() const {
    return GetWelvar() != nullptr;
}

// Asks the interface without testing HasBeamSplitter, as do the other beam splitter methods from
// here on; a caller that needs to know whether the device exists must ask first.
LONG CScannerInstrument::GetBeamSplitterDefaultValue() const {
    return CWelvarInterface::GetInstance()->GetDefaultIntensity();
}

bool CScannerInstrument::GetSecondCrystal() const {
    return CWelvarInterface::GetInstance()->GetSecondCrystal();
}

void CScannerInstrument::ApplyBeamSplitterLine(const SLaserLineSetting& line) {
    CWelvarInterface& welvar = *CWelvarInterface::GetInstance();
    welvar.SetIntensity(line.Wavelength, line.WelvarValue);
    welvar.SetDoubleMode(line.Wavelength, line.DoubleMode != 0);
    // A negative ROI value means that none is given and leaves the present low intensity alone; 0
    // is a real value and is written.
    if (line.RoiWelvarValue >= 0)
        welvar.SetLowIntensity(line.Wavelength, line.RoiWelvarValue);
}

void CScannerInstrument::SetSecondCrystal(bool on) {
    CWelvarInterface::GetInstance()->SetSecondCrystal(on, false);
}
