#pragma once
// What the long-running jobs ask of the scan engine, its settings and the scan control unit beyond the
// scan jobs' face: the engine's frame counter, the triggers, the scan settings' physiology state and
// the description of the present scan. The program's engine serves it; a test may install another.

#include "platform/wintypes.h"

#include <cstdint>
#include <memory>

class CNDImageDescription;
struct SScanModes;

class CJobScanControl {
public:
    virtual ~CJobScanControl() = default;

    // The frame counter: started at 0 with its clock, read, read with the start and end seconds of the
    // last frame, the seconds since its start, stopped.
    virtual void StartFrameCounter() = 0;
    virtual LONG GetFrameCount() = 0;
    virtual LONG GetFrameTiming(double& frameStart, double& frameEnd) = 0;
    virtual double GetElapsedSeconds() = 0;
    virtual void StopFrameCounter() = 0;
    // The next scan stops after that many frames; 0 or less, no limit.
    virtual void SetFrameLimit(LONG frames) = 0;

    // The trigger input that the next scan waits for; -1 none.
    virtual void SetTriggerInput(LONG qualifier) = 0;
    // The scan control unit's trigger-input switch; nothing without the unit.
    virtual void EnableTriggerInputs(bool on) = 0;
    // True for controllers whose trigger output the scan settings set through their trigger-output pair
    // instead of the unit's AOTF trigger output.
    virtual bool IsAlternativeTriggerMode() = 0;
    virtual void SetTriggerOutPair(LONG line, LONG value) = 0;

    // The instrument settings held around a bleach: saved whole, given back under the bleach mask.
    virtual void SaveInstrumentSettings() = 0;
    virtual void RestoreInstrumentSettings() = 0;

    // Off while a physiology measurement runs.
    virtual void SetPhysiologyFlag(bool on) = 0;
    // Handles a hardware change that the scan settings hold back; false when none was pending.
    virtual bool HandlePendingChange() = 0;
    // The present scan settings as an image description with the filter and scanner settings of the
    // moment attached; null when they cannot be described.
    virtual std::unique_ptr<CNDImageDescription> DescribePresentScan() = 0;
    // False when the store cannot tell.
    virtual bool GetFreeDiskSpace(uint64_t& bytes) = 0;

    // The installed face, else the program's.
    static CJobScanControl& Get();
    // Null returns to the program's.
    static void Install(CJobScanControl* control);
};

// The program's: the frame counter is the low-level scan's image counter; the physiology flag and the
// hardware change held back are the scan settings'.
class CProgramJobScanControl : public CJobScanControl {
public:
    void StartFrameCounter() override;
    LONG GetFrameCount() override;
    LONG GetFrameTiming(double& frameStart, double& frameEnd) override;
    double GetElapsedSeconds() override;
    void StopFrameCounter() override;
    void SetFrameLimit(LONG frames) override;
    void SetTriggerInput(LONG qualifier) override;
    void EnableTriggerInputs(bool on) override;
    bool IsAlternativeTriggerMode() override;
    void SetTriggerOutPair(LONG line, LONG value) override;
    void SaveInstrumentSettings() override;
    void RestoreInstrumentSettings() override;
    void SetPhysiologyFlag(bool on) override;
    bool HandlePendingChange() override;
    std::unique_ptr<CNDImageDescription> DescribePresentScan() override;
    bool GetFreeDiskSpace(uint64_t& bytes) override;
};

// The scan settings of the program's engine as an image description of the mode (the present one when
// null) with the filter and scanner settings of the moment attached; null when the mode cannot be
// described.
std::unique_ptr<CNDImageDescription> DescribeScanSettings(const SScanModes* mode);
