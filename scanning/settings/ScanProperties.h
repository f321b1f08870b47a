#pragma once
// The scan properties: the operator's preferences on how scans are set up and run that are no part of
// an instrument parameter setting. The engine keeps one for the program's life; the scanner model
// reads and writes the plain fields directly.

#include "foundation/LPublisher.h"
#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

class CBurstInterface;

class CScanProperties : public CObject, public CLPublisher {
    DECLARE_SERIAL(CScanProperties)
public:
    // The burst configurator writes its own block into the archive; one made by class name has none
    // and writes the block of the scan data source the program has.
    explicit CScanProperties(CBurstInterface* burst = nullptr) : m_burst(burst) {}

    // Each publishes TM_SCN_UpdateProperties when the value changed.
    void SetCareAspect(bool care);
    // An aspect ratio below 1 is a divisor of the scan field: refused, keeping the previous value.
    bool SetAspectRatio(LONG ratio);
    void SetChangeFormatZoomIn(bool change);
    LONG GetAspectRatio() const { return m_nAspectRatio; }

    // The step sizer divides by it: a factor not above 0 is refused, keeping the previous value.
    bool SetOversamplingStepSizer(float factor);
    float GetOversamplingStepSizer() const { return m_fOversamplingStepSizer; }

    void PublishUpdate();
    // Always stores version 1008; loading takes the fields of the archive's version and keeps the
    // others, and a version above 1008 reads as 1008.
    void Serialize(CArchive& archive) override;

    LONG nPanePercentage = 10;
    bool bCareAspect = true;
    bool bZoom0_7 = false;
    bool bStayAtLastSection = false;
    bool bFastExecution = false;
    // TM_SCN_TimingProblem is published after a series only while this is set.
    bool bTimingError = true;
    // A live scan keeps the line average instead of scanning with one line.
    bool bLineAverageCont = false;
    bool bChangeFormatZoomIn = false;
    // Set by the FRAP wizards while bChangeFormatZoomIn is on; never archived.
    bool bLineReductionZoomIn = false;
    // Switching the UV shutter turns the scan field back to an angle of 0.
    bool bAutoUVScanFieldRotation = true;
    // The bleach panel's switches: zooming for the bleach, and its option. Neither is archived.
    bool bBleachZoom = false;
    bool bBleachOption = false;

private:
    void SerializeBurstBlock(CArchive& archive);

    CBurstInterface* m_burst;
    LONG m_nAspectRatio = 1;
    float m_fOversamplingStepSizer = 2.0f;
};
