#pragma once
// The record of a slider edit of whole numbers, as the image tools with sizes and thresholds use it:
// integer values, no lower-limit, unit-text or second enabling parameter until the caller sets them.

#include "Applications/framework/App_FormWidgets.h"

namespace ITSliderEdits {

struct SRange {
    double editMin, editMax;
    double sliderMin, sliderMax;
    double step;
};

CApp_FormViewSliderEdit::SInitInfo WholeNumbers(uint32_t valueId, const SRange& range, uint32_t enableId,
                                                const CString& helpKey);
// An intensity threshold: the slider over 0 to 4095, the edit from 0 up to the largest value of the
// source, which the parameter of largestValueId holds.
CApp_FormViewSliderEdit::SInitInfo IntensityThreshold(uint32_t valueId, uint32_t largestValueId,
                                                      uint32_t enableId, const CString& helpKey);

} // namespace ITSliderEdits
