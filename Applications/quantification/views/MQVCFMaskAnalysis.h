#pragma once
// The analysis of the masked cytofluorogram: a table only, built on every refresh from the mask the
// image window's cytofluorogram cache holds, with one column per record of the mask analyser (the
// whole image, then each ROI of the set): pixel counts, area or volume and mask rate, and per channel
// the intensity sums, means and mask intensity rate.

#include "Applications/core/QuantificationViews.h"
#include "platform/classlib/RuntimeClass.h"
#include "roi/analyses/ColocalisationMasking.h"

class CMIVContext;

class CMQVCFMaskAnalysis : public CMQVQuantification {
    DECLARE_DYNCREATE(CMQVCFMaskAnalysis)
public:
    CMQVCFMaskAnalysis() = default;
    ~CMQVCFMaskAnalysis() override = default;

    int32_t GetROISetIndex() const override;
    CString GetTitle() const override { return L"Analysis of masked Cytofluorogram"; }
    // Without a mask, analysed images or ROI set the table is 2 x 5 empty cells.
    void FillTable(CGXGridWnd& grid) override;

    // The brightened mean colour of the channel's colour table; light grey without one.
    static COLORREF GetChannelColour(CMIVContext& context, int32_t channel);

private:
    // False when an input is missing or the analyser fails.
    bool RunCFMaskAnalysis(CMIVContext& context, CCFMaskAnalyserResults& results) const;
};
