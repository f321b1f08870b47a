#pragma once
// The instrument settings an FCS measurement switches between: snapshots of the AOTF line values, the
// beam splitter's lines, the pinhole, the emission filter and the three laser shutters, taken from and
// restored to the hardware models. Everything runs on the GUI thread.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CModelHardware;
class CModelScanner;

struct SFcsShutters {
    bool visible = false;
    bool multiphoton = false;
    bool uv = false;
};

struct SFcsSettingSnapshot {
    std::vector<int> aotf;
    std::vector<int> welvar;
    int pinhole = 0;
    CString filterName;
    SFcsShutters shutters;
};

class CFcsSettingSnapshots {
public:
    // The emission filter wheel (by name) and the measurement wheel (by position: 1 imaging, 2
    // measurement).
    static constexpr LONG kFilterWheel = 120;
    static constexpr LONG kMeasurementWheel = 140;
    static constexpr double kWheelTravelSeconds = 9.5;

    CFcsSettingSnapshots(CModelHardware* hardware, CModelScanner* scanner);

    // One intensity per laser line of every AOTF of the hardware (types 0 and 60 skipped).
    void SaveAotfValues(std::vector<int>& values);
    // Negative values leave their line alone; a snapshot shorter than the lines ends the walk.
    void RestoreAotfValues(const std::vector<int>& values);
    // Lines whose value is 1 or more go to the AOTF's maximum, only where the AOTF's shutter is open.
    void SetBleachAotfValues(const std::vector<int>& values, const SFcsShutters& shutters);
    void SaveWelvarValues(std::vector<int>& values);
    void RestoreWelvarValues(const std::vector<int>& values);
    // Every beam-splitter line at its maximum.
    void SetWelvarForMeasurement();
    // False without a pinhole model.
    bool ReadPinhole(int& position) const;
    bool SetPinhole(int position);
    // The settings model's shutter states; every state that changed is published (visible, UV,
    // multiphoton).
    bool ReadShutters(SFcsShutters& shutters);
    // Every shutter the instrument has is set and published.
    bool ApplyShutters(const SFcsShutters& shutters);
    // The current zoom's value over the largest zoom's; 0 without a scanner.
    double GetZoomRatio() const;

    bool HasFilterWheel(LONG kind) const;
    CString GetFilterName() const;
    // True when the wheel had to move.
    bool SetFilterName(const CString& name);
    void SetMeasurementWheel(int position);

    void Capture(SFcsSettingSnapshot& measurement);
    // The imaging settings for a scan: the measurement settings captured first; a changed filter waits
    // for the wheel's travel on the wait clock, serving the GUI queue.
    void SwitchToImaging(const SFcsSettingSnapshot& imaging, SFcsSettingSnapshot& measurement);
    void RestoreMeasurement(const SFcsSettingSnapshot& measurement);

private:
    // The shutter of an AOTF type: 10 visible, 20 UV, 50 multiphoton; none for the others.
    static bool ShutterOpen(LONG type, const SFcsShutters& shutters);
    // Calls visit(model, type, line) over the AOTF order; stops when visit answers false.
    template <class Visit> void ForEachAotfLine(Visit visit);
    static void WaitForWheel();

    CModelHardware* m_hardware;
    CModelScanner* m_scanner;
};
