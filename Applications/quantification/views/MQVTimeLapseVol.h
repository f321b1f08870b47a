#pragma once
// The frame-by-frame time-lapse analysis: the profile through the frames of a series for every ROI of
// the window's time-lapse set and, while the window shows its ratio display, the ratio of the first
// two curves' time courses.

#include "Applications/quantification/views/MQVZProfile.h"

class CMQVTimeLapseVol : public CMQVZProfile {
    DECLARE_DYNCREATE(CMQVTimeLapseVol)
public:
    CMQVTimeLapseVol() = default;
    ~CMQVTimeLapseVol() override = default;

    CString GetTitle() const override { return L"Time Lapse Analysis Frame by Frame"; }
    int32_t GetROISetIndex() const override;
    // The ratio pane.
    int32_t GetExtraPaneCount() const override;

protected:
    // The profiles in 0.6 of the progress, then the ratio curve; the progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
};
