#pragma once
// The PSF analyser's form: the projection direction, the peak finder's threshold and width, the graph
// options, the statistics toggle and the Report, Clear ROI and Deconvolution buttons, which write
// their command into "Command". The command and the direction are kept as int32_t values.

#include "Applications/framework/App_FormView.h"

enum EPSFAnalyserCommand : int32_t {
    ePSFCommandNone = 0,
    ePSFCommandReport = 1,
    ePSFCommandClearROI = 2,
    ePSFCommandDeconvolution = 3,
};

enum EPSFAnalyserDirectionOption : int32_t {
    ePSFDirectionHorizontal = 1,
    ePSFDirectionVertical = 2,
};

class CApp_FormView_PSF_Analyser : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1258;
    static constexpr UINT kHorizontal = 2362, kVertical = 2361, kThresholdLabel = 2363, kThresholdEdit = 2364,
                          kThresholdSpin = 2365, kWidthLabel = 2368, kWidthEdit = 2366, kWidthSpin = 2367,
                          kShowThresholds = 2369, kShowHalfMaxima = 2370, kShowWeight = 1211,
                          kStatistic = 2372, kReport = 2123, kClearROI = 2124, kDeconvolution = 2125;

    explicit CApp_FormView_PSF_Analyser(CApp_HelpTipMap* helpTipMap);

    // Each form parameter of the name to the application's parameter of the same name.
    void ConnectParameters(CLSubject& application);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    int m_groupA = -1;
    int m_groupB = -1;
    int m_groupC = -1;
};
