#pragma once
// The line-by-line time-lapse analysis: the XT profile of every ROI of the window's time-lapse set,
// and, while the window shows its ratio display, the ratio of the first two curves' time courses.

#include "Applications/quantification/views/MQVXTProfile.h"

class CMQVTimeLapseXT : public CMQVXTProfile {
    DECLARE_DYNCREATE(CMQVTimeLapseXT)
public:
    CMQVTimeLapseXT() = default;
    ~CMQVTimeLapseXT() override = default;

    CString GetTitle() const override { return L"Time Lapse Analysis Line by Line "; }

protected:
    // The XT profiles, then the ratio curve; the progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
};
