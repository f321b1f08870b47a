#pragma once
// The mask a FRET wizard applies a stored dye setting with: every group but the lambda configuration,
// and in the reduced form none of the scan's geometry, detection and averaging (nor the galvo zoom once
// the dye step has been entered).

#include <memory>

class CInstrumentSettingsMask;

class CDyeSettingMask {
public:
    CDyeSettingMask();
    ~CDyeSettingMask();

    const CInstrumentSettingsMask& Get(bool full, bool entered);

private:
    std::unique_ptr<CInstrumentSettingsMask> m_mask;
    bool m_full = true;
};
