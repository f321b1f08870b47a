#pragma once
// Inter-scan actions that set detector values and AOTF laser-line intensities from lists that they keep
// copies of.

#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/ConditionLists.h"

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

class CISAChangeSeqAotf : public CNDInterScanActionBase {
public:
    // Silent: the AOTFs change without announcing it.
    void SetLaserLines(const CLaserLineSettingArray& lines, bool silent);

    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // For each line whose AOTF kind is present: the intensity of its value set and its low intensity.
    bool Execute(void* context) override;

private:
    bool m_silent = false;
    CLaserLineSettingArray m_lines;
};
