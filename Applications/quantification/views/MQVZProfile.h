#pragma once
// The profile through a stack: for every ROI of the window's stack-profile set the mean intensity in
// each plane of the stack, one pane per image, with the ROI's pixels and area and the profile's
// amplitude statistics per curve. The held result is computed again in place while neither the
// images nor the ROIs change.

#include "Applications/core/QuantificationViews.h"
#include "platform/classlib/RuntimeClass.h"

class CROI;
class CROIs;

class CMQVZProfile : public CMQVQuantificationChart {
    DECLARE_DYNCREATE(CMQVZProfile)
public:
    CMQVZProfile() = default;
    ~CMQVZProfile() override = default;

    CString GetTitle() const override { return L"Profile through Stack"; }
    int32_t GetROISetIndex() const override;

protected:
    // True when the checksum of the current stage's input images and the set's ROI shapes changed.
    bool NeedsNewResult(CMIVContext& context, const CMQVResultHolder& result) override;
    // Per pane a collection of one z profile per ROI, shaped by the first live image; null without ROIs
    // or when that image is no stack of exactly three dimensions.
    CNDAImage* CreateResult(CMIVContext& context) override;
    // The profiles of every live image inside every ROI; images beyond the result's panes and ROIs
    // beyond its profiles are left out. False without live images or ROIs. The progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
    // Curve k belongs to ROI k modulo the ROI count.
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve, int32_t pane,
                           int32_t element) override;

private:
    // The set's ROIs; null when the set is missing or holds none.
    CROIs* GetROIs(CMIVContext& context) const;

    uint32_t m_inputChecksum = 0;
};
