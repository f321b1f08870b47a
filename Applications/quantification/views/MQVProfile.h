#pragma once
// The line-profile view: a chart with one curve per analysed image of the image window, and a ratio
// curve after them while the window shows its ratio display.

#include "Applications/core/QuantificationViews.h"

class CMQVProfile : public CMQVQuantificationChart {
public:
    ~CMQVProfile() override = default;

    int32_t GetROISetIndex() const override;
    // Whether the image window shows its ratio display (the image window's display flag 1).
    bool HasRatioCurve() const;
    // The images of the context's analysed (stage-3) collection, 1 without that collection.
    static int32_t GetImageCount(CMIVContext& context);
    // One curve per analysed image, plus the ratio curve.
    int32_t GetCurveCount(CMIVContext& context) const;

protected:
    CMQVProfile() = default;
};
