/*
 * Drives the calibration from the choice of band down to a single image. Calibrate picks the
 * bands, CalibrateUnitAt pairs one with its detector, and CalibrateUnit readies the mirrors, binds
 * the devices with Setup and walks the laser lines. For a line, PrepareLine switches the light on,
 * FindHighVoltage and then CalibrateEdges judge images taken by AcquireImage, and FinishLine
 * switches it off again. The steps share the device pointers, m_image and m_nLaserLine, so the
 * order matters: Setup before a line, PrepareLine before an image, the voltage before the edges.
 */
#include "devices/logical/MBDCalibration.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/UiHooks.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>

namespace {

constexpr LONG kPixels = CMBDCalibration::kImageSize * CMBDCalibration::kImageSize;
constexpr LONG kVisibleAotf = 10;
// Overflow figures are per mille of the image's pixels, as OverflowPerMille returns them, so 500
// is half the image.
constexpr LONG kTargetOverflow = 500;
constexpr LONG kOverflowTolerance = 80;
constexpr LONG kCoarseOverflowTolerance = 300;
constexpr LONG kHighVoltageSpanLimit = 5;
constexpr int kIterationBudget = 15;
constexpr LONG kTargetPeak = 192;
constexpr LONG kPeakTolerance = 4;
constexpr LONG kCoarsePeakTolerance = 10;
constexpr LONG kSliderSpanLimit = 20;
constexpr LONG kEdgeApproach = 50;
constexpr LONG kEndApproach = 10;
constexpr std::array<LONG, 4> kPairOrder = {3, 4, 2, 1};

} // namespace

CMBDCalibration::CMBDCalibration() : m_message(new TM_HW_MBDCalibration) {}

CMBDCalibration::~CMBDCalibration() {
    m_message->Release();
}

LONG CMBDCalibration::GetVisibleLaserLines(std::vector<LONG>* wavelengths) {
    const CAotf* aotf = GetAotf(kVisibleAotf);
    if (!aotf)
        return 0;
    const LONG count = aotf->GetLaserLineCount();
    if (wavelengths) {
        wavelengths->clear();
        for (LONG line = 0; line < count; ++line)
            wavelengths->push_back(aotf->GetLaserLineWavelength(line));
    }
    return count;
}

LONG CMBDCalibration::GetUnitCount(const CSpectrophotometer& spectrophotometer) {
    CSpectrophotometerUnitArray units;
    spectrophotometer.GetSpectrophotometerUnits(units);
    return LONG(units.size());
}

LONG CMBDCalibration::FindUnitByPair(const CSpectrophotometerUnitArray& units, LONG pair) {
    const auto found = std::find_if(units.begin(), units.end(), [&](const CSpectrophotometerUnit* unit) {
        return unit->GetMirrorPairNumber() == pair;
    });
    return found == units.end() ? -1 : LONG(found - units.begin());
}

void CMBDCalibration::Report(const CString& text) {
    m_message->m_text = text;
    Publish(typeid(TM_HW_MBDCalibration), m_message);
}

void CMBDCalibration::ReportImage() {
    m_message->m_pImage = m_image.data();
    Publish(typeid(TM_HW_MBDCalibration), m_message);
    // A receiver that did not take it must not leave a text report carrying the image.
    m_message->m_pImage = nullptr;
}

void CMBDCalibration::Calibrate() {
    CSpectrophotometerUnitArray units;
    if (m_spectrophotometer)
        m_spectrophotometer->GetSpectrophotometerUnits(units);
    if (!units.empty()) {
        const CDetectionUnitArray detectors = GetDetectionUnits();
        for (CDetectionUnit* detector : detectors.GetUnits())
            detector->Deactivate(true);
        if (m_nRequestedPair != 0) {
            const LONG index = FindUnitByPair(units, m_nRequestedPair);
            if (index >= 0)
                CalibrateUnitAt(units, detectors, size_t(index));
        } else {
            for (LONG pair : kPairOrder) {
                const LONG index = FindUnitByPair(units, pair);
                if (index >= 0 && !CalibrateUnitAt(units, detectors, size_t(index)))
                    break;
            }
        }
    }
    // MoveMirrorPairToEnd looks up units through this pointer during the run, so it may be cleared
    // only here. A further run needs SetSpectrophotometer again; otherwise the unit list stays
    // empty and no band is calibrated.
    m_spectrophotometer = nullptr;
}

