#pragma once
// The XY-offset form: the point-profile form with the offsets of the two compared channels along the
// image's first and second dimension, each in its group named after the dimension's code.

#include "Applications/analysers/App_FormView_ZResolution.h"

class CApp_FormView_FindXYOffset : public CApp_FormView_PointProfile {
public:
    static constexpr UINT kTemplateId = 1236;
    static constexpr UINT kXGroup = 2259, kXValue = 2260, kXUnit = 2266, kYGroup = 2261, kYValue = 2262,
                          kYUnit = 2267;

    explicit CApp_FormView_FindXYOffset(CApp_HelpTipMap* helpTipMap);

    void UpdateControlStates() override;
};
