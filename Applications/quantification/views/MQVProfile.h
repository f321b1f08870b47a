#pragma once
// The line-profile view: the intensity along the first ROI of the window's profile set, one curve per
// analysed image and, while the window shows its ratio display, a ratio curve after them; per curve
// its length and amplitude statistics and, measuring between two points, the values at the markers.

#include "Applications/core/QuantificationViews.h"
#include "platform/classlib/RuntimeClass.h"

class CROI;

class CMQVProfile : public CMQVQuantificationChart {
    DECLARE_DYNCREATE(CMQVProfile)
public:
    CMQVProfile() = default;
    ~CMQVProfile() override = default;

    CString GetTitle() const override { return L"Profile "; }
    int32_t GetROISetIndex() const override;
    // The ratio pane.
    int32_t GetExtraPaneCount() const override;
    // Whether the image window shows its ratio display (the image window's display flag 1).
    bool HasRatioCurve() const;
    // The images of the context's analysed (stage-3) collection, 1 without that collection.
    static int32_t GetImageCount(CMIVContext& context);
    // One curve per analysed image, plus the ratio curve.
    int32_t GetCurveCount(CMIVContext& context) const;

protected:
    // A collection of one profile per curve, each shaped by the first analysed image; null without
    // analysed images or when the set's first ROI is no profile.
    CNDAImage* CreateResult(CMIVContext& context) override;
    // Samples every analysed image along the first ROI into its curve, then the ratio curve; false
    // without a profile ROI. The progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve, int32_t pane,
                           int32_t element) override;

private:
    // The set's first ROI when it is a profile and there are analysed images; else null.
    CROI* ProfileROI(CMIVContext& context) const;
};
