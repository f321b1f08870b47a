#pragma once
// The z-resolution form: Suggest, the statistics table of the profile through the point, Graph, Report
// and Close, which stays enabled while the rest of the form is not.

#include "Applications/framework/App_FormView.h"

#include <memory>

class CApp_ViewerLayouter_Table;
class CApp_ViewerWnd;

class CApp_FormView_ZResolution : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1238;
    static constexpr UINT kSuggest = 2265, kTableArea = 2120, kGraph = 2263, kReport = 2123, kClose = 2264;

    explicit CApp_FormView_ZResolution(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ZResolution() override;

    // Each form parameter to the application's parameter it shows or writes.
    void ConnectParameters(CLSubject& application);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    const CApp_ViewerLayouter_Table* GetTableLayouter() const { return m_table.get(); }

private:
    int m_group = -1;
    std::unique_ptr<CApp_ViewerLayouter_Table> m_table;
    CApp_ViewerWnd* m_viewer = nullptr; // a child window
};
