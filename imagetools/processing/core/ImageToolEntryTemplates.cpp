/*
 * Builds the parameter entries of the separation, merging and brightness and contrast tools with
 * their default values, and reads or writes the three integers of a separation entry by name.
 */
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

CLSubject SeparationEntryTemplate() {
    CLSubject entry(true);
    entry.AddParamTyped(L"Start", 0);
    entry.AddParamTyped(L"End", 0);
    entry.AddParamTyped(L"Step", 1);
    return entry;
}

CLSubject MergingEntryTemplate() {
    CLSubject entry(true);
    // The literal's type matters here: 0.0 passes a double, while the 0 of "ResultElements" passes
    // an int.
    entry.AddParamTyped(L"Start1", 0.0);
    entry.AddParamTyped(L"Start2", 0.0);
    entry.AddParamTyped(L"Length1", 0.0);
    entry.AddParamTyped(L"Length2", 0.0);
    entry.AddParamTyped(L"ResultElements", 0);
    return entry;
}

CLSubject BrightnessAndContrastChannelTemplate() {
    CLSubject entry(true);
    entry.AddParamTyped(L"Brightness", 0.0);
    entry.AddParamTyped(L"Contrast", 0.0);
    entry.AddParamTyped(L"IsLinearModel", true);
    return entry;
}

// All three are looked up before the results are combined, so one missing name does not keep the
// others from being read.
bool GetStartEndStep(const CLSubject& entry, int& start, int& end, int& step) {
    const bool hasStart = entry.GetValueByName(L"Start", start);
    const bool hasEnd = entry.GetValueByName(L"End", end);
    const bool hasStep = entry.GetValueByName(L"Step", step);
    return hasStart && hasEnd && hasStep;
}

// When a name is missing the result is false, but the other values have been attempted all the
// same.
bool SetStartEndStep(CLSubject& entry, int start, int end, int step) {
    const bool hasStart = entry.SetValueByName(L"Start", start);
    const bool hasEnd = entry.SetValueByName(L"End", end);
    const bool hasStep = entry.SetValueByName(L"Step", step);
    return hasStart && hasEnd && hasStep;
}
