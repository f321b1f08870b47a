#pragma once
// The spectrometer view's form: "Scan Spectrum" and "ScanNoiseSpectrum" write their request into
// "Command" (and whether the noise spectrum is to be shown into "IsNoiseSpectrum"); "Separate Spectrum"
// shows the spectrum minus the noise. Neither scan nor the separation can be started while a scan runs.

#include "Applications/framework/App_FormView.h"

class CApp_FormView_Spectrometer_View : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1260;
    static constexpr UINT kScanSpectrum = 2389, kScanNoise = 2437, kSeparate = 2438;

    explicit CApp_FormView_Spectrometer_View(CApp_HelpTipMap* helpTipMap);

    // The form's parameters to the application's.
    void ConnectParameters(CLSubject& application);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    int m_group = -1;
};
