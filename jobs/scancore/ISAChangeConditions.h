#pragma once
// Inter-scan actions that set detector values, AOTF laser-line intensities and beam-splitter values
// from lists that they keep copies of.

#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/ConditionLists.h"

class CDetectionUnit;

// Holds a high voltage for a detector without applying it; only copies carry its values.
class CISASetHV : public CNDInterScanActionBase {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    bool Execute(void* context) override;

private:
    LONG m_value = 0;
    CDetectionUnit* m_device = nullptr;
};

class CISAChangePMTValue : public CNDInterScanActionBase {
public:
    // The silent flag is kept for the copies; the detectors always announce their new values.
    void SetDetectorConditions(const CDetectorConditionArray& conditions, bool silent);

    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // For each condition marked active whose channel has a detection unit: its high voltage, then its
    // offset. Device errors pass on.
    bool Execute(void* context) override;

private:
    bool m_silent = false;
    CDetectorConditionArray m_conditions;
};

// The laser lines that an AOTF action applies; a line whose AOTF kind is not in the instrument is
// skipped. Silent: the AOTFs change without announcing it.
class CISALaserLineAction : public CNDInterScanActionBase {
public:
    void SetLaserLines(const CLaserLineSettingArray& lines, bool silent);
    const CLaserLineSettingArray& GetLaserLines() const { return m_lines; }

protected:
    bool m_silent = false;
    CLaserLineSettingArray m_lines;
};

class CISAChangeSeqAotf : public CISALaserLineAction {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // The intensity of each line's value set and its low intensity.
    bool Execute(void* context) override;
};

class CISAChangeSeqHighAotf : public CISALaserLineAction {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Only the intensity of each line's value set.
    bool Execute(void* context) override;
};

class CISAChangeAotfLowValue : public CISALaserLineAction {
public:
    // Also the beam splitter's low value of each line's wavelength, where the line gives one above 0.
    void SetAlsoWelvar(bool also) { m_alsoWelvar = also; }
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // The low intensity of each line.
    bool Execute(void* context) override;

private:
    bool m_alsoWelvar = false;
};

class CISAChangeWelvarValue : public CISALaserLineAction {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // While the beam splitter is set up, for each visible line: its low value and its value where the
    // line gives them (0 or more). A wavelength that the beam splitter cannot serve is left and the
    // next line follows.
    bool Execute(void* context) override;
};
