/*
 * Copies the graph's limits and automatic flags into the record and back, with m_valid telling
 * whether a scale has been stored yet.
 */
#include "Applications/analysers/App_PersistentInformation_Spectrometer.h"

#include "Applications/core/App_GraphParams.h"

CApp_PersistentInformation_Spectrometer::CApp_PersistentInformation_Spectrometer(const CString& name)
    : CApp_PersistentInformation(name) {}

bool CApp_PersistentInformation_Spectrometer::GetScale(SApp_ScaleParams& scale) const {
    if (!m_valid)
        return false;
    scale.m_xLow = m_xLow;
    scale.m_xHigh = m_xHigh;
    scale.m_yLow = m_yLow;
    scale.m_yHigh = m_yHigh;
    scale.m_autoX = m_autoX;
    scale.m_autoY = m_autoY;
    return true;
}

void CApp_PersistentInformation_Spectrometer::SetScale(const SApp_ScaleParams& scale) {
    m_xLow = scale.m_xLow;
    m_xHigh = scale.m_xHigh;
    m_yLow = scale.m_yLow;
    m_yHigh = scale.m_yHigh;
    m_autoX = scale.m_autoX;
    m_autoY = scale.m_autoY;
    // From here on GetScale succeeds; nothing in this class resets the flag.
    m_valid = true;
}

SApp_ScaleParams CApp_PersistentInformation_Spectrometer::DefaultScale() {
    // The automatic flags are not assigned here and keep the defaults of SApp_ScaleParams.
    SApp_ScaleParams scale;
    scale.m_xLow = 400.0;
    scale.m_xHigh = 800.0;
    scale.m_yLow = 0.0;
    scale.m_yHigh = 255.0;
    return scale;
}