bool CMBDCalibration::CalibrateUnitAt(const CSpectrophotometerUnitArray& units,
                                      const CDetectionUnitArray& detectors, size_t index) {
    CSpectrophotometerUnit& unit = *units[index];
    if (index >= detectors.GetSize()) {
        Report(L"no detection unit for mirror pair %d", unit.GetMirrorPairNumber());
        return true;
    }
    m_detectionUnit = detectors.GetAt(index);
    bool calibrated = false;
    try {
        m_detectionUnit->Activate(true);
        calibrated = CalibrateUnit(unit);
        m_detectionUnit->Deactivate(true);
    } catch (const CLErrorPtr& error) {
        // CalibrateUnit handles its own CLErrorPtr, so this is chiefly for errors of Activate and
        // Deactivate. A failing Deactivate turns a finished band into a failed one, which ends a
        // run over all pairs.
        Report(error.GetMessage()->GetTextCopy());
        calibrated = false;
    }
    m_detectionUnit = nullptr;
    return calibrated;
}

bool CMBDCalibration::CalibrateUnit(CSpectrophotometerUnit& unit) {
    try {
        if (!InitMirrorDevice(unit))
            return false;
        PrepareMirrorsForPair(unit.GetMirrorPairNumber());
        m_nIntensity = 255;
        if (!Setup()) {
            ReleaseAcquisition();
            return false;
        }
        const LONG lines = m_aotf->GetLaserLineCount();
        m_highVoltage.assign(size_t(std::max<LONG>(lines, 0)), -1);
        // The old records go only after the mirror measurement and Setup have succeeded, so a band
        // that fails earlier keeps its former calibration.
        unit.ClearCalibrationData();
        // The loop runs on the member because PrepareLine, FindHighVoltage, CalibrateEdges and
        // FinishLine read the current line from it.
        for (m_nLaserLine = lines - 1; m_nLaserLine >= 0; --m_nLaserLine) {
            const LONG wavelength = m_aotf->GetLaserLineWavelength(m_nLaserLine);
            if (!unit.IsLaserLineActive(WORD(wavelength))) {
                Report(L"Laserline %dnm not active", wavelength);
                continue;
            }
            PrepareLine();
            if (!FindHighVoltage()) {
                FinishLine();
                continue;
            }
            // A failed edge search adds no record for the line, yet the band still counts as
            // calibrated.
            CalibrateEdges(unit);
            FinishLine();
            unit.HomeMirrors();
        }
        ReleaseAcquisition();
        return true;
    } catch (const CLErrorPtr& error) {
        Report(error.GetMessage()->GetTextCopy());
        ReleaseAcquisition();
        return false;
    }
}

bool CMBDCalibration::InitMirrorDevice(CSpectrophotometerUnit& unit) {
    Report(CString(L"InitMirrorDev()"));
    unit.HomeMirrors();
    std::vector<CString> log;
    const bool measured = unit.MeasureMirrorPairSync(log);
    for (const CString& text : log)
        Report(text);
    return measured;
}

// In the report texts blue is the end of a pair's step range, min + steps, and red its start.
void CMBDCalibration::PrepareMirrorsForPair(LONG pair) {
    switch (pair) {
    case 1:
        Report(CString(L"set dev 3 and 2 to blue"));
        MoveMirrorPairToEnd(3, false);
        MoveMirrorPairToEnd(2, false);
        break;
    case 2:
        Report(CString(L"set dev 3 blue"));
        MoveMirrorPairToEnd(3, false);
        break;
    case 3:
        Report(CString(L"for position 3 no moves"));
        break;
    case 4:
        Report(CString(L"set dev 3 red"));
        MoveMirrorPairToEnd(3, true);
        break;
    default:
        platform::ShowMessageBox(L"wrong device number\ncheck configuration", platform::ApplicationName(),
                                 MB_OK | MB_ICONSTOP);
        Report(CString(m_message->m_text));
        break;
    }
}

