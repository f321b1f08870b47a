#pragma once
// The area-based analysis: a table only, one row per ROI of its set with the ROI's area and, for every
// channel, the mean and the sum of its samples inside the ROI, and the ratios of the channel means.

#include "Applications/core/QuantificationViews.h"
#include "platform/classlib/RuntimeClass.h"

class CMQVAreaAnalysis : public CMQVQuantification {
    DECLARE_DYNCREATE(CMQVAreaAnalysis)
public:
    CMQVAreaAnalysis() = default;
    ~CMQVAreaAnalysis() override = default;

    int32_t GetROISetIndex() const override;
    CString GetTitle() const override { return L"Area based Analysis"; }
    // Rebuilds the whole table from the ROIs and images current now.
    void FillTable(CGXGridWnd& grid) override;
};
