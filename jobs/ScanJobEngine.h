#pragma once
// What the scan jobs ask of the scan engine and its settings, in one face: the program's engine serves
// it; a test may install another.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>
#include <memory>
#include <vector>

class CNDImageDescription;
class CNDInterScanActionBase;
class CNDMultiDimImage;
struct SScanModes;
namespace platform {
class ManualResetEvent;
}

class CScanJobEngine {
public:
    virtual ~CScanJobEngine() = default;

    // Returns once no scan holds the scan lock.
    virtual void WaitForScanLock() = 0;
    // Returns once the scan that runs, if any, has ended.
    virtual void WaitForScanEnd() = 0;
    // Takes the engine's scan-ready state: waits until it is given and takes it.
    virtual void WaitForScanReady() = 0;
    virtual void SignalScanReady() = 0;
    // Position: the stage position's index, -2 for a single image, -1 for an image named by a caller.
    virtual bool PrepareImage(CNDMultiDimImage* image, LONG position) = 0;
    // Takes the targets that a failed scan gave up before a frame of theirs was acquired, on the engine's
    // thread before the next scan may start: it must not wait for the GUI thread.
    using TargetsGivenUp = std::function<void(const std::vector<CNDMultiDimImage*>&)>;
    virtual void Scan(const std::vector<CNDMultiDimImage*>& targets, platform::ManualResetEvent* finished,
                      LONG callMode, LONG callVariant, TargetsGivenUp givenUp) = 0;
    virtual LONG GetScanState() = 0;
    virtual bool StopScan(bool keepData) = 0;
    virtual void PublishScanState() = 0;
    // The name of an image of that number for the present scan mode.
    virtual CString GetImageName(LONG number) = 0;
    // 1 continuous, 2 single, 3 series.
    virtual void SetScanMode(LONG mode) = 0;
    virtual LONG GetScanMode() = 0;
    bool CanScan(LONG mode) { return WhyNotScan(mode).IsEmpty(); }
    // What keeps a scan of the mode from starting, as its greyed button tells it; empty when it may.
    virtual CString WhyNotScan(LONG mode) = 0;
    // The stage positions of a multi-position scan; 0 while multi-position scanning is off.
    virtual LONG GetStagePositionCount() = 0;
    virtual LONG GetScanFormatLines() = 0;
    virtual void GetScanFormat(LONG& pixels, LONG& lines) = 0;
    // The z sections of a scan in the present settings.
    virtual LONG GetSections() = 0;
    // The scan control unit's AOTF trigger output of that qualifier; nothing without the unit.
    virtual void SetAotfTriggerOut(LONG qualifier, bool on) = 0;
    // Whether the scan control unit can shorten the auto-gain scan to the scanned dimensions.
    virtual bool HasAutoGainCapability() = 0;
    // The lengths of the scanned dimensions.
    virtual std::vector<LONG> GetDimensionLengths() = 0;
    // Switches the engine's auto-gain scan on with the line count and marks the settings.
    virtual void SetAutoGainLines(LONG lines) = 0;
    virtual void SetTimeBetweenFrames(const SYSTEMTIME& time) = 0;
    virtual void AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) = 0;
    // Gives back an image that was prepared but will not be scanned.
    virtual void ReleaseImage(CNDMultiDimImage* image) = 0;
    virtual bool IsSpectrumAnalyzerAvailable() = 0;
    // The image of a scan in the mode with the present device and scan settings attached; null when
    // the mode cannot be described.
    virtual std::unique_ptr<CNDImageDescription> DescribeImage(const SScanModes& mode) = 0;
    // On, the spectrum measurement of the next scans fills the image; off, it has none.
    virtual void SetSpectrumTarget(bool on, CNDMultiDimImage* image) = 0;

    // The installed engine, else the program's.
    static CScanJobEngine& Get();
    // Null returns to the program's engine.
    static void Install(CScanJobEngine* engine);
};
