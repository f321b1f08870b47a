#pragma once
// The scan settings responder: holds the scan settings that the engine's run reads (the scan kind that
// the jobs set, the scan mode, the scan format, the pending AOTF trigger-out pair) and answers for the
// settings topics that are off here (no sequential scan, no stage loop, no time period, nothing to
// complete after a scan).

#include "jobs/core/ScanModes.h"
#include "platform/wintypes.h"

class CNDImageDescription;
class CNDMultiDimImage;
class CScanND;

class CScanSettingsResponder {
public:
    // Scan kinds: what the next scan is, as the jobs set it.
    static constexpr LONG kContinuous = 1;
    static constexpr LONG kSingle = 2;
    static constexpr LONG kSeries = 3;

    explicit CScanSettingsResponder(CScanND* owner) : m_owner(owner) {}

    void Initialize() {}
    void Shutdown() {}
    CScanND* GetOwner() const { return m_owner; }

    void SetScanKind(LONG kind) { m_scanKind = kind; }
    LONG GetScanKind() const { return m_scanKind; }

    const SScanModes& GetScanMode() const { return m_scanMode; }
    void SetScanMode(const SScanModes& mode) { m_scanMode = mode; }

    void GetScanFormat(LONG& width, LONG& height) const;
    void SetScanFormat(LONG width, LONG height);

    // The pair the next scan sends to a controller that supports AOTF trigger masks; (-1, 0) none.
    bool IsAotfTriggerMaskSupported() const;
    void GetAotfTriggerOut(LONG& line, LONG& value) const;
    void SetAotfTriggerOut(LONG line, LONG value);

    // The bit depth of the next scan.
    LONG GetBitDepth() const;

    // Topics that are off: answer as without them.
    bool IsSequential() const { return false; }
    bool IsStageLoopActive() const { return false; }
    bool IsTimePeriodActive() const { return false; }
    // Seconds per spectrum of a spectrum acquisition.
    double GetSpectrumIntegrationTime() const { return 0.0; }
    // The expected seconds of the current scan; 0 when not known.
    double GetExpectedScanDuration() const { return 0.0; }
    void CompleteTarget(CNDMultiDimImage* /*image*/) {}
    void RestoreRealtimePeriod() {}
    void CorrectSeriesRange(LONG /*dimension*/, LONG /*positions*/) {}

private:
    CScanND* m_owner;
    LONG m_scanKind = kSingle;
    SScanModes m_scanMode = GetStandardScanModes().front();
    LONG m_formatWidth = 512;
    LONG m_formatHeight = 512;
    LONG m_triggerOutLine = -1;
    LONG m_triggerOutValue = 0;
};