bool CMBDCalibration::MoveMirrorPairToEnd(LONG pair, bool toStart) {
    CSpectrophotometerUnitArray units;
    if (m_spectrophotometer)
        m_spectrophotometer->GetSpectrophotometerUnits(units);
    const LONG index = FindUnitByPair(units, pair);
    if (index < 0)
        return false;
    CSpectrophotometerUnit& unit = *units[size_t(index)];
    LONG min = 0;
    LONG steps = 0;
    unit.GetStepRange(min, steps);
    Report(L"min position = %d steps = %d", min, steps);
    const LONG target = toStart ? min : min + steps;
    // With min 100 and steps 2000 the end is 2100: the first move sends the left slider to 2090
    // and the right one to 2100, the second brings both to 2100, so the left slider covers its
    // last 10 steps upwards.
    if (!unit.MoveMirrorPair(target - kEndApproach, target, true) ||
        !unit.MoveMirrorPair(target, target, true)) {
        Report(CString(L"mirror position error"));
        return false;
    }
    Report(CString(L"ok, mirror device is on the position"));
    return true;
}

bool CMBDCalibration::Setup() {
    m_scanCtrlUnit = GetScanCtrlUnit();
    m_dataSource = GetScanDataSource();
    m_aotf = GetAotf(kVisibleAotf);
    m_pinhole = GetPinhole();
    m_actuatorX = GetScanActuator(1);
    m_actuatorY = GetScanActuator(2);
    m_actuatorZ = GetScanActuator(3);
    m_shutter2 = GetShutter(2);
    m_shutter3 = GetShutter(3);
    // Only these devices are required. The Z actuator and both shutters may be null and are tested
    // before use.
    const std::pair<const void*, const wchar_t*> needed[] = {
        {m_pinhole, L"pinhole"},   {m_scanCtrlUnit, L"scan control unit"}, {m_dataSource, L"data source"},
        {m_aotf, L"visible AOTF"}, {m_actuatorX, L"X actuator"},           {m_actuatorY, L"Y actuator"}};
    for (const auto& [device, name] : needed)
        if (!device) {
            Report(L"missing device: %s", name);
            return false;
        }
    m_buffer = std::make_unique<CScanDataSourceBuffer>();
    m_pinhole->SetPosition(m_pinhole->GetDevMax(), true);
    m_scanCtrlUnit->SetChannels();
    m_scanCtrlUnit->SetScanDirection(1);
    m_scanCtrlUnit->SetFormat(kImageSize, kImageSize);
    m_dataSource->SetPixelFormat(8);
    m_buffer->m_nBitsPerPixel = 8;
    m_buffer->m_nPixelsPerLine = kImageSize;
    m_buffer->m_nLines = kImageSize;
    m_buffer->m_nScanDirection = 1;
    m_buffer->m_nControllerFactor = 1;
    m_scanCtrlUnit->StartScan();
    // The image is sized before the buffer gets its address; resizing m_image later could leave
    // the buffer with a dangling pointer. At one byte per pixel it holds 256 x 256 = 65536 bytes.
    m_image.assign(size_t(kPixels), 0);
    m_buffer->assign(1, m_image.data());
    return true;
}

void CMBDCalibration::PrepareLine() {
    Report(L"Check light for Laser Line %d", m_aotf->GetLaserLineWavelength(m_nLaserLine));
    for (LONG line = m_aotf->GetLaserLineCount() - 1; line >= 0; --line)
        m_aotf->SetLaserLineIntensity(line, 0, true, 0);
    m_nIntensity = m_aotf->GetIntensityDevMax();
    m_aotf->SetLaserLineIntensity(m_nLaserLine, m_nIntensity, true, 0);
    // Beam splitter lines already in use are set to half the AOTF maximum, for example 500 for a
    // maximum of 1000; lines at 0 stay at 0.
    if (CAotf* welvar = GetWelvar())
        for (LONG line = 0; line < welvar->GetLaserLineCount(); ++line)
            if (welvar->GetLaserLineIntensity(line, 0) > 0)
                welvar->SetLaserLineIntensity(line, m_nIntensity / 2, true, 0);
    m_scanCtrlUnit->StartScan();
    m_actuatorX->Refresh();
    m_actuatorY->Refresh();
    if (m_actuatorZ)
        m_actuatorZ->Refresh();
    if (m_shutter3)
        m_shutter3->Open();
    m_aotf->BlankingMode2();
    if (m_shutter2)
        m_shutter2->Open();
    m_dataSource->RegisterSink(m_buffer.get());
    m_bSinkRegistered = true;
    m_dataSource->Reset();
}

