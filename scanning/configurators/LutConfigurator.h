#pragma once
// The look-up tables that scanned images are shown with, one per channel. This form keeps none: a
// description gets no LUT descriptions from it.

class CInstrumentSettingsMask;
class CNDImageDescription;
class CScannerSetting;

class CLutConfigurator {
public:
    void DescribeLuts(CNDImageDescription& /*description*/) const {}
    // Its named values in a scanner setting: none in this form.
    bool WriteSetting(CScannerSetting& /*setting*/) const { return true; }
    bool ReadSetting(const CScannerSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
        return true;
    }
};
