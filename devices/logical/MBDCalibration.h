#pragma once
// The automatic calibration of the spectral detector's mirror pairs against the laser lines of the
// visible AOTF. For each band it scans small images with one line on, tunes the band's detector high
// voltage to half the pixels overflowing, then finds by bisection the stepper positions at which the
// left and the right slider cut the line, and stores them as the band's calibration records. It runs
// synchronously on its caller's thread, for minutes; every step is reported as TM_HW_MBDCalibration.

#include "devices/logical/DeviceAccess.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <chrono>
#include <memory>
#include <vector>

class CDetectionUnitArray;
class CScanDataSourceBuffer;
class CSpectrophotometer;

// One line of progress text, or (image not null) the last image, N x N bytes, which the receiver
// copies during delivery and then sets back to null.
class TM_HW_MBDCalibration : public CLSubscriptive {
public:
    CString m_text;
    const BYTE* m_pImage = nullptr;
};

class CMBDCalibration : public CLPublisher {
public:
    static constexpr LONG kImageSize = 256;

    CMBDCalibration();
    CMBDCalibration(const CMBDCalibration&) = delete;
    CMBDCalibration& operator=(const CMBDCalibration&) = delete;
    ~CMBDCalibration() override;

    // Also report the histogram of every image the edge searches evaluate.
    void SetVerbose(bool verbose) { m_bVerbose = verbose; }
    bool IsVerbose() const { return m_bVerbose; }
    // 0 calibrates every band, in the pair order 3, 4, 2, 1, up to the first that fails.
    void SetRequestedPair(LONG pair) { m_nRequestedPair = pair; }
    LONG GetRequestedPair() const { return m_nRequestedPair; }
    // Cleared at the end of Calibrate.
    void SetSpectrophotometer(CSpectrophotometer* spectrophotometer) {
        m_spectrophotometer = spectrophotometer;
    }
    // The time the scan is given before each image is read; 500 ms.
    void SetSettleTime(std::chrono::milliseconds settle) { m_settleTime = settle; }

    // Virtual for the pages' tests, which stand in for the scanning run.
    virtual void Calibrate();
    CSpectrophotometer* GetSpectrophotometer() const { return m_spectrophotometer; }

    // The high voltage found per laser line index of the last band, -1 where none was found.
    const std::vector<LONG>& GetHighVoltages() const { return m_highVoltage; }

    // The number of lines of the visible AOTF (0 without one); their wavelengths in line order when asked.
    static LONG GetVisibleLaserLines(std::vector<LONG>* wavelengths);
    static LONG GetUnitCount(const CSpectrophotometer& spectrophotometer);
    // The index of the first unit of the mirror pair; -1 when none.
    static LONG FindUnitByPair(const CSpectrophotometerUnitArray& units, LONG pair);

private:
    void Report(const CString& text);
    template <class... Args> void Report(const wchar_t* format, const Args&... args) {
        CString text;
        text.Format(format, args...);
        Report(text);
    }
    void ReportImage();

    // Calibrates the unit at the position with the detection unit at the same position of the
    // channel-ordered lists; a unit without one is reported and skipped (true).
    bool CalibrateUnitAt(const CSpectrophotometerUnitArray& units, const CDetectionUnitArray& detectors,
                         size_t index);
    bool CalibrateUnit(CSpectrophotometerUnit& unit);
    bool InitMirrorDevice(CSpectrophotometerUnit& unit);
    void PrepareMirrorsForPair(LONG pair);
    bool MoveMirrorPairToEnd(LONG pair, bool toStart);
    // Binds the scan path; a device it needs that is missing is reported by name and answers false.
    bool Setup();
    void PrepareLine();
    void AcquireImage();
    void FinishLine();
    // Frees the image and the buffer, first taking the buffer back from the data source when it has it.
    void ReleaseAcquisition();
    LONG OverflowPerMille() const;
    LONG HistogramPeak();
    LONG AcquireAndPeak();
    bool FindHighVoltage();
    bool CalibrateEdges(CSpectrophotometerUnit& unit);
    // One edge's bisection over the offsets 0 to steps; position turns an offset into the slider's
    // step and move moves there. The offset found, or nothing after a failed move.
    template <class Position, class Move>
    bool SearchEdge(LONG min, LONG steps, Position&& position, Move&& move, LONG& offset, LONG& lo, LONG& hi,
                    LONG& peak);

    TM_HW_MBDCalibration* m_message;
    std::vector<LONG> m_highVoltage;
    CPinhole* m_pinhole = nullptr;
    CAotf* m_aotf = nullptr;
    CShutter* m_shutter3 = nullptr;
    CShutter* m_shutter2 = nullptr;
    CScanActuator* m_actuatorX = nullptr;
    CScanActuator* m_actuatorY = nullptr;
    CScanActuator* m_actuatorZ = nullptr;
    CDetectionUnit* m_detectionUnit = nullptr;
    std::unique_ptr<CScanDataSourceBuffer> m_buffer;
    bool m_bSinkRegistered = false;
    CScanDataSource* m_dataSource = nullptr;
    CScanCtrlUnit* m_scanCtrlUnit = nullptr;
    CSpectrophotometer* m_spectrophotometer = nullptr;
    std::vector<BYTE> m_image;
    LONG m_nIntensity = 0;
    LONG m_nLaserLine = 1;
    bool m_bVerbose = false;
    LONG m_nRequestedPair = 0;
    std::chrono::milliseconds m_settleTime{500};
};
