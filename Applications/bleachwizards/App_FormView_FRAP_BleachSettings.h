#pragma once
// The bleach page's two options, "Change Bleach Format" and "Zoom In", connected to the wizard's; each
// is enabled while the wizard allows it, and "Zoom In" only where the scanner can zoom in.

#include "Applications/framework/App_FormView.h"

#include <cstdint>

class CApp_FormView_FRAP_BleachSettings : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1254, kFormatChange = 2335, kZoomIn = 2336, kFrame = 1991;

    struct SWizardIds {
        uint32_t doZoomIn = 0, isEnabledZoom = 0, doFormatChange = 0, isEnabledFormat = 0, canDoZoomIn = 0;
    };

    explicit CApp_FormView_FRAP_BleachSettings(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(const SWizardIds& ids);

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    bool ReadBool(const wchar_t* name) const;

    uint32_t m_doZoomIn, m_doFormatChange, m_isDoZoomIn, m_isDoFormatChange, m_canDoZoomIn;
    int m_main = -1, m_format = -1, m_zoom = -1;
};