void CMBDCalibration::AcquireImage() {
    // Pixels the scan does not deliver then count as black instead of showing the previous image,
    // which would falsify the overflow count and the histogram.
    std::fill(m_image.begin(), m_image.end(), BYTE(0));
    m_dataSource->Start();
    m_scanCtrlUnit->TriggerScan();
    std::this_thread::sleep_for(m_settleTime);
    m_dataSource->Acquire(1, false, nullptr);
    ReportImage();
}

// Counterpart of PrepareLine, needed whether or not a voltage was found. The flag falls last: if
// UnregisterSink throws, ReleaseAcquisition sees it still set and tries once more.
void CMBDCalibration::FinishLine() {
    if (m_shutter3)
        m_shutter3->Close();
    if (m_shutter2)
        m_shutter2->Close();
    m_aotf->SetLaserLineIntensity(m_nLaserLine, 0, true, 0);
    m_aotf->BlankingOff();
    m_dataSource->Finish();
    m_dataSource->UnregisterSink();
    m_bSinkRegistered = false;
}

void CMBDCalibration::ReleaseAcquisition() {
    if (m_bSinkRegistered) {
        m_bSinkRegistered = false;
        // The data source must not keep the buffer that goes now; an error on the way is reported.
        try {
            m_dataSource->UnregisterSink();
        } catch (const CLErrorPtr& error) {
            Report(error.GetMessage()->GetTextCopy());
        }
    }
    m_buffer.reset();
    m_image.clear();
}

LONG CMBDCalibration::OverflowPerMille() const {
    const auto overflowing = std::count(m_image.begin(), m_image.end(), BYTE(255));
    // Multiplying first keeps the fraction: 32768 saturated pixels of 65536 give 500, and the
    // largest product, 65536000, fits a LONG.
    return LONG(overflowing * 1000 / kPixels);
}

