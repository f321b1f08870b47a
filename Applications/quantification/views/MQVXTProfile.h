#pragma once
// The XT profile: the intensity along each line ROI of the image window's time-lapse set, line by
// line over time. Its result holds one collection per curve, each with one profile per ROI in ROI
// order; the ratio curve, last, is left to the time-lapse view built on this one.

#include "Applications/quantification/views/MQVProfile.h"

class CROIs;

class CMQVXTProfile : public CMQVProfile {
public:
    ~CMQVXTProfile() override = default;

    CString GetTitle() const override { return L"Analysis Line by Line"; }
    // The time-lapse set, which the calculation always reads.
    int32_t GetROISetIndex() const override;

protected:
    CMQVXTProfile() = default;

    // Null without analysed images or without a ROI in the set.
    CNDAImage* CreateResult(CMIVContext& context) override;
    // Fills the profiles of every analysed image; false, computing nothing, without analysed images or
    // ROIs. ROIs and images beyond what the result was made for are left out. The progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;

private:
    // The set's ROIs; null when the set is missing or holds none.
    CROIs* GetROIs(CMIVContext& context) const;
};
