/*
 * Fills slider edit records from a range and parameter ids; the threshold record is the
 * whole-number one with an upper-limit parameter added.
 */
#include "Applications/imagetools/ITSliderEdits.h"

namespace ITSliderEdits {

CApp_FormViewSliderEdit::SInitInfo WholeNumbers(uint32_t valueId, const SRange& range, uint32_t enableId,
                                                const CString& helpKey) {
    // The braces initialise the fields that are not assigned below, so callers may leave them
    // alone.
    CApp_FormViewSliderEdit::SInitInfo info{};
    info.editMin = range.editMin;
    info.editMax = range.editMax;
    info.sliderMin = range.sliderMin;
    info.sliderMax = range.sliderMax;
    info.integerValues = 1;
    info.decimals = 0;
    info.byteFlag = false;
    info.spare2 = 1;
    info.step = range.step;
    info.valueId = valueId;
    info.enableId = enableId;
    info.helpKey = helpKey;
    return info;
}

CApp_FormViewSliderEdit::SInitInfo IntensityThreshold(uint32_t valueId, uint32_t largestValueId,
                                                      uint32_t enableId, const CString& helpKey) {
    // In SRange order this is edit 0 to 255, slider 0 to 4095, step 1; the two ranges differ,
    // hence the independent slider limits below.
    CApp_FormViewSliderEdit::SInitInfo info = WholeNumbers(valueId, {0, 255, 0, 4095, 1}, enableId, helpKey);
    info.upperLimitId = largestValueId;
    info.independentSliderLimits = true;
    return info;
}

} // namespace ITSliderEdits
