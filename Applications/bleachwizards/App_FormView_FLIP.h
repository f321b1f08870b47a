#pragma once
// The FLIP wizard's forms: the set-up page's frames and time per frame of the bleach series, the bleach
// page's hint, and the evaluation page's chart switch with its report and save buttons. Their
// parameters are connected to the wizard's of the same names.

#include "Applications/bleachwizards/App_Validator_FLIP.h"
#include "Applications/bleachwizards/App_WizardResultTable.h"
#include "Applications/framework/App_FormView.h"

class CApp_FormView_FLIP_Settings : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1232;
    static constexpr UINT kFramesEdit = 2246, kFramesSpin = 2247, kTimeEdit = 2248, kTimeSpin = 2249;

    explicit CApp_FormView_FLIP_Settings(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t framesId, uint32_t timeId);
    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    int m_group = -1;
};

class CApp_FormView_FLIP_Bleach : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1242, kTip = 2290;

    explicit CApp_FormView_FLIP_Bleach(CApp_HelpTipMap* helpTipMap);
    void UpdateControls() override;
};

class CApp_FormView_FLIP_Result : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1272;
    static constexpr UINT kResults = 2122, kTableArea = 2120, kChartView = 2443, kSave = 2124, kReport = 2123;

    explicit CApp_FormView_FLIP_Result(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t statisticId, uint32_t doCommandId, uint32_t showChartViewId);
    void UpdateControls() override;
    // The report button writes 3 into "DoCommand", the save button 2.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;
    const CApp_ViewerLayouter_Table* GetTableLayouter() const { return m_table.GetLayouter(); }

private:
    uint32_t OwnId(const wchar_t* name);

    CApp_WizardResultTable m_table;
};
