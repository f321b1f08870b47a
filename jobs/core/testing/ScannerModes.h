/*
 * Answers the scanner view's queries from public fields that a test writes directly, while the
 * Enable calls of the code under test write to the same fields. Construction swaps the object into
 * the one global face slot and destruction puts the former face back, so nested instances must end
 * in the reverse order of their creation.
 */
#pragma once
// The scanner's modes and regions as a test sets them, registered as the scanner's view face while it
// lives.

#include "jobs/core/ScannerViewFace.h"

namespace scanner_testing {

class CScannerModes : public CScannerViewFace {
public:
    CScannerModes() : m_previous(CScannerViewFace::Get()) { CScannerViewFace::Set(this); }
    ~CScannerModes() { CScannerViewFace::Set(m_previous); }
    CScannerModes(const CScannerModes&) = delete;
    CScannerModes& operator=(const CScannerModes&) = delete;

    LONG GetScanDirectionY() const override { return 1; }
    bool IsRoiScanEnabled() const override { return roiScan; }
    LONG GetZoomDisplayValue(double) const override { return 0; }
    bool IsZoomInEnabled() const override { return zoomIn; }
    bool IsBleachEnabled() const override { return bleach; }
    void EnableRoiScan(bool on) override { roiScan = on; }
    // Assigns and returns the requested state, so switching off answers false too; the result is
    // not a sign of success.
    bool EnableZoomIn(bool on) override { return zoomIn = on; }
    CROIContainer* GetRoiScanRegions() const override { return roiScanRegions; }
    CROIContainer* GetZoomInRegions() const override { return zoomInRegions; }
    CROIContainer* GetBleachRegions() const override { return bleachRegions; }

    bool roiScan = false;
    bool zoomIn = false;
    bool bleach = false;
    CROIContainer* roiScanRegions = nullptr;
    CROIContainer* zoomInRegions = nullptr;
    CROIContainer* bleachRegions = nullptr;

private:
    CScannerViewFace* m_previous;
};

} // namespace scanner_testing
