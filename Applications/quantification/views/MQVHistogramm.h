#pragma once
// The histogram view: one pane per analysed channel with the counts of its sample values, inside the
// ROIs of the histogram set (a pixel inside two ROIs counts twice) or over the whole image, and per
// histogram the statistics "# Pixel", "Area", "Mean" and the rest.

#include "Applications/core/QuantificationViews.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/classlib/RuntimeClass.h"
#include "store/client/VeskMemoryAccess.h"

#include <vector>

class CMQVHistogramm : public CMQVQuantificationChart {
    DECLARE_DYNCREATE(CMQVHistogramm)
public:
    CMQVHistogramm() = default;
    ~CMQVHistogramm() override = default;

    CString GetTitle() const override { return L"Histogram"; }
    int32_t GetROISetIndex() const override;
    bool SupportsMeasurement() const override { return false; }
    int32_t GetPaneLayout(int32_t /*pane*/) const override { return kBarAlongX; }

    // False while the result holds a histogram of the right axis for every analysed image, in order:
    // the analysis then counts into those again.
    bool NeedsNewResult(CMIVContext& context, const CMQVResultHolder& result) override;
    // One empty histogram per analysed image, of one bin per sample value; false without analysed images.
    bool CreateResult(CMIVContext& context, CMQVResultHolder& result) override;
    // Counts every analysed image into its histogram; false without analysed images, without a result
    // or when the ROI list of the set cannot be had.
    bool ComputeResult(CMIVContext& context, CMQVResultHolder& result,
                       CMIVProgressReporter* progress) override;

protected:
    bool CountsTheROIsTogether() const override { return true; }
    // The ROIs of the set; null, and whole images are counted, without any or in the gallery layout.
    CROIs* GetCountedROIs(CMIVContext& context) const override;
    // The image window shows the gallery, whose whole frames the histogram counts.
    bool CountsTheGallery() const;
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& histogram,
                           CMIVContext& context, int32_t pane, int32_t element) override;

private:
    bool HoldsFittingHistograms(CMIVContext& context, const CMQVResultHolder& result) const;

    // The counts of the view's own result, mapped while it is kept; members of the derived view are let
    // go before the base destroys the result.
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> m_mappedCounts;
};
