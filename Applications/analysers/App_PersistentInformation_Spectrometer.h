#pragma once
// What the spectrometer view keeps between two openings while the program runs: the graph's scale as
// it was when the view was last closed.

#include "Applications/core/App_PersistentInformation.h"

struct SApp_ScaleParams;

class CApp_PersistentInformation_Spectrometer : public CApp_PersistentInformation {
public:
    static constexpr const wchar_t* kRecordName = L"Spectrometer";

    explicit CApp_PersistentInformation_Spectrometer(const CString& name);

    // The limits and automatic flags of a saved scale go into the scale; false, leaving it alone, while
    // nothing has been saved.
    bool GetScale(SApp_ScaleParams& scale) const;
    void SetScale(const SApp_ScaleParams& scale);
    // 400 to 800 nm over 0 to 255, both axes automatic.
    static SApp_ScaleParams DefaultScale();

private:
    bool m_valid = false;
    double m_xLow = 0.0, m_xHigh = 0.0, m_yLow = 0.0, m_yHigh = 0.0;
    bool m_autoX = true, m_autoY = true;
};