LONG CMBDCalibration::HistogramPeak() {
    std::array<LONG, 256> histogram{};
    for (BYTE value : m_image)
        ++histogram[value];
    // The peak is the most frequent grey value, not the brightest; on a tie max_element returns
    // the first, so the darker value wins. A mostly black image gives 0.
    const LONG peak = LONG(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    if (m_bVerbose) {
        for (size_t row = 0; row < 16; ++row) {
            CString text;
            text.Format(L"%03d ", LONG(row * 16));
            for (size_t column = 0; column < 16; ++column) {
                CString count;
                count.Format(L"%04d ", histogram[row * 16 + column]);
                text += count;
            }
            Report(text);
        }
        Report(L"Maximum = %d pos = %d", histogram[size_t(peak)], peak);
    }
    return peak;
}

LONG CMBDCalibration::AcquireAndPeak() {
    AcquireImage();
    return HistogramPeak();
}

// Bisects the detector's voltage range, taking one image per step, on the assumption that more
// voltage saturates more pixels. The result goes to m_highVoltage for CalibrateEdges.
bool CMBDCalibration::FindHighVoltage() {
    const LONG devMin = m_detectionUnit->GetHighVoltageDevMin();
    const LONG devMax = m_detectionUnit->GetHighVoltageDevMax();
    LONG lo = devMin;
    LONG hi = devMax;
    LONG span = hi - lo;
    LONG highVoltage = lo + span / 2;
    Report(L"min: %d  max %d start %d", lo, hi, highVoltage);
    int budget = kIterationBudget;
    for (int count = 0;; ++count) {
        m_detectionUnit->SetHighVoltage(highVoltage, true);
        AcquireImage();
        const LONG overflow = OverflowPerMille();
        Report(L"loop: %2d HV to %d -> %3.1f%% overflow pixels", count, highVoltage, overflow * 0.1);
        const LONG deviation = std::abs(overflow - kTargetOverflow);
        // An overflow of 421 to 579 is accepted at once; 201 to 799 is enough when the remaining
        // span is below 5, where little is left to halve.
        if ((deviation < kCoarseOverflowTolerance && span < kHighVoltageSpanLimit) ||
            deviation < kOverflowTolerance)
            break;
        // With a range of 0 to 1000 the search starts at 500. An overflow of 900 lowers hi to 500
        // and tries 250; an overflow of 100 there raises lo to 250 and tries 500 - 250 / 2 = 375.
        if (overflow > kTargetOverflow) {
            hi = highVoltage;
            span = highVoltage - lo;
            highVoltage = lo + span / 2;
        } else if (overflow < kTargetOverflow) {
            lo = highVoltage;
            span = hi - highVoltage;
            highVoltage = hi - span / 2;
        }
        if (highVoltage <= devMin || highVoltage > devMax)
            break;
        --budget;
        if (count > kIterationBudget || span == 0)
            break;
    }
    // A voltage at either device limit counts as not found. The budget lets 15 images miss; a hit
    // on the 16th still passes, one on the 17th does not.
    if (devMin < highVoltage && highVoltage < devMax && budget >= 0) {
        Report(L"Voltage found = %d", highVoltage);
        m_highVoltage[size_t(m_nLaserLine)] = highVoltage;
        return true;
    }
    Report(CString(L"please check laser power"));
    m_highVoltage[size_t(m_nLaserLine)] = -1;
    return false;
}

// Bisects on the assumption that a larger offset darkens the image. With steps 1000 it starts at
// 500; a peak of 230 moves lo to 500 and offset to 750, then a peak of 100 moves hi to 750 and
// offset to 625. An interval narrowed to one step also ends the search with true.
template <class Position, class Move>
bool CMBDCalibration::SearchEdge(LONG min, LONG steps, Position&& position, Move&& move, LONG& offset,
                                 LONG& lo, LONG& hi, LONG& peak) {
    offset = steps / 2;
    lo = 0;
    hi = steps;
    for (;;) {
        const LONG target = position(offset);
        // The target is approached from 50 steps below, so the last stretch runs upwards for the
        // left and the right slider alike, whatever their position before.
        if (!move(target - kEdgeApproach) || !move(target)) {
            Report(CString(L"ERROR stepper pos"));
            return false;
        }
        peak = AcquireAndPeak();
        Report(L"motorpos = %d, hist = %d", target, peak);
        const LONG deviation = std::abs(peak - kTargetPeak);
        // Peaks from 189 to 195 are accepted at once, those from 183 to 201 once the interval is
        // shorter than 20 steps.
        if ((deviation < kCoarsePeakTolerance && hi - lo < kSliderSpanLimit) || deviation < kPeakTolerance)
            return true;
        if (peak > kTargetPeak) {
            lo = offset;
            offset = hi - (hi - offset) / 2;
        } else if (peak < kTargetPeak) {
            hi = offset;
            offset = lo + (offset - lo) / 2;
        }
        if (min > hi || std::abs(lo - hi) <= 1)
            return true;
    }
}

// Finds the left edge with the right slider at max, then the right edge with the left slider at
// min, so that a single slider is varied in either search. The record is added only after both
// succeed. PrepareLine must have run, and m_highVoltage must hold a voltage for the line.
bool CMBDCalibration::CalibrateEdges(CSpectrophotometerUnit& unit) {
    const LONG wavelength = m_aotf->GetLaserLineWavelength(m_nLaserLine);
    const LONG pair = unit.GetMirrorPairNumber();
    unit.HomeMirrors();
    LONG min = 0;
    LONG steps = 0;
    unit.GetStepRange(min, steps);
    const LONG max = min + steps;
    m_detectionUnit->SetHighVoltage(m_highVoltage[size_t(m_nLaserLine)], true);

    LONG offset = 0;
    LONG lo = 0;
    LONG hi = 0;
    LONG peak = 0;
    if (!SearchEdge(
            min, steps, [&](LONG off) { return min + off; },
            [&](LONG left) { return unit.MoveMirrorPair(left, max, true); }, offset, lo, hi, peak))
        return false;
    // Taken now because the second search overwrites offset.
    const LONG left = min + offset;
    Report(L"Line %d [%d]left = %d, min = %d max = %d pos = %d", wavelength, pair, left, lo, hi, peak);

    unit.HomeMirrors();
    LONG rightMin = 0;
    LONG rightSteps = 0;
    unit.GetStepRange(rightMin, rightSteps);
    const LONG rightMax = rightMin + rightSteps;
    // Here the offset counts down from the upper end: with rightMax 2000 an offset of 300 puts the
    // slider at 1700.
    if (!SearchEdge(
            rightMin, rightSteps, [&](LONG off) { return rightMax - off; },
            [&](LONG right) { return unit.MoveMirrorPair(min, right, true); }, offset, lo, hi, peak))
        return false;
    const LONG right = rightMax - offset;
    Report(L"Line %d [%d]right = %d  min = %d max = %d pos = %d", wavelength, pair, right, lo, hi, peak);

    unit.AddCalibrationRecord(0, double(wavelength), left, right);
    return true;
}
